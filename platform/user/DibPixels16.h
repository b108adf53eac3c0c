#pragma once
// Pixels of 16-bit DIB sections: a word per pixel whose red, green and blue bits the section's
// three masks give (5-5-5 for BI_RGB, 0x7C00/0x03E0/0x001F; 5-6-5 is 0xF800/0x07E0/0x001F), to
// and from Qt's 8-bit channels. Plain functions without state; any thread.
#include <QColor>

#include "platform/win32/WinTypes.h"

namespace dib16 {

constexpr DWORD kRgb555Masks[3] = {0x7C00, 0x03E0, 0x001F};

inline int LowBit(DWORD mask)
{
    int shift = 0;
    while (mask != 0 && (mask & 1) == 0) {
        mask >>= 1;
        ++shift;
    }
    return shift;
}

// The channel of a word under its mask, scaled to 0..255 (full bits give 255).
inline int Channel(WORD word, DWORD mask)
{
    const int shift = LowBit(mask);
    const DWORD top = mask >> shift;
    return top == 0 ? 0 : static_cast<int>((((word & mask) >> shift) * 255 + top / 2) / top);
}

// The word's bits of a 0..255 channel under a mask.
inline DWORD Bits(int channel, DWORD mask)
{
    const int shift = LowBit(mask);
    const DWORD top = mask >> shift;
    return ((static_cast<DWORD>(channel) * top + 127) / 255 << shift) & mask;
}

inline QRgb ToRgb(WORD word, const DWORD masks[3])
{
    return qRgb(Channel(word, masks[0]), Channel(word, masks[1]), Channel(word, masks[2]));
}

inline WORD FromRgb(QRgb color, const DWORD masks[3])
{
    return static_cast<WORD>(Bits(qRed(color), masks[0]) | Bits(qGreen(color), masks[1]) |
                             Bits(qBlue(color), masks[2]));
}

} // namespace dib16
