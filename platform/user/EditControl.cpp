// "Edit": single-line (QLineEdit) and multi-line (QPlainTextEdit) text fields. The text is
// the window's text; selections count bytes of the UTF-8 text, as ANSI edits count
// characters. Works without a widget too (headless), where WM_CHAR edits the text.
#include <QApplication>
#include <QClipboard>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <cstring>

#include "platform/user/ControlSupport.h"
#include "platform/user/WindowWidget.h"

namespace {

// Runs an edit field whose text exists twice: in the window object and, when there is one, in a Qt
// widget. PushToWidget copies text, selection and read-only state outwards, PullFromWidget copies
// text and selection back, and EditProc calls them around the messages that need them. User edits
// arrive through the signals connected in MakeEditWidget, which pull and then notify the parent.
// CEditState holds what the window object does not, including the syncing count that keeps a push
// from being taken for typing.
class CEditState : public CControlBase {
public:
    // The two ends are not ordered: EM_SETSEL may leave selStart above selEnd, so readers take the
    // smaller and the larger of them.
    size_t selStart = 0; // bytes
    size_t selEnd = 0;
    size_t limit = 0; // 0: none
    bool modified = false;
    int syncing = 0; // > 0 while the control itself changes its widget
};

std::string& FallbackClipboard()
{
    // Allocated once and not deleted, so no destructor runs at process exit.
    static auto* text = new std::string; // user-interface thread: the clipboard without a desktop
    return *text;
}

// Returns a copy made under the windows lock, so callers work on it without holding the lock. A
// handle that is no window gives an empty string, the same as an empty field.
std::string TextOf(HWND hwnd)
{
    WindowRef window = FindWindowObject(hwnd);
    if (!window)
        return std::string();
    std::lock_guard lock(WindowsMutex());
    return window->text;
}

// Writes the window's text directly, without WM_SETTEXT, so storing text pulled from the widget
// neither pushes it back nor resets the selection and the modified flag.
void StoreText(HWND hwnd, const std::string& text)
{
    if (WindowRef window = FindWindowObject(hwnd)) {
        std::lock_guard lock(WindowsMutex());
        window->text = text;
    }
}

// Byte offsets of the UTF-8 text and character positions of Qt's UTF-16 text.
int QtPosition(const std::string& text, size_t bytes)
{
    // Decodes the leading bytes and counts the resulting UTF-16 units: for "éa", offset 2 gives
    // position 1. An offset past the end counts as the end.
    return static_cast<int>(
        QString::fromUtf8(text.data(), static_cast<qsizetype>(std::min(bytes, text.size())))
            .size());
}
size_t BytePosition(const QString& text, int position)
{
    // The reverse: in "éa", position 1 gives 2, the UTF-8 length of what stands before it.
    return static_cast<size_t>(text.left(position).toUtf8().size());
}

// Null both for a gone window and for one without a widget. Push and pull then return at once,
// which leaves the stored text and selection as the only state when headless.
QWidget* WidgetOf(HWND hwnd)
{
    WindowRef window = FindWindowObject(hwnd);
    return window ? window->widget : nullptr;
}

void PushToWidget(HWND hwnd, CEditState* state)
{
    QWidget* widget = WidgetOf(hwnd);
    if (widget == nullptr)
        return;
    const std::string text = TextOf(hwnd);
    const QString q = QString::fromUtf8(text.c_str());
    // setPlainText emits textChanged, whose handler would pull the widget's reset cursor over the
    // selection still to be applied and would notify the parent. The raised count makes that
    // handler return.
    ++state->syncing;
    const bool readOnly = (StyleOf(hwnd) & ES_READONLY) != 0;
    if (auto* line = qobject_cast<QLineEdit*>(widget)) {
        // Equal text is not set again, because setText would clear the undo history even when a
        // push only changes the selection or the read-only state.
        if (line->text() != q)
            line->setText(q);
        line->setReadOnly(readOnly);
        if (state->limit > 0)
            line->setMaxLength(static_cast<int>(state->limit));
        const int start = QtPosition(text, state->selStart);
        const int end = QtPosition(text, state->selEnd);
        if (start == end)
            line->setCursorPosition(end);
        else
            line->setSelection(start, end - start);
    } else if (auto* multi = qobject_cast<QPlainTextEdit*>(widget)) {
        if (multi->toPlainText() != q)
            multi->setPlainText(q);
        multi->setReadOnly(readOnly);
        // The anchor goes to selStart and the caret to selEnd, so a reversed selection keeps its
        // direction.
        QTextCursor cursor = multi->textCursor();
        cursor.setPosition(QtPosition(text, state->selStart));
        cursor.setPosition(QtPosition(text, state->selEnd), QTextCursor::KeepAnchor);
        multi->setTextCursor(cursor);
    }
    --state->syncing;
}

// Reads the user's text and selection back from the widget.
void PullFromWidget(HWND hwnd, CEditState* state)
{
    QWidget* widget = WidgetOf(hwnd);
    if (widget == nullptr)
        return;
    QString text;
    int start = 0, end = 0;
    if (auto* line = qobject_cast<QLineEdit*>(widget)) {
        text = line->text();
        // Without a selection Qt reports a selection start of -1, so the cursor position serves as
        // both ends.
        if (line->hasSelectedText()) {
            start = line->selectionStart();
            end = start + static_cast<int>(line->selectedText().size());
        } else {
            start = end = line->cursorPosition();
        }
    } else if (auto* multi = qobject_cast<QPlainTextEdit*>(widget)) {
        text = multi->toPlainText();
        start = multi->textCursor().selectionStart();
        end = multi->textCursor().selectionEnd();
    } else {
        // A widget of another kind leaves the stored text as it was instead of emptying it.
        return;
    }
    StoreText(hwnd, text.toUtf8().toStdString());
    state->selStart = BytePosition(text, start);
    state->selEnd = BytePosition(text, end);
}

// The start of the UTF-8 character that holds byte at (at itself for a first byte or the end),
// so that text is only ever cut between whole characters.
size_t CharacterStart(const std::string& text, size_t at)
{
    // UTF-8 continuation bytes have the form 10xxxxxx, which the mask 0xC0 picks out. In "xé" (78
    // C3 A9), offset 2 steps back to 1.
    while (at > 0 && at < text.size() && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80)
        --at;
    return at;
}

void Changed(HWND hwnd, CEditState* state)
{
    // Set before the notices, so a parent asking with EM_GETMODIFY while it handles them gets
    // TRUE. state is not used after the first notice, since the parent may destroy the edit in its
    // handler.
    state->modified = true;
    NotifyParent(hwnd, EN_UPDATE);
    NotifyParent(hwnd, EN_CHANGE);
}

// Shared by cut, clear, paste, EM_REPLACESEL and headless typing. It pulls first so that the edit
// applies to what the user sees, stores the result before pushing because PushToWidget reads the
// window's text, and notifies last.
void ReplaceSelection(HWND hwnd, CEditState* state, const std::string& with)
{
    PullFromWidget(hwnd, state);
    std::string text = TextOf(hwnd);
    const size_t a = std::min(std::min(state->selStart, state->selEnd), text.size());
    const size_t b = std::min(std::max(state->selStart, state->selEnd), text.size());
    std::string insert = with;
    // The limit covers the text that stays plus the insert. With limit 5, text "abcd" and bytes 1
    // to 2 selected, 3 bytes stay and 2 are free, so "xyz" is cut to "xy" and the result is
    // "axycd". With no room left the insert becomes empty, but the selection is still removed.
    if (state->limit > 0 && text.size() - (b - a) + insert.size() > state->limit)
        insert.resize(CharacterStart(insert, state->limit > text.size() - (b - a)
                                                 ? state->limit - (text.size() - (b - a))
                                                 : 0));
    text.replace(a, b - a, insert);
    StoreText(hwnd, text);
    state->selStart = state->selEnd = a + insert.size();
    PushToWidget(hwnd, state);
    Changed(hwnd, state);
}

std::string Selected(HWND hwnd, CEditState* state)
{
    PullFromWidget(hwnd, state);
    const std::string text = TextOf(hwnd);
    const size_t a = std::min(std::min(state->selStart, state->selEnd), text.size());
    const size_t b = std::min(std::max(state->selStart, state->selEnd), text.size());
    return text.substr(a, b - a);
}

void SetClipboardText(const std::string& text)
{
    // The cast gives null without an application object or with one that is not a QApplication, so
    // Qt's clipboard is only touched when there is a GUI application.
    if (qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr &&
        QApplication::clipboard() != nullptr)
        QApplication::clipboard()->setText(QString::fromUtf8(text.c_str()));
    // Written in both cases, so ClipboardText has something to return when Qt's clipboard holds no
    // text.
    FallbackClipboard() = text;
}

std::string ClipboardText()
{
    if (qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr &&
        QApplication::clipboard() != nullptr) {
        const QString text = QApplication::clipboard()->text();
        if (!text.isEmpty())
            return text.toUtf8().toStdString();
    }
    return FallbackClipboard();
}

// One template gives both Qt editors the same key and focus forwarding to the window bound in the
// constructor.
template <typename Base>
class CEditWidget : public Base {
public:
    CEditWidget(HWND hwnd, QWidget* parent) : Base(parent) { BindWidget(this, hwnd); }

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        // Taken before ForwardKey, because the window may be destroyed while the key is handled.
        // The check after it then keeps the key from the editor.
        HWND hwnd = WindowOfWidget(this);
        ForwardKey(this, event, true, false);
        if (!IsWindow(hwnd))
            return;
        // Return and Escape go on to the dialog unless the field takes them.
        const bool wantsReturn =
            (StyleOf(hwnd) & (ES_MULTILINE | ES_WANTRETURN)) == (ES_MULTILINE | ES_WANTRETURN);
        // Both style bits are required, so a multi-line field without ES_WANTRETURN passes Return
        // on as well. Qt offers an ignored key event to the parent widget.
        if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && !wantsReturn) {
            event->ignore();
            return;
        }
        if (event->key() == Qt::Key_Escape) {
            event->ignore();
            return;
        }
        Base::keyPressEvent(event);
    }
    void keyReleaseEvent(QKeyEvent* event) override
    {
        ForwardKey(this, event, false, false);
        event->ignore();
    }
    void focusInEvent(QFocusEvent* event) override
    {
        Base::focusInEvent(event);
        ForwardFocusIn(this);
    }
};

bool Bordered(HWND hwnd)
{
    return (StyleOf(hwnd) & WS_BORDER) != 0 ||
           (GetWindowLongPtrA(hwnd, GWL_EXSTYLE) & WS_EX_CLIENTEDGE) != 0;
}

} // namespace

QWidget* MakeEditWidget(HWND hwnd, QWidget* parent)
{
    const bool multi = (StyleOf(hwnd) & ES_MULTILINE) != 0;
    QWidget* widget;
    if (multi) {
        auto* edit = new CEditWidget<QPlainTextEdit>(hwnd, parent);
        edit->setFrameShape(Bordered(hwnd) ? QFrame::StyledPanel : QFrame::NoFrame);
        // textChanged also fires for setPlainText, hence the syncing test. With edit as the
        // context object the connection ends with the widget.
        QObject::connect(edit, &QPlainTextEdit::textChanged, edit, [hwnd, edit] {
            CEditState* state = ControlStateOf<CEditState>(hwnd);
            if (state == nullptr || state->syncing > 0)
                return;
            // The parent may destroy the edit on its notices while the widget is still busy.
            CWidgetEventScope scope(edit);
            PullFromWidget(hwnd, state);
            Changed(hwnd, state);
        });
        widget = edit;
    } else {
        auto* edit = new CEditWidget<QLineEdit>(hwnd, parent);
        edit->setFrame(Bordered(hwnd)); // the widget covers the whole window, its border too
        const DWORD style = StyleOf(hwnd);
        // ES_CENTER is tested first and wins when both alignment bits are set.
        edit->setAlignment((style & ES_CENTER) != 0  ? Qt::AlignHCenter
                           : (style & ES_RIGHT) != 0 ? Qt::AlignRight
                                                     : Qt::AlignLeft);
        if ((style & ES_PASSWORD) != 0)
            edit->setEchoMode(QLineEdit::Password);
        // textEdited fires for the user's edits but not for setText, so pushes do not come back
        // through it.
        QObject::connect(edit, &QLineEdit::textEdited, edit, [hwnd, edit](const QString&) {
            CEditState* state = ControlStateOf<CEditState>(hwnd);
            if (state == nullptr || state->syncing > 0)
                return;
            CWidgetEventScope scope(edit); // as above
            PullFromWidget(hwnd, state);
            Changed(hwnd, state);
        });
        widget = edit;
    }
    if (CEditState* state = ControlStateOf<CEditState>(hwnd)) {
        widget->setFont(QtFontOf(state->font));
        // The widget takes the text the control has so far: no change of the control's.
        const std::string text = TextOf(hwnd);
        ++state->syncing;
        if (auto* line = qobject_cast<QLineEdit*>(widget))
            line->setText(QString::fromUtf8(text.c_str()));
        else if (auto* m = qobject_cast<QPlainTextEdit*>(widget))
            m->setPlainText(QString::fromUtf8(text.c_str()));
        --state->syncing;
    }
    return widget;
}

LRESULT EditProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    CEditState* state = ControlStateOf<CEditState>(hwnd);
    LRESULT result = 0;
    if (HandleFontMessage(state, hwnd, message, wParam, lParam, &result))
        return result;
    switch (message) {
    case WM_CREATE:
        PushToWidget(hwnd, state); // the widget was made before the window had its text
        return 0;
    case WM_SETTEXT: {
        // The default procedure has to run before the push, which reads the window's text. Changed
        // is not used below because it would set the modified flag that a program's own text must
        // leave clear.
        DefWindowProcA(hwnd, message, wParam, lParam);
        state->selStart = state->selEnd = 0;
        state->modified = false;
        PushToWidget(hwnd, state);
        NotifyParent(hwnd, EN_UPDATE);
        NotifyParent(hwnd, EN_CHANGE);
        return TRUE;
    }
    case WM_GETTEXT:
    case WM_GETTEXTLENGTH:
        // The default procedure answers from the window's text, so the widget's current text is
        // stored first.
        PullFromWidget(hwnd, state);
        return DefWindowProcA(hwnd, message, wParam, lParam);
    case EM_GETSEL: {
        PullFromWidget(hwnd, state);
        const DWORD start = static_cast<DWORD>(std::min(state->selStart, state->selEnd));
        const DWORD end = static_cast<DWORD>(std::max(state->selStart, state->selEnd));
        if (wParam != 0)
            *reinterpret_cast<DWORD*>(wParam) = start;
        if (lParam != 0)
            *reinterpret_cast<DWORD*>(lParam) = end;
        // The out parameters carry full 32-bit offsets, while the result has only 16 bits for each
        // end: an offset of 70000 is stored whole but returned as 65535.
        return static_cast<LRESULT>(
            MAKELONG(std::min<DWORD>(start, 0xFFFF), std::min<DWORD>(end, 0xFFFF)));
    }
    case EM_SETSEL: {
        const size_t length = TextOf(hwnd).size();
        const auto start = static_cast<intptr_t>(static_cast<int32_t>(wParam));
        const auto end = static_cast<intptr_t>(static_cast<int32_t>(lParam));
        // The casts through int32_t turn 0xFFFFFFFF into -1 whatever the width of the parameters.
        // Start 0 with end -1 selects the whole text; a negative start collapses the selection at
        // its stored end.
        if (start < 0) {
            state->selStart = state->selEnd =
                std::min<size_t>(state->selEnd, length); // removes the selection
        } else {
            state->selStart = std::min<size_t>(static_cast<size_t>(start), length);
            state->selEnd = end < 0 ? length : std::min<size_t>(static_cast<size_t>(end), length);
        }
        PushToWidget(hwnd, state);
        return 0;
    }
    case EM_REPLACESEL:
        // A null pointer counts as empty text and so deletes the selection. ES_READONLY does not
        // hold this message back, unlike cut, clear and paste.
        ReplaceSelection(hwnd, state, lParam != 0 ? reinterpret_cast<const char*>(lParam) : "");
        return 0;
    case EM_SCROLLCARET:
        return TRUE;
    case EM_LIMITTEXT:
        state->limit = static_cast<size_t>(wParam);
        PushToWidget(hwnd, state);
        return 0;
    case EM_GETMODIFY:
        return state->modified ? TRUE : FALSE;
    case EM_SETMODIFY:
        state->modified = wParam != 0;
        return 0;
    case EM_SETREADONLY: {
        const DWORD style = StyleOf(hwnd);
        // The style bit is the only record of the read-only state; PushToWidget reads it, so it
        // must be written before the push.
        SetWindowLongPtrA(
            hwnd, GWL_STYLE,
            static_cast<LONG>(wParam != 0 ? (style | ES_READONLY) : (style & ~ES_READONLY)));
        PushToWidget(hwnd, state);
        return TRUE;
    }
    case EM_GETLINECOUNT: {
        // Counts line breaks, not wrapped rows: an empty text has 1 line and "a\nb" has 2.
        const std::string text = TextOf(hwnd);
        return 1 + static_cast<LRESULT>(std::count(text.begin(), text.end(), '\n'));
    }
    case EM_CANUNDO:
        return FALSE;
    case WM_COPY:
        SetClipboardText(Selected(hwnd, state));
        return 0;
    case WM_CUT:
        if ((StyleOf(hwnd) & ES_READONLY) != 0)
            return 0;
        // Copied before ReplaceSelection, which removes the selected text.
        SetClipboardText(Selected(hwnd, state));
        ReplaceSelection(hwnd, state, "");
        return 0;
    case WM_CLEAR:
        if ((StyleOf(hwnd) & ES_READONLY) == 0)
            ReplaceSelection(hwnd, state, "");
        return 0;
    case WM_PASTE:
        if ((StyleOf(hwnd) & ES_READONLY) == 0)
            ReplaceSelection(hwnd, state, ClipboardText());
        return 0;
    case WM_CHAR: {
        // With a widget, the widget edits; without one the control does.
        if (WidgetOf(hwnd) != nullptr || (StyleOf(hwnd) & ES_READONLY) != 0)
            return 0;
        if (wParam == VK_BACK) {
            // Without a selection, Backspace extends one backwards over the previous character and
            // lets ReplaceSelection delete it. After "é" the caret is at 2; 2 - 1 lands on the
            // continuation byte and CharacterStart moves to 0, so both bytes go.
            if (state->selStart == state->selEnd && state->selStart > 0) {
                const std::string text = TextOf(hwnd);
                state->selStart = CharacterStart(text, std::min(state->selStart, text.size()) -
                                                           1); // the whole character
            }
            ReplaceSelection(hwnd, state, "");
        } else if (wParam >= 0x20) {
            // One UTF-16 unit may become several bytes: 0xE9 is stored as C3 A9 and moves the
            // caret by 2.
            const QString c(QChar(static_cast<char16_t>(wParam)));
            ReplaceSelection(hwnd, state, c.toUtf8().toStdString());
        }
        return 0;
    }
    case WM_SETFOCUS:
        NotifyParent(hwnd, EN_SETFOCUS);
        return 0;
    case WM_KILLFOCUS:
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
    case WM_GETDLGCODE:
        return 0;
    default:
        return DefWindowProcA(hwnd, message, wParam, lParam);
    }
}
