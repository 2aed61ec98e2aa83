/*
 * Keeps the notification-area icon in step with the icon id and tooltip held by TrayIcon, sending
 * each change to the shell through the stored notifier.
 */
#include "app/tray_icon.h"

#include <cstring>

#include "app/thread_messages.h"
#include "app/tray_rules.h"
#include "base/handles.h"

namespace {

// The record as the shell of Windows 2000 knows it; older fields only, so older shells that
// check the size still accept it.
constexpr DWORD kNotifyIconDataSize = 488;
static_assert(NOTIFYICONDATAA_V2_SIZE == kNotifyIconDataSize);

constexpr UINT kTrayIconUid = 1;

}  // namespace

void TrayIcon::Set(int newIconId, const std::string& newTooltip) {
  // The delete goes out while iconId still holds the old id; an old or new id of 0 skips that
  // side.
  if (iconId != 0) Notify(NIM_DELETE);
  iconId = newIconId;
  tooltip = newTooltip;
  if (iconId != 0) Notify(NIM_ADD);
}

void TrayIcon::Restore() {
  if (iconId != 0) Notify(NIM_ADD);
}

void TrayIcon::Notify(DWORD action) {
  // The icon is loaded at small-icon size on each call, and IconHandle destroys it when Notify
  // returns.
  IconHandle icon(static_cast<HICON>(LoadImageA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(iconId),
                                                IMAGE_ICON, GetSystemMetrics(SM_CXSMICON),
                                                GetSystemMetrics(SM_CYSMICON), 0)));
  NOTIFYICONDATAA data = {};
  data.cbSize = kNotifyIconDataSize;
  data.hWnd = owner;
  data.uID = kTrayIconUid;
  data.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
  data.uCallbackMessage = WM_TRAY_NOTIFY;
  data.hIcon = icon.Get();
  std::string tip = CutTooltip(tooltip);
  std::memcpy(data.szTip, tip.c_str(), tip.size() + 1);
  notify(action, &data);
}
