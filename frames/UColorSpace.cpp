/*
 * Converts pixels between RGB and YCbCr in integer arithmetic and works out row and image sizes.
 * The coefficient products sit in 256-entry tables, scaled by 256 towards YCbCr and by 128 towards
 * RGB. They are constant-initialised, and Initialize later writes the same values again. The
 * 16-bit converters first expand a pixel to bytes and then use the same formulas as the buffer
 * converters, so both paths agree on a given colour.
 */
#include "frames/UColorSpace.h"

#include <limits>

namespace {

using Table = std::array<LONG, 256>;

// Entry i is factor * (i - offset), with the offset removing the bias of the input sample.
// Linear(149, 16) gives 0 at 16 and 149 * 219 = 32631 at 235.
constexpr Table Linear(LONG factor, LONG offset)
{
    Table t{};
    for (LONG i = 0; i < 256; ++i)
        t[i] = factor * (i - offset);
    return t;
}

// Entry i holds i - 384 clamped to a byte, which covers results from -384 to 639. The inverse
// formulas stay inside that: blue, the widest, runs from -277 to 534. Larger coefficients would
// need a longer table.
constexpr std::array<unsigned char, 1024> ClipTable()
{
    std::array<unsigned char, 1024> t{};
    for (int i = 0; i < 1024; ++i) {
        const int v = i - 384;
        t[i] = static_cast<unsigned char>(v < 0 ? 0 : (v > 255 ? 255 : v));
    }
    return t;
}

// The RGB level of a luma sample whose chroma is neutral, when red, green and blue are equal. Luma
// 16 gives 0, 128 gives 16688 >> 7 = 130, and 255 gives 278, which is clamped to 255.
constexpr std::array<unsigned char, 256> GreyTable()
{
    std::array<unsigned char, 256> t{};
    const Table y = Linear(149, 16);
    for (int i = 0; i < 256; ++i) {
        const LONG v = y[i] >> 7;
        t[i] = static_cast<unsigned char>(v < 0 ? 0 : (v > 255 ? 255 : v));
    }
    return t;
}

} // namespace

// Constant-initialised: these hold their values before any initialiser of any library runs.
constinit Table UColorSpace::sRedCy = Linear(66, 0);
// The three luma factors add up to 220, so white gives 220 * 255 = 56100; with the offset 4096 and
// the shift by 8 that is 235.
constinit Table UColorSpace::sGreenCy = Linear(129, 0);
constinit Table UColorSpace::sBlueCy = Linear(25, 0);
// The three factors of each chroma component add up to 0, so a grey pixel leaves just the bias,
// 32768 >> 8 = 128.
constinit Table UColorSpace::sRedCb = Linear(-38, 0);
constinit Table UColorSpace::sGreenCb = Linear(-74, 0);
constinit Table UColorSpace::sBlueCb = Linear(112, 0);
constinit Table UColorSpace::sRedCr = Linear(112, 0);
constinit Table UColorSpace::sGreenCr = Linear(-94, 0);
constinit Table UColorSpace::sBlueCr = Linear(-18, 0);
constinit Table UColorSpace::sY = Linear(149, 16);
constinit Table UColorSpace::sCrRed = Linear(204, 128);
constinit Table UColorSpace::sCrGreen = Linear(-104, 128);
constinit Table UColorSpace::sCbGreen = Linear(-50, 128);
constinit Table UColorSpace::sCbBlue = Linear(258, 128);
constinit std::array<unsigned char, 256> UColorSpace::sGrey = GreyTable();
constinit std::array<unsigned char, 1024> UColorSpace::sClipingTable = ClipTable();
// Points at the entry for 0, so that a negative result can be used as an index directly. The 384
// must match the one in ClipTable.
constinit unsigned char* UColorSpace::sCliping = UColorSpace::sClipingTable.data() + 384;

// The shifts move each field to the top of a byte and leave the low bits 0, so a full 5-bit field
// becomes 248. Red and green shift right, blue shifts left.
constinit unsigned short UColorSpace::sRGB555RMask = 0x7C00;
constinit unsigned short UColorSpace::sRGB555GMask = 0x03E0;
constinit unsigned short UColorSpace::sRGB555BMask = 0x001F;
constinit unsigned char UColorSpace::sRGB555RShift = 7;
constinit unsigned char UColorSpace::sRGB555GShift = 2;
constinit unsigned char UColorSpace::sRGB555BShift = 3;
constinit unsigned short UColorSpace::sRGB565RMask = 0xF800;
constinit unsigned short UColorSpace::sRGB565GMask = 0x07E0;
constinit unsigned short UColorSpace::sRGB565BMask = 0x001F;
constinit unsigned char UColorSpace::sRGB565RShift = 8;
// Green has six bits here, so its full value becomes 252 while red and blue reach 248.
constinit unsigned char UColorSpace::sRGB565GShift = 3;
constinit unsigned char UColorSpace::sRGB565BShift = 3;

bool UColorSpace::sInitialized = UColorSpace::Initialize();

// Repeats the formulas of the definitions above, so calling it again leaves the same values. A
// coefficient must be changed in both places, or the tables would change when this runs.
bool UColorSpace::Initialize()
{
    sRedCy = Linear(66, 0);
    sGreenCy = Linear(129, 0);
    sBlueCy = Linear(25, 0);
    sRedCb = Linear(-38, 0);
    sGreenCb = Linear(-74, 0);
    sBlueCb = Linear(112, 0);
    sRedCr = Linear(112, 0);
    sGreenCr = Linear(-94, 0);
    sBlueCr = Linear(-18, 0);
    sY = Linear(149, 16);
    sCrRed = Linear(204, 128);
    sCrGreen = Linear(-104, 128);
    sCbGreen = Linear(-50, 128);
    sCbBlue = Linear(258, 128);
    sGrey = GreyTable();
    sClipingTable = ClipTable();
    sCliping = sClipingTable.data() + 384;
    return true;
}

// Works in place on 4-byte pixels with red first and no gap between rows; the fourth byte is kept.
void UColorSpace::RGBtoYCbCr(unsigned char* data, ULONG width, ULONG height)
{
    // The product is taken in 64 bits, because 65536 x 65536 would wrap to 0 in 32.
    const unsigned long long count = static_cast<unsigned long long>(width) * height;
    for (unsigned long long i = 0; i < count; ++i, data += 4) {
        // All three are copied first, since the stores below overwrite the bytes they come from.
        const unsigned char r = data[0], g = data[1], b = data[2];
        data[0] = RGBtoY(r, g, b);
        data[1] = RGBtoCb(r, g, b);
        data[2] = RGBtoCr(r, g, b);
    }
}

// The inverse in the same layout. Rounding makes the round trip inexact: white becomes luma 235
// and comes back as 254.
void UColorSpace::YCbCrtoRGB(unsigned char* data, ULONG width, ULONG height)
{
    const unsigned long long count = static_cast<unsigned long long>(width) * height;
    for (unsigned long long i = 0; i < count; ++i, data += 4) {
        const unsigned char y = data[0], cb = data[1], cr = data[2];
        data[0] = YCbCrtoR(y, cb, cr);
        data[1] = YCbCrtoG(y, cb, cr);
        data[2] = YCbCrtoB(y, cb, cr);
    }
}

// The outputs must not overlap rgb, which is read again after each store.
void UColorSpace::RGBtoYCbCr(unsigned char* rgb, unsigned char* y, unsigned char* cb,
                             unsigned char* cr)
{
    *y = RGBtoY(rgb[0], rgb[1], rgb[2]);
    *cb = RGBtoCb(rgb[0], rgb[1], rgb[2]);
    *cr = RGBtoCr(rgb[0], rgb[1], rgb[2]);
}

// The samples keep their 8-bit scale in the wider type: white is stored as 235.
void UColorSpace::RGBtoYCbCr(unsigned char* rgb, unsigned short* y, unsigned short* cb,
                             unsigned short* cr)
{
    *y = RGBtoY(rgb[0], rgb[1], rgb[2]);
    *cb = RGBtoCb(rgb[0], rgb[1], rgb[2]);
    *cr = RGBtoCr(rgb[0], rgb[1], rgb[2]);
}

// The rgb bytes must not overlap the inputs, which are read again for each channel.
void UColorSpace::YCbCrtoRGB(unsigned char* y, unsigned char* cb, unsigned char* cr,
                             unsigned char* rgb)
{
    rgb[0] = YCbCrtoR(*y, *cb, *cr);
    rgb[1] = YCbCrtoG(*y, *cb, *cr);
    rgb[2] = YCbCrtoB(*y, *cb, *cr);
}

// Two neighbouring pixels share one chroma pair. The second is written 4 bytes on, so bytes 3 and
// 7 of the output stay as they were.
void UColorSpace::YCbCrtoRGB2(unsigned char* y, unsigned char* cb, unsigned char* cr,
                              unsigned char* rgb)
{
    YCbCrtoRGB(y, cb, cr, rgb);
    YCbCrtoRGB(y + 1, cb, cr, rgb + 4);
}

// With the 565 settings 0xFFFF expands to 248, 252, 248 and gives luma 231, not the 235 of 24-bit
// white.
unsigned char UColorSpace::RGB16toY(unsigned short p, unsigned short rMask, unsigned char rShift,
                                    unsigned short gMask, unsigned char gShift,
                                    unsigned short bMask, unsigned char bShift)
{
    return RGBtoY(RGB16toR(p, rMask, rShift), RGB16toG(p, gMask, gShift),
                  RGB16toB(p, bMask, bShift));
}

// The unequal expansion of 565 shows here too: 0xFFFF gives 126 rather than the neutral 128.
unsigned char UColorSpace::RGB16toCb(unsigned short p, unsigned short rMask, unsigned char rShift,
                                     unsigned short gMask, unsigned char gShift,
                                     unsigned short bMask, unsigned char bShift)
{
    return RGBtoCb(RGB16toR(p, rMask, rShift), RGB16toG(p, gMask, gShift),
                   RGB16toB(p, bMask, bShift));
}

unsigned char UColorSpace::RGB16toCr(unsigned short p, unsigned short rMask, unsigned char rShift,
                                     unsigned short gMask, unsigned char gShift,
                                     unsigned short bMask, unsigned char bShift)
{
    return RGBtoCr(RGB16toR(p, rMask, rShift), RGB16toG(p, gMask, gShift),
                   RGB16toB(p, bMask, bShift));
}

unsigned char UColorSpace::RGB555toY(unsigned short p)
{
    return RGBtoY(RGB555toR(p), RGB555toG(p), RGB555toB(p));
}
unsigned char UColorSpace::RGB555toCb(unsigned short p)
{
    return RGBtoCb(RGB555toR(p), RGB555toG(p), RGB555toB(p));
}
unsigned char UColorSpace::RGB555toCr(unsigned short p)
{
    return RGBtoCr(RGB555toR(p), RGB555toG(p), RGB555toB(p));
}
unsigned char UColorSpace::RGB565toY(unsigned short p)
{
    return RGBtoY(RGB565toR(p), RGB565toG(p), RGB565toB(p));
}
unsigned char UColorSpace::RGB565toCb(unsigned short p)
{
    return RGBtoCb(RGB565toR(p), RGB565toG(p), RGB565toB(p));
}
unsigned char UColorSpace::RGB565toCr(unsigned short p)
{
    return RGBtoCr(RGB565toR(p), RGB565toG(p), RGB565toB(p));
}

ULONG UColorSpace::GetImageSize(unsigned short bitsPerPixel, unsigned short width,
                                unsigned short height)
{
    ULONG row = static_cast<unsigned short>((static_cast<ULONG>(bitsPerPixel) * width) >> 3);
    // Only 24-bit rows are padded to a multiple of 4: five pixels take 15 bytes and count as 16.
    if (bitsPerPixel == 24 && row % 4 != 0)
        row = (row / 4) * 4 + 4;
    return row * height;
}

LONG UColorSpace::GetFullLineSize(EColorFormat format, unsigned short width)
{
    switch (format) {
    case kColorRgb555:
    case kColorRgb565:
    case kColorUyvy:
    case kColorYuy2:
    case kColorYvyu:
        return 2 * static_cast<LONG>(width);
    case kColorRgb24: {
        const LONG row = 3 * static_cast<LONG>(width);
        // Rounds up to a multiple of 4, so 15 becomes 16 and 12 stays 12.
        return (row + 3) / 4 * 4;
    }
    default:
        return 4 * static_cast<LONG>(width);
    }
}

// Callers must check LineSizeFits first, as the result is narrowed to a short.
short UColorSpace::GetLineSize(EColorFormat format, unsigned short width)
{
    return static_cast<short>(GetFullLineSize(format, width));
}

// The limit is 32767 bytes: at 4 bytes per pixel width 8191 fits with 32764, and 8192 does not.
bool UColorSpace::LineSizeFits(EColorFormat format, unsigned short width)
{
    return GetFullLineSize(format, width) <= std::numeric_limits<short>::max();
}

unsigned char UColorSpace::GetPixelSize(EColorFormat format)
{
    switch (format) {
    case kColorRgb555:
    case kColorRgb565:
        return 2;
    case kColorRgb24:
        return 3;
    // For UYVY, YUY2 and YVYU the 4 bytes are a group of two pixels, which agrees with the 2 bytes
    // per pixel in GetFullLineSize.
    default:
        return 4;
    }
}

bool UColorSpace::GetTopDown(EColorFormat format, int height)
{
    // Only the RGB range takes its row order from the sign of the height; for other formats the
    // sign is ignored.
    if (format >= 100 && format <= 107)
        return height < 0;
    return true;
}
