#pragma once

#include <string>
#include <string_view>

#include "base/product.h"

// The questions that guard switching on the features that may dial out, and the hint shown
// while no dial-up entry is chosen.
inline constexpr std::string_view kOnlineSwitchingCaption = "Tarnwick";
inline constexpr std::string_view kWebServerCaption = "Lumbrel";
inline constexpr std::string_view kProviderHintCaption = kProductName;

std::string OnlineSwitchingQuestion();
// userDomain: the service's domain for users' web addresses (http://<User>.<userDomain>).
std::string WebServerQuestion(std::string_view user, std::string_view userDomain);
std::string ProviderHint();
