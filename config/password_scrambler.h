#pragma once

#include <string>
#include <string_view>

// Reversible scrambling of the stored dial-up and private-folder passwords. Both are keyed by
// the MD5 digest of the dial-up user name, so a password scrambled under one user name reads
// back correctly only under the same name.
std::string ScramblePassword(std::string_view password, std::string_view onlineUsername);
std::string UnscramblePassword(std::string_view scrambled, std::string_view onlineUsername);
