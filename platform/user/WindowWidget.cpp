/*
 * Connects window objects with the Qt widgets that show them. EnsureWidget builds a widget and
 * copies the window's state into it, the Forward functions turn Qt input into window messages, and
 * AdoptWidgetGeometry carries a top-level widget's moves and resizes back into the window. The
 * counter tSyncingGeometry stops those two geometry directions from feeding each other. A handler
 * may destroy the window whose widget is still inside an event, so CWidgetEventScope counts
 * running events and ReleaseWidget postpones deletion while there are some.
 */
#include "platform/user/WindowWidget.h"

#include "platform/user/DropFiles.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QThread>
#include <unordered_map>

#include "platform/user/DialogFunctions.h"
#include "platform/user/DialogKeyboard.h"
#include "platform/user/WindowAccessibility.h"
#include "platform/user/MessageFunctions.h"
#include "platform/user/WindowFunctions.h"
#include "platform/win32/Keyboard.h"

namespace {

// The handle is kept as a dynamic property, so widgets made by a class's factory can be mapped
// back to their window without sharing a base class.
const char* const kHwndProperty = "ktHwnd";
// A counter and not a flag, because the sections nest: AdoptWidgetGeometry raises it and then
// reaches SyncWidgetGeometry through SetWindowPos.
thread_local int tSyncingGeometry = 0;

// Number of events now running per widget. The pointers serve only as keys and are not followed,
// so an entry may outlast its widget.
std::unordered_map<const QWidget*, int>& BusyWidgets()
{
    static auto* busy = new std::unordered_map<const QWidget*, int>; // widget thread only
    return *busy;
}

// Answers for the modifier keys and two mouse buttons listed here; other keys, and calls from
// other threads, read as not pressed.
SHORT QtKeyState(int vk)
{
    if (!OnWidgetThread())
        return 0;
    const Qt::KeyboardModifiers mods = QGuiApplication::queryKeyboardModifiers();
    bool down = false;
    switch (vk) {
    case VK_SHIFT:
        down = (mods & Qt::ShiftModifier) != 0;
        break;
    case VK_CONTROL:
        down = (mods & Qt::ControlModifier) != 0;
        break;
    case VK_MENU:
        down = (mods & Qt::AltModifier) != 0;
        break;
    case VK_LBUTTON:
        down = (QGuiApplication::mouseButtons() & Qt::LeftButton) != 0;
        break;
    case VK_RBUTTON:
        down = (QGuiApplication::mouseButtons() & Qt::RightButton) != 0;
        break;
    default:
        break;
    }
    // The top bit of the SHORT means that the key is down, so the result is negative then.
    return down ? static_cast<SHORT>(0x8000) : 0;
}

QWidget* MakeWidget(const WindowRef& window, QWidget* parent)
{
    FollowDialogMnemonics();
    FollowWindowAccessibility();
    WidgetFactory factory = window->windowClass ? window->windowClass->makeWidget : nullptr;
    QWidget* widget = factory != nullptr ? factory(window->hwnd, parent)
                                         : new CWindowWidget(window->hwnd, parent);
    // Gives factory-made widgets their handle; for CWindowWidget it repeats what the constructor
    // has already done.
    BindWidget(widget, window->hwnd);
    return widget;
}

} // namespace

bool OnWidgetThread()
{
    // The cast fails when there is no application object or only a non-GUI one, so no widgets are
    // made in such a process.
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    return app != nullptr && QThread::currentThread() == app->thread();
}

HWND WindowOfWidget(const QWidget* widget)
{
    if (widget == nullptr)
        return nullptr;
    const QVariant value = widget->property(kHwndProperty);
    return value.isValid() ? reinterpret_cast<HWND>(value.value<qulonglong>()) : nullptr;
}

void BindWidget(QWidget* widget, HWND hwnd)
{
    widget->setProperty(kHwndProperty,
                        QVariant::fromValue<qulonglong>(reinterpret_cast<uintptr_t>(hwnd)));
}

// The distance from the widget's corner to the client area's corner. A child's widget covers its
// whole window, frame included.
QPoint ClientOffsetInWidget(const CWindowObject& window)
{
    if ((window.style & WS_CHILD) == 0)
        return QPoint(
            0, MenuBarHeight(window)); // a top-level widget is its menu bar and its client area
    const RECT insets = FrameInsets(window);
    return QPoint(insets.left, insets.top);
}

QWidget* EnsureWidget(const WindowRef& window)
{
    // Only the thread that owns the window may give it a widget, and that must also be Qt's
    // thread. Message-only windows never get one.
    if (!window || !OnWidgetThread() || window->messageOnly ||
        window->threadId != CurrentThreadIdForWindows())
        return nullptr;
    if (window->widget != nullptr)
        return window->widget;
    static bool keyStateInstalled = false;
    if (!keyStateInstalled) {
        keyStateInstalled = true;
        SetKeyStateProvider(&QtKeyState);
    }
    QWidget* parentWidget = nullptr;
    if ((window->style & WS_CHILD) != 0) {
        // A child's widget must sit inside its parent's, so when the parent cannot have one the
        // child gets none either.
        parentWidget = EnsureWidget(FindWindowObject(window->parent));
        if (parentWidget == nullptr)
            return nullptr;
    }
    QWidget* widget = MakeWidget(window, parentWidget);
    {
        std::lock_guard lock(WindowsMutex());
        // Stored before the Sync calls, which do nothing while it is null, and before the children
        // look for their parent's widget.
        window->widget = widget;
    }
    SyncWidgetTitle(window);
    SyncWidgetEnabled(window);
    SyncWidgetGeometry(window);
    SyncWidgetAcceptDrops(window);
    // Children made before this widget existed get theirs now, in z-order.
    std::vector<HWND> children;
    {
        std::lock_guard lock(WindowsMutex());
        children = window->children;
    }
    // Qt puts a newer sibling above older ones, while children lists the topmost first; walking it
    // backwards leaves the topmost child on top.
    for (auto it = children.rbegin(); it != children.rend(); ++it)
        EnsureWidget(FindWindowObject(*it));
    if ((window->style & WS_CHILD) == 0)
        SyncMenuBar(window);
    // Shown last, so that it appears with its title, geometry and children in place.
    SyncWidgetVisible(window);
    return widget;
}

void SyncWidgetGeometry(const WindowRef& window)
{
    QWidget* widget = window->widget;
    if (widget == nullptr)
        return;
    QRect geometry;
    {
        std::lock_guard lock(WindowsMutex());
        const RECT& r = window->rect;
        if ((window->style & WS_CHILD) != 0) {
            QPoint origin(r.left, r.top);
            // The rectangle counts from the parent's client area but Qt from the parent widget's
            // corner. In a top-level parent with a menu bar 20 high, a child at (10, 20) is placed
            // at (10, 40).
            if (WindowRef parent = FindWindowObject(window->parent))
                origin += ClientOffsetInWidget(*parent);
            geometry = QRect(origin.x(), origin.y(), r.right - r.left, r.bottom - r.top);
        } else {
            // Qt's geometry leaves out the outer frame. The window {100, 100, 500, 400} with
            // insets 4, 24, 4, 4 and a menu bar of 20 gives a widget at (104, 124), 392 wide and
            // 272 high, menu bar included.
            const RECT insets = NonClientInsets(window->style, window->exStyle);
            const SIZE client = ClientSizeOf(*window);
            const int menu = MenuBarHeight(*window);
            geometry = QRect(r.left + insets.left, r.top + insets.top, client.cx, client.cy + menu);
        }
    }
    // setGeometry can call resizeEvent and moveEvent before it returns; with the counter raised
    // they do not write the geometry back to the window.
    ++tSyncingGeometry;
    widget->setGeometry(geometry);
    --tSyncingGeometry;
}

void SyncWidgetVisible(const WindowRef& window)
{
    if (window->widget == nullptr)
        return;
    const bool visible = (window->style & WS_VISIBLE) != 0;
    // Showing a widget can deliver resize and move events that Qt had held back, so the counter is
    // raised here too.
    ++tSyncingGeometry;
    window->widget->setVisible(visible);
    --tSyncingGeometry;
}

void SyncWidgetEnabled(const WindowRef& window)
{
    if (window->widget != nullptr)
        window->widget->setEnabled((window->style & WS_DISABLED) == 0);
}

void SyncWidgetTitle(const WindowRef& window)
{
    if (window->widget == nullptr || (window->style & WS_CHILD) != 0)
        return;
    std::string text;
    {
        // The text is copied so that Qt is called without the lock.
        std::lock_guard lock(WindowsMutex());
        text = window->text;
    }
    window->widget->setWindowTitle(QString::fromUtf8(text.c_str()));
}

void ReleaseWidget(const WindowRef& window)
{
    QWidget* widget = window->widget;
    if (widget == nullptr)
        return;
    {
        std::lock_guard lock(WindowsMutex());
        // Cleared first, so that code reached from hide() or the deletion no longer finds this
        // widget through the window.
        window->widget = nullptr;
    }
    // Unbinds the handle as well: events that still arrive get a null window from WindowOfWidget
    // and are dropped.
    widget->setProperty(kHwndProperty, QVariant());
    widget->hide();
    auto& busy = BusyWidgets();
    auto it = busy.find(widget);
    // An event handler of this widget is still on the stack and will return into it. It is
    // detached, so that deleting its parent does not delete it too, and left to the event loop.
    if (it != busy.end() && it->second > 0) {
        widget->setParent(nullptr);
        widget->deleteLater();
    } else {
        delete widget;
    }
}

// Nested events on one widget add up; a missing entry starts at 0.
CWidgetEventScope::CWidgetEventScope(QWidget* widget) : mWidget(widget) { ++BusyWidgets()[widget]; }

CWidgetEventScope::~CWidgetEventScope()
{
    auto& busy = BusyWidgets();
    auto it = busy.find(mWidget);
    // The entry goes with the last scope, which lets ReleaseWidget delete the widget directly
    // again.
    if (it != busy.end() && --it->second <= 0)
        busy.erase(it);
}

// Gives 0 for a key without an entry here; ForwardKey then sends no key message but may still send
// its characters.
int VirtualKeyFromQt(int key)
{
    if ((key >= Qt::Key_A && key <= Qt::Key_Z) || (key >= Qt::Key_0 && key <= Qt::Key_9))
        return key; // the same codes
    if (key >= Qt::Key_F1 && key <= Qt::Key_F24)
        return VK_F1 + (key - Qt::Key_F1);
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return VK_RETURN;
    case Qt::Key_Escape:
        return VK_ESCAPE;
    case Qt::Key_Tab:
    // Qt reports Shift+Tab as a key of its own, whereas Windows has one Tab key plus the state of
    // Shift.
    case Qt::Key_Backtab:
        return VK_TAB;
    case Qt::Key_Backspace:
        return VK_BACK;
    case Qt::Key_Space:
        return VK_SPACE;
    case Qt::Key_Left:
        return VK_LEFT;
    case Qt::Key_Right:
        return VK_RIGHT;
    case Qt::Key_Up:
        return VK_UP;
    case Qt::Key_Down:
        return VK_DOWN;
    case Qt::Key_Home:
        return VK_HOME;
    case Qt::Key_End:
        return VK_END;
    case Qt::Key_PageUp:
        return VK_PRIOR;
    case Qt::Key_PageDown:
        return VK_NEXT;
    case Qt::Key_Insert:
        return VK_INSERT;
    case Qt::Key_Delete:
        return VK_DELETE;
    case Qt::Key_Shift:
        return VK_SHIFT;
    case Qt::Key_Control:
        return VK_CONTROL;
    case Qt::Key_Alt:
        return VK_MENU;
    default:
        return 0;
    }
}

namespace {

// A window that draws its own frame hears of the mouse over it as Windows tells it: the hit
// test answers where the point is, WM_SETCURSOR follows each move, and outside the client area
// the non-client mouse messages carry the hit code and the screen point. True when the event
// went to the frame.
bool ForwardNonClientMouse(QWidget* widget, HWND hwnd, const CWindowObject& window,
                           QMouseEvent* event, UINT message, POINT client)
{
    bool inFrame;
    {
        std::lock_guard lock(WindowsMutex());
        if (!window.customFrame)
            return false;
        const SIZE size = ClientSizeOf(window);
        // Over the left or top frame the client coordinates are negative; over the right or bottom
        // they reach the client size or more.
        inFrame = client.x < 0 || client.y < 0 || client.x >= size.cx || client.y >= size.cy;
    }
    POINT screen = client;
    ClientToScreen(hwnd, &screen);
    const LPARAM where = MAKELPARAM(static_cast<int16_t>(screen.x), static_cast<int16_t>(screen.y));
    const LRESULT hit = SendMessageA(hwnd, WM_NCHITTEST, 0, where);
    if (message == WM_MOUSEMOVE && IsWindow(hwnd))
        SendMessageA(hwnd, WM_SETCURSOR, reinterpret_cast<WPARAM>(hwnd),
                     MAKELPARAM(static_cast<WORD>(hit), WM_MOUSEMOVE));
    // Both the position and the hit test must say frame. A window that answers HTCLIENT for a
    // frame point gets the ordinary client message from ForwardMouse instead.
    if (!inFrame || hit == HTCLIENT || !IsWindow(hwnd))
        return false;
    if (event->button() == Qt::RightButton)
        message += WM_RBUTTONDOWN - WM_LBUTTONDOWN;
    else if (event->button() == Qt::MiddleButton)
        return true; // no non-client middle button messages here
    CWidgetEventScope scope(widget);
    // Client and non-client mouse messages run in the same order, so the offset carries over:
    // WM_LBUTTONDOWN (0x201) - 0x200 + 0xA0 gives WM_NCLBUTTONDOWN (0xA1).
    SendMessageA(hwnd, message - WM_MOUSEMOVE + WM_NCMOUSEMOVE, static_cast<WPARAM>(hit), where);
    return true;
}

} // namespace

// Callers pass the left-button form of a message, and the event's own button decides which one is
// sent.
bool ForwardMouse(QWidget* widget, QMouseEvent* event, UINT message)
{
    HWND hwnd = WindowOfWidget(widget);
    WindowRef window = FindWindowObject(hwnd);
    if (!window)
        return false;
    POINT pt{static_cast<LONG>(event->position().x()), static_cast<LONG>(event->position().y())};
    const QPoint offset = ClientOffsetInWidget(*window);
    pt.x -= offset.x();
    pt.y -= offset.y();
    // While a window has the mouse captured, the frame is not consulted and the event goes out as
    // a client message.
    if (GetCapture() == nullptr && ForwardNonClientMouse(widget, hwnd, *window, event, message, pt))
        return true;
    HWND target = hwnd;
    // The point goes through screen coordinates: (5, 5) with client origin (100, 100) becomes
    // (-15, 15) for a capture window at (120, 90). Negative results are normal here, hence the
    // signed 16-bit casts below.
    if (HWND capture = GetCapture(); capture != nullptr && capture != hwnd && IsWindow(capture)) {
        ClientToScreen(hwnd, &pt);
        ScreenToClient(capture, &pt);
        target = capture;
    }
    WPARAM keys = 0;
    // buttons() holds those still pressed and button() the one that changed, so releasing the left
    // button sends its message without the 0x0001 bit.
    const Qt::MouseButtons buttons = event->buttons();
    if (buttons & Qt::LeftButton)
        keys |= 0x0001;
    if (buttons & Qt::RightButton)
        keys |= 0x0002;
    if (event->modifiers() & Qt::ShiftModifier)
        keys |= 0x0004;
    if (event->modifiers() & Qt::ControlModifier)
        keys |= 0x0008;
    if (buttons & Qt::MiddleButton)
        keys |= 0x0010;
    // Down, up and double-click follow in the same order for each button: WM_LBUTTONUP (0x202) + 3
    // is WM_RBUTTONUP (0x205). A move has no button of its own and stays as it is.
    if (event->button() == Qt::RightButton)
        message += WM_RBUTTONDOWN - WM_LBUTTONDOWN;
    else if (event->button() == Qt::MiddleButton)
        message += WM_MBUTTONDOWN - WM_LBUTTONDOWN;
    // Guards the widget that received the event, even when the message goes to the capture window,
    // since the handler may destroy either.
    CWidgetEventScope scope(widget);
    SendMessageA(target, message, keys,
                 MAKELPARAM(static_cast<int16_t>(pt.x), static_cast<int16_t>(pt.y)));
    return true;
}

bool ForwardKey(QWidget* widget, QKeyEvent* event, bool down, bool characters)
{
    HWND hwnd = WindowOfWidget(widget);
    if (hwnd == nullptr)
        return false;
    const int vk = VirtualKeyFromQt(event->key());
    CWidgetEventScope scope(widget);
    // Both forms carry a repeat count of 1; the key-up value also sets the two top bits, which
    // mark a key that was down and is now released.
    if (vk != 0)
        SendMessageA(hwnd, down ? WM_KEYDOWN : WM_KEYUP, static_cast<WPARAM>(vk),
                     down ? 1 : static_cast<LPARAM>(0xC0000001u));
    if (down && characters && IsWindow(hwnd)) {
        const QString text = event->text();
        for (QChar c : text) {
            // Other control characters are dropped, so Tab or Ctrl+A produces a key message but no
            // WM_CHAR.
            if (c.unicode() >= 0x20 || c.unicode() == '\r' || c.unicode() == '\b' ||
                c.unicode() == 0x1b)
                SendMessageA(hwnd, WM_CHAR, c.unicode(), 1);
        }
    }
    return vk != 0 || !event->text().isEmpty();
}

void ForwardFocusIn(QWidget* widget)
{
    HWND hwnd = WindowOfWidget(widget);
    // A window that already has the focus is not told again, which ends the round trip if SetFocus
    // was what moved Qt's focus here.
    if (hwnd != nullptr && GetFocus() != hwnd) {
        CWidgetEventScope scope(widget);
        SetFocus(hwnd);
    }
}

CWindowWidget::CWindowWidget(HWND hwnd, QWidget* parent) : QWidget(parent)
{
    BindWidget(this, hwnd);
    // Qt does not clear the background before paintEvent, so painting has to cover the area
    // itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::ClickFocus);
    // Without tracking, Qt reports moves only while a button is held, and the window would miss
    // plain WM_MOUSEMOVE.
    setMouseTracking(true);
}

CWindowWidget::~CWindowWidget() = default;

void CWindowWidget::paintEvent(QPaintEvent* event)
{
    CWidgetEventScope scope(this);
    PaintWindowWidget(this, event->rect());
}

void CWindowWidget::mousePressEvent(QMouseEvent* event)
{
    ForwardMouse(this, event, WM_LBUTTONDOWN);
}
void CWindowWidget::mouseReleaseEvent(QMouseEvent* event)
{
    ForwardMouse(this, event, WM_LBUTTONUP);
}
void CWindowWidget::mouseDoubleClickEvent(QMouseEvent* event)
{
    WindowRef window = FindWindowObject(WindowOfWidget(this));
    // Qt sends a double-click event in place of the second press. Classes without CS_DBLCLKS must
    // get it as a normal press, or they would lose that click.
    const bool classWantsDouble =
        window && window->windowClass && (window->windowClass->info.style & CS_DBLCLKS) != 0;
    ForwardMouse(this, event, classWantsDouble ? WM_LBUTTONDBLCLK : WM_LBUTTONDOWN);
}
void CWindowWidget::mouseMoveEvent(QMouseEvent* event) { ForwardMouse(this, event, WM_MOUSEMOVE); }
void CWindowWidget::keyPressEvent(QKeyEvent* event) { ForwardKey(this, event, true); }

bool CWindowWidget::focusNextPrevChild(bool next)
{
    CWidgetEventScope scope(this);
    // Starts at this window and climbs until some level has a tab stop to offer; Qt's own focus
    // order is used only when none has.
    for (HWND hwnd = WindowOfWidget(this); hwnd != nullptr; hwnd = GetParent(hwnd)) {
        // From the child of this window that holds the focus (none: from either end).
        HWND from = GetFocus();
        // Lifts the focus window to the direct child of hwnd that contains it, or to null when the
        // focus lies elsewhere.
        while (from != nullptr && GetParent(from) != hwnd)
            from = GetParent(from);
        if (HWND target = GetNextDlgTabItem(hwnd, from, next ? FALSE : TRUE)) {
            SetFocus(target);
            return true;
        }
    }
    return QWidget::focusNextPrevChild(next);
}
void CWindowWidget::keyReleaseEvent(QKeyEvent* event) { ForwardKey(this, event, false); }
void CWindowWidget::focusInEvent(QFocusEvent*) { ForwardFocusIn(this); }

void CWindowWidget::closeEvent(QCloseEvent* event)
{
    // The window decides (WM_CLOSE destroys it by default); Qt must not hide it on its own.
    event->ignore();
    // The close handler may destroy the window while this event is still running on its widget.
    CWidgetEventScope scope(this);
    if (HWND hwnd = WindowOfWidget(this))
        SendMessageA(hwnd, WM_SYSCOMMAND, SC_CLOSE, 0);
}

void CWindowWidget::resizeEvent(QResizeEvent*)
{
    // The menu bar is placed by hand: it follows the widget's width and keeps its height.
    if (auto* bar = findChild<QMenuBar*>(QString(), Qt::FindDirectChildrenOnly))
        bar->setGeometry(0, 0, width(), bar->height());
    // Only changes that came from outside, such as the user dragging the border, are adopted, and
    // only for top-level widgets.
    if (tSyncingGeometry == 0 && isWindow())
        AdoptWidgetGeometry(this);
}

void CWindowWidget::moveEvent(QMoveEvent*)
{
    if (tSyncingGeometry == 0 && isWindow())
        AdoptWidgetGeometry(this);
}

void AdoptWidgetGeometry(QWidget* widget)
{
    WindowRef window = FindWindowObject(WindowOfWidget(widget));
    if (!window)
        return;
    const QRect g = widget->geometry();
    // The reverse of SyncWidgetGeometry: a widget at (104, 124) of 392 by 272 with insets 4, 24,
    // 4, 4 gives a window at (100, 100) of 400 by 300.
    const RECT insets =
        NonClientInsets(window->style, window->exStyle); // the widget holds the menu bar
    CWidgetEventScope scope(widget);
    // SetWindowPos sets the widget's geometry again, with any change made by the
    // WM_WINDOWPOSCHANGING handler; the raised counter keeps the resulting events from starting
    // another round.
    ++tSyncingGeometry;
    SetWindowPos(window->hwnd, nullptr, g.x() - insets.left, g.y() - insets.top,
                 g.width() + insets.left + insets.right, g.height() + insets.top + insets.bottom,
                 SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOREDRAW);
    --tSyncingGeometry;
}
