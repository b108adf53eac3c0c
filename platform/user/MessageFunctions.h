#pragma once
// Sending, posting and retrieving messages, the message loop, window timers and the modal
// loop. Every call may come from any thread unless it says otherwise; a window's procedure
// always runs on the thread that created the window.
#include <functional>

#include "platform/user/Messages.h"
#include "platform/user/UserTypes.h"

// Same thread: calls the procedure at once. Other thread: blocks until that thread serves
// the send, serving sends to this thread's own windows meanwhile (so two threads that send
// to each other never deadlock). Zero for an invalid window or a thread that has ended.
LRESULT SendMessageA(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
#define SendMessage SendMessageA
// As SendMessageA, giving up after the timeout (FALSE, ERROR_TIMEOUT) for another thread's
// window; *result receives the procedure's answer.
LRESULT SendMessageTimeoutA(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, UINT flags,
                            UINT timeoutMs, DWORD_PTR* result);
// Queues and wakes the owner. HWND_BROADCAST is not supported (FALSE).
BOOL PostMessageA(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
#define PostMessage PostMessageA
BOOL PostThreadMessageA(DWORD threadId, UINT message, WPARAM wParam, LPARAM lParam);
#define PostThreadMessage PostThreadMessageA
void PostQuitMessage(int exitCode);

// The calling thread's loop. GetMessage: 0 for WM_QUIT, 1 otherwise (-1 never happens).
// Both serve incoming sends while they wait; timers and paints come when no posted message
// is left, as WM_TIMER and WM_PAINT.
BOOL GetMessageA(MSG* msg, HWND hwnd, UINT first, UINT last);
#define GetMessage GetMessageA
BOOL PeekMessageA(MSG* msg, HWND hwnd, UINT first, UINT last, UINT removeFlags);
#define PeekMessage PeekMessageA
BOOL WaitMessage();
BOOL TranslateMessage(const MSG* msg);
LRESULT DispatchMessageA(const MSG* msg);
#define DispatchMessage DispatchMessageA
LRESULT CallWindowProcA(WNDPROC proc, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
#define CallWindowProc CallWindowProcA
BOOL InSendMessage();
DWORD GetCurrentThreadIdForWindows();

// Runs the calling thread's loop until finished() answers true (checked after every message)
// or WM_QUIT comes (which is posted again for the loop outside). Each message is first offered
// to filter (true = consumed, as PreTranslateMessage); filter may be empty. Returns false when
// WM_QUIT ended the loop. Loops nest.
bool RunModalLoop(const std::function<bool()>& finished,
                  const std::function<bool(MSG*)>& filter = {});

// Window timers: WM_TIMER to the window (or the TIMERPROC) every interval milliseconds, at
// least 10. With a window the timer id is the given id; without, a fresh id is returned.
UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT intervalMs, TIMERPROC proc);
BOOL KillTimer(HWND hwnd, UINT_PTR id);
constexpr UINT USER_TIMER_MINIMUM = 10;
