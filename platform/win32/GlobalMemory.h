#pragma once
// Global memory blocks with the Win32 calls. A GMEM_FIXED block's handle is its address; a
// GMEM_MOVEABLE block has a handle of its own and GlobalLock gives its address (blocks never move
// here, the lock count is kept for GlobalUnlock's answer). Any thread may call these; one block is
// used by one thread at a time, as on Windows.
#include "platform/win32/HResult.h"
#include "platform/win32/WinTypes.h"

constexpr UINT GMEM_FIXED = 0x0000;
constexpr UINT GMEM_MOVEABLE = 0x0002;
constexpr UINT GMEM_ZEROINIT = 0x0040;
constexpr UINT GMEM_SHARE = 0x2000;
constexpr UINT GMEM_DDESHARE = 0x2000;
constexpr UINT GHND = GMEM_MOVEABLE | GMEM_ZEROINIT;
constexpr UINT GPTR = GMEM_FIXED | GMEM_ZEROINIT;

// Null with ERROR_NOT_ENOUGH_MEMORY when the block cannot be had.
HGLOBAL GlobalAlloc(UINT flags, SIZE_T bytes);
// The block's address, null for a handle that is not a block.
LPVOID GlobalLock(HGLOBAL memory);
// TRUE while the block is still locked; FALSE with NO_ERROR once it is not.
BOOL GlobalUnlock(HGLOBAL memory);
// Null on success, the handle when it was not a block.
HGLOBAL GlobalFree(HGLOBAL memory);
// The size asked for, 0 for a handle that is not a block.
SIZE_T GlobalSize(HGLOBAL memory);
