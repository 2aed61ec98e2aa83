// bzipper.exe: the compressor and its decoder on files, for the benchmark, the tests and anyone
// who wants to look into a published index.
//   bzipper compress IN OUT
//   bzipper decompress IN OUT
// Exit status 0 on success; otherwise one line on standard error and no output file.
#include <cstdio>
#include <string>

#include "publish/byte_stream.h"
#include "publish/bzipper.h"
#include "publish/bzipper_decoder.h"

namespace {

constexpr int kExitFailure = 1;
constexpr int kExitUsage = 2;

int Report(const std::string& message, int status) {
  std::fprintf(stderr, "bzipper: %s\n", message.c_str());
  return status;
}

int CompressFile(const std::string& input, const std::string& output) {
  if (!FileSource(input).IsOpen()) return Report("cannot open " + input, kExitFailure);
  if (!CBZipper().Compress(input, output)) {
    return Report("cannot compress " + input + " into " + output, kExitFailure);
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) return Report("usage: bzipper compress|decompress IN OUT", kExitUsage);
  const std::string command = argv[1];
  if (command == "compress") return CompressFile(argv[2], argv[3]);
  if (command == "decompress") {
    const DecompressResult result = DecompressFile(argv[2], argv[3]);
    return result.ok ? 0 : Report(result.error, kExitFailure);
  }
  return Report("unknown command " + command, kExitUsage);
}
