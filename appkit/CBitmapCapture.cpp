/*
 * Converts a raw video frame into a new 32-bit bitmap by way of a temporary pixel buffer.
 * MakeBitmap records the source size and format, measures an output line, converts, and copies the
 * result into the bitmap. Initialize builds an unscaled geometry from the recorded size, so that
 * size has to be set first.
 */
#include "appkit/CBitmapCapture.h"

#include <new>
#include <vector>

#include "frames/CRgbVideoScaler.h"
#include "platform/mfc/CGdiObject.h"

CBitmap* CBitmapCapture::MakeBitmap(unsigned char* data, EColorFormat format, unsigned short width,
                                    unsigned short height)
{
    SetOriginalWidth(width);
    SetOriginalHeight(height);
    SetInputColor(format);
    if (data == nullptr || width == 0 || height == 0)
        return nullptr;

    // This scaler only measures and converts nothing. At four bytes a pixel, 640 x 480 gives lines
    // of 2560 bytes and a buffer of 1,228,800.
    CRgbVideoScaler measure;
    measure.SetOutputColor(kColorArgb32);
    measure.SetTargetWidth(width);
    measure.SetOutputWidth(width);
    measure.SetTargetHeight(height);
    measure.SetOutputHeight(height);
    // The scalers count a line in 16 bits: a picture wider than that cannot be converted.
    if (measure.GetOutputLineSize() <= 0)
        return nullptr;
    const size_t size = static_cast<size_t>(measure.GetOutputLineSize()) * height;

    std::vector<unsigned char> pixels;
    try {
        pixels.assign(size, 0);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
    Convert(data, pixels.data(), 0);

    auto* bitmap = new (std::nothrow) CBitmap;
    if (bitmap == nullptr)
        return nullptr;
    // The bitmap is created without bits and filled below; SetBitmapBits copies them, so the
    // vector may go on return.
    if (!bitmap->CreateBitmap(width, height, 1, 32, nullptr)) {
        delete bitmap;
        return nullptr;
    }
    bitmap->SetBitmapBits(static_cast<DWORD>(size), pixels.data());
    return bitmap;
}

void CBitmapCapture::Initialize()
{
    const unsigned short width = mOriginalWidth;
    const unsigned short height = mOriginalHeight;
    mInputX = 0;
    mInputY = 0;
    mInputWidth = width;
    mInputHeight = height;
    mTargetWidth = width;
    mTargetHeight = height;
    mOutputX = 0;
    mOutputY = 0;
    mOutputWidth = width;
    mOutputHeight = height;
    mOutputColor = kColorArgb32;
    // The base runs last, when the whole geometry is in place.
    CVideoConverter::Initialize();
}
