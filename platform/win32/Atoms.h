#pragma once
// The global atom table of the process. Integer atoms (MAKEINTATOM(id), or the text "#id") are
// their own value, 1 to 0xBFFF, and need no table entry; text atoms get values from 0xC000 up,
// compare without regard to (ASCII) case and are counted: each GlobalAddAtomA is balanced by one
// GlobalDeleteAtom. Any thread may call these.
#include "platform/win32/HResult.h"
#include "platform/win32/WinTypes.h"

// 0 with ERROR_INVALID_PARAMETER for an integer outside 1..0xBFFF or an empty or over-long text.
ATOM GlobalAddAtomA(LPCSTR name);
// 0 on success; the atom itself when it was not in the table.
ATOM GlobalDeleteAtom(ATOM atom);
// The atom of a text already added, 0 (ERROR_FILE_NOT_FOUND) when none.
ATOM GlobalFindAtomA(LPCSTR name);
// The atom's text ("#id" for an integer atom), cut to size - 1; returns its length, 0 on failure.
UINT GlobalGetAtomNameA(ATOM atom, LPSTR buffer, int size);
