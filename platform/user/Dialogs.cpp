// Dialogs from templates, the default dialog procedure, the modal loop and item helpers.
#include <QFontMetrics>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/user/Controls.h"
#include "platform/user/DialogFunctions.h"
#include "platform/user/Gdi.h"
#include "platform/user/GdiObjects.h"
#include "platform/user/MessageFunctions.h"
#include "platform/user/ModalHook.h"
#include "platform/user/Resources.h"
#include "platform/user/WindowFunctions.h"
#include "platform/user/WindowObject.h"
#include "platform/win32/HResult.h"
#include "platform/win32/Keyboard.h"

// Builds dialogs from templates, gives each message to the dialog's own procedure before the
// default handling, and runs modal dialogs until they end. Creation measures the font, makes the
// frame and controls in pixels, sends WM_INITDIALOG and only then shows the window. What a dialog
// must remember, its font, base units and end result, sits in a CDialogState attached to its
// window. EndDialog merely records the result there and hides the window; the modal loop polls
// that record, and the DialogBox functions destroy the dialog afterwards. The item helpers find a
// control by id and work through window messages or text calls.
const char* const kDialogClassName = "#32770";

namespace {

// A dialog's own state beside its window.
class CDialogState : public CWindowAttachment {
public:
    // Only the font made from the template is deleted here; the one in font may be a stock object
    // or belong to whoever sent WM_SETFONT.
    ~CDialogState() override
    {
        if (ownedFont != nullptr)
            DeleteObject(ownedFont);
    }
    // Set by EndDialog and not cleared again, so running the modal loop a second time on the same
    // dialog returns the stored result at once.
    bool ended = false;
    INT_PTR result = 0;
    // The handle last given by WM_SETFONT, handed back by WM_GETFONT; not owned.
    HFONT font = nullptr;
    // Non-null only when the template names its own font; it must outlive the controls that draw
    // with it.
    HFONT ownedFont = nullptr;
    SIZE baseUnits{kDialogBaseUnitX, kDialogBaseUnitY}; // of the font it was laid out with
    // Stays false in a state that EndDialog attaches late; the dialog's units then come from the
    // default GUI font.
    bool hasBaseUnits = false;
};

// Null when the window is gone, has no attachment or carries one of another type. The lock covers
// only the lookup, so the pointer holds only as long as the window keeps its attachment.
CDialogState* StateOf(HWND dialog)
{
    WindowRef window = FindWindowObject(dialog);
    if (!window)
        return nullptr;
    std::lock_guard lock(WindowsMutex());
    return dynamic_cast<CDialogState*>(window->attachment.get());
}

// For these messages the dialog procedure's return value is the answer itself, such as the brush
// for a WM_CTLCOLOR message. For others it only says "handled", and the answer lies in
// DWLP_MSGRESULT.
bool ReturnsDirectly(UINT message)
{
    return (message >= WM_CTLCOLORMSGBOX && message <= WM_CTLCOLORSTATIC) ||
           message == WM_COMPAREITEM || message == WM_INITDIALOG ||
           message == 0x002E /* WM_VKEYTOITEM */ || message == 0x002F /* WM_CHARTOITEM */ ||
           message == 0x0037 /* WM_QUERYDRAGICON */;
}

// Looks at direct children only and takes the first default push button. Without one it gives
// IDOK, so Enter still produces a command.
WORD DefaultButtonId(HWND dialog)
{
    for (HWND child = GetWindow(dialog, GW_CHILD); child != nullptr;
         child = GetWindow(child, GW_HWNDNEXT)) {
        const DWORD style = static_cast<DWORD>(GetWindowLongPtrA(child, GWL_STYLE));
        char name[16];
        GetClassNameA(child, name, sizeof(name));
        if (std::strcmp(name, WC_BUTTONA) == 0 && (style & BS_TYPEMASK) == BS_DEFPUSHBUTTON)
            return static_cast<WORD>(GetDlgCtrlID(child));
    }
    return IDOK;
}

// Sends the command that a real button press would send. The control need not exist: with no
// Cancel button, Escape still reaches the procedure as IDCANCEL, with a null control handle.
void Click(HWND dialog, int id)
{
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
}

} // namespace

// A nonzero return from the dialog procedure ends the handling; zero, or no procedure at all,
// leads to the defaults below.
LRESULT DefDlgProcA(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto proc = reinterpret_cast<DLGPROC>(GetWindowLongPtrA(dialog, DWLP_DLGPROC));
    if (proc != nullptr) {
        // Cleared so that a procedure that returns TRUE without setting a result answers 0, not
        // the value of an earlier message. A message sent to the same dialog from inside the
        // procedure clears it as well, so a result should be set just before returning.
        SetWindowLongPtrA(dialog, DWLP_MSGRESULT, 0);
        const INT_PTR handled = proc(dialog, message, wParam, lParam);
        if (handled != 0)
            return ReturnsDirectly(message) ? handled : GetWindowLongPtrA(dialog, DWLP_MSGRESULT);
        // The procedure may have destroyed the dialog, and the defaults below need a live window.
        if (!IsWindow(dialog))
            return 0;
    }
    switch (message) {
    case WM_CLOSE:
        // Closing does not destroy the dialog; it becomes a Cancel command, and the procedure
        // decides whether to end.
        Click(dialog, IDCANCEL);
        return 0;
    case WM_KEYDOWN:
        if (wParam == VK_RETURN) {
            // Asked by message instead of calling DefaultButtonId, so the dialog procedure can
            // name another button. LOWORD drops the DC_HASDEFID mark.
            Click(dialog, LOWORD(static_cast<uintptr_t>(SendMessageA(dialog, DM_GETDEFID, 0, 0))));
            return 0;
        }
        if (wParam == VK_ESCAPE) {
            Click(dialog, IDCANCEL);
            return 0;
        }
        return 0;
    case DM_GETDEFID:
        // The high word marks the id as valid: IDOK (1) gives 0x534B0001.
        return static_cast<LRESULT>(MAKELONG(DefaultButtonId(dialog), DC_HASDEFID));
    case WM_SETFONT:
        if (CDialogState* state = StateOf(dialog))
            state->font = reinterpret_cast<HFONT>(wParam);
        return 0;
    case WM_GETFONT: {
        CDialogState* state = StateOf(dialog);
        return state != nullptr ? reinterpret_cast<LRESULT>(state->font) : 0;
    }
    case WM_ERASEBKGND: {
        RECT client;
        GetClientRect(dialog, &client);
        FillRect(reinterpret_cast<HDC>(wParam), &client, GetSysColorBrush(COLOR_BTNFACE));
        // Nonzero reports the background as painted.
        return 1;
    }
    case WM_INITDIALOG:
        // Zero tells CreateDialogIndirectParamA to leave the focus alone; it moves to the first
        // tab stop only on a nonzero answer.
        return 0;
    default:
        return DefWindowProcA(dialog, message, wParam, lParam);
    }
}

namespace {
LRESULT DialogClassProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    return DefDlgProcA(hwnd, message, wParam, lParam);
}
} // namespace

void RegisterDialogClass()
{
    WNDCLASSA wc{};
    wc.lpfnWndProc = &DialogClassProc;
    // Room for the DWLP_ slots, where DefDlgProcA finds the dialog procedure and its message
    // result.
    wc.cbWndExtra = DLGWINDOWEXTRA;
    // A system colour passed as a class brush is given as its index plus one, since zero means no
    // brush.
    wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<intptr_t>(COLOR_BTNFACE + 1));
    wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    wc.lpszClassName = kDialogClassName;
    RegisterClassA(&wc);
}

SIZE DialogBaseUnitsOfFont(HFONT font)
{
    if (!FontsAvailable())
        return SIZE{kDialogBaseUnitX, kDialogBaseUnitY};
    const QFontMetrics metrics(QtFontOf(font));
    const int letters = metrics.horizontalAdvance(
        QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    // Rounds the average over 52 letters to the nearest pixel: an advance of 338 gives 338 / 26 =
    // 13, then (13 + 1) / 2 = 7 for a true 6.5. The lower bound of 1 keeps a degenerate font from
    // collapsing every dialog to nothing.
    return SIZE{std::max(1, (letters / 26 + 1) / 2), std::max(1, metrics.height())};
}

SIZE DialogBaseUnitsOfDialog(HWND dialog)
{
    if (dialog != nullptr)
        if (CDialogState* state = StateOf(dialog); state != nullptr && state->hasBaseUnits)
            return state->baseUnits;
    return DialogBaseUnitsOfFont(nullptr);
}

// Converts in place, edge by edge, with the rounding that creation uses, so results line up with
// the controls. With base units 6 by 13, x = 50 becomes 75 and y = 14 becomes 23 (22.75 rounded).
BOOL MapDialogRect(HWND dialog, RECT* rect)
{
    if (rect == nullptr)
        return FALSE;
    const SIZE units = DialogBaseUnitsOfDialog(dialog);
    rect->left = MulDivRounded(rect->left, units.cx, 4);
    rect->right = MulDivRounded(rect->right, units.cx, 4);
    rect->top = MulDivRounded(rect->top, units.cy, 8);
    rect->bottom = MulDivRounded(rect->bottom, units.cy, 8);
    return TRUE;
}

LONG GetDialogBaseUnits()
{
    const SIZE units = DialogBaseUnitsOfFont(nullptr);
    // Width in the low word, height in the high word: 6 by 13 packs to 0x000D0006.
    return static_cast<LONG>(MAKELONG(units.cx, units.cy));
}

// Returns null for a null template, when the frame or a required control cannot be made, and when
// the dialog no longer exists after WM_INITDIALOG.
HWND CreateDialogIndirectParamA(HINSTANCE instance, const KtDialogTemplate* t, HWND parent,
                                DLGPROC proc, LPARAM init)
{
    if (t == nullptr)
        return nullptr;
    RegisterStandardControls();
    const bool child = (t->style & WS_CHILD) != 0;
    // The template's font sets the dialog units of its frame and of every control.
    HFONT font = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
    HFONT ownedFont = nullptr;
    if ((t->style & DS_SETFONT) != 0 && t->face != nullptr) {
        // Points at 96 dots per inch.
        font = ownedFont = CreateFontA(-MulDivRounded(t->pointSize, 96, 72), 0, 0, 0,
                                       t->weight != 0 ? t->weight : FW_NORMAL, t->italic, 0, 0,
                                       DEFAULT_CHARSET, 0, 0, 0, 0, t->face);
    }
    const SIZE units = DialogBaseUnitsOfFont(font);
    // Converts edges, not sizes, so items that touch in the template still touch in pixels. A
    // width can therefore differ from its own conversion: with a base width of 6, x = 1 and cx = 1
    // give edges 2 and 3, one pixel wide, though one unit alone rounds to 2.
    const auto toPixels = [units](RECT& r) {
        r = RECT{MulDivRounded(r.left, units.cx, 4), MulDivRounded(r.top, units.cy, 8),
                 MulDivRounded(r.right, units.cx, 4), MulDivRounded(r.bottom, units.cy, 8)};
    };
    RECT frame{t->x, t->y, t->x + t->cx, t->y + t->cy};
    toPixels(frame);
    // Created hidden, so that nobody sees the dialog before its controls exist and WM_INITDIALOG
    // has run.
    const DWORD style = t->style & ~WS_VISIBLE;
    // The template measures the client area; this grows it to the outer window, border and caption
    // included.
    AdjustWindowRectEx(&frame, style, FALSE, t->exStyle);
    int x = frame.left;
    int y = frame.top;
    const int width = frame.right - frame.left;
    const int height = frame.bottom - frame.top;
    // Serves placement only; the window is still created with parent itself.
    HWND owner = child ? parent : (parent != nullptr ? GetAncestor(parent, GA_ROOT) : nullptr);
    if (!child) {
        RECT area{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
        // Centres over the owner's window, or over the screen without an owner: 400 pixels wide on
        // a 1920 pixel screen gives x = 760.
        if ((t->style & DS_CENTER) != 0) {
            if (owner != nullptr)
                GetWindowRect(owner, &area);
            x = area.left + ((area.right - area.left) - width) / 2;
            y = area.top + ((area.bottom - area.top) - height) / 2;
        } else if (owner != nullptr && (t->style & DS_ABSALIGN) == 0) {
            // Without DS_ABSALIGN a template position counts from the owner's client area, so its
            // screen origin is added.
            POINT origin{0, 0};
            ClientToScreen(owner, &origin);
            x += origin.x;
            y += origin.y;
        }
    }
    const char* className = t->className != nullptr ? t->className : kDialogClassName;
    HWND dialog = CreateWindowExA(t->exStyle, className, t->caption != nullptr ? t->caption : "",
                                  style, x, y, width, height, parent, nullptr, instance, nullptr);
    if (dialog == nullptr) {
        if (ownedFont != nullptr)
            DeleteObject(ownedFont);
        return nullptr;
    }
    if (WindowRef window = FindWindowObject(dialog)) {
        std::lock_guard lock(WindowsMutex());
        if (!window->attachment)
            window->attachment = std::make_unique<CDialogState>();
        // A template may name a window class that reserves fewer extra bytes; the slots must exist
        // before the procedure is stored.
        if (window->extra.size() < static_cast<size_t>(DLGWINDOWEXTRA))
            window->extra.resize(DLGWINDOWEXTRA, 0);
    }
    // Stored only now, so the procedure passed in misses the messages sent while CreateWindowExA
    // ran.
    SetWindowLongPtrA(dialog, DWLP_DLGPROC, reinterpret_cast<LONG_PTR>(proc));

    // From here the state owns the font and frees it with the window. If the attachment is of
    // another type nothing could own it, so it is deleted and the stock font takes its place.
    if (CDialogState* state = StateOf(dialog)) {
        state->ownedFont = ownedFont;
        state->baseUnits = units;
        state->hasBaseUnits = true;
    } else if (ownedFont != nullptr) {
        DeleteObject(ownedFont);
        font = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
    }
    SendMessageA(dialog, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);

    HWND firstTab = nullptr;
    for (WORD i = 0; i < t->itemCount; ++i) {
        const KtDialogItem& item = t->items[i];
        RECT r{item.x, item.y, item.x + item.cx, item.y + item.cy};
        toPixels(r);
        // Literal text wins, then a resource id packed into the pointer, then an empty string.
        LPCSTR text = item.text != nullptr
                          ? item.text
                          : (item.textId != 0 ? MAKEINTRESOURCEA(item.textId) : "");
        HWND control = CreateWindowExA(
            item.exStyle | WS_EX_NOPARENTNOTIFY, item.className, text, item.style | WS_CHILD,
            r.left, r.top, r.right - r.left, r.bottom - r.top, dialog,
            reinterpret_cast<HMENU>(static_cast<uintptr_t>(item.id)), instance, nullptr);
        // DS_NOFAILCREATE skips a control that cannot be made; otherwise the half-built dialog is
        // destroyed, and its state releases the font.
        if (control == nullptr) {
            if ((t->style & DS_NOFAILCREATE) != 0)
                continue;
            std::fprintf(stderr, "dialog control of class \"%s\" (id %u) could not be created\n",
                         item.className != nullptr ? item.className : "?",
                         static_cast<unsigned>(item.id));
            DestroyWindow(dialog);
            return nullptr;
        }
        SendMessageA(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
        // The first enabled tab stop in template order is offered to WM_INITDIALOG as the default
        // focus.
        if (firstTab == nullptr && (item.style & WS_TABSTOP) != 0 &&
            (item.style & WS_DISABLED) == 0)
            firstTab = control;
    }
    // A nonzero answer accepts that default focus. The procedure may have destroyed the dialog or
    // the control meanwhile, so both are checked again.
    if (SendMessageA(dialog, WM_INITDIALOG, reinterpret_cast<WPARAM>(firstTab), init) != 0 &&
        IsWindow(dialog) && firstTab != nullptr && IsWindow(firstTab))
        SetFocus(firstTab);
    if (!IsWindow(dialog))
        return nullptr;
    // A procedure that called EndDialog during WM_INITDIALOG has hidden the dialog; showing it
    // here would undo that.
    if ((t->style & WS_VISIBLE) != 0 && !IsDialogEnded(dialog, nullptr))
        ShowWindow(dialog, SW_SHOWNORMAL);
    return dialog;
}

HWND CreateDialogParamA(HINSTANCE instance, LPCSTR name, HWND parent, DLGPROC proc, LPARAM init)
{
    HRSRC resource = FindResourceA(instance, name, RT_DIALOG);
    if (resource == nullptr)
        return nullptr;
    // The resource data is used in place as a KtDialogTemplate, without unpacking.
    const auto* t =
        static_cast<const KtDialogTemplate*>(LockResource(LoadResource(instance, resource)));
    return CreateDialogIndirectParamA(instance, t, parent, proc, init);
}

BOOL EndDialog(HWND dialog, INT_PTR result)
{
    CDialogState* state = StateOf(dialog);
    if (state == nullptr) {
        // A dialog made by a window class of its own: give it the state now.
        WindowRef window = FindWindowObject(dialog);
        if (!window)
            return FALSE;
        std::lock_guard lock(WindowsMutex());
        window->attachment = std::make_unique<CDialogState>();
        state = static_cast<CDialogState*>(window->attachment.get());
    }
    // Recorded before the window is hidden, so code that runs during hiding already sees the
    // dialog as ended. A repeated call replaces the result.
    state->ended = true;
    state->result = result;
    ShowWindow(dialog, SW_HIDE);
    PostMessageA(dialog, WM_NULL, 0, 0); // wakes a modal loop that waits
    return TRUE;
}

// Leaves *result untouched when it answers false, so a value the caller put there beforehand
// survives.
bool IsDialogEnded(HWND dialog, INT_PTR* result)
{
    CDialogState* state = StateOf(dialog);
    if (state == nullptr || !state->ended)
        return false;
    if (result != nullptr)
        *result = state->result;
    return true;
}

// Gives -1 for a window that does not exist, and 0 when the dialog is destroyed without EndDialog
// while the loop runs.
INT_PTR RunModalDialog(HWND dialog, HWND owner, UINT templateId)
{
    if (!IsWindow(dialog))
        return -1;
    INT_PTR result = 0;
    if (IsDialogEnded(dialog, &result))
        return result; // ended in WM_INITDIALOG
    CModalRequest request;
    request.kind = EModalKind::DialogBox;
    request.owner = owner;
    request.dialog = dialog;
    request.templateId = templateId;
    char caption[256];
    GetWindowTextA(dialog, caption, sizeof(caption));
    request.caption = caption;
    INT_PTR answer = IDCANCEL;
    if (AnswerModal(request, &answer)) {
        // The answerer may have worked the dialog to its end; that result counts.
        return IsDialogEnded(dialog, &result) ? result : answer;
    }
    // Remembered so that an owner that was already disabled, say by an outer modal dialog, stays
    // disabled afterwards.
    const bool ownerWasEnabled = owner != nullptr && IsWindowEnabled(owner);
    if (ownerWasEnabled)
        EnableWindow(owner, FALSE);
    ShowWindow(dialog, SW_SHOWNORMAL);
    // The condition also stores the result as soon as the dialog has ended. It tests for the
    // window too, since a destroyed dialog could no longer report its end.
    const bool normal =
        RunModalLoop([&] { return !IsWindow(dialog) || IsDialogEnded(dialog, &result); });
    if (ownerWasEnabled && IsWindow(owner))
        EnableWindow(owner, TRUE);
    // The loop stopped for another reason than its condition; without a recorded result this
    // counts as a cancel.
    if (!normal && !IsDialogEnded(dialog, &result))
        result = IDCANCEL;
    return result;
}

INT_PTR DialogBoxIndirectParamA(HINSTANCE instance, const KtDialogTemplate* t, HWND owner,
                                DLGPROC proc, LPARAM init)
{
    if (t == nullptr)
        return -1;
    // Shown by the modal loop, after WM_INITDIALOG, not by the template's WS_VISIBLE.
    KtDialogTemplate hidden = *t;
    hidden.style &= ~WS_VISIBLE;
    // The top-level window is taken as owner, because disabling just a child control would leave
    // the rest of its window usable.
    HWND root = owner != nullptr ? GetAncestor(owner, GA_ROOT) : nullptr;
    HWND dialog = CreateDialogIndirectParamA(instance, &hidden, root, proc, init);
    if (dialog == nullptr)
        return -1;
    const INT_PTR result = RunModalDialog(dialog, root, 0);
    DestroyWindow(dialog);
    return result;
}

INT_PTR DialogBoxParamA(HINSTANCE instance, LPCSTR name, HWND owner, DLGPROC proc, LPARAM init)
{
    HRSRC resource = FindResourceA(instance, name, RT_DIALOG);
    if (resource == nullptr)
        return -1;
    // A copy, so that clearing the visible flag leaves the resource's own template unchanged.
    KtDialogTemplate hidden =
        *static_cast<const KtDialogTemplate*>(LockResource(LoadResource(instance, resource)));
    hidden.style &= ~WS_VISIBLE;
    HWND root = owner != nullptr ? GetAncestor(owner, GA_ROOT) : nullptr;
    HWND dialog = CreateDialogIndirectParamA(instance, &hidden, root, proc, init);
    if (dialog == nullptr)
        return -1;
    // The modal hook learns the numeric id; a template known by a string name is reported as 0.
    const UINT id = IS_INTRESOURCE(name) ? static_cast<UINT>(reinterpret_cast<uintptr_t>(name)) : 0;
    const INT_PTR result = RunModalDialog(dialog, root, id);
    DestroyWindow(dialog);
    return result;
}

// TRUE means the message has been used up and the caller must not dispatch it as well. Only Enter,
// Escape and Tab presses for the dialog or its descendants are taken.
BOOL IsDialogMessageA(HWND dialog, MSG* msg)
{
    if (msg == nullptr || dialog == nullptr || (msg->hwnd != dialog && !IsChild(dialog, msg->hwnd)))
        return FALSE;
    if (msg->message == WM_KEYDOWN && (msg->wParam == VK_RETURN || msg->wParam == VK_ESCAPE)) {
        // Sent to the dialog even when a control has the focus, so DefDlgProcA can turn the key
        // into a button command.
        SendMessageA(dialog, WM_KEYDOWN, msg->wParam, msg->lParam);
        return TRUE;
    }
    if (msg->message == WM_KEYDOWN && msg->wParam == VK_TAB) {
        // A negative key state means the key is down.
        const bool back = GetKeyState(VK_SHIFT) < 0;
        if (HWND next = GetNextDlgTabItem(dialog, GetFocus(), back ? TRUE : FALSE))
            SetFocus(next);
        return TRUE;
    }
    return FALSE;
}

BOOL SetDlgItemTextA(HWND dialog, int id, LPCSTR text)
{
    return SetWindowTextA(GetDlgItem(dialog, id), text);
}

UINT GetDlgItemTextA(HWND dialog, int id, LPSTR buffer, int size)
{
    return static_cast<UINT>(GetWindowTextA(GetDlgItem(dialog, id), buffer, size));
}

BOOL SetDlgItemInt(HWND dialog, int id, UINT value, BOOL isSigned)
{
    // Large enough for the longest output, "-2147483648" with its terminator. The value 4294967295
    // prints as -1 when signed.
    char text[16];
    if (isSigned)
        std::snprintf(text, sizeof(text), "%d", static_cast<int>(value));
    else
        std::snprintf(text, sizeof(text), "%u", value);
    return SetDlgItemTextA(dialog, id, text);
}

// Zero is also a valid number, so only *ok tells failure from a real 0. Spaces around the number
// are accepted; empty text and text such as "12a" are not.
UINT GetDlgItemInt(HWND dialog, int id, BOOL* ok, BOOL isSigned)
{
    if (ok != nullptr)
        *ok = FALSE;
    HWND item = GetDlgItem(dialog, id);
    if (item == nullptr)
        return 0;
    std::string text(static_cast<size_t>(std::max(0, GetWindowTextLengthA(item))) + 1, '\0');
    GetWindowTextA(item, text.data(), static_cast<int>(text.size()));
    const char* begin = text.c_str();
    while (*begin == ' ')
        ++begin;
    // strtoll parses digits the same in every locale.
    char* end = nullptr;
    // strtoll sets errno on overflow but does not clear it on success, so an old error would
    // reject good input.
    errno = 0;
    const long long value = std::strtoll(begin, &end, 10);
    while (end != nullptr && *end == ' ')
        ++end;
    if (end == begin || (end != nullptr && *end != 0) || errno != 0)
        return 0;
    // Checked in 64 bits before narrowing: "4294967295" passes only as unsigned, "-1" only as
    // signed, and the latter returns 0xFFFFFFFF.
    if (isSigned ? (value < INT32_MIN || value > INT32_MAX) : (value < 0 || value > UINT32_MAX))
        return 0;
    if (ok != nullptr)
        *ok = TRUE;
    return static_cast<UINT>(value);
}

// A missing control gives 0, which a caller cannot tell from a message that answered 0.
LRESULT SendDlgItemMessageA(HWND dialog, int id, UINT message, WPARAM wParam, LPARAM lParam)
{
    HWND item = GetDlgItem(dialog, id);
    return item != nullptr ? SendMessageA(item, message, wParam, lParam) : 0;
}

BOOL CheckDlgButton(HWND dialog, int id, UINT check)
{
    HWND item = GetDlgItem(dialog, id);
    if (item == nullptr)
        return FALSE;
    SendMessageA(item, BM_SETCHECK, check, 0);
    return TRUE;
}

UINT IsDlgButtonChecked(HWND dialog, int id)
{
    return static_cast<UINT>(SendDlgItemMessageA(dialog, id, BM_GETCHECK, 0, 0));
}

// Both ends of the id range count, and ids without a control are passed over. With 10 to 12 and
// check 11, buttons 10 and 12 are cleared; a check outside the range clears the whole group.
BOOL CheckRadioButton(HWND dialog, int first, int last, int check)
{
    for (int id = first; id <= last; ++id)
        CheckDlgButton(dialog, id, id == check ? BST_CHECKED : BST_UNCHECKED);
    return TRUE;
}

// Considers direct children that are visible, enabled tab stops, in sibling order, and gives null
// when there are none.
HWND GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous)
{
    std::vector<HWND> stops;
    for (HWND child = GetWindow(dialog, GW_CHILD); child != nullptr;
         child = GetWindow(child, GW_HWNDNEXT)) {
        const DWORD style = static_cast<DWORD>(GetWindowLongPtrA(child, GWL_STYLE));
        if ((style & WS_TABSTOP) != 0 && (style & WS_VISIBLE) != 0 && (style & WS_DISABLED) == 0)
            stops.push_back(child);
    }
    if (stops.empty())
        return nullptr;
    auto it = std::find(stops.begin(), stops.end(), control);
    if (it == stops.end())
        return previous ? stops.back() : stops.front();
    const size_t i = static_cast<size_t>(it - stops.begin());
    // Wraps at both ends. The size is added before subtracting because the index is unsigned: with
    // three stops, back from 0 is (0 + 3 - 1) % 3 = 2.
    return previous ? stops[(i + stops.size() - 1) % stops.size()] : stops[(i + 1) % stops.size()];
}
