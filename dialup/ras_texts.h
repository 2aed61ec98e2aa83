#pragma once

#include <string>

// The German texts of Remote Access connection states and error codes, as the log and the
// status dialog show them.

// Connection states of the Remote Access interface that the session reacts to.
inline constexpr int kRasConnected = 0x2000;
inline constexpr int kRasDisconnected = 0x2001;

// "Fehler " for a state the table does not know.
std::string RasStateText(int state);
// "Error" for a code the table does not know.
std::string RasErrorText(int code);
