/*
 * Runs the web server by loading wharf.dll afresh for each start and unloading it on each stop.
 * Update is the entry point: it stops everything, or starts a due index build, rebuilds the fields
 * from the settings and an optional port override, and restarts the library. The library object
 * exists only between a successful start and the next Stop, so IsRunning, ConnectionCount and
 * KeepaliveQuery report 0 or nothing while it is absent.
 */
#include "publish/web_server_control.h"

#include <windows.h>

#include <optional>

#include "base/module_path.h"
#include "config/client_settings.h"
#include "publish/index_builder.h"
#include "publish/local_file_time.h"
#include "wharf/wharf_library.h"

namespace {

constexpr char kLibraryName[] = "wharf.dll";
// Tests and the demo cannot use port 80; this names the port to use instead.
constexpr char kPortVariable[] = "TOLVANE_WEB_PORT";
constexpr DWORD kMaxVariableLength = 32;

// An unset or empty variable gives nothing.
std::optional<std::string> PortOverride() {
  char text[kMaxVariableLength + 1] = {};
  // When the value does not fit the 33-byte buffer, the call returns the size it needs, terminator
  // included, so any length above 32 means too long; a fitting value returns its length without
  // the terminator.
  const DWORD length = GetEnvironmentVariableA(kPortVariable, text, sizeof text);
  if (length == 0) return std::nullopt;
  // Too long for a port: handed on as is, so it is refused like any other bad value.
  if (length > kMaxVariableLength) return std::string(kMaxVariableLength + 1, 'x');
  return std::string(text, length);
}

}  // namespace

CWebServerControl::CWebServerControl(std::string userDomain,
                                     WebIndexPublisher::UncertifiedWarning warnUncertified)
    : userDomain(std::move(userDomain)), index(ProgramFolder(), std::move(warnUncertified)) {}

CWebServerControl::~CWebServerControl() {
  Stop();
}

void CWebServerControl::Update(ClientSettings& settings) {
  if (!WebServerWanted(settings)) {
    Stop();
    return;
  }
  // The build runs in the background; the server does not wait for it.
  if (index.NeedsRebuild(settings)) index.StartBuild(settings);
  const std::optional<std::string> port = PortOverride();
  // The fields are rebuilt on every update, so a changed setting reaches the server through the
  // restart below.
  SetFields(ServerFieldsFromSettings(settings, userDomain, ProgramFolder(),
                                     port ? std::optional<std::string_view>(*port) : std::nullopt));
  LoadAndStart();
}

int CWebServerControl::LoadAndStart() {
  // A running server is stopped and its library unloaded first, so each call starts from a fresh
  // load.
  if (library) Stop();
  auto loaded = std::make_unique<WharfLibrary>();
  if (!loaded->Load(kLibraryName)) return 0;
  // These are pointers into the strings of fields, so fields must not change before setProperties
  // has been called.
  const ServerProperties properties{fields.port,
                                    fields.hostName.c_str(),
                                    fields.publicRoot.c_str(),
                                    fields.privateRoot.c_str(),
                                    fields.credentials.c_str(),
                                    fields.accountName.c_str(),
                                    fields.privatePrefix.c_str(),
                                    fields.siteAddress.c_str(),
                                    fields.logFolder.c_str()};
  loaded->setProperties(&properties);
  // A failed start is not stopped: unloading the library takes down what it set up.
  if (loaded->start() != 0) library = std::move(loaded);
  return 1;
}

int CWebServerControl::Stop() {
  if (!library) return 0;
  const int stopped = library->stop();
  // The library is unloaded whatever stop returned, so the next start always loads it afresh.
  library.reset();
  return stopped == 1 ? 1 : 0;
}

int CWebServerControl::IsRunning() const {
  return library ? library->isRunning() : 0;
}

int CWebServerControl::ConnectionCount() const {
  return library ? library->connectionCount() : 0;
}

std::string CWebServerControl::KeepaliveQuery(const ClientSettings& settings) const {
  // running is always true from here on, since a stopped server sends no report.
  const bool running = IsRunning() == 1;
  if (!running) return {};
  return KeepaliveServerQuery(settings, running,
                              PublishedIndexStatus(PublishedIndexPath(settings.ServerPublicDir)),
                              ConnectionCount());
}

std::optional<IndexFileStatus> PublishedIndexStatus(const std::string& path) {
  WIN32_FILE_ATTRIBUTE_DATA data{};
  // Any failure of the attribute query, a missing file included, gives nothing.
  if (!GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data)) return std::nullopt;
  return IndexFileStatus{LocalIndexTime(data.ftLastWriteTime),
                         FileSizeOf(data.nFileSizeHigh, data.nFileSizeLow)};
}
