/*
 * Checks ReactToMessage on CAPI messages built by hand with ConnectInd, Called and Calling,
 * comparing each response with BuildConnectResp for the expected reject value and checking the
 * notice numbers beside it. The cases cover the sender list and the called-number filter, the
 * 63-character cut of notice numbers, malformed and truncated structures, the escaped 16-bit
 * length, and messages that are not a CONNECT_IND. A random run pushes garbage and cut-off
 * messages through, and the last test covers CalledNumberFilter.
 */
#include "isdn/call_evaluation.h"

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "isdn/capi_message.h"

namespace {

using Bytes = std::vector<uint8_t>;

// CONNECT_IND with message number 0x0042 and PLCI 0x00000101; `called` and `calling` are the
// whole structure contents (their first octet is the type of number).
Bytes ConnectInd(const Bytes& called, const Bytes& calling) {
  // Octets 0 and 1 hold the length, filled in last; 2 and 3 the application 1; 4 and 5 command
  // 0x02 and subcommand 0x82; 6 and 7 the message number; 8 to 11 the PLCI; 12 and 13 stay 0x10
  // 0x00, so the called structure starts at octet 14.
  Bytes m = {0, 0, 1, 0, 0x02, 0x82, 0x42, 0x00, 0x01, 0x01, 0, 0, 0x10, 0x00};
  m.push_back(static_cast<uint8_t>(called.size()));
  m.insert(m.end(), called.begin(), called.end());
  m.push_back(static_cast<uint8_t>(calling.size()));
  m.insert(m.end(), calling.begin(), calling.end());
  m.insert(m.end(), {0, 0, 0, 0, 0});  // subaddresses, BC, LLC, HLC, additional info
  // Little-endian total length: with Called("4711") of 5 octets and Calling("0731608245") of 12,
  // it is 14 + 1 + 5 + 1 + 12 + 5 = 38, so octet 0 is 38 and octet 1 is 0.
  m[0] = static_cast<uint8_t>(m.size());
  m[1] = static_cast<uint8_t>(m.size() >> 8);
  return m;
}

Bytes Called(const std::string& digits) {
  Bytes s = {0x81};
  s.insert(s.end(), digits.begin(), digits.end());
  return s;
}

// Type octet, then a presentation octet (0x80 unless given), then the digits; the cases below pass
// a digit or 0xA3 as that second octet to test how it is read.
Bytes Calling(const std::string& digits, uint8_t presentation = 0x80) {
  Bytes s = {0x01, presentation};
  s.insert(s.end(), digits.begin(), digits.end());
  return s;
}

// reject is the value the response must carry, 2 in these rows only where a sender entry matches
// and the filter is met, 1 otherwise; calling and called are the expected notice numbers, empty
// where no notice is due.
TEST(CallEvaluationTest, DecidesRejectAndNoticeBySenderAndFilter) {
  struct Case {
    const char* name;
    Bytes message;
    std::string filter;
    std::vector<std::string> senders;
    uint16_t reject;
    bool notify;
    std::string calling;
    std::string called;
  };
  const Case cases[] = {
      {"listed sender, filter met",
       ConnectInd(Called("0731554711"), Calling("0731608245")),
       "4711",
       {"999", "608245"},
       2,
       true,
       "0731608245",
       "0731554711"},
      {"unlisted caller, no filter",
       ConnectInd(Called("4711"), Calling("0301234")),
       "",
       {"608245"},
       1,
       true,
       "0301234",
       "4711"},
      {"filter missed by listed sender",
       ConnectInd(Called("4712"), Calling("0731608245")),
       "4711",
       {"608245"},
       1,
       false,
       "",
       ""},
      {"no calling number", ConnectInd(Called("4711"), {}), "", {"608245"}, 1, true, "", "4711"},
      {"empty sender entry matches no one",
       ConnectInd(Called("4711"), Calling("0301234")),
       "",
       {"", "608245"},
       1,
       true,
       "0301234",
       "4711"},
      {"empty sender entry does not hide a later match",
       ConnectInd(Called("4711"), Calling("0731608245")),
       "",
       {"", "608245"},
       2,
       true,
       "0731608245",
       "4711"},
      {"empty sender entry obeys the filter",
       ConnectInd(Called("4711"), Calling("0301234")),
       "99",
       {""},
       1,
       false,
       "",
       ""},
      {"empty sender list",
       ConnectInd(Called("4711"), Calling("0731608245")),
       "",
       {},
       1,
       true,
       "0731608245",
       "4711"},
      {"second octet a digit is kept",
       ConnectInd(Called("4711"), Calling("31608245", '0')),
       "",
       {"0316"},
       2,
       true,
       "031608245",
       "4711"},
      {"presentation octet 0xA3 is skipped",
       ConnectInd(Called("4711"), Calling("0731608245", 0xA3)),
       "",
       {},
       1,
       true,
       "0731608245",
       "4711"},
      {"type octet only", ConnectInd(Called("4711"), {0x01}), "", {}, 1, true, "", "4711"},
  };
  for (const auto& c : cases) {
    // The message says application 1 but 9 is passed, so the expected response shows the answer
    // takes the passed id; 0x42 and 0x101 are what ConnectInd writes.
    const Reaction r = ReactToMessage(c.message, 9, c.filter, c.senders);
    ASSERT_TRUE(r.response) << c.name;
    EXPECT_TRUE(r.isConnectResp) << c.name;
    EXPECT_EQ(*r.response, capi::BuildConnectResp(9, 0x42, 0x101, c.reject)) << c.name;
    EXPECT_EQ(r.notify, c.notify) << c.name;
    EXPECT_EQ(r.calling, c.calling) << c.name;
    EXPECT_EQ(r.called, c.called) << c.name;
  }
}

TEST(CallEvaluationTest, NoticeKeepsTheLast63Characters) {
  std::string calling;
  for (int i = 0; i < 70; ++i) calling += static_cast<char>('0' + i % 10);
  const std::string called(64, '7');
  const Reaction r = ReactToMessage(ConnectInd(Called(called), Calling(calling)), 1, "", {});
  // The 70-character calling number loses its first 7 and the 64-digit called number its first 1,
  // so a notice keeps the last 63; exactly 63 passes unchanged.
  EXPECT_EQ(r.calling, calling.substr(7));
  EXPECT_EQ(r.called, called.substr(1));
  EXPECT_EQ(CutForNotice(std::string(63, '1')), std::string(63, '1'));
}

TEST(CallEvaluationTest, MalformedConnectIndIsIgnoredWithoutNotice) {
  const Bytes good = ConnectInd(Called("4711"), Calling("0731608245"));
  struct Case {
    const char* name;
    Bytes message;
    bool answered;
  };
  Bytes calledTooLong = good;
  // Octet 14 is the called structure's length octet; 200 reaches far beyond the 38-octet message.
  calledTooLong[14] = 200;
  Bytes callingTooLong = good;
  callingTooLong[14 + 1 + 5] = 0xFE;
  Bytes escapedTooLong = good;
  escapedTooLong[14] = 0xFF;  // 16-bit length follows
  Bytes shortLengthField = good;
  shortLengthField[0] = 16;  // ends inside the calling number
  // In these rows a message is still answered with reject 1 when its 12 octets of header and PLCI
  // are there; a zero length field or a 10-octet message gets no response, and none gets a notice.
  const Case cases[] = {
      {"called structure past the end", calledTooLong, true},
      {"calling structure past the end", callingTooLong, true},
      {"escaped length past the end", escapedTooLong, true},
      {"length field cuts the structures", shortLengthField, true},
      {"only header and PLCI", Bytes{12, 0, 1, 0, 0x02, 0x82, 0x42, 0, 1, 1, 0, 0}, true},
      {"length field zero", Bytes{0, 0, 1, 0, 0x02, 0x82, 0x42, 0, 1, 1, 0, 0, 0, 0}, false},
      {"shorter than a PLCI", Bytes{10, 0, 1, 0, 0x02, 0x82, 0x42, 0, 1, 1}, false},
      {"buffer shorter than its length field", Bytes(good.begin(), good.begin() + 18), true},
  };
  for (const auto& c : cases) {
    const Reaction r = ReactToMessage(c.message, 9, "", {""});
    EXPECT_FALSE(r.notify) << c.name;
    EXPECT_EQ(r.response.has_value(), c.answered) << c.name;
    if (r.response) {
      EXPECT_EQ(*r.response, capi::BuildConnectResp(9, 0x42, 0x101, 1)) << c.name;
    }
  }
}

// A length octet of 0xFF announces a 16-bit length, as CAPI writes longer structures.
TEST(CallEvaluationTest, ReadsAStructureWithEscapedLength) {
  // Escaped called length: 0xFF, then 5 and 0 as a little-endian 5, then the type octet and 4711;
  // octet 1 stays 0 since the message is shorter than 256.
  Bytes m = {0, 0, 1, 0, 0x02, 0x82, 0x42, 0, 1, 1, 0, 0, 0x10, 0};
  m.insert(m.end(), {0xFF, 5, 0, 0x81, '4', '7', '1', '1'});
  m.insert(m.end(), {3, 0x01, 0x80, '9', 0, 0, 0, 0, 0});
  m[0] = static_cast<uint8_t>(m.size());
  const Reaction r = ReactToMessage(m, 9, "4711", {"9"});
  ASSERT_TRUE(r.response);
  EXPECT_EQ(*r.response, capi::BuildConnectResp(9, 0x42, 0x101, 2));
  EXPECT_TRUE(r.notify);
  EXPECT_EQ(r.called, "4711");
  EXPECT_EQ(r.calling, "9");
}

TEST(CallEvaluationTest, DropsConfirmationsAndUnknownIndications) {
  Bytes conf = {14, 0, 1, 0, 0x05, 0x81, 0, 0, 1, 0, 0, 0, 0, 0};  // LISTEN_CONF
  Bytes manufacturer = {16, 0, 1, 0, 0xFF, 0x82, 3, 0, 1, 0, 0, 0, 1, 2, 3, 4};
  Bytes connectConf = ConnectInd(Called("1"), Calling("2"));
  // Subcommand 0x81 turns the CONNECT_IND into a confirmation; like LISTEN_CONF and the unknown
  // command 0xFF, it gets neither response nor notice.
  connectConf[5] = 0x81;
  for (const Bytes& m : {conf, manufacturer, connectConf}) {
    const Reaction r = ReactToMessage(m, 1, "", {""});
    EXPECT_FALSE(r.response);
    EXPECT_FALSE(r.notify);
  }
}

// Random bytes and truncations of a valid message; the sanitizer-free proof is that every read
// stays in the vector (checked by the copy the function gets) and nothing throws.
TEST(CallEvaluationTest, SurvivesRandomAndTruncatedMessages) {
  std::mt19937 random(4711);
  const Bytes good = ConnectInd(Called("0731554711"), Calling("0731608245"));
  // Every prefix of the valid message, from 0 octets to all 38; a notice never holds more number
  // characters than octets received.
  for (size_t n = 0; n <= good.size(); ++n) {
    Bytes cut(good.begin(), good.begin() + n);
    const Reaction r = ReactToMessage(cut, 1, "47", {"608"});
    if (r.notify) {
      EXPECT_LE(r.calling.size() + r.called.size(), n);
    }
  }
  for (int i = 0; i < 20000; ++i) {
    Bytes m(random() % 80);
    for (auto& b : m) b = static_cast<uint8_t>(random());
    // On odd rounds the command octets are forced: i % 4 == 1 makes a CONNECT_IND, i % 4 == 3 an
    // indication of a command with its top bit set.
    if (m.size() > 5 && i % 2) {
      m[4] = (i % 4 == 1) ? 0x02 : static_cast<uint8_t>(m[4] | 0x80);
      m[5] = 0x82;
    }
    if (m.size() > 1 && i % 3 == 0) {
      // Every third round writes a length within four of the true size, cut to one octet, so
      // length checks are hit near the edge: a 2-octet message with offset -4 gets 254.
      m[0] = static_cast<uint8_t>(m.size() + random() % 8 - 4);
      m[1] = 0;
    }
    // The copy on the heap with nothing beyond it makes a stray read land outside the block.
    auto heap = std::make_unique<uint8_t[]>(m.size() ? m.size() : 1);
    std::copy(m.begin(), m.end(), heap.get());
    const Reaction r = ReactToMessage(std::span<const uint8_t>(heap.get(), m.size()), 1, "", {""});
    if (r.response) {
      EXPECT_GE((*r.response)[0], 12);
    }
    EXPECT_LE(r.calling.size(), kCallNoticeNumberMax);
    EXPECT_LE(r.called.size(), kCallNoticeNumberMax);
  }
}

// An inactive filter gives empty text whatever is set; an active one is cut to 63 characters, so
// 80 fives become 63.
TEST(CallEvaluationTest, FilterTextIsCutTo63AndOnlyWhileActive) {
  EXPECT_EQ(CalledNumberFilter(false, "4711"), "");
  EXPECT_EQ(CalledNumberFilter(true, "4711"), "4711");
  EXPECT_EQ(CalledNumberFilter(true, std::string(80, '5')), std::string(63, '5'));
}

}  // namespace
