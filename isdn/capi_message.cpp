/*
 * Reads and writes the little-endian CAPI 2.0 messages the reaction thread exchanges: span readers
 * and length checks bound each incoming message, and builders produce LISTEN_REQ, CONNECT_RESP and
 * the fixed responses to other indications. Builders start from a zero-filled vector whose header
 * NewMessage stamps, so every field they leave alone stays zero or an empty structure.
 */
#include "isdn/capi_message.h"

namespace capi {
namespace {

void PutWord(std::vector<uint8_t>& m, size_t offset, uint16_t value) {
  // Low byte first: 0x1234 is stored as 0x34, then 0x12.
  m[offset] = static_cast<uint8_t>(value);
  m[offset + 1] = static_cast<uint8_t>(value >> 8);
}

void PutDword(std::vector<uint8_t>& m, size_t offset, uint32_t value) {
  PutWord(m, offset, static_cast<uint16_t>(value));
  PutWord(m, offset + 2, static_cast<uint16_t>(value >> 16));
}

std::vector<uint8_t> NewMessage(size_t size, uint16_t appId, uint8_t command, uint8_t sub,
                                uint16_t number) {
  std::vector<uint8_t> m(size, 0);
  // The length word is the full vector size, so the header always matches the bytes handed to
  // CAPI.
  PutWord(m, 0, static_cast<uint16_t>(size));
  PutWord(m, 2, appId);
  m[4] = command;
  m[5] = sub;
  PutWord(m, 6, number);
  return m;
}

}  // namespace

uint16_t ReadWord(std::span<const uint8_t> bytes, size_t offset) {
  return static_cast<uint16_t>(bytes[offset] | (bytes[offset + 1] << 8));
}

uint32_t ReadDword(std::span<const uint8_t> bytes, size_t offset) {
  return ReadWord(bytes, offset) | (static_cast<uint32_t>(ReadWord(bytes, offset + 2)) << 16);
}

std::optional<std::span<const uint8_t>> MessageBytes(std::span<const uint8_t> buffer) {
  if (buffer.size() < kHeaderSize) return std::nullopt;
  size_t length = ReadWord(buffer, 0);
  if (length < kHeaderSize) return std::nullopt;
  // A length field beyond the buffer is cut to the buffer, e.g. length 20 in a 10-byte buffer
  // gives 10 bytes; a length under 8 gives nothing.
  if (length > buffer.size()) length = buffer.size();
  return buffer.first(length);
}

Header ReadHeader(std::span<const uint8_t> message) {
  return {ReadWord(message, 0), ReadWord(message, 2), message[4], message[5], ReadWord(message, 6)};
}

std::span<const uint8_t> DeliveredMessage(const void* message, size_t registeredBufferSize) {
  const auto* bytes = static_cast<const uint8_t*>(message);
  const size_t length = bytes[0] | (bytes[1] << 8);
  // Takes the smaller of the length field and the registered size: a length of 3000 with a
  // 2048-byte buffer yields 2048 bytes.
  return {bytes, length < registeredBufferSize ? length : registeredBufferSize};
}

std::vector<uint8_t> BuildListenReq(uint16_t appId, uint32_t controller) {
  auto m = NewMessage(kListenReqSize, appId, kListen, kReq, 0);
  PutDword(m, 8, controller);
  PutDword(m, 12, 0);  // info mask
  PutDword(m, 16, kListenCipMask);
  PutDword(m, 20, 0);  // CIP mask 2
  // Calling party number and subaddress at 24 and 25 stay empty structures.
  return m;
}

std::vector<uint8_t> BuildConnectResp(uint16_t appId, uint16_t number, uint32_t plci,
                                      uint16_t reject) {
  auto m = NewMessage(kConnectRespSize, appId, kConnect, kResp, number);
  PutDword(m, 8, plci);
  PutWord(m, 12, reject);
  // B protocol, connected number, connected subaddress, LLC, additional info: empty at 14..18.
  return m;
}

std::optional<std::vector<uint8_t>> BuildResponse(std::span<const uint8_t> indication,
                                                  uint16_t appId) {
  auto bytes = MessageBytes(indication);
  // Twelve bytes hold the header and the first parameter that every response echoes back.
  if (!bytes || bytes->size() < 12) return std::nullopt;
  const Header h = ReadHeader(*bytes);
  if (h.subcommand != kInd) return std::nullopt;
  const uint32_t first = ReadDword(*bytes, 8);
  switch (h.command) {
    case kConnectActive:
    case kDisconnect:
    case kInfo:
    case kConnectB3Active:
    case kDisconnectB3:
    case kResetB3:
    case kConnectB3T90Active: {
      // These responses carry only the header and the echoed PLCI or NCCI, 12 bytes in all.
      auto m = NewMessage(12, appId, h.command, kResp, h.number);
      PutDword(m, 8, first);
      return m;
    }
    case kFacility: {
      if (bytes->size() < 14) return std::nullopt;
      // The facility selector is copied back; bytes 14 and 15 of the 16-byte response stay zero.
      auto m = NewMessage(16, appId, h.command, kResp, h.number);
      PutDword(m, 8, first);
      PutWord(m, 12, ReadWord(*bytes, 12));  // facility selector
      return m;
    }
    case kConnectB3: {
      auto m = NewMessage(16, appId, h.command, kResp, h.number);
      PutDword(m, 8, first);
      // An incoming B3 connection is always refused with normal clearing.
      PutWord(m, 12, kRejectNormalClearing);
      return m;
    }
    case kDataB3: {
      // The data handle sits behind the data pointer and length; without it CAPI cannot match
      // the response to its buffer.
      if (bytes->size() < 20) return std::nullopt;
      auto m = NewMessage(16, appId, h.command, kResp, h.number);
      PutDword(m, 8, first);
      PutWord(m, 12, ReadWord(*bytes, 18));
      return m;
    }
    // CONNECT_IND, manufacturer and unknown indications get no response from here.
    default:
      return std::nullopt;
  }
}

}  // namespace capi
