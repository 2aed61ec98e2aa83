#pragma once

#include <windows.h>

#include <string_view>

struct ClientSettings;

// Yes/No questions with a warning icon and No as the default; true on Yes.
bool ConfirmOnlineSwitching(HWND owner);
bool ConfirmWebServer(HWND owner, std::string_view user, std::string_view userDomain);
// Shown only while no dial-up entry is chosen.
void ShowProviderHint(HWND owner, const ClientSettings& settings);

// Switching on asks the question (the feature stays off unless confirmed), then shows the
// provider hint whatever the answer. Switching off just clears the switch. The caller brings
// the web server up or down afterwards.
void SwitchOnlineSwitching(HWND owner, ClientSettings& settings, bool on);
void SwitchWebServer(HWND owner, ClientSettings& settings, bool on, std::string_view userDomain);
