// Ids of the test resource script.
#define IDD_SETTINGS 100
#define IDD_MISSING 199
#define IDR_TESTFRAME 200
#define IDC_NAME 1001
#define IDC_COUNT 1002
#define IDC_ENABLED 1003
#define IDC_PREVIEW 1004
#define IDC_RATIO 1005
#define IDC_LIMIT 1006
#define ID_CMD_ALPHA 32801
#define ID_CMD_BETA 32802
#define ID_CMD_GAMMA 32803
#define ID_INDICATOR_STATE 32810
#define IDS_APP_KEY 32811

// The settings panel of the screenshot test.
#define IDD_PANEL 140
#define IDC_PANEL_SWATCH 1141
#define IDC_PANEL_BAR 1142
#define IDC_PANEL_LABEL 1143
