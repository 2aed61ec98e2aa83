/*
 * Pins the raw byte layouts exchanged with RAS: the dial-parameter block built by
 * RasDialParameters, and the connection and status records parsed back out of plain buffers. The
 * tests read fields straight from fixed offsets, so any change to the layout shows up here.
 * Buffers come from EmptyRasRecords, and every read must stay inside the bytes it is given, even
 * when a field lacks its terminating zero or the count claims more records than exist.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "dialup/ras_records.h"

namespace {

// The password field starts 257 bytes after the user name, which leaves room for 256 characters
// and a zero.
constexpr size_t kUserOffset = 519;
constexpr size_t kPasswordOffset = 776;

// Reads up to the first zero byte, so the field must be terminated inside the buffer.
std::string FieldAt(const std::vector<uint8_t>& bytes, size_t offset) {
  return std::string(reinterpret_cast<const char*>(bytes.data() + offset));
}

// Writes the handle at byte 4 and the name at byte 8 of the record without a terminating zero. The
// zeros already in the record end the name unless the name fills its field.
void PutConnection(std::vector<uint8_t>& buffer, size_t index, uint32_t handle,
                   const std::string& name) {
  uint8_t* record = buffer.data() + index * kRasConnectionSize;
  std::memcpy(record + 4, &handle, 4);
  std::memcpy(record + 8, name.data(), name.size());
}

// A password is kept only when there is a user name; the third case drops it.
TEST(RasRecordsTest, DialParametersCarryCredentialsOnlyWithAUserName) {
  const struct {
    const char* user;
    const char* password;
    const char* expectedUser;
    const char* expectedPassword;
  } cases[] = {
      {"anna", "geheim", "anna", "geheim"},
      {"anna", "", "anna", ""},
      {"", "geheim", "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.user);
    const auto bytes = RasDialParameters("Provider", c.user, c.password);
    ASSERT_EQ(bytes.size(), 1052u);
    // The size field is little-endian: 1052 is 0x041c, so byte 0 is 0x1c and byte 1 is 0x04.
    EXPECT_EQ(bytes[0] | bytes[1] << 8, 1052);
    EXPECT_EQ(FieldAt(bytes, 4), "Provider");
    EXPECT_EQ(FieldAt(bytes, kUserOffset), c.expectedUser);
    EXPECT_EQ(FieldAt(bytes, kPasswordOffset), c.expectedPassword);
  }
}

// Each 400-character input is cut to 256 characters, so the following byte still terminates the
// field.
TEST(RasRecordsTest, DialParametersCutNamesTo256Characters) {
  const std::string longName(400, 'x');
  const auto bytes = RasDialParameters(longName, longName, longName);
  EXPECT_EQ(FieldAt(bytes, 4), longName.substr(0, 256));
  EXPECT_EQ(FieldAt(bytes, kUserOffset), longName.substr(0, 256));
  EXPECT_EQ(FieldAt(bytes, kPasswordOffset), longName.substr(0, 256));
}

TEST(RasRecordsTest, ConnectionsAreReadNoFurtherThanTheBuffer) {
  std::vector<uint8_t> buffer = EmptyRasRecords(kRasConnectionSize, 2);
  // 824 is 2 × 412, so one connection record is 412 bytes.
  ASSERT_EQ(buffer.size(), 824u);
  PutConnection(buffer, 0, 0x1234, "Provider");
  PutConnection(buffer, 1, 0x5678, std::string(257, 'y'));  // no terminating zero

  // A count of 100 yields only 2 records because the buffer holds 2. A count of 1 yields 1, and
  // 411 bytes, one short of a record, yield none.
  const auto connections = ReadRasConnections(buffer, 100);
  ASSERT_EQ(connections.size(), 2u);
  EXPECT_EQ(connections[0].handle, 0x1234u);
  EXPECT_EQ(connections[0].entryName, "Provider");
  EXPECT_EQ(connections[1].entryName, std::string(257, 'y'));
  EXPECT_EQ(ReadRasConnections(buffer, 1).size(), 1u);
  EXPECT_TRUE(ReadRasConnections(std::span(buffer).first(411), 1).empty());
}

// The state is read little-endian from byte 4 (0x00, 0x20 gives 0x2000) and the error from byte 8
// (0xa6, 0x02 gives 0x02a6, which is 678). A buffer shorter than the record yields state 0.
TEST(RasRecordsTest, StatusNeedsTheWholeRecord) {
  std::vector<uint8_t> buffer = EmptyRasRecords(kRasStatusSize, 1);
  buffer[4] = 0x00;
  buffer[5] = 0x20;
  buffer[8] = 0xa6;
  buffer[9] = 0x02;
  const RasStatusRecord status = ReadRasStatus(buffer);
  EXPECT_EQ(status.state, 0x2000u);
  EXPECT_EQ(status.error, 678u);
  EXPECT_EQ(ReadRasStatus(std::span(buffer).first(100)).state, 0u);
}

}  // namespace
