// "ToolbarWindow32": a row of buttons and separators with images cut from bitmap strips.
// A click sends WM_COMMAND to the parent; hovering asks the parent for the tip's text
// (TTN_NEEDTEXTA, id = the command) each time a tip shows.
#include <QToolTip>
#include <optional>

#include "platform/user/StyledDrawing.h"
#include "platform/user/Bars.h"
#include "platform/user/ControlSupport.h"
#include "platform/user/Resources.h"
#include "platform/user/GdiPainter.h"
#include "platform/user/WindowWidget.h"

namespace {

class CToolbarState : public CControlBase {
public:
    ~CToolbarState() override
    {
        // Only the list made here is destroyed; one given with TB_SETIMAGELIST remains the
        // caller's.
        if (ownedImages != nullptr)
            ImageList_Destroy(ownedImages);
    }
    std::vector<TBBUTTON> buttons;
    HIMAGELIST images = nullptr;      // borrowed (TB_SETIMAGELIST) or owned (TB_ADDBITMAP)
    HIMAGELIST ownedImages = nullptr; // made from the bitmaps given with TB_ADDBITMAP
    // The first TB_ADDBITMAP makes the image list with this cell size, so TB_SETBITMAPSIZE has to
    // come before it. A later change affects only where pictures are centred and faded.
    SIZE bitmapSize{16, 15};
    SIZE buttonSize{23, 22};
    // Set from the button's press to its release, otherwise -1.
    int pressed = -1; // index of the button held down
    int hot = -1;     // index under the mouse
    std::string tip;  // the tip that shows
};

RECT ButtonRect(const CToolbarState* state, size_t index)
{
    // Positions are added up from the left on each call, so hiding a button or changing the size
    // leaves no stored layout to refresh. With the default size, two neighbouring buttons start 23
    // apart.
    int x = kToolbarMargin;
    RECT r{};
    for (size_t i = 0; i <= index && i < state->buttons.size(); ++i) {
        const TBBUTTON& b = state->buttons[i];
        // A hidden button keeps its index but gets no width, and x stays put, so the next button
        // moves into its place.
        if ((b.fsState & TBSTATE_HIDDEN) != 0) {
            r = RECT{x, kToolbarMargin, x, kToolbarMargin + state->buttonSize.cy};
            continue;
        }
        const int width =
            (b.fsStyle & BTNS_SEP) != 0 ? kToolbarSeparatorWidth : state->buttonSize.cx;
        r = RECT{x, kToolbarMargin, x + width, kToolbarMargin + state->buttonSize.cy};
        x = r.right;
    }
    return r;
}

int ButtonAt(const CToolbarState* state, LPARAM lParam)
{
    // During capture the mouse may be left of or above the bar. The signed casts then give a small
    // negative number, 0xFFFF being -1.
    const POINT p{static_cast<int16_t>(LOWORD(static_cast<uintptr_t>(lParam))),
                  static_cast<int16_t>(HIWORD(static_cast<uintptr_t>(lParam)))};
    for (size_t i = 0; i < state->buttons.size(); ++i) {
        const TBBUTTON& b = state->buttons[i];
        // Separators and hidden buttons are never hit. Disabled ones are, so they can show a tip;
        // WM_LBUTTONDOWN checks for TBSTATE_ENABLED itself.
        if ((b.fsStyle & BTNS_SEP) != 0 || (b.fsState & TBSTATE_HIDDEN) != 0)
            continue;
        const RECT r = ButtonRect(state, i);
        if (PtInRect(&r, p))
            return static_cast<int>(i);
    }
    return -1;
}

int IndexOf(const CToolbarState* state, WPARAM command)
{
    // Separators are passed over, so one whose idCommand equals a button's does not hide that
    // button. If two buttons share a command, the first is found. The index counts separators and
    // hidden buttons too.
    for (size_t i = 0; i < state->buttons.size(); ++i)
        if (state->buttons[i].idCommand == static_cast<int>(command) &&
            (state->buttons[i].fsStyle & BTNS_SEP) == 0)
            return static_cast<int>(i);
    return -1;
}

LRESULT SetStateBit(HWND hwnd, CToolbarState* state, WPARAM command, BYTE bit, bool on)
{
    const int index = IndexOf(state, command);
    if (index < 0)
        return FALSE;
    BYTE& s = state->buttons[static_cast<size_t>(index)].fsState;
    // The button's other state bits stay as they are.
    s = on ? static_cast<BYTE>(s | bit) : static_cast<BYTE>(s & ~bit);
    InvalidateRect(hwnd, nullptr, FALSE);
    return TRUE;
}

void ShowTip(HWND hwnd, CToolbarState* state, int index)
{
    // Cleared before the early return, so ShownToolbarTipText gives an empty text once the mouse
    // is over no button.
    state->tip.clear();
    if (index < 0 || (StyleOf(hwnd) & TBSTYLE_TOOLTIPS) == 0)
        return;
    const TBBUTTON& b = state->buttons[static_cast<size_t>(index)];
    // Zeroed, so a parent that does not answer leaves lpszText null and szText empty, and no tip
    // shows.
    TOOLTIPTEXTA request{};
    request.hdr = NMHDR{hwnd, static_cast<UINT_PTR>(b.idCommand), TTN_NEEDTEXTA};
    if (HWND parent = GetParent(hwnd))
        SendMessageA(parent, WM_NOTIFY, static_cast<WPARAM>(b.idCommand),
                     reinterpret_cast<LPARAM>(&request));
    // The parent may answer with a resource number and its hinst, with a pointer to text, or by
    // writing into szText. Null is ruled out first because IS_INTRESOURCE is true for it as well.
    if (request.lpszText != nullptr && IS_INTRESOURCE(request.lpszText))
        state->tip = LoadResourceString(
            request.hinst, static_cast<UINT>(reinterpret_cast<uintptr_t>(request.lpszText)));
    else
        state->tip = request.lpszText != nullptr ? request.lpszText : request.szText;
    // The text is kept even when this is not Qt's thread; only the display is left out then.
    if (!state->tip.empty() && OnWidgetThread()) {
        // The tip goes 4 below the button's lower left corner, turned into the screen coordinates
        // that QToolTip expects.
        POINT p{ButtonRect(state, static_cast<size_t>(index)).left,
                ButtonRect(state, static_cast<size_t>(index)).bottom};
        ClientToScreen(hwnd, &p);
        QToolTip::showText(QPoint(p.x, p.y + 4), QString::fromUtf8(state->tip.c_str()));
    }
}

// The bar's face, translucent, laid over a disabled button's picture to fade it.
QColor FadedFace()
{
    const COLORREF face = GetSysColor(COLOR_BTNFACE);
    // 160 of 255 is about 63 percent: a covered pixel ends up roughly 63 percent face and 37
    // percent picture.
    return QColor(GetRValue(face), GetGValue(face), GetBValue(face), 160);
}

void Paint(HWND hwnd, HDC hdc, const CToolbarState* state)
{
    RECT client;
    GetClientRect(hwnd, &client);
    DrawStyledToolBarPanel(hdc, client);
    const bool flat = (StyleOf(hwnd) & TBSTYLE_FLAT) != 0;
    for (size_t i = 0; i < state->buttons.size(); ++i) {
        const TBBUTTON& b = state->buttons[i];
        if ((b.fsState & TBSTATE_HIDDEN) != 0)
            continue;
        RECT r = ButtonRect(state, i);
        if ((b.fsStyle & BTNS_SEP) != 0) {
            // An upright line in the middle of the gap, 2 short of it at top and bottom. A
            // separator from 30 to 38 has its middle at 34, so the line's rectangle runs from 33
            // to 35.
            RECT line{(r.left + r.right) / 2 - 1, r.top + 2, (r.left + r.right) / 2 + 1,
                      r.bottom - 2};
            DrawEdge(hdc, &line, EDGE_ETCHED, BF_LEFT);
            continue;
        }
        // This only shifts the picture. The frame gets the mouse press through look.pressed and
        // the check mark as an argument of its own.
        const bool down = static_cast<int>(i) == state->pressed ||
                          (b.fsState & (TBSTATE_CHECKED | TBSTATE_PRESSED)) != 0;
        const bool enabled = (b.fsState & TBSTATE_ENABLED) != 0;
        SStyledState look;
        look.enabled = enabled;
        look.pressed = static_cast<int>(i) == state->pressed;
        // Without TBSTYLE_FLAT each button is drawn as hot, not just the one under the mouse.
        look.hot = static_cast<int>(i) == state->hot || !flat;
        DrawStyledToolButton(hdc, r, look, (b.fsState & TBSTATE_CHECKED) != 0);
        // A negative iBitmap means a button without a picture.
        if (state->images != nullptr && b.iBitmap >= 0) {
            // Centred, and moved by 1 right and down while the button is down. With the default
            // sizes the gaps are (23 - 16) / 2 = 3 and (22 - 15) / 2 = 3, or 4 when down.
            const int x = r.left + (r.right - r.left - state->bitmapSize.cx) / 2 + (down ? 1 : 0);
            const int y = r.top + (r.bottom - r.top - state->bitmapSize.cy) / 2 + (down ? 1 : 0);
            ImageList_Draw(state->images, b.iBitmap, hdc, x, y, ILD_TRANSPARENT);
            if (!enabled) {
                // Disabled: the picture shows through the button's face, faded.
                CDcPainter p(hdc);
                if (p.Ok())
                    p.Painter().fillRect(QRect(x, y, state->bitmapSize.cx, state->bitmapSize.cy),
                                         FadedFace());
            }
        }
    }
}

} // namespace

std::string ShownToolbarTipText(HWND toolbar)
{
    // Reads the text kept by the last ShowTip, without asking the parent again.
    CToolbarState* state = ControlStateOf<CToolbarState>(toolbar);
    return state != nullptr ? state->tip : std::string();
}

namespace {

// Button and bitmap sizes, the bar's own size and the buttons' rectangles. Answers nothing for a
// message it does not handle.
std::optional<LRESULT> LayoutMessage(HWND hwnd, CToolbarState* state, UINT message, WPARAM wParam,
                                     LPARAM lParam)
{
    switch (message) {
    // The size passed in is not kept: the button messages read their data as TBBUTTON as declared
    // here.
    case TB_BUTTONSTRUCTSIZE:
        return 0;
    case TB_SETBITMAPSIZE:
        // The width is in the low word and the height in the high word, each from 0 to 65535.
        state->bitmapSize =
            SIZE{LOWORD(static_cast<uintptr_t>(lParam)), HIWORD(static_cast<uintptr_t>(lParam))};
        return TRUE;
    case TB_SETBUTTONSIZE:
        state->buttonSize =
            SIZE{LOWORD(static_cast<uintptr_t>(lParam)), HIWORD(static_cast<uintptr_t>(lParam))};
        // Each button after the first moves with the new width, so the whole bar is repainted.
        InvalidateRect(hwnd, nullptr, TRUE);
        return TRUE;
    case TB_GETBUTTONSIZE:
        // Packed the same way as it is set: 23 x 22 gives 22 * 65536 + 23 = 1441815.
        return static_cast<LRESULT>(MAKELONG(state->buttonSize.cx, state->buttonSize.cy));
    case TB_GETITEMRECT: {
        auto* rect = reinterpret_cast<RECT*>(lParam);
        if (rect == nullptr || wParam >= state->buttons.size())
            return FALSE;
        *rect = ButtonRect(state, wParam);
        return TRUE;
    }
    case TB_AUTOSIZE:
    case WM_SIZE: {
        // As wide as the parent, as high as a row of buttons, at the top (unless told not to).
        const DWORD style = StyleOf(hwnd);
        HWND parent = GetParent(hwnd);
        if (parent != nullptr && (style & (CCS_NORESIZE | CCS_NOPARENTALIGN)) == 0) {
            RECT client;
            GetClientRect(parent, &client);
            RECT mine;
            GetWindowRect(hwnd, &mine);
            // SetWindowPos takes the outer size, so the borders are added to the row of buttons
            // and its margins. Without them the client area would be too low for the buttons.
            const RECT insets =
                NonClientInsets(style, static_cast<DWORD>(GetWindowLongPtrA(hwnd, GWL_EXSTYLE)));
            const int height =
                state->buttonSize.cy + 2 * kToolbarMargin + insets.top + insets.bottom;
            // WM_SIZE leads here too. The size asked for comes from the parent's width, the button
            // height and the styles, not from the bar's present size, so a repeated call asks for
            // the same size and the resizing settles.
            SetWindowPos(hwnd, nullptr, 0, 0, client.right, height,
                         SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOMOVE);
        }
        return 0;
    }
    default:
        return std::nullopt;
    }
}

// The button images. Answers nothing for a message it does not handle.
std::optional<LRESULT> ImageMessage(HWND hwnd, CToolbarState* state, UINT message, WPARAM wParam,
                                    LPARAM lParam)
{
    switch (message) {
    case TB_ADDBITMAP: {
        const auto* add = reinterpret_cast<const TBADDBITMAP*>(lParam);
        if (add == nullptr)
            return -1;
        // With an hInst, nID is a resource number, and the bitmap loaded for it is deleted below
        // once its images are in the list. Without one, nID is itself a bitmap handle, which stays
        // the caller's and is not deleted.
        HBITMAP strip = add->hInst != nullptr ? LoadBitmapA(add->hInst, MAKEINTRESOURCEA(add->nID))
                                              : reinterpret_cast<HBITMAP>(add->nID);
        if (strip == nullptr)
            return -1;
        // One list collects the images of all strips, so their numbers run on from call to call.
        // Making it also puts it in use, replacing a list set earlier. Later strips still go into
        // it, even if TB_SETIMAGELIST has put another list in use since.
        if (state->ownedImages == nullptr) {
            state->ownedImages = ImageList_Create(state->bitmapSize.cx, state->bitmapSize.cy,
                                                  ILC_COLOR24 | ILC_MASK, 0, 4);
            state->images = state->ownedImages;
        }
        // Toolbar bitmaps are drawn with their light grey as the transparent colour.
        const int first = ImageList_AddMasked(state->ownedImages, strip, RGB(192, 192, 192));
        if (add->hInst != nullptr)
            DeleteObject(strip);
        InvalidateRect(hwnd, nullptr, TRUE);
        // The number of the strip's first image, on which the caller bases its iBitmap values:
        // after a strip of 3 images the next one starts at 3.
        return first;
    }
    case TB_SETIMAGELIST: {
        // The list handed back may be ownedImages, which the destructor still destroys, so a
        // caller may destroy only a list it made itself.
        const HIMAGELIST old = state->images;
        state->images = reinterpret_cast<HIMAGELIST>(lParam);
        InvalidateRect(hwnd, nullptr, TRUE);
        return reinterpret_cast<LRESULT>(old);
    }
    case TB_GETIMAGELIST:
        return reinterpret_cast<LRESULT>(state->images);
    default:
        return std::nullopt;
    }
}

// The buttons: adding, removing and finding them. Answers nothing for a message it does not handle.
std::optional<LRESULT> ButtonMessage(HWND hwnd, CToolbarState* state, UINT message, WPARAM wParam,
                                     LPARAM lParam)
{
    switch (message) {
    case TB_ADDBUTTONSA:
    case TB_INSERTBUTTONA: {
        const auto* buttons = reinterpret_cast<const TBBUTTON*>(lParam);
        if (buttons == nullptr)
            return FALSE;
        // wParam differs between the two: for TB_ADDBUTTONSA it is the number of buttons in the
        // array at lParam, for TB_INSERTBUTTONA the position for a single button, where one past
        // the end appends.
        if (message == TB_ADDBUTTONSA) {
            state->buttons.insert(state->buttons.end(), buttons, buttons + wParam);
        } else {
            const size_t at = std::min<size_t>(wParam, state->buttons.size());
            state->buttons.insert(state->buttons.begin() + static_cast<std::ptrdiff_t>(at),
                                  *buttons);
        }
        InvalidateRect(hwnd, nullptr, TRUE);
        return TRUE;
    }
    case TB_DELETEBUTTON:
        // wParam is a position here and in TB_GETBUTTON, not a command; TB_COMMANDTOINDEX turns a
        // command into a position.
        if (wParam >= state->buttons.size())
            return FALSE;
        state->buttons.erase(state->buttons.begin() + static_cast<std::ptrdiff_t>(wParam));
        InvalidateRect(hwnd, nullptr, TRUE);
        return TRUE;
    case TB_GETBUTTON:
        if (wParam >= state->buttons.size() || lParam == 0)
            return FALSE;
        *reinterpret_cast<TBBUTTON*>(lParam) = state->buttons[wParam];
        return TRUE;
    case TB_BUTTONCOUNT:
        return static_cast<LRESULT>(state->buttons.size());
    case TB_COMMANDTOINDEX:
        return IndexOf(state, wParam);
    default:
        return std::nullopt;
    }
}

// Button states: enabled, checked, pressed and hidden. Answers nothing for a message it does not
// handle.
std::optional<LRESULT> StateMessage(HWND hwnd, CToolbarState* state, UINT message, WPARAM wParam,
                                    LPARAM lParam)
{
    switch (message) {
    // This message and the next three name the button by its command. Only the low word of lParam
    // counts as on or off, so 0x10000 means off.
    case TB_ENABLEBUTTON:
        return SetStateBit(hwnd, state, wParam, TBSTATE_ENABLED,
                           LOWORD(static_cast<uintptr_t>(lParam)) != 0);
    case TB_CHECKBUTTON:
        return SetStateBit(hwnd, state, wParam, TBSTATE_CHECKED,
                           LOWORD(static_cast<uintptr_t>(lParam)) != 0);
    case TB_PRESSBUTTON:
        return SetStateBit(hwnd, state, wParam, TBSTATE_PRESSED,
                           LOWORD(static_cast<uintptr_t>(lParam)) != 0);
    case TB_HIDEBUTTON:
        return SetStateBit(hwnd, state, wParam, TBSTATE_HIDDEN,
                           LOWORD(static_cast<uintptr_t>(lParam)) != 0);
    case TB_ISBUTTONENABLED:
    case TB_ISBUTTONCHECKED: {
        const int index = IndexOf(state, wParam);
        if (index < 0)
            return FALSE;
        const BYTE bit = message == TB_ISBUTTONENABLED ? TBSTATE_ENABLED : TBSTATE_CHECKED;
        return (state->buttons[static_cast<size_t>(index)].fsState & bit) != 0 ? TRUE : FALSE;
    }
    case TB_GETSTATE: {
        const int index = IndexOf(state, wParam);
        // -1 means no such button, which sets it apart from a button whose state is 0.
        return index < 0 ? -1 : state->buttons[static_cast<size_t>(index)].fsState;
    }
    case TB_SETSTATE: {
        const int index = IndexOf(state, wParam);
        if (index < 0)
            return FALSE;
        // All bits are replaced at once, unlike in SetStateBit: a value without TBSTATE_ENABLED
        // also disables the button.
        state->buttons[static_cast<size_t>(index)].fsState =
            static_cast<BYTE>(LOWORD(static_cast<uintptr_t>(lParam)));
        InvalidateRect(hwnd, nullptr, FALSE);
        return TRUE;
    }
    default:
        return std::nullopt;
    }
}

// The mouse, which presses buttons and sends their commands, and painting. Answers nothing for a
// message it does not handle.
std::optional<LRESULT> InputMessage(HWND hwnd, CToolbarState* state, UINT message, WPARAM wParam,
                                    LPARAM lParam)
{
    switch (message) {
    case WM_LBUTTONDOWN: {
        const int index = ButtonAt(state, lParam);
        // A press on a disabled button, a separator or the empty bar does nothing and takes no
        // capture.
        if (index < 0 ||
            (state->buttons[static_cast<size_t>(index)].fsState & TBSTATE_ENABLED) == 0)
            return 0;
        // Capture brings WM_LBUTTONUP here even when the mouse is let go outside the bar. Without
        // it pressed would stay set and the button would keep looking held.
        SetCapture(hwnd);
        state->pressed = index;
        state->tip.clear();
        InvalidateRect(hwnd, nullptr, FALSE);
        return 0;
    }
    case WM_LBUTTONUP: {
        // The press is taken over and cleared, and capture given up, before the command goes out,
        // so a handler that opens a dialog does not leave the button down or the mouse captured.
        const int pressed = state->pressed;
        state->pressed = -1;
        if (GetCapture() == hwnd)
            ReleaseCapture();
        InvalidateRect(hwnd, nullptr, FALSE);
        // Letting go anywhere but on the pressed button cancels the click. The comparison also
        // proves the index valid, as ButtonAt returns only existing buttons.
        if (pressed < 0 || ButtonAt(state, lParam) != pressed)
            return 0;
        TBBUTTON& b = state->buttons[static_cast<size_t>(pressed)];
        // Toggled before the command is sent, so a parent that asks with TB_ISBUTTONCHECKED in its
        // handler gets the new state.
        if ((b.fsStyle & BTNS_CHECK) != 0)
            b.fsState ^= TBSTATE_CHECKED;
        // This comes last, and neither state nor b is used after it, since the command may remove
        // buttons or destroy the bar.
        if (HWND parent = GetParent(hwnd))
            SendMessageA(parent, WM_COMMAND, MAKEWPARAM(b.idCommand, BN_CLICKED),
                         reinterpret_cast<LPARAM>(hwnd));
        return 0;
    }
    case WM_MOUSEMOVE: {
        const int index = ButtonAt(state, lParam);
        // Only a change of button repaints and asks for a tip; moves within one button cost
        // nothing more than the hit test.
        if (index != state->hot) {
            state->hot = index;
            InvalidateRect(hwnd, nullptr, FALSE);
            // No tip comes up while a button is held down.
            if (state->pressed < 0)
                ShowTip(hwnd, state, index);
        }
        return 0;
    }
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC hdc = BeginPaint(hwnd, &ps);
        Paint(hwnd, hdc, state);
        EndPaint(hwnd, &ps);
        return 0;
    }
    // Paint draws the bar's panel over the whole client area, so there is nothing to erase first.
    case WM_ERASEBKGND:
        return 1;
    default:
        return std::nullopt;
    }
}

// The message groups in the order the window procedure asks them.
using MessageGroup = std::optional<LRESULT> (*)(HWND, CToolbarState*, UINT, WPARAM, LPARAM);
// Each group handles messages of its own, so the order affects only how soon one is found. Add a
// new message to a single group: the first group to answer ends the search.
constexpr MessageGroup kMessageGroups[] = {LayoutMessage, ImageMessage, ButtonMessage, StateMessage,
                                           InputMessage};

} // namespace

LRESULT ToolbarProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    CToolbarState* state = ControlStateOf<CToolbarState>(hwnd);
    LRESULT result = 0;
    // When this returns true it has dealt with the message and result holds the answer.
    if (HandleFontMessage(state, hwnd, message, wParam, lParam, &result))
        return result;
    // The test is whether the optional holds a value, not what the value is, so an answer of 0
    // still counts as handled and the message does not go on to DefWindowProcA.
    for (const MessageGroup group : kMessageGroups)
        if (const std::optional<LRESULT> handled = group(hwnd, state, message, wParam, lParam))
            return *handled;
    return DefWindowProcA(hwnd, message, wParam, lParam);
}
