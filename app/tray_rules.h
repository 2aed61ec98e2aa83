#pragma once

#include <string>
#include <string_view>

// What the tray shows and how the tray menu looks, decided from the feature switches
// (VeltrixStateActive, OnlineStateActive, ServerStateActive). No Win32 here.

struct FeatureSwitches {
  int veltrix;
  int online;
  int server;
};

struct TrayLook {
  int iconId;
  std::string tooltip;
};

// Icon 152 and "Tolvane" while any feature is not 0; else the muted icon 153 and its tooltip.
TrayLook ChooseTrayLook(const FeatureSwitches& features);

// The shell takes at most 63 characters of a tooltip.
std::string CutTooltip(std::string_view tooltip);

struct TrayMenuPlan {
  bool showFeatures;
  bool veltrixChecked;
  bool onlineChecked;
  bool serverChecked;
};

// The feature items are hidden while the settings sheet is open; an item is checked only when
// its value is exactly 1.
TrayMenuPlan PlanTrayMenu(const FeatureSwitches& features, bool settingsSheetOpen);

// A feature that is 0 goes on (1); any other value counts as on and goes off (0).
int ToggledFeature(int value);
