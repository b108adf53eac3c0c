#pragma once
// Dropped files: a window whose extended style has WS_EX_ACCEPTFILES (DragAcceptFiles sets it)
// takes Qt drops of local files on its widget; each drop is sent to it as WM_DROPFILES with
// wParam an HDROP of the dropped paths, in the order dropped. The receiver (or the default
// window procedure) frees the handle with DragFinish.
//
// Drop handles belong to the shell library (ktshell), which links this one; the window layer
// reaches its KtCreateDropHandle and DragFinish through weak references resolved when ktshell
// is loaded into the process. Without it, drops are refused and nothing is sent.
// All functions here run on the user-interface thread.
#include <string>
#include <vector>

#include "platform/user/UserTypes.h"
#include "platform/user/WindowObject.h"

// Sets (TRUE) or clears (FALSE) WS_EX_ACCEPTFILES of the window; its widget follows.
void DragAcceptFiles(HWND hwnd, BOOL accept);

// Sends WM_DROPFILES with a drop handle of paths to hwnd when it accepts files. Returns true
// when the message was sent. This is what a Qt drop on the window's widget comes to.
bool KtDeliverDroppedFiles(HWND hwnd, const std::vector<std::string>& paths);

// True when drop handles can be made (the shell library is loaded).
bool KtDropHandlesAvailable();

// Frees a drop handle through the shell library; harmless on null or without it.
void KtFinishDropHandle(HDROP drop);

// Puts the window's WS_EX_ACCEPTFILES onto its widget (window layer's own use).
void SyncWidgetAcceptDrops(const WindowRef& window);
