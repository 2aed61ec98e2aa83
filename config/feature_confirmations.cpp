/*
 * Asks the Yes/No questions and shows the provider hint in message boxes, then sets the feature
 * switches in ClientSettings from the answers. Switching on always asks first and then shows the
 * hint when no dial-up entry is chosen. Switching off skips every dialog.
 */
#include "config/feature_confirmations.h"

#include <string>

#include "config/client_settings.h"
#include "config/confirmation_texts.h"

namespace {

bool AskYesNo(HWND owner, const std::string& text, std::string_view caption) {
  // The caption is a view that need not end in a NUL, so it is copied into a string to get a C
  // string.
  const std::string title(caption);
  // No is the default button, so pressing Enter declines. Only IDYES counts, so a box that fails
  // to appear reads as No.
  return MessageBoxA(owner, text.c_str(), title.c_str(),
                     MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2) == IDYES;
}

}  // namespace

bool ConfirmOnlineSwitching(HWND owner) {
  return AskYesNo(owner, OnlineSwitchingQuestion(), kOnlineSwitchingCaption);
}

bool ConfirmWebServer(HWND owner, std::string_view user, std::string_view userDomain) {
  return AskYesNo(owner, WebServerQuestion(user, userDomain), kWebServerCaption);
}

void ShowProviderHint(HWND owner, const ClientSettings& settings) {
  // Once a dial-up entry is chosen, the hint is skipped entirely.
  if (!settings.OnlineDUNConnection.empty()) return;
  const std::string caption(kProviderHintCaption);
  MessageBoxA(owner, ProviderHint().c_str(), caption.c_str(), MB_OK);
}

void SwitchOnlineSwitching(HWND owner, ClientSettings& settings, bool on) {
  if (!on) {
    settings.OnlineStateActive = 0;
    return;
  }
  settings.OnlineStateActive = ConfirmOnlineSwitching(owner) ? 1 : 0;
  // The hint follows whatever the answer was, even when the feature stayed off.
  ShowProviderHint(owner, settings);
}

void SwitchWebServer(HWND owner, ClientSettings& settings, bool on, std::string_view userDomain) {
  if (!on) {
    settings.ServerStateActive = 0;
    return;
  }
  // The stored user name becomes the host part of the address shown in the question.
  settings.ServerStateActive = ConfirmWebServer(owner, settings.User, userDomain) ? 1 : 0;
  ShowProviderHint(owner, settings);
}
