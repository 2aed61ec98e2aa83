#pragma once

#include <winsock2.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// A simulated ISDN line with its exchange, seen through the CAPI stand-in library: announces
// controllers, delivers indications, answers LISTEN_REQ, clears a call once the application has
// answered it, and records every message the application puts.
class IsdnLine {
 public:
  using Bytes = std::vector<uint8_t>;

  struct Put {
    Bytes message;
    uint16_t result;                           // what CAPI_PUT_MESSAGE returned to the application
    std::chrono::steady_clock::time_point at;  // when the line received it
  };

  explicit IsdnLine(uint16_t controllers);
  ~IsdnLine();
  IsdnLine(const IsdnLine&) = delete;
  IsdnLine& operator=(const IsdnLine&) = delete;

  // Listens on 127.0.0.1; port 0 lets the system choose.
  bool Open(uint16_t port = 0);
  uint16_t Port() const { return port; }
  // The value for TOLVANE_ISDN_LINE.
  std::string Address() const;

  // Where a readable line per event goes (the console program prints them).
  void SetTranscript(std::function<void(const std::string&)> sink);

  // True once an application has registered (within `timeoutMs`).
  bool WaitForApplication(unsigned timeoutMs);
  // True once the application listens on `controller` (within `timeoutMs`).
  bool WaitForListen(uint32_t controller, unsigned timeoutMs);
  // Sends a CONNECT_IND from `from` to `to`; returns its PLCI, or 0 without an application.
  uint32_t PlaceCall(const std::string& from, const std::string& to, uint32_t controller = 1,
                     uint8_t presentation = 0x80);
  // Sends any frame unchanged (its own length first).
  bool SendToApplication(const Bytes& message);
  // The next `count` CONNECT_RESP puts are refused.
  void RefuseConnectResps(int count);
  // After an answered CONNECT_IND the exchange clears the call with DISCONNECT_IND (default on).
  void SetClearAfterAnswer(bool on);

  std::vector<Put> Puts() const;
  // Polls the record until `done` holds or the time is up.
  bool WaitForPuts(const std::function<bool(const std::vector<Put>&)>& done, unsigned timeoutMs);
  // The Reject of the CONNECT_RESP accepted for `plci`, waiting up to `timeoutMs`; -1 if none.
  int WaitForReject(uint32_t plci, unsigned timeoutMs);

  static Bytes ConnectInd(uint16_t number, uint32_t plci, const std::string& from,
                          const std::string& to, uint8_t presentation);
  static Bytes Indication(uint8_t command, uint16_t number, uint32_t first, const Bytes& rest);
  static std::string Describe(const Bytes& message);

 private:
  void AcceptLoop();
  void Serve(SOCKET s);
  void ServeCommands(SOCKET s, char first);
  void HandlePut(SOCKET s, const Bytes& message);
  bool SendFrame(SOCKET s, const Bytes& frame);
  void Log(const std::string& line);
  uint16_t NextNumber();

  uint16_t controllers;
  uint16_t port = 0;
  SOCKET listener = INVALID_SOCKET;
  std::thread acceptor;
  mutable std::mutex mutex;
  std::condition_variable changed;
  std::vector<SOCKET> sockets;
  std::vector<std::thread> servers;
  SOCKET application = INVALID_SOCKET;
  std::mutex sendMutex;
  std::vector<Put> puts;
  int refuseConnectResps = 0;
  bool clearAfterAnswer = true;
  bool closing = false;
  uint16_t messageNumber = 0x100;
  uint32_t nextPlci = 1;
  std::function<void(const std::string&)> transcript;
};
