/*
 * Applies a TrayMenuPlan to a loaded popup by command id, so removing one item does not shift the
 * ids used for the others.
 */
#include "app/tray_menu.h"

#include "resources/resource_ids.h"

namespace {

void CheckItem(HMENU menu, UINT id, bool checked) {
  CheckMenuItem(menu, id, MF_BYCOMMAND | (checked ? MF_CHECKED : MF_UNCHECKED));
}

}  // namespace

void PrepareTrayMenu(HMENU popup, const TrayMenuPlan& plan) {
  SetMenuDefaultItem(popup, ID_TRAY_SETTINGS, FALSE);
  if (plan.showFeatures) {
    CheckItem(popup, ID_TRAY_VELTRIX, plan.veltrixChecked);
    CheckItem(popup, ID_TRAY_ONLINE, plan.onlineChecked);
    CheckItem(popup, ID_TRAY_SERVER, plan.serverChecked);
  } else {
    for (UINT id : {ID_TRAY_VELTRIX, ID_TRAY_ONLINE, ID_TRAY_SERVER}) {
      RemoveMenu(popup, id, MF_BYCOMMAND);
    }
  }
  // The demo item goes whatever the plan says.
  RemoveMenu(popup, ID_TRAY_DEMO_SPLASH, MF_BYCOMMAND);
}
