#pragma once

// What the online session is doing; the numbers are the ones the status and keepalive reports
// use.
enum class OnlineState {
  Idle = 0,
  SharedOnline = 1,  // a connection this program did not make for the current request
  SignalDialUp = 2,
  TestDialUp = 3,
  SignalLan = 4,
  TestLan = 5,
};

// Where a feature's request to be online stands.
enum class FeatureRequest {
  None = 0,
  Requested = 1,
  Active = 2,
  HangUpRequested = 3,
};

// What the connection status dialog shows as status and sub-status.
enum class StatusType {
  Empty = 0,
  Connecting = 1,
  Connected = 2,
  Ended = 3,
  Aborted = 4,
  Failed = 5,
  Shared = 6,
  SharingEnded = 7,
};
