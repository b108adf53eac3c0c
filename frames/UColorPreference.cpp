/*
 * Turns an index into a candidate output format, so that a caller can count up from 0 until the
 * answer is false. A constant table groups the candidates by pixel format, and lists hold pointers
 * into it in order of preference. Initialize fills those lists under a once flag, and each query
 * runs it before reading, so callers need no set-up call. With no wanted format the input picks
 * the list; with a wanted one the answer is worked out from the index alone, without table or
 * lists.
 */
#include "frames/UColorPreference.h"

#include <mutex>

namespace {

// Index of a format's first entry in the candidate table, and its number of entries.
struct SSpan {
    int first;
    int count;
};

// These offsets are kept by hand and must follow the order of sColorPreference: four RGB formats
// of four entries fill 0 to 15, ten YUV formats of two fill 16 to 35, and RGB32 comes last at 36
// to 39. Moving a format there without changing this switch would make lists point at another
// format's entries.
SSpan SpanOf(EColorFormat format)
{
    switch (format) {
    case kColorRgb555:
        return {0, 4};
    case kColorRgb565:
        return {4, 4};
    case kColorRgb24:
        return {8, 4};
    case kColorArgb32:
        return {12, 4};
    case kColorAyuv:
        return {16, 2};
    case kColorUyvy:
        return {18, 2};
    case kColorYuy2:
        return {20, 2};
    case kColorYvyu:
        return {22, 2};
    case kColorIyuv:
        return {24, 2};
    case kColorYv12:
        return {26, 2};
    case kColorYvu9:
        return {28, 2};
    case kColorY411:
        return {30, 2};
    case kColorY211:
        return {32, 2};
    case kColorIf09:
        return {34, 2};
    case kColorRgb32:
        return {36, 4};
    default:
        // An empty span makes the loops of AddFormats and AddEntry add nothing for a format
        // without entries.
        return {0, 0};
    }
}

// Appends whole spans in the order given, so a format's place in the braces is its rank. For RGB24
// followed by RGB32, list indexes 0 to 3 are table entries 8 to 11 and indexes 4 to 7 are entries
// 36 to 39.
void AddFormats(CPointerList& list, std::initializer_list<EColorFormat> formats)
{
    for (EColorFormat f : formats) {
        const SSpan span = SpanOf(f);
        for (int i = 0; i < span.count; ++i)
            list.Add(&UColorPreference::sColorPreference[span.first + i]);
    }
}

// Both flags must match, and the table holds each combination at most once per format, so this
// adds one entry or none. A YUV format asked for with bottom-up rows adds nothing.
void AddEntry(CPointerList& list, EColorFormat format, bool topDown, bool videoInfo2)
{
    const SSpan span = SpanOf(format);
    for (int i = 0; i < span.count; ++i) {
        const SColorPreference& e = UColorPreference::sColorPreference[span.first + i];
        if (e.mTopDown == topDown && e.mVideoInfo2 == videoInfo2)
            list.Add(&e);
    }
}

// Appended after the five RGB formats of four entries, so these candidates start at index 20 of an
// RGB input's list.
const std::initializer_list<EColorFormat> kYuvForRgb = {
    kColorAyuv, kColorUyvy, kColorYuy2, kColorYvyu, kColorIyuv,
    kColorYv12, kColorYvu9, kColorY411, kColorY211, kColorIf09};
// Starts at index 20 of a filled YUV input's list, after ten formats of two entries. The same
// order ranks the QuickTime candidates.
const std::initializer_list<EColorFormat> kRgbForYuv = {kColorArgb32, kColorRgb32, kColorRgb24,
                                                        kColorRgb555, kColorRgb565};

// The out values are written only after the null check, which is how the queries leave them
// untouched when they return false.
bool GetEntry(CPointerList& list, int index, EColorFormat& format, bool& topDown, bool& videoInfo2)
{
    const auto* e = static_cast<const SColorPreference*>(list.GetAt(index));
    if (!e)
        return false;
    format = e->mFormat;
    topDown = e->mTopDown;
    videoInfo2 = e->mVideoInfo2;
    return true;
}

} // namespace

// The braces follow the members of SColorPreference: format, top-down, VIDEOINFOHEADER2.
// AddFormats passes this order on, so both block kinds of the bottom-up form are offered before a
// top-down one.
#define KT_RGB4(f)                                                                                 \
    {f, false, true}, {f, false, false}, {f, true, true}, { f, true, false }
#define KT_YUV2(f)                                                                                 \
    {f, true, true}, { f, true, false }
const SColorPreference UColorPreference::sColorPreference[40] = {
    KT_RGB4(kColorRgb555), KT_RGB4(kColorRgb565), KT_RGB4(kColorRgb24), KT_RGB4(kColorArgb32),
    KT_YUV2(kColorAyuv),   KT_YUV2(kColorUyvy),   KT_YUV2(kColorYuy2),  KT_YUV2(kColorYvyu),
    KT_YUV2(kColorIyuv),   KT_YUV2(kColorYv12),   KT_YUV2(kColorYvu9),  KT_YUV2(kColorY411),
    KT_YUV2(kColorY211),   KT_YUV2(kColorIf09),   KT_RGB4(kColorRgb32)};
#undef KT_RGB4
#undef KT_YUV2

// Fills the lists while this library's globals are initialised. If a query from another
// initialiser came first, the once flag is already set and this call changes nothing.
bool UColorPreference::sInitialized = UColorPreference::Initialize();

// The local static is constructed on the first call, under the language's own lock, so Initialize
// can use a list even before the globals of this unit are initialised.
#define KT_LIST(name)                                                                              \
    CPointerList& UColorPreference::name()                                                         \
    {                                                                                              \
        static CPointerList list;                                                                  \
        return list;                                                                               \
    }
KT_LIST(sForRgb555)
KT_LIST(sForRgb565)
KT_LIST(sForRgb24)
KT_LIST(sForRgba32)
KT_LIST(sForRgb32)
KT_LIST(sForAyuv)
KT_LIST(sForUyvy)
KT_LIST(sForYuy2)
KT_LIST(sForYvyu)
KT_LIST(sForIyuv)
KT_LIST(sForYv12)
KT_LIST(sForY411)
KT_LIST(sForY211)
KT_LIST(sForIf09)
KT_LIST(sForYvu9)
KT_LIST(sForQuickTime)
KT_LIST(sForScreenCapture)
KT_LIST(sForScreenCapture24)
KT_LIST(sForScreenCapture32)
#undef KT_LIST

bool UColorPreference::Initialize()
{
    // Built exactly once, whichever thread or initialiser asks first.
    static std::once_flag once;
    // Concurrent callers wait here until the filling ends, so none reads a half-built list.
    // Without the flag a second call would append the entries again. The lambda must not call a
    // query, because re-entering the same once flag would deadlock.
    std::call_once(once, [] {
        AddFormats(sForRgb555(),
                   {kColorRgb555, kColorRgb565, kColorRgb24, kColorRgb32, kColorArgb32});
        AddFormats(sForRgb555(), kYuvForRgb);
        AddFormats(sForRgb565(),
                   {kColorRgb565, kColorRgb555, kColorRgb24, kColorRgb32, kColorArgb32});
        AddFormats(sForRgb565(), kYuvForRgb);
        AddFormats(sForRgb24(),
                   {kColorRgb24, kColorRgb32, kColorArgb32, kColorRgb555, kColorRgb565});
        AddFormats(sForRgb24(), kYuvForRgb);
        AddFormats(sForRgba32(),
                   {kColorArgb32, kColorRgb32, kColorRgb24, kColorRgb555, kColorRgb565});
        AddFormats(sForRgba32(), kYuvForRgb);
        AddFormats(sForRgb32(),
                   {kColorRgb32, kColorArgb32, kColorRgb24, kColorRgb555, kColorRgb565});
        AddFormats(sForRgb32(), kYuvForRgb);
        AddFormats(sForAyuv(), {kColorAyuv, kColorUyvy, kColorYuy2, kColorYvyu, kColorIyuv,
                                kColorYv12, kColorYvu9, kColorY411, kColorY211, kColorIf09});
        AddFormats(sForAyuv(), kRgbForYuv);
        // The other packed 4:2:2 layouts follow the input's own, since changing between them only
        // reorders bytes.
        AddFormats(sForUyvy(), {kColorUyvy, kColorYuy2, kColorYvyu, kColorAyuv, kColorIyuv,
                                kColorYv12, kColorYvu9, kColorY411, kColorY211, kColorIf09});
        AddFormats(sForUyvy(), kRgbForYuv);
        AddFormats(sForYuy2(), {kColorYuy2, kColorUyvy, kColorYvyu, kColorAyuv, kColorIyuv,
                                kColorYv12, kColorYvu9, kColorY411, kColorY211, kColorIf09});
        AddFormats(sForYuy2(), kRgbForYuv);
        AddFormats(sForYvyu(), {kColorYvyu, kColorUyvy, kColorYuy2, kColorAyuv, kColorIyuv,
                                kColorYv12, kColorYvu9, kColorY411, kColorY211, kColorIf09});
        AddFormats(sForYvyu(), kRgbForYuv);
        // YV12 comes second because it differs from IYUV only in the order of the two chroma
        // planes; the YV12 list mirrors this.
        AddFormats(sForIyuv(), {kColorIyuv, kColorYv12, kColorUyvy, kColorYuy2, kColorYvyu,
                                kColorAyuv, kColorYvu9, kColorY411, kColorY211, kColorIf09});
        AddFormats(sForIyuv(), kRgbForYuv);
        AddFormats(sForYv12(), {kColorYv12, kColorIyuv, kColorUyvy, kColorYuy2, kColorYvyu,
                                kColorAyuv, kColorYvu9, kColorY411, kColorY211, kColorIf09});
        AddFormats(sForYv12(), kRgbForYuv);
        // Gives ten entries, top-down only: index 0 is ARGB32 with the newer block, index 1 ARGB32
        // with the older one, index 2 RGB32 with the newer.
        for (EColorFormat f : kRgbForYuv) {
            AddEntry(sForQuickTime(), f, true, true);
            AddEntry(sForQuickTime(), f, true, false);
        }
        // Screen capture is offered the older format block only, with bottom-up rows ahead of
        // top-down for each depth.
        AddEntry(sForScreenCapture(), kColorRgb32, false, false);
        AddEntry(sForScreenCapture(), kColorRgb32, true, false);
        AddEntry(sForScreenCapture(), kColorRgb24, false, false);
        AddEntry(sForScreenCapture(), kColorRgb24, true, false);
        AddEntry(sForScreenCapture24(), kColorRgb24, false, false);
        AddEntry(sForScreenCapture24(), kColorRgb24, true, false);
        AddEntry(sForScreenCapture32(), kColorRgb32, false, false);
        AddEntry(sForScreenCapture32(), kColorRgb32, true, false);
        sInitialized = true;
    });
    return true;
}

static CPointerList* ListForInput(EColorFormat input)
{
    switch (input) {
    case kColorRgb555:
        return &UColorPreference::sForRgb555();
    case kColorRgb565:
        return &UColorPreference::sForRgb565();
    case kColorRgb24:
        return &UColorPreference::sForRgb24();
    case kColorArgb32:
        return &UColorPreference::sForRgba32();
    case kColorRgb32:
        return &UColorPreference::sForRgb32();
    case kColorAyuv:
        return &UColorPreference::sForAyuv();
    // An unspecified input shares the UYVY list, so a query with neither side known still yields
    // candidates.
    case kColorNone:
    case kColorUyvy:
        return &UColorPreference::sForUyvy();
    case kColorYuy2:
        return &UColorPreference::sForYuy2();
    case kColorYvyu:
        return &UColorPreference::sForYvyu();
    case kColorIyuv:
        return &UColorPreference::sForIyuv();
    case kColorYv12:
        return &UColorPreference::sForYv12();
    case kColorY411:
        return &UColorPreference::sForY411();
    case kColorY211:
        return &UColorPreference::sForY211();
    case kColorIf09:
        return &UColorPreference::sForIf09();
    case kColorYvu9:
        return &UColorPreference::sForYvu9();
    // The null result makes GetPreferedColor answer false for an input format that has no list.
    default:
        return nullptr;
    }
}

bool UColorPreference::GetPreferedColor(EColorFormat wanted, EColorFormat input, int index,
                                        EColorFormat& format, bool& topDown, bool& videoInfo2)
{
    Initialize();
    if (wanted == kColorNone) {
        CPointerList* list = ListForInput(input);
        return list && GetEntry(*list, index, format, topDown, videoInfo2);
    }
    // The input plays no part here. The order differs from the table's: index 1 is top-down with
    // the newer block, where the table's second entry is bottom-up with the older one.
    if (wanted == kColorRgb555 || wanted == kColorRgb565 || wanted == kColorRgb24 ||
        wanted == kColorArgb32 || wanted == kColorRgb32) {
        // Both row orders with the newer format block before the older one is tried.
        static constexpr bool kTopDown[4] = {false, true, false, true};
        static constexpr bool kInfo2[4] = {true, true, false, false};
        if (index < 0 || index > 3)
            return false;
        format = wanted;
        topDown = kTopDown[index];
        videoInfo2 = kInfo2[index];
        return true;
    }
    // The test compares enum values, so the YUV formats must stay numbered between these two. Rows
    // are top-down in both answers, and only the block kind changes with the index.
    if (wanted >= kColorAyuv && wanted <= kColorYvu9) {
        if (index < 0 || index > 1)
            return false;
        format = wanted;
        topDown = true;
        videoInfo2 = index == 0;
        return true;
    }
    return false;
}

bool UColorPreference::GetQuickTimePreferedColor(EColorFormat wanted, EColorFormat input, int index,
                                                 EColorFormat& format, bool& topDown,
                                                 bool& videoInfo2)
{
    Initialize();
    return GetEntry(sForQuickTime(), index, format, topDown, videoInfo2);
}

bool UColorPreference::GetScreenCapturePreferedColor(int index, EColorFormat& format, bool& topDown,
                                                     bool& videoInfo2)
{
    Initialize();
    return GetEntry(sForScreenCapture(), index, format, topDown, videoInfo2);
}
