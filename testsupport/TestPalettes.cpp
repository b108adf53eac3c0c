/*
 * Builds a fixed dark palette without touching the application, and restores the application-wide
 * palette from a copy taken when a scope object is constructed.
 */
#include "testsupport/TestPalettes.h"

#include <QApplication>

namespace kttest {

QPalette DarkPalette()
{
    QPalette dark;
    const QColor window(45, 45, 48), base(30, 30, 30), text(235, 235, 235);
    // Disabled is not set here, so that group keeps what a default-constructed QPalette holds.
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        dark.setColor(group, QPalette::Window, window);
        dark.setColor(group, QPalette::WindowText, text);
        dark.setColor(group, QPalette::Base, base);
        dark.setColor(group, QPalette::AlternateBase, window);
        dark.setColor(group, QPalette::Text, text);
        dark.setColor(group, QPalette::Button, QColor(55, 55, 58));
        dark.setColor(group, QPalette::ButtonText, text);
        // The bevel shades step down around the button face, by red value: Light 75, Midlight 65,
        // Button 55, Mid 40, Dark 25, Shadow 10.
        dark.setColor(group, QPalette::Light, QColor(75, 75, 78));
        dark.setColor(group, QPalette::Midlight, QColor(65, 65, 68));
        dark.setColor(group, QPalette::Mid, QColor(40, 40, 42));
        dark.setColor(group, QPalette::Dark, QColor(25, 25, 27));
        dark.setColor(group, QPalette::Shadow, QColor(10, 10, 10));
        dark.setColor(group, QPalette::Highlight, QColor(42, 90, 140));
        dark.setColor(group, QPalette::HighlightedText, QColor(255, 255, 255));
        dark.setColor(group, QPalette::ToolTipBase, QColor(20, 20, 20));
        dark.setColor(group, QPalette::ToolTipText, QColor(250, 250, 250));
    }
    return dark;
}

// Construct the scope before changing the palette, or the changed one is what gets restored.
PaletteScope::PaletteScope() : mSaved(QApplication::palette()) {}
PaletteScope::~PaletteScope() { QApplication::setPalette(mSaved); }

} // namespace kttest
