#pragma once
// Test filters for the output chains' connection rules: a filter registered under a class id of
// the test's choosing (or published as a video or audio compressor by friendly name) whose input
// takes only the picture layouts listed and whose output offers only the layouts listed (320 x
// 240 VIDEOINFOHEADER types), and which answers the colour converter's and pulse regulator's
// settings interfaces, so that the engine's wrappers create it. Every instance made is counted
// by class id. Test thread only.
#include <map>
#include <vector>

#include "frames/EColorFormat.h"
#include "platform/dshow/CMediaType.h"
#include "platform/dshow/DShowInterfaces.h"

namespace chaintest {

struct SPickyRules {
    std::vector<EColorFormat> accepts;   // what the input takes; none: no input pin
    std::vector<EColorFormat> offers;    // what the output offers; none: no output pin
    std::vector<CMediaType> audioOffers; // a second output "Audio" offering these, when any
    bool acceptsAudio = false;           // the input is an audio input taking any PCM instead
    bool hangs = false;                  // the input's type check waits until ReleaseHungFilters
};

// Lets every type check that hangs go on (answering "refused"), now and from now on.
void ReleaseHungFilters();

// A 320 x 240 VIDEOINFOHEADER type of the layout.
CMediaType PictureType(EColorFormat format);

// Instances made of each class since the process started.
std::map<GUID, int, bool (*)(const GUID&, const GUID&)>& PickyInstances();
int PickyInstancesOf(REFCLSID clsid);

// Registers the picky filter under clsid for this object's life; a class the platform registered
// there gives way meanwhile and comes back afterwards.
class StPickyFilter {
public:
    StPickyFilter(REFCLSID clsid, SPickyRules rules);
    StPickyFilter(const StPickyFilter&) = delete;
    StPickyFilter& operator=(const StPickyFilter&) = delete;
    virtual ~StPickyFilter();

private:
    CLSID mClsid;
};

// Publishes (once per name and process) a compressor of that friendly name in the video or audio
// compressor category made as a picky filter, and sets (at every call) what it takes and offers.
void PublishPickyCompressor(const char* friendlyName, bool video, SPickyRules rules);
// Instances made of the compressor of that name; 0 when it was never published.
int PickyCompressorInstances(const char* friendlyName);

} // namespace chaintest
