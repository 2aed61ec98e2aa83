// Where a URL path leads, on hostile paths. Beyond "no crash": whatever is served lies inside the
// root it was resolved from, and nothing inside the private root is served without credentials.
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "wharf/request.h"
#include "wharf/target_resolution.h"

namespace {

constexpr std::uint32_t kFile = 0x20;
constexpr char kCredentials[] = "dXNlcjpwdw==";  // user:pw
constexpr char kAuthorization[] = "Basic dXNlcjpwdw==";

std::string Lower(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return lower;
}

// Inside `root` (a folder path with its trailing backslash) or the root folder itself.
bool Inside(std::string_view path, std::string_view root) {
  const std::string p = Lower(path);
  const std::string r = Lower(root);
  return p.compare(0, r.size(), r) == 0 || p + "\\" == r;
}

// A file system as the system resolves names: both slashes separate, repeated separators fold,
// "." and ".." are resolved (never above the drive), trailing dots and blanks of a name vanish,
// and names compare without regard to case.
class ModelFiles : public TargetFileSystem {
 public:
  ModelFiles(std::string_view publicRoot, std::string_view privateRoot) : privateRoot(privateRoot) {
    AddFolder(publicRoot);
    AddFile(std::string(publicRoot) + "index.html");
    AddFolder(std::string(publicRoot) + "musik");
    AddFile(std::string(publicRoot) + "musik\\lied.mp3");
    AddFile(std::string(publicRoot) + "skript.exe");
    AddFolder(privateRoot);
    AddFile(std::string(privateRoot) + "geheim.txt");
    AddFile("C:\\boot.ini");
  }

  std::optional<std::string> FullPath(const std::string& path) const override {
    std::vector<std::string> parts;
    std::string part;
    auto close = [&parts](std::string& name) {
      while (!name.empty() && (name.back() == '.' || name.back() == ' ') && name != "." &&
             name != "..") {
        name.pop_back();
      }
      if (name == "..") {
        if (parts.size() > 1) parts.pop_back();
      } else if (!name.empty() && name != ".") {
        parts.push_back(name);
      }
      name.clear();
    };
    for (char c : path) {
      if (c == '\\' || c == '/') {
        close(part);
      } else {
        part.push_back(c);
      }
    }
    const bool endsWithSeparator = !path.empty() && (path.back() == '\\' || path.back() == '/');
    close(part);
    if (parts.empty()) return std::nullopt;
    std::string full;
    for (std::size_t i = 0; i < parts.size(); ++i) full += (i ? "\\" : "") + parts[i];
    if (endsWithSeparator || parts.size() == 1) full += '\\';
    return full;
  }

  std::optional<std::uint32_t> Attributes(const std::string& path) const override {
    std::string key = Lower(path);
    if (key.size() > 3 && key.back() == '\\') key.pop_back();
    const auto found = entries.find(key);
    if (found == entries.end()) return std::nullopt;
    return found->second;
  }

  bool ReachesPrivateRoot(const std::string& localPath) const override {
    return Inside(localPath, privateRoot);
  }

 private:
  void AddFolder(std::string_view path) {
    std::string key = Lower(path);
    if (key.size() > 3 && key.back() == '\\') key.pop_back();
    entries[key] = kAttributeFolder;
  }
  void AddFile(const std::string& path) { entries[Lower(path)] = kFile; }

  std::string privateRoot;
  std::map<std::string, std::uint32_t> entries;
};

void Check(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const uint8_t flags = data[0];
  // The user may keep the private folder inside the public one or apart from it.
  const std::string publicRoot = "C:\\web\\";
  const std::string privateRoot = flags & 1 ? "C:\\web\\privat\\" : "C:\\geheim\\";
  const bool authorized = flags & 2;
  const std::string authorization = kAuthorization;

  TargetRequest request;
  request.urlPath = std::string_view(reinterpret_cast<const char*>(data + 1), size - 1);
  request.authorization = authorized ? &authorization : nullptr;
  request.scriptKind = flags & 4 ? kScriptQueryOrPost : kScriptNone;
  TargetSettings settings;
  settings.publicRoot = publicRoot;
  settings.privateRoot = privateRoot;
  settings.privatePrefix = "/privat";
  settings.credentials = kCredentials;
  settings.hostName = "kunde.example";

  const ModelFiles files(publicRoot, privateRoot);
  const ResolvedTarget target = ResolveTarget(request, settings, files);
  if (target.status == 200 || target.status == 302) {
    Check(Inside(target.localPath, publicRoot) || Inside(target.localPath, privateRoot));
    if (Inside(target.localPath, privateRoot)) Check(authorized);
  }
  return 0;
}
