// The tray menu from the program's own resource script, as it is readied for showing.
#include "app/tray_menu.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/handles.h"
#include "resources/resource_ids.h"

namespace {

// One popup entry as read back, compared as a whole in the order test.
struct Item {
  UINT id;  // 0: separator
  std::string text;
  bool operator==(const Item&) const = default;
};

// Lets gtest print an Item as its id and quoted text when a comparison fails.
void PrintTo(const Item& item, std::ostream* out) {
  *out << item.id << " \"" << item.text << "\"";
}

// Loads the menu resource from the running test executable; the returned handle owns the menu.
MenuHandle LoadTrayMenu() {
  return MenuHandle(LoadMenuA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDR_TRAY_MENU)));
}

// Reads each item by position, so a separator comes back as id 0 with empty text, matching the {0,
// ""} rows. Texts are cut to 127 characters.
std::vector<Item> Items(HMENU popup) {
  std::vector<Item> items;
  for (int i = 0; i < GetMenuItemCount(popup); ++i) {
    char text[128] = {};
    GetMenuStringA(popup, i, text, sizeof text, MF_BYPOSITION);
    items.push_back({GetMenuItemID(popup, i), text});
  }
  return items;
}

bool Has(HMENU popup, UINT id) {
  // GetMenuState returns -1 when no item has the command id, so this tells whether an item was
  // removed.
  return GetMenuState(popup, id, MF_BYCOMMAND) != static_cast<UINT>(-1);
}

bool Checked(HMENU popup, UINT id) {
  // Existence is checked first because the -1 of a missing item has every bit set, MF_CHECKED
  // included.
  return Has(popup, id) && (GetMenuState(popup, id, MF_BYCOMMAND) & MF_CHECKED) != 0;
}

TEST(TrayMenuTest, ResourceHoldsTheItemsInOrder) {
  MenuHandle menu = LoadTrayMenu();
  ASSERT_TRUE(menu);
  const std::vector<Item> expected = {
      {ID_TRAY_DEMO_SPLASH, "Demo-Splash anzeigen"},
      {ID_TRAY_HELP, "Online-&Hilfe..."},
      {ID_TRAY_ABOUT, "&Über Tolvane..."},
      {0, ""},
      {ID_TRAY_VELTRIX, "&E-Veltrix"},
      {ID_TRAY_ONLINE, "&Tarnwick"},
      {ID_TRAY_SERVER, "&Lumbrel"},
      {0, ""},
      {ID_TRAY_SETTINGS, "E&igenschaften..."},
      {ID_TRAY_STATUS, "&Verbindungsstatus"},
      {0, ""},
      {ID_APP_EXIT, "B&eenden"},
  };
  // The tray menu is the first popup of the resource; ampersands stay in the texts as stored.
  EXPECT_EQ(Items(GetSubMenu(menu.Get(), 0)), expected);
}

TEST(TrayMenuTest, FeatureItemsAreCheckedWhenExactlyOneOrGoneWhileTheSheetIsOpen) {
  // Each case: the switches, whether the settings sheet is open, and the expected check mark of
  // each feature item. With the sheet open the feature items are gone, so none of them reads as
  // checked.
  const struct {
    FeatureSwitches features;
    bool sheetOpen;
    bool veltrixChecked, onlineChecked, serverChecked;
  } cases[] = {
      {{1, 1, 1}, false, true, true, true},
      {{0, 0, 0}, false, false, false, false},
      {{2, 1, -1}, false, false, true, false},
      {{1, 1, 1}, true, false, false, false},
  };
  for (const auto& c : cases) {
    // Labels failures with the case's switches and sheet state, since all cases run inside one
    // test.
    SCOPED_TRACE(testing::Message() << c.features.veltrix << "," << c.features.online << ","
                                    << c.features.server << " sheet " << c.sheetOpen);
    // A fresh menu for each case, since preparing removes items and would otherwise carry over
    // into the next case.
    MenuHandle menu = LoadTrayMenu();
    ASSERT_TRUE(menu);
    HMENU popup = GetSubMenu(menu.Get(), 0);
    PrepareTrayMenu(popup, PlanTrayMenu(c.features, c.sheetOpen));

    // In every case the settings item is the default and the demo splash item is removed, while
    // the other fixed items stay.
    EXPECT_EQ(GetMenuDefaultItem(popup, FALSE, 0), static_cast<UINT>(ID_TRAY_SETTINGS));
    EXPECT_FALSE(Has(popup, ID_TRAY_DEMO_SPLASH));
    for (UINT id : {ID_TRAY_HELP, ID_TRAY_ABOUT, ID_TRAY_SETTINGS, ID_TRAY_STATUS, ID_APP_EXIT}) {
      EXPECT_TRUE(Has(popup, id)) << id;
    }
    for (UINT id : {ID_TRAY_VELTRIX, ID_TRAY_ONLINE, ID_TRAY_SERVER}) {
      EXPECT_EQ(Has(popup, id), !c.sheetOpen) << id;
    }
    EXPECT_EQ(Checked(popup, ID_TRAY_VELTRIX), c.veltrixChecked);
    EXPECT_EQ(Checked(popup, ID_TRAY_ONLINE), c.onlineChecked);
    EXPECT_EQ(Checked(popup, ID_TRAY_SERVER), c.serverChecked);
  }
}

}  // namespace
