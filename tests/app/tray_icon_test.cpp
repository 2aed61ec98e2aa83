// The records the tray icon hands the shell, caught by a recorder in place of the shell.
#include "app/tray_icon.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "resources/resource_ids.h"

namespace {

// One call the tray icon made: the action and a copy of the record, taken by value so that later
// changes by the caller do not alter what was seen.
struct Call {
  DWORD action;
  NOTIFYICONDATAA data;
};

// Shared by the recorder and the tests; SetUp clears it, so each test sees only its own calls.
std::vector<Call> calls;

// Stands in for the shell's notify function: it records every call and always reports success.
BOOL WINAPI RecordNotify(DWORD action, NOTIFYICONDATAA* data) {
  calls.push_back({action, *data});
  return TRUE;
}

class TrayIconTest : public testing::Test {
 protected:
  void SetUp() override {
    calls.clear();
    // A hidden popup window as the icon's owner; every record must name it in hWnd.
    owner = CreateWindowA("STATIC", "owner", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr,
                          nullptr);
    ASSERT_NE(owner, nullptr);
  }
  void TearDown() override { DestroyWindow(owner); }

  // The fixed part of every record; the tooltip is checked by the caller.
  void ExpectRecord(const Call& call, DWORD action) {
    EXPECT_EQ(call.action, action);
    // Fixed size, id, flags and callback message that every record must carry, whatever the
    // action.
    EXPECT_EQ(call.data.cbSize, 488u);
    EXPECT_EQ(call.data.hWnd, owner);
    EXPECT_EQ(call.data.uID, 1u);
    EXPECT_EQ(call.data.uFlags, 7u);
    EXPECT_EQ(call.data.uCallbackMessage, 0x465u);
    EXPECT_NE(call.data.hIcon, nullptr);
  }

  HWND owner = nullptr;
};

TEST_F(TrayIconTest, EveryChangeIsADeleteFollowedByAnAdd) {
  {
    // The inner scope makes the destructor run before the final checks.
    TrayIcon tray(owner, RecordNotify);
    tray.Set(IDI_TRAY_ON, "Tolvane");
    ASSERT_EQ(calls.size(), 1u);
    ExpectRecord(calls[0], NIM_ADD);
    EXPECT_STREQ(calls[0].data.szTip, "Tolvane");

    // A change is not sent as a modify: the old icon is deleted first, then the new one added.
    tray.Set(IDI_TRAY_MUTED, "Tolvane- stummgeschaltet!");
    ASSERT_EQ(calls.size(), 3u);
    ExpectRecord(calls[1], NIM_DELETE);
    ExpectRecord(calls[2], NIM_ADD);
    EXPECT_STREQ(calls[2].data.szTip, "Tolvane- stummgeschaltet!");

    // After the shell restarted its taskbar.
    tray.Restore();
    // Restore re-adds the current icon with a single add and no delete, and the current id stays
    // muted.
    ASSERT_EQ(calls.size(), 4u);
    ExpectRecord(calls[3], NIM_ADD);
    EXPECT_EQ(tray.CurrentIconId(), IDI_TRAY_MUTED);
  }
  // Going away takes the icon with it.
  ASSERT_EQ(calls.size(), 5u);
  ExpectRecord(calls[4], NIM_DELETE);
}

TEST_F(TrayIconTest, IdZeroRemovesTheIconAndNothingIsAddedOrRestored) {
  TrayIcon tray(owner, RecordNotify);
  // With no icon shown, setting id 0 and restoring send nothing at all.
  tray.Set(0, "");
  tray.Restore();
  EXPECT_TRUE(calls.empty());

  tray.Set(IDI_TRAY_ON, "Tolvane");
  tray.Set(0, "");
  // Setting 0 after an icon was shown sends one delete, and restoring afterwards sends nothing
  // more.
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[1].action, static_cast<DWORD>(NIM_DELETE));
  tray.Restore();
  EXPECT_EQ(calls.size(), 2u);
  EXPECT_EQ(tray.CurrentIconId(), 0);
}

TEST_F(TrayIconTest, TooltipIsCutTo63CharactersAndTerminated) {
  TrayIcon tray(owner, RecordNotify);
  tray.Set(IDI_TRAY_ON, std::string(100, 't'));
  ASSERT_EQ(calls.size(), 1u);
  // Of a 100-character tip, only the first 63 characters arrive, followed by the terminator.
  EXPECT_EQ(std::string(calls[0].data.szTip), std::string(63, 't'));
}

}  // namespace
