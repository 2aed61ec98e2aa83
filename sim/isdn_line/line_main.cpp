// Console front of the simulated ISDN line, for demos:
//   tolvane-line line [--port N] [--controllers K]   runs the line and prints what crosses it
//   tolvane-line call --line 127.0.0.1:N --from 0731608245 --to 4711
//                                                    places a call on a running line
#include <windows.h>
#include <winsock2.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "sim/isdn_line/isdn_line.h"
#include "sim/isdn_line/line_client.h"

namespace {

// Scans from argv[2], past the subcommand, for name followed by a value; the first match wins, so
// "--port 5 --port 6" gives "5", and a name as the last argument is ignored.
const char* Option(int argc, char** argv, const char* name, const char* fallback) {
  for (int i = 2; i + 1 < argc; ++i) {
    if (std::strcmp(argv[i], name) == 0) return argv[i + 1];
  }
  return fallback;
}

int RunLine(int argc, char** argv) {
  // atoi turns non-numeric text into 0 and the cast keeps the low 16 bits, so "--controllers
  // 70000" gives 4464.
  IsdnLine line(static_cast<uint16_t>(std::atoi(Option(argc, argv, "--controllers", "1"))));
  line.SetTranscript([](const std::string& text) {
    std::printf("%s\n", text.c_str());
    std::fflush(stdout);
  });
  if (!line.Open(static_cast<uint16_t>(std::atoi(Option(argc, argv, "--port", "0"))))) {
    std::fprintf(stderr, "cannot listen\n");
    return 1;
  }
  std::printf("line listening on %s\n", line.Address().c_str());
  std::fflush(stdout);
  // The line works on its own threads; main only sleeps, keeping the process and the line alive
  // until it is killed.
  for (;;) Sleep(1000);
}

int PlaceCall(int argc, char** argv) {
  const std::string address = Option(argc, argv, "--line", "");
  const std::string from = Option(argc, argv, "--from", "");
  const std::string to = Option(argc, argv, "--to", "");
  if (address.rfind(':') == std::string::npos || to.empty()) {
    std::fprintf(stderr, "usage: call --line HOST:PORT --from NUMBER --to NUMBER\n");
    return 2;
  }
  const std::string answer = CallOverLine(address, from, to);
  if (answer.empty()) {
    std::fprintf(stderr, "no line at %s\n", address.c_str());
    return 1;
  }
  std::printf("%s\n", answer.c_str());
  // Exit code 0 only for an answer starting with "REJECT", meaning the application answered the
  // call; "NONE" gives 1.
  return answer.rfind("REJECT", 0) == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc >= 2 && std::strcmp(argv[1], "line") == 0) return RunLine(argc, argv);
  if (argc >= 2 && std::strcmp(argv[1], "call") == 0) return PlaceCall(argc, argv);
  std::fprintf(stderr,
               "usage: tolvane-line line [--port N] [--controllers K]\n"
               "       tolvane-line call --line HOST:PORT --from NUMBER --to NUMBER\n");
  return 2;
}
