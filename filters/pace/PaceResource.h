#pragma once
// Resource ids of the pace module: the pulse regulator's page.
#define IDS_FRAME_RATE_TITLE 1
#define IDD_FRAME_RATE_PAGE 102
#define IDC_FRAME_RATE 1000
