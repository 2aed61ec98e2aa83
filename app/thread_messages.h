#pragma once

#include <windows.h>

// Messages that cross threads, or reach windows from other parts of the program.

// CAPI reaction thread -> user-interface thread. lParam: the 128-byte call notice on the heap
// (calling number at 0, called number at 64); the receiver frees it.
constexpr UINT WM_ISDN_CALL = WM_USER + 100;
// Tray icon -> main window: lParam is the mouse message. A second instance posts
// WM_LBUTTONDBLCLK to wake the first.
constexpr UINT WM_TRAY_NOTIFY = WM_USER + 101;
// To the activation wizard while it runs: a signal arrived.
constexpr UINT WM_WIZARD_SIGNAL = WM_USER + 104;
// Acknowledgement worker -> user-interface thread. lParam: the request record, freed by the
// receiver.
constexpr UINT WM_ACK_DONE = WM_USER + 108;
// Keepalive worker -> user-interface thread. lParam: the request record, freed by the receiver.
constexpr UINT WM_KEEPALIVE_DONE = WM_USER + 109;
