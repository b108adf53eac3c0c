/*
 * Builds and reads DirectShow media types for the engine's colour formats and for PCM audio. The
 * Modify methods go through ModifyWith, which asks a UColorPreference list for a format, a row
 * direction and a block kind, then hands them to MakeVideoInfo or MakeVideoInfo2. Those two get a
 * block from EnsureVideoBlock, set the subtype, then fill rectangles and bitmap header. Lookups in
 * both directions read one constant table, so no mutable state is shared. The format block belongs
 * to the media type; a pointer into it lasts only until the format is set or reallocated again.
 */
#include "graph/base/UDirectShowUtils.h"

#include <cstring>
#include <type_traits>
#include <vector>

#include "frames/UColorPreference.h"
#include "frames/UColorSpace.h"

namespace {

struct SFormatEntry {
    EColorFormat format;
    const GUID* subtype;
    // Average bits per pixel over all planes: YV12 has 8 luma bits plus two 8-bit chroma samples
    // per 4 pixels, so 8 + 4 = 12; YVU9 has them per 16 pixels, so 8 + 1 = 9.
    WORD bitCount;
    DWORD compression;
};

// One table for both directions; formats that have a subtype but no header layout carry 0 bits.
const SFormatEntry* FormatTable(size_t& count)
{
    // The rows hold the addresses of the subtype GUIDs, so readers dereference them. A new row is
    // seen by FindFormat and GetColorFormat alike; one with BI_BITFIELDS also needs its masks in
    // FillBitmapInfoHeader.
    static const SFormatEntry kTable[] = {
        {kColorRgb555, &MEDIASUBTYPE_RGB555, 16, BI_BITFIELDS},
        {kColorRgb565, &MEDIASUBTYPE_RGB565, 16, BI_BITFIELDS},
        {kColorRgb24, &MEDIASUBTYPE_RGB24, 24, BI_RGB},
        {kColorArgb32, &MEDIASUBTYPE_ARGB32, 32, BI_RGB},
        {kColorRgb32, &MEDIASUBTYPE_RGB32, 32, BI_RGB},
        {kColorAyuv, &MEDIASUBTYPE_AYUV, 32, MAKEFOURCC('A', 'Y', 'U', 'V')},
        {kColorUyvy, &MEDIASUBTYPE_UYVY, 16, MAKEFOURCC('U', 'Y', 'V', 'Y')},
        {kColorY411, &MEDIASUBTYPE_Y411, 0, 0},
        {kColorY211, &MEDIASUBTYPE_Y211, 0, 0},
        {kColorYuy2, &MEDIASUBTYPE_YUY2, 16, MAKEFOURCC('Y', 'U', 'Y', '2')},
        {kColorYvyu, &MEDIASUBTYPE_YVYU, 16, MAKEFOURCC('Y', 'V', 'Y', 'U')},
        {kColorIf09, &MEDIASUBTYPE_IF09, 0, 0},
        {kColorIyuv, &MEDIASUBTYPE_IYUV, 12, MAKEFOURCC('I', 'Y', 'U', 'V')},
        {kColorYv12, &MEDIASUBTYPE_YV12, 12, MAKEFOURCC('Y', 'V', '1', '2')},
        {kColorYvu9, &MEDIASUBTYPE_YVU9, 9, MAKEFOURCC('Y', 'V', 'U', '9')},
    };
    count = sizeof(kTable) / sizeof(kTable[0]);
    return kTable;
}

// Linear search by format. The result points into the static table, so it stays valid and must not
// be freed; null means that no row has the format.
const SFormatEntry* FindFormat(EColorFormat format)
{
    size_t count = 0;
    const SFormatEntry* table = FormatTable(count);
    for (size_t i = 0; i < count; ++i)
        if (table[i].format == format)
            return &table[i];
    return nullptr;
}

// Both rectangles start at the origin, so right and bottom equal width and height, which is how
// GetVideoSize reads them back.
void SetFrame(RECT& source, RECT& target, unsigned short width, unsigned short height)
{
    source = RECT{0, 0, width, height};
    target = source;
}

// Replaces the type's block by a zeroed one of the size and format type, keeping the common
// fields of the video block it had (converted), or its bytes when it already has that kind.
template <typename Wanted, typename Other>
Wanted* EnsureVideoBlock(CMediaType* type, const GUID& wantedFormat, const GUID& otherFormat,
                         ULONG size)
{
    // A block that already has the wanted kind is kept with its contents, and one longer than size
    // is not shortened.
    if (IsEqualGUID(type->formattype, wantedFormat) && type->pbFormat != nullptr) {
        if (type->cbFormat < size) {
            const ULONG old = type->cbFormat;
            BYTE* block = type->ReallocFormatBuffer(size);
            if (block == nullptr)
                return nullptr;
            // Only the added tail is cleared: a bare 88-byte VIDEOINFOHEADER grown to 1128 bytes
            // keeps bytes 0 to 87 and gets zeros in 88 to 1127.
            std::memset(block + old, 0, size - old);
        }
        return reinterpret_cast<Wanted*>(type->pbFormat);
    }
    // The new block is built aside because the source fields still live in the type's own block,
    // which SetFormat replaces. Starting from zeros also covers the fields that CopyVideoInfo does
    // not write.
    std::vector<BYTE> converted(size, 0);
    // A VIDEOINFO source needs only its VIDEOINFOHEADER part: palettes and masks are not copied.
    constexpr ULONG kOtherMinimum =
        std::is_same_v<Other, VIDEOINFO> ? sizeof(VIDEOINFOHEADER) : sizeof(VIDEOINFOHEADER2);
    // A block of another kind, a missing one or one too short to hold the header is not read; the
    // new block then stays all zero.
    if (IsEqualGUID(type->formattype, otherFormat) && type->pbFormat != nullptr &&
        type->cbFormat >= kOtherMinimum)
        UDirectShowUtils::CopyVideoInfo(reinterpret_cast<const Other*>(type->pbFormat),
                                        reinterpret_cast<Wanted*>(converted.data()));
    type->SetFormatType(&wantedFormat);
    if (!type->SetFormat(converted.data(), size))
        return nullptr;
    // The pointer must be to the type's own block, as the converted buffer ends with this
    // function.
    return reinterpret_cast<Wanted*>(type->pbFormat);
}

// Shared body of the three Modify methods; choose is the preference list to ask. When it has no
// entry for the position, the type is left as it was.
bool ModifyWith(int position, CMediaType* type, unsigned short width, unsigned short height,
                bool (*choose)(EColorFormat, EColorFormat, int, EColorFormat&, bool&, bool&),
                EColorFormat wanted)
{
    if (type == nullptr)
        return false;
    EColorFormat format = kColorNone;
    bool topDown = false;
    bool videoInfo2 = false;
    // The current format is read from the type before the Make call overwrites the subtype. After
    // a success the type reports the new format, so a caller stepping through positions should
    // start from the original type each time.
    if (!choose(wanted, UDirectShowUtils::GetColorFormat(type), position, format, topDown,
                videoInfo2))
        return false;
    if (videoInfo2)
        UDirectShowUtils::MakeVideoInfo2(type, format, topDown, width, height);
    else
        UDirectShowUtils::MakeVideoInfo(type, format, topDown, width, height);
    return true;
}

// Adapts the screen-capture list to the signature ModifyWith expects; the wanted and current
// formats are dropped, so the position alone selects the entry.
bool ChooseScreenCapture(EColorFormat, EColorFormat, int position, EColorFormat& format,
                         bool& topDown, bool& videoInfo2)
{
    return UColorPreference::GetScreenCapturePreferedColor(position, format, topDown, videoInfo2);
}

} // namespace

void UDirectShowUtils::CopyVideoInfo(const VIDEOINFO* source, VIDEOINFOHEADER2* target)
{
    if (source == nullptr || target == nullptr)
        return;
    target->rcSource = source->rcSource;
    target->rcTarget = source->rcTarget;
    target->dwBitRate = source->dwBitRate;
    target->dwBitErrorRate = source->dwBitErrorRate;
    target->AvgTimePerFrame = source->AvgTimePerFrame;
    // The older block has no counterpart for these six fields, so they are cleared in case the
    // target held other values.
    target->dwInterlaceFlags = 0;
    target->dwCopyProtectFlags = 0;
    target->dwPictAspectRatioX = 0;
    target->dwPictAspectRatioY = 0;
    target->dwControlFlags = 0;
    target->dwReserved2 = 0;
    // The header is copied whole but the masks behind it are not. MakeVideoInfo2 writes header and
    // masks anew when its format is kColorRgb555 or kColorRgb565.
    target->bmiHeader = source->bmiHeader;
}

// Interlace, copy protection and aspect ratio fields are lost in this direction. The colour table
// and masks of the target keep what they held, which is zeros when EnsureVideoBlock calls.
void UDirectShowUtils::CopyVideoInfo(const VIDEOINFOHEADER2* source, VIDEOINFO* target)
{
    if (source == nullptr || target == nullptr)
        return;
    target->rcSource = source->rcSource;
    target->rcTarget = source->rcTarget;
    target->dwBitRate = source->dwBitRate;
    target->dwBitErrorRate = source->dwBitErrorRate;
    target->AvgTimePerFrame = source->AvgTimePerFrame;
    target->bmiHeader = source->bmiHeader;
}

bool UDirectShowUtils::FillBitmapInfoHeader(EColorFormat format, unsigned short width,
                                            unsigned short height, bool topDown,
                                            BITMAPINFOHEADER* target)
{
    if (target == nullptr)
        return false;
    // These fields are set before the format is looked up, so they have changed even when the
    // result is false.
    target->biSize = sizeof(BITMAPINFOHEADER);
    target->biWidth = width;
    target->biHeight = height;
    target->biPlanes = 1;
    target->biXPelsPerMeter = 0;
    target->biYPelsPerMeter = 0;
    target->biClrUsed = 0;
    target->biClrImportant = 0;
    const SFormatEntry* entry = FindFormat(format);
    // Zero bits marks a format that has a subtype only: kColorY411 is found in the table but still
    // gives false here.
    if (entry == nullptr || entry->bitCount == 0)
        return false;
    target->biBitCount = entry->bitCount;
    target->biCompression = entry->compression;
    if (format == kColorRgb555 || format == kColorRgb565) {
        // Red, green and blue in that order. 555 uses 5 bits each (bits 10-14, 5-9, 0-4); 565
        // gives green a sixth bit (bits 11-15, 5-10, 0-4).
        const DWORD masks555[3] = {0x7C00, 0x03E0, 0x001F};
        const DWORD masks565[3] = {0xF800, 0x07E0, 0x001F};
        // BI_BITFIELDS tells readers that three DWORD masks follow the header, so 12 bytes go to
        // offsets 40 to 51 from its start.
        std::memcpy(reinterpret_cast<BYTE*>(target) + sizeof(BITMAPINFOHEADER),
                    format == kColorRgb555 ? masks555 : masks565, sizeof(masks555));
    }
    // A negative height marks top-down rows, a convention for RGB bitmaps only; for other formats
    // topDown is ignored and the height stays positive.
    if (IsRgbColor(format) && topDown)
        target->biHeight = -static_cast<LONG>(height);
    // Computed from the unsigned height, so the sign set above does not reach the size.
    target->biSizeImage = UColorSpace::GetImageSize(entry->bitCount, width, height);
    return true;
}

bool UDirectShowUtils::FillBitmapInfoHeader(EColorFormat format, unsigned short width,
                                            unsigned short height, bool topDown, VIDEOINFO* target)
{
    if (target == nullptr)
        return false;
    SetFrame(target->rcSource, target->rcTarget, width, height);
    return FillBitmapInfoHeader(format, width, height, topDown, &target->bmiHeader);
}

// The bitmap header starts at offset 72 in this block, so 16-bit RGB masks land in bytes 112 to
// 123, past the end of the struct itself.
bool UDirectShowUtils::FillBitmapInfoHeader(EColorFormat format, unsigned short width,
                                            unsigned short height, bool topDown,
                                            VIDEOINFOHEADER2* target)
{
    if (target == nullptr)
        return false;
    SetFrame(target->rcSource, target->rcTarget, width, height);
    return FillBitmapInfoHeader(format, width, height, topDown, &target->bmiHeader);
}

// The subtype and sample size are touched only once a block is there. The header is filled after
// the conversion, so the new format and size replace what was copied from the old block.
void UDirectShowUtils::MakeVideoInfo(CMediaType* type, EColorFormat format, bool topDown,
                                     unsigned short width, unsigned short height)
{
    if (type == nullptr)
        return;
    auto* block = EnsureVideoBlock<VIDEOINFO, VIDEOINFOHEADER2>(
        type, FORMAT_VideoInfo, FORMAT_VideoInfo2, kVideoInfoBlockSize);
    if (block == nullptr)
        return;
    const GUID subtype = GetColorType(format);
    type->SetSubtype(&subtype);
    FillBitmapInfoHeader(format, width, height, topDown, block);
    type->SetSampleSize(block->bmiHeader.biSizeImage);
}

void UDirectShowUtils::MakeVideoInfo2(CMediaType* type, EColorFormat format, bool topDown,
                                      unsigned short width, unsigned short height)
{
    if (type == nullptr)
        return;
    auto* block = EnsureVideoBlock<VIDEOINFOHEADER2, VIDEOINFO>(
        type, FORMAT_VideoInfo2, FORMAT_VideoInfo, kVideoInfo2BlockSize);
    if (block == nullptr)
        return;
    // SetSubtype takes an address, so the GUID returned by value needs a named copy.
    const GUID subtype = GetColorType(format);
    type->SetSubtype(&subtype);
    FillBitmapInfoHeader(format, width, height, topDown, block);
    type->SetSampleSize(block->bmiHeader.biSizeImage);
}

// GetPreferedColor receives both the wanted format and the type's current one, together with the
// position.
bool UDirectShowUtils::ModifyColorType(int position, CMediaType* type, EColorFormat wanted,
                                       unsigned short width, unsigned short height)
{
    return ModifyWith(position, type, width, height, &UColorPreference::GetPreferedColor, wanted);
}

bool UDirectShowUtils::ModifyQuickTimeColorType(int position, CMediaType* type, EColorFormat wanted,
                                                unsigned short width, unsigned short height)
{
    return ModifyWith(position, type, width, height, &UColorPreference::GetQuickTimePreferedColor,
                      wanted);
}

bool UDirectShowUtils::ModifyScreenCaptureColorType(int position, CMediaType* type,
                                                    EColorFormat wanted, unsigned short width,
                                                    unsigned short height)
{
    return ModifyWith(position, type, width, height, &ChooseScreenCapture, wanted);
}

void UDirectShowUtils::MakeAudioInfo(CMediaType* type, ULONG sampleRate, char channels,
                                     char bitsPerSample)
{
    if (type == nullptr)
        return;
    WAVEFORMATEX wave{};
    wave.wFormatTag = WAVE_FORMAT_PCM;
    wave.nChannels = static_cast<WORD>(channels);
    wave.nSamplesPerSec = sampleRate;
    // Bytes per sample frame, multiplied as int so the char arguments do not overflow: 2 channels
    // of 16 bits give 32 / 8 = 4, and at 44100 Hz the next line gives 176400 bytes per second.
    wave.nBlockAlign = static_cast<WORD>(channels * bitsPerSample / 8);
    wave.nAvgBytesPerSec = sampleRate * wave.nBlockAlign;
    wave.wBitsPerSample = static_cast<WORD>(bitsPerSample);
    wave.cbSize = 0;
    if (!type->SetFormat(reinterpret_cast<const BYTE*>(&wave), sizeof(wave)))
        return;
    type->SetSampleSize(wave.nAvgBytesPerSec);
}

// Callers should preset width and height, since a null type, a missing or short block and other
// format types all return without writing them.
void UDirectShowUtils::GetVideoSize(const AM_MEDIA_TYPE* type, unsigned short& width,
                                    unsigned short& height)
{
    if (type == nullptr || type->pbFormat == nullptr)
        return;
    const RECT* target = nullptr;
    const BITMAPINFOHEADER* header = nullptr;
    if (IsEqualGUID(type->formattype, FORMAT_VideoInfo2) &&
        type->cbFormat >= sizeof(VIDEOINFOHEADER2)) {
        const auto* info = reinterpret_cast<const VIDEOINFOHEADER2*>(type->pbFormat);
        target = &info->rcTarget;
        header = &info->bmiHeader;
    } else if (IsEqualGUID(type->formattype, FORMAT_VideoInfo) &&
               type->cbFormat >= sizeof(VIDEOINFOHEADER)) {
        // Only the VIDEOINFOHEADER part is required, so a block without a colour table is
        // accepted.
        const auto* info = reinterpret_cast<const VIDEOINFOHEADER*>(type->pbFormat);
        target = &info->rcTarget;
        header = &info->bmiHeader;
    } else {
        return;
    }
    // Each dimension falls back on its own. With an empty target rectangle and a header of 720 by
    // -576 the result is 720 by 576, the minus sign being only the row direction.
    const LONG w = target->right != 0 ? target->right : header->biWidth;
    const LONG h = target->bottom != 0
                       ? target->bottom
                       : (header->biHeight < 0 ? -header->biHeight : header->biHeight);
    width = static_cast<unsigned short>(w);
    height = static_cast<unsigned short>(h);
}

// Reads just the major type and subtype, so the type needs no format block. kColorNone stands for
// a null type, a non-video type or an unlisted subtype.
EColorFormat UDirectShowUtils::GetColorFormat(const AM_MEDIA_TYPE* type)
{
    if (type == nullptr || !IsEqualGUID(type->majortype, MEDIATYPE_Video))
        return kColorNone;
    size_t count = 0;
    const SFormatEntry* table = FormatTable(count);
    for (size_t i = 0; i < count; ++i)
        if (IsEqualGUID(*table[i].subtype, type->subtype))
            return table[i].format;
    return kColorNone;
}

// Formats with zero bits still have a subtype here, though FillBitmapInfoHeader refuses them;
// GUID_NULL means the format is not in the table.
GUID UDirectShowUtils::GetColorType(EColorFormat format)
{
    const SFormatEntry* entry = FindFormat(format);
    return entry != nullptr ? *entry->subtype : GUID_NULL;
}

ULONG UDirectShowUtils::GetDXVersion()
{
    // No DirectX libraries exist to probe here: the media runtime is built into the platform
    // and offers what DirectX 8.1 offered.
    return 0x801;
}

// Laid out like the value of GetDXVersion, with the major version in the high byte: 0x900 is 9.0.
ULONG UDirectShowUtils::GetWMFVersion() { return 0x900; }
