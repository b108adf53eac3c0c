#pragma once
// Resource ids of the source module: the screen-capture page's dialog, its title and controls.
#define IDD_SCREEN_CAPTURE_PAGE 101
#define IDS_SCREEN_CAPTURE_TITLE 100
#define IDC_CAPTURE_X 1000
#define IDC_CAPTURE_Y 1001
#define IDC_CAPTURE_WIDTH 1002
#define IDC_CAPTURE_HEIGHT 1003
#define IDC_CAPTURE_CURSOR 1004
#define IDC_CAPTURE_TYPE 1005
