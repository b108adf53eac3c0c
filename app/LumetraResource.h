#pragma once
// Resource ids of the program: its frame (menu, accelerators, icon, title), tool bar and bitmaps,
// the conversion view's dialog and its controls, and the commands of its menus. The framework's
// standard commands (Edit, File, Help, Exit) keep their MFC ids.

#define IDR_MAINFRAME 128
#define IDB_SPLASH 129
#define IDR_TOOLBAR 130
#define IDD_CONVERSION 130

// Controls of the conversion view.
#define IDC_CONVERSION_LIST 1000
#define IDC_DIRECTORY_PLACE 1001
#define IDC_SETTINGS_PLACE 1003
#define IDC_VIDEO_WINDOW 1011

// Commands.
#define ID_DOWNLOAD_DIRECTX 32771
#define ID_VIDEO_PREVIEW 32772
#define ID_VIDEO_ADD 32773
#define ID_VIDEO_REMOVE 32774
#define ID_VIDEO_CLEAR 32775
#define ID_VIDEO_CONVERT 32776
#define ID_SIZE_DVD_NTSC_720 32779
#define ID_FILE_SAVE_SETTINGS 32780
#define ID_FILE_OPEN_SETTINGS 32781
#define ID_HELP_WEB 32783
#define ID_SIZE_DVD_NTSC_704 32784
#define ID_SIZE_DVD_NTSC_HALF 32785
#define ID_SIZE_DVD_NTSC_LOW 32786
#define ID_SIZE_DVD_PAL_720 32787
#define ID_SIZE_DVD_PAL_704 32788
#define ID_SIZE_DVD_PAL_HALF 32789
#define ID_SIZE_DVD_PAL_LOW 32790
#define ID_SIZE_SVCD_NTSC 32791
#define ID_SIZE_SVCD_PAL 32792
#define ID_SIZE_VCD_NTSC 32794
#define ID_SIZE_VCD_PAL 32795
#define ID_SIZE_DV_NTSC 32796
#define ID_SIZE_DV_PAL 32797
#define ID_DOWNLOAD_WMF 32798
#define ID_DOWNLOAD_DIVX 32799
#define ID_DOWNLOAD_QUICKTIME 32805

// The framework's commands the program names (MFC's ids).
#define ID_LIST_OPEN 57601
#define ID_LIST_SAVE 57603
