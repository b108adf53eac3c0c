/*
 * Gives callers the vocabulary for driving a list view with window messages. Requests go in as
 * LVM_ messages, many of them carrying one of the structures below, whose mask, where it has one,
 * names the fields that count. Events come back to the parent as LVN_ codes in structures that
 * begin with an NMHDR. Names and values are those of the Windows common controls, so they must not
 * be renumbered.
 */
#pragma once
// "SysListView32" (report view) and its "SysHeader32": columns, items with texts, images,
// data, states and check boxes, hit tests, item rectangles, label editing, info tips and the
// LVN_/NM_ notifications sent to the parent as WM_NOTIFY.
#include "platform/user/Controls.h"

constexpr DWORD LVS_ICON = 0x0000;
constexpr DWORD LVS_REPORT = 0x0001;
constexpr DWORD LVS_SMALLICON = 0x0002;
constexpr DWORD LVS_LIST = 0x0003;
// The low two bits hold one view kind, not separate flags, so mask first and then compare. Testing
// the bit alone would take LVS_LIST (3) for LVS_REPORT (1).
constexpr DWORD LVS_TYPEMASK = 0x0003;
constexpr DWORD LVS_SINGLESEL = 0x0004;
constexpr DWORD LVS_SHOWSELALWAYS = 0x0008;
constexpr DWORD LVS_SORTASCENDING = 0x0010;
constexpr DWORD LVS_EDITLABELS = 0x0200;
constexpr DWORD LVS_NOCOLUMNHEADER = 0x4000;
constexpr DWORD LVS_NOSORTHEADER = 0x8000;
// Extended styles are a separate set, passed with LVM_SETEXTENDEDLISTVIEWSTYLE. Their bits overlap
// the window styles: 0x0004 is LVS_SINGLESEL there and LVS_EX_CHECKBOXES here.
constexpr DWORD LVS_EX_GRIDLINES = 0x0001;
constexpr DWORD LVS_EX_CHECKBOXES = 0x0004;
constexpr DWORD LVS_EX_FULLROWSELECT = 0x0020;
constexpr DWORD LVS_EX_INFOTIP = 0x0400;

constexpr UINT LVM_FIRST = 0x1000;
constexpr UINT LVM_GETIMAGELIST = LVM_FIRST + 2;
constexpr UINT LVM_SETIMAGELIST = LVM_FIRST + 3;
constexpr UINT LVM_GETITEMCOUNT = LVM_FIRST + 4;
constexpr UINT LVM_GETITEMA = LVM_FIRST + 5;
constexpr UINT LVM_SETITEMA = LVM_FIRST + 6;
constexpr UINT LVM_INSERTITEMA = LVM_FIRST + 7;
constexpr UINT LVM_DELETEITEM = LVM_FIRST + 8;
constexpr UINT LVM_DELETEALLITEMS = LVM_FIRST + 9;
constexpr UINT LVM_GETNEXTITEM = LVM_FIRST + 12;
constexpr UINT LVM_GETITEMRECT = LVM_FIRST + 14;
constexpr UINT LVM_HITTEST = LVM_FIRST + 18;
constexpr UINT LVM_ENSUREVISIBLE = LVM_FIRST + 19;
constexpr UINT LVM_EDITLABELA =
    LVM_FIRST + 23; // wParam: item (-1 cancels); answers the edit or null
constexpr UINT LVM_GETEDITCONTROL = LVM_FIRST + 24;
constexpr UINT LVM_GETCOLUMNA = LVM_FIRST + 25;
constexpr UINT LVM_SETCOLUMNA = LVM_FIRST + 26;
constexpr UINT LVM_INSERTCOLUMNA = LVM_FIRST + 27;
constexpr UINT LVM_DELETECOLUMN = LVM_FIRST + 28;
constexpr UINT LVM_GETCOLUMNWIDTH = LVM_FIRST + 29;
constexpr UINT LVM_SETCOLUMNWIDTH = LVM_FIRST + 30;
constexpr UINT LVM_GETHEADER = LVM_FIRST + 31;
constexpr UINT LVM_GETTOPINDEX = LVM_FIRST + 39;
constexpr UINT LVM_SETITEMSTATE = LVM_FIRST + 43;
constexpr UINT LVM_GETITEMSTATE = LVM_FIRST + 44;
constexpr UINT LVM_GETITEMTEXTA = LVM_FIRST + 45;
constexpr UINT LVM_SETITEMTEXTA = LVM_FIRST + 46;
constexpr UINT LVM_GETSELECTEDCOUNT = LVM_FIRST + 50;
constexpr UINT LVM_SETEXTENDEDLISTVIEWSTYLE = LVM_FIRST + 54;
constexpr UINT LVM_GETEXTENDEDLISTVIEWSTYLE = LVM_FIRST + 55;
constexpr UINT LVM_SUBITEMHITTEST = LVM_FIRST + 57;
constexpr UINT LVM_GETTOOLTIPS = LVM_FIRST + 78;
constexpr UINT LVM_CANCELEDITLABEL = LVM_FIRST + 179;

// Bits for LVITEMA's mask, naming the fields that a call reads or fills.
constexpr UINT LVIF_TEXT = 0x0001;
constexpr UINT LVIF_IMAGE = 0x0002;
constexpr UINT LVIF_PARAM = 0x0004;
constexpr UINT LVIF_STATE = 0x0008;
constexpr UINT LVIF_INDENT = 0x0010;
constexpr UINT LVIS_FOCUSED = 0x0001;
constexpr UINT LVIS_SELECTED = 0x0002;
constexpr UINT LVIS_CUT = 0x0004;
constexpr UINT LVIS_DROPHILITED = 0x0008;
// Bits 12 to 15 hold a number, the state image's index, and not four flags.
constexpr UINT LVIS_STATEIMAGEMASK = 0xF000;
// Shifts an index into those bits: 1 gives 0x1000 and 2 gives 0x2000. Above 15 the result spills
// out of LVIS_STATEIMAGEMASK.
constexpr UINT INDEXTOSTATEIMAGEMASK(UINT i) { return i << 12; }
// Zero, so it adds no condition and cannot be tested for with &.
constexpr int LVNI_ALL = 0x0000;
constexpr int LVNI_FOCUSED = 0x0001;
constexpr int LVNI_SELECTED = 0x0002;
constexpr UINT LVHT_NOWHERE = 0x0001;
constexpr UINT LVHT_ONITEMICON = 0x0002;
constexpr UINT LVHT_ONITEMLABEL = 0x0004;
constexpr UINT LVHT_ONITEMSTATEICON = 0x0008;
// A hit on any of the three parts counts, so test for a nonzero `flags & LVHT_ONITEM`, not for
// equality.
constexpr UINT LVHT_ONITEM = LVHT_ONITEMICON | LVHT_ONITEMLABEL | LVHT_ONITEMSTATEICON;
constexpr UINT LVHT_BELOW = 0x0010;
constexpr int LVSIL_NORMAL = 0;
constexpr int LVSIL_SMALL = 1;
constexpr int LVSIL_STATE = 2;
constexpr UINT LVCF_FMT = 0x0001;
constexpr UINT LVCF_WIDTH = 0x0002;
constexpr UINT LVCF_TEXT = 0x0004;
constexpr UINT LVCF_SUBITEM = 0x0008;
constexpr int LVCFMT_LEFT = 0x0000;
constexpr int LVCFMT_RIGHT = 0x0001;
constexpr int LVCFMT_CENTER = 0x0002;
// The part wanted from LVM_GETITEMRECT goes in the rectangle's left field, which the answer
// overwrites, so set it again before each call.
constexpr int LVIR_BOUNDS = 0;
constexpr int LVIR_ICON = 1;
constexpr int LVIR_LABEL = 2;

// Unsigned wraparound is intended: this is 0xFFFFFF9C, or -100 read as an int, and the codes count
// down from it, making LVN_ITEMCHANGED -101.
constexpr UINT LVN_FIRST = 0U - 100U;
constexpr UINT LVN_ITEMCHANGING = LVN_FIRST - 0;
constexpr UINT LVN_ITEMCHANGED = LVN_FIRST - 1;
constexpr UINT LVN_INSERTITEM = LVN_FIRST - 2;
constexpr UINT LVN_DELETEITEM = LVN_FIRST - 3;
constexpr UINT LVN_DELETEALLITEMS = LVN_FIRST - 4;
constexpr UINT LVN_BEGINLABELEDITA = LVN_FIRST - 5; // an answer of TRUE refuses the edit
constexpr UINT LVN_ENDLABELEDITA = LVN_FIRST - 6;   // pszText null: cancelled; TRUE keeps the text
constexpr UINT LVN_COLUMNCLICK = LVN_FIRST - 8;
constexpr UINT LVN_GETINFOTIPA = LVN_FIRST - 57;
constexpr UINT LVN_GETINFOTIPW = LVN_FIRST - 58;
constexpr DWORD LVGIT_UNFOLDED = 0x0001; // the item's text is shown whole: pszText comes empty

// These go to the header window, which LVM_GETHEADER answers, not to the list view.
constexpr UINT HDM_FIRST = 0x1200;
constexpr UINT HDM_GETITEMCOUNT = HDM_FIRST + 0;
constexpr UINT HDM_GETITEMRECT = HDM_FIRST + 7;

struct LVCOLUMNA {
    UINT mask;
    int fmt;
    int cx;
    LPSTR pszText;
    // Size of the caller's buffer at pszText when text is being read back.
    int cchTextMax;
    int iSubItem;
    int iImage;
    int iOrder;
};
struct LVITEMA {
    UINT mask;
    int iItem;
    // 0 is the item itself; 1 and up are the texts in its further columns.
    int iSubItem;
    UINT state;
    // Limits a state change to these bits: state 0 with stateMask LVIS_SELECTED deselects the item
    // and leaves its focus alone.
    UINT stateMask;
    LPSTR pszText;
    int cchTextMax;
    int iImage;
    LPARAM lParam;
    int iIndent;
};
struct NMLISTVIEW {
    // Has to stay first, here and in the other notification structures: WM_NOTIFY hands over an
    // NMHDR pointer, which the parent casts once it knows the code.
    NMHDR hdr;
    int iItem;
    int iSubItem;
    // Compare with uOldState to see a transition: an item has just become selected when
    // LVIS_SELECTED is set here and clear there.
    UINT uNewState;
    UINT uOldState;
    UINT uChanged;
    POINT ptAction;
    LPARAM lParam;
};
// Matches NMLISTVIEW field for field up to uKeyFlags; keep the two in step.
struct NMITEMACTIVATE {
    NMHDR hdr;
    int iItem;
    int iSubItem;
    UINT uNewState;
    UINT uOldState;
    UINT uChanged;
    POINT ptAction;
    LPARAM lParam;
    UINT uKeyFlags;
};
struct LVHITTESTINFO {
    // Filled in by the caller, in the list view's client coordinates; the other fields are the
    // answer.
    POINT pt;
    UINT flags;
    int iItem;
    int iSubItem;
};
// LVN_BEGINLABELEDIT and LVN_ENDLABELEDIT: the item, with its label in pszText.
struct NMLVDISPINFOA {
    NMHDR hdr;
    LVITEMA item;
};
// LVN_GETINFOTIP: the parent writes the tip into pszText (cchTextMax bytes).
struct NMLVGETINFOTIPA {
    NMHDR hdr;
    DWORD dwFlags;
    LPSTR pszText;
    // Counts the terminating zero, so the longest tip is one byte shorter.
    int cchTextMax;
    int iItem;
    int iSubItem;
    LPARAM lParam;
};
using LVCOLUMN = LVCOLUMNA;
using NMLVDISPINFO = NMLVDISPINFOA;
using LV_DISPINFO = NMLVDISPINFOA;
using NMLVGETINFOTIP = NMLVGETINFOTIPA;
using LVITEM = LVITEMA;
// The names without a suffix stand for the ANSI forms, whatever the UNICODE setting.
#define LVM_GETITEM LVM_GETITEMA
#define LVM_SETITEM LVM_SETITEMA
#define LVM_INSERTITEM LVM_INSERTITEMA
#define LVM_GETCOLUMN LVM_GETCOLUMNA
#define LVM_SETCOLUMN LVM_SETCOLUMNA
#define LVM_INSERTCOLUMN LVM_INSERTCOLUMNA
#define LVM_GETITEMTEXT LVM_GETITEMTEXTA
#define LVM_SETITEMTEXT LVM_SETITEMTEXTA
#define LVM_EDITLABEL LVM_EDITLABELA
#define LVN_BEGINLABELEDIT LVN_BEGINLABELEDITA
#define LVN_ENDLABELEDIT LVN_ENDLABELEDITA
#define LVN_GETINFOTIP LVN_GETINFOTIPA

// Row and header heights of the report view: fixed, as the dialog units are.
constexpr int kListViewRowHeight = 17;
constexpr int kListViewHeaderHeight = 17;
