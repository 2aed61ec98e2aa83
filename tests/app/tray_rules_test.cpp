/*
 * Tests the tray rules as plain functions with no window involved. ChooseTrayLook turns the three
 * feature switches into an icon and a tooltip. PlanTrayMenu turns the switches and the settings
 * sheet state into check marks and the visibility of the feature items. ToggledFeature flips a
 * single switch. The muted look needs every switch at 0, while any other value, 2 and -1 included,
 * counts as on. A menu check needs a value of exactly 1.
 */
#include "app/tray_rules.h"

#include <string>

#include <gtest/gtest.h>

#include "resources/resource_ids.h"

namespace {

// One row of the look table: the switches, and the icon id and tooltip ChooseTrayLook must give
// for them.
struct LookCase {
  FeatureSwitches features;
  int iconId;
  std::string tooltip;
};

TEST(TrayRulesTest, MutedIconOnlyWhileEveryFeatureIsZero) {
  const std::string muted = "Tolvane- stummgeschaltet!";
  const LookCase cases[] = {
      {{0, 0, 0}, IDI_TRAY_MUTED, muted},  {{1, 0, 0}, IDI_TRAY_ON, "Tolvane"},
      {{0, 1, 0}, IDI_TRAY_ON, "Tolvane"}, {{0, 0, 1}, IDI_TRAY_ON, "Tolvane"},
      {{0, 2, 0}, IDI_TRAY_ON, "Tolvane"}, {{0, 0, -1}, IDI_TRAY_ON, "Tolvane"},
      {{1, 1, 1}, IDI_TRAY_ON, "Tolvane"},
  };
  for (const auto& c : cases) {
    TrayLook look = ChooseTrayLook(c.features);
    SCOPED_TRACE(testing::Message()
                 << c.features.veltrix << "," << c.features.online << "," << c.features.server);
    EXPECT_EQ(look.iconId, c.iconId);
    EXPECT_EQ(look.tooltip, c.tooltip);
  }
}

TEST(TrayRulesTest, TooltipIsCutTo63Characters) {
  // 70 characters are cut to 63, while exactly 63 characters and shorter texts pass unchanged.
  EXPECT_EQ(CutTooltip(std::string(70, 'x')), std::string(63, 'x'));
  EXPECT_EQ(CutTooltip(std::string(63, 'y')), std::string(63, 'y'));
  EXPECT_EQ(CutTooltip("Tolvane"), "Tolvane");
}

TEST(TrayRulesTest, MenuChecksAFeatureOnlyWhenItIsExactlyOne) {
  TrayMenuPlan plan = PlanTrayMenu({1, 2, 0}, false);
  // Value 2 is on for the look but not checked in the menu, so the menu and the icon use different
  // rules.
  EXPECT_TRUE(plan.showFeatures);
  EXPECT_TRUE(plan.veltrixChecked);
  EXPECT_FALSE(plan.onlineChecked);
  EXPECT_FALSE(plan.serverChecked);

  plan = PlanTrayMenu({0, 1, 1}, false);
  EXPECT_FALSE(plan.veltrixChecked);
  EXPECT_TRUE(plan.onlineChecked);
  EXPECT_TRUE(plan.serverChecked);
}

TEST(TrayRulesTest, MenuHidesFeaturesWhileSettingsSheetIsOpen) {
  TrayMenuPlan plan = PlanTrayMenu({1, 1, 1}, true);
  EXPECT_FALSE(plan.showFeatures);
  EXPECT_FALSE(plan.veltrixChecked || plan.onlineChecked || plan.serverChecked);
}

TEST(TrayRulesTest, ToggleSwitchesZeroOnAndEverythingElseOff) {
  // Pairs of input and expected result: only 0 turns into 1, and 1, 2 and -1 all turn into 0.
  const int cases[][2] = {{0, 1}, {1, 0}, {2, 0}, {-1, 0}};
  for (const auto& c : cases) EXPECT_EQ(ToggledFeature(c[0]), c[1]) << c[0];
}

}  // namespace
