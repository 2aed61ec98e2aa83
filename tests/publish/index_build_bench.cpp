// index_build_bench FOLDER
// Builds the web index of FOLDER the way the client does: the plug-ins load on this thread, the
// walk, compression and publishing on the idle-priority worker, while this thread runs a message
// loop with a 10 ms timer as the user-interface thread does. Prints how long the start held this
// thread, the longest gap between two timer ticks while the build ran, and the build's duration.
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>

#include "base/module_path.h"
#include "config/client_settings.h"
#include "publish/index_builder.h"
#include "publish/web_index_publisher.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr UINT kTickMs = 10;

double Milliseconds(Clock::duration duration) {
  return std::chrono::duration<double, std::milli>(duration).count();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: index_build_bench FOLDER\n");
    return 2;
  }
  ClientSettings settings(ProgramFolder());
  settings.ServerPublicDir = argv[1];
  WebIndexPublisher publisher(ProgramFolder(), nullptr);

  const auto start = Clock::now();
  publisher.StartBuild(settings);
  const auto started = Clock::now();
  if (!publisher.Building()) {
    std::fprintf(stderr, "no build started\n");
    return 1;
  }

  SetTimer(nullptr, 0, kTickMs, nullptr);
  auto lastTick = started;
  Clock::duration longestGap{};
  long ticks = 0;
  MSG msg;
  while (publisher.Building() && GetMessageA(&msg, nullptr, 0, 0) > 0) {
    if (msg.message != WM_TIMER) {
      DispatchMessageA(&msg);
      continue;
    }
    const auto now = Clock::now();
    longestGap = std::max(longestGap, now - lastTick);
    lastTick = now;
    ++ticks;
  }
  const auto finished = Clock::now();

  WIN32_FILE_ATTRIBUTE_DATA published{};
  GetFileAttributesExA(PublishedIndexPath(settings.ServerPublicDir).c_str(), GetFileExInfoStandard,
                       &published);
  WIN32_FILE_ATTRIBUTE_DATA uncompressed{};
  GetFileAttributesExA((ProgramFolder() + "lumbrel_new.tm1").c_str(), GetFileExInfoStandard,
                       &uncompressed);
  std::printf("start on the user-interface thread   %10.1f ms\n", Milliseconds(started - start));
  std::printf("longest gap between 10 ms ticks      %10.1f ms (%ld ticks)\n",
              Milliseconds(longestGap), ticks);
  std::printf("whole build on the worker            %10.1f ms\n", Milliseconds(finished - start));
  std::printf("uncompressed index                   %10lu bytes\n", uncompressed.nFileSizeLow);
  std::printf("published index                      %10lu bytes\n", published.nFileSizeLow);
  return 0;
}
