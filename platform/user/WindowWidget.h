#pragma once
// The Qt side of windows: each window that shows something gets a widget on the
// user-interface thread, made when the window is first shown or first gets a child; hidden
// top-level windows without children (the hand-back window, event sinks) never get one.
// Everything here runs on the user-interface thread only.
#include <QWidget>

#include "platform/user/WindowObject.h"

// True on the thread of a running QApplication (widgets may be made and touched here).
bool OnWidgetThread();

// Makes the window's widget, and its parents' first, when this is the widget thread and the
// window may have one. Returns the widget or null.
QWidget* EnsureWidget(const WindowRef& window);
// Puts the window's rectangle, visibility, enabled state and title onto its widget.
void SyncWidgetGeometry(const WindowRef& window);
void SyncWidgetVisible(const WindowRef& window);
void SyncWidgetEnabled(const WindowRef& window);
void SyncWidgetTitle(const WindowRef& window);
// Builds the Qt menu bar of a top-level window from its menu (none without one).
void SyncMenuBar(const WindowRef& window);
// Destroys the window's widget (later, when it is in the middle of one of its own events).
void ReleaseWidget(const WindowRef& window);

// Where the client area starts inside the widget (the frame of a child window is drawn by its
// widget; a top-level widget is the client area itself).
QPoint ClientOffsetInWidget(const CWindowObject& window);
// The window a widget stands for, or null.
HWND WindowOfWidget(const QWidget* widget);
void BindWidget(QWidget* widget, HWND hwnd);

// Marks a widget as inside one of its own event handlers for the scope (so that a window
// destroyed from there keeps its widget until the handler returns).
class CWidgetEventScope {
public:
    explicit CWidgetEventScope(QWidget* widget);
    virtual ~CWidgetEventScope();
    CWidgetEventScope(const CWidgetEventScope&) = delete;
    CWidgetEventScope& operator=(const CWidgetEventScope&) = delete;

private:
    QWidget* mWidget;
};

// Forwarding of Qt input to window messages, shared by the plain window widget and the
// controls' widgets. Each returns true when it sent a message.
class QMouseEvent;
class QKeyEvent;
bool ForwardMouse(QWidget* widget, QMouseEvent* event, UINT message);
// characters: also WM_CHAR for the typed text (not for widgets that take the text themselves).
bool ForwardKey(QWidget* widget, QKeyEvent* event, bool down, bool characters = true);
void ForwardFocusIn(QWidget* widget);
int VirtualKeyFromQt(int qtKey);

// The widget of a plain window: paints through WM_PAINT, forwards input as messages.
class CWindowWidget : public QWidget {
public:
    CWindowWidget(HWND hwnd, QWidget* parent);
    ~CWindowWidget() override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    // Tab and Shift+Tab walk the window's tab stops in the order of its children (a dialog's:
    // its template's), within the nearest window that has any.
    bool focusNextPrevChild(bool next) override;
    void resizeEvent(QResizeEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
};

// Paints a window's widget: frame, WM_ERASEBKGND and WM_PAINT with a paint DC over painter.
void PaintWindowWidget(QWidget* widget, const QRect& area);
// Takes over a top-level widget's geometry after Qt (the desktop) moved or resized it.
void AdoptWidgetGeometry(QWidget* widget);
