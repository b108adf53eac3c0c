#pragma once
// UColorSpace: the BT.601 studio-range RGB <-> YCbCr integer tables, the clipping table, 16-bit
// RGB packing and the picture, line and pixel sizes of every EColorFormat.
// The tables are constant-initialised when the library is loaded (before any code of any library
// runs), so they exist at first use whatever the link or initialisation order; Initialize only
// rewrites the same values. Read-only afterwards: any thread may call every function.
#include <array>

#include "frames/EColorFormat.h"
#include "platform/win32/WinTypes.h"

class UColorSpace {
public:
    virtual ~UColorSpace() = default;

    // Forward tables (i = 0..255): 66i, 129i, 25i; -38i, -74i, 112i; 112i, -94i, -18i.
    static std::array<LONG, 256> sRedCy, sGreenCy, sBlueCy;
    static std::array<LONG, 256> sRedCb, sGreenCb, sBlueCb;
    static std::array<LONG, 256> sRedCr, sGreenCr, sBlueCr;
    // Inverse tables: 149(i-16); 204(i-128); -104(i-128); -50(i-128); 258(i-128).
    static std::array<LONG, 256> sY, sCrRed, sCrGreen, sCbGreen, sCbBlue;
    // Studio-range luma expanded to full range: Limit(sY[i] >> 7).
    static std::array<unsigned char, 256> sGrey;
    // 1024 clipping entries; sCliping points 384 entries in, valid for -384..639.
    static std::array<unsigned char, 1024> sClipingTable;
    static unsigned char* sCliping;

    static unsigned short sRGB555RMask, sRGB555GMask, sRGB555BMask;
    static unsigned char sRGB555RShift, sRGB555GShift, sRGB555BShift;
    static unsigned short sRGB565RMask, sRGB565GMask, sRGB565BMask;
    static unsigned char sRGB565RShift, sRGB565GShift, sRGB565BShift;

    static bool sInitialized;

    // Fills every table (again) and returns true.
    static bool Initialize();

    // sCliping[v]; v must lie in -384..639.
    static unsigned char Limit(LONG v) { return sCliping[v]; }

    static unsigned char RGBtoY(unsigned char r, unsigned char g, unsigned char b)
    {
        return Limit((sRedCy[r] + sGreenCy[g] + sBlueCy[b] + 4096) >> 8);
    }
    static unsigned char RGBtoCb(unsigned char r, unsigned char g, unsigned char b)
    {
        return Limit((sRedCb[r] + sGreenCb[g] + sBlueCb[b] + 32768) >> 8);
    }
    static unsigned char RGBtoCr(unsigned char r, unsigned char g, unsigned char b)
    {
        return Limit((sRedCr[r] + sGreenCr[g] + sBlueCr[b] + 32768) >> 8);
    }
    static unsigned char YCbCrtoR(unsigned char y, unsigned char cb, unsigned char cr)
    {
        return Limit((sY[y] + sCrRed[cr]) >> 7);
    }
    static unsigned char YCbCrtoG(unsigned char y, unsigned char cb, unsigned char cr)
    {
        return Limit((sY[y] + sCrGreen[cr] + sCbGreen[cb]) >> 7);
    }
    static unsigned char YCbCrtoB(unsigned char y, unsigned char cb, unsigned char cr)
    {
        return Limit((sY[y] + sCbBlue[cb]) >> 7);
    }
    static unsigned char GreytoColor(unsigned char y) { return sGrey[y]; }

    // In place over width x height 4-byte pixels: bytes 0..2 red, green, blue <-> Y, Cb, Cr;
    // byte 3 untouched, no row padding.
    static void RGBtoYCbCr(unsigned char* data, ULONG width, ULONG height);
    static void YCbCrtoRGB(unsigned char* data, ULONG width, ULONG height);
    // One pixel: rgb[0] red, rgb[1] green, rgb[2] blue.
    static void RGBtoYCbCr(unsigned char* rgb, unsigned char* y, unsigned char* cb,
                           unsigned char* cr);
    static void RGBtoYCbCr(unsigned char* rgb, unsigned short* y, unsigned short* cb,
                           unsigned short* cr);
    static void YCbCrtoRGB(unsigned char* y, unsigned char* cb, unsigned char* cr,
                           unsigned char* rgb);
    // Two adjacent pixels sharing cb, cr: y[0] -> rgb[0..2], y[1] -> rgb[4..6].
    static void YCbCrtoRGB2(unsigned char* y, unsigned char* cb, unsigned char* cr,
                            unsigned char* rgb);

    static unsigned short MakeRgb555(unsigned char r, unsigned char g, unsigned char b)
    {
        return static_cast<unsigned short>(((r & 0xF8) << 7) | ((g & 0xF8) << 2) | (b >> 3));
    }
    static unsigned short MakeRgb565(unsigned char r, unsigned char g, unsigned char b)
    {
        return static_cast<unsigned short>(((r & 0xF8) << 8) | ((g & 0xFC) << 3) | (b >> 3));
    }
    // Component in the top bits of a byte, low bits 0 (red and green shift right, blue left).
    static unsigned char RGB16toR(unsigned short p, unsigned short mask, unsigned char shift)
    {
        return static_cast<unsigned char>((p & mask) >> shift);
    }
    static unsigned char RGB16toG(unsigned short p, unsigned short mask, unsigned char shift)
    {
        return RGB16toR(p, mask, shift);
    }
    static unsigned char RGB16toB(unsigned short p, unsigned short mask, unsigned char shift)
    {
        return static_cast<unsigned char>((p & mask) << shift);
    }
    static unsigned char RGB16toY(unsigned short p, unsigned short rMask, unsigned char rShift,
                                  unsigned short gMask, unsigned char gShift, unsigned short bMask,
                                  unsigned char bShift);
    static unsigned char RGB16toCb(unsigned short p, unsigned short rMask, unsigned char rShift,
                                   unsigned short gMask, unsigned char gShift, unsigned short bMask,
                                   unsigned char bShift);
    static unsigned char RGB16toCr(unsigned short p, unsigned short rMask, unsigned char rShift,
                                   unsigned short gMask, unsigned char gShift, unsigned short bMask,
                                   unsigned char bShift);

    static unsigned char RGB555toR(unsigned short p)
    {
        return RGB16toR(p, sRGB555RMask, sRGB555RShift);
    }
    static unsigned char RGB555toG(unsigned short p)
    {
        return RGB16toG(p, sRGB555GMask, sRGB555GShift);
    }
    static unsigned char RGB555toB(unsigned short p)
    {
        return RGB16toB(p, sRGB555BMask, sRGB555BShift);
    }
    static unsigned char RGB565toR(unsigned short p)
    {
        return RGB16toR(p, sRGB565RMask, sRGB565RShift);
    }
    static unsigned char RGB565toG(unsigned short p)
    {
        return RGB16toG(p, sRGB565GMask, sRGB565GShift);
    }
    static unsigned char RGB565toB(unsigned short p)
    {
        return RGB16toB(p, sRGB565BMask, sRGB565BShift);
    }
    static unsigned char RGB555toY(unsigned short p);
    static unsigned char RGB555toCb(unsigned short p);
    static unsigned char RGB555toCr(unsigned short p);
    static unsigned char RGB565toY(unsigned short p);
    static unsigned char RGB565toCb(unsigned short p);
    static unsigned char RGB565toCr(unsigned short p);

    // Bytes of a bitmap: rows of (bits x width) / 8 bytes as a 16-bit value, padded to 4 bytes
    // only at 24 bits, times height.
    static ULONG GetImageSize(unsigned short bitsPerPixel, unsigned short width,
                              unsigned short height);
    // Bytes of one row, as the 16-bit value the frame geometry uses. A row too long for it
    // (see LineSizeFits) wraps; callers check first.
    static short GetLineSize(EColorFormat format, unsigned short width);
    // Bytes of one row without the 16-bit limit.
    static LONG GetFullLineSize(EColorFormat format, unsigned short width);
    // Whether a row of that format and width fits the 16-bit line size.
    static bool LineSizeFits(EColorFormat format, unsigned short width);
    static unsigned char GetPixelSize(EColorFormat format);
    // Bitmap formats (100..107) run top-down exactly when the height is negative; others always.
    static bool GetTopDown(EColorFormat format, int height);
};
