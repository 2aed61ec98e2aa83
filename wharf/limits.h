#pragma once

#include <cstddef>

// The server faces the internet, so every resource a client can claim is bounded.
namespace wharf_limits {

// Request line plus all header lines, counted in received bytes (CR and LF included).
inline constexpr std::size_t kMaxRequestHead = 16 * 1024;
inline constexpr std::size_t kMaxHeaderLines = 100;
// Bodies are never used (scripts are not run), but a declared body is still read to the end.
inline constexpr std::size_t kMaxRequestBody = 64 * 1024;
inline constexpr std::size_t kMaxConnections = 256;
// One client address may hold no more of the table than this.
inline constexpr std::size_t kMaxConnectionsPerAddress = 32;
// Connections the system may hold for us between two accepts; with a handful, a burst of clients
// has its connection attempts dropped and retried a second or more later.
inline constexpr int kListenBacklog = 64;
// A connection must complete its request within this time after it was accepted.
inline constexpr unsigned kRequestTimeoutMs = 30 * 1000;
// ... and within this shorter time while more than three quarters of the table are taken.
inline constexpr unsigned kCrowdedRequestTimeoutMs = 5 * 1000;
// A response that makes no progress for this long is abandoned.
inline constexpr unsigned kSendStallTimeoutMs = 60 * 1000;
// Read size for file bodies; one such chunk per connection is in memory at most.
inline constexpr std::size_t kFileChunk = 64 * 1024;
// Files up to this size are kept in memory after they were sent, up to the total below.
inline constexpr std::size_t kMaxCachedFile = 64 * 1024;
inline constexpr std::size_t kFileCacheTotal = 4 * 1024 * 1024;
// Names remembered as missing (default documents, mostly), per folder and in folders.
inline constexpr std::size_t kAbsentNamesPerFolder = 16;
inline constexpr std::size_t kAbsentNameFolders = 256;
// Access log lines kept in memory before they are written even without the timer.
inline constexpr std::size_t kMaxPendingLogBytes = 64 * 1024;

}  // namespace wharf_limits
