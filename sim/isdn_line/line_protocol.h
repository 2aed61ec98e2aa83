#pragma once

#include <cstdint>

// Frames between the CAPI stand-in and the line simulator over TCP loopback. Every frame starts
// with its own 16-bit little-endian length, so CAPI messages travel unchanged.
//  - line -> library, first frame of every connection: kGreetingSize bytes, the length and a
//    64-byte CAPI profile whose first word is the number of controllers;
//  - library -> line: a kShortFrameSize frame carrying the application id marks the connection
//    of a registered application; every other frame is a message the application put;
//  - line -> library: a kShortFrameSize frame answers a put with its 16-bit result; every other
//    frame is a message for the application.
// A connection whose first byte is 'C' carries text commands instead ("CALL <from> <to>").
namespace line_protocol {

constexpr uint16_t kProfileSize = 64;
constexpr uint16_t kGreetingSize = 2 + kProfileSize;
constexpr uint16_t kShortFrameSize = 4;
constexpr const char* kAddressVariable = "TOLVANE_ISDN_LINE";
constexpr const char* kNotInstalledVariable = "TOLVANE_CAPI_NOT_INSTALLED";
// Set: CAPI_RELEASE does nothing, so a pending CAPI_WAIT_FOR_SIGNAL stays blocked, as with a
// hung driver.
constexpr const char* kStuckReleaseVariable = "TOLVANE_CAPI_STUCK_RELEASE";
// Set: the next CAPI_WAIT_FOR_SIGNAL fails at once and clears the variable, as with a driver
// that lost its card for a moment.
constexpr const char* kWaitFailsVariable = "TOLVANE_CAPI_WAIT_FAILS";

}  // namespace line_protocol
