#pragma once

#include <windows.h>

#include <string>

#include "ui/framework/dialog.h"

// The message window: a kept modeless dialog with a rich-edit control for news and notices.
class MessageWindow : public Dialog {
 public:
  MessageWindow();

  // Creates the window on first use (owned by `owner`), then shows it with the caption as its
  // title and the text in its rich-edit control. The two characters backslash and n in the
  // text become line breaks unless backslashN is false.
  bool Show(HWND owner, const std::string& caption, const std::string& text,
            bool backslashN = true);

 protected:
  bool OnInitDialog() override;
  void OnCommand(int id, int notifyCode) override;
  bool OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;
};
