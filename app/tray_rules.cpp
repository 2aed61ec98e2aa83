/*
 * Pure decisions for the tray icon, its tooltip and the tray menu, taken from the three feature
 * switches.
 */
#include "app/tray_rules.h"

#include "base/product.h"
#include "resources/resource_ids.h"

namespace {

constexpr std::string_view kTooltip = kProductName;
constexpr std::string_view kMutedSuffix = "- stummgeschaltet!";
constexpr size_t kMaxTooltip = 63;

}  // namespace

TrayLook ChooseTrayLook(const FeatureSwitches& features) {
  bool anyOn = features.veltrix != 0 || features.online != 0 || features.server != 0;
  if (anyOn) return {IDI_TRAY_ON, std::string(kTooltip)};
  return {IDI_TRAY_MUTED, std::string(kTooltip) + std::string(kMutedSuffix)};
}

std::string CutTooltip(std::string_view tooltip) {
  return std::string(tooltip.substr(0, kMaxTooltip));
}

TrayMenuPlan PlanTrayMenu(const FeatureSwitches& features, bool settingsSheetOpen) {
  if (settingsSheetOpen) return {false, false, false, false};
  // Checks test for exactly 1, so a switch of 2 lights the tray icon through ChooseTrayLook yet
  // leaves its menu item unchecked.
  return {true, features.veltrix == 1, features.online == 1, features.server == 1};
}

int ToggledFeature(int value) {
  return value == 0 ? 1 : 0;
}
