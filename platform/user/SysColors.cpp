// System colours: the classic Windows scheme, fixed so that drawing is the same everywhere.
#include "platform/user/GdiObjects.h"

namespace {
constexpr int kColorCount = 31;

COLORREF ColorOf(int index)
{
    static const COLORREF colors[kColorCount] = {
        RGB(200, 200, 200), RGB(58, 110, 165),  RGB(10, 36, 106),   RGB(128, 128, 128),
        RGB(212, 208, 200), RGB(255, 255, 255), RGB(0, 0, 0),       RGB(0, 0, 0),
        RGB(0, 0, 0),       RGB(255, 255, 255), RGB(212, 208, 200), RGB(212, 208, 200),
        RGB(128, 128, 128), RGB(10, 36, 106),   RGB(255, 255, 255), RGB(212, 208, 200),
        RGB(128, 128, 128), RGB(128, 128, 128), RGB(0, 0, 0),       RGB(212, 208, 200),
        RGB(255, 255, 255), RGB(64, 64, 64),    RGB(212, 208, 200), RGB(0, 0, 0),
        RGB(255, 255, 225), RGB(181, 181, 181), RGB(0, 0, 128),     RGB(166, 202, 240),
        RGB(192, 192, 192), RGB(10, 36, 106),   RGB(212, 208, 200)};
    return index >= 0 && index < kColorCount ? colors[index] : 0;
}
} // namespace

DWORD GetSysColor(int index) { return ColorOf(index); }

HBRUSH GetSysColorBrush(int index)
{
    static HBRUSH* brushes = [] {
        auto* table = new HBRUSH[kColorCount];
        for (int i = 0; i < kColorCount; ++i) {
            auto brush = std::make_unique<CGdiBrush>();
            brush->color = ColorOf(i);
            brush->stock = true;
            table[i] = static_cast<HBRUSH>(RegisterGdiObject(std::move(brush)));
        }
        return table;
    }();
    return index >= 0 && index < kColorCount ? brushes[index] : nullptr;
}
