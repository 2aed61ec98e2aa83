// wharf_host --public DIR --private DIR --log DIR\ [--host NAME] [--site ADDRESS]
//            [--credentials BASE64] [--prefix /privat] [--port N] [--port-file FILE]
//            [--status-file FILE] [--stop-file FILE]
// Port 0 (the default) takes a free loopback port. The chosen port goes to stdout and to the port
// file; the status file is rewritten with the connection count and the process's memory; the
// server stops and the host ends when the stop file appears.

#include <winsock2.h>

#include <windows.h>

#include <psapi.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>

#include "wharf/server_properties.h"
#include "wharf/wharf_library.h"

namespace {

// A port nobody listens on right now; the server binds it a moment later.
int FreePort() {
  SOCKET s = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  int length = sizeof address;
  int port = 0;
  if (bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
      getsockname(s, reinterpret_cast<sockaddr*>(&address), &length) == 0) {
    port = ntohs(address.sin_port);
  }
  closesocket(s);
  return port;
}

// Written under a temporary name and renamed, so a reader never sees half a file. The rename
// fails while a reader has the file open; false then, so the caller tries again.
bool WriteFileAtomically(const std::string& path, const std::string& text) {
  if (path.empty()) return true;
  const std::string temporary = path + ".tmp";
  FILE* f = std::fopen(temporary.c_str(), "wb");
  if (f == nullptr) return false;
  std::fwrite(text.data(), 1, text.size(), f);
  std::fclose(f);
  return MoveFileExA(temporary.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING) != 0;
}

std::string Status(const WharfLibrary& wharf) {
  PROCESS_MEMORY_COUNTERS counters{};
  counters.cb = sizeof counters;
  GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters);
  char text[128];
  std::snprintf(text, sizeof text, "connections %d\nmemory %lu\nrunning %d\n",
                wharf.connectionCount(), static_cast<unsigned long>(counters.PagefileUsage),
                wharf.isRunning());
  return text;
}

}  // namespace

int main(int argc, char** argv) {
  std::map<std::string, std::string> options = {
      {"--host", "testhost"}, {"--prefix", "/privat"}, {"--port", "0"}, {"--credentials", ""}};
  for (int i = 1; i + 1 < argc; i += 2) options[argv[i]] = argv[i + 1];
  if (options["--site"].empty()) options["--site"] = "http://" + options["--host"];

  WSADATA data;
  WSAStartup(MAKEWORD(1, 1), &data);
  WharfLibrary wharf;
  if (!wharf.Load()) {
    std::fprintf(stderr, "wharf.dll or one of its exports is missing\n");
    return 2;
  }

  int port = std::atoi(options["--port"].c_str());
  bool started = false;
  for (int attempt = 0; attempt < 5 && !started; ++attempt) {
    const int tryPort = port != 0 ? port : FreePort();
    ServerProperties properties{tryPort,
                                options["--host"].c_str(),
                                options["--public"].c_str(),
                                options["--private"].c_str(),
                                options["--credentials"].c_str(),
                                "account",
                                options["--prefix"].c_str(),
                                options["--site"].c_str(),
                                options["--log"].c_str()};
    wharf.setProperties(&properties);
    started = wharf.start() == 1;
    if (started) port = tryPort;
    if (!started) wharf.stop();
    if (!started && port != 0) break;
  }
  if (!started) {
    char error[512];
    std::fprintf(stderr, "ServerStart failed: %s\n", wharf.getErrorMsg(error, sizeof error));
    return 1;
  }
  std::printf("port %d\n", port);
  std::fflush(stdout);
  WriteFileAtomically(options["--port-file"], std::to_string(port) + "\n");

  const std::string stopFile = options["--stop-file"];
  const std::string statusFile = options["--status-file"];
  SetTimer(nullptr, 0, 100, nullptr);
  std::string lastStatus;
  MSG msg;
  while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
    if (msg.message == WM_TIMER && msg.hwnd == nullptr) {
      if (!statusFile.empty()) {
        const std::string status = Status(wharf);
        if (status != lastStatus && WriteFileAtomically(statusFile, status)) lastStatus = status;
      }
      if (!stopFile.empty() && GetFileAttributesA(stopFile.c_str()) != INVALID_FILE_ATTRIBUTES) {
        break;
      }
      continue;
    }
    DispatchMessageA(&msg);
  }
  wharf.stop();
  return 0;
}
