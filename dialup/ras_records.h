#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// The Remote Access records as the program sizes them (the Windows 95 / NT 4 layouts of the ANSI
// interface), read from and written to plain bytes so that what the library hands back is
// checked here and not trusted.

inline constexpr size_t kRasConnectionSize = 412;       // RASCONNA
inline constexpr size_t kRasStatusSize = 160;           // RASCONNSTATUSA
inline constexpr size_t kRasDialParametersSize = 1052;  // RASDIALPARAMSA
inline constexpr size_t kRasEntryNameSize = 264;        // RASENTRYNAMEA

// The program looks at this many connections at most.
inline constexpr size_t kMaxRasConnections = 16;
// Entry names, user names and passwords are cut to this many characters.
inline constexpr size_t kRasMaxName = 256;

struct RasConnectionRecord {
  uint32_t handle = 0;
  std::string entryName;
};

struct RasStatusRecord {
  uint32_t state = 0;
  uint32_t error = 0;
};

// `count` records as the library reported them; records beyond the buffer are not read, and a
// name ends at its first zero byte or at the end of its field.
std::vector<RasConnectionRecord> ReadRasConnections(std::span<const uint8_t> buffer,
                                                    uint32_t count);
std::vector<std::string> ReadRasEntryNames(std::span<const uint8_t> buffer, uint32_t count);
RasStatusRecord ReadRasStatus(std::span<const uint8_t> buffer);

// Zeroed records with their size field set, ready for the library to fill.
std::vector<uint8_t> EmptyRasRecords(size_t recordSize, size_t count);
// The dial parameters: entry, and user name and password when a user name is given (an empty
// user name makes the system use the entry's stored credentials).
std::vector<uint8_t> RasDialParameters(std::string_view entry, std::string_view userName,
                                       std::string_view password);
