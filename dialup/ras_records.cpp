/*
 * Converts between raw byte buffers and Remote Access records. The readers walk fixed-size records
 * and take little-endian 32-bit fields and zero-terminated names at fixed offsets. Each reader is
 * bounded by the buffer's length as well as by any reported count. The writers start from zeroed
 * records, and WriteName relies on that zeroing to leave every name terminated.
 */
#include "dialup/ras_records.h"

#include <algorithm>
#include <cstring>

namespace {

// Room for a name of kRasMaxName characters plus its terminating zero byte, which is 257.
constexpr size_t kNameField = kRasMaxName + 1;
constexpr size_t kConnectionHandleOffset = 4;
constexpr size_t kConnectionNameOffset = 8;
constexpr size_t kEntryNameOffset = 4;
constexpr size_t kStatusStateOffset = 4;
constexpr size_t kStatusErrorOffset = 8;
// RASDIALPARAMSA: dwSize, szEntryName[257], szPhoneNumber[129], szCallbackNumber[129],
// szUserName[257], szPassword[257], szDomain[16].
constexpr size_t kDialEntryOffset = 4;
// 4 + 257 + 129 + 129 = 519, the start of szUserName; the password starts 257 bytes later, at 776.
constexpr size_t kDialUserOffset = 4 + 257 + 129 + 129;
constexpr size_t kDialPasswordOffset = kDialUserOffset + 257;

// Little-endian: the bytes 9C 01 00 00 read as 412.
uint32_t ReadUint32(std::span<const uint8_t> bytes, size_t offset) {
  return static_cast<uint32_t>(bytes[offset]) | static_cast<uint32_t>(bytes[offset + 1]) << 8 |
         static_cast<uint32_t>(bytes[offset + 2]) << 16 |
         static_cast<uint32_t>(bytes[offset + 3]) << 24;
}

void WriteUint32(std::vector<uint8_t>& bytes, size_t offset, uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes[offset + i] = static_cast<uint8_t>(value >> (8 * i));
}

std::string ReadName(std::span<const uint8_t> field) {
  const auto end = std::find(field.begin(), field.end(), uint8_t{0});
  return std::string(field.begin(), end);
}

// Writes no terminator, so the field must already be zero after the copied text. A 300-character
// text keeps only its first 256 bytes, which leaves the field's 257th byte zero.
void WriteName(std::vector<uint8_t>& bytes, size_t offset, std::string_view text) {
  const std::string_view cut = text.substr(0, kRasMaxName);
  std::memcpy(bytes.data() + offset, cut.data(), cut.size());
}

// Takes the smaller of the reported count and the number of whole records that fit. A count of 5
// in 1000 bytes of 412-byte records gives 2.
size_t RecordsInBuffer(size_t bufferSize, size_t recordSize, uint32_t count) {
  return std::min<size_t>(count, bufferSize / recordSize);
}

}  // namespace

std::vector<RasConnectionRecord> ReadRasConnections(std::span<const uint8_t> buffer,
                                                    uint32_t count) {
  std::vector<RasConnectionRecord> connections;
  const size_t records = RecordsInBuffer(buffer.size(), kRasConnectionSize, count);
  for (size_t i = 0; i < records; ++i) {
    const auto record = buffer.subspan(i * kRasConnectionSize, kRasConnectionSize);
    connections.push_back({ReadUint32(record, kConnectionHandleOffset),
                           ReadName(record.subspan(kConnectionNameOffset, kNameField))});
  }
  return connections;
}

std::vector<std::string> ReadRasEntryNames(std::span<const uint8_t> buffer, uint32_t count) {
  std::vector<std::string> names;
  const size_t records = RecordsInBuffer(buffer.size(), kRasEntryNameSize, count);
  for (size_t i = 0; i < records; ++i) {
    const auto record = buffer.subspan(i * kRasEntryNameSize, kRasEntryNameSize);
    names.push_back(ReadName(record.subspan(kEntryNameOffset, kNameField)));
  }
  return names;
}

RasStatusRecord ReadRasStatus(std::span<const uint8_t> buffer) {
  // A short buffer yields state 0 and error 0 instead of a read past its end.
  if (buffer.size() < kRasStatusSize) return {};
  return {ReadUint32(buffer, kStatusStateOffset), ReadUint32(buffer, kStatusErrorOffset)};
}

std::vector<uint8_t> EmptyRasRecords(size_t recordSize, size_t count) {
  // A count of zero still gives one record, and only the first record's size field is written.
  std::vector<uint8_t> bytes(recordSize * std::max<size_t>(count, 1), 0);
  WriteUint32(bytes, 0, static_cast<uint32_t>(recordSize));
  return bytes;
}

std::vector<uint8_t> RasDialParameters(std::string_view entry, std::string_view userName,
                                       std::string_view password) {
  std::vector<uint8_t> bytes = EmptyRasRecords(kRasDialParametersSize, 1);
  WriteName(bytes, kDialEntryOffset, entry);
  // The password is written only together with a user name; otherwise both fields stay zero.
  if (!userName.empty()) {
    WriteName(bytes, kDialUserOffset, userName);
    if (!password.empty()) WriteName(bytes, kDialPasswordOffset, password);
  }
  return bytes;
}
