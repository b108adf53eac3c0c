#pragma once
// CBitmapCapture: one video frame of any colour format into a 32-bit bitmap of the same size,
// ready to be drawn or copied by the user interface. A video converter that always converts the
// whole picture, unscaled, to ARGB32; its scalers are kept from call to call while the size and
// format stay. The caller's thread; one thread at a time.
#include "frames/CVideoConverter.h"

class CBitmap;

class CBitmapCapture : public CVideoConverter {
public:
    CBitmapCapture() = default;
    CBitmapCapture(const CBitmapCapture& other) = default;
    CBitmapCapture& operator=(const CBitmapCapture& other) = default;
    ~CBitmapCapture() override = default;

    // The frame (borrowed for the call; width x height in the given format) as a new bitmap
    // that the caller owns; null when the picture has no size, is wider than the scalers' lines
    // reach (8191 pixels) or no bitmap can be had. Bytes
    // the conversion leaves alone (the fourth of each pixel) are 0.
    CBitmap* MakeBitmap(unsigned char* data, EColorFormat format, unsigned short width,
                        unsigned short height);

    // The whole picture at its own size as the geometry, ARGB32 out, without dropping the
    // scalers; then the converter's own Initialize.
    void Initialize() override;
};
