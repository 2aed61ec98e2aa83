// The outside world of the client in one console program, for demos:
//   tolvane-sim serve [--port N] [--line-port M] [--controllers K] [--ack-answer FILE]
//                     [--keepalive-answer FILE]...
//                                  runs the simulated service and ISDN line and prints what
//                                  crosses them; FILE is the answer to every acknowledgement;
//                                  the keepalive answers are given in turn, then the default
//   tolvane-sim call --line 127.0.0.1:M --from 0731608245 --to 4711
//                                  the service calls the user's line
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <mutex>
#include <string>

#include "sim/isdn_line/isdn_line.h"
#include "sim/isdn_line/line_client.h"
#include "sim/service/simulated_service.h"

namespace {

std::mutex printMutex;

// Every line carries its source, also those of multi-line texts such as request bodies.
void Print(const char* who, const std::string& text) {
  std::lock_guard lock(printMutex);
  size_t start = 0;
  do {
    const size_t end = text.find('\n', start);
    std::printf("[%s] %s\n", who, text.substr(start, end - start).c_str());
    start = end == std::string::npos ? end : end + 1;
  } while (start != std::string::npos && start < text.size());
  std::fflush(stdout);
}

const char* Option(int argc, char** argv, const char* name, const char* fallback) {
  for (int i = 2; i + 1 < argc; ++i) {
    if (std::strcmp(argv[i], name) == 0) return argv[i + 1];
  }
  return fallback;
}

bool ReadWhole(const char* file, std::string& body) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "cannot read %s\n", file);
    return false;
  }
  body.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return true;
}

int Serve(int argc, char** argv) {
  IsdnLine line(static_cast<uint16_t>(std::atoi(Option(argc, argv, "--controllers", "1"))));
  line.SetTranscript([](const std::string& text) { Print("line", text); });
  SimulatedService service;
  service.SetTranscript([](const std::string& text) { Print("service", text); });
  std::string body;
  if (const char* file = Option(argc, argv, "--ack-answer", nullptr)) {
    if (!ReadWhole(file, body)) return 1;
    service.SetStandingReply(kAcknowledgementPath, {SimulatedService::Reply::kRespond, 200, body});
  }
  for (int i = 2; i + 1 < argc; ++i) {
    if (std::strcmp(argv[i], "--keepalive-answer") != 0) continue;
    if (!ReadWhole(argv[i + 1], body)) return 1;
    service.Script(kKeepalivePath, {SimulatedService::Reply::kRespond, 200, body});
  }
  if (!line.Open(static_cast<uint16_t>(std::atoi(Option(argc, argv, "--line-port", "0")))) ||
      !service.Open(static_cast<uint16_t>(std::atoi(Option(argc, argv, "--port", "0"))))) {
    std::fprintf(stderr, "cannot listen\n");
    return 1;
  }
  Print("line", "listening on " + line.Address());
  Print("service", "listening on " + service.Address());
  for (;;) Sleep(1000);
}

int Call(int argc, char** argv) {
  const std::string address = Option(argc, argv, "--line", "");
  const std::string to = Option(argc, argv, "--to", "");
  if (address.empty() || to.empty()) {
    std::fprintf(stderr, "usage: tolvane-sim call --line HOST:PORT --from NUMBER --to NUMBER\n");
    return 2;
  }
  const std::string answer = CallOverLine(address, Option(argc, argv, "--from", ""), to);
  if (answer.empty()) {
    std::fprintf(stderr, "no line at %s\n", address.c_str());
    return 1;
  }
  std::printf("%s\n", answer.c_str());
  return answer.rfind("REJECT", 0) == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc >= 2 && std::strcmp(argv[1], "serve") == 0) return Serve(argc, argv);
  if (argc >= 2 && std::strcmp(argv[1], "call") == 0) return Call(argc, argv);
  std::fprintf(stderr,
               "usage: tolvane-sim serve [--port N] [--line-port M] [--ack-answer FILE]\n"
               "                         [--keepalive-answer FILE]...\n"
               "       tolvane-sim call --line HOST:PORT --from NUMBER --to NUMBER\n");
  return 2;
}
