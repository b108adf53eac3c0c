// The readers of the types a wrapped pin offers, declared in UDirectShowUtils.h.
#include "graph/base/CFilterPin.h"
#include "graph/base/UDirectShowUtils.h"

namespace {

// Enumerates the offered types of the pin, calling visit for each until it answers false.
// False when the pin does not resolve or gives no enumerator.
template <typename Visit>
bool VisitOfferedTypes(CFilterPin* pin, Visit visit)
{
    // GetPin lends its cached pointer without adding a reference, so this function must not
    // release it.
    IPin* ipin = pin != nullptr ? pin->GetPin() : nullptr;
    if (ipin == nullptr)
        return false;
    IEnumMediaTypes* types = nullptr;
    if (FAILED(ipin->EnumMediaTypes(&types)) || types == nullptr)
        return false;
    types->Reset();
    AM_MEDIA_TYPE* type = nullptr;
    bool more = true;
    while (more && types->Next(1, &type, nullptr) == S_OK && type != nullptr) {
        more = visit(*type);
        // The type and its format block are freed right after the visit, so a visitor must copy
        // what it needs and keep no pointer into them.
        DeleteMediaType(type);
        type = nullptr;
    }
    types->Release();
    // True says only that the enumeration ran, even over no types at all; the callers track a
    // match in a flag of their own.
    return true;
}

bool IsUncompressedCompression(DWORD compression)
{
    // MAKEFOURCC puts the first character in the lowest byte, so 'Y','V','1','2' is compared as
    // 0x32315659.
    return compression == BI_RGB || compression == BI_BITFIELDS ||
           compression == MAKEFOURCC('Y', 'V', '1', '2') ||
           compression == MAKEFOURCC('Y', 'U', 'Y', '2') ||
           compression == MAKEFOURCC('Y', 'V', 'Y', 'U') ||
           compression == MAKEFOURCC('U', 'Y', 'V', 'Y');
}

bool IsVideoFormat(const AM_MEDIA_TYPE& type)
{
    // The readers below cast pbFormat to one of these two header layouts, so other format types
    // must be turned away first.
    return IsEqualGUID(type.formattype, FORMAT_VideoInfo) ||
           IsEqualGUID(type.formattype, FORMAT_VideoInfo2);
}

// The wave block of a type, or null when it carries none (or too short a one).
const WAVEFORMATEX* WaveFormat(const AM_MEDIA_TYPE& type)
{
    // The last field, the WORD cbSize, may be missing, as in the older PCM layout: 18 - 2 = 16
    // bytes are enough. Callers must therefore not read cbSize through the returned pointer.
    if (!IsEqualGUID(type.formattype, FORMAT_WaveFormatEx) || type.pbFormat == nullptr ||
        type.cbFormat < sizeof(WAVEFORMATEX) - sizeof(WORD))
        return nullptr;
    return reinterpret_cast<const WAVEFORMATEX*>(type.pbFormat);
}

} // namespace

bool PinOffersUncompressedVideo(CFilterPin* pin)
{
    bool found = false;
    if (!VisitOfferedTypes(pin, [&](const AM_MEDIA_TYPE& type) {
            const BITMAPINFOHEADER* header =
                IsVideoFormat(type) ? MediaTypeBitmapHeader(type) : nullptr;
            // Overwritten for each type, but the visit ends at the first hit, so a later type
            // cannot undo it.
            found = header != nullptr && IsUncompressedCompression(header->biCompression);
            return !found;
        }))
        return false;
    return found;
}

bool PinOffersPcm(CFilterPin* pin)
{
    bool found = false;
    if (!VisitOfferedTypes(pin, [&](const AM_MEDIA_TYPE& type) {
            // Decided by the two GUIDs alone; the wave block is not read, so its length does not
            // matter here.
            found = IsEqualGUID(type.formattype, FORMAT_WaveFormatEx) &&
                    IsEqualGUID(type.subtype, MEDIASUBTYPE_PCM);
            return !found;
        }))
        return false;
    return found;
}

bool ReadPinVideoFormat(CFilterPin* pin, unsigned short& width, unsigned short& height,
                        double& framesPerSecond, double& aspectRatio)
{
    // The first type with a bitmap header settles the result. The four outputs are written
    // together, or left as they were when no type has one.
    bool found = false;
    if (!VisitOfferedTypes(pin, [&](const AM_MEDIA_TYPE& type) {
            const BITMAPINFOHEADER* header =
                IsVideoFormat(type) ? MediaTypeBitmapHeader(type) : nullptr;
            if (header == nullptr)
                return true;
            width = static_cast<unsigned short>(header->biWidth);
            // A negative height marks a bitmap stored top-down; the size is its magnitude, so -480
            // is reported as 480.
            height = static_cast<unsigned short>(header->biHeight < 0 ? -header->biHeight
                                                                      : header->biHeight);
            // Frame times count units of 100 ns, 1e7 to the second: 400000 gives 25 frames per
            // second.
            REFERENCE_TIME perFrame = 0;
            if (IsEqualGUID(type.formattype, FORMAT_VideoInfo2)) {
                const auto* info = reinterpret_cast<const VIDEOINFOHEADER2*>(type.pbFormat);
                perFrame = info->AvgTimePerFrame;
                // This header states the picture's shape itself, so 16 and 9 give about 1.78
                // whatever the pixel size. The plain header has no such field, and there the ratio
                // comes from the pixels: 720 by 576 gives 1.25. 0.0 stands for unknown.
                aspectRatio =
                    info->dwPictAspectRatioY != 0
                        ? static_cast<double>(info->dwPictAspectRatioX) / info->dwPictAspectRatioY
                        : 0.0;
            } else {
                perFrame = reinterpret_cast<const VIDEOINFOHEADER*>(type.pbFormat)->AvgTimePerFrame;
                aspectRatio = height != 0 ? static_cast<double>(width) / height : 0.0;
            }
            // NTSC's frame time is a rounded number; it stands for exactly 29.97. A type that
            // states no frame time has no rate (never a division by zero).
            if (perFrame == 333667)
                framesPerSecond = 29.97;
            else
                framesPerSecond = perFrame > 0 ? 1e7 / static_cast<double>(perFrame) : 0.0;
            found = true;
            return false;
        }))
        return false;
    return found;
}

bool ReadPinBestAudioFormat(CFilterPin* pin, ULONG& sampleRate, unsigned short& channels,
                            unsigned short& bits)
{
    bool any = false;
    if (!VisitOfferedTypes(pin, [&](const AM_MEDIA_TYPE& type) {
            const WAVEFORMATEX* wave = WaveFormat(type);
            if (wave == nullptr)
                return true;
            any = true;
            // The caller's value of bits is the bar to beat, so it must be set before the call.
            // Starting from 0, offers of 8, 16 and 16 bits end with the first 16-bit one, as a tie
            // does not replace it. Starting from 24, the same offers change nothing, yet the
            // answer is still true.
            if (wave->wBitsPerSample > bits) {
                sampleRate = wave->nSamplesPerSec;
                channels = wave->nChannels;
                bits = wave->wBitsPerSample;
            }
            return true;
        }))
        return false;
    return any;
}

bool ReadPinFirstAudioFormat(CFilterPin* pin, ULONG& sampleRate, unsigned short& channels)
{
    bool found = false;
    if (!VisitOfferedTypes(pin, [&](const AM_MEDIA_TYPE& type) {
            const WAVEFORMATEX* wave = WaveFormat(type);
            // When the first type has no wave block the answer is false, even if a later type has
            // one.
            if (wave != nullptr) {
                sampleRate = wave->nSamplesPerSec;
                channels = wave->nChannels;
                found = true;
            }
            return false; // only the first type counts
        }))
        return false;
    return found;
}

bool ReadPinMaxAudioBits(CFilterPin* pin, unsigned short& bits)
{
    bool any = false;
    if (!VisitOfferedTypes(pin, [&](const AM_MEDIA_TYPE& type) {
            const WAVEFORMATEX* wave = WaveFormat(type);
            if (wave != nullptr) {
                any = true;
                // bits is only ever raised, so passing the same variable for several pins gathers
                // their common maximum. True means that a wave format was seen, not that bits
                // changed.
                if (wave->wBitsPerSample > bits)
                    bits = wave->wBitsPerSample;
            }
            return true;
        }))
        return false;
    return any;
}
