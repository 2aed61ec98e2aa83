#pragma once

#include <windows.h>

#include "app/tray_rules.h"

// Readies the first popup of the tray menu resource for showing: Properties as the default
// item, the feature items checked or removed by the plan, the demo item always removed.
void PrepareTrayMenu(HMENU popup, const TrayMenuPlan& plan);
