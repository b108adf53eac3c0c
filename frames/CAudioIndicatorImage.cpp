/*
 * Draws level bars by preparing a fully lit gradient in advance and blacking out the unlit rows of
 * a copy. AddSamples reduces a buffer to one level record at the end of mLevels; GetNextImage
 * takes the oldest record, copies mImage and darkens rows over it. MakeImage derives mImage and
 * mImageSize from colour, width and row order, so it has to run after one of these changes. The
 * queue holds levels and times but no pixels, so a waiting level is drawn in the format in force
 * when it is taken.
 */
#include "frames/CAudioIndicatorImage.h"

#include <cstring>

#include "frames/PictureRules.h"
#include "frames/UColorSpace.h"

CAudioIndicatorImage::CAudioIndicatorImage() { MakeImage(); }

CAudioIndicatorImage::CAudioIndicatorImage(const CAudioIndicatorImage& other)
    : CAudioIndicator(other), mColor(other.mColor), mWidth(other.mWidth), mTopDown(other.mTopDown),
      mStopped(other.mStopped)
{
    // mImage is still null from its member initialiser, so the delete[] in MakeImage does nothing
    // and the copy gets a gradient of its own.
    MakeImage();
    CopyLevels(other);
}

void CAudioIndicatorImage::CopyLevels(const CAudioIndicatorImage& other)
{
    for (int i = 0; i < other.mLevels.GetItemCount(); ++i) {
        // The records are duplicated because each object deletes what its own list holds; a shared
        // pointer would be freed twice.
        auto* record = new SLevelRecord(*static_cast<SLevelRecord*>(other.mLevels.GetAt(i)));
        if (mLevels.Add(record) < 0)
            delete record;
    }
}

CAudioIndicatorImage& CAudioIndicatorImage::operator=(const CAudioIndicatorImage& other)
{
    if (this == &other)
        return *this;
    CAudioIndicator::operator=(other);
    mColor = other.mColor;
    mWidth = other.mWidth;
    mTopDown = other.mTopDown;
    mStopped = other.mStopped;
    // MakeImage reads the fields just assigned, and the old records must go before CopyLevels,
    // which appends.
    MakeImage();
    DeleteLevels();
    CopyLevels(other);
    return *this;
}

CAudioIndicatorImage::~CAudioIndicatorImage()
{
    DeleteLevels();
    delete[] mImage;
}

void CAudioIndicatorImage::DeleteLevels()
{
    for (int i = 0; i < mLevels.GetItemCount(); ++i)
        delete static_cast<SLevelRecord*>(mLevels.GetAt(i));
    mLevels.RemoveAll();
}

void CAudioIndicatorImage::SetColor(EColorFormat color)
{
    if (ktpictures::StoreChanged(mColor, color))
        MakeImage();
}

void CAudioIndicatorImage::SetWidth(unsigned short width)
{
    if (ktpictures::StoreChanged(mWidth, width))
        MakeImage();
}

void CAudioIndicatorImage::SetTopDown(bool topDown)
{
    if (ktpictures::StoreChanged(mTopDown, topDown))
        MakeImage();
}

void CAudioIndicatorImage::MakePixel(unsigned char* pixel, unsigned char red, unsigned char green,
                                     unsigned char blue) const
{
    switch (mColor) {
    case kColorRgb555:
    case kColorRgb565: {
        const unsigned short word = mColor == kColorRgb555
                                        ? UColorSpace::MakeRgb555(red, green, blue)
                                        : UColorSpace::MakeRgb565(red, green, blue);
        // The 16-bit formats are stored low byte first, whatever the byte order of the machine.
        pixel[0] = static_cast<unsigned char>(word & 0xFF);
        pixel[1] = static_cast<unsigned char>(word >> 8);
        break;
    }
    case kColorRgb24:
        pixel[0] = blue;
        pixel[1] = green;
        pixel[2] = red;
        break;
    case kColorArgb32:
    case kColorRgb32:
        pixel[0] = blue;
        pixel[1] = green;
        pixel[2] = red;
        pixel[3] = 0;
        break;
    case kColorRgba32:
    case kColorAbgr32:
        std::memset(pixel, 0, 4);
        break;
    default: // no drawing for the other codes: the pixel stays as it is
        break;
    }
}

void CAudioIndicatorImage::FillRow(unsigned char* row, unsigned char red, unsigned char green,
                                   unsigned char blue) const
{
    const unsigned char size = UColorSpace::GetPixelSize(mColor);
    for (unsigned short x = 0; x < mWidth; ++x)
        MakePixel(row + static_cast<size_t>(x) * size, red, green, blue);
}

void CAudioIndicatorImage::MakeImage()
{
    delete[] mImage;
    const ULONG row = static_cast<ULONG>(UColorSpace::GetPixelSize(mColor)) * mWidth;
    mImageSize = row * kHeight;
    // The parentheses zero the bytes, so pixels that MakePixel leaves alone have a defined value.
    // A width of 0 still allocates one byte.
    mImage = new unsigned char[mImageSize ? mImageSize : 1]();
    for (unsigned i = 0; i < kHeight; ++i) {
        // Row 0 is pure red when top-down and pure green otherwise; row 64 of a top-down picture
        // gets red 191 and green 64.
        const auto up = static_cast<unsigned char>(i);
        const auto down = static_cast<unsigned char>(255 - i);
        if (mTopDown)
            FillRow(mImage + static_cast<size_t>(row) * i, down, up, 0);
        else
            FillRow(mImage + static_cast<size_t>(row) * i, up, down, 0);
    }
}

void CAudioIndicatorImage::AddSamples(const unsigned char* data, ULONG length, LONGLONG start,
                                      LONGLONG stop)
{
    // Full scale (32768) would be 256 and wrap to 0 in eight bits: it is held at 255.
    const unsigned level = Process(data, length) >> 7;
    // A result of 16384 from Process becomes level 128, and 32767 becomes 255.
    auto* record =
        new SLevelRecord{start, stop, static_cast<unsigned char>(level > 255 ? 255 : level)};
    if (mLevels.Add(record) < 0)
        delete record; // the list could not grow: the level is lost, not leaked
}

bool CAudioIndicatorImage::GetNextImage(unsigned char* output, LONGLONG& start, LONGLONG& stop)
{
    if (mLevels.GetItemCount() == 0)
        return false;
    auto* record = static_cast<SLevelRecord*>(mLevels.GetAt(0));
    mLevels.RemoveAt(0);
    start = record->start;
    stop = record->stop;
    std::memcpy(output, mImage, mImageSize);
    const ULONG row = static_cast<ULONG>(UColorSpace::GetPixelSize(mColor)) * mWidth;
    // Level 128 blacks 127 rows and leaves 129 lit; level 0 still leaves one row lit, and level
    // 255 blacks none.
    const unsigned dark = 255u - record->level;
    for (unsigned i = 0; i < dark; ++i) {
        // The dark rows start at the top of the bar, which is row 255 counting down in a bottom-up
        // picture.
        const unsigned r = mTopDown ? i : 255u - i;
        FillRow(output + static_cast<size_t>(row) * r, 0, 0, 0);
    }
    delete record;
    return true;
}
