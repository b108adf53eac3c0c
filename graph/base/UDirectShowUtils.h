#pragma once
// UDirectShowUtils: translates between the engine's pixel formats (EColorFormat) and media
// types: bitmap headers and video format blocks for a format and size, conversion between the
// two video format blocks, the colour format and size read back from a type, PCM audio formats,
// and the n-th output type a filter offers from the colour preference lists. Also the
// functions that inspect the types a wrapped pin offers. No state: any thread, the filters'
// streaming threads included. Media types passed in are borrowed.
#include "frames/EColorFormat.h"
#include "platform/dshow/CMediaType.h"

class CFilterPin;

// The block sizes the utilities write: a full VIDEOINFO, and a VIDEOINFOHEADER2 followed by
// room for the three bit masks.
constexpr ULONG kVideoInfoBlockSize = sizeof(VIDEOINFO);
constexpr ULONG kVideoInfo2BlockSize = sizeof(VIDEOINFOHEADER2) + 3 * sizeof(DWORD);
static_assert(kVideoInfoBlockSize == 1128 && kVideoInfo2BlockSize == 124);

class UDirectShowUtils {
public:
    virtual ~UDirectShowUtils() = default;

    // Copy the rectangles, rates and bitmap header; the fields only the newer block has are
    // zeroed. Palettes and masks are not copied. Null pointers do nothing.
    static void CopyVideoInfo(const VIDEOINFO* source, VIDEOINFOHEADER2* target);
    static void CopyVideoInfo(const VIDEOINFOHEADER2* source, VIDEOINFO* target);

    // Fills the header for the format and size; false (bit count, compression and image size
    // untouched) for a format without a media subtype. For 101 and 102 the three masks are
    // written right after the 40-byte header: the target needs room for three DWORDs there (a
    // VIDEOINFO or a 124-byte VIDEOINFOHEADER2 block has it; a bare BITMAPINFO does not).
    static bool FillBitmapInfoHeader(EColorFormat format, unsigned short width,
                                     unsigned short height, bool topDown, BITMAPINFOHEADER* target);
    // These two also set rcSource and rcTarget to (0, 0, width, height). The VIDEOINFOHEADER2
    // target must be a block of kVideoInfo2BlockSize bytes.
    static bool FillBitmapInfoHeader(EColorFormat format, unsigned short width,
                                     unsigned short height, bool topDown, VIDEOINFO* target);
    static bool FillBitmapInfoHeader(EColorFormat format, unsigned short width,
                                     unsigned short height, bool topDown, VIDEOINFOHEADER2* target);

    // Makes the type's format block a VIDEOINFO (1128 bytes) / VIDEOINFOHEADER2 (124 bytes),
    // converting or growing the one it has, then sets the subtype, the header and the sample
    // size. Major type and temporal compression are left alone. A block of another format
    // type is replaced by a fresh one.
    static void MakeVideoInfo(CMediaType* type, EColorFormat format, bool topDown,
                              unsigned short width, unsigned short height);
    static void MakeVideoInfo2(CMediaType* type, EColorFormat format, bool topDown,
                               unsigned short width, unsigned short height);

    // The position-th output type for the wanted format, from the preference list of the type's
    // current format (or the QuickTime / screen-capture list); false when there is none.
    static bool ModifyColorType(int position, CMediaType* type, EColorFormat wanted,
                                unsigned short width, unsigned short height);
    static bool ModifyQuickTimeColorType(int position, CMediaType* type, EColorFormat wanted,
                                         unsigned short width, unsigned short height);
    static bool ModifyScreenCaptureColorType(int position, CMediaType* type, EColorFormat wanted,
                                             unsigned short width, unsigned short height);

    // A fresh 18-byte PCM block; sample size = bytes per second. The caller sets the GUIDs.
    static void MakeAudioInfo(CMediaType* type, ULONG sampleRate, char channels,
                              char bitsPerSample);

    // Width and height of a video type (the target rectangle first, else the header); other
    // format types leave them untouched.
    static void GetVideoSize(const AM_MEDIA_TYPE* type, unsigned short& width,
                             unsigned short& height);
    static EColorFormat GetColorFormat(const AM_MEDIA_TYPE* type);
    static GUID GetColorType(EColorFormat format);

    // The media runtime is part of the platform: DirectX 8.1 and Windows Media Format 9.
    static ULONG GetDXVersion();
    static ULONG GetWMFVersion();
};

// Inspect the types a wrapped pin offers (pin borrowed; resolved with GetPin). Each is false
// when the pin does not resolve or its types cannot be enumerated.
bool PinOffersUncompressedVideo(CFilterPin* pin);
bool PinOffersPcm(CFilterPin* pin);
// From the first video type; an AvgTimePerFrame of 333667 reads as exactly 29.97 and one of 0
// as 0 frames per second.
bool ReadPinVideoFormat(CFilterPin* pin, unsigned short& width, unsigned short& height,
                        double& framesPerSecond, double& aspectRatio);
// The deepest wave format above the bits passed in (the first of equal depths wins).
bool ReadPinBestAudioFormat(CFilterPin* pin, ULONG& sampleRate, unsigned short& channels,
                            unsigned short& bits);
bool ReadPinFirstAudioFormat(CFilterPin* pin, ULONG& sampleRate, unsigned short& channels);
bool ReadPinMaxAudioBits(CFilterPin* pin, unsigned short& bits);
