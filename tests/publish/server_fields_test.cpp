/*
 * Tests the functions that turn ClientSettings into the web server's fields, its status line and
 * its keepalive query. WebSettings gives a user with both server switches on, a public and a
 * private folder, and credentials for the private area. Each test changes one input from there.
 */
#include "publish/server_fields.h"

#include <gtest/gtest.h>

#include "config/client_settings.h"

namespace {

ClientSettings WebSettings() {
  ClientSettings settings("C:\\Tolvane\\");
  settings.User = "hans";
  settings.ServerStateActive = 1;
  settings.ServerStateWebServerActive = 1;
  settings.ServerPublicDir = "C:\\Tolvane\\Webseite\\Weltweit";
  settings.ServerPrivateDir = "C:\\Tolvane\\Webseite\\Privat";
  settings.Serverau = "user";
  settings.SetPrivateFolderPassword("pass");
  return settings;
}

TEST(ServerFieldsTest, FieldsComeFromTheSettings) {
  const ServerFields fields =
      ServerFieldsFromSettings(WebSettings(), "tolvane.net", "C:\\Tolvane\\", std::nullopt);
  EXPECT_EQ(fields.port, 80);
  EXPECT_EQ(fields.hostName, "hans.tolvane.net");
  EXPECT_EQ(fields.publicRoot, "C:\\Tolvane\\Webseite\\Weltweit");
  EXPECT_EQ(fields.privateRoot, "C:\\Tolvane\\Webseite\\Privat");
  // The encoded form of the user and password that WebSettings sets.
  EXPECT_EQ(fields.credentials, "dXNlcjpwYXNz");
  EXPECT_EQ(fields.accountName, "hans");
  EXPECT_EQ(fields.privatePrefix, "/privat");
  EXPECT_EQ(fields.siteAddress, "http://hans.tolvane.net");
  EXPECT_EQ(fields.logFolder, "C:\\Tolvane\\");
}

TEST(ServerFieldsTest, CredentialsAreOneLineAndEmptyWhenAPartIsMissing) {
  // A 60-character user makes the encoded form longer than 72 characters, yet it must hold no line
  // feed.
  const std::string longUser(60, 'u');
  const std::string encoded = ExpectedCredentials(longUser, "geheim");
  EXPECT_GT(encoded.size(), 72u);
  EXPECT_EQ(encoded.find('\n'), std::string::npos);
  // If either part is empty, there are no credentials at all.
  EXPECT_EQ(ExpectedCredentials("user", ""), "");
  EXPECT_EQ(ExpectedCredentials("", "pass"), "");

  ClientSettings settings = WebSettings();
  settings.SetPrivateFolderPassword("");
  EXPECT_EQ(ServerFieldsFromSettings(settings, "tolvane.net", "C:\\", std::nullopt).credentials,
            "");
}

TEST(ServerFieldsTest, AValidPortOverrideReplacesPort80) {
  struct Case {
    const char* text;
    int port;
  };
  // Only text made wholly of digits, with no sign or spaces, and between 1 and 65535 replaces 80.
  // Zero, 65536, a trailing letter, a leading space, an empty text and an overlong number all keep
  // 80.
  const Case cases[] = {{"8080", 8080}, {"1", 1},           {"65535", 65535}, {"0", 80},
                        {"65536", 80},  {"-5", 80},         {"80x", 80},      {"", 80},
                        {" 81", 80},    {"99999999999", 80}};
  for (const Case& c : cases) {
    EXPECT_EQ(ServerFieldsFromSettings(WebSettings(), "tolvane.net", "C:\\", c.text).port, c.port)
        << c.text;
  }
}

TEST(ServerFieldsTest, StatusLineDependsOnlyOnTheSwitchesAndTheControl) {
  ClientSettings settings = WebSettings();
  // The line appears only while the caller reports the server running and the web server switch is
  // on; the count is shown as given.
  EXPECT_EQ(WebServerStatusLine(settings, true, 3), "Webserver läuft (3 Connections)");
  EXPECT_EQ(WebServerStatusLine(settings, false, 0), "");
  settings.ServerStateWebServerActive = 0;
  EXPECT_EQ(WebServerStatusLine(settings, true, 0), "");
}

TEST(ServerFieldsTest, KeepaliveReportsTheIndexOnlyWhileTheServerRunsAndTheCheckIsOn) {
  ClientSettings settings = WebSettings();
  // The published index's write time and its size in bytes.
  const IndexFileStatus index{{2003, 4, 5, 6, 7, 8}, 4711};
  // The date is written as 14 digits, followed by the size and the open-process count.
  EXPECT_EQ(KeepaliveServerQuery(settings, true, index, 2),
            "&indexdate=20030405060708&indexsize=4711&openprocs=2");
  // Without an index file, the date and size fields stay present but empty.
  EXPECT_EQ(KeepaliveServerQuery(settings, true, std::nullopt, 0),
            "&indexdate=&indexsize=&openprocs=0");
  // While the server is not running, the query is empty even if an index exists.
  EXPECT_EQ(KeepaliveServerQuery(settings, false, index, 0), "");
  settings.ICe = 0;
  // With the check value 0, only the open-process count is reported.
  EXPECT_EQ(KeepaliveServerQuery(settings, true, index, 1), "&openprocs=1");
}

}  // namespace
