#pragma once

// Input as a person gives it: key presses and mouse clicks go through the system's input queue
// to whichever window has the focus or lies under the pointer, and from there through the
// receiving program's own message loop.
#include <windows.h>

#include <optional>
#include <string>
#include <vector>

void PressKey(WORD virtualKey);
// The key pressed while Alt is held down (Alt+F4).
void PressKeyWithAlt(WORD virtualKey);
enum class MouseButton { Left, Right };
void ClickAt(POINT screen, MouseButton button = MouseButton::Left);
void DoubleClickAt(POINT screen);

// Makes the window the one that receives key presses, as a click on it would.
bool BringToFront(HWND window);
// The screen point of the close button in the window's caption, found by asking the window
// what lies where.
std::optional<POINT> CaptionCloseButton(HWND window);
POINT CenterOf(HWND window);

// The window in which the shell shows the tray icon of `owner`; null when none appeared in time.
HWND WaitForTrayIcon(HWND owner, DWORD timeoutMs);
// The tooltip the shell shows for a tray icon window, read out of the shell's process.
std::string TrayIconTooltip(HWND icon);
// Of the given icon resources of `program`, the one the shell draws in the tray icon window:
// each is drawn on the tray's background and compared with what the screen shows; 0 when the
// window cannot be read.
int ShownTrayIcon(HWND icon, const std::string& program, const std::vector<int>& iconIds);
// The shown popup menu of any program; null when none appeared in time.
HWND WaitForPopupMenu(DWORD timeoutMs);
