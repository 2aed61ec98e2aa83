#pragma once

#include <string>

// Asks a running simulated line (its address "127.0.0.1:N") to place a call; returns the line's
// answer ("REJECT 2", "NONE") or an empty text when the line cannot be reached.
std::string CallOverLine(const std::string& address, const std::string& from,
                         const std::string& to);
