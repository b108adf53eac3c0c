#pragma once
// The fields of a video media type that the engine's filters read and write: the rectangles,
// the frame duration and the bitmap header of a VIDEOINFOHEADER or VIDEOINFOHEADER2 block, and
// the picture size and row order they describe. The pointers lie inside the type's format block
// (borrowed; valid while the type keeps that block). No state: any thread.
#include "frames/EColorFormat.h"
#include "platform/dshow/CMediaType.h"

struct SVideoTypeFields {
    RECT* source = nullptr;
    RECT* target = nullptr;
    REFERENCE_TIME* avgTimePerFrame = nullptr;
    BITMAPINFOHEADER* header = nullptr;
    VIDEOINFOHEADER2* info2 = nullptr; // only for a VIDEOINFOHEADER2 block
};

class CVideoProcessor;

// The picture a video type describes: its format, shown size, buffer size and row order.
struct SVideoPicture {
    EColorFormat color = kColorNone;
    unsigned short width = 0; // the shown picture (target rectangle, else the header)
    unsigned short height = 0;
    unsigned short imageWidth = 0; // the buffer picture: biWidth and |biHeight|
    unsigned short imageHeight = 0;
    bool topDown = true;
    // Bytes of one buffer picture of the format.
    ULONG bytes = 0;
};

class UVideoTypeFields {
public:
    virtual ~UVideoTypeFields() = default;
    // True when the type carries a VIDEOINFOHEADER or VIDEOINFOHEADER2 whose block is long
    // enough for the header it names; fields is filled only then.
    static bool Read(const AM_MEDIA_TYPE* type, SVideoTypeFields& fields);
    static bool HasVideoFormat(const AM_MEDIA_TYPE* type);
    // The shown picture: the target rectangle's extent, or the header's width and |height| where
    // that extent is 0. False for a type without a video block.
    static bool GetPictureSize(const AM_MEDIA_TYPE* type, unsigned short& width,
                               unsigned short& height);
    // The picture of a type with a video block; false (picture untouched) for any other type.
    static bool ReadPicture(const AM_MEDIA_TYPE* type, SVideoPicture& picture);
    // The picture as an in-place processor's input: colour, sizes and buffer sizes.
    static void DescribeInput(const SVideoPicture& picture, CVideoProcessor& processor);
    // Rows top to bottom: always for YUV, for RGB (100 to 107) when biHeight < 0.
    static bool IsTopDown(EColorFormat color, const BITMAPINFOHEADER& header);
    // A frame rate as a frame duration in 100 ns units: round(1e7 / rate); 0 for a rate <= 0.
    static REFERENCE_TIME FrameDuration(double framesPerSecond);
    // Major type, subtype, sample flags and size, format type and length agree, and the format
    // blocks are equal but for the frame duration of a video block.
    static bool SameApartFromFrameDuration(const AM_MEDIA_TYPE& a, const AM_MEDIA_TYPE& b);
    // Sizes in the 16-bit range the converters take: 0 for a negative or too large value.
    static unsigned short ClampSize(LONG value);
};
