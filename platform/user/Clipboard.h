#pragma once
// Clipboard formats: the standard text formats and formats registered by name, and the list of
// formats the clipboard holds now. Registered formats number from 0xC000; a name registers once
// (case-insensitively) and keeps its number for the process. The clipboard's list comes from
// Qt's clipboard (its text, its RTF, and every MIME type whose name a format was registered
// under) or, without a desktop, from the process's own copy that the rich edit control keeps.
// Registration may run on any thread; the list is read on the user-interface thread.
#include "platform/win32/WinTypes.h"

constexpr UINT CF_TEXT = 1;
constexpr UINT CF_OEMTEXT = 7;
constexpr UINT CF_UNICODETEXT = 13;
#define CF_RTF "Rich Text Format"
#define CF_RTFNOOBJS "Rich Text Format Without Objects"

// The format's number; 0 for a null or empty name.
UINT RegisterClipboardFormatA(LPCSTR name);
#define RegisterClipboardFormat RegisterClipboardFormatA
// Copies a registered format's name (cut to size - 1 bytes, terminated); its length, or 0 for a
// format that was not registered.
int GetClipboardFormatNameA(UINT format, LPSTR buffer, int size);
#define GetClipboardFormatName GetClipboardFormatNameA

BOOL IsClipboardFormatAvailable(UINT format);
// The format after the given one in the clipboard's list (0: the first); 0 at the end.
UINT EnumClipboardFormats(UINT format);
int CountClipboardFormats();
