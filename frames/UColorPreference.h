#pragma once
// UColorPreference: the ordered candidate output formats (pixel format, row order, format block
// kind) that a video filter offers for each input format, for QuickTime sources and for screen
// capture. The candidate table is constant data; the 19 lists point into it and are built on
// first use (function-local, so no initialisation order between libraries matters).
// Read-only once built: any thread may ask. The lists never own their entries.
#include "core/CPointerList.h"
#include "frames/EColorFormat.h"

struct SColorPreference {
    EColorFormat mFormat;
    bool mTopDown;    // rows from the top (negative bitmap height)
    bool mVideoInfo2; // a VIDEOINFOHEADER2 format block rather than a VIDEOINFOHEADER
};

class UColorPreference {
public:
    virtual ~UColorPreference() = default;

    // The 40 candidates: each RGB format four times (bottom-up VIH2, bottom-up VIH, top-down
    // VIH2, top-down VIH), each YUV format twice (top-down VIH2, top-down VIH).
    static const SColorPreference sColorPreference[40];
    static bool sInitialized;

    // The lists, filled by Initialize (each call of a query makes sure of it).
    static CPointerList& sForRgb555();
    static CPointerList& sForRgb565();
    static CPointerList& sForRgb24();
    static CPointerList& sForRgba32();
    static CPointerList& sForRgb32();
    static CPointerList& sForAyuv();
    static CPointerList& sForUyvy();
    static CPointerList& sForYuy2();
    static CPointerList& sForYvyu();
    static CPointerList& sForIyuv();
    static CPointerList& sForYv12();
    static CPointerList& sForY411();
    static CPointerList& sForY211();
    static CPointerList& sForIf09();
    static CPointerList& sForYvu9();
    static CPointerList& sForQuickTime();
    static CPointerList& sForScreenCapture();
    static CPointerList& sForScreenCapture24();
    static CPointerList& sForScreenCapture32();

    // Fills every list once; true.
    static bool Initialize();
    // The index-th candidate for an output of the wanted format (0: chosen by the input's list);
    // false when there is none, the out values then untouched.
    static bool GetPreferedColor(EColorFormat wanted, EColorFormat input, int index,
                                 EColorFormat& format, bool& topDown, bool& videoInfo2);
    // The index-th entry of the QuickTime list; wanted and input are not used.
    static bool GetQuickTimePreferedColor(EColorFormat wanted, EColorFormat input, int index,
                                          EColorFormat& format, bool& topDown, bool& videoInfo2);
    // The index-th entry of the screen-capture list.
    static bool GetScreenCapturePreferedColor(int index, EColorFormat& format, bool& topDown,
                                              bool& videoInfo2);
};
