/*
 * Small text rules behind target resolution: matching URL paths against the private prefix,
 * checking that a full path stays inside a root, spotting device names, classifying script files,
 * checking Basic credentials and building redirect addresses. Each function works on the text
 * alone and touches no file.
 */
#include "wharf/target_rules.h"

#include <algorithm>

#include "base/text.h"

// Tried in this order inside a folder; the first one that exists as a file is served.
const char* const kDefaultDocuments[4] = {"default.html", "default.htm", "index.html", "index.htm"};

std::string WithLeadingSlash(std::string_view path) {
  if (!path.empty() && path.front() == '/') return std::string(path);
  return "/" + std::string(path);
}

std::optional<std::string> PrivateRemainder(std::string_view urlPath, std::string_view prefix) {
  const std::string p = WithLeadingSlash(prefix);
  const std::string path = WithLeadingSlash(urlPath);
  if (!StartsWithNoCase(path, p)) return std::nullopt;
  if (path.size() == p.size()) return std::string("/");
  // The prefix must end at a segment boundary: with prefix priv, /priv gives /, /priv/a gives /a,
  // and /private is not private.
  if (path[p.size()] != '/') return std::nullopt;
  return path.substr(p.size());
}

bool IsConfined(std::string_view root, std::string_view fullPath) {
  if (root.empty() || fullPath.substr(0, root.size()) != root) return false;
  // The prefix comparison is case-sensitive and must end at a backslash, so root C:\web accepts
  // C:\web\a but not C:\webx\a; a root that ends in a backslash already supplies the boundary.
  if (fullPath.size() == root.size() || root.back() == '\\') return true;
  return fullPath[root.size()] == '\\';
}

bool IsInsideNoCase(std::string_view folder, std::string_view path) {
  if (folder.empty() || path.size() < folder.size() ||
      LowerCaseText(path.substr(0, folder.size())) != LowerCaseText(folder)) {
    return false;
  }
  return path.size() == folder.size() || folder.back() == '\\' || path[folder.size()] == '\\';
}

bool NamesDevice(std::string_view path) {
  static const char* const kDevices[] = {"con", "prn", "aux", "nul", "clock$", "conin$", "conout$"};
  std::size_t start = 0;
  // Every segment between slashes or backslashes is checked, including an empty last one, so
  // /a/con.txt and /a/COM1 are both caught while com0 and console pass.
  while (start <= path.size()) {
    std::size_t end = path.find_first_of("/\\", start);
    if (end == std::string_view::npos) end = path.size();
    std::string_view name = path.substr(start, end - start);
    // The system ignores an extension, a stream name and trailing dots and spaces.
    name = name.substr(0, name.find_first_of(".:"));
    while (!name.empty() && name.back() == ' ') name.remove_suffix(1);
    for (const char* device : kDevices) {
      if (EqualsNoCase(name, device)) return true;
    }
    if (name.size() == 4 && (StartsWithNoCase(name, "com") || StartsWithNoCase(name, "lpt")) &&
        name[3] >= '1' && name[3] <= '9') {
      return true;
    }
    start = end + 1;
  }
  return false;
}

std::string TrimRootBackslash(std::string_view root) {
  std::string r(root);
  if (r.size() > 2 && r.back() == '\\' && r[r.size() - 2] != ':') r.pop_back();
  return r;
}

std::string ExtensionWithDot(std::string_view localPath) {
  const std::size_t dot = localPath.rfind('.');
  return dot == std::string_view::npos ? std::string() : std::string(localPath.substr(dot));
}

int ScriptKindOfFile(std::string_view localPath) {
  const std::size_t dot = localPath.rfind('.');
  if (dot == std::string_view::npos) return 0;
  const std::string_view ext = localPath.substr(dot + 1);
  if (EqualsNoCase(ext, "bat") || EqualsNoCase(ext, "exe")) return 2;
  if (EqualsNoCase(ext, "dll")) return 4;
  return 0;
}

bool IsAuthorized(const std::string* authorization, std::string_view expected) {
  if (authorization == nullptr || expected.empty()) return false;
  const std::string_view value = Trim(*authorization);
  // The value needs the scheme word, one space and at least one token byte; the token is compared
  // as received, still in Base64.
  if (value.size() < 7 || !StartsWithNoCase(value, "Basic") || value[5] != ' ') return false;
  const std::string_view token = value.substr(6);
  // Compare every byte so the time taken does not tell how much of a guess was right.
  unsigned difference = token.size() != expected.size() ? 1u : 0u;
  for (std::size_t i = 0; i < token.size(); ++i) {
    difference |= static_cast<unsigned char>(token[i]) ^
                  static_cast<unsigned char>(expected[i % expected.size()]);
  }
  return difference == 0;
}

std::string RedirectAddress(std::string_view hostName, int port, std::string_view privatePrefix,
                            std::string_view root, std::string_view folder) {
  std::string relative(folder.substr(std::min(root.size(), folder.size())));
  while (!relative.empty() && relative.front() == '\\') relative.erase(0, 1);
  for (char& c : relative) {
    if (c == '\\') c = '/';
  }
  std::string address = "http://" + std::string(hostName);
  if (port != 80) address += ":" + std::to_string(port);
  if (!privatePrefix.empty()) address += WithLeadingSlash(privatePrefix);
  address += "/" + relative;
  if (!relative.empty()) address += "/";
  return address;
}
