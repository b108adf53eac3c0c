// "tooltips_class32": tools (a window, or a rectangle of one) with a text, or the text asked
// for through TTN_NEEDTEXTA each time the tip shows. Mouse moves relayed with TTM_RELAYEVENT
// show the tip of the tool under the mouse (shown by Qt on the user-interface thread).
#include <QToolTip>
#include <cstring>

#include "platform/user/CommonControls.h"
#include "platform/user/ControlSupport.h"
#include "platform/user/Resources.h"
#include "platform/user/WindowWidget.h"

namespace {

struct CTool {
    UINT flags = 0;
    HWND hwnd = nullptr;
    // With TTF_IDISHWND this holds the handle of the window the tool covers. Together with hwnd it
    // is the key that names the tool.
    UINT_PTR id = 0;
    RECT rect{};
    HINSTANCE instance = nullptr;
    // When set, text stays empty and TextOf asks the tool's window instead.
    bool callback = false;
    std::string text;
    LPARAM data = 0;
};

class CToolTipState : public CControlBase {
public:
    std::vector<CTool> tools;
    bool active = true;
    // 0 or less means no width limit.
    int maxWidth = -1;
    int shown = -1;        // the tool whose tip shows, or -1
    std::string shownText; // its text as it was when it showed
};

CTool* FindTool(CToolTipState* state, const TOOLINFOA* info, size_t* index = nullptr)
{
    if (info == nullptr)
        return nullptr;
    // The result points into the vector, so it holds only until a tool is added or removed.
    for (size_t i = 0; i < state->tools.size(); ++i) {
        CTool& t = state->tools[i];
        if (t.hwnd == info->hwnd && t.id == info->uId) {
            if (index != nullptr)
                *index = i;
            return &t;
        }
    }
    return nullptr;
}

void TakeText(CTool& tool, const TOOLINFOA* info)
{
    // LPSTR_TEXTCALLBACKA is a marker and not an address, so it is sorted out before the pointer
    // is read. Null has to go before IS_INTRESOURCE too, which would take it for resource number
    // 0.
    tool.callback = info->lpszText == LPSTR_TEXTCALLBACKA;
    tool.text.clear();
    if (tool.callback || info->lpszText == nullptr)
        return;
    if (IS_INTRESOURCE(info->lpszText))
        tool.text = LoadResourceString(
            info->hinst, static_cast<UINT>(reinterpret_cast<uintptr_t>(info->lpszText)));
    else
        tool.text = info->lpszText;
}

// The tool's text now: a callback tool asks the tool's window each time.
std::string TextOf(HWND tip, const CTool& tool)
{
    if (!tool.callback)
        return tool.text;
    TOOLTIPTEXTA request{};
    request.hdr = NMHDR{tip, tool.id, TTN_NEEDTEXTA};
    request.lParam = tool.data;
    request.uFlags = tool.flags;
    // The owner's code runs inside this call and may remove the tool, so from here on only request
    // is read, not tool.
    SendMessageA(tool.hwnd, WM_NOTIFY, tool.id, reinterpret_cast<LPARAM>(&request));
    // An owner that leaves lpszText alone may have written into szText. If it did nothing, the
    // zeroed request yields an empty text.
    if (request.lpszText == nullptr || request.lpszText == LPSTR_TEXTCALLBACKA)
        return std::string(request.szText,
                           strnlen(request.szText, sizeof request.szText)); // may fill it whole
    if (IS_INTRESOURCE(request.lpszText))
        return LoadResourceString(request.hinst,
                                  static_cast<UINT>(reinterpret_cast<uintptr_t>(request.lpszText)));
    return request.lpszText;
}

bool Contains(const CTool& tool, HWND hwnd, POINT p)
{
    // A window tool covers its whole window and ignores rect. A rectangle tool needs the mouse
    // message to be for its own window, since rect is in that window's client coordinates.
    if ((tool.flags & TTF_IDISHWND) != 0)
        return reinterpret_cast<HWND>(tool.id) == hwnd;
    return tool.hwnd == hwnd && PtInRect(&tool.rect, p);
}

void Hide(HWND hwnd, CToolTipState* state)
{
    if (state->shown < 0)
        return;
    // Cleared before TTN_POP goes out, so a second Hide caused by the owner's handler returns at
    // once. Nothing of the state is used after the message, and a caller that goes on working has
    // to check IsWindow first.
    state->shown = -1;
    state->shownText.clear();
    // QToolTip may be used only on Qt's thread; elsewhere just the state and the notification
    // change.
    if (OnWidgetThread())
        QToolTip::hideText();
    NMHDR nm{hwnd, 0, TTN_POP};
    if (HWND owner = GetParent(hwnd))
        SendMessageA(owner, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&nm));
}

// The owner answering TTN_NEEDTEXTA may change the tools or destroy the tool tip: the tool is
// copied first, and nothing of the state is touched when the tool tip went.
void Show(HWND hwnd, CToolTipState* state, int index, POINT screen)
{
    const CTool tool = state->tools[static_cast<size_t>(index)];
    // Set before the text is asked for and kept even when the answer is empty, so further moves
    // over the same tool do not ask the owner again.
    state->shown = index;
    std::string answer = TextOf(hwnd, tool);
    if (!IsWindow(hwnd))
        return;
    state->shownText = std::move(answer);
    if (state->shownText.empty() || !OnWidgetThread())
        return;
    WindowRef owner = FindWindowObject(tool.hwnd);
    QString text = QString::fromUtf8(state->shownText.c_str());
    // A width needs rich text. Escaping keeps a < in the text a plain character, and pre-wrap
    // keeps its line breaks. The text goes in with the last arg call, so a %1 inside it stays as
    // written.
    if (state->maxWidth > 0)
        text = QStringLiteral("<p style='white-space:pre-wrap; width:%1px'>%2</p>")
                   .arg(state->maxWidth)
                   .arg(text.toHtmlEscaped());
    QToolTip::showText(QPoint(screen.x + 16, screen.y + 16), text, owner ? owner->widget : nullptr);
}

} // namespace

LRESULT ToolTipProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    CToolTipState* state = ControlStateOf<CToolTipState>(hwnd);
    switch (message) {
    case TTM_ADDTOOLA: {
        const auto* info = reinterpret_cast<const TOOLINFOA*>(lParam);
        if (info == nullptr)
            return FALSE;
        CTool tool;
        tool.flags = info->uFlags;
        tool.hwnd = info->hwnd;
        tool.id = info->uId;
        tool.rect = info->rect;
        tool.instance = info->hinst;
        tool.data = info->lParam;
        TakeText(tool, info);
        // Replacing in place keeps each key unique and leaves the indexes, shown among them,
        // pointing at the same tools.
        if (CTool* existing = FindTool(state, info))
            *existing = tool;
        else
            state->tools.push_back(tool);
        return TRUE;
    }
    case TTM_DELTOOLA: {
        size_t index = 0;
        if (FindTool(state, reinterpret_cast<const TOOLINFOA*>(lParam), &index) != nullptr) {
            // Gone before TTN_POP goes out, which may destroy the tool tip.
            const bool shown = state->shown == static_cast<int>(index);
            state->tools.erase(state->tools.begin() + static_cast<std::ptrdiff_t>(index));
            if (shown)
                Hide(hwnd, state);
        }
        return 0;
    }
    case TTM_NEWTOOLRECTA: {
        const auto* info = reinterpret_cast<const TOOLINFOA*>(lParam);
        if (CTool* tool = FindTool(state, info))
            tool->rect = info->rect;
        return 0;
    }
    case TTM_UPDATETIPTEXTA: {
        const auto* info = reinterpret_cast<const TOOLINFOA*>(lParam);
        size_t index = 0;
        if (CTool* tool = FindTool(state, info, &index)) {
            TakeText(*tool, info);
            if (state->shown == static_cast<int>(index)) {
                // The answer goes into a local first: for a callback tool TextOf runs the owner's
                // code, which may destroy the tool tip. The tool pointer is not used after that
                // call either.
                std::string text = TextOf(hwnd, *tool);
                if (IsWindow(hwnd))
                    state->shownText = std::move(text);
            }
        }
        return 0;
    }
    case TTM_GETTEXTA: {
        auto* info = reinterpret_cast<TOOLINFOA*>(lParam);
        CTool* tool = FindTool(state, info);
        if (tool == nullptr || info->lpszText == nullptr)
            return 0;
        const std::string text = TextOf(hwnd, *tool);
        // wParam is the buffer size with the closing zero: 10 copies at most 9 bytes. A size of 0
        // is taken as a buffer of 80, hence 79.
        const size_t n = std::min<size_t>(text.size(), wParam > 0 ? wParam - 1 : 79);
        std::memcpy(info->lpszText, text.data(), n);
        info->lpszText[n] = 0;
        return static_cast<LRESULT>(n);
    }
    case TTM_GETTOOLCOUNT:
        return static_cast<LRESULT>(state->tools.size());
    case TTM_ACTIVATE:
        // While inactive, mouse moves show nothing, but tools can still be added and changed.
        state->active = wParam != 0;
        if (!state->active)
            Hide(hwnd, state);
        return 0;
    case TTM_SETMAXTIPWIDTH: {
        const int old = state->maxWidth;
        state->maxWidth = static_cast<int>(lParam);
        return old;
    }
    case TTM_GETMAXTIPWIDTH:
        return state->maxWidth;
    // Delays are accepted without effect: a tip shows with the relayed move that reaches its tool.
    case TTM_SETDELAYTIME:
        return 0;
    case TTM_POP:
        Hide(hwnd, state);
        return 0;
    case TTM_RELAYEVENT: {
        const auto* msg = reinterpret_cast<const MSG*>(lParam);
        if (msg == nullptr)
            return 0;
        // A click or a key takes the tip away; it can come back with the next mouse move over the
        // tool.
        if (msg->message == WM_LBUTTONDOWN || msg->message == WM_RBUTTONDOWN ||
            msg->message == WM_KEYDOWN) {
            Hide(hwnd, state);
            return 0;
        }
        if (msg->message != WM_MOUSEMOVE || !state->active)
            return 0;
        // The halves are signed: 0xFFFF is -1, a point left of or above the client area.
        const POINT p{static_cast<int16_t>(LOWORD(static_cast<uintptr_t>(msg->lParam))),
                      static_cast<int16_t>(HIWORD(static_cast<uintptr_t>(msg->lParam)))};
        int hit = -1;
        for (size_t i = 0; i < state->tools.size(); ++i)
            if (Contains(state->tools[i], msg->hwnd, p)) {
                // Where tools overlap, the one earlier in the list wins.
                hit = static_cast<int>(i);
                break;
            }
        // The mouse is still over the same tool, or over none with no tip showing (both -1), so
        // the tip neither flickers nor asks for its text again.
        if (hit == state->shown)
            return 0;
        Hide(hwnd, state);
        // TTN_POP's receiver may have destroyed the tool tip or changed its tools.
        if (!IsWindow(hwnd))
            return 0;
        if (hit >= 0 && hit < static_cast<int>(state->tools.size())) {
            POINT screen = p;
            // p is relative to the window the relayed message was for, not to the tool tip.
            ClientToScreen(msg->hwnd, &screen);
            Show(hwnd, state, hit, screen);
        }
        return 0;
    }
    default:
        return DefWindowProcA(hwnd, message, wParam, lParam);
    }
}

// The text of the tip that shows, empty when none does (for tests and the status line).
std::string ShownToolTipText(HWND tip)
{
    CToolTipState* state = ControlStateOf<CToolTipState>(tip);
    return state != nullptr ? state->shownText : std::string();
}
