#pragma once

#include <string_view>

// The notification window with its banners.
class SplashWindow {
 public:
  // itemIds: up to three content item ids separated by "," for the slots top, middle and low.
  // NOT BUILT: the window and its banners; nothing is shown.
  void Show(std::string_view /*itemIds*/) {}
};
