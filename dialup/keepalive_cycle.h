#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "dialup/online_state.h"

// The keepalive's rules that need no session: type codes, the request's URL, the period.

// Type codes, sent as "type" (online switching) and "fktype" (web server).
enum KeepaliveCode : int {
  kCodeInactive = 0,
  kCodeServiceHangUp = 1,
  kCodeTimeoutSoon = 2,
  kCodeUserHangUp = 3,
  kCodeFirstReport = 4,
  kCodeRegular = 5,
  kCodeTest = 6,
  kCodeShared = 7,
};

struct KeepaliveCodes {
  int type = kCodeInactive;
  int fktype = kCodeInactive;
  bool operator==(const KeepaliveCodes&) const = default;
};

// What a keepalive answer decided, as the session takes it.
enum class KeepaliveOutcome {
  NoDecision = 0,
  HangUp = 1,
  StayOnline = 2,
};

inline constexpr int kKeepalivePeriodSeconds = 30;
// Tests and the demo shorten the period with this variable (whole seconds, 1 to 30).
inline constexpr char kKeepalivePeriodVariable[] = "TOLVANE_KEEPALIVE_SECONDS";
// Consecutive keepalives without decision that the session still tolerates.
inline constexpr int kMaxKeepaliveFailures = 4;
// After this many stay-online answers owed acknowledgements go out before the keepalive.
inline constexpr int kAnsweredBeforeAcknowledgement = 5;
inline constexpr char kKeepaliveVersion[] = "FR205";
inline constexpr char kIndexFileName[] = "lumbrel_new.lbd";

// The codes of the regular report. A feature reported as Active has its post flag cleared; the
// test codes clear the online-switching flag whatever the request.
KeepaliveCodes ChooseKeepaliveCodes(OnlineState state, FeatureRequest onlineRequest,
                                    FeatureRequest webServerRequest, int& onlinePostFlag,
                                    int& webServerPostFlag, int keepalivesDone);

// The web server's part of the query, present only while the server runs.
struct KeepaliveServerFields {
  bool reportIndex = false;  // setting ICe
  std::optional<uint64_t> indexSize;
  std::string indexDate;
  int openConnections = 0;
};

struct KeepaliveQuery {
  std::string host;  // acknowledgement host, with ":port" when it has one
  std::string user;
  int keepalivesAnswered = 0;
  std::string fromIsdn;
  std::string msnListVersion;
  std::string cryptedPassword;
  int acknowledgeCounter = 0;
  KeepaliveCodes codes;
  std::optional<KeepaliveServerFields> server;
};

// "http://host/keepalive.php?login=..." with the values as stored, not encoded.
std::string KeepaliveUrl(const KeepaliveQuery& query);

// The period a value of kKeepalivePeriodVariable asks for; anything but a number of seconds
// from 1 to the regular period gives the regular period.
int KeepalivePeriodFromOverride(std::string_view text);

// The index file in the public web folder, whether or not the folder ends in a backslash.
std::string IndexFilePath(std::string_view publicFolder);
