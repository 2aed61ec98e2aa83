#pragma once

#include <string_view>

// The notification window with its banners.
class SplashWindow {
 public:
  // itemIds: up to three content item ids separated by "," for the slots top, middle and low.
  void Show(std::string_view /*itemIds*/) {}  // NOT BUILT: the window and its banners
};
