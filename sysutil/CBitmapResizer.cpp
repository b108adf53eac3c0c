/*
 * Scales a picture file into the feeder's buffer when a bitmap or device context is asked for. Two
 * flags drive it: mLoaded guards reading the file and mScaled guards the conversion. A size or
 * colour change clears only mScaled, while a new path clears both.
 */
#include "sysutil/CBitmapResizer.h"

#include <vector>

CBitmapResizer::~CBitmapResizer() = default;

void CBitmapResizer::SetBitmapWidth(unsigned short width)
{
    // An unchanged value returns early, which keeps the buffer and spares a rescale.
    if (width == GetBitmapWidth())
        return;
    CDcBitmapFeeder::SetBitmapWidth(width);
    ResetScaler();
}

void CBitmapResizer::SetBitmapHeight(unsigned short height)
{
    if (height == GetBitmapHeight())
        return;
    CDcBitmapFeeder::SetBitmapHeight(height);
    ResetScaler();
}

void CBitmapResizer::SetColor(EColorFormat color)
{
    if (color == GetColor())
        return;
    CDcBitmapFeeder::SetColor(color);
    ResetScaler();
}

HBITMAP CBitmapResizer::GetBitmap()
{
    // Scaling comes first, so that the handle returned belongs to a buffer already filled.
    ScaleBitmap();
    return CDcBitmapFeeder::GetBitmap();
}

HDC CBitmapResizer::GetDc()
{
    ScaleBitmap();
    return CDcBitmapFeeder::GetDc();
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
    // Set before the result is known, so a file that fails to load is not read again at each
    // paint.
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
    std::vector<unsigned char> input = mLoader.GetData();
    if (output == nullptr || input.empty())
        return;
    mConverter.SetOriginalWidth(static_cast<unsigned short>(mLoader.GetWidth()));
    const int height = mLoader.GetHeight();
    // The sign of the height carries the row order: -480 means 480 rows from top to bottom. The
    // converter takes the order and the positive count separately.
    mConverter.SetInputTopDown(height < 1);
    mConverter.SetOriginalHeight(static_cast<unsigned short>(height < 1 ? -height : height));
    mConverter.SetInputColor(mLoader.GetColor());
    mConverter.SetTargetWidth(GetBitmapWidth());
    mConverter.SetTargetHeight(GetBitmapHeight());
    mConverter.SetOutputColor(GetColor());
    mConverter.SetOutputTopDown(GetNegativeHeight());
    mConverter.Convert(input.data(), output, 0.0);
}
