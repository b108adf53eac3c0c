#pragma once
// The compiled form of a module's resource script, as the resource compiler emits it: one
// constant table per module, registered when the module loads. No drawing or Qt here, so the
// generated sources need nothing else.
#include <cstddef>

#include "platform/user/UserTypes.h"

// Resource types.
#define RT_CURSOR MAKEINTRESOURCEA(1)
#define RT_BITMAP MAKEINTRESOURCEA(2)
#define RT_ICON MAKEINTRESOURCEA(3)
#define RT_MENU MAKEINTRESOURCEA(4)
#define RT_DIALOG MAKEINTRESOURCEA(5)
#define RT_STRING MAKEINTRESOURCEA(6)
#define RT_ACCELERATOR MAKEINTRESOURCEA(9)
#define RT_RCDATA MAKEINTRESOURCEA(10)
#define RT_GROUP_CURSOR MAKEINTRESOURCEA(12)
#define RT_GROUP_ICON MAKEINTRESOURCEA(14)
#define RT_VERSION MAKEINTRESOURCEA(16)
#define RT_TOOLBAR MAKEINTRESOURCEA(241)
constexpr WORD kRtCursor = 1, kRtBitmap = 2, kRtIcon = 3, kRtMenu = 4, kRtDialog = 5, kRtString = 6,
               kRtAccelerator = 9, kRtRcData = 10, kRtGroupCursor = 12, kRtGroupIcon = 14,
               kRtVersion = 16, kRtToolbar = 241;

// A dialog control: geometry in dialog units. className is the control's window class;
// text may be a resource number ("#123" style ids are given as textId with text null).
struct KtDialogItem {
    DWORD style;
    DWORD exStyle;
    short x, y, cx, cy;
    DWORD id;
    const char* className;
    const char* text;
    WORD textId;
};

// A dialog template (DIALOG or DIALOGEX): geometry of the client area in dialog units.
struct KtDialogTemplate {
    DWORD style;
    DWORD exStyle;
    short x, y, cx, cy;
    const char* caption;
    const char* className; // null: the dialog class
    const char* menu;
    WORD pointSize; // with DS_SETFONT
    WORD weight;
    BYTE italic;
    const char* face;
    WORD itemCount;
    const KtDialogItem* items;
};

// A menu item; a popup has children.
struct KtMenuItem {
    UINT flags; // MF_ flags: MF_POPUP, MF_SEPARATOR, MF_GRAYED, MF_CHECKED, ...
    UINT id;
    const char* text;
    WORD childCount;
    const KtMenuItem* children;
};
struct KtMenuTemplate {
    WORD count;
    const KtMenuItem* items;
};

struct KtVersionString {
    const char* key;
    const char* value;
};
// A VERSIONINFO block: the fixed file information and the strings of its first string table.
struct KtVersionInfo {
    DWORD fileVersionMS, fileVersionLS;
    DWORD productVersionMS, productVersionLS;
    DWORD fileFlagsMask, fileFlags, fileOS, fileType, fileSubtype;
    const char* stringTable; // "040904b0"
    WORD stringCount;
    const KtVersionString* strings;
    WORD language, codePage; // the Translation value
};

// One resource. type and id are numbers, or typeName/name texts when the script names them.
// data: RT_DIALOG -> KtDialogTemplate, RT_MENU -> KtMenuTemplate, RT_ACCELERATOR -> ACCEL[],
// RT_STRING (one entry per string, id = the string id) -> UTF-8 text, RT_VERSION ->
// KtVersionInfo, RT_TOOLBAR -> the toolbar words (version 1, width, height, count, ids),
// RT_BITMAP / RT_GROUP_ICON / RT_GROUP_CURSOR / RT_RCDATA / others -> the file's bytes.
struct KtResourceEntry {
    WORD type;
    const char* typeName;
    WORD id;
    const char* name;
    const void* data;
    DWORD size;
};

struct KtResourceModule {
    const char* moduleName; // the target's name ("lumetra", "ktappkit", ...)
    bool program;           // the executable: first on the chain
    size_t count;
    const KtResourceEntry* entries;
};

// Puts a module's table on the resource chain (the generated source calls it at load).
// Returns the module's instance handle for its own look-ups.
HINSTANCE RegisterResourceModule(const KtResourceModule* module);
void UnregisterResourceModule(const KtResourceModule* module);
