/*
 * Each constructor sets a stock system cursor and keeps the handle SetCursor returns for the
 * destructor to put back.
 */
#include "appkit/StCursorScopes.h"

#include "platform/user/Gdi.h"

StSelectCursor::StSelectCursor() : mPrevious(SetCursor(LoadCursorA(nullptr, IDC_SIZEALL))) {}

StSelectCursor::~StSelectCursor() { SetCursor(mPrevious); }

StWaitCursor::StWaitCursor() : mPrevious(SetCursor(LoadCursorA(nullptr, IDC_WAIT))) {}

StWaitCursor::~StWaitCursor() { SetCursor(mPrevious); }
