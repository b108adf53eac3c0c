/*
 * Finds motion by sampling each frame at half size and comparing the samples with those kept from
 * the frame before. Initialize sizes the sample picture, then the scaler's steps set the sample
 * offset, the gaps and the two maps. ColorScaleSelf reads the samples through these maps, passes
 * them to DetectMotion, which grows the box, and stores them for the next frame. The stored
 * picture sits in the inherited mOutputData but is owned here, so copying and assignment must keep
 * the base class from sharing it.
 */
#include "frames/CMotionDetector.h"

#include <cstdlib>
#include <cstring>

#include "frames/PictureRules.h"

CMotionDetector::CMotionDetector(const CMotionDetector& other) : CVideoScaler(other)
{
    // This must precede CopyDetectorSettings: its Reset frees mOutputData, which after the base
    // copy could still be the other's picture.
    mOutputData = nullptr; // the other's picture stays the other's
    CopyDetectorSettings(other);
}

void CMotionDetector::CopyDetectorSettings(const CMotionDetector& other)
{
    mXMap = other.mXMap;
    mYMap = other.mYMap;
    mBytesPerPixel = other.mBytesPerPixel;
    mLineSize = other.mLineSize;
    mInputOffset = other.mInputOffset;
    mThreshold = other.mThreshold;
    Reset();
    ResetFlags();
}

CMotionDetector& CMotionDetector::operator=(const CMotionDetector& other)
{
    if (this == &other)
        return *this;
    // The own picture is freed before the base assignment can overwrite the pointer and leak it.
    FreePrevious();
    CVideoScaler::operator=(other);
    mOutputData = nullptr; // the other's picture stays the other's
    CopyDetectorSettings(other);
    return *this;
}

CMotionDetector::~CMotionDetector() { FreePrevious(); }

void CMotionDetector::FreePrevious()
{
    delete[] mOutputData;
    mOutputData = nullptr;
}

void CMotionDetector::Reset()
{
    FreePrevious();
    mFirstFrame = true;
    mMotionFound = false;
    mLastMotion = 0;
    mMotionLeft = mMotionRight = mMotionTop = mMotionBottom = 0;
}

void CMotionDetector::Initialize()
{
    Reset();
    // The output size has to be set before the base preparation, because the map steps read
    // mOutputWidth and mOutputHeight.
    InitializeOutput();
    CVideoScaler::Initialize();
}

void CMotionDetector::InitializeOutput()
{
    // Halving drops an odd last column or row: 641 x 480 gives 320 x 240 samples, one byte each,
    // 76800 bytes.
    const auto width = static_cast<unsigned short>(mOriginalWidth / 2);
    const auto height = static_cast<unsigned short>(mOriginalHeight / 2);
    SetTargetWidth(width);
    SetTargetHeight(height);
    SetOutputX(0);
    SetOutputY(0);
    SetOutputWidth(width);
    SetOutputHeight(height);
    FreePrevious();
    const size_t size = static_cast<size_t>(width) * height;
    mOutputData = new unsigned char[size ? size : 1]();
}

void CMotionDetector::InitializeInputOffset()
{
    switch (mInputColor) {
    case kColorRgb24:
    case kColorRgba32:
    case kColorArgb32:
    case kColorRgb32:
        mInputOffset = 1; // green
        break;
    case kColorAbgr32:
        mInputOffset = 2; // green
        break;
    case kColorRgb555:
    case kColorRgb565:
        mInputOffset = 1; // the high byte: red and the upper green bits
        break;
    case kColorUyvy:
    case kColorAyuv:
        mInputOffset = 1; // luma
        break;
    case kColorYuy2:
    case kColorYvyu:
    case kColorIyuv:
    case kColorYv12:
    case kColorYvu9:
    case kColorGrey:
        mInputOffset = 0; // luma
        break;
    default: // no samples: every read gives the same byte, no motion is found
        break;
    }
}

void CMotionDetector::InitializeTempData()
{
    // These values are the gaps of the two maps, so they have to be set before the maps are
    // initialised.
    if (IsRgbColor(mInputColor)) {
        mBytesPerPixel = GetInputBytePerPixel();
        mLineSize = GetInputLineSize();
        return;
    }
    if (ktpictures::HasLumaPlane(mInputColor)) {
        mBytesPerPixel = GetInputYBytePerPixel();
        mLineSize = GetInputYLineSize();
    }
}

void CMotionDetector::InitializeXMaps()
{
    CVideoScaler::InitializeXMaps();
    // The detector's maps hold offsets without a start address; ColorScaleSelf adds the start of
    // the current frame, so a new data pointer needs no new maps.
    mXMap.SetGap(mBytesPerPixel);
    mXMap.SetInputLength(mInputWidth);
    mXMap.SetOutputLength(mOutputWidth);
    mXMap.Initialize();
}

void CMotionDetector::InitializeYMaps()
{
    CVideoScaler::InitializeYMaps();
    mYMap.SetGap(mLineSize);
    mYMap.SetInputLength(mInputHeight);
    mYMap.SetOutputLength(mOutputHeight);
    mYMap.Initialize();
}

bool CMotionDetector::CompareForMotion(unsigned char a, unsigned char b) const
{
    // The difference is taken in int so that it can be negative before abs. At the default 60,
    // samples 100 and 160 count as motion and 100 and 159 do not; a threshold of 0 accepts any
    // pair.
    return std::abs(static_cast<int>(a) - static_cast<int>(b)) >= mThreshold;
}

bool CMotionDetector::DetectMotion(unsigned short x, unsigned short y, unsigned char sample,
                                   unsigned char previous)
{
    if (!mMotionFound) {
        if (CompareForMotion(sample, previous)) {
            // The first changed sample of a frame replaces the old box with a single point, and
            // the answer is still false.
            mMotionLeft = mMotionRight = x;
            mMotionTop = mMotionBottom = y;
            mMotionFound = true;
        }
        return false;
    }
    // Strictly inside the box already: nothing can grow it.
    if (mMotionLeft < x && x < mMotionRight && mMotionTop < y && y < mMotionBottom)
        return true;
    if (!CompareForMotion(sample, previous))
        return false;
    // Left never exceeds right, so a sample can pass at most one of the two sides and else if is
    // enough; top and bottom work alike.
    if (x < mMotionLeft)
        mMotionLeft = x;
    else if (x > mMotionRight)
        mMotionRight = x;
    if (y < mMotionTop)
        mMotionTop = y;
    else if (y > mMotionBottom)
        mMotionBottom = y;
    return true;
}

void CMotionDetector::GetMotionRect(unsigned short& left, unsigned short& top,
                                    unsigned short& width, unsigned short& height) const
{
    // One sample stands for two input pixels each way. Changed samples at (10, 20) and (14, 22)
    // give left 20, top 40, width 2 * 4 + 2 = 10 and height 6. After a reset the answer is a 2 x 2
    // box at the origin, so check GetLastMotion first.
    left = static_cast<unsigned short>(2 * mMotionLeft);
    top = static_cast<unsigned short>(2 * mMotionTop);
    width = static_cast<unsigned short>(2 * (mMotionRight - mMotionLeft) + 2);
    height = static_cast<unsigned short>(2 * (mMotionBottom - mMotionTop) + 2);
}

void CMotionDetector::ColorScaleSelf()
{
    // Clearing the flag alone keeps the old box readable through still frames, until the next
    // changed sample starts a new one.
    mMotionFound = false;
    if (!mInputData || !mOutputData)
        return;
    // Under flip the row order is the processing order, as the converter's input rectangle
    // counts it.
    const unsigned char* start =
        (IsRgbColor(mInputColor) ? GetInputDataStart() : GetInputYDataStart()) + mInputOffset;
    const LONG* rows = mYMap.GetMap();
    const LONG* cols = mXMap.GetMap();
    // Signed int matters here: for a picture under 4 samples wide, width - 4 goes negative and the
    // loop ends at once instead of wrapping.
    const int width = mOutputWidth;
    const int height = mOutputHeight;
    // There is nothing to compare with yet, so the whole sample picture is filled, borders
    // included, and no motion is reported.
    if (mFirstFrame) {
        for (int y = 0; y < height; ++y) {
            const unsigned char* row = start + rows[y];
            unsigned char* previous = mOutputData + static_cast<size_t>(y) * width;
            for (int x = 0; x < width; ++x)
                previous[x] = row[cols[x]];
        }
        mLastMotion = 0;
        mFirstFrame = false;
        return;
    }
    for (int y = 4; y < height - 4; ++y) {
        const unsigned char* row = start + rows[y];
        unsigned char* previous = mOutputData + static_cast<size_t>(y) * width;
        for (int x = 4; x < width - 4; ++x) {
            const unsigned char sample = row[cols[x]];
            DetectMotion(static_cast<unsigned short>(x), static_cast<unsigned short>(y), sample,
                         previous[x]);
            // Stored after the comparison, so a frame is measured against its direct predecessor:
            // a slow change from 100 to 140 to 180 stays below a threshold of 60 at both steps.
            previous[x] = sample;
        }
    }
    // Motion sets the count to 1 and still frames then make it 2, 3 and so on; 0 is left alone, as
    // no motion has been seen since the reset.
    if (mMotionFound)
        mLastMotion = 1;
    else if (mLastMotion != 0)
        mLastMotion = static_cast<unsigned short>(mLastMotion + 1);
}
