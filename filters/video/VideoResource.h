#pragma once
// Resource ids of the video module: the six property pages' dialogs, titles and controls.
#define IDD_SCALING_PAGE 101
#define IDD_MOTION_PAGE 102
#define IDD_COLOR_PAGE 103
#define IDD_EFFECT_PAGE 104
#define IDD_SIZE_PAGE 105
#define IDD_SPECIFY_PAGE 106
#define IDS_SCALING_TITLE 1015
#define IDS_COLOR_TITLE 1016
#define IDS_MOTION_TITLE 1017
#define IDS_EFFECT_TITLE 1018
#define IDS_SIZE_TITLE 1019
#define IDS_SPECIFY_TITLE 1020
// Colour page.
#define IDC_COLOR_OUTPUT 1024
// Scaling page.
#define IDC_SCALING_INPUT_AUTO 1029
#define IDC_SCALING_INPUT_LABEL 1022
#define IDC_SCALING_INPUT_LIST 1023
#define IDC_SCALING_INPUT_EDIT 1024
#define IDC_SCALING_OUTPUT_SAME 1030
#define IDC_SCALING_OUTPUT_LABEL 1017
#define IDC_SCALING_OUTPUT_LIST 1018
#define IDC_SCALING_OUTPUT_EDIT 1019
#define IDC_SCALING_MODE 1020
// Video size page.
#define IDC_SIZE_WIDTH_LABEL 1012
#define IDC_SIZE_WIDTH 1013
#define IDC_SIZE_HEIGHT_LABEL 1014
#define IDC_SIZE_HEIGHT 1015
#define IDC_SIZE_AUTOMATIC 1027
#define IDC_SIZE_MANUAL 1028
// Motion detection page (the sensitivity list is also the effect page's).
#define IDC_SENSITIVITY 1021
#define IDC_MOTION_DURATION_LABEL 1022
#define IDC_MOTION_DURATION 1023
// Video effect page.
#define IDC_EFFECT_LABEL 1025
#define IDC_EFFECT 1026
// Video specify page: input rectangle, output rectangle, output picture.
#define IDC_SPECIFY_FIRST 1030
#define IDC_SPECIFY_LAST 1039
