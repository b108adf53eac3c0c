// Ids of the framework tests' resource script.
#define IDD_TEST_PANEL 20001
#define IDC_TEST_PANEL_EDIT 20002
#define ID_TEST_COMMAND 32900
#define IDB_TEST_SPLASH 20020
#define IDB_TEST_CHECKED 20021
