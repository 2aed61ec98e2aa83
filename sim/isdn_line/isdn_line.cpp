/*
 * Plays the exchange side of the simulated line: Open binds a loopback listener, AcceptLoop starts
 * one Serve thread per connection, and Serve greets with the controller count, then handles either
 * one text command or a stream of binary frames. A four-byte frame marks its socket as the
 * registered application; every other frame goes through HandlePut, which records it in puts,
 * answers with a short result frame and may follow with a LISTEN_CONF or a clearing
 * DISCONNECT_IND. Test code waits on that record through WaitForPuts and pushes indications with
 * PlaceCall or SendToApplication. One mutex guards the shared state and changed signals its
 * changes.
 */
#include "sim/isdn_line/isdn_line.h"

#include <ws2tcpip.h>

#include <chrono>
#include <cstdio>
#include <cstring>

#include "isdn/capi_message.h"
#include "sim/isdn_line/line_protocol.h"
#include "sim/isdn_line/socket_io.h"

namespace {

constexpr uint16_t kPutRefused = 0x1008;  // OS resource error, as a busy driver reports
constexpr uint16_t kNormalClearing = 0x3490;

using socket_io::ReceiveAll;
using socket_io::SendAll;

// Writes v little-endian at position at; m must already hold at least at + 2 bytes.
void PutWord(IsdnLine::Bytes& m, size_t at, uint16_t v) {
  m[at] = static_cast<uint8_t>(v);
  m[at + 1] = static_cast<uint8_t>(v >> 8);
}

}  // namespace

IsdnLine::IsdnLine(uint16_t controllers) : controllers(controllers) {}

// closing is set under the same lock AcceptLoop takes, so a connection accepted later is closed
// instead of getting a server thread, and every server blocked in recv wakes and ends before its
// join.
IsdnLine::~IsdnLine() {
  {
    std::lock_guard lock(mutex);
    closing = true;
    // Closing, not just shutting down: only that wakes a recv of a peer that never hangs up.
    for (SOCKET s : sockets) closesocket(s);
  }
  // Closing the listener makes the pending accept fail, which ends AcceptLoop.
  if (listener != INVALID_SOCKET) closesocket(listener);
  if (acceptor.joinable()) acceptor.join();
  for (auto& t : servers) t.join();
}

bool IsdnLine::Open(uint16_t wanted) {
  WSADATA wsa;
  if (WSAStartup(MAKEWORD(2, 2), &wsa) != 0) return false;
  listener = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  if (listener == INVALID_SOCKET) return false;
  sockaddr_in at{};
  at.sin_family = AF_INET;
  at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  at.sin_port = htons(wanted);
  // getsockname reads back the bound port, which is how Port() learns the system's choice when
  // wanted is 0.
  int size = sizeof at;
  if (bind(listener, reinterpret_cast<sockaddr*>(&at), sizeof at) != 0 ||
      listen(listener, 8) != 0 ||
      getsockname(listener, reinterpret_cast<sockaddr*>(&at), &size) != 0) {
    closesocket(listener);
    listener = INVALID_SOCKET;
    return false;
  }
  port = ntohs(at.sin_port);
  acceptor = std::thread(&IsdnLine::AcceptLoop, this);
  return true;
}

std::string IsdnLine::Address() const {
  return "127.0.0.1:" + std::to_string(port);
}

void IsdnLine::SetTranscript(std::function<void(const std::string&)> sink) {
  std::lock_guard lock(mutex);
  transcript = std::move(sink);
}

void IsdnLine::Log(const std::string& line) {
  // Copies the sink under the lock and calls it outside, so the sink never runs while mutex is
  // held.
  std::function<void(const std::string&)> sink;
  {
    std::lock_guard lock(mutex);
    sink = transcript;
  }
  if (sink) sink(line);
}

void IsdnLine::AcceptLoop() {
  for (;;) {
    SOCKET s = accept(listener, nullptr, nullptr);
    if (s == INVALID_SOCKET) return;
    std::lock_guard lock(mutex);
    if (closing) {
      closesocket(s);
      return;
    }
    sockets.push_back(s);
    // Server threads stay in the list until the destructor joins them, one per connection ever
    // accepted.
    servers.emplace_back(&IsdnLine::Serve, this, s);
  }
}

bool IsdnLine::SendFrame(SOCKET s, const Bytes& frame) {
  // One lock for every socket keeps a put answer from a server thread and an indication from a
  // test thread from interleaving their bytes.
  std::lock_guard lock(sendMutex);
  return SendAll(s, frame.data(), frame.size());
}

void IsdnLine::Serve(SOCKET s) {
  Bytes greeting(line_protocol::kGreetingSize, 0);
  PutWord(greeting, 0, line_protocol::kGreetingSize);
  PutWord(greeting, 2, controllers);
  if (!SendFrame(s, greeting)) return;
  uint8_t head[2];
  // One byte tells a 'C' command connection from a binary one; a profile query closes after the
  // greeting, so this read fails and Serve returns.
  if (!ReceiveAll(s, head, 1)) return;  // a profile query closes here
  if (head[0] == 'C') return ServeCommands(s, 'C');
  if (!ReceiveAll(s, head + 1, 1)) return;
  for (;;) {
    const size_t length = head[0] | (head[1] << 8);
    if (length < 2) return;
    Bytes frame(length);
    frame[0] = head[0];
    frame[1] = head[1];
    if (!ReceiveAll(s, frame.data() + 2, length - 2)) break;
    // The four-byte hello from registration; the socket that sent the latest one receives all
    // indications.
    if (length == line_protocol::kShortFrameSize) {
      {
        std::lock_guard lock(mutex);
        application = s;
      }
      changed.notify_all();
      Log("application " + std::to_string(frame[2] | (frame[3] << 8)) + " registered");
    } else {
      HandlePut(s, frame);
    }
    if (!ReceiveAll(s, head, 2)) break;
  }
  // Only if this socket is still the application is it cleared, so a later PlaceCall returns 0
  // rather than sending to a closed socket.
  bool released = false;
  {
    std::lock_guard lock(mutex);
    released = application == s;
    if (released) application = INVALID_SOCKET;
  }
  if (released) Log("application released");
}

void IsdnLine::HandlePut(SOCKET s, const Bytes& message) {
  uint16_t result = 0;
  // Command and subcommand sit in bytes 4 and 5, read only once a 12-byte header is present.
  const bool isConnectResp =
      message.size() >= 12 && message[4] == capi::kConnect && message[5] == capi::kResp;
  {
    std::lock_guard lock(mutex);
    // A refused CONNECT_RESP is still recorded, with its nonzero result, but gets no follow-up.
    if (isConnectResp && refuseConnectResps > 0) {
      --refuseConnectResps;
      result = kPutRefused;
    }
    puts.push_back({message, result, std::chrono::steady_clock::now()});
  }
  changed.notify_all();
  Log("client put " + Describe(message) + (result ? " (refused)" : ""));
  Bytes answer(line_protocol::kShortFrameSize, 0);
  PutWord(answer, 0, line_protocol::kShortFrameSize);
  PutWord(answer, 2, result);
  // The short answer goes out before any follow-up, so the library's put returns before the
  // follow-up reaches its queue.
  SendFrame(s, answer);
  if (result != 0) return;
  if (isConnectResp) {
    bool clear;
    {
      std::lock_guard lock(mutex);
      clear = clearAfterAnswer;
    }
    if (!clear) return;
    // The PLCI is the dword at bytes 8-11 of the response; the DISCONNECT_IND carries it and then
    // the reason word.
    const uint32_t plci = capi::ReadDword(message, 8);
    Bytes reason = {static_cast<uint8_t>(kNormalClearing),
                    static_cast<uint8_t>(kNormalClearing >> 8)};
    SendToApplication(Indication(capi::kDisconnect, NextNumber(), plci, reason));
    return;
  }
  // The LISTEN_CONF echoes the request's message number and controller, built as an indication
  // whose subcommand is then changed.
  if (message.size() >= 12 && message[5] == capi::kReq && message[4] == capi::kListen) {
    // LISTEN_CONF: controller and Info 0.
    Bytes conf =
        Indication(capi::kListen, capi::ReadWord(message, 6), capi::ReadDword(message, 8), {0, 0});
    conf[5] = capi::kConf;
    SendToApplication(conf);
  }
}

void IsdnLine::ServeCommands(SOCKET s, char first) {
  std::string line(1, first);
  char c;
  while (line.size() < 256 && recv(s, &c, 1, 0) == 1 && c != '\n') line += c;
  char from[80] = {}, to[80] = {};
  std::string answer = "ERROR\n";
  if (std::sscanf(line.c_str(), "CALL %79s %79s", from, to) == 2) {
    // "-" stands for a call without calling party number.
    const uint32_t plci = PlaceCall(std::strcmp(from, "-") == 0 ? "" : from, to);
    // A missing application (PLCI 0) or no accepted CONNECT_RESP within 10 seconds both answer
    // "NONE".
    const int reject = plci ? WaitForReject(plci, 10000) : -1;
    answer = reject < 0 ? "NONE\n" : "REJECT " + std::to_string(reject) + "\n";
  }
  send(s, answer.data(), static_cast<int>(answer.size()), 0);
  shutdown(s, SD_SEND);
}

uint16_t IsdnLine::NextNumber() {
  std::lock_guard lock(mutex);
  // Numbers start at 0x100 and wrap at 16 bits.
  return messageNumber++;
}

bool IsdnLine::WaitForApplication(unsigned timeoutMs) {
  std::unique_lock lock(mutex);
  return changed.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                          [&] { return application != INVALID_SOCKET; });
}

bool IsdnLine::WaitForListen(uint32_t controller, unsigned timeoutMs) {
  return WaitForPuts(
      [&](const std::vector<Put>& all) {
        for (const auto& p : all) {
          // Only a LISTEN_REQ that was not refused and whose dword at bytes 8-11 equals controller
          // counts.
          if (p.result == 0 && p.message.size() >= 12 && p.message[4] == capi::kListen &&
              p.message[5] == capi::kReq && capi::ReadDword(p.message, 8) == controller) {
            return true;
          }
        }
        return false;
      },
      timeoutMs);
}

bool IsdnLine::SendToApplication(const Bytes& message) {
  SOCKET s;
  {
    std::lock_guard lock(mutex);
    s = application;
  }
  if (s == INVALID_SOCKET) return false;
  Log("line sends " + Describe(message));
  return SendFrame(s, message);
}

uint32_t IsdnLine::PlaceCall(const std::string& from, const std::string& to, uint32_t controller,
                             uint8_t presentation) {
  uint32_t plci;
  {
    std::lock_guard lock(mutex);
    // The controller fills the low 7 bits and a running count the bits above, so the first call on
    // controller 1 gets 0x101 and the second 0x201.
    plci = (nextPlci++ << 8) | (controller & 0x7F);
  }
  Log("call from " + from + " to " + to);
  // Without an application nothing is sent and 0 is returned, though the PLCI and message number
  // are used up.
  return SendToApplication(ConnectInd(NextNumber(), plci, from, to, presentation)) ? plci : 0;
}

void IsdnLine::RefuseConnectResps(int count) {
  std::lock_guard lock(mutex);
  refuseConnectResps = count;
}

void IsdnLine::SetClearAfterAnswer(bool on) {
  std::lock_guard lock(mutex);
  clearAfterAnswer = on;
}

std::vector<IsdnLine::Put> IsdnLine::Puts() const {
  std::lock_guard lock(mutex);
  return puts;
}

bool IsdnLine::WaitForPuts(const std::function<bool(const std::vector<Put>&)>& done,
                           unsigned timeoutMs) {
  std::unique_lock lock(mutex);
  // The predicate is checked under mutex at each wake-up, and HandlePut signals after every
  // recorded put.
  return changed.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return done(puts); });
}

int IsdnLine::WaitForReject(uint32_t plci, unsigned timeoutMs) {
  int reject = -1;
  WaitForPuts(
      [&](const std::vector<Put>& all) {
        for (const auto& p : all) {
          if (p.result == 0 && p.message.size() >= 14 && p.message[4] == capi::kConnect &&
              p.message[5] == capi::kResp && capi::ReadDword(p.message, 8) == plci) {
            // Reject is the word at bytes 12-13; refused responses are skipped, so after a refused
            // one the accepted retry decides.
            reject = capi::ReadWord(p.message, 12);
            return true;
          }
        }
        return false;
      },
      timeoutMs);
  return reject;
}

IsdnLine::Bytes IsdnLine::Indication(uint8_t command, uint16_t number, uint32_t first,
                                     const Bytes& rest) {
  // Header layout: length at 0, application id at 2 left zero, command at 4, subcommand at 5,
  // number at 6, and first as two little-endian words at 8 and 10; the length is written last,
  // once rest is appended.
  Bytes m(12, 0);
  m[4] = command;
  m[5] = capi::kInd;
  PutWord(m, 6, number);
  PutWord(m, 8, static_cast<uint16_t>(first));
  PutWord(m, 10, static_cast<uint16_t>(first >> 16));
  for (uint8_t b : rest) m.push_back(b);
  PutWord(m, 0, static_cast<uint16_t>(m.size()));
  return m;
}

IsdnLine::Bytes IsdnLine::ConnectInd(uint16_t number, uint32_t plci, const std::string& from,
                                     const std::string& to, uint8_t presentation) {
  Bytes rest = {0x10, 0x00};  // CIP 16: telephony
  // The length byte counts the type byte plus digits, so "4711" gives 5, 0x81 and the four digits.
  rest.push_back(static_cast<uint8_t>(to.size() + 1));
  rest.push_back(0x81);  // unknown type, ISDN numbering plan
  rest.insert(rest.end(), to.begin(), to.end());
  // No calling number gives an empty struct of length 0; otherwise the length adds the type and
  // presentation bytes, so "0731" gives 6, 0x01, presentation and the four digits.
  if (from.empty()) {
    rest.push_back(0);
  } else {
    rest.push_back(static_cast<uint8_t>(from.size() + 2));
    rest.push_back(0x01);
    rest.push_back(presentation);
    rest.insert(rest.end(), from.begin(), from.end());
  }
  // Subaddresses, BC, LLC, HLC and additional info: empty.
  for (int i = 0; i < 7; ++i) rest.push_back(0);
  return Indication(capi::kConnect, number, plci, rest);
}

std::string IsdnLine::Describe(const Bytes& m) {
  static const struct {
    uint8_t command;
    const char* name;
  } kNames[] = {{0x02, "CONNECT"},       {0x03, "CONNECT_ACTIVE"},
                {0x04, "DISCONNECT"},    {0x05, "LISTEN"},
                {0x08, "INFO"},          {0x80, "FACILITY"},
                {0x82, "CONNECT_B3"},    {0x83, "CONNECT_B3_ACTIVE"},
                {0x84, "DISCONNECT_B3"}, {0x86, "DATA_B3"},
                {0x87, "RESET_B3"},      {0x88, "CONNECT_B3_T90_ACTIVE"},
                {0xFF, "MANUFACTURER"}};
  static const char* kSubs[] = {"_REQ", "_CONF", "_IND", "_RESP"};
  std::string text = "?";
  if (m.size() >= 6) {
    for (const auto& n : kNames) {
      if (n.command == m[4]) text = n.name;
    }
    // Subcommands 0x80-0x83 map in order to _REQ, _CONF, _IND and _RESP; others give "_?", and an
    // unknown command leaves "?".
    text += (m[5] >= 0x80 && m[5] <= 0x83) ? kSubs[m[5] - 0x80] : "_?";
    if (m[4] == capi::kConnect && m[5] == capi::kResp && m.size() >= 14) {
      text += " Reject " + std::to_string(capi::ReadWord(m, 12));
    }
  }
  text += ":";
  char hex[4];
  for (uint8_t b : m) {
    // Every byte follows in hex, so a frame ending 05 00 ends the text with ": ... 05 00".
    std::snprintf(hex, sizeof hex, " %02X", b);
    text += hex;
  }
  return text;
}
