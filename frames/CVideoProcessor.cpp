/*
 * Holds the geometry of an input picture and turns it into pointers and signed line sizes for the
 * pixels, the mask and the Y, U and V planes. The rectangle and format setters call the virtual
 * ResetFlags when a value changes, so a subclass can drop what it derived. The address getters
 * cache nothing and compute from the current fields. Flip is expressed by a start near the
 * picture's last row combined with a negative line size. The original size has to be set before
 * the rectangle and the mask, since changing it resets both.
 */
#include "frames/CVideoProcessor.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "frames/UColorSpace.h"

namespace {

bool IsPacked422(EColorFormat c) { return c == kColorUyvy || c == kColorYuy2 || c == kColorYvyu; }
bool IsPlanar420(EColorFormat c) { return c == kColorIyuv || c == kColorYv12; }

} // namespace

CVideoProcessor::CVideoProcessor(const CVideoProcessor& other) { *this = other; }

CVideoProcessor& CVideoProcessor::operator=(const CVideoProcessor& other)
{
    // Without this check self-assignment would free the mask and then lose it: after ResetMask()
    // other.mMask is null as well.
    if (this == &other)
        return *this;
    ResetMask();
    mGreyU = other.mGreyU;
    mGreyV = other.mGreyV;
    mOriginalWidth = other.mOriginalWidth;
    mOriginalHeight = other.mOriginalHeight;
    mInputX = other.mInputX;
    mInputY = other.mInputY;
    mInputWidth = other.mInputWidth;
    mInputHeight = other.mInputHeight;
    mInputImageWidth = other.mInputImageWidth;
    mInputImageHeight = other.mInputImageHeight;
    mInputColor = other.mInputColor;
    mInputData = other.mInputData;
    mFlip = other.mFlip;
    mColor = other.mColor;
    // The size comes from the fields just copied, so they must be set before this block. Each
    // object owns its own mask copy, while the picture pointer is shared.
    if (other.mMask) {
        const size_t size = static_cast<size_t>(mOriginalWidth) * mOriginalHeight;
        mMask = new unsigned char[size ? size : 1];
        std::memcpy(mMask, other.mMask, size);
    }
    return *this;
}

CVideoProcessor::~CVideoProcessor() { ResetMask(); }

void CVideoProcessor::SetInputData(unsigned char* data)
{
    if (data != mInputData)
        mInputData = data;
}

void CVideoProcessor::ResetFlags() {}

// A new width moves the rectangle back to the full width, so SetInputX and SetInputWidth have to
// be called afterwards. The mask goes too, because its row length was the old width.
void CVideoProcessor::SetOriginalWidth(unsigned short width)
{
    if (width == mOriginalWidth)
        return;
    mOriginalWidth = width;
    mInputX = 0;
    mInputWidth = width;
    ResetFlags();
    ResetMask();
}

void CVideoProcessor::SetOriginalHeight(unsigned short height)
{
    if (height == mOriginalHeight)
        return;
    mOriginalHeight = height;
    mInputY = 0;
    mInputHeight = height;
    ResetFlags();
    ResetMask();
}

// One body for the plain input setters: store a changed value and drop the derived state.
template <typename T>
static bool StoreChanged(T& field, T value)
{
    if (field == value)
        return false;
    field = value;
    return true;
}

void CVideoProcessor::SetInputX(unsigned short x)
{
    if (StoreChanged(mInputX, x))
        ResetFlags();
}
void CVideoProcessor::SetInputY(unsigned short y)
{
    if (StoreChanged(mInputY, y))
        ResetFlags();
}
void CVideoProcessor::SetInputWidth(unsigned short w)
{
    if (StoreChanged(mInputWidth, w))
        ResetFlags();
}
void CVideoProcessor::SetInputHeight(unsigned short h)
{
    if (StoreChanged(mInputHeight, h))
        ResetFlags();
}
void CVideoProcessor::SetInputImageWidth(unsigned short w)
{
    if (StoreChanged(mInputImageWidth, w))
        ResetFlags();
}
void CVideoProcessor::SetInputImageHeight(unsigned short h)
{
    if (StoreChanged(mInputImageHeight, h))
        ResetFlags();
}
void CVideoProcessor::SetInputColor(EColorFormat c)
{
    if (StoreChanged(mInputColor, c))
        ResetFlags();
}
void CVideoProcessor::SetFlip(bool flip)
{
    if (StoreChanged(mFlip, flip))
        ResetFlags();
}

// The old copy is freed first, so mask must not be the pointer GetMaskData() returns. The byte
// count comes from the current original size, for example 320 x 240 = 76800 bytes.
void CVideoProcessor::SetMask(const unsigned char* mask)
{
    ResetMask();
    if (!mask)
        return;
    const size_t size = static_cast<size_t>(mOriginalWidth) * mOriginalHeight;
    mMask = new unsigned char[size ? size : 1];
    std::memcpy(mMask, mask, size);
}

void CVideoProcessor::ResetMask()
{
    delete[] mMask;
    mMask = nullptr;
}

// Works in int before narrowing, so 1920 becomes -1920 under flip. A value above 32767 does not
// fit the result; InputLineSizesFit() tests for that.
short CVideoProcessor::AddSign(unsigned short v) const
{
    return static_cast<short>(mFlip ? -static_cast<int>(v) : static_cast<int>(v));
}

unsigned char CVideoProcessor::GetInputBytePerPixel() const
{
    switch (mInputColor) {
    case kColorPalette8:
        return 1;
    case kColorRgb555:
    case kColorRgb565:
        return 2;
    case kColorRgb24:
        return 3;
    default:
        return 4;
    }
}

short CVideoProcessor::GetInputLineSize() const
{
    return AddSign(
        static_cast<unsigned short>(UColorSpace::GetLineSize(mInputColor, GetInputRowPixels())));
}

short CVideoProcessor::GetInputProcessingAreaLineSize() const
{
    return AddSign(static_cast<unsigned short>(UColorSpace::GetLineSize(mInputColor, mInputWidth)));
}

// Under flip the result is multiplied by a negative line size, which gives a row counted from the
// bottom. With height 480 and y 10 it is -469, and -469 times the negative line lands on memory
// row 469.
LONG CVideoProcessor::GetStartRow() const
{
    return mFlip ? static_cast<LONG>(mInputY) - mOriginalHeight + 1 : mInputY;
}

unsigned char* CVideoProcessor::GetInputDataStart() const
{
    return mInputData + static_cast<ptrdiff_t>(GetInputLineSize()) * GetStartRow() +
           static_cast<ptrdiff_t>(GetInputBytePerPixel()) * mInputX;
}

// Mask rows are as long as the original width, whatever the buffer's row length, and are not
// mirrored under flip. The result is meaningful only while a mask is set.
const unsigned char* CVideoProcessor::GetMaskDataStart() const
{
    return mMask + static_cast<size_t>(mOriginalWidth) * mInputY + mInputX;
}

unsigned short CVideoProcessor::GetInputUWidth() const
{
    if (IsPacked422(mInputColor) || IsPlanar420(mInputColor))
        return mInputWidth / 2;
    if (mInputColor == kColorYvu9)
        return mInputWidth / 4;
    return mInputWidth;
}

unsigned short CVideoProcessor::GetInputUHeight() const
{
    if (IsPlanar420(mInputColor))
        return mInputHeight / 2;
    if (mInputColor == kColorYvu9)
        return mInputHeight / 4;
    return mInputHeight;
}

unsigned char CVideoProcessor::GetInputYBytePerPixel() const
{
    if (IsPacked422(mInputColor))
        return 2;
    if (IsPlanar420(mInputColor) || mInputColor == kColorYvu9 || mInputColor == kColorGrey)
        return 1;
    return 4;
}

// This is the step between chroma samples. Packed 4:2:2 has one U in each 4-byte pair of pixels,
// hence 4; grey has 0, so a reader stays on the one constant byte.
unsigned char CVideoProcessor::GetInputUBytePerPixel() const
{
    if (IsPlanar420(mInputColor) || mInputColor == kColorYvu9)
        return 1;
    if (mInputColor == kColorGrey)
        return 0;
    return 4;
}

// Bytes a pixel takes along a Y row (or a packed row).
static LONG YRowBytesPerPixel(EColorFormat c)
{
    if (c == kColorAyuv)
        return 4;
    if (IsPlanar420(c) || c == kColorYvu9 || c == kColorGrey)
        return 1;
    return 2;
}

LONG CVideoProcessor::GetFullInputYLineSize() const
{
    return YRowBytesPerPixel(mInputColor) * GetInputRowPixels();
}

short CVideoProcessor::GetInputYLineSize() const
{
    return AddSign(static_cast<unsigned short>(GetFullInputYLineSize()));
}

short CVideoProcessor::GetInputULineSize() const
{
    const unsigned short w = GetInputRowPixels();
    if (mInputColor == kColorGrey)
        return 0;
    if (IsPlanar420(mInputColor))
        return AddSign(w / 2);
    if (mInputColor == kColorYvu9)
        return AddSign(w / 4);
    return AddSign(static_cast<unsigned short>(GetFullInputYLineSize()));
}

unsigned char* CVideoProcessor::GetInputYDataStart() const
{
    return mInputData + static_cast<ptrdiff_t>(GetInputYLineSize()) * GetStartRow() +
           static_cast<ptrdiff_t>(GetInputYBytePerPixel()) * mInputX;
}

// With 320 x 240, p is 76800: IYUV has U at 76800 and V at 96000, YV12 the reverse, and YVU9 has V
// at 76800 and U at 81600.
unsigned char* CVideoProcessor::GetPlanarChromaStart(bool u) const
{
    const size_t p = static_cast<size_t>(mOriginalWidth) * mOriginalHeight;
    switch (mInputColor) {
    case kColorIyuv:
        return mInputData + (u ? p : p * 5 / 4);
    case kColorYv12:
        return mInputData + (u ? p * 5 / 4 : p);
    default: // 209
        return mInputData + (u ? p + p / 16 : p);
    }
}

// The chroma row, counted from the plane's top, that holds processing row 0 under flip: the last
// row of the plane for the rectangle's top. (H - y - 1) / k would name a row past the plane's
// end when the height is not a multiple of k; for heights that are, both agree.
int CVideoProcessor::FlippedChromaRow(int k) const
{
    // For height 6, k 4 and y 0 this gives 6 / 4 - 1 = 0, while (6 - 0 - 1) / 4 would name row 1
    // of a one-row plane. The clamp keeps a height below k at row 0.
    return std::max(0, mOriginalHeight / k - 1 - mInputY / k);
}

unsigned char* CVideoProcessor::GetInputUDataStart() const
{
    switch (mInputColor) {
    case kColorAyuv:
        return GetInputYDataStart();
    case kColorUyvy:
    case kColorYuy2:
    case kColorYvyu:
        // x / 2 picks the 4-byte group, so x = 5 starts at byte 8, the pair that holds pixels 4
        // and 5.
        return mInputData + static_cast<ptrdiff_t>(GetInputULineSize()) * GetStartRow() +
               4 * (mInputX / 2);
    case kColorIyuv:
    case kColorYv12:
    case kColorYvu9: {
        const int k = mInputColor == kColorYvu9 ? 4 : 2;
        const ptrdiff_t line = GetInputULineSize();
        unsigned char* plane = GetPlanarChromaStart(true);
        if (!mFlip)
            return plane + line * (mInputY / k) + mInputX / k;
        // The line size is negative under flip, so subtracting moves forward in memory to the
        // lower chroma rows.
        return plane + mInputX / k - line * FlippedChromaRow(k);
    }
    case kColorGrey:
        return const_cast<unsigned char*>(&mGreyU);
    default:
        return mInputData + static_cast<ptrdiff_t>(GetInputULineSize()) * mInputY +
               static_cast<ptrdiff_t>(GetInputUBytePerPixel()) * mInputX;
    }
}

unsigned char* CVideoProcessor::GetInputVDataStart() const
{
    switch (mInputColor) {
    case kColorIyuv:
    case kColorYv12:
    case kColorYvu9: {
        const int k = mInputColor == kColorYvu9 ? 4 : 2;
        const ptrdiff_t line = GetInputVLineSize();
        unsigned char* plane = GetPlanarChromaStart(false);
        if (!mFlip)
            return plane + line * (mInputY / k) + mInputX / k;
        return plane + mInputX / k - line * FlippedChromaRow(k);
    }
    case kColorGrey:
        return const_cast<unsigned char*>(&mGreyV);
    default:
        return GetInputUDataStart();
    }
}

bool CVideoProcessor::InputLineSizesFit() const
{
    // The rectangle width counts too, because GetInputProcessingAreaLineSize() narrows it to 16
    // bits as well. For YUY2, 16383 pixels give 32766 and fit; 16384 give 32768 and do not.
    const unsigned short widest = std::max(GetInputRowPixels(), mInputWidth);
    const LONG limit = std::numeric_limits<short>::max();
    if (mInputColor >= kColorPalette8 && mInputColor <= kColorRgb32)
        return UColorSpace::GetFullLineSize(mInputColor, widest) <= limit;
    // Y rows are the widest rows of every YUV layout.
    return YRowBytesPerPixel(mInputColor) * widest <= limit;
}
