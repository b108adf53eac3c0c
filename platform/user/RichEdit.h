#pragma once
// The rich edit control ("RICHEDIT", also answering "RichEdit20A", "RichEdit20W" and
// "RICHEDIT50W", all with the same UTF-8 text): its messages, structures, event masks and
// stream formats. The control holds paragraphs of formatted text (face, character set, size,
// bold, italic, underline, strike-out, colour; paragraph alignment) over a Qt text document;
// a Qt text edit shows it once the window has a widget, and it works the same without one.
//
// Positions count bytes of the UTF-8 text that WM_GETTEXT returns, where "\n" ends a
// paragraph -- the same rule as the "Edit" control. User-interface thread only.
#include "platform/user/Controls.h"
#include "platform/user/GdiTypes.h"

#define RICHEDIT_CLASS20A "RichEdit20A"
#define RICHEDIT_CLASS20W "RichEdit20W"
#define MSFTEDIT_CLASS "RICHEDIT50W"

// Messages (EM_GETSEL, EM_SETSEL, EM_REPLACESEL, EM_CANUNDO, EM_UNDO and EM_SETREADONLY are the
// edit control's, in Controls.h).
constexpr UINT EM_CANPASTE = WM_USER + 50; // wParam: clipboard format, 0 = any; TRUE when pasteable
constexpr UINT EM_EXGETSEL = WM_USER + 52; // lParam: CHARRANGE*
constexpr UINT EM_EXSETSEL = WM_USER + 55; // lParam: CHARRANGE*; returns the end set
constexpr UINT EM_GETCHARFORMAT =
    WM_USER + 58; // wParam: SCF_*; lParam: CHARFORMAT*; returns the valid mask
constexpr UINT EM_GETEVENTMASK = WM_USER + 59;
constexpr UINT EM_GETPARAFORMAT = WM_USER + 61; // lParam: PARAFORMAT*; returns the valid mask
constexpr UINT EM_GETSELTEXT = WM_USER + 62; // lParam: char buffer large enough; returns its length
constexpr UINT EM_SETBKGNDCOLOR =
    WM_USER + 67; // wParam: use the system colour; lParam: COLORREF; returns the old one
constexpr UINT EM_SETCHARFORMAT =
    WM_USER + 68; // wParam: SCF_*; lParam: CHARFORMAT*; TRUE on success
constexpr UINT EM_SETEVENTMASK = WM_USER + 69;  // lParam: ENM_*; returns the old mask
constexpr UINT EM_SETPARAFORMAT = WM_USER + 71; // lParam: PARAFORMAT*; TRUE on success
constexpr UINT EM_STREAMIN =
    WM_USER + 73; // wParam: SF_* | SFF_*; lParam: EDITSTREAM*; returns positions read
constexpr UINT EM_STREAMOUT =
    WM_USER + 74; // wParam: SF_* | SFF_*; lParam: EDITSTREAM*; returns bytes written
constexpr UINT EM_GETTEXTRANGE = WM_USER + 75; // lParam: TEXTRANGEA*; returns the length copied
constexpr UINT EM_REDO = WM_USER + 84;
constexpr UINT EM_CANREDO = WM_USER + 85;

// Notifications: EN_CHANGE (Controls.h) through WM_COMMAND, EN_SELCHANGE through WM_NOTIFY.
constexpr WORD EN_SELCHANGE = 0x0702;

// Event mask.
constexpr DWORD ENM_NONE = 0x00000000;
constexpr DWORD ENM_CHANGE = 0x00000001;
constexpr DWORD ENM_UPDATE = 0x00000002;
constexpr DWORD ENM_SELCHANGE = 0x00080000;

// EM_GETCHARFORMAT / EM_SETCHARFORMAT targets.
constexpr WPARAM SCF_DEFAULT = 0x0000;
constexpr WPARAM SCF_SELECTION = 0x0001;
constexpr WPARAM SCF_WORD = 0x0002; // taken as the selection
constexpr WPARAM SCF_ALL = 0x0004;

// Stream formats and flags.
constexpr WPARAM SF_TEXT = 0x0001;
constexpr WPARAM SF_RTF = 0x0002;
constexpr WPARAM SF_RTFNOOBJS = 0x0003; // the same as SF_RTF: the control holds no objects
constexpr WPARAM SFF_SELECTION = 0x8000;

// Selection kinds of SELCHANGE.
constexpr WORD SEL_EMPTY = 0x0000;
constexpr WORD SEL_TEXT = 0x0001;
constexpr WORD SEL_MULTICHAR = 0x0004;

struct CHARRANGE {
    LONG cpMin;
    LONG cpMax; // -1 with cpMin 0: the whole text
};

struct TEXTRANGEA {
    CHARRANGE chrg;
    LPSTR lpstrText; // caller's buffer, large enough for the range and a terminating zero
};
using TEXTRANGE = TEXTRANGEA;

// Character format.
constexpr DWORD CFM_BOLD = 0x00000001;
constexpr DWORD CFM_ITALIC = 0x00000002;
constexpr DWORD CFM_UNDERLINE = 0x00000004;
constexpr DWORD CFM_STRIKEOUT = 0x00000008;
constexpr DWORD CFM_PROTECTED = 0x00000010;
constexpr DWORD CFM_CHARSET = 0x08000000;
constexpr DWORD CFM_OFFSET = 0x10000000;
constexpr DWORD CFM_FACE = 0x20000000;
constexpr DWORD CFM_COLOR = 0x40000000;
constexpr DWORD CFM_SIZE = 0x80000000;
constexpr DWORD CFE_BOLD = 0x0001;
constexpr DWORD CFE_ITALIC = 0x0002;
constexpr DWORD CFE_UNDERLINE = 0x0004;
constexpr DWORD CFE_STRIKEOUT = 0x0008;
constexpr DWORD CFE_PROTECTED = 0x0010;
constexpr DWORD CFE_AUTOCOLOR = 0x40000000; // the system's window text colour

struct CHARFORMATA {
    UINT cbSize; // sizeof(CHARFORMATA); larger structures are read for their first part
    DWORD dwMask;
    DWORD dwEffects;
    LONG yHeight; // twips
    LONG yOffset;
    COLORREF crTextColor;
    BYTE bCharSet;
    BYTE bPitchAndFamily;
    char szFaceName[LF_FACESIZE];
};
static_assert(sizeof(CHARFORMATA) == 60, "CHARFORMAT keeps its 32-bit layout");
using CHARFORMAT = CHARFORMATA;

// Paragraph format.
constexpr DWORD PFM_STARTINDENT = 0x00000001;
constexpr DWORD PFM_RIGHTINDENT = 0x00000002;
constexpr DWORD PFM_OFFSET = 0x00000004;
constexpr DWORD PFM_ALIGNMENT = 0x00000008;
constexpr DWORD PFM_TABSTOPS = 0x00000010;
constexpr DWORD PFM_NUMBERING = 0x00000020;
constexpr WORD PFA_LEFT = 1;
constexpr WORD PFA_RIGHT = 2;
constexpr WORD PFA_CENTER = 3;
constexpr WORD PFA_JUSTIFY = 4;
constexpr int MAX_TAB_STOPS = 32;

struct PARAFORMAT {
    UINT cbSize; // sizeof(PARAFORMAT)
    DWORD dwMask;
    WORD wNumbering;
    WORD wReserved;
    LONG dxStartIndent;
    LONG dxRightIndent;
    LONG dxOffset;
    WORD wAlignment;
    SHORT cTabCount;
    LONG rgxTabs[MAX_TAB_STOPS];
};
static_assert(sizeof(PARAFORMAT) == 156, "PARAFORMAT keeps its 32-bit layout");

// Streams. The control calls pfnCallback on the calling thread with the caller's cookie: for
// EM_STREAMIN to fill pbBuff with up to cb bytes (*pcb = bytes given, 0 at the end), for
// EM_STREAMOUT to take cb bytes (*pcb = bytes taken). A non-zero result stops the stream and
// lands in dwError.
using EDITSTREAMCALLBACK = DWORD (*)(DWORD_PTR dwCookie, LPBYTE pbBuff, LONG cb, LONG* pcb);
struct EDITSTREAM {
    DWORD_PTR dwCookie;
    DWORD dwError;
    EDITSTREAMCALLBACK pfnCallback;
};

// EN_SELCHANGE's notification.
struct SELCHANGE {
    NMHDR nmhdr;
    CHARRANGE chrg;
    WORD seltyp; // SEL_EMPTY, or SEL_TEXT | SEL_MULTICHAR
};
