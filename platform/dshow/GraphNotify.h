#pragma once
// How the filter graph reaches the window system: one hook that posts a message to a window
// (PostMessage semantics: queue it for the window's thread and return). The window system sets
// it when it starts; tests set a fake. With no hook set, notifications are not posted (events
// still queue and GetEvent still answers). Any thread may post.
#include "platform/win32/WinTypes.h"

using GraphNotifyPoster = BOOL (*)(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Sets the hook (null removes it) and answers the previous one.
GraphNotifyPoster SetGraphNotifyPoster(GraphNotifyPoster poster);
GraphNotifyPoster GetGraphNotifyPoster();
