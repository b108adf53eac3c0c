/*
 * Converts frames by configuring scalers from stored settings and running them. A changed setting
 * drops the scalers, and the next Convert builds them again, so the cost of setup falls only on
 * the first frame after a change. Convert derives the flip, lets Initialize choose between one
 * scaler and two joined by a bridge buffer, then passes the caller's pictures to them. A non-null
 * mFirstScaler marks a finished set, so the scalers and the bridge must be dropped together.
 */
#include "frames/CVideoConverter.h"

#include <algorithm>
#include <cstdint>
#include <new>

#include "frames/CVideoScaler.h"
#include "frames/PictureRules.h"
#include "frames/UColorSpace.h"

using ktpictures::HasLayout;
using ktpictures::StoreChanged;

CVideoConverter::CVideoConverter()
{
    // The flag is shared by all converters and takes the result of Initialize, so a later
    // constructor tries again if it came back false.
    if (!UColorSpace::sInitialized)
        UColorSpace::sInitialized = UColorSpace::Initialize();
}

// The scaler and bridge pointers keep their null initialisers, so the copy shares none of them and
// builds its own at its first Convert.
CVideoConverter::CVideoConverter(const CVideoConverter& other) { CopySettings(other); }

CVideoConverter& CVideoConverter::operator=(const CVideoConverter& other)
{
    if (this != &other) {
        // Old scalers carry the old settings, and Initialize keeps any set it finds, so they must
        // go before the new settings count. The self-check spares a needless rebuild.
        DropScalers();
        CopySettings(other);
    }
    return *this;
}

CVideoConverter::~CVideoConverter() { DropScalers(); }

void CVideoConverter::CopySettings(const CVideoConverter& other)
{
    mOriginalWidth = other.mOriginalWidth;
    mOriginalHeight = other.mOriginalHeight;
    mInputX = other.mInputX;
    mInputY = other.mInputY;
    mInputWidth = other.mInputWidth;
    mInputHeight = other.mInputHeight;
    mInputImageWidth = other.mInputImageWidth;
    mInputImageHeight = other.mInputImageHeight;
    mTargetWidth = other.mTargetWidth;
    mTargetHeight = other.mTargetHeight;
    mOutputX = other.mOutputX;
    mOutputY = other.mOutputY;
    mOutputWidth = other.mOutputWidth;
    mOutputHeight = other.mOutputHeight;
    mOutputImageWidth = other.mOutputImageWidth;
    mOutputImageHeight = other.mOutputImageHeight;
    mInputColor = other.mInputColor;
    mOutputColor = other.mOutputColor;
    mInputTopDown = other.mInputTopDown;
    mOutputTopDown = other.mOutputTopDown;
    mFlip = other.mFlip;
    // Only the pointer is copied: both converters then borrow the same mask.
    mMask = other.mMask;
}

// Nulling the pointers makes a repeated call harmless, which matters because one change of format
// can reset several times. It also tells Initialize to build again.
void CVideoConverter::DropScalers()
{
    delete mFirstScaler;
    delete mSecondScaler;
    delete[] mBridge;
    mFirstScaler = nullptr;
    mSecondScaler = nullptr;
    mBridge = nullptr;
}

void CVideoConverter::Reset() { DropScalers(); }

void CVideoConverter::SetOriginalWidth(unsigned short width)
{
    // An unchanged width returns here and leaves a custom rectangle alone. Going from 320 to 640
    // instead sets the rectangle to start at 0 with width 640.
    if (!StoreChanged(mOriginalWidth, width))
        return;
    mInputX = 0;
    mInputWidth = width;
    Reset();
}

void CVideoConverter::SetOriginalHeight(unsigned short height)
{
    if (!StoreChanged(mOriginalHeight, height))
        return;
    mInputY = 0;
    mInputHeight = height;
    Reset();
}

void CVideoConverter::SetTargetWidth(unsigned short width)
{
    if (!StoreChanged(mTargetWidth, width))
        return;
    mOutputX = 0;
    mOutputWidth = width;
    Reset();
}

void CVideoConverter::SetTargetHeight(unsigned short height)
{
    if (!StoreChanged(mTargetHeight, height))
        return;
    mOutputY = 0;
    mOutputHeight = height;
    Reset();
}

// Generates the plain setters, which store one field and leave the others as they are. They call
// the virtual Reset, so a derived class sees each change.
#define KT_CONVERTER_SETTER(Name, Type, field)                                                     \
    void CVideoConverter::Name(Type value)                                                         \
    {                                                                                              \
        if (StoreChanged(field, value))                                                            \
            Reset();                                                                               \
    }

KT_CONVERTER_SETTER(SetInputX, unsigned short, mInputX)
KT_CONVERTER_SETTER(SetInputY, unsigned short, mInputY)
KT_CONVERTER_SETTER(SetInputWidth, unsigned short, mInputWidth)
KT_CONVERTER_SETTER(SetInputHeight, unsigned short, mInputHeight)
KT_CONVERTER_SETTER(SetInputImageWidth, unsigned short, mInputImageWidth)
KT_CONVERTER_SETTER(SetInputImageHeight, unsigned short, mInputImageHeight)
KT_CONVERTER_SETTER(SetOutputX, unsigned short, mOutputX)
KT_CONVERTER_SETTER(SetOutputY, unsigned short, mOutputY)
KT_CONVERTER_SETTER(SetOutputWidth, unsigned short, mOutputWidth)
KT_CONVERTER_SETTER(SetOutputHeight, unsigned short, mOutputHeight)
KT_CONVERTER_SETTER(SetOutputImageWidth, unsigned short, mOutputImageWidth)
KT_CONVERTER_SETTER(SetOutputImageHeight, unsigned short, mOutputImageHeight)
KT_CONVERTER_SETTER(SetInputColor, EColorFormat, mInputColor)
KT_CONVERTER_SETTER(SetOutputColor, EColorFormat, mOutputColor)

#undef KT_CONVERTER_SETTER

void CVideoConverter::SetInputFormat(EColorFormat color, unsigned short width,
                                     unsigned short height)
{
    SetInputColor(color);
    SetOriginalWidth(width);
    SetOriginalHeight(height);
}

void CVideoConverter::SetOutputFormat(EColorFormat color, unsigned short width,
                                      unsigned short height)
{
    SetOutputColor(color);
    SetTargetWidth(width);
    SetTargetHeight(height);
}

void CVideoConverter::SetFlip(bool flip)
{
    if (StoreChanged(mFlip, flip))
        DropScalers();
}

ULONG CVideoConverter::GetBufferSize(EColorFormat color, unsigned short width,
                                     unsigned short height)
{
    // Widening before the multiplication keeps the product exact: 65535 by 65535 at 4 bytes is
    // 17,179,344,900, far beyond 32 bits.
    const uint64_t pixels = static_cast<uint64_t>(width) * height;
    uint64_t bytes;
    switch (color) {
    case kColorRgb555:
    case kColorRgb565:
    case kColorUyvy:
    case kColorYuy2:
    case kColorYvyu:
        bytes = 2 * pixels;
        break;
    case kColorRgb24:
        // The line size comes from UColorSpace instead of a flat 3 bytes per pixel, so the buffer
        // follows the same line rule as that class.
        bytes = static_cast<uint64_t>(height) *
                static_cast<uint64_t>(UColorSpace::GetFullLineSize(color, width));
        break;
    case kColorRgba32:
    case kColorAbgr32:
    case kColorArgb32:
    case kColorRgb32:
    case kColorAyuv:
        bytes = 4 * pixels;
        break;
    case kColorIyuv:
    case kColorYv12:
        // One full luma plane and two quarter planes: 320 by 240 gives 76800 pixels and 115200
        // bytes.
        bytes = 3 * pixels / 2;
        break;
    case kColorYvu9:
        // Each chroma plane holds a sixteenth of the pixels, so 76800 pixels take 86400 bytes.
        bytes = 9 * pixels / 8;
        break;
    // One byte per pixel serves grey, and also any code not listed above, such as kColorNone.
    default:
        bytes = pixels;
        break;
    }
    // Beyond 32 bits no buffer of that size can be described; such pictures are refused by the
    // scalers' line-size check long before.
    return static_cast<ULONG>(std::min<uint64_t>(bytes, 0xFFFFFFFFu));
}

ULONG CVideoConverter::GetOutputBufferSize() const
{
    if (mOutputImageWidth && mOutputImageHeight)
        return GetBufferSize(mOutputColor, mOutputImageWidth, mOutputImageHeight);
    return GetBufferSize(mOutputColor, mTargetWidth, mTargetHeight);
}

void CVideoConverter::Convert(unsigned char* input, unsigned char* output, double /*time*/)
{
    // This must come before Initialize, because a scaler receives the flip only when it is built.
    // Pictures of opposite row order give true; a change drops the old scalers so that the next
    // line rebuilds them.
    SetFlip(mInputTopDown != mOutputTopDown);
    Initialize();
    if (!mFirstScaler)
        return;
    if (mSecondScaler)
        ScaleWithBridge(input, output);
    else
        ScaleWithoutBridge(input, output);
}

void CVideoConverter::Initialize()
{
    // A failed build leaves this pointer null, so every later Convert tries again.
    if (mFirstScaler)
        return;
    // A side without a layout (0, 100, 202, 203, 206) is neither read nor drawn.
    if (!HasLayout(mInputColor) || !HasLayout(mOutputColor))
        return;
    EColorFormat format = kColorNone;
    unsigned short width = 0;
    unsigned short height = 0;
    const bool bridge = NeedBridge(format, width, height);
    BuildScalers(bridge, format);
    InitializeScalers();
    if (bridge)
        InitializeWithBridge(format, width, height);
    else
        InitializeWithoutBridge();
}

// Compares whole picture sizes, not the rectangles. The bridge has the output format, so the first
// scaler changes the family and the second only enlarges.
bool CVideoConverter::NeedBridge(EColorFormat& format, unsigned short& width,
                                 unsigned short& height)
{
    format = mOutputColor;
    if (IsRgbColor(mInputColor) == IsRgbColor(mOutputColor))
        return false;
    // For 320 by 240 to 640 by 200 the bridge is 320 by 200: the height shrinks in the first step
    // and the width grows in the second.
    if (mTargetWidth > mOriginalWidth) {
        width = mOriginalWidth;
        height = std::min(mOriginalHeight, mTargetHeight);
        return true;
    }
    // The width does not grow here, so the target width is the smaller one: 640 by 240 to 320 by
    // 480 gives a bridge of 320 by 240.
    if (mTargetHeight > mOriginalHeight) {
        width = mTargetWidth;
        height = mOriginalHeight;
        return true;
    }
    // With no growth on either axis, a single scaler changes format and size in one pass.
    return false;
}

void CVideoConverter::BuildScalers(bool bridge, EColorFormat format)
{
    Reset();
    if (bridge) {
        mFirstScaler = BuildScaler(mInputColor, format);
        mSecondScaler = BuildScaler(format, mOutputColor);
    } else {
        mFirstScaler = BuildScaler(mInputColor, mOutputColor);
    }
}

void CVideoConverter::InitializeScalers()
{
    // Only the first scaler gets the flip; giving it to the second as well would turn the picture
    // back.
    if (mFirstScaler)
        mFirstScaler->SetFlip(mFlip);
}

void CVideoConverter::InitializeWithoutBridge()
{
    // A null scaler passes through both calls unharmed, and Convert then returns without drawing.
    CopyInputInfo(mFirstScaler);
    CopyOutputInfo(mFirstScaler);
}

void CVideoConverter::InitializeWithBridge(EColorFormat format, unsigned short width,
                                           unsigned short height)
{
    if (!mFirstScaler || !mSecondScaler) {
        // Both or neither: a lone first scaler would draw the bridge format into the output.
        DropScalers();
        return;
    }
    // The outer ends take the caller's settings: the first scaler reads the real input, the second
    // writes the real output.
    CopyInputInfo(mFirstScaler);
    CopyOutputInfo(mSecondScaler);

    // Both scalers must agree on the bridge, so the first one's output and the second one's input
    // are set to the same full picture, starting at 0, 0.
    mFirstScaler->SetTargetWidth(width);
    mFirstScaler->SetTargetHeight(height);
    mFirstScaler->SetOutputX(0);
    mFirstScaler->SetOutputY(0);
    mFirstScaler->SetOutputWidth(width);
    mFirstScaler->SetOutputHeight(height);

    mSecondScaler->SetOriginalWidth(width);
    mSecondScaler->SetOriginalHeight(height);
    mSecondScaler->SetInputX(0);
    mSecondScaler->SetInputY(0);
    mSecondScaler->SetInputWidth(width);
    mSecondScaler->SetInputHeight(height);

    mFirstScaler->SetOutputColor(format);
    mSecondScaler->SetInputColor(format);

    // Cleared, so that bytes no scaler writes (the fourth byte of 32-bit RGB, the odd last column
    // of 4:2:2) are never read uninitialised by the second scaler.
    const ULONG size = GetBufferSize(format, width, height);
    // An empty picture still gets one byte, and the nothrow form reports failure as null, which
    // the next test turns into a converter without scalers.
    mBridge = new (std::nothrow) unsigned char[size ? size : 1]();
    if (!mBridge) {
        DropScalers();
        return;
    }
    // These pointers are set once per build and stay valid because DropScalers frees the bridge
    // along with both scalers.
    mFirstScaler->SetOutputData(mBridge);
    mSecondScaler->SetInputData(mBridge);
}

void CVideoConverter::CopyInputInfo(CVideoScaler* scaler)
{
    if (!scaler)
        return;
    scaler->SetOriginalWidth(mOriginalWidth);
    scaler->SetOriginalHeight(mOriginalHeight);
    scaler->SetInputX(mInputX);
    scaler->SetInputY(mInputY);
    scaler->SetInputWidth(mInputWidth);
    scaler->SetInputHeight(mInputHeight);
    scaler->SetInputColor(mInputColor);
    scaler->SetInputImageWidth(mInputImageWidth);
    scaler->SetInputImageHeight(mInputImageHeight);
}

void CVideoConverter::CopyOutputInfo(CVideoScaler* scaler)
{
    if (!scaler)
        return;
    scaler->SetTargetWidth(mTargetWidth);
    scaler->SetTargetHeight(mTargetHeight);
    scaler->SetOutputX(mOutputX);
    scaler->SetOutputY(mOutputY);
    scaler->SetOutputWidth(mOutputWidth);
    scaler->SetOutputHeight(mOutputHeight);
    scaler->SetOutputColor(mOutputColor);
    scaler->SetOutputImageWidth(static_cast<short>(mOutputImageWidth));
    scaler->SetOutputImageHeight(static_cast<short>(mOutputImageHeight));
}

void CVideoConverter::ScaleWithBridge(unsigned char* input, unsigned char* output)
{
    // Only the outer pictures change from frame to frame. The first scaler must finish before the
    // second starts, since it fills the bridge the second reads.
    mFirstScaler->SetInputData(input);
    mSecondScaler->SetOutputData(output);
    mFirstScaler->Scale();
    mSecondScaler->Scale();
}

void CVideoConverter::ScaleWithoutBridge(unsigned char* input, unsigned char* output)
{
    mFirstScaler->SetInputData(input);
    mFirstScaler->SetOutputData(output);
    // Passed on every frame because SetMask does not reset: a new or null mask takes effect at the
    // next Convert without a rebuild.
    mFirstScaler->SetMask(mMask);
    mFirstScaler->Scale();
}
