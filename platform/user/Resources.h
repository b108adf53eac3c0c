#pragma once
// Resources by type and id along the resource chain: the program's table first, then the
// libraries' tables in the order they loaded. An instance handle of a registered module
// restricts a look-up to that module; any other handle (null, a module handle of the
// loader) searches the whole chain.
#include <string>
#include <vector>

#include "platform/user/ResourceTable.h"
#include "platform/user/UserTypes.h"

HRSRC FindResourceA(HMODULE module, LPCSTR name, LPCSTR type);
#define FindResource FindResourceA
HGLOBAL LoadResource(HMODULE module, HRSRC resource);
LPVOID LockResource(HGLOBAL data);
DWORD SizeofResource(HMODULE module, HRSRC resource);
BOOL FreeResource(HGLOBAL data);

// The instance handle of a module's table by its name, null when not registered; the chain.
HINSTANCE GetResourceModule(const char* moduleName);
std::vector<HINSTANCE> ResourceChain();
// The module whose table holds the resource (the first on the chain), or null.
HINSTANCE FindResourceModule(LPCSTR name, LPCSTR type);

int LoadStringA(HINSTANCE instance, UINT id, LPSTR buffer, int size);
#define LoadString LoadStringA
// The text of a string resource; empty when missing.
std::string LoadResourceString(HINSTANCE instance, UINT id);
HBITMAP LoadBitmapA(HINSTANCE instance, LPCSTR name);
#define LoadBitmap LoadBitmapA
HICON LoadResourceIcon(HINSTANCE instance, LPCSTR name, int size = 32);
HCURSOR LoadResourceCursor(HINSTANCE instance, LPCSTR name);

constexpr UINT IMAGE_BITMAP = 0;
constexpr UINT IMAGE_ICON = 1;
constexpr UINT IMAGE_CURSOR = 2;
constexpr UINT LR_DEFAULTCOLOR = 0x0000;
constexpr UINT LR_LOADFROMFILE = 0x0010;
constexpr UINT LR_DEFAULTSIZE = 0x0040;
constexpr UINT LR_SHARED = 0x8000;
HANDLE LoadImageA(HINSTANCE instance, LPCSTR name, UINT type, int cx, int cy, UINT flags);
#define LoadImage LoadImageA

// A VERSIONINFO block of a module (null when it has none).
const KtVersionInfo* FindVersionInfo(HINSTANCE instance);
