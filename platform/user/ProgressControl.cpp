// "msctls_progress32": a range, a position and a step, painted as a sunken bar filled in
// proportion to the position.
#include "platform/user/StyledDrawing.h"
#include "platform/user/ControlSupport.h"

namespace {

class CProgressState : public CControlBase {
public:
    int low = 0;
    int high = 100;
    int position = 0;
    int step = 10;
};

// The ends are sorted first because a range may be set with low above high, and std::clamp is
// undefined for reversed bounds.
int Clamp(const CProgressState* s, int value)
{
    return std::clamp(value, std::min(s->low, s->high), std::max(s->low, s->high));
}

// Every position change passes through here: the value is clamped, the bar is repainted only if it
// moved, and the old position is the message's result.
LRESULT Move(HWND hwnd, CProgressState* state, int position)
{
    const int old = state->position;
    state->position = Clamp(state, position);
    if (state->position != old)
        InvalidateRect(hwnd, nullptr, FALSE);
    return old;
}

} // namespace

struct PBRANGE {
    int iLow;
    int iHigh;
};

LRESULT ProgressProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    CProgressState* state = ControlStateOf<CProgressState>(hwnd);
    switch (message) {
    case PBM_SETRANGE:
    case PBM_SETRANGE32: {
        // Packed before the fields are overwritten. Each end is cut to 16 bits, so a high of 70000
        // is reported as 4464.
        const LRESULT old = static_cast<LRESULT>(
            MAKELONG(static_cast<WORD>(state->low), static_cast<WORD>(state->high)));
        if (message == PBM_SETRANGE) {
            // The packed form carries unsigned words, so its ends lie in 0 to 65535; negative ends
            // need PBM_SETRANGE32.
            state->low = LOWORD(static_cast<uintptr_t>(lParam));
            state->high = HIWORD(static_cast<uintptr_t>(lParam));
        } else {
            state->low = static_cast<int>(static_cast<int32_t>(wParam));
            state->high = static_cast<int>(static_cast<int32_t>(lParam));
        }
        // A position outside the new range is pulled in: 80 becomes 50 when the range shrinks to
        // 0..50.
        state->position = Clamp(state, state->position);
        InvalidateRect(hwnd, nullptr, FALSE);
        return old;
    }
    case PBM_SETPOS:
        return Move(hwnd, state, static_cast<int>(static_cast<int32_t>(wParam)));
    case PBM_DELTAPOS:
        // Unlike PBM_STEPIT, a move past either end stops there.
        return Move(hwnd, state, state->position + static_cast<int>(static_cast<int32_t>(wParam)));
    case PBM_SETSTEP: {
        const int old = state->step;
        state->step = static_cast<int>(static_cast<int32_t>(wParam));
        return old;
    }
    case PBM_STEPIT: {
        // Past the end, the bar starts again from the low end.
        int next = state->position + state->step;
        if (next > state->high)
            next = state->low + (next - state->high);
        // In 0..100, position 95 with step 10 gives 105 and wraps to 5. Move still clamps an
        // oversized step: 250 from 0 wraps to 150 and ends at 100.
        return Move(hwnd, state, next);
    }
    case PBM_GETPOS:
        return state->position;
    case PBM_GETRANGE:
        if (lParam != 0)
            *reinterpret_cast<PBRANGE*>(lParam) = PBRANGE{state->low, state->high};
        return wParam != 0 ? state->low : state->high;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC hdc = BeginPaint(hwnd, &ps);
        RECT client;
        GetClientRect(hwnd, &client);
        FillRect(hdc, &client, GetSysColorBrush(COLOR_BTNFACE));
        SStyledState look;
        look.enabled = (StyleOf(hwnd) & WS_DISABLED) == 0;
        DrawStyledProgress(hdc, client, state->low, state->high, state->position, false, look);
        EndPaint(hwnd, &ps);
        return 0;
    }
    case WM_ERASEBKGND:
        // WM_PAINT fills the whole client itself, so erasing first would only add flicker.
        return 1;
    default:
        return DefWindowProcA(hwnd, message, wParam, lParam);
    }
}
