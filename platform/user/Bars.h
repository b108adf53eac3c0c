/*
 * Defines the numbers and structures through which callers talk to status bar, toolbar and rebar
 * windows. A caller sends one of the messages to the control's window, and the larger requests
 * pass a structure by pointer. Message numbers are offsets from WM_USER and have a meaning only
 * within one window class: WM_USER + 1 is SB_SETTEXTA, TB_ENABLEBUTTON and RB_INSERTBANDA alike. A
 * message sent to the wrong kind of bar is therefore taken for another request and not rejected by
 * its number.
 */
#pragma once
// "msctls_statusbar32" (panes along the bottom of its parent) and "ToolbarWindow32"
// (buttons with images cut from a bitmap strip, sending WM_COMMAND): messages, structures,
// styles, and their fixed geometry.
#include "platform/user/CommonControls.h"

constexpr DWORD CCS_TOP = 0x0001;
constexpr DWORD CCS_NOMOVEY = 0x0002;
// Equal to CCS_TOP | CCS_NOMOVEY, so these low two bits are one value: mask with 3 and compare, as
// testing for CCS_TOP with & alone also matches a bottom bar.
constexpr DWORD CCS_BOTTOM = 0x0003;
constexpr DWORD CCS_NORESIZE = 0x0004;
constexpr DWORD CCS_NOPARENTALIGN = 0x0008;
constexpr DWORD CCS_NODIVIDER = 0x0040;
constexpr DWORD SBARS_SIZEGRIP = 0x0100;

constexpr UINT SB_SETTEXTA = WM_USER + 1;
constexpr UINT SB_GETTEXTA = WM_USER + 2;
constexpr UINT SB_GETTEXTLENGTHA = WM_USER + 3;
constexpr UINT SB_SETPARTS = WM_USER + 4;
constexpr UINT SB_GETPARTS = WM_USER + 6;
constexpr UINT SB_SETMINHEIGHT = WM_USER + 8;
constexpr UINT SB_SIMPLE = WM_USER + 9;
constexpr UINT SB_GETRECT = WM_USER + 10;
constexpr UINT SB_ISSIMPLE = WM_USER + 14;
#define SB_SETTEXT SB_SETTEXTA
#define SB_GETTEXT SB_GETTEXTA
constexpr WPARAM SB_SIMPLEID = 0xFF;
// The SBT_ flags lie above the low byte so that they can be joined with a part index in the wParam
// of SB_SETTEXTA: part 2 without borders is 0x0102.
constexpr UINT SBT_NOBORDERS = 0x0100;
constexpr UINT SBT_POPOUT = 0x0200;
constexpr int kStatusBarHeight = 20;

// Zero, so it cannot be tested with &; a plain button is one with none of the style bits below.
constexpr DWORD TBSTYLE_BUTTON = 0x0000;
constexpr DWORD TBSTYLE_SEP = 0x0001;
constexpr DWORD TBSTYLE_CHECK = 0x0002;
constexpr DWORD TBSTYLE_GROUP = 0x0004;
// From here on the values exceed a byte and cannot go in TBBUTTON::fsStyle; they are styles of the
// toolbar window. This one has the same value as SBARS_SIZEGRIP, as style bits too depend on the
// window class.
constexpr DWORD TBSTYLE_TOOLTIPS = 0x0100;
constexpr DWORD TBSTYLE_WRAPABLE = 0x0200;
constexpr DWORD TBSTYLE_FLAT = 0x0800;
constexpr DWORD TBSTYLE_LIST = 0x1000;
constexpr BYTE TBSTATE_CHECKED = 0x01;
constexpr BYTE TBSTATE_PRESSED = 0x02;
// A button is enabled only while this bit is set, so a zeroed fsState gives a disabled button;
// enabled and checked together are 0x05.
constexpr BYTE TBSTATE_ENABLED = 0x04;
constexpr BYTE TBSTATE_HIDDEN = 0x08;
// The same values as the TBSTYLE_ button styles, typed as BYTE to suit fsStyle.
constexpr BYTE BTNS_BUTTON = 0x00;
constexpr BYTE BTNS_SEP = 0x01;
constexpr BYTE BTNS_CHECK = 0x02;

constexpr UINT TB_ENABLEBUTTON = WM_USER + 1;
constexpr UINT TB_CHECKBUTTON = WM_USER + 2;
constexpr UINT TB_PRESSBUTTON = WM_USER + 3;
constexpr UINT TB_HIDEBUTTON = WM_USER + 4;
constexpr UINT TB_ISBUTTONENABLED = WM_USER + 9;
constexpr UINT TB_ISBUTTONCHECKED = WM_USER + 10;
constexpr UINT TB_SETSTATE = WM_USER + 17;
constexpr UINT TB_GETSTATE = WM_USER + 18;
constexpr UINT TB_ADDBITMAP = WM_USER + 19;
constexpr UINT TB_ADDBUTTONSA = WM_USER + 20;
constexpr UINT TB_INSERTBUTTONA = WM_USER + 21;
constexpr UINT TB_DELETEBUTTON = WM_USER + 22;
constexpr UINT TB_GETBUTTON = WM_USER + 23;
constexpr UINT TB_BUTTONCOUNT = WM_USER + 24;
constexpr UINT TB_COMMANDTOINDEX = WM_USER + 25;
constexpr UINT TB_GETITEMRECT = WM_USER + 29;
constexpr UINT TB_BUTTONSTRUCTSIZE = WM_USER + 30;
constexpr UINT TB_SETBUTTONSIZE = WM_USER + 31;
constexpr UINT TB_SETBITMAPSIZE = WM_USER + 32;
constexpr UINT TB_AUTOSIZE = WM_USER + 33;
constexpr UINT TB_SETIMAGELIST = WM_USER + 48;
constexpr UINT TB_GETIMAGELIST = WM_USER + 49;
constexpr UINT TB_GETBUTTONSIZE = WM_USER + 58;
#define TB_ADDBUTTONS TB_ADDBUTTONSA
#define TB_INSERTBUTTON TB_INSERTBUTTONA
struct TBBUTTON {
    int iBitmap;
    int idCommand;
    BYTE fsState;
    BYTE fsStyle;
    // Fills the structure up to offset 16, so that with 8-byte pointers dwData is aligned without
    // hidden padding.
    BYTE bReserved[6];
    DWORD_PTR dwData;
    INT_PTR iString;
};
struct TBADDBITMAP {
    HINSTANCE hInst;
    UINT_PTR nID;
};
// Default sizes: images 16 x 15 in buttons 23 x 22; separators 8 wide; 2 pixels around.
constexpr int kToolbarSeparatorWidth = 8;
constexpr int kToolbarMargin = 2;

// The text of the tool tip the toolbar shows now (asked from its parent with TTN_NEEDTEXTA
// each time), empty when none shows.
std::string ShownToolbarTipText(HWND toolbar);

// Rebar ("ReBarWindow32"): bands holding child windows (a toolbar), stacked at the top of its
// parent.
constexpr DWORD RBS_BANDBORDERS = 0x0400;
constexpr DWORD RBS_AUTOSIZE = 0x2000;
constexpr UINT RBBS_BREAK = 0x0001;
constexpr UINT RBBS_FIXEDSIZE = 0x0002;
constexpr UINT RBBS_CHILDEDGE = 0x0004;
constexpr UINT RBBS_HIDDEN = 0x0008;
constexpr UINT RBBS_FIXEDBMP = 0x0020;
constexpr UINT RBBS_GRIPPERALWAYS = 0x0080;
// The RBBIM_ bits are joined in fMask to name the fields of REBARBANDINFOA that the caller filled
// in: a style and a child window make 0x0011.
constexpr UINT RBBIM_STYLE = 0x0001;
constexpr UINT RBBIM_COLORS = 0x0002;
constexpr UINT RBBIM_TEXT = 0x0004;
constexpr UINT RBBIM_IMAGE = 0x0008;
constexpr UINT RBBIM_CHILD = 0x0010;
constexpr UINT RBBIM_CHILDSIZE = 0x0020;
constexpr UINT RBBIM_SIZE = 0x0040;
constexpr UINT RBBIM_BACKGROUND = 0x0080;
constexpr UINT RBBIM_ID = 0x0100;
constexpr UINT RB_INSERTBANDA = WM_USER + 1;
constexpr UINT RB_DELETEBAND = WM_USER + 2;
constexpr UINT RB_GETBANDCOUNT = WM_USER + 12;
// Can be lower than the band count, since bands without RBBS_BREAK may share a row.
constexpr UINT RB_GETROWCOUNT = WM_USER + 13;
constexpr UINT RB_GETBARHEIGHT = WM_USER + 27;
#define RB_INSERTBAND RB_INSERTBANDA
struct REBARBANDINFOA {
    UINT cbSize;
    UINT fMask;
    UINT fStyle;
    COLORREF clrFore;
    COLORREF clrBack;
    LPSTR lpText;
    UINT cch;
    int iImage;
    HWND hwndChild;
    UINT cxMinChild;
    UINT cyMinChild;
    UINT cx;
    HBITMAP hbmBack;
    UINT wID;
    UINT cyChild;
    UINT cyMaxChild;
    UINT cyIntegral;
    UINT cxIdeal;
    LPARAM lParam;
    UINT cxHeader;
};
using REBARBANDINFO = REBARBANDINFOA;
// Each band: a gripper of kRebarGripper pixels, then its child, kRebarBorder around.
constexpr int kRebarGripper = 10;
constexpr int kRebarBorder = 2;
