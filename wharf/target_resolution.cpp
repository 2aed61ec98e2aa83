/*
 * Turns a decoded URL path, the settings and a file-system view into an error status, a redirect,
 * or a local path with its attributes and script kind. The path is screened and a root chosen. The
 * joined path is then normalized by the system and kept under that root, and walked up to its
 * nearest existing entry; folders get a default document.
 */
#include "wharf/target_resolution.h"

#include "wharf/request.h"
#include "wharf/target_rules.h"

namespace {

ResolvedTarget Answer(int status) {
  ResolvedTarget target;
  target.status = status;
  return target;
}

std::string JoinRoot(std::string_view root, std::string_view urlPath) {
  std::string joined(root);
  std::string_view path = urlPath;
  if (!joined.empty() && joined.back() == '\\' && !path.empty() && path.front() == '/') {
    path.remove_prefix(1);
  }
  for (char c : path) joined.push_back(c == '/' ? '\\' : c);
  return joined;
}

bool IsFolder(std::uint32_t attributes) {
  return (attributes & kAttributeFolder) != 0;
}

// A missing target's nearest existing ancestor: a file there serves the request (the rest is
// extra path), a folder or nothing means "not found".
std::optional<std::uint32_t> NearestExisting(std::string& local, const TargetFileSystem& files) {
  std::optional<std::uint32_t> attributes = files.Attributes(local);
  while (!attributes) {
    const std::size_t cut = local.rfind('\\');
    if (cut == std::string::npos || cut == 0) return std::nullopt;
    local.resize(cut);
    attributes = files.Attributes(local);
    // An ancestor that is a folder ends the walk with nothing; otherwise local is left shortened
    // to the file found, e.g. C:\web\x.dll for C:\web\x.dll\info.
    if (attributes && IsFolder(*attributes)) return std::nullopt;
  }
  return attributes;
}

}  // namespace

ResolvedTarget ResolveTarget(const TargetRequest& request, const TargetSettings& settings,
                             const TargetFileSystem& files) {
  const std::string_view url = request.urlPath;
  // A decoded zero byte would end the path early in every file call; a colon names a drive or
  // a stream (x.txt::$DATA), never a file; a device name opens the device.
  if (url.find('\0') != std::string_view::npos || url.find(':') != std::string_view::npos ||
      NamesDevice(url)) {
    return Answer(400);
  }
  const bool authorized = IsAuthorized(request.authorization, settings.credentials);
  bool folderFlag = !url.empty() && url.back() == '/';
  std::string path = WithLeadingSlash(url);
  std::string_view root = settings.publicRoot;
  const std::optional<std::string> privatePath = PrivateRemainder(path, settings.privatePrefix);
  if (privatePath) {
    if (!authorized) return Answer(401);
    root = settings.privateRoot;
    path = *privatePath;
  }

  const std::optional<std::string> full = files.FullPath(JoinRoot(root, path));
  if (!full || !IsConfined(root, *full)) return Answer(400);

  std::string local = *full;
  std::optional<std::uint32_t> attributes = NearestExisting(local, files);
  if (!attributes) return Answer(404);
  if (!privatePath && !authorized && files.ReachesPrivateRoot(local)) return Answer(401);
  if (local.size() >= 3 && local.back() == '\\' && local[local.size() - 2] != ':') {
    local.pop_back();
    folderFlag = true;
  }

  ResolvedTarget target;
  if (IsFolder(*attributes)) {
    // A folder named without a trailing slash is answered with a redirect to its own address
    // ending in a slash.
    if (!folderFlag) {
      target.status = 302;
      target.redirectAddress =
          RedirectAddress(settings.hostName, settings.port,
                          privatePath ? settings.privatePrefix : std::string_view(), root, local);
      target.localPath = std::move(local);
      return target;
    }
    for (const char* document : kDefaultDocuments) {
      std::string candidate = local + (local.back() == '\\' ? "" : "\\") + document;
      const std::optional<std::uint32_t> found = files.Attributes(candidate);
      if (found && !IsFolder(*found)) {
        local = std::move(candidate);
        attributes = found;
        break;
      }
    }
  }
  target.scriptKind = request.scriptKind;
  // For a file target of a query or post, the kind is taken from the file's extension instead, and
  // a file of no script kind is refused.
  if (!IsFolder(*attributes) && target.scriptKind == kScriptQueryOrPost) {
    target.scriptKind = ScriptKindOfFile(local);
    if (target.scriptKind == kScriptNone) return Answer(400);
  }
  target.localPath = std::move(local);
  target.attributes = *attributes;
  return target;
}
