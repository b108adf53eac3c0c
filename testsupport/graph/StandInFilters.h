#pragma once
// Stand-ins for filters the wrappers create by class id: a filter whose pins and interfaces a
// test sets before creating it, registered under the class id it stands for (and revoked when
// the test ends), that records every settings call in order. Test thread only.
#include <initializer_list>
#include <string>
#include <vector>

#include "platform/dshow/CMediaType.h"
#include "platform/dshow/DShowInterfaces.h"

namespace graphtest {

struct SStandInPin {
    std::u16string name;
    GUID major;
    bool input = false;
    bool streamControl = false;    // an output that answers IAMStreamControl
    std::vector<CMediaType> types; // what an output offers; empty: its major type alone
};

struct SStandInShape {
    std::vector<SStandInPin> pins;
    bool fileSource = false;     // answers IFileSourceFilter
    HRESULT loadResult = S_OK;   // what Load answers
    bool screenCapture = false;  // answers IScreenCaptureSettings
    bool stillPictures = false;  // answers IStillPicturesSettings
    bool cdTrack = false;        // answers IAudioCdTrackSettings
    bool dmoWrapper = false;     // answers IDmoWrapperInit; Init answers loadResult
    bool fileSink = false;       // answers IFileSinkFilter; SetFileName answers loadResult
    bool interleaving = false;   // answers IConfigInterleaving
    bool dvEncoder = false;      // answers IDVEnc
    bool converter = false;      // answers IConverterSettings
    bool pulseRegulator = false; // answers IPulseRegulatorSettings
    bool dialogs = false;        // answers IAMVfwCompressDialogs: an about box, no settings
                                 // dialog, and its state (StandInState) to read and write
};

// The calls the stand-ins received, as "Method value" texts, in order.
std::vector<std::string>& StandInCalls();

// Registers a stand-in under clsid for the life of this object. A class the platform registered
// under clsid gives way meanwhile and is put back afterwards. Registered() is false when the
// registration failed.
class StStandIn {
public:
    StStandIn(REFCLSID clsid, SStandInShape setup);
    StStandIn(const StStandIn&) = delete;
    StStandIn& operator=(const StStandIn&) = delete;
    virtual ~StStandIn();
    bool Registered() const { return mRegistered; }

private:
    CLSID mClsid;
    bool mRegistered;
};

// The codec state of the stand-ins' compress-dialogs interface.
std::string& StandInState();

// Moves a class of the platform's own aside, and puts it back.
void RevokeForTest(REFCLSID clsid);
void RestoreAfterTest(REFCLSID clsid);

// The classes given are away for the life of this object.
class StRevoked {
public:
    explicit StRevoked(std::initializer_list<const CLSID*> clsids);
    StRevoked(const StRevoked&) = delete;
    StRevoked& operator=(const StRevoked&) = delete;
    virtual ~StRevoked();

private:
    std::vector<CLSID> mClsids;
};

} // namespace graphtest
