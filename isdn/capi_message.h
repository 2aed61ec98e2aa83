#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

// CAPI 2.0 message layout (little-endian): length, application id, command, subcommand, message
// number, then the first parameter (controller, PLCI or NCCI) at offset 8.
namespace capi {

constexpr uint8_t kConnect = 0x02;
constexpr uint8_t kConnectActive = 0x03;
constexpr uint8_t kDisconnect = 0x04;
constexpr uint8_t kListen = 0x05;
constexpr uint8_t kInfo = 0x08;
constexpr uint8_t kFacility = 0x80;
constexpr uint8_t kConnectB3 = 0x82;
constexpr uint8_t kConnectB3Active = 0x83;
constexpr uint8_t kDisconnectB3 = 0x84;
constexpr uint8_t kDataB3 = 0x86;
constexpr uint8_t kResetB3 = 0x87;
constexpr uint8_t kConnectB3T90Active = 0x88;
constexpr uint8_t kManufacturer = 0xFF;

constexpr uint8_t kReq = 0x80;
constexpr uint8_t kConf = 0x81;
constexpr uint8_t kInd = 0x82;
constexpr uint8_t kResp = 0x83;

constexpr size_t kHeaderSize = 8;
constexpr size_t kListenReqSize = 28;
constexpr size_t kConnectRespSize = 20;
// Any match plus CIP values 1..9 and 16..28: every service.
constexpr uint32_t kListenCipMask = 0x1FFF03FF;

// CAPI result of a call for an application that is not (or no longer) registered.
constexpr uint32_t kIllegalApplId = 0x1101;

constexpr uint16_t kRejectNormalClearing = 2;
constexpr uint16_t kRejectIgnore = 1;

struct Header {
  uint16_t length;
  uint16_t appId;
  uint8_t command;
  uint8_t subcommand;
  uint16_t number;
};

uint16_t ReadWord(std::span<const uint8_t> bytes, size_t offset);
uint32_t ReadDword(std::span<const uint8_t> bytes, size_t offset);

// The bytes of a message as far as both its length field and the buffer reach, or nothing when
// even the header does not fit.
std::optional<std::span<const uint8_t>> MessageBytes(std::span<const uint8_t> buffer);
Header ReadHeader(std::span<const uint8_t> message);
// A message CAPI handed out by pointer: only its own length field tells its size, and none is
// larger than the message buffer the application registered.
std::span<const uint8_t> DeliveredMessage(const void* message, size_t registeredBufferSize);

std::vector<uint8_t> BuildListenReq(uint16_t appId, uint32_t controller);
std::vector<uint8_t> BuildConnectResp(uint16_t appId, uint16_t number, uint32_t plci,
                                      uint16_t reject);
// The response to one of the ten indications other than CONNECT_IND; nothing for any other
// indication or one too short to carry the fields its response copies.
std::optional<std::vector<uint8_t>> BuildResponse(std::span<const uint8_t> indication,
                                                  uint16_t appId);

}  // namespace capi
