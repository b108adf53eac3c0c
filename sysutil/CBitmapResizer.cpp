#include "sysutil/CBitmapResizer.h"

#include <vector>

#include "frames/UColorSpace.h"
#include "platform/user/Resources.h"

CBitmapResizer::~CBitmapResizer() { ResetBuffer(); }

void CBitmapResizer::SetBitmapWidth(unsigned short width)
{
    if (width == mWidth)
        return;
    mWidth = width;
    ResetScaler();
}

void CBitmapResizer::SetBitmapHeight(unsigned short height)
{
    if (height == mHeight)
        return;
    mHeight = height;
    ResetScaler();
}

ULONG CBitmapResizer::GetBufferSize() const
{
    return UColorSpace::GetImageSize(static_cast<unsigned short>(GetColorDepth()), GetBitmapWidth(),
                                     GetBitmapHeight());
}

unsigned char* CBitmapResizer::GetBuffer()
{
    if (mBits != nullptr || GetBitmapWidth() == 0 || GetBitmapHeight() == 0)
        return mBits;
    mDc = CreateCompatibleDC(nullptr);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = GetBitmapWidth();
    info.bmiHeader.biHeight =
        mNegativeHeight ? -static_cast<LONG>(GetBitmapHeight()) : GetBitmapHeight();
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = static_cast<WORD>(GetColorDepth());
    info.bmiHeader.biCompression = BI_RGB;
    info.bmiHeader.biSizeImage = GetBufferSize();
    void* bits = nullptr;
    mSection = CreateDIBSection(mDc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    mBits = static_cast<unsigned char*>(bits);
    if (mSection == nullptr || mBits == nullptr)
        ResetBuffer();
    return mBits;
}

void CBitmapResizer::ResetBuffer()
{
    if (mDc != nullptr)
        DeleteDC(mDc);
    if (mSection != nullptr)
        DeleteObject(mSection);
    mDc = nullptr;
    mSection = nullptr;
    mBits = nullptr;
}

HBITMAP CBitmapResizer::GetBitmap()
{
    ScaleBitmap();
    return mSection;
}

HDC CBitmapResizer::GetDc()
{
    ScaleBitmap();
    return mDc;
}

void CBitmapResizer::SetFilePath(const char* path)
{
    const std::string wanted = path != nullptr ? path : "";
    if (wanted == mPath)
        return;
    mPath = wanted;
    ResetBitmap();
}

void CBitmapResizer::ResetBitmap()
{
    mLoader.Detach();
    mLoaded = false;
    ResetScaler();
}

void CBitmapResizer::ResetScaler()
{
    ResetBuffer();
    mScaled = false;
}

void CBitmapResizer::LoadBitmapA()
{
    if (mLoaded)
        return;
    mLoaded = true;
    mLoader.Load(mPath.c_str());
}

void CBitmapResizer::ScaleBitmap()
{
    LoadBitmapA();
    if (mScaled)
        return;
    mScaled = true;
    unsigned char* output = GetBuffer();
    if (mLoader.GetBitmap() == nullptr || output == nullptr)
        return;
    // The picture's rows, top to bottom, four bytes a pixel (blue, green, red, unused).
    std::vector<unsigned char> input = mLoader.GetData();
    if (input.empty())
        return;
    mConverter.SetOriginalWidth(static_cast<unsigned short>(mLoader.GetWidth()));
    mConverter.SetOriginalHeight(static_cast<unsigned short>(-mLoader.GetHeight()));
    mConverter.SetInputTopDown(true);
    mConverter.SetInputColor(kColorRgb32);
    mConverter.SetTargetWidth(GetBitmapWidth());
    mConverter.SetTargetHeight(GetBitmapHeight());
    mConverter.SetOutputColor(GetColor());
    mConverter.SetOutputTopDown(mNegativeHeight);
    mConverter.Convert(input.data(), output, 0.0);
}
