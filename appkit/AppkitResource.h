// Resource ids of the framework library's dialogs and their controls.
#define IDD_KT_SELECTOR          10003
#define IDD_KT_REPEAT_PROMPTER   10005
#define IDD_KT_PROMPTER          10006
#define IDD_KT_ERROR             10010
#define IDC_KT_PROMPT_TEXT       10020
#define IDC_KT_ERROR_FRAME       10029
#define IDC_KT_ERROR_TEXT        10030
#define IDC_KT_RESPONSE_EDIT     10037
#define IDC_KT_SELECTOR_LIST     10038
#define IDC_KT_APPLY_TO_ALL      10082
