// "SysIPAddress32": four fields of 0-255 (each may be blank) in a row of line edits. The
// fields, their ranges and the field with the caret live with the window, so the IPM_ messages
// work before and without the widget; the widget shows them and takes what the user types.
//
// The parent hears EN_CHANGE (WM_COMMAND) whenever a field's value changes, from typing or from
// a message, and IPN_FIELDCHANGED (WM_NOTIFY) whenever the user leaves a field: to the next one
// (a third digit, '.', a click) or out of the control. Leaving a field first brings a typed
// value that is beyond the field's range back into it. User-interface thread only.
#include <QFocusEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <array>
#include <cstdio>

#include "platform/user/CommonControls.h"
#include "platform/user/ControlSupport.h"
#include "platform/user/WindowWidget.h"

LRESULT IpAddressProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
QWidget* MakeIpAddressWidget(HWND hwnd, QWidget* parent);

namespace {

constexpr int kFields = 4;
constexpr int kBlank = -1;

class CIpAddressState : public CControlBase {
public:
    std::array<int, kFields> values{kBlank, kBlank, kBlank,
                                    kBlank}; // kBlank or 0-255 (0-999 while typed)
    std::array<int, kFields> low{0, 0, 0, 0};
    std::array<int, kFields> high{255, 255, 255, 255};
    int current = 0;        // the field that has, or last had, the caret
    int syncing = 0;        // > 0 while the control itself changes its widget
    bool finishing = false; // inside FinishField (its notification may move the focus)
};

CIpAddressState* StateOf(HWND hwnd) { return ControlStateOf<CIpAddressState>(hwnd); }

class CIpAddressWidget;
CIpAddressWidget* WidgetOf(HWND hwnd);

std::string FieldText(int value) { return value == kBlank ? std::string() : std::to_string(value); }

// A field's byte of the address: 0 when blank; a value still being typed beyond 255 (it is
// brought into range only when the field is left) counts as 255.
BYTE AddressByte(int value)
{
    return static_cast<BYTE>(value == kBlank ? 0 : std::min(value, 255));
}

// The window text: the dotted address, as IPM_GETADDRESS gives it.
void StoreWindowText(HWND hwnd, const CIpAddressState* state)
{
    char text[20];
    const auto part = [&](int i) {
        return static_cast<int>(AddressByte(state->values[static_cast<size_t>(i)]));
    };
    std::snprintf(text, sizeof text, "%d.%d.%d.%d", part(0), part(1), part(2), part(3));
    if (WindowRef window = FindWindowObject(hwnd)) {
        std::lock_guard lock(WindowsMutex());
        window->text = text;
    }
}

void Changed(HWND hwnd, CIpAddressState* state)
{
    StoreWindowText(hwnd, state);
    NotifyParent(hwnd, EN_CHANGE);
}

// Parses "a.b.c.d": up to four parts; a part without digits is blank, a larger one is 255.
std::array<int, kFields> ParseText(const char* text)
{
    std::array<int, kFields> values{kBlank, kBlank, kBlank, kBlank};
    if (text == nullptr)
        return values;
    int field = 0;
    for (const char* p = text; *p != 0 && field < kFields; ++p) {
        if (*p == '.') {
            ++field;
        } else if (*p >= '0' && *p <= '9') {
            int& v = values[static_cast<size_t>(field)];
            v = std::min(255, (v == kBlank ? 0 : v) * 10 + (*p - '0'));
        }
    }
    return values;
}

class CIpAddressWidget : public QFrame {
public:
    CIpAddressWidget(HWND hwnd, QWidget* parent) : QFrame(parent)
    {
        BindWidget(this, hwnd);
        setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
        setAutoFillBackground(true);
        setBackgroundRole(QPalette::Base);
        auto* row = new QHBoxLayout(this); // the frame owns the layout and the fields
        row->setContentsMargins(2, 0, 2, 0);
        row->setSpacing(0);
        for (int i = 0; i < kFields; ++i) {
            if (i > 0) {
                auto* dot = new QLabel(QStringLiteral("."), this);
                dot->setAlignment(Qt::AlignCenter);
                row->addWidget(dot);
            }
            auto* field = new QLineEdit(this);
            field->setFrame(false);
            field->setAlignment(Qt::AlignCenter);
            field->setMaxLength(3);
            field->setValidator(new QRegularExpressionValidator(
                QRegularExpression(QStringLiteral("[0-9]{0,3}")), field));
            field->installEventFilter(this);
            QObject::connect(field, &QLineEdit::textEdited, this,
                             [this, i](const QString& text) { Typed(i, text); });
            row->addWidget(field, 1);
            mFields[static_cast<size_t>(i)] = field;
        }
        setFocusProxy(mFields[0]);
    }
    ~CIpAddressWidget() override = default;

    QLineEdit* Field(int i) const { return mFields[static_cast<size_t>(i)]; }

    // Shows the state's values and gives the current field the focus proxy.
    void Show(CIpAddressState* state)
    {
        ++state->syncing;
        for (int i = 0; i < kFields; ++i) {
            const QString text =
                QString::fromStdString(FieldText(state->values[static_cast<size_t>(i)]));
            if (Field(i)->text() != text)
                Field(i)->setText(text);
        }
        setFocusProxy(Field(state->current));
        --state->syncing;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const int index = IndexOf(watched);
        const HWND hwnd = WindowOfWidget(this);
        if (index < 0 || hwnd == nullptr)
            return QFrame::eventFilter(watched, event);
        if (event->type() == QEvent::FocusIn) {
            CWidgetEventScope scope(this);
            Entered(hwnd, index);
        } else if (event->type() == QEvent::KeyPress) {
            auto* key = static_cast<QKeyEvent*>(event);
            QLineEdit* field = Field(index);
            const bool atStart = field->cursorPosition() == 0 && !field->hasSelectedText();
            const bool atEnd = field->cursorPosition() == static_cast<int>(field->text().size()) &&
                               !field->hasSelectedText();
            int next = -1;
            if ((key->key() == Qt::Key_Period || key->key() == Qt::Key_Space) &&
                !field->text().isEmpty())
                next = index + 1;
            else if (key->key() == Qt::Key_Right && atEnd)
                next = index + 1;
            else if ((key->key() == Qt::Key_Left || key->key() == Qt::Key_Backspace) && atStart)
                next = index - 1;
            if (key->key() == Qt::Key_Period || key->key() == Qt::Key_Space ||
                (next >= 0 && next < kFields)) {
                if (next >= 0 && next < kFields) {
                    CWidgetEventScope scope(this);
                    Move(hwnd, next);
                }
                return true; // a dot or a move is never text of the field
            }
        }
        return QFrame::eventFilter(watched, event);
    }

private:
    int IndexOf(QObject* object) const
    {
        for (int i = 0; i < kFields; ++i)
            if (object == mFields[static_cast<size_t>(i)])
                return i;
        return -1;
    }

    // The user typed into field i.
    void Typed(int i, const QString& text)
    {
        const HWND hwnd = WindowOfWidget(this);
        CIpAddressState* state = hwnd != nullptr ? StateOf(hwnd) : nullptr;
        if (state == nullptr || state->syncing > 0)
            return;
        CWidgetEventScope scope(this);
        state->values[static_cast<size_t>(i)] = text.isEmpty() ? kBlank : text.toInt();
        state->current = i;
        Changed(hwnd, state);
        // A third digit finishes the field: the caret goes on to the next one.
        QLineEdit* field = IsWindow(hwnd) ? Field(i) : nullptr;
        if (field != nullptr && text.size() == 3 && field->cursorPosition() == 3 && i + 1 < kFields)
            Move(hwnd, i + 1);
    }

    // The focus came to field i (a click, or the platform's focus): the control has the focus.
    void Entered(HWND hwnd, int i);
    void Move(HWND hwnd, int i);

    std::array<QLineEdit*, kFields> mFields{};
};

CIpAddressWidget* WidgetOf(HWND hwnd)
{
    WindowRef window = FindWindowObject(hwnd);
    return window ? dynamic_cast<CIpAddressWidget*>(window->widget) : nullptr;
}

void PushToWidget(HWND hwnd, CIpAddressState* state)
{
    if (CIpAddressWidget* widget = WidgetOf(hwnd))
        widget->Show(state);
}

// Sets all four values; EN_CHANGE when any of them changed.
void SetValues(HWND hwnd, CIpAddressState* state, const std::array<int, kFields>& values)
{
    if (values == state->values)
        return;
    state->values = values;
    PushToWidget(hwnd, state);
    Changed(hwnd, state);
}

// The user leaves the field: a value beyond its range is brought back into it, then the parent
// hears IPN_FIELDCHANGED and may still change the value (outside 0-255: blank).
void FinishField(HWND hwnd, CIpAddressState* state, int field)
{
    if (state->finishing)
        return;
    state->finishing = true;
    const auto f = static_cast<size_t>(field);
    std::array<int, kFields> values = state->values;
    if (values[f] != kBlank)
        values[f] = std::clamp(values[f], state->low[f], state->high[f]);
    NMIPADDRESS nm{};
    nm.hdr = NMHDR{hwnd, static_cast<UINT_PTR>(GetDlgCtrlID(hwnd)), IPN_FIELDCHANGED};
    nm.iField = field;
    nm.iValue = values[f];
    if (HWND parent = GetParent(hwnd))
        SendMessageA(parent, WM_NOTIFY, nm.hdr.idFrom, reinterpret_cast<LPARAM>(&nm));
    if (!IsWindow(hwnd))
        return;
    // What the parent set meanwhile stays; the field takes the value the notice carries back.
    values = state->values;
    values[f] = nm.iValue >= 0 && nm.iValue <= 255 ? nm.iValue : kBlank;
    SetValues(hwnd, state, values);
    // A parent that destroyed the control on its EN_CHANGE took this state with it.
    if (IsWindow(hwnd))
        state->finishing = false;
}

// The caret goes to another field: the one it leaves is finished first.
void MoveToField(HWND hwnd, CIpAddressState* state, int field)
{
    if (field == state->current)
        return;
    FinishField(hwnd, state, state->current);
    if (!IsWindow(hwnd))
        return;
    state->current = field;
    if (CIpAddressWidget* widget = WidgetOf(hwnd)) {
        widget->setFocusProxy(widget->Field(field));
        if (GetFocus() == hwnd) {
            widget->Field(field)->setFocus(Qt::OtherFocusReason);
            widget->Field(field)->selectAll();
        }
    }
}

void CIpAddressWidget::Entered(HWND hwnd, int i)
{
    CIpAddressState* state = StateOf(hwnd);
    if (state == nullptr)
        return;
    if (GetFocus() == hwnd) {
        MoveToField(hwnd, state, i); // from one field to another
        return;
    }
    // From outside: no field was being edited, so none is finished.
    state->current = i;
    setFocusProxy(Field(i));
    ForwardFocusIn(this);
}

void CIpAddressWidget::Move(HWND hwnd, int i)
{
    if (CIpAddressState* state = StateOf(hwnd))
        MoveToField(hwnd, state, i);
}

} // namespace

QWidget* MakeIpAddressWidget(HWND hwnd, QWidget* parent)
{
    auto* widget = new CIpAddressWidget(hwnd, parent);
    if (CIpAddressState* state = StateOf(hwnd)) {
        widget->setFont(QtFontOf(state->font));
        widget->Show(state);
    }
    return widget;
}

LRESULT IpAddressProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    CIpAddressState* state = StateOf(hwnd);
    LRESULT result = 0;
    if (HandleFontMessage(state, hwnd, message, wParam, lParam, &result))
        return result;
    switch (message) {
    case WM_CREATE: {
        // A template's text, if any, is the first address; the text then takes the dotted form.
        const auto* create = reinterpret_cast<const CREATESTRUCTA*>(lParam);
        state->values = ParseText(create != nullptr ? create->lpszName : nullptr);
        StoreWindowText(hwnd, state);
        PushToWidget(hwnd, state);
        return 0;
    }
    case IPM_CLEARADDRESS:
        SetValues(hwnd, state, {kBlank, kBlank, kBlank, kBlank});
        return 0;
    case IPM_SETADDRESS: {
        const auto address = static_cast<DWORD>(lParam);
        SetValues(hwnd, state,
                  {FIRST_IPADDRESS(address), SECOND_IPADDRESS(address), THIRD_IPADDRESS(address),
                   FOURTH_IPADDRESS(address)});
        return TRUE;
    }
    case IPM_GETADDRESS: {
        int filled = 0;
        std::array<BYTE, kFields> bytes{};
        for (size_t i = 0; i < kFields; ++i) {
            if (state->values[i] != kBlank) {
                ++filled;
                bytes[i] = AddressByte(state->values[i]);
            }
        }
        if (lParam != 0)
            *reinterpret_cast<DWORD*>(lParam) =
                MAKEIPADDRESS(bytes[0], bytes[1], bytes[2], bytes[3]);
        return filled;
    }
    case IPM_ISBLANK:
        return std::all_of(state->values.begin(), state->values.end(),
                           [](int v) { return v == kBlank; })
                   ? TRUE
                   : FALSE;
    case IPM_SETFIELD: {
        if (wParam >= kFields)
            return FALSE;
        std::array<int, kFields> values = state->values;
        values[wParam] = lParam >= 0 && lParam <= 255 ? static_cast<int>(lParam) : kBlank;
        SetValues(hwnd, state, values);
        return TRUE;
    }
    case IPM_SETRANGE: {
        const int low = LOBYTE(static_cast<uintptr_t>(lParam));
        const int high = HIBYTE(static_cast<uintptr_t>(lParam));
        if (wParam >= kFields || low > high)
            return FALSE;
        state->low[wParam] = low;
        state->high[wParam] = high;
        return TRUE;
    }
    case IPM_SETFOCUS: {
        int field = static_cast<int>(std::min<WPARAM>(wParam, kFields));
        if (field >= kFields) {
            const auto blank = std::find(state->values.begin(), state->values.end(), kBlank);
            field =
                blank != state->values.end() ? static_cast<int>(blank - state->values.begin()) : 0;
        }
        if (GetFocus() == hwnd) {
            MoveToField(hwnd, state, field);
            return 0;
        }
        // From outside: no field was being edited, so none is finished.
        state->current = field;
        PushToWidget(hwnd, state);
        SetFocus(hwnd);
        return 0;
    }
    case WM_SETTEXT:
        SetValues(hwnd, state, ParseText(reinterpret_cast<const char*>(lParam)));
        return TRUE;
    case WM_SETFOCUS:
        if (CIpAddressWidget* widget = WidgetOf(hwnd))
            widget->Field(state->current)->setFocus(Qt::OtherFocusReason);
        NotifyParent(hwnd, EN_SETFOCUS);
        return 0;
    case WM_KILLFOCUS:
        FinishField(hwnd, state, state->current);
        if (IsWindow(hwnd))
            NotifyParent(hwnd, EN_KILLFOCUS);
        return 0;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC hdc = BeginPaint(hwnd, &ps);
        RECT client;
        GetClientRect(hwnd, &client);
        FillRect(hdc, &client, GetSysColorBrush(COLOR_WINDOW));
        EndPaint(hwnd, &ps);
        return 0;
    }
    case WM_ERASEBKGND:
        return 1;
    default:
        return DefWindowProcA(hwnd, message, wParam, lParam);
    }
}
