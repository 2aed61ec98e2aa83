/*
 * Places one call through a running line over a text command connection: connects, reads the
 * binary greeting, sends "CALL from to" and returns the answer line without its newline. An empty
 * result means no connection or no greeting arrived.
 */
#include "sim/isdn_line/line_client.h"

#include <winsock2.h>

#include <cstdlib>

#include "sim/isdn_line/line_protocol.h"
#include "sim/isdn_line/socket_io.h"

std::string CallOverLine(const std::string& address, const std::string& from,
                         const std::string& to) {
  const size_t colon = address.rfind(':');
  if (colon == std::string::npos) return {};
  WSADATA wsa;
  // Paired with the WSACleanup at the end, so each call balances its own Winsock start.
  WSAStartup(MAKEWORD(2, 2), &wsa);
  sockaddr_in at{};
  at.sin_family = AF_INET;
  at.sin_addr.s_addr = inet_addr(address.substr(0, colon).c_str());
  at.sin_port = htons(static_cast<u_short>(std::atoi(address.c_str() + colon + 1)));
  SOCKET s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  std::string answer;
  uint8_t greeting[line_protocol::kGreetingSize];
  if (connect(s, reinterpret_cast<sockaddr*>(&at), sizeof at) == 0 &&
      socket_io::ReceiveAll(s, greeting, sizeof greeting)) {
    // "-" stands for a call without calling party number.
    const std::string command =
        "CALL " + (from.empty() ? std::string("-") : from) + " " + to + "\n";
    send(s, command.data(), static_cast<int>(command.size()), 0);
    char c;
    while (recv(s, &c, 1, 0) == 1 && c != '\n') answer += c;
  }
  closesocket(s);
  WSACleanup();
  return answer;
}
