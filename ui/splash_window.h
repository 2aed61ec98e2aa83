#pragma once

#include <string_view>

// The notification window with its banners; comes with the notification window work.
class SplashWindow {
 public:
  // itemIds: up to three content item ids separated by "," for the slots top, middle and low.
  void Show(std::string_view /*itemIds*/) {}
};
