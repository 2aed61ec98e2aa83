// Target resolution over a fake file system: every answer it can give, and no path outside the
// root it started from.
#include "wharf/target_resolution.h"

#include <map>
#include <vector>

#include <gtest/gtest.h>

#include "wharf/request.h"

namespace {

// The attribute value the fake reports for plain files. Only kAttributeFolder marks folders here.
constexpr std::uint32_t kFile = 0x20;

// Paths as the system would spell them; FullPath folds "." and ".." like the system does.
class FakeFiles : public TargetFileSystem {
 public:
  // Splits at backslashes and rebuilds the path. A single dot is dropped, and two dots drop the
  // last part but never the first, so D:\web\docs\..\..\secret.txt folds to D:\secret.txt and no
  // path climbs above the drive. An empty part is kept only at the start or end, so a trailing
  // backslash survives. Never returns nullopt.
  std::optional<std::string> FullPath(const std::string& path) const override {
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (start <= path.size()) {
      std::size_t end = path.find('\\', start);
      if (end == std::string::npos) end = path.size();
      const std::string part = path.substr(start, end - start);
      if (part == "..") {
        if (parts.size() > 1) parts.pop_back();
      } else if (part != "." && !(part.empty() && !parts.empty() && end != path.size())) {
        parts.push_back(part);
      }
      start = end + 1;
    }
    std::string full;
    for (std::size_t i = 0; i < parts.size(); ++i) full += (i ? "\\" : "") + parts[i];
    return full;
  }
  std::optional<std::uint32_t> Attributes(const std::string& path) const override {
    // A folder is found with or without its trailing backslash.
    std::string key = path;
    if (key.size() > 3 && key.back() == '\\') key.pop_back();
    const auto it = entries.find(key);
    if (it == entries.end()) return std::nullopt;
    return it->second;
  }
  // Any local path beginning D:\web\inner reaches the private root, so /inner/x.txt needs
  // credentials even though it lies under the public root.
  bool ReachesPrivateRoot(const std::string& localPath) const override {
    return localPath.rfind("D:\\web\\inner", 0) == 0;
  }

  // D:\secret.txt lies outside both roots and exists, so an escape that slipped through would show
  // as 200 rather than 404.
  std::map<std::string, std::uint32_t> entries = {
      {"D:\\web", kAttributeFolder},        {"D:\\web\\a.txt", kFile},
      {"D:\\web\\run.bat", kFile},          {"D:\\web\\docs", kAttributeFolder},
      {"D:\\web\\docs\\index.html", kFile}, {"D:\\web\\inner", kAttributeFolder},
      {"D:\\web\\inner\\x.txt", kFile},     {"D:\\secret.txt", kFile},
      {"D:\\priv", kAttributeFolder},       {"D:\\priv\\p.txt", kFile},
  };
};

TEST(TargetResolutionTest, AnswersEachKindOfTarget) {
  const std::string good = "Basic dXNlcjpwYXNz";
  const std::string bad = "Basic d3Jvbmc=";
  // Public root, private root, private URL prefix, expected Basic token, host and port, as the
  // cases bear out.
  const TargetSettings settings{"D:\\web", "D:\\priv", "/privat", "dXNlcjpwYXNz", "host", 80};
  // Only the 200 and 302 answers carry a local path. A path climbing out of either root gives 400
  // even with good credentials, a missing one 404. Components after a file are dropped, and a
  // script request on a non-script file is refused.
  const struct {
    const char* url;
    const std::string* authorization;
    int scriptKind;
    int status;
    const char* localPath;
  } cases[] = {
      {"/a.txt", nullptr, kScriptNone, 200, "D:\\web\\a.txt"},
      {"a.txt", nullptr, kScriptNone, 200, "D:\\web\\a.txt"},
      {"/a.txt/more", nullptr, kScriptNone, 200, "D:\\web\\a.txt"},
      {"/docs/", nullptr, kScriptNone, 200, "D:\\web\\docs\\index.html"},
      {"/docs", nullptr, kScriptNone, 302, "D:\\web\\docs"},
      {"/missing/x", nullptr, kScriptNone, 404, ""},
      {"/../secret.txt", nullptr, kScriptNone, 400, ""},
      {"/docs/../../secret.txt", nullptr, kScriptNone, 400, ""},
      {"/con", nullptr, kScriptNone, 400, ""},
      {"/a.txt::$DATA", nullptr, kScriptNone, 400, ""},
      {"/privat/p.txt", nullptr, kScriptNone, 401, ""},
      {"/privat/p.txt", &bad, kScriptNone, 401, ""},
      {"/privat/p.txt", &good, kScriptNone, 200, "D:\\priv\\p.txt"},
      {"/privat/../../secret.txt", &good, kScriptNone, 400, ""},
      {"/inner/x.txt", nullptr, kScriptNone, 401, ""},
      {"/inner/x.txt", &good, kScriptNone, 200, "D:\\web\\inner\\x.txt"},
      {"/run.bat", nullptr, kScriptQueryOrPost, 200, "D:\\web\\run.bat"},
      {"/a.txt", nullptr, kScriptQueryOrPost, 400, ""},
  };
  const FakeFiles files;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.url);
    const ResolvedTarget target =
        ResolveTarget({c.url, c.authorization, c.scriptKind}, settings, files);
    EXPECT_EQ(target.status, c.status);
    EXPECT_EQ(target.localPath, c.localPath);
  }
}

TEST(TargetResolutionTest, FolderWithoutSlashIsSentToItsAddress) {
  const TargetSettings settings{"D:\\web", "D:\\priv", "/privat", "t", "host", 8080};
  const std::string auth = "Basic t";
  const FakeFiles files;
  // The redirect names port 8080 because it is not 80, and it ends the folder with a slash.
  EXPECT_EQ(ResolveTarget({"/docs", nullptr, kScriptNone}, settings, files).redirectAddress,
            "http://host:8080/docs/");
  // The private prefix alone names the private root, which is listed, not redirected.
  const ResolvedTarget privateRoot =
      ResolveTarget({"/privat", &auth, kScriptNone}, settings, files);
  EXPECT_EQ(privateRoot.status, 200);
  EXPECT_EQ(privateRoot.localPath, "D:\\priv");
}

TEST(TargetResolutionTest, AScriptTargetKeepsItsKind) {
  const TargetSettings settings{"D:\\web", "", "", "", "host", 80};
  const FakeFiles files;
  const ResolvedTarget target =
      ResolveTarget({"/run.bat", nullptr, kScriptQueryOrPost}, settings, files);
  // A query or POST aimed at a .bat file comes back marked as a program. The attributes the fake
  // reported pass through unchanged.
  EXPECT_EQ(target.scriptKind, kScriptProgram);
  EXPECT_EQ(target.attributes, kFile);
}

}  // namespace
