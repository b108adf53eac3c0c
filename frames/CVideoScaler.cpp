/*
 * Draws a scaled frame into a target buffer, with Scale() as the entry point. It refuses frames
 * whose layout or row length it cannot address, builds maps and offsets when mPrepared is false,
 * blacks the area around the output rectangle when mBlacked is false, and then runs the colour or
 * grey pass. Setters that change geometry or format clear both flags, while a new data pointer
 * clears only mBlacked. The output getters and the Fill methods describe planes and mask steps
 * from the current settings, so the maps must have been built for those same settings.
 */
#include "frames/CVideoScaler.h"

#include <cstring>

#include "frames/ScalerKernels.h"
#include "frames/UColorSpace.h"

namespace {

bool IsPacked422(EColorFormat c) { return c == kColorUyvy || c == kColorYuy2 || c == kColorYvyu; }
bool IsPlanar420(EColorFormat c) { return c == kColorIyuv || c == kColorYv12; }
bool IsRgbOutput(EColorFormat c) { return c >= kColorPalette8 && c <= kColorRgb32; }

template <typename T>
bool StoreChanged(T& field, T value)
{
    if (field == value)
        return false;
    field = value;
    return true;
}

} // namespace

// The maps depend on sizes and not on the data pointer, so mPrepared stays as it is and only the
// bands are drawn again. Setting the same pointer again does nothing.
void CVideoScaler::SetInputData(unsigned char* data)
{
    if (data == mInputData)
        return;
    mInputData = data;
    mBlacked = false;
}

void CVideoScaler::ResetFlags()
{
    mPrepared = false;
    mBlacked = false;
}

// The input layouts the scalers know how to read. 0, 100, 202, 203 and 206 have no layout here
// (no component offsets, no plane sizes), so reading them would run past their buffers.
static bool HasReadableLayout(EColorFormat c)
{
    switch (c) {
    case kColorRgb555:
    case kColorRgb565:
    case kColorRgb24:
    case kColorRgba32:
    case kColorAbgr32:
    case kColorArgb32:
    case kColorRgb32:
    case kColorAyuv:
    case kColorUyvy:
    case kColorYuy2:
    case kColorYvyu:
    case kColorIyuv:
    case kColorYv12:
    case kColorYvu9:
    case kColorGrey:
        return true;
    default:
        return false;
    }
}

// Whether a picture holds at least one whole chroma group of its layout: 4:2:2 pairs, 4:2:0
// 2x2 blocks, YVU9's 4x4 blocks. A smaller input has chroma planes or pairs of no size at all,
// which the row kernels would still read. (On the output side such a plane has no rows or
// columns to draw, so nothing is written there.)
static bool HoldsAChromaGroup(EColorFormat c, unsigned short width, unsigned short height)
{
    switch (c) {
    case kColorUyvy:
    case kColorYuy2:
    case kColorYvyu:
        return width >= 2;
    case kColorIyuv:
    case kColorYv12:
        return width >= 2 && height >= 2;
    case kColorYvu9:
        return width >= 4 && height >= 4;
    default:
        return true;
    }
}

void CVideoScaler::Scale()
{
    // A row too long for the 16-bit line sizes would wrap the offsets, an input without a
    // layout cannot be read, and an input smaller than one chroma group has no chroma to
    // read: refuse the frame, drawing nothing.
    if (!HasReadableLayout(mInputColor) || !InputLineSizesFit() || !OutputLineSizesFit())
        return;
    const unsigned short inputHeight = mInputImageHeight ? mInputImageHeight : mOriginalHeight;
    if (!HoldsAChromaGroup(mInputColor, GetInputRowPixels(), inputHeight))
        return;
    // Each flag is set after the work it stands for. A changed setting clears both, so the next
    // call prepares first and then blacks; otherwise a frame goes straight to ScaleSelf().
    if (!mPrepared) {
        Initialize();
        mPrepared = true;
    }
    if (!mBlacked) {
        Black();
        mBlacked = true;
    }
    ScaleSelf();
}

void CVideoScaler::Initialize()
{
    InitializeInputOffset();
    InitializeOutputOffset();
    InitializeTempData();
    InitializeXMaps();
    InitializeYMaps();
}

void CVideoScaler::InitializeXMaps()
{
    // GetMask() adds one value from each map to get a byte offset in the mask. Neighbouring
    // columns are 1 byte apart, hence this gap.
    mXMaskMap.SetGap(1);
    mXMaskMap.SetInputLength(mInputWidth);
    mXMaskMap.SetOutputLength(mOutputWidth);
    mXMaskMap.Initialize();
}

void CVideoScaler::InitializeYMaps()
{
    // Mask rows are mOriginalWidth bytes apart, whatever the row length of the picture buffer.
    // Both maps cover the rectangle only, as GetMaskDataStart() already adds its x and y.
    mYMaskMap.SetGap(static_cast<short>(mOriginalWidth));
    mYMaskMap.SetInputLength(mInputHeight);
    mYMaskMap.SetOutputLength(mOutputHeight);
    mYMaskMap.Initialize();
}

void CVideoScaler::ScaleSelf()
{
    // The colour switch is read for each frame, so SetColor() takes effect at the next Scale()
    // without a new preparation.
    if (mColor)
        ColorScaleSelf();
    else
        GreyScaleScaleSelf();
}

// A new target width makes the output rectangle span it from x 0, so SetOutputX and SetOutputWidth
// have to follow this call. An unchanged width returns early and keeps a rectangle set before.
void CVideoScaler::SetTargetWidth(unsigned short width)
{
    if (width == mTargetWidth)
        return;
    mTargetWidth = width;
    mOutputX = 0;
    mOutputWidth = width;
    ResetFlags();
}

void CVideoScaler::SetTargetHeight(unsigned short height)
{
    if (height == mTargetHeight)
        return;
    mTargetHeight = height;
    mOutputY = 0;
    mOutputHeight = height;
    ResetFlags();
}

void CVideoScaler::SetOutputX(unsigned short x)
{
    // x is rounded down to even, so 7 is stored as 6 and the rectangle starts on a whole chroma
    // pair in 4:2:2 and 4:2:0. Rounding comes before the comparison, so passing 7 again keeps the
    // flags.
    if (StoreChanged(mOutputX, static_cast<unsigned short>(x & ~1u)))
        ResetFlags();
}

void CVideoScaler::SetOutputY(unsigned short y)
{
    if (StoreChanged(mOutputY, y))
        ResetFlags();
}
void CVideoScaler::SetOutputWidth(unsigned short w)
{
    if (StoreChanged(mOutputWidth, w))
        ResetFlags();
}
void CVideoScaler::SetOutputHeight(unsigned short h)
{
    if (StoreChanged(mOutputHeight, h))
        ResetFlags();
}
void CVideoScaler::SetOutputImageWidth(short w)
{
    if (StoreChanged(mOutputImageWidth, w))
        ResetFlags();
}
void CVideoScaler::SetOutputImageHeight(short h)
{
    if (StoreChanged(mOutputImageHeight, h))
        ResetFlags();
}

void CVideoScaler::SetOutputColor(EColorFormat color)
{
    if (StoreChanged(mOutputColor, color))
        ResetFlags();
    mOutputX &= static_cast<unsigned short>(~1u);
}

void CVideoScaler::SetOutputData(unsigned char* data)
{
    if (data == mOutputData)
        return;
    mOutputData = data;
    mBlacked = false;
}

unsigned char CVideoScaler::GetOutputBytePerPixel() const
{
    switch (mOutputColor) {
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

short CVideoScaler::GetOutputLineSize() const
{
    return UColorSpace::GetLineSize(mOutputColor, GetOutputRowPixels());
}

// RGB and grey outputs have no chroma plane and give 0. Odd sizes round down: a width of 7 has 3
// chroma columns in 4:2:2 and 4:2:0, and 1 in YVU9.
unsigned short CVideoScaler::GetOutputUWidth() const
{
    if (mOutputColor == kColorAyuv)
        return mOutputWidth;
    if (IsPacked422(mOutputColor) || IsPlanar420(mOutputColor))
        return mOutputWidth / 2;
    if (mOutputColor == kColorYvu9)
        return mOutputWidth / 4;
    return 0;
}

unsigned short CVideoScaler::GetOutputUHeight() const
{
    if (mOutputColor == kColorAyuv || IsPacked422(mOutputColor))
        return mOutputHeight;
    if (IsPlanar420(mOutputColor))
        return mOutputHeight / 2;
    if (mOutputColor == kColorYvu9)
        return mOutputHeight / 4;
    return 0;
}

unsigned char CVideoScaler::GetOutputYBytePerPixel() const
{
    if (mOutputColor == kColorAyuv)
        return 4;
    if (IsPacked422(mOutputColor))
        return 2;
    if (IsPlanar420(mOutputColor) || mOutputColor == kColorYvu9 || mOutputColor == kColorGrey)
        return 1;
    return GetOutputBytePerPixel();
}

unsigned char CVideoScaler::GetOutputUBytePerPixel() const
{
    if (mOutputColor == kColorAyuv || IsPacked422(mOutputColor))
        return 4;
    if (IsPlanar420(mOutputColor) || mOutputColor == kColorYvu9)
        return 1;
    return 0;
}

// The product is made in int and then cut to 16 bits, so OutputLineSizesFit() must have passed:
// 8192 AYUV pixels make 32768, which a short cannot hold.
short CVideoScaler::GetOutputYLineSize() const
{
    const int w = GetOutputRowPixels();
    if (mOutputColor == kColorAyuv)
        return static_cast<short>(4 * w);
    if (IsPacked422(mOutputColor))
        return static_cast<short>(2 * w);
    if (IsPlanar420(mOutputColor) || mOutputColor == kColorYvu9 || mOutputColor == kColorGrey)
        return static_cast<short>(w);
    return GetOutputLineSize();
}

short CVideoScaler::GetOutputULineSize() const
{
    const int w = GetOutputRowPixels();
    if (mOutputColor == kColorAyuv)
        return static_cast<short>(4 * w);
    if (IsPacked422(mOutputColor))
        return static_cast<short>(2 * w);
    if (IsPlanar420(mOutputColor))
        return static_cast<short>(w / 2);
    if (mOutputColor == kColorYvu9)
        return static_cast<short>(w / 4);
    return 0;
}

bool CVideoScaler::OutputLineSizesFit() const
{
    const unsigned short w = GetOutputRowPixels();
    if (IsRgbOutput(mOutputColor))
        return UColorSpace::LineSizeFits(mOutputColor, w);
    LONG perPixel = 1;
    if (mOutputColor == kColorAyuv)
        perPixel = 4;
    else if (IsPacked422(mOutputColor))
        perPixel = 2;
    return perPixel * w <= 32767;
}

// An RGB picture under flip sits mirrored in the target: with target height 480, output y 10 and
// height 100 the first row is 370. YUV and grey outputs keep mOutputY. y plus height must not
// exceed the target height, as the difference is cut to unsigned 16 bits.
unsigned short CVideoScaler::GetOutputFirstRow() const
{
    if (mFlip && IsRgbOutput(mOutputColor))
        return static_cast<unsigned short>(mTargetHeight - mOutputY - mOutputHeight);
    return mOutputY;
}

unsigned char* CVideoScaler::GetOutputDataStart() const
{
    return mOutputData + static_cast<ptrdiff_t>(GetOutputLineSize()) * GetOutputFirstRow() +
           static_cast<ptrdiff_t>(GetOutputBytePerPixel()) * mOutputX;
}

unsigned char* CVideoScaler::GetOutputYDataStart() const
{
    return mOutputData + static_cast<ptrdiff_t>(GetOutputYLineSize()) * mOutputY +
           static_cast<ptrdiff_t>(GetOutputYBytePerPixel()) * mOutputX;
}

// With rows of 320 pixels and a target height of 240, p is 76800: U starts at 76800 in IYUV, 96000
// in YV12 and 81600 in YVU9. The height is the whole target's, not the output rectangle's.
unsigned char* CVideoScaler::GetOutputUPlane() const
{
    const size_t p = static_cast<size_t>(GetOutputRowPixels()) * mTargetHeight;
    switch (mOutputColor) {
    case kColorIyuv:
        return mOutputData + p;
    case kColorYv12:
        return mOutputData + p * 5 / 4;
    case kColorYvu9:
        return mOutputData + p * 17 / 16;
    default:
        return mOutputData;
    }
}

unsigned char* CVideoScaler::GetOutputVPlane() const
{
    const size_t p = static_cast<size_t>(GetOutputRowPixels()) * mTargetHeight;
    switch (mOutputColor) {
    case kColorIyuv:
        return mOutputData + p * 5 / 4;
    case kColorYv12:
    case kColorYvu9:
        return mOutputData + p;
    default:
        return mOutputData;
    }
}

// Finds the rectangle's first chroma sample. For x 6 and y 4 in 4:2:0 that is chroma row 2, column
// 3. Packed layouts step in 4-byte groups, so x 6 is byte 12 of its row. RGB and grey get null.
static unsigned char* ChromaStart(const CVideoScaler& s, unsigned char* plane)
{
    const EColorFormat c = s.GetOutputColor();
    const ptrdiff_t line = s.GetOutputULineSize();
    if (c == kColorAyuv)
        return s.GetOutputYDataStart();
    if (IsPacked422(c))
        return s.GetOutputData() + line * s.GetOutputY() + 4 * (s.GetOutputX() / 2);
    if (IsPlanar420(c))
        return plane + line * (s.GetOutputY() / 2) + s.GetOutputX() / 2;
    if (c == kColorYvu9)
        return plane + line * (s.GetOutputY() / 4) + s.GetOutputX() / 4;
    return nullptr;
}

unsigned char* CVideoScaler::GetOutputUDataStart() const
{
    return ChromaStart(*this, GetOutputUPlane());
}
unsigned char* CVideoScaler::GetOutputVDataStart() const
{
    return ChromaStart(*this, GetOutputVPlane());
}

unsigned char* CVideoScaler::GetOutputLine(unsigned short r) const
{
    return mOutputData + static_cast<ptrdiff_t>(GetOutputLineSize()) * r;
}

unsigned char* CVideoScaler::GetOutputYLine(unsigned short r) const
{
    return mOutputData + static_cast<ptrdiff_t>(GetOutputYLineSize()) * r;
}

// For planar layouts r is a chroma row, so picture row 10 in 4:2:0 corresponds to r 5. Interleaved
// layouts keep chroma inside the Y row, so there r is a picture row.
unsigned char* CVideoScaler::GetOutputULine(unsigned short r) const
{
    if (IsPacked422(mOutputColor) || mOutputColor == kColorAyuv)
        return GetOutputYLine(r);
    return GetOutputUPlane() + static_cast<ptrdiff_t>(GetOutputULineSize()) * r;
}

unsigned char* CVideoScaler::GetOutputVLine(unsigned short r) const
{
    if (IsPacked422(mOutputColor) || mOutputColor == kColorAyuv)
        return GetOutputYLine(r);
    return GetOutputVPlane() + static_cast<ptrdiff_t>(GetOutputVLineSize()) * r;
}

bool CVideoScaler::GetMask(unsigned short x, unsigned short y) const
{
    if (!mMask)
        return true;
    // The mask is not mirrored in memory, so under flip the row is mirrored inside the rectangle:
    // height 100 and y 0 look up row 99.
    const int row = mFlip ? mOutputHeight - 1 - y : y;
    return GetMaskDataStart()[mYMaskMap.Map(static_cast<unsigned short>(row)) + mXMaskMap.Map(x)] !=
           0;
}

// Gathers what GetMask() works with into one struct. The start points into the mask copy, so a
// gate must be filled again after SetMask() or ResetMask().
void CVideoScaler::FillMaskGate(SMaskGate& gate, int stepX, int offsetX, int stepY) const
{
    gate.start = GetMaskDataStart();
    gate.rows = mYMaskMap.GetMap();
    gate.cols = mXMaskMap.GetMap();
    gate.stepX = stepX;
    gate.offsetX = offsetX;
    gate.stepY = stepY;
    gate.flip = mFlip;
    gate.height = mOutputHeight;
}

void CVideoScaler::Black()
{
    // With a mask nothing is blacked, so the area around the rectangle keeps what the target
    // buffer already holds.
    if (mMask)
        return;
    // The bands are the rows the picture really leaves free: an RGB picture drawn mirrored
    // under flip leaves its free rows mirrored too.
    const unsigned short top = GetOutputFirstRow();
    const unsigned short below = static_cast<unsigned short>(top + mOutputHeight);
    // The bands above and below span the full target width, the side bands only the picture's
    // rows. A 640 x 360 picture at y 60 in a 640 x 480 target leaves 60 rows above and 60 below;
    // its side bands have width 0, which BlackRect() skips.
    BlackRect(0, 0, mTargetWidth, top);
    BlackRect(0, below, mTargetWidth, static_cast<unsigned short>(mTargetHeight - below));
    BlackRect(0, top, mOutputX, mOutputHeight);
    BlackRect(static_cast<unsigned short>(mOutputX + mOutputWidth), top,
              static_cast<unsigned short>(mTargetWidth - mOutputX - mOutputWidth), mOutputHeight);
}

void CVideoScaler::BlackRect(unsigned short x, unsigned short y, unsigned short width,
                             unsigned short height)
{
    if (!width || !height || !mOutputData)
        return;
    const unsigned end = static_cast<unsigned>(y) + height;
    switch (mOutputColor) {
    case kColorRgb555:
    case kColorRgb565:
    case kColorRgb24:
    case kColorRgba32:
    case kColorAbgr32:
    case kColorArgb32:
    case kColorRgb32: {
        const size_t bpp = GetOutputBytePerPixel();
        for (unsigned r = y; r < end; ++r)
            std::memset(GetOutputLine(static_cast<unsigned short>(r)) + bpp * x, 0, bpp * width);
        return;
    }
    case kColorAyuv:
        for (unsigned r = y; r < end; ++r) {
            unsigned char* p =
                GetOutputYLine(static_cast<unsigned short>(r)) + 4 * static_cast<size_t>(x);
            for (unsigned i = 0; i < width; ++i, p += 4) {
                // The zero is written first, so a component whose offset is 0 still gets its own
                // value. Y 16 with U and V at 128 is black in video range.
                p[0] = 0;
                p[mYOffset] = 16;
                p[mVOffset] = 128;
                p[mUOffset] = 128;
            }
        }
        return;
    case kColorUyvy:
    case kColorYuy2:
    case kColorYvyu: {
        // Pixel by pixel, so that a band of odd start or width never reaches past its last
        // pixel; chroma only for the pairs that lie wholly inside the row.
        const unsigned pairsInRow = GetOutputRowPixels() / 2;
        const unsigned last = static_cast<unsigned>(x) + width;
        for (unsigned r = y; r < end; ++r) {
            unsigned char* row = GetOutputYLine(static_cast<unsigned short>(r));
            for (unsigned p = x; p < last; ++p)
                row[(p / 2) * 4 + mYOffset + (p & 1) * 2] = 16;
            // The end is rounded up so that a half-covered pair gets neutral chroma too: x 3 and
            // width 2 touch pairs 1 and 2. A row of 5 pixels has 2 whole pairs, and its fifth
            // pixel gets only a Y value.
            for (unsigned q = x / 2; q < (last + 1) / 2 && q < pairsInRow; ++q) {
                row[q * 4 + mUOffset] = 128;
                row[q * 4 + mVOffset] = 128;
            }
        }
        return;
    }
    case kColorIyuv:
    case kColorYv12:
    case kColorYvu9: {
        const unsigned k = mOutputColor == kColorYvu9 ? 4 : 2;
        for (unsigned r = y; r < end; ++r)
            std::memset(GetOutputYLine(static_cast<unsigned short>(r)) + x, 22, width);
        // Chroma rows round down at both ends: y 3 and end 8 with k 2 cover chroma rows 1 to 3.
        for (unsigned r = y / k; r < end / k; ++r) {
            std::memset(GetOutputULine(static_cast<unsigned short>(r)) + x / k, 128, width / k);
            std::memset(GetOutputVLine(static_cast<unsigned short>(r)) + x / k, 128, width / k);
        }
        return;
    }
    case kColorGrey:
        for (unsigned r = y; r < end; ++r)
            std::memset(GetOutputYLine(static_cast<unsigned short>(r)) + x, 16, width);
        return;
    default:
        return;
    }
}

// RGB outputs give 0, which means there is no plane for FillOutputPlane() to describe.
int CVideoScaler::GetOutputPlaneCount() const
{
    if (mOutputColor == kColorGrey)
        return 1;
    if (mOutputColor == kColorAyuv || IsPacked422(mOutputColor) || IsPlanar420(mOutputColor) ||
        mOutputColor == kColorYvu9)
        return 3;
    return 0;
}

unsigned short CVideoScaler::GetOutputPlaneWidth(int p) const
{
    return p == 0 ? mOutputWidth : GetOutputUWidth();
}

unsigned short CVideoScaler::GetOutputPlaneHeight(int p) const
{
    return p == 0 ? mOutputHeight : GetOutputUHeight();
}

void CVideoScaler::FillOutputPlane(int p, ktframes::STarget& t) const
{
    if (p == 0) {
        t.start = GetOutputYDataStart() + mYOffset;
        t.line = GetOutputYLineSize();
        t.step = GetOutputYBytePerPixel();
        t.width = mOutputWidth;
        t.height = mOutputHeight;
        // Y is cut to whole chroma groups so that it matches the chroma columns: width 7 becomes
        // 6, with 3 chroma samples. Packed 4:2:2 has chroma in each row, so its height stays
        // uncut.
        if (IsPacked422(mOutputColor) || IsPlanar420(mOutputColor))
            t.width = mOutputWidth / 2 * 2;
        if (IsPlanar420(mOutputColor))
            t.height = mOutputHeight / 2 * 2;
        return;
    }
    // p must be below GetOutputPlaneCount(), since the chroma start is null for RGB and grey
    // outputs.
    t.start = (p == 1 ? GetOutputUDataStart() + mUOffset : GetOutputVDataStart() + mVOffset);
    t.line = GetOutputULineSize();
    t.step = GetOutputUBytePerPixel();
    t.width = GetOutputUWidth();
    t.height = GetOutputUHeight();
}

// The steps are output pixels per sample of the plane: 1 by 1 for Y and AYUV, 2 by 1 for packed
// chroma, 2 by 2 for 4:2:0 and 4 by 4 for YVU9. Only 4:2:0 chroma uses offset420.
void CVideoScaler::FillPlaneGate(SMaskGate& gate, int p, int offset420) const
{
    if (p == 0 || mOutputColor == kColorAyuv)
        FillMaskGate(gate, 1, 0, 1);
    else if (IsPacked422(mOutputColor))
        FillMaskGate(gate, 2, 0, 1);
    else if (IsPlanar420(mOutputColor))
        FillMaskGate(gate, 2, offset420, 2);
    else
        FillMaskGate(gate, 4, 0, 4);
}
