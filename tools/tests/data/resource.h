// Ids of the sample resource script.
#define IDD_SAMPLE 101
#define IDR_MAINFRAME 128
#define IDB_STRIP 129
#define IDC_POINTER 130
#define IDS_FIRST 1000
// Comes to 1001, the same number as IDC_NAME; string ids and control ids are looked up separately,
// so they don't clash.
#define IDS_QUOTED (IDS_FIRST + 1)
#define IDC_BASE 1000
#define IDC_NAME (IDC_BASE + 1)
#define IDC_KIND (IDC_BASE + 2)
#define IDC_VIDEO (IDC_BASE + 3)
#define IDC_APPLY_ALL 10082
#define ID_TOOL_ADD 32771
#define ID_TOOL_REMOVE 32772
