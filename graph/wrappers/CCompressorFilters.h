#pragma once
// The compressor wrappers: an installed video or audio compressor found in the system device
// enumerator by its friendly name (compared whole and case-sensitively) and, when given, its
// moniker display name. Creation failures are silent. The video one also configures a DV
// encoder's format. Own the filter and the interfaces taken from it (one reference each).
// Thread of the graph; never copied.
#include <string>

#include "graph/wrappers/CAudioEncoderFilter.h"
#include "graph/wrappers/CVideoEncoderFilter.h"
#include "platform/dshow/CompressionInterfaces.h"

// The search shared by both wrappers.
class UCompressorSearch {
public:
    virtual ~UCompressorSearch() = default;
    // The filter of the first moniker of category whose friendly name equals friendlyName and,
    // unless monikerName is empty, whose display name equals monikerName, and which binds; one
    // reference for the caller; null when none.
    static IBaseFilter* Find(REFCLSID category, const std::string& friendlyName,
                             const std::string& monikerName);
};

class CVideoCompressorFilter : public CVideoEncoderFilter {
public:
    CVideoCompressorFilter(CDirectShowGraph* graph, const char* name);
    virtual ~CVideoCompressorFilter();
    // Finds, configures and adds the compressor; false (released) when a filter is held already
    // or no compressor matches. A DV encoder is given PAL below 27.5 frames a second, else NTSC,
    // from the frame rate, unless the rate is to follow the input (SetUseInputFrameRate).
    bool Create() override;
    void Release() override;
    // Whether the compressor produces DV: from the created filter, else from the system's list.
    bool IsDv() override;

    void SetFriendlyName(const char* name) { mFriendlyName = name != nullptr ? name : ""; }
    void SetMonikerName(const char* name) { mMonikerName = name != nullptr ? name : ""; }
    // On: the output keeps the input's frame rate, so a DV encoder's NTSC or PAL format is
    // chosen from the rate of the connected input (ApplyInputFrameRate) and not from SetFrameRate.
    void SetUseInputFrameRate(bool useInputRate) { mUseInputFrameRate = useInputRate; }
    // Once "Video In" is connected: sets a DV encoder's format from the input's frame rate.
    // False when there is no DV encoder, no connection or no rate in the input's format.
    bool ApplyInputFrameRate();

    // PAL below 27.5 frames a second, NTSC from there on.
    static int DvVideoFormatFor(double framesPerSecond);

protected:
    bool ApplyDvFormat(double framesPerSecond);

    std::string mFriendlyName;
    std::string mMonikerName;
    IDVEnc* mDvEncoder = nullptr; // one reference while created, when answered
    bool mUseInputFrameRate = false;
};

class CAudioCompressorFilter : public CAudioEncoderFilter {
public:
    CAudioCompressorFilter(CDirectShowGraph* graph, const char* name);
    virtual ~CAudioCompressorFilter();
    // Finds and adds the compressor; false (released) when a filter is held or none matches.
    bool Create() override;

    void SetFriendlyName(const char* name) { mFriendlyName = name != nullptr ? name : ""; }
    void SetMonikerName(const char* name) { mMonikerName = name != nullptr ? name : ""; }

protected:
    std::string mFriendlyName;
    std::string mMonikerName;
};
