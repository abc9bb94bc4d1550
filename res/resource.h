// Numbers of the program's resources, controls and commands.
#pragma once

#define IDD_ABOUTBOX                100
#define IDS_ABOUTBOX                101
#define IDD_MAIN_DIALOG             102
// Shares 102 with IDD_MAIN_DIALOG; dialogs and strings are separate resource types, so the numbers
// do not collide.
#define IDS_CAPTION                 102
#define IDS_UPDATE                  103
#define IDS_EXIT                    104
#define IDS_FEEDBACK                105
#define IDS_REVIEW_PRINT            106
#define IDS_WELCOME                 107
#define IDS_UPDATING_MAIN           108
#define IDS_OPEN_FILE               109
#define IDS_FAIL                    110
#define IDS_UPDATING_LIBRARY        111
#define IDS_UPDATE_DONE             112
#define IDS_SECONDS                 113
#define IDS_CONNECT_FAILED          114
#define IDS_NO_RECORDS              115
#define IDS_READING_FLASH           116
#define IDS_FEEDBACK_NOTE           117
#define IDS_NO_FEEDBACK_DATA        118

// The icon group that the About box's first control names by this ordinal.
#define IDR_MAINFRAME               128

// Control ids of the main dialog; the built template lists them after the buttons 1 and 2, from
// 1000 to 1003.
#define IDC_PROGRESS                1000
#define IDC_STATUS                  1001
#define IDC_REVIEW_PRINT            1002
#define IDC_FEEDBACK                1003

// Command of the About entry in the system menu.
#define IDM_ABOUTBOX                0x0010
