#include "wharf/target_rules.h"

#include <algorithm>

#include "wharf/text_util.h"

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
  if (path[p.size()] != '/') return std::nullopt;
  return path.substr(p.size());
}

bool IsConfined(std::string_view root, std::string_view fullPath) {
  if (root.empty() || fullPath.substr(0, root.size()) != root) return false;
  if (fullPath.size() == root.size() || root.back() == '\\') return true;
  return fullPath[root.size()] == '\\';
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
  if (value.size() < 7 || !StartsWithNoCase(value, "Basic")) return false;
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
