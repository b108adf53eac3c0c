// "ReBarWindow32": one row per band at the top of its parent; each band holds a child window
// (its gripper at the left) that the rebar places and sizes.
#include "platform/user/Bars.h"
#include "platform/user/ControlSupport.h"

namespace {

// Fields not given at insertion stay zero. RBBS_HIDDEN in style takes the band out of the layout,
// the height and the painting, but it keeps its index.
struct CBand {
    UINT style = 0;
    HWND child = nullptr;
    int minWidth = 0;
    int minHeight = 0;
    UINT id = 0;
};

class CRebarState : public CControlBase {
public:
    std::vector<CBand> bands;
};

// The border is counted twice, above and below the child; Layout, BarHeight and painting share
// this height.
int BandHeight(const CBand& band) { return band.minHeight + 2 * kRebarBorder; }

int BarHeight(const CRebarState* state)
{
    int height = 0;
    for (const CBand& band : state->bands)
        if ((band.style & RBBS_HIDDEN) == 0)
            height += BandHeight(band);
    return height;
}

// Sizes the bar first, then places the children from the client area that results. Must run after
// a change to the bands or to the bar's size.
void Layout(HWND hwnd, CRebarState* state)
{
    HWND parent = GetParent(hwnd);
    const DWORD style = StyleOf(hwnd);
    RECT client{};
    if (parent != nullptr)
        GetClientRect(parent, &client);
    // BarHeight is a client height, so the non-client edges are added to get the window height
    // that SetWindowPos takes.
    const RECT insets =
        NonClientInsets(style, static_cast<DWORD>(GetWindowLongPtrA(hwnd, GWL_EXSTYLE)));
    // Either style leaves the bar's own place and size alone; the children are still laid out. A
    // size change comes back as WM_SIZE and runs Layout again, which settles because the nested
    // call asks for the same size.
    if (parent != nullptr && (style & (CCS_NORESIZE | CCS_NOPARENTALIGN)) == 0)
        SetWindowPos(hwnd, nullptr, 0, 0, client.right,
                     BarHeight(state) + insets.top + insets.bottom, SWP_NOZORDER | SWP_NOACTIVATE);
    RECT mine;
    // Read only after the resize above, or the children would get the old width.
    GetClientRect(hwnd, &mine);
    int y = 0;
    for (const CBand& band : state->bands) {
        if ((band.style & RBBS_HIDDEN) != 0 || band.child == nullptr)
            continue;
        const int x = kRebarGripper + kRebarBorder;
        // The child takes what is left of the row but never less than minWidth, so in a narrow bar
        // it runs past the right edge.
        const int width = std::max(band.minWidth, static_cast<int>(mine.right) - x - kRebarBorder);
        MoveWindow(band.child, x, y + kRebarBorder, width, band.minHeight, TRUE);
        y += BandHeight(band);
    }
}

} // namespace

LRESULT RebarProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    CRebarState* state = ControlStateOf<CRebarState>(hwnd);
    switch (message) {
    case RB_INSERTBANDA: {
        const auto* info = reinterpret_cast<const REBARBANDINFOA*>(lParam);
        if (info == nullptr)
            return FALSE;
        CBand band;
        // Only fields whose mask bit is set are read from info.
        if ((info->fMask & RBBIM_STYLE) != 0)
            band.style = info->fStyle;
        if ((info->fMask & RBBIM_CHILD) != 0) {
            band.child = info->hwndChild;
            // Layout gives positions in the rebar's client coordinates, which are right only if
            // the rebar is the child's parent.
            if (band.child != nullptr && GetParent(band.child) != hwnd)
                SetParent(band.child, hwnd);
        }
        if ((info->fMask & RBBIM_CHILDSIZE) != 0) {
            band.minWidth = static_cast<int>(info->cxMinChild);
            band.minHeight = static_cast<int>(info->cyMinChild);
        }
        if ((info->fMask & RBBIM_ID) != 0)
            band.id = info->wID;
        // Read as signed so that -1 means append. An index past the end appends too: with 3 bands,
        // 7 becomes 3.
        const int at = static_cast<int>(static_cast<int32_t>(wParam));
        const size_t index = at < 0
                                 ? state->bands.size()
                                 : std::min<size_t>(static_cast<size_t>(at), state->bands.size());
        state->bands.insert(state->bands.begin() + static_cast<std::ptrdiff_t>(index), band);
        Layout(hwnd, state);
        InvalidateRect(hwnd, nullptr, TRUE);
        return TRUE;
    }
    case RB_DELETEBAND:
        // wParam is unsigned, so -1 is a huge index and is refused here as well.
        if (wParam >= state->bands.size())
            return FALSE;
        state->bands.erase(state->bands.begin() + static_cast<std::ptrdiff_t>(wParam));
        Layout(hwnd, state);
        return TRUE;
    case RB_GETBANDCOUNT:
        return static_cast<LRESULT>(state->bands.size());
    case RB_GETROWCOUNT:
        // Each visible band is a row of its own, while RB_GETBANDCOUNT also counts hidden ones.
        return static_cast<LRESULT>(
            std::count_if(state->bands.begin(), state->bands.end(),
                          [](const CBand& b) { return (b.style & RBBS_HIDDEN) == 0; }));
    case RB_GETBARHEIGHT:
        return BarHeight(state);
    case WM_SIZE:
        Layout(hwnd, state);
        return 0;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC hdc = BeginPaint(hwnd, &ps);
        RECT client;
        GetClientRect(hwnd, &client);
        FillRect(hdc, &client, GetSysColorBrush(COLOR_BTNFACE));
        int y = 0;
        for (const CBand& band : state->bands) {
            if ((band.style & RBBS_HIDDEN) != 0)
                continue;
            RECT row{0, y, client.right, y + BandHeight(band)};
            if ((StyleOf(hwnd) & RBS_BANDBORDERS) != 0)
                DrawEdge(hdc, &row, EDGE_ETCHED, BF_BOTTOM);
            // A raised strip 3 pixels wide, 2 pixels short of the row at top and bottom: a row
            // from 0 to 26 gets a grip from 2 to 24.
            RECT grip{3, row.top + 2, 6, row.bottom - 2};
            DrawEdge(hdc, &grip, BDR_RAISEDINNER, BF_RECT);
            y = row.bottom;
        }
        EndPaint(hwnd, &ps);
        return 0;
    }
    case WM_ERASEBKGND:
        return 1;
    // Children send these to their parent, which is now the rebar. The owner's result is returned,
    // so its reply to a WM_NOTIFY reaches the child.
    case WM_NOTIFY:
    case WM_COMMAND:
        // What the bands' children say goes on to the rebar's owner.
        if (HWND parent = GetParent(hwnd))
            return SendMessageA(parent, message, wParam, lParam);
        return 0;
    default:
        return DefWindowProcA(hwnd, message, wParam, lParam);
    }
}
