// bzipper.exe and CBZipper's file form, run as the benchmark and a user run them.
#include <windows.h>

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "base/handles.h"
#include "publish/bzipper.h"
#include "tests/plugins/plugin_test_support.h"
#include "tests/publish/bzip_vectors.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
// The time limit for one tool run. After it the tool is killed and the test fails.
constexpr DWORD kToolWaitMs = 30000;

// The tool's exit code and everything it wrote to standard error.
struct ToolRun {
  DWORD exitCode = 0;
  std::string errorText;
};

// Runs bzipper.exe with its standard error in a file, and waits for it.
ToolRun RunTool(const TempFolder& folder, const std::string& arguments) {
  // The counter gives each run in this process its own error file, so no run reads the text of an
  // earlier one.
  static int runs = 0;
  const std::string errorPath = folder.Path() + "stderr" + std::to_string(++runs) + ".txt";
  // The handle must be inheritable, and CreateProcessA is passed TRUE for inheritance, so the
  // child can write to it.
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  ToolRun run;
  {
    // This scope closes the file and the process handles before the error file is read back below.
    UniqueHandle<FileHandleTraits> errorFile(CreateFileA(errorPath.c_str(), GENERIC_WRITE,
                                                         FILE_SHARE_READ, &inherit, CREATE_ALWAYS,
                                                         FILE_ATTRIBUTE_NORMAL, nullptr));
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    // Only standard error is redirected; standard input and output are left unset.
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdError = errorFile.Get();
    PROCESS_INFORMATION process{};
    // The tool is expected next to the test executable. Its path is quoted so a folder with spaces
    // stays one argument.
    std::string commandLine = "\"" + ExecutableFolder() + "bzipper.exe\" " + arguments;
    // CreateProcessA may modify the command line, so it gets the string's writable buffer.
    if (!CreateProcessA(nullptr, commandLine.data(), nullptr, nullptr, TRUE, CREATE_NO_WINDOW,
                        nullptr, nullptr, &startup, &process)) {
      ADD_FAILURE() << "cannot start bzipper.exe";
      return run;
    }
    KernelHandle processHandle(process.hProcess);
    KernelHandle threadHandle(process.hThread);
    // A run that hangs is terminated with exit code 1, so its exit code is never 0.
    if (WaitForSingleObject(process.hProcess, kToolWaitMs) != WAIT_OBJECT_0) {
      TerminateProcess(process.hProcess, 1);
      ADD_FAILURE() << "bzipper.exe did not finish";
    }
    GetExitCodeProcess(process.hProcess, &run.exitCode);
  }
  std::ifstream errors(errorPath, std::ios::binary);
  run.errorText.assign(std::istreambuf_iterator<char>(errors), {});
  return run;
}

// A missing file reads as an empty byte vector.
Bytes ReadFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(file), {});
}

// True for any existing path, whether file or folder.
bool Exists(const std::string& path) {
  return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

std::string Quoted(const std::string& path) {
  return "\"" + path + "\"";
}

const StreamVector& Lines() {
  for (const StreamVector& vector : StreamVectors()) {
    if (vector.name == "lines20k") return vector;
  }
  throw std::runtime_error("no lines20k vector");
}

TEST(BZipperToolTest, CompressesAndDecompressesFiles) {
  TempFolder folder;
  // Compressing with the tool must give exactly the reference stream, and decompressing must give
  // the input back. No ".part" file may be left beside either output.
  const std::string input = folder.Write("index.txt", Lines().input);
  const std::string packed = folder.Path() + "index.lbrl";
  const std::string unpacked = folder.Path() + "index.out";
  ToolRun run = RunTool(folder, "compress " + Quoted(input) + " " + Quoted(packed));
  EXPECT_EQ(run.exitCode, 0u) << run.errorText;
  EXPECT_EQ(ReadFile(packed), Lines().stream);
  run = RunTool(folder, "decompress " + Quoted(packed) + " " + Quoted(unpacked));
  EXPECT_EQ(run.exitCode, 0u) << run.errorText;
  EXPECT_EQ(ReadFile(unpacked), Lines().input);
  EXPECT_FALSE(Exists(packed + ".part"));
  EXPECT_FALSE(Exists(unpacked + ".part"));
}

TEST(BZipperToolTest, FailsWithOneLineAndLeavesNoOutput) {
  TempFolder folder;
  Bytes damaged = Lines().stream;
  // Flips one bit of the middle byte, somewhere inside the coded data.
  damaged[damaged.size() / 2] ^= 0x10;
  Bytes otherHeader = Lines().stream;
  otherHeader[0] = 'B';
  // Drops only the last byte of the stream.
  Bytes truncated(Lines().stream.begin(), Lines().stream.end() - 1);
  struct Case {
    const char* name;
    std::string command;
    std::string input;
    std::string message;
  };
  const std::vector<Case> cases = {
      {"damaged", "decompress", folder.Write("damaged.lbrl", damaged), "damaged stream"},
      {"wrong header", "decompress", folder.Write("other.lbrl", otherHeader), "wrong header"},
      {"truncated", "decompress", folder.Write("short.lbrl", truncated), "ends too early"},
      {"missing input", "decompress", folder.Path() + "missing.lbrl", "cannot open"},
      {"missing input", "compress", folder.Path() + "missing.txt", "cannot open"},
  };
  for (const Case& c : cases) {
    // Every case uses the same output path, so each case also shows that the one before it left no
    // file there.
    const std::string output = folder.Path() + "out.bin";
    const ToolRun run = RunTool(folder, c.command + " " + Quoted(c.input) + " " + Quoted(output));
    EXPECT_NE(run.exitCode, 0u) << c.name;
    // rfind at position 0 returns 0 only if the text starts with the prefix.
    EXPECT_EQ(run.errorText.rfind("bzipper: ", 0), 0u) << c.name << ": " << run.errorText;
    EXPECT_NE(run.errorText.find(c.message), std::string::npos) << c.name << ": " << run.errorText;
    // The only newline must be the last character, which makes the message exactly one line.
    EXPECT_EQ(run.errorText.find('\n'), run.errorText.size() - 1) << c.name << ": one line";
    EXPECT_FALSE(Exists(output)) << c.name;
    EXPECT_FALSE(Exists(output + ".part")) << c.name;
  }
  // Running without arguments must exit with code 2.
  EXPECT_EQ(RunTool(folder, "").exitCode, 2u);
}

TEST(BZipperToolTest, FailedDecompressionKeepsAnExistingOutput) {
  TempFolder folder;
  Bytes damaged = Lines().stream;
  // The damaged input is half of a valid stream, so decoding fails partway through.
  damaged.resize(damaged.size() / 2);
  const std::string input = folder.Write("damaged.lbrl", damaged);
  const std::string output = folder.Write("out.txt", {'o', 'l', 'd'});
  EXPECT_NE(RunTool(folder, "decompress " + Quoted(input) + " " + Quoted(output)).exitCode, 0u);
  EXPECT_EQ(ReadFile(output), (Bytes{'o', 'l', 'd'}));
}

// If the attributes cannot be read, the write time comes back as zero.
FILETIME WriteTime(const std::string& path) {
  WIN32_FILE_ATTRIBUTE_DATA data{};
  GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data);
  return data.ftLastWriteTime;
}

TEST(BZipperFileTest, ReplacesTheOutputAndGivesItTheInputsTimeAndMode) {
  TempFolder folder;
  const std::string input = folder.Write("index.txt", Lines().input);
  const std::string output = folder.Write("index.lbrl", {'o', 'l', 'd'});
  // The input is opened with write-attribute access only, which is enough to set its times.
  UniqueHandle<FileHandleTraits> file(CreateFileA(input.c_str(), FILE_WRITE_ATTRIBUTES, 0, nullptr,
                                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  const FILETIME written{0xD53E8000u, 0x01A2B3C4u};  // some day in 2008
  // Sets the last access and last write times and leaves the creation time alone.
  ASSERT_TRUE(SetFileTime(file.Get(), nullptr, &written, &written));
  // The handle is closed before the input is made read-only.
  file.Reset();
  SetFileAttributesA(input.c_str(), FILE_ATTRIBUTE_READONLY);

  ASSERT_TRUE(CBZipper().Compress(input, output));
  EXPECT_EQ(ReadFile(output), Lines().stream);
  const FILETIME copied = WriteTime(output);
  // The runtime keeps whole seconds.
  const auto seconds = [](FILETIME t) {
    // FILETIME counts 100 ns units, so dividing by 10 000 000 gives whole seconds.
    return ((static_cast<std::uint64_t>(t.dwHighDateTime) << 32) | t.dwLowDateTime) / 10000000u;
  };
  EXPECT_EQ(seconds(copied), seconds(written));
  // The read-only flag of the input must reach the output.
  EXPECT_NE(GetFileAttributesA(output.c_str()) & FILE_ATTRIBUTE_READONLY, 0u);
  // Read-only files cannot be deleted, so both flags are cleared before the folder goes away.
  SetFileAttributesA(output.c_str(), FILE_ATTRIBUTE_NORMAL);
  SetFileAttributesA(input.c_str(), FILE_ATTRIBUTE_NORMAL);
}

TEST(BZipperFileTest, FailsWithoutTouchingTheOutputWhenTheInputIsMissing) {
  TempFolder folder;
  const std::string output = folder.Write("index.lbrl", {'o', 'l', 'd'});
  // With the input missing, an existing output keeps its bytes and a new output is never created.
  EXPECT_FALSE(CBZipper().Compress(folder.Path() + "missing.txt", output));
  EXPECT_EQ(ReadFile(output), (Bytes{'o', 'l', 'd'}));
  EXPECT_FALSE(CBZipper().Compress(folder.Path() + "missing.txt", folder.Path() + "new.lbrl"));
  EXPECT_FALSE(Exists(folder.Path() + "new.lbrl"));
}

}  // namespace
