// System colours: read from the application's palette (light or dark, as the desktop sets it),
// and followed at run time: when the palette changes, the colours and their stock brushes take
// the new values and every top-level window hears WM_SYSCOLORCHANGE and is repainted. Before a
// QApplication exists (engine-only processes), the classic scheme stands in.
//
// The table is written only on the user-interface thread and read from any thread; each entry
// is one atomic word, so a reader on another thread sees either the old or the new colour.
#include <QApplication>
#include <QEvent>
#include <QPalette>
#include <QPointer>
#include <array>
#include <atomic>

#include "platform/user/GdiObjects.h"
#include "platform/user/MessageFunctions.h"
#include "platform/user/Messages.h"
#include "platform/user/WindowFunctions.h"
#include "platform/user/WindowObject.h"
#include "platform/user/WindowWidget.h"

namespace {

constexpr int kColorCount = COLOR_MENUBAR + 1;

// The classic scheme, by index, for processes without an application palette.
constexpr std::array<COLORREF, kColorCount> kClassicColors = {
    RGB(200, 200, 200), RGB(58, 110, 165),  RGB(10, 36, 106),   RGB(128, 128, 128),
    RGB(212, 208, 200), RGB(255, 255, 255), RGB(0, 0, 0),       RGB(0, 0, 0),
    RGB(0, 0, 0),       RGB(255, 255, 255), RGB(212, 208, 200), RGB(212, 208, 200),
    RGB(128, 128, 128), RGB(10, 36, 106),   RGB(255, 255, 255), RGB(212, 208, 200),
    RGB(128, 128, 128), RGB(128, 128, 128), RGB(0, 0, 0),       RGB(212, 208, 200),
    RGB(255, 255, 255), RGB(64, 64, 64),    RGB(212, 208, 200), RGB(0, 0, 0),
    RGB(255, 255, 225), RGB(181, 181, 181), RGB(0, 0, 128),     RGB(166, 202, 240),
    RGB(192, 192, 192), RGB(10, 36, 106),   RGB(212, 208, 200)};
static_assert(kClassicColors.size() == COLOR_MENUBAR + 1);

// Where each system colour comes from in a palette: a colour group and a role.
struct SPaletteSource {
    QPalette::ColorGroup group;
    QPalette::ColorRole role;
};
constexpr QPalette::ColorGroup kActive = QPalette::Active;
constexpr QPalette::ColorGroup kInactive = QPalette::Inactive;
constexpr QPalette::ColorGroup kDisabled = QPalette::Disabled;
constexpr std::array<SPaletteSource, kColorCount> kPaletteSources = {{
    {kActive, QPalette::Mid},             // COLOR_SCROLLBAR
    {kActive, QPalette::Dark},            // COLOR_BACKGROUND (the desktop)
    {kActive, QPalette::Highlight},       // COLOR_ACTIVECAPTION
    {kInactive, QPalette::Mid},           // COLOR_INACTIVECAPTION
    {kActive, QPalette::Window},          // COLOR_MENU
    {kActive, QPalette::Base},            // COLOR_WINDOW
    {kActive, QPalette::WindowText},      // COLOR_WINDOWFRAME (black on a light desktop)
    {kActive, QPalette::WindowText},      // COLOR_MENUTEXT
    {kActive, QPalette::Text},            // COLOR_WINDOWTEXT
    {kActive, QPalette::HighlightedText}, // COLOR_CAPTIONTEXT
    {kActive, QPalette::Window},          // COLOR_ACTIVEBORDER
    {kInactive, QPalette::Window},        // COLOR_INACTIVEBORDER
    {kActive, QPalette::Mid},             // COLOR_APPWORKSPACE
    {kActive, QPalette::Highlight},       // COLOR_HIGHLIGHT
    {kActive, QPalette::HighlightedText}, // COLOR_HIGHLIGHTTEXT
    {kActive, QPalette::Button},          // COLOR_BTNFACE
    {kActive, QPalette::Dark},            // COLOR_BTNSHADOW
    {kDisabled, QPalette::Text},          // COLOR_GRAYTEXT
    {kActive, QPalette::ButtonText},      // COLOR_BTNTEXT
    {kDisabled, QPalette::WindowText},    // COLOR_INACTIVECAPTIONTEXT
    {kActive, QPalette::Light},           // COLOR_BTNHIGHLIGHT
    {kActive, QPalette::Shadow},          // COLOR_3DDKSHADOW
    {kActive, QPalette::Midlight},        // COLOR_3DLIGHT
    {kActive, QPalette::ToolTipText},     // COLOR_INFOTEXT
    {kActive, QPalette::ToolTipBase},     // COLOR_INFOBK
    {kActive, QPalette::Button},          // 25, unnamed
    {kActive, QPalette::Link},            // COLOR_HOTLIGHT
    {kActive, QPalette::Highlight},       // COLOR_GRADIENTACTIVECAPTION
    {kInactive, QPalette::Mid},           // COLOR_GRADIENTINACTIVECAPTION
    {kActive, QPalette::Highlight},       // COLOR_MENUHILIGHT
    {kActive, QPalette::Window},          // COLOR_MENUBAR
}};

struct SColorTable {
    SColorTable()
    {
        for (int i = 0; i < kColorCount; ++i)
            colors[i].store(kClassicColors[i]);
    }
    std::array<std::atomic<COLORREF>, kColorCount> colors;
};

std::array<std::atomic<COLORREF>, kColorCount>& Colors()
{
    static SColorTable table;
    return table.colors;
}

// The stock brushes, one per colour; their colour follows the table. Never freed (stock).
std::array<HBRUSH, kColorCount>& Brushes()
{
    static std::array<HBRUSH, kColorCount> brushes = [] {
        std::array<HBRUSH, kColorCount> table{};
        for (int i = 0; i < kColorCount; ++i) {
            auto brush = std::make_unique<CGdiBrush>();
            brush->color = Colors()[i].load();
            brush->stock = true;
            table[i] = static_cast<HBRUSH>(RegisterGdiObject(std::move(brush)));
        }
        return table;
    }();
    return brushes;
}

COLORREF ToColorRef(const QColor& color) { return RGB(color.red(), color.green(), color.blue()); }

// Reads the application's palette into the table and the brushes. UI thread only. Answers
// whether any colour changed.
bool ReadPalette()
{
    const QPalette palette = QApplication::palette();
    bool changed = false;
    for (int i = 0; i < kColorCount; ++i) {
        const SPaletteSource source = kPaletteSources[i];
        const COLORREF color = ToColorRef(palette.color(source.group, source.role));
        if (Colors()[i].exchange(color) != color)
            changed = true;
        if (auto* brush = dynamic_cast<CGdiBrush*>(GdiObjectOf(Brushes()[i])))
            brush->color = color;
    }
    return changed;
}

// Tells every top-level window of this thread that the colours changed, and repaints it.
void AnnounceColorChange()
{
    const DWORD thread = CurrentThreadIdForWindows();
    for (const WindowRef& window : AllWindowObjects()) {
        if (window->threadId != thread || window->parent != nullptr)
            continue;
        const HWND hwnd = window->hwnd;
        SendMessageA(hwnd, WM_SYSCOLORCHANGE, 0, 0);
        if (IsWindow(hwnd))
            RedrawWindow(hwnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
    }
}

// Lives on the application object and hears its palette change.
class CPaletteWatcher : public QObject {
public:
    explicit CPaletteWatcher(QObject* application) : QObject(application)
    {
        application->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == parent() && event->type() == QEvent::ApplicationPaletteChange &&
            ReadPalette())
            AnnounceColorChange();
        return false;
    }
};

// On the user-interface thread, takes the palette once per application and starts watching it.
void FollowApplicationPalette()
{
    static QPointer<QObject> watchedApplication;
    if (!OnWidgetThread())
        return;
    QObject* application = QCoreApplication::instance();
    if (watchedApplication == application)
        return;
    watchedApplication = application;
    new CPaletteWatcher(application); // owned by the application
    ReadPalette();
}

} // namespace

DWORD GetSysColor(int index)
{
    if (index < 0 || index >= kColorCount)
        return 0;
    FollowApplicationPalette();
    return Colors()[index].load();
}

HBRUSH GetSysColorBrush(int index)
{
    if (index < 0 || index >= kColorCount)
        return nullptr;
    FollowApplicationPalette();
    return Brushes()[index];
}
