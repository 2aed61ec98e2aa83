// The real Tolvane.exe with the web-server feature on: it brings wharf.dll up on the test port,
// builds and publishes the index of the public folder in the background, and stops the server
// when the feature is switched off.
#include <winsock2.h>

#include <windows.h>

#include <shlwapi.h>

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "config/password_scrambler.h"
#include "resources/resource_ids.h"
#include "tests/app/client_process.h"
#include "tests/plugins/mp3_fixtures.h"
#include "tests/plugins/plugin_test_support.h"
#include "tests/publish/index_test_support.h"
#include "tests/wharf/wharf_fixture.h"

namespace {

// SetUp sets this variable and TearDown clears it. The client started by the test must serve on
// the port it names.
constexpr char kPortVariable[] = "TOLVANE_WEB_PORT";
// The Basic credentials header that the private folder must accept.
constexpr char kUserPass[] = "Authorization: Basic dXNlcjpwYXNz\r\n";
constexpr int kWaitMs = 30000;
// The file name holds a byte above 0x7F, which the index writes percent-encoded as %E4.
constexpr char kMarchen[] = "M\xE4rchen.mp3";
// An MP3 frame followed by an ID3v1 tag. The tag fields and the frame figures reappear in the
// song's expected index line.
const Bytes kSong = Concat({FileWithFrame({0xFF, 0xFB, 0x90, 0x64}),
                            Id3v1({"Froschk\xF6nig", "Grimm", "", "1812", "", 12})});

Bytes Text(const std::string& text) {
  return Bytes(text.begin(), text.end());
}

class ClientWebTest : public testing::Test {
 protected:
  void SetUp() override {
    // The test must start the only client; a client already running would hold the settings and
    // the window.
    ASSERT_EQ(FindWindowA(nullptr, kClientTitle), nullptr) << "a Tolvane is already running";
    port = FreeLoopbackPort();
    // A port of 0 means no free loopback port was found.
    ASSERT_NE(port, 0);
    SetEnvironmentVariableA(kPortVariable, std::to_string(port).c_str());

    publicFolder = web.MakeFolder("Weltweit");
    privateFolder = web.MakeFolder("Privat");
    web.Write("Weltweit\\index.html", Text("<html>Willkommen</html>"));
    web.Write("Weltweit\\versteckt.txt", Text("nicht im Index"));
    // The hidden file must not appear in the index; ExpectedLines has no line for it.
    SetFileAttributesA((publicFolder + "versteckt.txt").c_str(), FILE_ATTRIBUTE_HIDDEN);
    web.MakeFolder("Weltweit\\Musik");
    web.Write(std::string("Weltweit\\Musik\\") + kMarchen, kSong);
    web.MakeFolder("Weltweit\\Geheim");
    web.Write("Weltweit\\Geheim\\notiz.txt", Text("im Index"));
    // The hidden folder's file is still expected in the index.
    SetFileAttributesA((publicFolder + "Geheim").c_str(),
                       FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_DIRECTORY);
    web.Write("Privat\\geheim.txt", Text("nur mit Kennwort"));

    // Deleting the whole program key first means settings left by earlier runs cannot change the
    // outcome.
    SHDeleteKeyA(HKEY_CURRENT_USER, kClientProgramKey);
    const std::pair<const char*, std::string> texts[] = {
        {"User", "testuser"},
        {"ServerPublicDir", publicFolder},
        {"ServerPrivateDir", privateFolder},
        {"Serverau", "user"},
        {"Serverpu", ScramblePassword("pass", "")},
    };
    for (const auto& [name, text] : texts) {
      ASSERT_TRUE(WriteRegText(HKEY_CURRENT_USER, kClientSettingsKey, name, text));
    }
    // Both flags are on, so the client brings the web server up at launch without a click.
    for (const char* name : {"ServerStateActive", "ServerStateWebServerActive"}) {
      ASSERT_TRUE(WriteRegNumber(HKEY_CURRENT_USER, kClientSettingsKey, name, 1));
    }
  }

  void TearDown() override {
    // TearDown runs even after a failed assertion, so the client is ended and the settings and
    // variable are removed each time.
    EndClient(client);
    SHDeleteKeyA(HKEY_CURRENT_USER, kClientProgramKey);
    SetEnvironmentVariableA(kPortVariable, nullptr);
  }

  // The lines the public folder must give, sorted.
  std::vector<std::string> ExpectedLines() const {
    // Fields are tab-separated: path, local time stamp, size, type, then any tag and stream
    // fields. Each line ends in CR LF. "<html>Willkommen</html>" is 6 + 10 + 7 = 23 bytes, and "im
    // Index" is 8 bytes.
    const std::string song = publicFolder + "Musik\\" + kMarchen;
    std::vector<std::string> lines = {
        "/index.html\t" + LocalStamp(publicFolder + "index.html") + "\t23\thtml\t\r\n",
        "/Musik/M%E4rchen.mp3\t" + LocalStamp(song) + "\t" + std::to_string(kSong.size()) +
            "\tMP3\tFroschk\xF6nig\tGrimm\t\t1812\t\t12\tM1P3,44100,128,JS,0\r\n",
        "/Geheim/notiz.txt\t" + LocalStamp(publicFolder + "Geheim\\notiz.txt") + "\t8\ttxt\t\r\n",
    };
    // Sorted so the lines can be compared with SortedLines whatever order they were written in.
    std::sort(lines.begin(), lines.end());
    return lines;
  }

  int port = 0;
  TempFolder web;
  std::string publicFolder;
  std::string privateFolder;
  Client client;
};

TEST_F(ClientWebTest, ServesPublishesTheIndexAndStopsWhenSwitchedOff) {
  client = StartClient();
  ASSERT_TRUE(client.process);
  HWND main = WaitForMainWindow(client);
  ASSERT_NE(main, nullptr);

  HttpResponse page;
  // The server starts in the background, so the page is polled until it answers 200.
  ASSERT_TRUE(PollUntil(kWaitMs, [&] { return (page = Get(port, "/index.html")).status == 200; }))
      << "no answer on port " << port;
  EXPECT_EQ(page.body, "<html>Willkommen</html>");
  // Without credentials the private path must give 401 with a Basic challenge.
  const HttpResponse refused = Get(port, "/privat/geheim.txt");
  EXPECT_EQ(refused.status, 401);
  EXPECT_NE(refused.Header("www-authenticate").find("Basic"), std::string::npos);
  EXPECT_EQ(Get(port, "/privat/geheim.txt", kUserPass).body, "nur mit Kennwort");

  const std::string publishedPath = publicFolder + "lumbrel_new.lbd";
  PublishedIndex published;
  // The index is built in the background, so the file is polled until it decodes.
  ASSERT_TRUE(
      PollUntil(kWaitMs, [&] { return (published = ReadPublished(publishedPath)).decoded; }))
      << "no index in " << publicFolder;
  EXPECT_TRUE(IsIndexHeader(published.header)) << published.header;
  // The plug-in folder beside the program holds the MP3 filter alone.
  const std::string tunesift = TunesiftPath();
  const std::string recordStart = "tunesift.dll\t" + Md5OfFile(tunesift) + "\tmp3;\t";
  const std::string recordEnd = "\tTolvane MP3-Filter, v. 1.4 (18.10.2000)[certified]\r\n\r\n";
  // The plug-in records end at the first blank line, and the file lines follow after it.
  const std::size_t lines = published.index.find("\r\n\r\n") + 4;
  const std::string records = published.index.substr(0, lines);
  EXPECT_EQ(records.rfind(recordStart, 0), 0u) << records;
  EXPECT_TRUE(records.ends_with(recordEnd)) << records;
  EXPECT_EQ(SortedLines(published.index.substr(lines)), ExpectedLines());
  // The server hands the index out like any other file.
  EXPECT_EQ(Get(port, "/lumbrel_new.lbd").body, ReadBytes(publishedPath));

  // The tray command switches the server off. The poll then succeeds only once a connection to the
  // port fails.
  PostMessageA(main, WM_COMMAND, ID_TRAY_SERVER, 0);
  EXPECT_TRUE(PollUntil(kWaitMs, [&] {
    const SOCKET s = Connect(port);
    if (s == INVALID_SOCKET) return true;
    closesocket(s);
    return false;
  })) << "the server still listens";

  PostMessageA(main, WM_CLOSE, 0, 0);
  // After the window closes, the settings must record the public folder and the server switched
  // off, stored as 0.
  ASSERT_EQ(WaitForSingleObject(client.process.Get(), kClientExitWaitMs), WAIT_OBJECT_0);
  const auto noted = ReadRegValue(HKEY_CURRENT_USER, kClientSettingsKey, "LstID");
  ASSERT_TRUE(noted.has_value());
  EXPECT_EQ(noted->Text(), publicFolder);
  const auto switchedOff = ReadRegValue(HKEY_CURRENT_USER, kClientSettingsKey, "ServerStateActive");
  ASSERT_TRUE(switchedOff.has_value());
  EXPECT_EQ(switchedOff->Number(), 0u);
}

}  // namespace
