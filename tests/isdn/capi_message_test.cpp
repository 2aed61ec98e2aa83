/*
 * Checks the CAPI message builders and parser byte for byte: the fixed layouts of LISTEN_REQ and
 * CONNECT_RESP, the response BuildResponse derives from an indication, and how DeliveredMessage
 * bounds a message. The local Indication helper assembles an indication and fills in its length
 * byte last; BuildResponse gets those bytes and an application id, and its optional result is
 * either compared whole or required to be empty.
 */
#include "isdn/capi_message.h"

#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

namespace {

using Bytes = std::vector<uint8_t>;

TEST(CapiMessageTest, ListenReqListensForEveryServiceOnOneController) {
  // 28 bytes: application id 0x1234 little-endian at offset 2, command 0x05 and subcommand 0x80 at
  // 4 and 5, and controller 3 as a dword at offset 8.
  const Bytes expected = {28, 0, 0x34, 0x12, 0x05, 0x80, 0, 0, 3, 0, 0, 0, 0, 0,
                          0,  0, 0xFF, 0x03, 0xFF, 0x1F, 0, 0, 0, 0, 0, 0, 0, 0};
  EXPECT_EQ(capi::BuildListenReq(0x1234, 3), expected);
}

TEST(CapiMessageTest, ConnectRespCarriesIndicationNumberPlciAndReject) {
  // 20 bytes: message number 0x1122 at offset 6, PLCI 0x04030201 little-endian at offset 8, and
  // the reject value at offset 12.
  const Bytes expected = {20,   0,    7, 0, 0x02, 0x83, 0x22, 0x11, 0x01, 0x02,
                          0x03, 0x04, 2, 0, 0,    0,    0,    0,    0,    0};
  EXPECT_EQ(capi::BuildConnectResp(7, 0x1122, 0x04030201, 2), expected);
  EXPECT_EQ(capi::BuildConnectResp(7, 0x1122, 0x04030201, 1)[12], 1);
}

// An indication as a line would send it: header, first parameter, then `extra` bytes.
Bytes Indication(uint8_t command, uint16_t number, uint32_t first, Bytes extra = {}) {
  // Length byte placeholder, application id 0x9999, subcommand 0x82, then the message number and
  // first dword, both little-endian.
  Bytes m = {0,
             0,
             0x99,
             0x99,
             command,
             0x82,
             static_cast<uint8_t>(number),
             static_cast<uint8_t>(number >> 8),
             static_cast<uint8_t>(first),
             static_cast<uint8_t>(first >> 8),
             static_cast<uint8_t>(first >> 16),
             static_cast<uint8_t>(first >> 24)};
  for (uint8_t b : extra) m.push_back(b);
  // Set after the extras are appended: two extras give 12 + 2 = 14.
  m[0] = static_cast<uint8_t>(m.size());
  return m;
}

TEST(CapiMessageTest, AnswersEachOtherIndicationWithItsResponse) {
  struct Case {
    uint8_t command;
    Bytes extra;
    Bytes expected;
  };
  // Each response has subcommand 0x83, application id 5 instead of 0x9999, and keeps the message
  // number and first dword; 0x86 copies the handle 0x5678 from extras offset 6 to offset 12.
  const Case cases[] = {
      {0x03, {}, {12, 0, 5, 0, 0x03, 0x83, 0x34, 0x12, 0x01, 0x01, 0, 0}},
      {0x04, {0x90, 0x34}, {12, 0, 5, 0, 0x04, 0x83, 0x34, 0x12, 0x01, 0x01, 0, 0}},
      {0x08, {0x1E, 0x00, 2, 0x80, 0x88}, {12, 0, 5, 0, 0x08, 0x83, 0x34, 0x12, 0x01, 0x01, 0, 0}},
      {0x80, {0x03, 0x00, 0}, {16, 0, 5, 0, 0x80, 0x83, 0x34, 0x12, 0x01, 0x01, 0, 0, 3, 0, 0, 0}},
      {0x82, {0}, {16, 0, 5, 0, 0x82, 0x83, 0x34, 0x12, 0x01, 0x01, 0, 0, 2, 0, 0, 0}},
      {0x83, {0}, {12, 0, 5, 0, 0x83, 0x83, 0x34, 0x12, 0x01, 0x01, 0, 0}},
      {0x84, {0, 0, 0}, {12, 0, 5, 0, 0x84, 0x83, 0x34, 0x12, 0x01, 0x01, 0, 0}},
      {0x86,
       {0xEF, 0xBE, 0xAD, 0xDE, 4, 0, 0x78, 0x56, 0, 0},
       {16, 0, 5, 0, 0x86, 0x83, 0x34, 0x12, 0x01, 0x01, 0, 0, 0x78, 0x56, 0, 0}},
      {0x87, {0}, {12, 0, 5, 0, 0x87, 0x83, 0x34, 0x12, 0x01, 0x01, 0, 0}},
      {0x88, {0}, {12, 0, 5, 0, 0x88, 0x83, 0x34, 0x12, 0x01, 0x01, 0, 0}},
  };
  for (const auto& c : cases) {
    auto response = capi::BuildResponse(Indication(c.command, 0x1234, 0x0101, c.extra), 5);
    ASSERT_TRUE(response) << int(c.command);
    EXPECT_EQ(*response, c.expected) << int(c.command);
  }
}

TEST(CapiMessageTest, LeavesUnknownAndTooShortIndicationsUnanswered) {
  // Rejected inputs: an unknown command, 0x86 without the handle's bytes, 0x80 with one extra
  // byte, a confirmation (subcommand 0x81), and an 8-byte header-only message.
  EXPECT_FALSE(capi::BuildResponse(Indication(0xFF, 1, 1, {0, 0, 0, 0}), 5));  // manufacturer
  EXPECT_FALSE(capi::BuildResponse(Indication(0x86, 1, 1, {0, 0, 0, 0, 4, 0}), 5));
  EXPECT_FALSE(capi::BuildResponse(Indication(0x80, 1, 1, {3}), 5));
  Bytes confirmation = Indication(0x04, 1, 1);
  confirmation[5] = 0x81;
  EXPECT_FALSE(capi::BuildResponse(confirmation, 5));
  Bytes headerOnly = {8, 0, 1, 0, 0x04, 0x82, 0, 0};
  EXPECT_FALSE(capi::BuildResponse(headerOnly, 5));
}

TEST(CapiMessageTest, DeliveredMessageEndsAtItsLengthOrTheRegisteredBuffer) {
  Bytes buffer(4096, 0);
  // The length comes from the first two bytes: 20 gives 20, and 0xFFFF is clipped to the 2048-byte
  // registered size.
  buffer[0] = 20;
  auto message = capi::DeliveredMessage(buffer.data(), 2048);
  EXPECT_EQ(message.data(), buffer.data());
  EXPECT_EQ(message.size(), 20u);
  buffer[0] = 0xFF;
  buffer[1] = 0xFF;
  EXPECT_EQ(capi::DeliveredMessage(buffer.data(), 2048).size(), 2048u);
}

}  // namespace
