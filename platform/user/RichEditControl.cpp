// "RICHEDIT": formatted text in a Qt text document that the control owns (shared with its Qt
// text edit while one shows it). Messages work on the document through a cursor; the widget's
// cursor is the selection while it exists. Notifications wait until the outermost message (or
// the user's edit) is done, then go out once: EN_CHANGE through WM_COMMAND, EN_SELCHANGE
// through WM_NOTIFY, each only when its bit is in the event mask. Its streams are in
// RichEditStreams.cpp.
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QPalette>
#include <QTextBlock>
#include <QTextCursor>
#include <optional>
#include <QTextDocument>
#include <QTextEdit>
#include <cstring>
#include <memory>

#include "platform/user/Clipboard.h"
#include "platform/user/ControlSupport.h"
#include "platform/user/RichEditState.h"
#include "platform/user/RichEditText.h"
#include "platform/user/Styles.h"
#include "platform/user/WindowWidget.h"

using namespace richedit;

namespace {

// The text formats EM_CANPASTE knows, besides the registered RTF formats.
constexpr WPARAM kTextFormats[] = {CF_TEXT, CF_OEMTEXT, CF_UNICODETEXT};

// The format before any WM_SETFONT or EM_SETCHARFORMAT. Fields not set here keep the defaults of
// SRichCharProps.
SRichCharProps InitialProps()
{
    SRichCharProps props;
    props.face = QStringLiteral("MS Sans Serif");
    return props;
}

class CRichEditWidget;
CRichEditWidget* RichWidgetOf(HWND hwnd);
void Flush(HWND hwnd);
void FlushFromWidget(HWND hwnd);

// Builds the document on the first call and returns at once on later ones. RichEditProc and
// MakeRichEditWidget both call it first, since the code behind them uses state->document without a
// null check.
void EnsureDocument(HWND hwnd, CRichEditState* state)
{
    if (state->document)
        return;
    state->defaults = RichFormatOf(InitialProps());
    state->document = std::make_shared<QTextDocument>();
    state->document->setUndoRedoEnabled(true);
    state->cursor = QTextCursor(state->document.get());
    state->cursor.setBlockCharFormat(state->defaults);
    state->cursor.setCharFormat(state->defaults);
    // The formatting above is setup, so it must not be left as a step that EM_UNDO could take
    // back.
    state->document->clearUndoRedoStacks();
    // Connected after the setup, so the initial formatting does not count as a change. The lambda
    // keeps the window handle and looks the state up each time, because the document is shared
    // with the widget and the state may be gone when the signal comes.
    QObject::connect(state->document.get(), &QTextDocument::contentsChange, state->document.get(),
                     [hwnd](int, int, int) {
                         CRichEditState* s = ControlStateOf<CRichEditState>(hwnd);
                         // quiet is raised around format changes, which Qt also reports through
                         // contentsChange; they must not lead to EN_UPDATE or EN_CHANGE.
                         if (s == nullptr || s->quiet > 0)
                             return;
                         s->changed = true;
                         // Inside a message or a UserEdit, depth is above 0 and the flush waits
                         // for the end. At depth 0 nothing else would send the notification, so it
                         // goes out here.
                         if (s->depth == 0)
                             FlushFromWidget(hwnd);
                     });
}

// ---- the widget ----

class CRichEditWidget : public QTextEdit {
public:
    // The shared pointer keeps the document alive for as long as the widget shows it, even if the
    // control's state is released first.
    CRichEditWidget(HWND hwnd, QWidget* parent, std::shared_ptr<QTextDocument> document)
        : QTextEdit(parent), mDocument(std::move(document))
    {
        BindWidget(this, hwnd);
        setDocument(mDocument.get());
        setAcceptRichText(true);
    }
    ~CRichEditWidget() override
    {
        // The document may outlive this widget (the control keeps it): let go of it first.
        blockSignals(true);
        // Must run in the destructor body: mDocument is released right after it, while the
        // QTextEdit base is still alive and would otherwise point at a document that may be gone.
        setDocument(nullptr);
    }

protected:
    // The window sees the key before the text edit does. Return, Enter and Escape may be left to
    // the parent widget; other keys become one edit through UserEdit.
    void keyPressEvent(QKeyEvent* event) override
    {
        HWND hwnd = WindowOfWidget(this);
        ForwardKey(this, event, true, false);
        // The handler behind ForwardKey may have destroyed the window, after which neither its
        // style nor its state may be used.
        if (!IsWindow(hwnd))
            return;
        // Both bits are needed: a multi-line control without ES_WANTRETURN still leaves Return to
        // the parent, and so does a single-line one with it.
        const bool wantsReturn =
            (StyleOf(hwnd) & (ES_MULTILINE | ES_WANTRETURN)) == (ES_MULTILINE | ES_WANTRETURN);
        if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && !wantsReturn) {
            event->ignore();
            return;
        }
        // Ignored so that it travels on to the parent widget, where a dialog can treat it as
        // cancel.
        if (event->key() == Qt::Key_Escape) {
            event->ignore();
            return;
        }
        UserEdit(hwnd, [&] { QTextEdit::keyPressEvent(event); });
    }
    void keyReleaseEvent(QKeyEvent* event) override
    {
        ForwardKey(this, event, false, false);
        event->ignore();
    }
    void focusInEvent(QFocusEvent* event) override
    {
        QTextEdit::focusInEvent(event);
        ForwardFocusIn(this);
    }
    // Qt calls this for copy, cut and drag from the widget, so these offer the same text and RTF
    // as WM_COPY.
    QMimeData* createMimeDataFromSelection() const override;
    bool canInsertFromMimeData(const QMimeData* source) const override
    {
        return RichMimeHasContent(*source);
    }
    // Qt calls this for paste and drop into the widget, so both read content the way WM_PASTE
    // does.
    void insertFromMimeData(const QMimeData* source) override;

    // Runs one edit of the user's as one message: its notifications go out once at the end.
    template <typename F>
    static void UserEdit(HWND hwnd, F&& edit)
    {
        CRichEditState* state = ControlStateOf<CRichEditState>(hwnd);
        // With no state there is nothing to count or notify, but the edit itself still has to
        // happen.
        if (state == nullptr) {
            edit();
            return;
        }
        ++state->depth;
        edit();
        // The state is looked up again because the edit may have destroyed the control. Comparing
        // it with the old pointer comes first, so depth is touched only on a state that is still
        // there.
        if (CRichEditState* s = ControlStateOf<CRichEditState>(hwnd); s == state && --s->depth == 0)
            FlushFromWidget(hwnd);
    }

private:
    std::shared_ptr<QTextDocument> mDocument;
};

// Null when the window is unknown, has no widget yet, or has a widget of another class. The rest
// of the code takes null to mean that state->cursor alone holds the selection.
CRichEditWidget* RichWidgetOf(HWND hwnd)
{
    WindowRef window = FindWindowObject(hwnd);
    return window ? dynamic_cast<CRichEditWidget*>(window->widget) : nullptr;
}

// The notifications of what the user did, sent while the widget may still be inside its own
// event handling: a parent that destroys the control on one lets the widget go only once that
// handling is done.
void FlushFromWidget(HWND hwnd)
{
    // Without a widget there is no Qt event handling to protect, so the flush needs no scope.
    CRichEditWidget* widget = RichWidgetOf(hwnd);
    if (widget == nullptr) {
        Flush(hwnd);
        return;
    }
    CWidgetEventScope scope(widget);
    Flush(hwnd);
}

// The background colour; without ES_NOHIDESEL the selection does not show while the control
// has no focus.
void ApplyPalette(QTextEdit* widget, HWND hwnd, const CRichEditState* state)
{
    // Starts from the widget's present palette, so only the background and the inactive selection
    // colours change.
    QPalette palette = widget->palette();
    const QColor base =
        ToQColor(state->systemBackground ? GetSysColor(COLOR_WINDOW) : state->background);
    palette.setColor(QPalette::Base, base);
    // Hiding works by colour: the inactive highlight takes the background colour and the
    // highlighted text the normal text colour, so selected text looks like the rest while the
    // selection itself stays in place.
    const bool hide = (StyleOf(hwnd) & ES_NOHIDESEL) == 0;
    palette.setColor(QPalette::Inactive, QPalette::Highlight,
                     hide ? base : palette.color(QPalette::Active, QPalette::Highlight));
    palette.setColor(QPalette::Inactive, QPalette::HighlightedText,
                     hide ? palette.color(QPalette::Active, QPalette::Text)
                          : palette.color(QPalette::Active, QPalette::HighlightedText));
    widget->setPalette(palette);
}

// ---- positions ----

// Cursor moves by position only: moves by text units would lay the document out, which a
// control without a widget never needs.
void SelectAll(QTextCursor& cursor)
{
    cursor.setPosition(0);
    cursor.setPosition(LastPosition(*cursor.document()), QTextCursor::KeepAnchor);
}

// Turns a byte offset of the UTF-8 text into a document position, which counts UTF-16 units. A
// negative offset or one at or past the end gives the last position. For the text "é", line break,
// "b", byte 3 follows two bytes of "é" and one of the break, so the result is 2.
int DocumentPosition(const QTextDocument& document, LONG bytes)
{
    const int last = LastPosition(document);
    if (bytes < 0)
        return last;
    const std::string text = RichPlainText(document, 0, last);
    if (static_cast<size_t>(bytes) >= text.size())
        return last;
    return std::min(last, static_cast<int>(QString::fromUtf8(text.data(), bytes).size()));
}

// Gives the selection's ends in order, whichever end the caret is at. Each end is measured by
// BytePosition, which builds the text up to it, so the cost grows with the position.
void SelectionBytes(HWND hwnd, CRichEditState* state, LONG* start, LONG* end)
{
    const QTextCursor& cursor = CursorOf(hwnd, state);
    *start = BytePosition(*state->document, cursor.selectionStart());
    *end = BytePosition(*state->document, cursor.selectionEnd());
}

// EM_SETSEL and EM_EXSETSEL: 0 to -1 selects everything, a start of -1 removes the selection.
void Select(HWND hwnd, CRichEditState* state, LONG anchor, LONG active)
{
    QTextCursor& cursor = CursorOf(hwnd, state);
    const QTextDocument& document = *state->document;
    if (anchor < 0) {
        // The caret stays where it is; only the anchor moves to it.
        cursor.clearSelection();
    } else if (anchor == 0 && active < 0) {
        SelectAll(cursor);
    } else {
        // The first call places anchor and caret together and the second moves only the caret. A
        // negative end gives the last position, so 5 to -1 selects from byte 5 to the end; an end
        // before the start leaves the caret in front of the anchor.
        cursor.setPosition(DocumentPosition(document, anchor));
        cursor.setPosition(DocumentPosition(document, active), QTextCursor::KeepAnchor);
    }
    ShowCursor(hwnd, state);
}

// ---- notifications ----

void Flush(HWND hwnd)
{
    // Each round sends at most one kind of notification, text change first, then looks again,
    // since the parent may have edited the text, moved the selection or destroyed the control
    // meanwhile. The state is therefore fetched anew each time. The limit of 16 ends a call in
    // which every round finds something new.
    for (int round = 0; round < 16; ++round) {
        CRichEditState* state = ControlStateOf<CRichEditState>(hwnd);
        if (state == nullptr || state->destroying || !state->document)
            return;
        if (state->changed) {
            // Cleared before the parent is told, so that an edit the parent makes in its handler
            // sets the flag again and is not lost.
            state->changed = false;
            // Copied first, because the EN_UPDATE handler may destroy the control and state with
            // it; the IsWindow check before EN_CHANGE is there for the same reason.
            const DWORD mask = state->eventMask;
            if ((mask & ENM_UPDATE) != 0)
                NotifyParent(hwnd, EN_UPDATE);
            if ((mask & ENM_CHANGE) != 0 && IsWindow(hwnd))
                NotifyParent(hwnd, EN_CHANGE);
            continue;
        }
        const QTextCursor& cursor = CursorOf(hwnd, state);
        // Anchor and caret are compared, not start and end, so turning a selection round counts as
        // a change too. When both match what was last recorded, nothing is left to send.
        if (cursor.anchor() == state->notifiedAnchor &&
            cursor.position() == state->notifiedPosition)
            return;
        // Recorded before sending and even when ENM_SELCHANGE is off. The next round then finds no
        // difference, and switching the bit on later does not report an old move.
        state->notifiedAnchor = cursor.anchor();
        state->notifiedPosition = cursor.position();
        if ((state->eventMask & ENM_SELCHANGE) == 0)
            continue;
        HWND parent = GetParent(hwnd);
        if (parent == nullptr)
            continue;
        SELCHANGE change{};
        change.nmhdr.hwndFrom = hwnd;
        change.nmhdr.idFrom = static_cast<UINT_PTR>(GetDlgCtrlID(hwnd));
        change.nmhdr.code = static_cast<UINT>(EN_SELCHANGE);
        LONG start = 0;
        LONG end = 0;
        SelectionBytes(hwnd, state, &start, &end);
        change.chrg = CHARRANGE{start, end};
        // The lengths are in bytes: 3 to 3 is SEL_EMPTY, 3 to 4 is SEL_TEXT, and 3 to 8 adds
        // SEL_MULTICHAR.
        change.seltyp =
            start == end ? SEL_EMPTY : (end - start > 1 ? SEL_TEXT | SEL_MULTICHAR : SEL_TEXT);
        // change lives on this stack frame, so the parent may read it only during the call.
        // Nothing uses state after this until the next round fetches it again.
        SendMessageA(parent, WM_NOTIFY, change.nmhdr.idFrom, reinterpret_cast<LPARAM>(&change));
    }
}

// Replaces everything and starts afresh: default format, caret at the start, no undo steps and the
// modified flag off. The contentsChange signal still marks the text as changed, so EN_CHANGE
// follows if the mask asks for it.
void SetText(HWND hwnd, CRichEditState* state, const std::string& text)
{
    ResetDocument(state);
    state->cursor.insertText(RichTextOfBytes(text), state->defaults);
    state->cursor.setPosition(0);
    // Clearing comes after the insertion, otherwise undo could bring back the text from before.
    state->document->clearUndoRedoStacks();
    state->document->setModified(false);
    ShowCursor(hwnd, state);
}

// The window style is the one record of read-only; EM_SETREADONLY updates it together with the
// widget.
bool ReadOnly(HWND hwnd) { return (StyleOf(hwnd) & ES_READONLY) != 0; }

// Qt takes ownership of the returned object. The initial format stands in when the control's state
// is already gone.
QMimeData* CRichEditWidget::createMimeDataFromSelection() const
{
    CRichEditState* state = ControlStateOf<CRichEditState>(WindowOfWidget(this));
    return RichMimeOf(RichContentOfSelection(
        textCursor(), state != nullptr ? state->defaults : RichFormatOf(InitialProps())));
}

void CRichEditWidget::insertFromMimeData(const QMimeData* source)
{
    HWND hwnd = WindowOfWidget(this);
    // Read before the edit starts, so the insertion works from its own copy and no longer needs
    // source.
    const SRichContent content = RichContentOfMime(*source);
    UserEdit(hwnd, [&] {
        CRichEditState* state = ControlStateOf<CRichEditState>(hwnd);
        // textCursor() returns a copy, so the caret moves in the widget only when setTextCursor
        // puts it back.
        QTextCursor cursor = textCursor();
        InsertRichContent(cursor, content,
                          state != nullptr ? state->defaults : RichFormatOf(InitialProps()));
        setTextCursor(cursor);
    });
}

// ---- character formats ----

DWORD GetSelectionFormat(HWND hwnd, CRichEditState* state, CHARFORMATA* format)
{
    const QTextCursor& cursor = CursorOf(hwnd, state);
    SRichCharProps first = RichPropsOf(cursor.charFormat(), state->defaults);
    DWORD mask = kRichCharMask;
    if (cursor.hasSelection()) {
        const int start = cursor.selectionStart();
        const int end = cursor.selectionEnd();
        bool seen = false;
        // Blocks are the paragraphs and fragments the runs of one format in them. The loop starts
        // at the paragraph holding the selection's start and stops at the first one that begins at
        // or after its end.
        for (QTextBlock block = state->document->findBlock(start);
             block.isValid() && block.position() < end; block = block.next()) {
            for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it) {
                const QTextFragment fragment = it.fragment();
                // Fragments are half-open ranges: with a selection from 5 to 8, a run covering 2
                // to 5 only touches it and is skipped, while one starting at 7 counts.
                if (!fragment.isValid() || fragment.position() >= end ||
                    fragment.position() + fragment.length() <= start)
                    continue;
                const SRichCharProps props = RichPropsOf(fragment.charFormat(), state->defaults);
                if (!seen)
                    first = props;
                else
                    mask &= ~RichDifferences(first, props);
                seen = true;
            }
        }
    }
    FillRichCharFormat(first, mask, format);
    return mask;
}

// Once the control has text, only the stored default changes here; the text itself is not walked
// or reformatted.
void SetDefaultFormat(CRichEditState* state, const SRichCharProps& props)
{
    state->defaults = RichFormatOf(props);
    if (state->document->isEmpty()) {
        // An empty control types in the default format.
        QTextCursor cursor(state->document.get());
        cursor.setBlockCharFormat(state->defaults);
        state->cursor.setCharFormat(state->defaults);
    }
}

BOOL SetCharFormat(HWND hwnd, CRichEditState* state, WPARAM target, const CHARFORMATA& format)
{
    // SCF_DEFAULT is 0, so it has to be compared as a whole value; a bit test could not find it.
    if (target == SCF_DEFAULT) {
        SetDefaultFormat(
            state, ApplyRichCharFormat(RichPropsOf(QTextCharFormat(), state->defaults), format));
        return TRUE;
    }
    // The modifier is merged into the existing formats, so what it does not set stays as it was:
    // making a mixed selection bold keeps its different colours.
    const QTextCharFormat modifier = RichModifierOf(format, state->defaults);
    // Keeps the format change from being taken for a text change. The matching decrement below
    // must be reached on every path, or EN_CHANGE would stay silent for good.
    ++state->quiet;
    if ((target & SCF_ALL) != 0) {
        // A separate cursor, so that formatting the whole text leaves the user's selection alone.
        QTextCursor all(state->document.get());
        SelectAll(all);
        all.mergeCharFormat(modifier);
        // Paragraphs without text have no characters to format; their block format decides how
        // text typed there will look.
        all.mergeBlockCharFormat(modifier);
    } else {
        QTextCursor& cursor = CursorOf(hwnd, state);
        cursor.mergeCharFormat(modifier);
        // An empty document has only its one paragraph's format to hold the change for text typed
        // later.
        if (state->document->isEmpty())
            cursor.mergeBlockCharFormat(modifier);
        ShowCursor(hwnd, state);
    }
    --state->quiet;
    return TRUE;
}

// ---- paragraph formats ----

DWORD GetParagraphFormat(HWND hwnd, CRichEditState* state, PARAFORMAT* format)
{
    const QTextCursor& cursor = CursorOf(hwnd, state);
    const QTextBlock first = state->document->findBlock(cursor.selectionStart());
    const QTextBlock last = state->document->findBlock(cursor.selectionEnd());
    const WORD alignment = RichAlignmentOf(first.blockFormat().alignment());
    DWORD mask = PFM_ALIGNMENT;
    for (QTextBlock block = first; block.isValid() && block.blockNumber() <= last.blockNumber();
         block = block.next())
        if (RichAlignmentOf(block.blockFormat().alignment()) != alignment)
            mask = 0;
    // cbSize belongs to the caller and is kept across the clearing. Only sizeof(PARAFORMAT) bytes
    // are cleared, so the tail of a larger structure is left untouched.
    const UINT size = format->cbSize;
    std::memset(format, 0, sizeof(PARAFORMAT));
    format->cbSize = size;
    format->dwMask = mask;
    format->wAlignment = alignment;
    return mask;
}

BOOL SetParagraphFormat(HWND hwnd, CRichEditState* state, const PARAFORMAT& format)
{
    // Only alignment is applied. A request for indents, tabs or numbering alone changes nothing
    // and still reports success.
    if ((format.dwMask & PFM_ALIGNMENT) == 0)
        return TRUE;
    // The accepted values run from 1 (PFA_LEFT) to 4 (PFA_JUSTIFY); 0 or 5 returns FALSE before
    // anything is changed.
    if (format.wAlignment < PFA_LEFT || format.wAlignment > PFA_JUSTIFY)
        return FALSE;
    QTextBlockFormat modifier;
    modifier.setAlignment(QtAlignmentOf(format.wAlignment));
    ++state->quiet;
    QTextCursor& cursor = CursorOf(hwnd, state);
    // Applies to each paragraph the selection touches, or to the caret's paragraph when nothing is
    // selected.
    cursor.mergeBlockFormat(modifier);
    ShowCursor(hwnd, state);
    --state->quiet;
    return TRUE;
}

// ---- fonts ----

// WM_SETFONT also makes the font the default character format, as the control's own font.
void AdoptFont(CRichEditState* state, HFONT font)
{
    LOGFONTA logFont{};
    // A null font or one GetObjectA cannot describe leaves the default format unchanged.
    if (font == nullptr || GetObjectA(font, sizeof(logFont), &logFont) == 0)
        return;
    // Starts from the present defaults, so properties a LOGFONTA does not carry, such as the
    // colour, are kept.
    SRichCharProps props = RichPropsOf(QTextCharFormat(), state->defaults);
    // strnlen stops at LF_FACESIZE, so a name that fills the array without a terminating zero is
    // not read past its end.
    props.face = QString::fromUtf8(
        logFont.lfFaceName, static_cast<qsizetype>(strnlen(logFont.lfFaceName, LF_FACESIZE)));
    props.charSet = logFont.lfCharSet;
    props.pitchAndFamily = logFont.lfPitchAndFamily;
    // The sign of lfHeight is dropped, as only the size matters here. A twip is 1/1440 inch, so 16
    // pixels at 96 per inch become 16 * 1440 / 96 = 240 twips, or 12 points. A height of 0 keeps
    // the size already set.
    const LONG pixels = logFont.lfHeight < 0 ? -logFont.lfHeight : logFont.lfHeight;
    if (pixels > 0)
        props.twips = static_cast<int>(pixels * 1440 / GetDeviceCaps(nullptr, LOGPIXELSY));
    // LOGFONTA weights run up to 1000 with 400 as normal, but the format knows only bold or not:
    // 600 (semi-bold) and up count as bold.
    props.bold = logFont.lfWeight >= 600;
    props.italic = logFont.lfItalic != 0;
    props.underline = logFont.lfUnderline != 0;
    props.strikeOut = logFont.lfStrikeOut != 0;
    SetDefaultFormat(state, props);
}

// ---- messages ----

LRESULT CopyText(const std::string& text, LPSTR buffer)
{
    if (buffer == nullptr)
        return 0;
    std::memcpy(buffer, text.data(), text.size());
    buffer[text.size()] = 0;
    return static_cast<LRESULT>(text.size());
}

// The window's own life: its widget made and let go, focus, painting and dialog keys. Answers
// nothing for a message it does not handle.
std::optional<LRESULT> WindowMessage(HWND hwnd, CRichEditState* state, UINT message, WPARAM wParam,
                                     LPARAM lParam)
{
    switch (message) {
    case WM_CREATE: {
        // The window's text is copied under the lock, which is released when the lambda returns,
        // so SetText runs without holding it.
        const std::string initial = [&] {
            WindowRef window = FindWindowObject(hwnd);
            std::lock_guard lock(WindowsMutex());
            return window ? window->text : std::string();
        }();
        if (!initial.empty())
            SetText(hwnd, state, initial);
        if (CRichEditWidget* widget = RichWidgetOf(hwnd))
            widget->setReadOnly(ReadOnly(hwnd));
        return 0;
    }
    case WM_DESTROY:
        // From here on Flush returns at once, so taking the control down sends the parent no
        // EN_CHANGE or EN_SELCHANGE.
        state->destroying = true;
        return 0;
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
        // Only the background is filled, in the same colour ApplyPalette gives the widget; drawing
        // the text is left to the widget.
        HBRUSH brush = CreateSolidBrush(state->systemBackground ? GetSysColor(COLOR_WINDOW)
                                                                : state->background);
        FillRect(hdc, &client, brush);
        DeleteObject(brush);
        EndPaint(hwnd, &ps);
        return 0;
    }
    case WM_GETDLGCODE:
        // Zero asks for no special keys, so Tab, the arrows, Return and Escape stay with the
        // dialog.
        return 0;
    default:
        return std::nullopt;
    }
}

// The text: setting, reading, replacing, counting lines and typed characters. Answers nothing for a
// message it does not handle.
std::optional<LRESULT> TextMessage(HWND hwnd, CRichEditState* state, UINT message, WPARAM wParam,
                                   LPARAM lParam)
{
    QTextDocument& document = *state->document;
    switch (message) {
    case WM_SETTEXT:
        SetText(hwnd, state, lParam != 0 ? reinterpret_cast<const char*>(lParam) : "");
        return TRUE;
    case WM_GETTEXT:
    case WM_GETTEXTLENGTH: {
        // The window's text is the document's, for the default procedure to hand out.
        const std::string text = RichPlainText(document, 0, LastPosition(document));
        if (WindowRef window = FindWindowObject(hwnd)) {
            std::lock_guard lock(WindowsMutex());
            // Refreshed for each request, because edits go to the document and leave window->text
            // as it was.
            window->text = text;
        }
        // Deliberately unanswered, so that Handle passes the message on to DefWindowProcA with the
        // text now up to date.
        return std::nullopt;
    }
    case EM_GETTEXTRANGE: {
        auto* range = reinterpret_cast<TEXTRANGEA*>(lParam);
        if (range == nullptr)
            return 0;
        const std::string text = RichPlainText(document, 0, LastPosition(document));
        // The range is fitted to the text instead of being refused. With 5 bytes of text, 2 to 9
        // becomes 2 to 5 and copies 3 bytes, and 4 to 1 becomes 4 to 4 and copies only the
        // terminating zero. A negative end means the end of the text.
        const size_t start = std::min<size_t>(
            static_cast<size_t>(std::max<LONG>(range->chrg.cpMin, 0)), text.size());
        const size_t end =
            range->chrg.cpMax < 0
                ? text.size()
                : std::clamp<size_t>(static_cast<size_t>(range->chrg.cpMax), start, text.size());
        return CopyText(text.substr(start, end - start), range->lpstrText);
    }
    case EM_REPLACESEL: {
        // Read-only is not tested here: it holds back typing, cutting and pasting, while the
        // program can still replace text.
        QTextCursor& cursor = CursorOf(hwnd, state);
        cursor.insertText(RichTextOfBytes(lParam != 0 ? reinterpret_cast<const char*>(lParam) : ""),
                          RichFormatAtSelection(cursor));
        if (wParam == 0)
            document.clearUndoRedoStacks(); // a change that cannot be undone makes older steps
                                            // meaningless
        ShowCursor(hwnd, state);
        return 0;
    }
    case EM_GETLINECOUNT:
        // Counts paragraphs, not the lines a widget wraps them into; an empty document has one.
        return document.blockCount();
    case WM_CHAR: {
        // With a widget, the widget edits; without one the control does.
        if (RichWidgetOf(hwnd) != nullptr || ReadOnly(hwnd))
            return 0;
        // Used directly instead of through CursorOf, since this point is reached only without a
        // widget.
        QTextCursor& cursor = state->cursor;
        if (wParam == VK_BACK) {
            if (!cursor.hasSelection()) {
                // The whole character: both halves of a surrogate pair.
                const int at = cursor.position();
                // With an emoji at positions 4 and 5 and the caret at 6, 5 holds the low half and
                // 4 the high half, so both are removed. At the start of the text characterAt(-1)
                // gives a null character, the new position is held at 0, and nothing is selected
                // or removed.
                const QChar before = state->document->characterAt(at - 1);
                const int back = before.isLowSurrogate() &&
                                         state->document->characterAt(at - 2).isHighSurrogate()
                                     ? 2
                                     : 1;
                cursor.setPosition(std::max(at - back, 0), QTextCursor::KeepAnchor);
            }
            cursor.removeSelectedText();
        } else if (wParam == VK_RETURN) {
            // A single-line control drops Return, so its text stays one paragraph.
            if ((StyleOf(hwnd) & ES_MULTILINE) != 0)
                cursor.insertBlock();
        } else if (wParam >= 0x20) {
            // One UTF-16 unit is inserted per message, so a character outside the basic plane
            // arrives as two messages, one for each half.
            cursor.insertText(QString(QChar(static_cast<char16_t>(wParam))));
        }
        return 0;
    }
    default:
        return std::nullopt;
    }
}

// The selection and the caret. Answers nothing for a message it does not handle.
std::optional<LRESULT> SelectionMessage(HWND hwnd, CRichEditState* state, UINT message,
                                        WPARAM wParam, LPARAM lParam)
{
    QTextDocument& document = *state->document;
    switch (message) {
    case EM_GETSEL: {
        LONG start = 0;
        LONG end = 0;
        SelectionBytes(hwnd, state, &start, &end);
        // Both output pointers are optional; a caller may use the packed return value alone.
        if (wParam != 0)
            *reinterpret_cast<DWORD*>(wParam) = static_cast<DWORD>(start);
        if (lParam != 0)
            *reinterpret_cast<DWORD*>(lParam) = static_cast<DWORD>(end);
        // The result packs two 16-bit halves. An end beyond 65535 does not fit, so -1 is returned
        // and the caller must use the pointers or EM_EXGETSEL.
        return start > 0xFFFF || end > 0xFFFF ? -1 : static_cast<LRESULT>(MAKELONG(start, end));
    }
    case EM_SETSEL:
        // Narrowing to 32 bits first makes an end passed as 0xFFFFFFFF come out as -1, even though
        // WPARAM and LPARAM may be 64 bits wide.
        Select(hwnd, state, static_cast<LONG>(static_cast<int32_t>(wParam)),
               static_cast<LONG>(static_cast<int32_t>(lParam)));
        return 0;
    case EM_EXGETSEL: {
        auto* range = reinterpret_cast<CHARRANGE*>(lParam);
        if (range != nullptr)
            SelectionBytes(hwnd, state, &range->cpMin, &range->cpMax);
        return 0;
    }
    case EM_EXSETSEL: {
        const auto* range = reinterpret_cast<const CHARRANGE*>(lParam);
        if (range != nullptr)
            Select(hwnd, state, range->cpMin, range->cpMax);
        // Measured after the selection is set, so the caller sees the end that was really reached:
        // asking for 0 to 100 in a text of 5 bytes returns 5.
        return BytePosition(document, CursorOf(hwnd, state).selectionEnd());
    }
    case EM_GETSELTEXT: {
        const QTextCursor& cursor = CursorOf(hwnd, state);
        return CopyText(RichPlainText(document, cursor.selectionStart(), cursor.selectionEnd()),
                        reinterpret_cast<LPSTR>(lParam));
    }
    case EM_SCROLLCARET:
        // Without a widget there is nothing to scroll, and the message still reports success.
        if (CRichEditWidget* widget = RichWidgetOf(hwnd))
            widget->ensureCursorVisible();
        return TRUE;
    default:
        return std::nullopt;
    }
}

// The event mask, the background colour and the character and paragraph formats. Answers nothing
// for a message it does not handle.
std::optional<LRESULT> FormatMessage(HWND hwnd, CRichEditState* state, UINT message, WPARAM wParam,
                                     LPARAM lParam)
{
    switch (message) {
    case EM_SETEVENTMASK: {
        const DWORD previous = state->eventMask;
        // Flush reads the mask when it sends, so a new mask also governs changes still waiting.
        state->eventMask = static_cast<DWORD>(lParam);
        return static_cast<LRESULT>(previous);
    }
    case EM_GETEVENTMASK:
        return static_cast<LRESULT>(state->eventMask);
    case EM_SETBKGNDCOLOR: {
        // Worked out before the fields are overwritten, and given as a real colour even when the
        // system colour was in use.
        const COLORREF previous =
            state->systemBackground ? GetSysColor(COLOR_WINDOW) : state->background;
        state->systemBackground = wParam != 0;
        // Stored in either case, but it has no effect while systemBackground is set.
        state->background = static_cast<COLORREF>(lParam);
        if (CRichEditWidget* widget = RichWidgetOf(hwnd))
            ApplyPalette(widget, hwnd, state);
        InvalidateRect(hwnd, nullptr, TRUE);
        return static_cast<LRESULT>(previous);
    }
    case EM_GETCHARFORMAT: {
        auto* format = reinterpret_cast<CHARFORMATA*>(lParam);
        // cbSize must be set by the caller even for a query. A smaller structure is refused, as
        // filling it would write past its end.
        if (format == nullptr || format->cbSize < sizeof(CHARFORMATA))
            return 0;
        if (wParam == SCF_DEFAULT) {
            // An empty character format has no properties of its own, so what is reported is the
            // default format, with every supported bit valid.
            FillRichCharFormat(RichPropsOf(QTextCharFormat(), state->defaults), kRichCharMask,
                               format);
            return static_cast<LRESULT>(kRichCharMask);
        }
        return static_cast<LRESULT>(GetSelectionFormat(hwnd, state, format));
    }
    case EM_SETCHARFORMAT: {
        const auto* format = reinterpret_cast<const CHARFORMATA*>(lParam);
        if (format == nullptr || format->cbSize < sizeof(CHARFORMATA))
            return FALSE;
        return SetCharFormat(hwnd, state, wParam, *format);
    }
    case EM_GETPARAFORMAT: {
        auto* format = reinterpret_cast<PARAFORMAT*>(lParam);
        if (format == nullptr || format->cbSize < sizeof(PARAFORMAT))
            return 0;
        return static_cast<LRESULT>(GetParagraphFormat(hwnd, state, format));
    }
    case EM_SETPARAFORMAT: {
        const auto* format = reinterpret_cast<const PARAFORMAT*>(lParam);
        if (format == nullptr || format->cbSize < sizeof(PARAFORMAT))
            return FALSE;
        return SetParagraphFormat(hwnd, state, *format);
    }
    default:
        return std::nullopt;
    }
}

// Text and RTF streams in and out (RichEditStreams.cpp does the work). Answers nothing for a
// message it does not handle.
std::optional<LRESULT> StreamMessage(HWND hwnd, CRichEditState* state, UINT message, WPARAM wParam,
                                     LPARAM lParam)
{
    switch (message) {
    case EM_STREAMIN:
        // StreamIn takes no state pointer and has to find it from hwnd; the caller's callback runs
        // meanwhile and may destroy the window.
        return StreamIn(hwnd, wParam, reinterpret_cast<EDITSTREAM*>(lParam));
    case EM_STREAMOUT:
        return StreamOut(hwnd, state, wParam, reinterpret_cast<EDITSTREAM*>(lParam));
    default:
        return std::nullopt;
    }
}

// Undo and redo, the clipboard, read-only and the modified flag. Answers nothing for a message it
// does not handle.
std::optional<LRESULT> EditingMessage(HWND hwnd, CRichEditState* state, UINT message, WPARAM wParam,
                                      LPARAM lParam)
{
    QTextDocument& document = *state->document;
    switch (message) {
    case EM_CANPASTE: {
        // Read through the same function as WM_PASTE, so the answer matches what a paste would
        // find.
        const SRichContent content = RichClipboardContent();
        const bool any = !content.text.empty() || !content.rtf.empty();
        if (wParam == 0)
            return any ? TRUE : FALSE;
        // Any content will do for a text format, even RTF without plain text. The RTF formats
        // below need real RTF.
        for (WPARAM format : kTextFormats)
            if (wParam == format)
                return any ? TRUE : FALSE;
        // The registered RTF formats, when the clipboard holds RTF.
        if (wParam == RegisterClipboardFormatA(CF_RTF) ||
            wParam == RegisterClipboardFormatA(CF_RTFNOOBJS))
            return content.rtf.empty() ? FALSE : TRUE;
        return FALSE;
    }
    case EM_CANUNDO:
        return document.isUndoAvailable() ? TRUE : FALSE;
    case EM_CANREDO:
        return document.isRedoAvailable() ? TRUE : FALSE;
    case EM_UNDO:
    case WM_UNDO:
    case EM_REDO: {
        const bool undo = message != EM_REDO;
        // Returns FALSE when there is no step to take, and the selection is then left alone.
        if (undo ? !document.isUndoAvailable() : !document.isRedoAvailable())
            return FALSE;
        QTextCursor& cursor = CursorOf(hwnd, state);
        // Passing the cursor makes Qt move it to where the step was undone or redone; ShowCursor
        // then carries that place to the widget.
        if (undo)
            document.undo(&cursor);
        else
            document.redo(&cursor);
        ShowCursor(hwnd, state);
        return TRUE;
    }
    case EM_SETREADONLY: {
        const DWORD style = StyleOf(hwnd);
        // The style must change along with the widget: ReadOnly, which guards typing without a
        // widget, cutting and pasting, looks only at the style.
        SetWindowLongPtrA(
            hwnd, GWL_STYLE,
            static_cast<LONG>(wParam != 0 ? (style | ES_READONLY) : (style & ~ES_READONLY)));
        if (CRichEditWidget* widget = RichWidgetOf(hwnd))
            widget->setReadOnly(wParam != 0);
        return TRUE;
    }
    case EM_GETMODIFY:
        return document.isModified() ? TRUE : FALSE;
    case EM_SETMODIFY:
        document.setModified(wParam != 0);
        return 0;
    case WM_COPY:
        // CursorOf has just copied the widget's cursor into state->cursor, so the next line uses
        // the current selection. An empty selection leaves the clipboard as it was.
        if (CursorOf(hwnd, state).hasSelection())
            CopyRichContent(RichContentOfSelection(state->cursor, state->defaults));
        return 0;
    case WM_CUT:
    case WM_CLEAR: {
        QTextCursor& cursor = CursorOf(hwnd, state);
        // WM_CLEAR and WM_CUT share this guard. A read-only control copies nothing on WM_CUT
        // either, though WM_COPY still works on it.
        if (ReadOnly(hwnd) || !cursor.hasSelection())
            return 0;
        if (message == WM_CUT)
            CopyRichContent(RichContentOfSelection(cursor, state->defaults));
        cursor.removeSelectedText();
        ShowCursor(hwnd, state);
        return 0;
    }
    case WM_PASTE: {
        if (ReadOnly(hwnd))
            return 0;
        const SRichContent content = RichClipboardContent();
        QTextCursor& cursor = CursorOf(hwnd, state);
        // A selection is replaced by the pasted content, because inserting at a QTextCursor first
        // removes what it has selected.
        InsertRichContent(cursor, content, state->defaults);
        ShowCursor(hwnd, state);
        return 0;
    }
    default:
        return std::nullopt;
    }
}

// The message groups in the order the window procedure asks them.
using MessageGroup = std::optional<LRESULT> (*)(HWND, CRichEditState*, UINT, WPARAM, LPARAM);
// No message is answered by two groups, so the order does not change a result. A new message must
// get a case in just one of them.
constexpr MessageGroup kMessageGroups[] = {WindowMessage, TextMessage,   SelectionMessage,
                                           FormatMessage, StreamMessage, EditingMessage};

// An answer of 0 is still an answer: the optional then holds a value and the search stops. Only
// std::nullopt from each group sends the message to DefWindowProcA.
LRESULT Handle(HWND hwnd, CRichEditState* state, UINT message, WPARAM wParam, LPARAM lParam)
{
    for (const MessageGroup group : kMessageGroups)
        if (const std::optional<LRESULT> handled = group(hwnd, state, message, wParam, lParam))
            return *handled;
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

// Either the plain border style or the sunken client edge gives the widget its frame.
bool Bordered(HWND hwnd)
{
    return (StyleOf(hwnd) & WS_BORDER) != 0 ||
           (GetWindowLongPtrA(hwnd, GWL_EXSTYLE) & WS_EX_CLIENTEDGE) != 0;
}

} // namespace

namespace richedit {

// Qt counts the end mark of the last paragraph as a character, so the last place for a caret is
// one less: "ab" has a count of 3 and a last position of 2, and an empty document gives 0.
int LastPosition(const QTextDocument& document) { return document.characterCount() - 1; }

// The selection: the widget's cursor while it shows the text.
QTextCursor& CursorOf(HWND hwnd, CRichEditState* state)
{
    // The widget's cursor is copied, so the returned reference is to state->cursor, not to the
    // widget. After moving it, call ShowCursor; another CursorOf before that would overwrite the
    // move with the widget's old selection.
    if (CRichEditWidget* widget = RichWidgetOf(hwnd))
        state->cursor = widget->textCursor();
    return state->cursor;
}

// The second half of the pair with CursorOf: hands state->cursor to the widget. Without a widget,
// state->cursor already is the selection and nothing needs doing.
void ShowCursor(HWND hwnd, CRichEditState* state)
{
    if (CRichEditWidget* widget = RichWidgetOf(hwnd))
        widget->setTextCursor(state->cursor);
}

// The reverse of DocumentPosition: the length in bytes of the UTF-8 text before the position.
// After "é" and a line break, position 2 gives byte 3.
LONG BytePosition(const QTextDocument& document, int position)
{
    return static_cast<LONG>(RichPlainText(document, 0, position).size());
}

// Empties the document: one paragraph, left-aligned, in the default format.
void ResetDocument(CRichEditState* state)
{
    QTextCursor cursor(state->document.get());
    SelectAll(cursor);
    cursor.removeSelectedText();
    // Removing the text leaves one paragraph that may keep its old alignment and character format,
    // so these are set back as well.
    cursor.setBlockFormat(QTextBlockFormat());
    cursor.setBlockCharFormat(state->defaults);
    cursor.setCharFormat(state->defaults);
    state->cursor = cursor;
}

} // namespace richedit

// Returns null when the window has no rich edit state. The document may already hold text and a
// selection from messages handled before; the new widget takes over both.
QWidget* MakeRichEditWidget(HWND hwnd, QWidget* parent)
{
    CRichEditState* state = ControlStateOf<CRichEditState>(hwnd);
    if (state == nullptr)
        return nullptr;
    EnsureDocument(hwnd, state);
    auto* widget = new CRichEditWidget(hwnd, parent, state->document);
    const DWORD style = StyleOf(hwnd);
    widget->setFrameShape(Bordered(hwnd) ? QFrame::StyledPanel : QFrame::NoFrame);
    widget->setVerticalScrollBarPolicy((style & WS_VSCROLL) != 0 ? Qt::ScrollBarAsNeeded
                                                                 : Qt::ScrollBarAlwaysOff);
    widget->setHorizontalScrollBarPolicy((style & WS_HSCROLL) != 0 ? Qt::ScrollBarAsNeeded
                                                                   : Qt::ScrollBarAlwaysOff);
    widget->setReadOnly((style & ES_READONLY) != 0);
    // Done before the signals are connected, so taking over the selection does not send
    // EN_SELCHANGE from a half-made widget.
    widget->setTextCursor(state->cursor);
    // Covers moves by mouse and keyboard. Within a message or UserEdit the depth is above 0, and
    // the flush at its end reports the move instead.
    auto moved = [hwnd] {
        CRichEditState* s = ControlStateOf<CRichEditState>(hwnd);
        if (s != nullptr && s->depth == 0)
            FlushFromWidget(hwnd);
    };
    // Both signals are needed, since either the caret or only the selection may change. When one
    // action raises both, Flush finds the second already recorded and sends nothing more.
    QObject::connect(widget, &QTextEdit::cursorPositionChanged, widget, moved);
    QObject::connect(widget, &QTextEdit::selectionChanged, widget, moved);
    ApplyPalette(widget, hwnd, state);
    return widget;
}

LRESULT RichEditProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    CRichEditState* state = ControlStateOf<CRichEditState>(hwnd);
    // The window may have no state attached; the default procedure then answers without touching
    // the document.
    if (state == nullptr)
        return DefWindowProcA(hwnd, message, wParam, lParam);
    EnsureDocument(hwnd, state);
    // Comes before HandleFontMessage, because that may answer WM_SETFONT and end the call.
    if (message == WM_SETFONT)
        AdoptFont(state, reinterpret_cast<HFONT>(wParam));
    LRESULT result = 0;
    if (HandleFontMessage(state, hwnd, message, wParam, lParam, &result))
        return result;
    // Counts nested messages. If a stream callback sends EM_SETSEL, depth goes from 1 to 2 and
    // back to 1, so nothing is sent until the stream message itself ends and brings it to 0.
    ++state->depth;
    result = Handle(hwnd, state, message, wParam, lParam);
    // A stream's callback or a notified parent may have destroyed the window meanwhile.
    if (CRichEditState* s = ControlStateOf<CRichEditState>(hwnd); s == state && --s->depth == 0)
        Flush(hwnd);
    return result;
}
