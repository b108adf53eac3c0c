#pragma once
// The property frame as a window: OleCreatePropertyFrame shows a modal dialog with a tab per
// page, each page's own dialog (made from its module's template by the page host) below the
// tabs, and OK, Cancel and Apply; OK and Apply apply the pages that changed. Tests answer the
// frame through the modal hook (a PropertyFrame request, then the frame's dialog as a
// DialogBox request). Off the user-interface thread the pages are made, connected and let go
// unchanged, as if the frame were cancelled at once.
//
// Installed when the media runtime loads; a test may set its own handler or host over it.
void InstallPropertyFrameWindow();
