/*
 * Holds one picture whose buffer size follows from its format fields. Construction and assignment
 * set the fields first and then call Allocate, which reads them. Allocate leaves mBuffer null when
 * the row cannot be represented or memory runs out, so users have to check GetBuffer.
 */
#include "frames/CBitmapImage.h"

#include <cstdlib>
#include <cstring>
#include <new>

#include "frames/UColorSpace.h"

CBitmapImage::CBitmapImage(EColorFormat color, short width, short height, short bitmapWidth)
    : mColor(color), mWidth(width), mHeight(height), mBitmapWidth(bitmapWidth)
{
    Allocate();
}

CBitmapImage::CBitmapImage(const CBitmapImage& other)
    : mColor(other.mColor), mWidth(other.mWidth), mHeight(other.mHeight),
      mBitmapWidth(other.mBitmapWidth)
{
    Allocate();
    if (mBuffer && other.mBuffer)
        std::memcpy(mBuffer, other.mBuffer, ComputeBufferSize());
}

CBitmapImage& CBitmapImage::operator=(const CBitmapImage& other)
{
    if (this == &other)
        return *this;
    // Allocate can return without touching mBuffer, so the pointer is cleared after the delete;
    // otherwise GetBuffer would hand out released memory.
    delete[] mBuffer;
    mBuffer = nullptr;
    mColor = other.mColor;
    mWidth = other.mWidth;
    mHeight = other.mHeight;
    mBitmapWidth = other.mBitmapWidth;
    Allocate();
    if (mBuffer && other.mBuffer)
        std::memcpy(mBuffer, other.mBuffer, ComputeBufferSize());
    return *this;
}

CBitmapImage::~CBitmapImage() { delete[] mBuffer; }

unsigned short CBitmapImage::GetRowPixels() const
{
    return static_cast<unsigned short>(mBitmapWidth ? mBitmapWidth : mWidth);
}

short CBitmapImage::GetInputLineSize() const
{
    return UColorSpace::GetLineSize(mColor, GetRowPixels());
}

size_t CBitmapImage::ComputeBufferSize() const
{
    // The height widens to int before abs, so even -32768 has a magnitude. A line of 960 bytes and
    // a height of -240 give 230400 bytes.
    return static_cast<size_t>(std::abs(static_cast<int>(mHeight))) *
           static_cast<size_t>(GetInputLineSize());
}

void CBitmapImage::Allocate()
{
    // A negative width would stand for a row of tens of thousands of pixels; like any row too
    // long for the 16-bit line size, it gets no buffer rather than a wrapped one.
    if (mWidth < 0 || mBitmapWidth < 0 || !UColorSpace::LineSizeFits(mColor, GetRowPixels()))
        return;
    // A height of 0 still gets one byte: GetBuffer is then not null while GetBufferSize answers 0.
    const size_t size = ComputeBufferSize();
    mBuffer = new (std::nothrow) unsigned char[size ? size : 1];
}
