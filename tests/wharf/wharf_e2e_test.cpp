// wharf.dll in its test host, asked over real sockets on a free loopback port.

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/wharf/wharf_fixture.h"

namespace {

constexpr std::int64_t kNov6th1994 = 784111777;  // Sun, 06 Nov 1994 08:49:37 GMT
const std::string kGoodAuth = "Authorization: Basic dXNlcjpwYXNz\r\n";

// The 4 header bytes and 400 zero bytes are followed by a 128-byte tag: "TAG", then title, artist
// and album at 30 bytes each, a 4-byte year, a 30-byte comment and one final byte. Each text field
// is padded with NULs.
std::string Id3v1Mp3() {
  std::string bytes("\xFF\xFB\x90\x64", 4);
  bytes += std::string(400, '\0');
  std::string tag = "TAG";
  tag += std::string("Song Title").append(20, '\0');
  tag += std::string("The Artist").append(20, '\0');
  tag += std::string(30, '\0');
  tag += "1999";
  tag += std::string(30, '\0');
  tag += '\x11';
  return bytes + tag;
}

// One host and one tree are shared by every test in this suite. Files that a test adds, under
// "changing" and "later", stay for the rest of the run, so each test uses its own names.
class WharfEndToEndTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    tree = new TempTree;
    for (const char* folder : {"pub", "priv", "log", "pub/docs", "pub/order", "pub/order2",
                               "pub/order3", "pub/sizes", "pub/music", "priv/sub"}) {
      tree->Folder(folder);
    }
    tree->File("secret.txt", "outside");
    tree->File("pub/page.html", "<p>page</p>");
    tree->SetLastWrite("pub/page.html", kNov6th1994);
    tree->File("pub/noext", "raw");
    tree->File("pub/run.exe", "MZ");
    tree->File("pub/lib.dll", "MZ");
    tree->File("pub/privatx", "public privatx");
    tree->File("pub/docs/a.txt", "a");
    // The three order folders hold diminishing subsets of the default documents, which lets
    // DefaultDocumentsInTheirOrder see which name wins.
    tree->File("pub/order/index.htm", "index.htm");
    tree->File("pub/order/index.html", "index.html");
    tree->File("pub/order/default.htm", "default.htm");
    tree->File("pub/order2/index.htm", "index.htm");
    tree->File("pub/order2/index.html", "index.html");
    tree->File("pub/order3/index.htm", "index.htm");
    // These sizes fall on either side of the listing's 1K boundary.
    tree->File("pub/sizes/f1023.bin", std::string(1023, 'x'));
    tree->File("pub/sizes/f1024.bin", std::string(1024, 'x'));
    // This name is 40 characters long; the listing is expected to show only its first 32.
    tree->File("pub/sizes/" + std::string(36, 'L') + ".txt", "long");
    tree->File("pub/music/song.mp3", Id3v1Mp3());
    tree->File("pub/.hidden.txt", "hidden");
    // The file is hidden through its attribute. The tests expect it to answer 403 and to be left
    // out of listings.
    tree->Hide("pub/.hidden.txt");
    std::string big(3 * 1024 * 1024 + 123, '\0');
    // Each byte depends on its offset and on its 4096-byte block, so a chunk sent twice or out of
    // place changes the body.
    for (std::size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>(i * 7 + i / 4096);
    tree->File("pub/big.bin", big);
    tree->File("priv/x.txt", "private x");
    // The host starts only after every file exists.
    host = new WharfHost(*tree);
  }

  static void TearDownTestSuite() {
    // The host goes first: its destructor writes the stop file into the tree it references.
    delete host;
    delete tree;
  }

  // Every test stops at once if the host never reported a port.
  void SetUp() override { ASSERT_TRUE(host->Started()) << "wharf_host did not report its port"; }

  static int Port() { return host->Port(); }

  static TempTree* tree;
  static WharfHost* host;
};

TempTree* WharfEndToEndTest::tree = nullptr;
WharfHost* WharfEndToEndTest::host = nullptr;

TEST_F(WharfEndToEndTest, ServesFilesWithTypeLengthAndDates) {
  const HttpResponse page = Get(Port(), "/page.html");
  EXPECT_EQ(page.statusLine, "HTTP/1.0 200 OK");
  EXPECT_EQ(page.Header("server"), "Lumbrel WebSvr/1.0");
  EXPECT_EQ(page.Header("content-type"), "text/html");
  EXPECT_EQ(page.Header("content-length"), "11");
  EXPECT_EQ(page.Header("last-modified"), "Sun, 06 Nov 1994 08:49:37 GMT");
  // An HTTP date such as "Sun, 06 Nov 1994 08:49:37 GMT" always has 29 characters.
  EXPECT_EQ(page.Header("date").size(), 29u);
  EXPECT_EQ(page.body, "<p>page</p>");
  EXPECT_EQ(Get(Port(), "/noext").Header("content-type"), "application/octet-stream");
  // Path text after a file's name is ignored and the file is served.
  EXPECT_EQ(Get(Port(), "/page.html/extra").body, "<p>page</p>");

  const HttpResponse head = Exchange(Port(), "HEAD /page.html HTTP/1.0\r\n\r\n");
  EXPECT_EQ(head.status, 200);
  EXPECT_EQ(head.Header("content-length"), "11");
  EXPECT_EQ(head.body, "");
}

// Small files are answered from memory after their first request; a file rewritten since, with
// another size or another time, must be read again.
TEST_F(WharfEndToEndTest, ChangedFilesAreNotServedFromMemory) {
  tree->Folder("pub/changing");
  tree->File("pub/changing/c.txt", "first");
  tree->SetLastWrite("pub/changing/c.txt", kNov6th1994);
  EXPECT_EQ(Get(Port(), "/changing/c.txt").body, "first");
  EXPECT_EQ(Get(Port(), "/changing/c.txt").body, "first");
  // "secnd" has the same 5 bytes as "first", so only the write time shows the change.
  tree->File("pub/changing/c.txt", "secnd");  // same size, another time
  tree->SetLastWrite("pub/changing/c.txt", kNov6th1994 + 60);
  EXPECT_EQ(Get(Port(), "/changing/c.txt").body, "secnd");
  // "third!" is one byte longer while the time stays the same, so only the size shows the change.
  tree->File("pub/changing/c.txt", "third!");  // another size, the same time
  tree->SetLastWrite("pub/changing/c.txt", kNov6th1994 + 60);
  const HttpResponse third = Get(Port(), "/changing/c.txt");
  EXPECT_EQ(third.body, "third!");
  EXPECT_EQ(third.Header("content-length"), "6");
  // The 60 seconds added to the constant show up as one minute later than the page's
  // Last-Modified.
  EXPECT_EQ(third.Header("last-modified"), "Sun, 06 Nov 1994 08:50:37 GMT");
  // What memory holds answers conditional and HEAD requests as the file itself would.
  EXPECT_EQ(
      Get(Port(), "/changing/c.txt", "If-Modified-Since: Sun, 06 Nov 1994 08:50:37 GMT\r\n").status,
      304);
  const HttpResponse head = Exchange(Port(), "HEAD /changing/c.txt HTTP/1.0\r\n\r\n");
  EXPECT_EQ(head.Header("content-length"), "6");
  EXPECT_EQ(head.body, "");
  // After deletion, a copy kept in memory must not answer.
  DeleteFileA(tree->Path("pub/changing/c.txt").c_str());
  EXPECT_EQ(Get(Port(), "/changing/c.txt").status, 404);
}

// Default documents looked for and not found are remembered until the folder changes.
TEST_F(WharfEndToEndTest, DefaultDocumentMadeLaterIsServed) {
  tree->Folder("pub/later");
  EXPECT_NE(Get(Port(), "/later/").body.find("<strong>leer</strong>"), std::string::npos);
  // The second request is answered from the remembered miss.
  EXPECT_NE(Get(Port(), "/later/").body.find("<strong>leer</strong>"), std::string::npos);
  // Adding a file changes the folder, which must drop the remembered miss.
  tree->File("pub/later/index.htm", "now there");
  EXPECT_EQ(Get(Port(), "/later/").body, "now there");
  DeleteFileA(tree->Path("pub/later/index.htm").c_str());
  EXPECT_NE(Get(Port(), "/later/").body.find("<strong>leer</strong>"), std::string::npos);
  // A plain missing file is remembered in the same way and must be found once it is created.
  EXPECT_EQ(Get(Port(), "/later/missing.txt").status, 404);
  tree->File("pub/later/missing.txt", "found");
  EXPECT_EQ(Get(Port(), "/later/missing.txt").body, "found");
}

TEST_F(WharfEndToEndTest, StreamsLargeFilesWhole) {
  const HttpResponse big = Get(Port(), "/big.bin");
  ASSERT_EQ(big.status, 200);
  EXPECT_EQ(big.Header("content-length"), std::to_string(3 * 1024 * 1024 + 123));
  // The body is compared byte for byte with the file on disk.
  EXPECT_EQ(big.body, ReadFileText(tree->Path("pub/big.bin")));
}

TEST_F(WharfEndToEndTest, DefaultDocumentsInTheirOrder) {
  // default.htm wins over both index files, and index.html wins over index.htm.
  EXPECT_EQ(Get(Port(), "/order/").body, "default.htm");
  EXPECT_EQ(Get(Port(), "/order2/").body, "index.html");
  EXPECT_EQ(Get(Port(), "/order3/").body, "index.htm");
}

TEST_F(WharfEndToEndTest, FolderWithoutSlashRedirectsWithThePort) {
  const std::string port = std::to_string(Port());
  const HttpResponse docs = Get(Port(), "/docs");
  EXPECT_EQ(docs.statusLine, "HTTP/1.0 302 Redirection");
  // The Location header carries the host name in lower case, together with the port.
  EXPECT_EQ(docs.Header("location"), "http://testhost:" + port + "/docs/");
  EXPECT_EQ(docs.body, "");
  // A private subfolder redirects only once the credentials have passed.
  EXPECT_EQ(Get(Port(), "/privat/sub", kGoodAuth).Header("location"),
            "http://testhost:" + port + "/privat/sub/");
}

TEST_F(WharfEndToEndTest, PrivateAreaNeedsCredentials) {
  struct Case {
    std::string path;
    std::string headers;
    int status;
    std::string body;
  };
  // The private prefix matches in either case but not as part of a longer name like "/privatx". A
  // password wrong in one character fails, and ".." under the private prefix is refused even when
  // it stays inside.
  const Case cases[] = {
      {"/privat/", "", 401, ""},
      {"/PRIVAT/x.txt", "", 401, ""},
      {"/privat/x.txt", "Authorization: Basic dXNlcjpwYXNZ\r\n", 401, ""},
      {"/PRIVAT/x.txt", kGoodAuth, 200, "private x"},
      {"/privatx", "", 200, "public privatx"},
      {"/privat/../privat/x.txt", kGoodAuth, 400, ""},  // ".." stays inside the private root
      {"/privat/../../secret.txt", kGoodAuth, 400, ""},
  };
  for (const auto& c : cases) {
    const HttpResponse r = Get(Port(), c.path, c.headers);
    EXPECT_EQ(r.status, c.status) << c.path;
    if (c.status == 200) {
      EXPECT_EQ(r.body, c.body) << c.path;
    }
    if (c.status == 401) {
      EXPECT_EQ(r.Header("www-authenticate"), "Basic realm=\"Access fuer /privat\"") << c.path;
    }
  }
  // With credentials, the private root asked for without a slash is listed instead of redirected.
  const HttpResponse listing = Get(Port(), "/privat", kGoodAuth);
  EXPECT_EQ(listing.status, 200);
  EXPECT_NE(listing.body.find(">x.txt</a>"), std::string::npos);
}

TEST_F(WharfEndToEndTest, PathsLeavingTheRootAreRejected) {
  // The URLs cover encoded dots and backslashes, an encoded NUL, device names with extensions or
  // spaces, stream suffixes, and drive letters. Each must give 400.
  for (const char* path :
       {"/../secret.txt", "/%2e%2e/secret.txt", "/docs/../../secret.txt", "/..%5csecret.txt",
        "/%2E%2E%2Fsecret.txt", "/page.html%00.txt", "/con", "/docs/NUL.txt", "/com1/x.html",
        "/aux%20.html", "/page.html::$DATA", "/docs::$INDEX_ALLOCATION/a.txt", "/C:/secret.txt",
        "/docs/C%3a..%5c..%5csecret.txt"}) {
    EXPECT_EQ(Get(Port(), path).status, 400) << path;
  }
  // ".." that stays inside the public root is resolved and served, unlike under the private
  // prefix.
  EXPECT_EQ(Get(Port(), "/docs/../page.html").status, 200);
  EXPECT_EQ(Get(Port(), "/missing/deeper.html").status, 404);
  EXPECT_EQ(Get(Port(), "/docs/missing.html").status, 404);
}

// A private root inside the public one stays closed whichever way a URL spells its way there.
TEST(WharfNestedPrivateRootTest, OtherSpellingsOfThePrivateFolderNeedCredentials) {
  TempTree tree;
  for (const char* folder :
       {"pub", "pub/docs", "pub/Geheimer Ordner", "pub/Geheimer Ordner/sub", "log"}) {
    tree.Folder(folder);
  }
  tree.File("pub/open.txt", "open");
  tree.File("pub/Geheimer Ordner/x.txt", "private x");
  tree.File("pub/Geheimer Ordner/sub/y.txt", "private y");
  // The private root "pub\Geheimer Ordner" lies inside the public root, so it is also reachable
  // through public URLs.
  WharfHost host(tree, {}, "pub\\Geheimer Ordner");
  ASSERT_TRUE(host.Started());
  // The URL spellings vary case, repeat or add slash and dot segments, use encoded backslashes,
  // and add a trailing dot, which Windows drops from names.
  std::vector<std::string> paths = {
      "/Geheimer%20Ordner/x.txt",
      "/GEHEIMER%20ORDNER/x.txt",
      "//Geheimer%20Ordner/x.txt",
      "/./Geheimer%20Ordner/x.txt",
      "/docs/../Geheimer%20Ordner/x.txt",
      "/Geheimer%20Ordner%5csub%5cy.txt",
      "/Geheimer%20Ordner./x.txt",
      "/Geheimer%20Ordner/",
      "/Geheimer%20Ordner",
      "/privat/x.txt",
  };
  // The short (8.3) name, where the file system keeps one.
  char shortPath[MAX_PATH];
  const DWORD n = GetShortPathNameA(tree.Path("pub\\Geheimer Ordner").c_str(), shortPath, MAX_PATH);
  const std::string shortName =
      std::string(shortPath, n).substr(std::string(shortPath, n).rfind('\\') + 1);
  // The short name is tried only when the call succeeded and actually produced a name different
  // from the long one.
  if (n > 0 && n < MAX_PATH && shortName != "Geheimer Ordner")
    paths.push_back("/" + shortName + "/x.txt");
  for (const std::string& path : paths) {
    const HttpResponse r = Get(host.Port(), path);
    EXPECT_EQ(r.status, 401) << path;
    // Even a refused answer must not carry any of the private file's text.
    EXPECT_EQ(r.body.find("private"), std::string::npos) << path;
  }
  EXPECT_EQ(Get(host.Port(), "/Geheimer%20Ordner/x.txt", kGoodAuth).body, "private x");
  EXPECT_EQ(Get(host.Port(), "/privat/sub/y.txt", kGoodAuth).body, "private y");
  EXPECT_EQ(Get(host.Port(), "/open.txt").body, "open");
  EXPECT_EQ(Get(host.Port(), "/").status, 200);
}

TEST_F(WharfEndToEndTest, MethodsQueriesAndScripts) {
  struct Case {
    std::string request;
    int status;
  };
  // A query on a static page gives 400, while one on .exe or .dll gives 501. POST gives 400 with a
  // body on a page and 501 without one. GET with a body and unknown methods give 501. A lower-case
  // method is accepted.
  const Case cases[] = {
      {"GET /page.html?x=1 HTTP/1.0\r\n\r\n", 400},
      {"GET /run.exe?x=1 HTTP/1.0\r\n\r\n", 501},
      {"GET /lib.dll?x HTTP/1.0\r\n\r\n", 501},
      {"POST /run.exe HTTP/1.0\r\nContent-Length: 3\r\n\r\na=1", 501},
      {"POST /page.html HTTP/1.0\r\nContent-Length: 3\r\n\r\na=1", 400},
      {"POST /page.html HTTP/1.0\r\n\r\n", 501},
      {"OPTIONS / HTTP/1.0\r\n\r\n", 501},
      {"GET /page.html HTTP/1.0\r\nContent-Length: 5\r\n\r\nhello", 501},
      {"get /page.html HTTP/1.0\r\n\r\n", 200},
      {"GET page.html HTTP/1.0\r\n\r\n", 200},  // the path is taken as if it began with "/"
      {"GARBAGE\r\n\r\n", 501},
  };
  for (const auto& c : cases) {
    const HttpResponse r = Exchange(Port(), c.request);
    EXPECT_EQ(r.status, c.status) << c.request;
    if (c.status != 200) {
      EXPECT_EQ(r.Header("content-type"), "text/html") << c.request;
      // Dropping the 9 characters of "HTTP/1.0 " leaves the code and phrase, which the error page
      // must show as its heading.
      EXPECT_NE(r.body.find("<H1>" + r.statusLine.substr(9) + "</H1>"), std::string::npos);
    }
  }
}

TEST_F(WharfEndToEndTest, HiddenFilesAreForbiddenAndNotListed) {
  EXPECT_EQ(Get(Port(), "/.hidden.txt").status, 403);
  // "/docs/../" leads back to the public root's listing.
  const HttpResponse root = Get(Port(), "/docs/../");
  EXPECT_EQ(root.status, 200);
  EXPECT_NE(root.body.find("page.html"), std::string::npos);
  EXPECT_EQ(root.body.find("hidden"), std::string::npos);
}

TEST_F(WharfEndToEndTest, IfModifiedSinceInAllThreeForms) {
  struct Case {
    std::string since;
    int status;
  };
  // The three forms are the RFC 1123, asctime and RFC 850 date formats. A date at or after the
  // write time gives 304. One second earlier, an impossible day or text that is not a date each
  // give the full file.
  const Case cases[] = {
      {"Sun, 06 Nov 1994 08:49:37 GMT", 304},
      {"Sun Nov  6 08:49:37 1994", 304},
      {"Sunday, 06-Nov-94 08:49:37 GMT", 304},
      {"Mon, 07 Nov 1994 00:00:00 GMT", 304},
      {"Sun, 06 Nov 1994 08:49:36 GMT", 200},
      {"Sun, 31 Feb 1994 08:49:37 GMT", 200},
      {"not a date", 200},
  };
  for (const auto& c : cases) {
    const HttpResponse r = Get(Port(), "/page.html", "If-Modified-Since: " + c.since + "\r\n");
    EXPECT_EQ(r.status, c.status) << c.since;
    if (c.status == 304) {
      EXPECT_EQ(r.body, "") << c.since;
    }
  }
}

TEST_F(WharfEndToEndTest, ListingRowsShowSizesAndCutNames) {
  const HttpResponse r = Get(Port(), "/sizes/");
  ASSERT_EQ(r.status, 200);
  // Listings are sent without a Content-Type header.
  EXPECT_EQ(r.headers.count("content-type"), 0u);
  // The base href keeps the host name as configured, while the heading shows it in lower case.
  EXPECT_NE(r.body.find("<base href=\"http://TestHost/sizes/\">"), std::string::npos);
  EXPECT_NE(r.body.find("<h3>http://testhost/sizes/</h3>"), std::string::npos);
  // Sizes are right-aligned in 8 columns: four spaces plus "< 1K" for 1023 bytes, six spaces plus
  // "1K" for 1024.
  EXPECT_NE(r.body.find("    &lt; 1K <a href=\"http://TestHost/sizes/f1023.bin\">f1023.bin</a>"),
            std::string::npos);
  EXPECT_NE(r.body.find("      1K <a href=\"http://TestHost/sizes/f1024.bin\">f1024.bin</a>"),
            std::string::npos);
  const std::string longName = std::string(36, 'L') + ".txt";
  // The link text is cut to 32 characters, while the href keeps the full name.
  EXPECT_NE(r.body.find("<a href=\"http://TestHost/sizes/" + longName + "\">" +
                        std::string(32, 'L') + "</a> "),
            std::string::npos);
  EXPECT_NE(r.body.find("<a href=\"/\"> &Uuml;bergeordnetes Verzeichnis</a>"), std::string::npos);
}

TEST_F(WharfEndToEndTest, ListingDescribesMp3FilesThroughThePlugIn) {
  char exe[MAX_PATH];
  std::string folder(exe, GetModuleFileNameA(nullptr, exe, MAX_PATH));
  folder = folder.substr(0, folder.rfind('\\') + 1);
  // The test is skipped when the plug-in is not in the plugins folder beside the test program.
  if (GetFileAttributesA((folder + "plugins\\tunesift.dll").c_str()) == INVALID_FILE_ATTRIBUTES) {
    GTEST_SKIP() << "tunesift.dll is not built";
  }
  const HttpResponse r = Get(Port(), "/music/");
  ASSERT_EQ(r.status, 200);
  // "song.mp3" plus 25 spaces fills 33 columns; the title and the artist, each 10 characters, are
  // padded to 21.
  EXPECT_NE(r.body.find(">song.mp3</a>" + std::string(25, ' ') + "Song Title" +
                        std::string(11, ' ') + "The Artist" + std::string(11, ' ') + "128kbps "),
            std::string::npos)
      << r.body;
}

TEST_F(WharfEndToEndTest, OneBytePacketsParseTheSame) {
  // The If-Modified-Since date is earlier than the file's, so a 200 is expected, and the 300-byte
  // header stretches the request over many packets.
  const std::string request =
      "GET /page.html HTTP/1.0\r\nIf-Modified-Since: Sat, 05 Nov 1994 08:49:37 GMT\r\n"
      "X-Long: " +
      std::string(300, 'v') + "\r\n\r\n";
  const HttpResponse whole = Exchange(Port(), request);
  // A piece size of 1 sends each byte separately with a pause in between.
  const HttpResponse bytewise = Exchange(Port(), request, 1);
  EXPECT_EQ(bytewise.status, 200);
  EXPECT_EQ(bytewise.body, whole.body);
  // Only the header counts are compared, because the Date values may differ between the two
  // answers.
  EXPECT_EQ(bytewise.headers.size(), whole.headers.size());
  const HttpResponse redirect = Exchange(Port(), "GET /docs HTTP/1.0\r\n\r\n", 1);
  EXPECT_EQ(redirect.status, 302);
}

TEST_F(WharfEndToEndTest, RequestFollowedByAHalfCloseIsStillAnswered) {
  for (int round = 0; round < 5; ++round) {
    // The arguments are: whole request, 10 s timeout, and shutting down the send side right after
    // the request.
    const HttpResponse r = Exchange(Port(), "GET /page.html HTTP/1.0\r\n\r\n", 0, 10000, true);
    EXPECT_EQ(r.body, "<p>page</p>") << round;
  }
  const HttpResponse big = Exchange(Port(), "GET /big.bin HTTP/1.0\r\n\r\n", 0, 10000, true);
  // The whole large file must still arrive after the client's half-close.
  EXPECT_EQ(big.body.size(), 3u * 1024 * 1024 + 123);
}

TEST_F(WharfEndToEndTest, AccessLogHasADailyHeadingAndOneLinePerRequest) {
  // The query makes this request a 400, but it is still logged, with " ? " between path and query.
  Get(Port(), "/page.html?a=1");
  SYSTEMTIME now;
  GetLocalTime(&now);
  char name[64];
  std::snprintf(name, sizeof name, "log\\websvrlog_%04d%02d%02d.txt", now.wYear, now.wMonth,
                now.wDay);
  std::string log;
  // Log lines are written later, so the test polls for up to 5 s.
  ASSERT_TRUE(PollUntil(5000, [&] {
    log = ReadFileText(tree->Path(name));
    return log.find("/page.html ? a=1") != std::string::npos;
  }));
  EXPECT_EQ(log.substr(0, 13), "LogDatei f\xfcr ");
  const std::size_t headingEnd = log.find("\r\n\r\n");
  ASSERT_NE(headingEnd, std::string::npos);
  // The heading ends with ", " and the four-digit year, 6 characters, placed right before the
  // blank line.
  EXPECT_EQ(log.find(", " + std::to_string(now.wYear) + "\r\n\r\n"), headingEnd - 6);
  EXPECT_NE(log.find("  400  \t\t127.0.0.1\t/page.html ? a=1\r\n"), std::string::npos);
  // The heading occurs only once in the file.
  EXPECT_EQ(log.find("LogDatei", 1), std::string::npos);
}

// Lines wait in memory for the next write; stopping the server must not lose any of them.
TEST(WharfAccessLogTest, HoldsEveryRequestOnceTheServerHasStopped) {
  TempTree tree;
  for (const char* folder : {"pub", "priv", "log"}) tree.Folder(folder);
  tree.File("pub/page.html", "<p>page</p>");
  constexpr int kRequests = 25;
  std::string name;
  {
    WharfHost host(tree);
    ASSERT_TRUE(host.Started());
    for (int i = 0; i < kRequests; ++i) {
      ASSERT_EQ(Get(host.Port(), "/page.html?n=" + std::to_string(i)).status, 400);
    }
    SYSTEMTIME now;
    GetLocalTime(&now);
    char text[64];
    std::snprintf(text, sizeof text, "log\\websvrlog_%04d%02d%02d.txt", now.wYear, now.wMonth,
                  now.wDay);
    // The log name is taken while the host still runs, so it matches the day of the requests.
    name = text;
  }  // the host calls ServerStop and ends
  // No polling is needed: by now every line must already be on disk.
  const std::string log = ReadFileText(tree.Path(name));
  for (int i = 0; i < kRequests; ++i) {
    EXPECT_NE(log.find("\t/page.html ? n=" + std::to_string(i) + "\r\n"), std::string::npos) << i;
  }
}

}  // namespace
