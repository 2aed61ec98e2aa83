// The index build on real folders and plug-ins: what the worker writes, compresses and publishes.
#include "publish/index_builder.h"

#include <windows.h>

#include <algorithm>
#include <chrono>
#include <ctime>

#include <gtest/gtest.h>

#include "config/client_settings.h"
#include "publish/index_build_thread.h"
#include "publish/web_index_publisher.h"
#include "tests/plugins/mp3_fixtures.h"
#include "tests/plugins/plugin_test_support.h"
#include "tests/publish/index_test_support.h"

namespace {

using namespace std::chrono_literals;

// The name holds one byte above 0x7F, so its URL path has to escape it, giving "M%E4rchen.mp3" in
// the expected lines.
constexpr char kMarchen[] = "M\xE4rchen.mp3";
// A small MP3 file made of one frame header and an ID3v1 tag. With the MP3 plug-in loaded, the
// tag's title, artist, year and 12 come back as tab-separated fields of the song's line. Without
// plug-ins, the line carries only the extension.
const Bytes kSong = Concat({FileWithFrame({0xFF, 0xFB, 0x90, 0x64}),
                            Id3v1({"Froschk\xF6nig", "Grimm", "", "1812", "", 12})});

Bytes Text(const std::string& text) {
  return Bytes(text.begin(), text.end());
}

// Sets up a program folder holding the MP3 plug-in and the fake text plug-in under "plugins". It
// also sets up a public folder with a plain page, a name that needs escaping, a hidden file, a
// song in a subfolder and a hidden folder with a note.
class IndexBuilderTest : public testing::Test {
 protected:
  void SetUp() override {
    program.MakeFolder("plugins");
    // CopyInto gives back the copied path. The tests compare records against these paths and
    // delete them to run without plug-ins.
    tunesift = CopyInto(TunesiftPath(), program, "plugins\\tunesift.dll");
    fakeText = CopyInto(FakePluginPath("fake_text"), program, "plugins\\fake_text.dll");

    // The written bytes fix the sizes in ExpectedLines: 18 for this page, 4 for "jpeg" and 8 for
    // "im Index".
    web.Write("index.html", Text("<html>hallo</html>"));
    web.Write("Bild (1).jpg", Text("jpeg"));
    web.Write("versteckt.html", Text("nicht im Index"));
    // A hidden file gets no line in the index, so ExpectedLines has none for it.
    SetFileAttributesA((web.Path() + "versteckt.html").c_str(), FILE_ATTRIBUTE_HIDDEN);
    web.MakeFolder("Musik");
    web.Write(std::string("Musik\\") + kMarchen, kSong);
    web.MakeFolder("Geheim");
    web.Write("Geheim\\notiz.txt", Text("im Index"));
    // The folder is hidden but is still entered. Its note shows up in the index, described by the
    // fake filter.
    SetFileAttributesA((web.Path() + "Geheim").c_str(),
                       FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_DIRECTORY);
  }

  // The lines the public folder above must give, sorted.
  std::vector<std::string> ExpectedLines() const {
    // Path() is joined directly with file names, so it already ends in a backslash.
    const std::string root = web.Path();
    const std::string song = root + "Musik\\" + kMarchen;
    const std::string note = root + "Geheim\\notiz.txt";
    // Each line ends in CR LF, as the index is stored with CR LF line ends. The time field is the
    // file's last write in local time, taken from the disk so it matches whenever the test runs.
    std::vector<std::string> lines = {
        "/index.html\t" + LocalStamp(root + "index.html") + "\t18\thtml\t\r\n",
        "/Bild%20(1).jpg\t" + LocalStamp(root + "Bild (1).jpg") + "\t4\tjpg\t\r\n",
        "/Musik/M%E4rchen.mp3\t" + LocalStamp(song) + "\t" + std::to_string(kSong.size()) +
            "\tMP3\tFroschk\xF6nig\tGrimm\t\t1812\t\t12\tM1P3,44100,128,JS,0\r\n",
        // The uncertified test filter claims "txt" and names the file it was given.
        "/Geheim/notiz.txt\t" + LocalStamp(note) + "\t8\tFAKE\tfake_text|txt|" + note + "\r\n",
    };
    // The walk follows the platform's listing order, so both sides are compared sorted;
    // SortedLines gives the index the same form.
    std::sort(lines.begin(), lines.end());
    return lines;
  }

  TempFolder program;
  TempFolder web;
  std::string tunesift;
  std::string fakeText;
  // Stays false unless a test raises it; BuildIndex reads it to end early.
  std::atomic<bool> stop{false};
};

TEST_F(IndexBuilderTest, PublishesTheCompressedIndexOfTheVisibleFiles) {
  CIndexBuilder builder(program.Path(), web.Path());
  builder.LoadPlugins();
  // Only the fake plug-in is reported, since the MP3 plug-in's record carries the certified tag.
  EXPECT_EQ(builder.UncertifiedPaths(), std::vector<std::string>{fakeText});
  ASSERT_TRUE(builder.BuildIndex(stop));

  // The published file lies in the public folder, while the intermediate files stay in the program
  // folder.
  EXPECT_EQ(builder.PublishedPath(), web.Path() + "lumbrel_new.lbd");
  const PublishedIndex published = ReadPublished(builder.PublishedPath());
  ASSERT_TRUE(published.decoded);
  // The header is shown on failure, and it must be 14 digits and a line feed.
  EXPECT_TRUE(IsIndexHeader(published.header)) << published.header;
  // The uncompressed file stays in the program's folder, as does the compressed one.
  EXPECT_EQ(published.index, ReadBytes(program.Path() + "lumbrel_new.tm1"));
  // The compressed intermediate file opens with the four bytes "lbrl".
  EXPECT_EQ(ReadBytes(program.Path() + "lumbrel_new.tm2").substr(0, 4), "lbrl");

  // Records one after the other, each ending in its tag, then one empty line.
  const std::string tunesiftRecord = "tunesift.dll\t" + Md5OfFile(tunesift) + "\tmp3;\t";
  // The fake plug-in's extension list is kept verbatim, spaces and the empty item included. It
  // ends in [nc] because it is not certified.
  const std::string fakeRecord = "fake_text.dll\t" + Md5OfFile(fakeText) +
                                 "\t TXT ; Log;;jpg\tTestlabor\tTest-Filter fake_text[nc]";
  const std::string& records = builder.PluginRecords();
  EXPECT_NE(records.find(tunesiftRecord), std::string::npos) << records;
  EXPECT_NE(records.find("Tolvane MP3-Filter, v. 1.4 (18.10.2000)[certified]"), std::string::npos);
  EXPECT_NE(records.find(fakeRecord), std::string::npos) << records;
  // The four bytes after the records are the CR LF ending their line and the CR LF of the empty
  // line. The file lines start right after them.
  ASSERT_EQ(published.index.substr(0, records.size() + 4), records + "\r\n\r\n");
  EXPECT_EQ(SortedLines(published.index.substr(records.size() + 4)), ExpectedLines());
}

// With both plug-ins deleted, the record part is empty and the index opens with the two CR LF
// pairs at once.
TEST_F(IndexBuilderTest, WithoutPluginsTheLinesCarryOnlyTheExtensions) {
  DeleteFileA(tunesift.c_str());
  DeleteFileA(fakeText.c_str());
  CIndexBuilder builder(program.Path(), web.Path());
  builder.LoadPlugins();
  ASSERT_TRUE(builder.BuildIndex(stop));
  const PublishedIndex published = ReadPublished(builder.PublishedPath());
  ASSERT_TRUE(published.decoded);
  ASSERT_EQ(published.index.substr(0, 4), "\r\n\r\n");
  const std::vector<std::string> lines = SortedLines(published.index.substr(4));
  // Four lines for the four visible files; the hidden versteckt.html still has none.
  ASSERT_EQ(lines.size(), 4u);
  // Without the MP3 plug-in, the song's label falls back to its lowercase extension and its
  // description is empty.
  EXPECT_NE(std::find(lines.begin(), lines.end(),
                      "/Musik/M%E4rchen.mp3\t" + LocalStamp(web.Path() + "Musik\\" + kMarchen) +
                          "\t" + std::to_string(kSong.size()) + "\tmp3\t\r\n"),
            lines.end());
}

// The stop flag is raised before the build, with no plug-ins loaded. BuildIndex returns false and
// the file published earlier keeps its bytes.
TEST_F(IndexBuilderTest, AStoppedBuildKeepsTheIndexPublishedBefore) {
  web.Write("lumbrel_new.lbd", Text("alt"));
  CIndexBuilder builder(program.Path(), web.Path());
  stop = true;
  EXPECT_FALSE(builder.BuildIndex(stop));
  EXPECT_EQ(ReadBytes(web.Path() + "lumbrel_new.lbd"), "alt");
}

TEST_F(IndexBuilderTest, AnUnwritableIndexEndsTheBuildAndKeepsTheOldOne) {
  web.Write("lumbrel_new.lbd", Text("alt"));
  // The "fehlt" subfolder of the program folder does not exist, so the uncompressed index cannot
  // be written. The build then fails before it replaces the published file.
  CIndexBuilder builder(program.Path() + "fehlt\\", web.Path());
  EXPECT_FALSE(builder.BuildIndex(stop));
  EXPECT_EQ(ReadBytes(web.Path() + "lumbrel_new.lbd"), "alt");
}

TEST(PublishedIndexPathTest, TheFolderIsTrimmedAndEndsInOneBackslash) {
  // Surrounding spaces are trimmed and an existing trailing backslash is not doubled.
  for (const char* folder : {"D:\\web", "D:\\web\\", "  D:\\web  "}) {
    EXPECT_EQ(PublishedIndexPath(folder), "D:\\web\\lumbrel_new.lbd") << folder;
  }
}

TEST(IndexBuildThreadTest, RunsOneJobAtATimeAtIdlePriority) {
  // A manual-reset event that starts unset. The job waits on it for up to 30 s, so the worker is
  // surely busy when the second Start is tried.
  const KernelHandle release(CreateEventA(nullptr, TRUE, FALSE, nullptr));
  // Starts at the error value, so a job that never ran cannot pass as idle.
  std::atomic<int> priority{THREAD_PRIORITY_ERROR_RETURN};
  std::atomic<int> runs{0};
  IndexBuildThread worker;
  ASSERT_TRUE(worker.Start([&](const std::atomic<bool>&) {
    priority = GetThreadPriority(GetCurrentThread());
    ++runs;
    WaitForSingleObject(release.Get(), 30000);
  }));
  // The caller goes on at once while the job waits.
  EXPECT_TRUE(worker.Running());
  // A Start while a job runs returns false and its job never runs, so runs stays at 1.
  EXPECT_FALSE(worker.Start([&](const std::atomic<bool>&) { ++runs; }));
  SetEvent(release.Get());
  const auto deadline = std::chrono::steady_clock::now() + 10s;
  while (worker.Running() && std::chrono::steady_clock::now() < deadline) Sleep(10);
  EXPECT_FALSE(worker.Running());
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(priority, THREAD_PRIORITY_IDLE);
  // Once the first job has finished, the same worker accepts a new one.
  EXPECT_TRUE(worker.Start([&](const std::atomic<bool>&) { ++runs; }));
}

TEST(IndexBuildThreadTest, GoingAwayAsksTheRunningJobToStop) {
  std::atomic<bool> sawStop{false};
  {
    IndexBuildThread worker;
    // sawStop is checked right after the block closes. The worker's destructor must therefore both
    // raise the flag and wait for this loop to return.
    ASSERT_TRUE(worker.Start([&](const std::atomic<bool>& stop) {
      while (!stop) Sleep(5);
      sawStop = true;
    }));
  }
  EXPECT_TRUE(sawStop);
}

TEST_F(IndexBuilderTest, PublisherNotesTheStartWarnsAndBuildsInTheBackground) {
  std::vector<std::string> warned;
  WebIndexPublisher publisher(program.Path(),
                              [&](const std::vector<std::string>& paths) { warned = paths; });
  ClientSettings settings(program.Path());
  settings.ServerPublicDir = web.Path();
  // Fresh settings with no folder noted need a rebuild.
  ASSERT_TRUE(publisher.NeedsRebuild(settings));

  // Seconds since the epoch, the same unit LstIC is checked in.
  const std::int64_t before = std::time(nullptr);
  // The plug-ins load and the warning callback receives the uncertified paths before StartBuild
  // returns. The folder and time are noted in the settings at once, so NeedsRebuild turns false
  // while the worker is still building.
  publisher.StartBuild(settings);
  EXPECT_EQ(warned, std::vector<std::string>{fakeText});
  EXPECT_EQ(settings.LstID, web.Path());
  EXPECT_GE(settings.LstIC, before);
  EXPECT_FALSE(publisher.NeedsRebuild(settings));

  // Waits up to 30 s for the worker, then checks that the published file decodes.
  const auto deadline = std::chrono::steady_clock::now() + 30s;
  while (publisher.Building() && std::chrono::steady_clock::now() < deadline) Sleep(20);
  EXPECT_FALSE(publisher.Building());
  EXPECT_TRUE(ReadPublished(web.Path() + "lumbrel_new.lbd").decoded);
}

TEST(WebIndexPublisherTest, NothingStartsWithoutTheCheckOrAPublicFolder) {
  TempFolder program;
  WebIndexPublisher publisher(program.Path(), nullptr);
  ClientSettings settings(program.Path());
  // A folder of spaces counts as no folder: nothing starts and LstIC stays 0.
  settings.ServerPublicDir = "  ";
  publisher.StartBuild(settings);
  EXPECT_FALSE(publisher.Building());
  EXPECT_EQ(settings.LstIC, 0);
  settings.ServerPublicDir = program.Path();
  // With the check value 0, StartBuild neither notes a build nor writes the uncompressed index
  // into the program folder.
  settings.ICe = 0;
  publisher.StartBuild(settings);
  EXPECT_EQ(settings.LstIC, 0);
  EXPECT_EQ(GetFileAttributesA((program.Path() + "lumbrel_new.tm1").c_str()),
            INVALID_FILE_ATTRIBUTES);
}

}  // namespace
