/*
 * Tests ScanPublicFolder against a folder tree held in memory. TreeLister stands in for the file
 * system, Describe for the plug-ins and StringOutput for the index file. The walk lists a folder
 * and skips "." and "..". It writes one line per visible file in listing order, describing each
 * file by its full path, and enters each subfolder, hidden ones too, at the point where it appears
 * in the listing. The tests pin the order of lines and of listings, and how an output failure or a
 * stop request ends the walk.
 */
#include "publish/index_scan.h"

#include <map>
#include <vector>

#include <gtest/gtest.h>

namespace {

// Every file gets this time, which each line shows as 20021224183000.
const IndexTime kTime{2002, 12, 24, 18, 30, 0};

// A folder tree stated by the test: folder path → entries in listing order.
class TreeLister : public FolderLister {
 public:
  // Keyed by the exact path the walk asks for: the parent path, a backslash, then the name.
  std::map<std::string, std::vector<FolderEntry>> folders;
  // Every folder asked for, in order, including folders missing from the map.
  std::vector<std::string> listed;

  void List(const std::string& folder,
            const std::function<bool(const FolderEntry&)>& visit) override {
    listed.push_back(folder);
    const auto found = folders.find(folder);
    // An unknown folder lists nothing, which is how a missing public folder looks to the walk.
    if (found == folders.end()) return;
    for (const FolderEntry& entry : found->second) {
      // A visit returning false ends this listing; that is how the walk stops early.
      if (!visit(entry)) return;
    }
  }
};

FolderEntry File(const char* name, std::int64_t size, bool hidden = false) {
  return {name, false, hidden, size, kTime};
}

FolderEntry Folder(const char* name, bool hidden = false) {
  // Folders carry neither size nor time, as they never become lines.
  return {name, true, hidden, 0, {}};
}

class StringOutput : public IndexOutput {
 public:
  std::string text;
  // The number of writes that may still succeed; the default is far beyond what these tests write.
  int writesLeft = 1 << 30;

  bool Write(std::string_view bytes) override {
    // Every write past the allowed count fails and adds nothing.
    if (writesLeft-- <= 0) return false;
    text += bytes;
    return true;
  }
};

// Describes .mp3 files as the MP3 filter would name them, others by extension.
FileDescription Describe(const std::string& path) {
  // The description's leading tabs leave empty fields between the label and the last field, as the
  // MP3 filter's lines do.
  if (path.ends_with(".mp3")) return {"MP3", "\t\t\t\t\t\tM1P3,44100,128,JS,0"};
  // Any other file is labelled with the text after its last dot and gets an empty description.
  return {path.substr(path.rfind('.') + 1), ""};
}

class IndexScanTest : public testing::Test {
 protected:
  void SetUp() override {
    // The hidden file geheim.txt must be skipped, while the hidden folder Versteckt must be
    // entered.
    lister.folders["D:\\Web"] = {Folder("."),
                                 Folder(".."),
                                 File("index.html", 120),
                                 File("geheim.txt", 5, true),
                                 Folder("Musik"),
                                 Folder("Versteckt", true),
                                 File("Bild (1).jpg", 2048)};
    lister.folders["D:\\Web\\Musik"] = {Folder("."), Folder(".."), File("M\xE4rchen.mp3", 4096)};
    lister.folders["D:\\Web\\Versteckt"] = {Folder("."), Folder(".."), File("notiz.txt", 7)};
  }

  ScanResult Scan() { return ScanPublicFolder("D:\\Web", lister, Describe, output, stop); }

  TreeLister lister;
  StringOutput output;
  std::atomic<bool> stop{false};
};

TEST_F(IndexScanTest, ListsVisibleFilesInListingOrderAndEntersHiddenFolders) {
  EXPECT_EQ(Scan(), ScanResult::kComplete);
  EXPECT_EQ(output.text,
            "/index.html\t20021224183000\t120\thtml\t\r\n"
            "/Musik/M%E4rchen.mp3\t20021224183000\t4096\tMP3\t\t\t\t\t\t\tM1P3,44100,128,JS,0\r\n"
            "/Versteckt/notiz.txt\t20021224183000\t7\ttxt\t\r\n"
            "/Bild%20(1).jpg\t20021224183000\t2048\tjpg\t\r\n");
  // Versteckt is listed before the root's last file, Bild (1).jpg, is written. Subfolders are
  // therefore walked where they stand in the listing.
  EXPECT_EQ(lister.listed,
            (std::vector<std::string>{"D:\\Web", "D:\\Web\\Musik", "D:\\Web\\Versteckt"}));
}

TEST_F(IndexScanTest, DescribesEachFileByItsFullPath) {
  std::vector<std::string> described;
  const FileDescriber recording = [&](const std::string& path) {
    described.push_back(path);
    return FileDescription{};
  };
  ScanPublicFolder("D:\\Web", lister, recording, output, stop);
  EXPECT_EQ(described,
            (std::vector<std::string>{"D:\\Web\\index.html", "D:\\Web\\Musik\\M\xE4rchen.mp3",
                                      "D:\\Web\\Versteckt\\notiz.txt", "D:\\Web\\Bild (1).jpg"}));
}

TEST_F(IndexScanTest, AMissingFolderGivesNoLines) {
  // The missing folder is still asked for but yields no entries, and the walk counts as complete.
  EXPECT_EQ(ScanPublicFolder("E:\\fehlt", lister, Describe, output, stop), ScanResult::kComplete);
  EXPECT_EQ(output.text, "");
}

TEST_F(IndexScanTest, AnOutputErrorEndsTheWalk) {
  // Only the first write may succeed. The walk has already listed Musik when the song's line
  // fails, so it returns kOutputFailed.
  output.writesLeft = 1;
  EXPECT_EQ(Scan(), ScanResult::kOutputFailed);
  EXPECT_EQ(output.text, "/index.html\t20021224183000\t120\thtml\t\r\n");
  // The line of the song failed; the folder still ahead is never listed.
  EXPECT_EQ(lister.listed, (std::vector<std::string>{"D:\\Web", "D:\\Web\\Musik"}));
}

TEST_F(IndexScanTest, AStopRequestEndsTheWalkBeforeTheNextEntry) {
  // The flag is raised while the first file is being described. That file's line is still written,
  // and the walk returns kStopped before it visits the next entry.
  const FileDescriber stopping = [&](const std::string& path) {
    stop = true;
    return Describe(path);
  };
  EXPECT_EQ(ScanPublicFolder("D:\\Web", lister, stopping, output, stop), ScanResult::kStopped);
  EXPECT_EQ(output.text, "/index.html\t20021224183000\t120\thtml\t\r\n");
}

}  // namespace
