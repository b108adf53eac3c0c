#pragma once
// Palettes for the tests of the look: a dark desktop palette, and a scope that puts the
// application's palette back at its end, for the tests that share the one application.
#include <QPalette>

namespace kttest {

// A dark palette as a dark desktop sets it: dark faces and bases, light text.
QPalette DarkPalette();

class PaletteScope {
public:
    PaletteScope();
    virtual ~PaletteScope();
    PaletteScope(const PaletteScope&) = delete;
    PaletteScope& operator=(const PaletteScope&) = delete;

private:
    QPalette mSaved;
};

} // namespace kttest
