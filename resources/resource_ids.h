#pragma once

// Resource and command ids of the main program. Plain #defines because the resource compiler
// reads this file too.

// Icons
#define IDI_APP 128
#define IDI_TRAY_ON 152
#define IDI_TRAY_MUTED 153

// Dialogs
#define IDD_MAIN_DIALOG 147
#define IDD_MESSAGE_WINDOW 153

// Menus
#define IDR_TRAY_MENU 135

// Tray menu commands
#define ID_TRAY_SETTINGS 40002
#define ID_TRAY_ABOUT 40003
#define ID_TRAY_HELP 40005
#define ID_TRAY_VELTRIX 40006
#define ID_TRAY_ONLINE 40007
#define ID_TRAY_DEMO_SPLASH 40008
#define ID_TRAY_STATUS 40009
#define ID_TRAY_SERVER 40010
#define ID_APP_EXIT 57665

// Controls of the about box
#define IDC_ABOUT_ICON 1000

// Controls of the message window
#define IDC_MESSAGE_TEXT 1001
