/*
 * Turns the session state into the two type codes of a keepalive, builds the keepalive URL, and
 * resolves the index-file path and the period override. ChooseKeepaliveCodes is the only function
 * here that changes its arguments: it clears the post flags it reports through, so the
 * first-report code goes out once per request and later calls give the regular code.
 */
#include "dialup/keepalive_cycle.h"

#include <charconv>

namespace {

// A first report after the request, or the regular one; either way the request is reported.
int ActiveCode(int& postFlag) {
  // Post flag 1, which a new request sets, marks the first report; any other value gives the
  // regular code.
  const int code = postFlag == 1 ? kCodeFirstReport : kCodeRegular;
  postFlag = 0;
  return code;
}

// Never gives the first-report code; the flag is cleared only for an Active request, and an
// inactive feature reports 0.
int CodeIfActive(FeatureRequest request, int code, int& postFlag) {
  if (request != FeatureRequest::Active) return kCodeInactive;
  postFlag = 0;
  return code;
}

}  // namespace

KeepaliveCodes ChooseKeepaliveCodes(OnlineState state, FeatureRequest onlineRequest,
                                    FeatureRequest webServerRequest, int& onlinePostFlag,
                                    int& webServerPostFlag, int keepalivesDone) {
  const bool onlineActive = onlineRequest == FeatureRequest::Active;
  const bool webServerActive = webServerRequest == FeatureRequest::Active;
  switch (state) {
    case OnlineState::TestDialUp:
    case OnlineState::TestLan:
      // The test states always report the test code for online switching, even without an Active
      // request.
      onlinePostFlag = 0;
      return {kCodeTest, webServerActive ? ActiveCode(webServerPostFlag) : kCodeInactive};
    case OnlineState::SharedOnline:
      return {CodeIfActive(onlineRequest, kCodeShared, onlinePostFlag),
              CodeIfActive(webServerRequest, kCodeShared, webServerPostFlag)};
    default:
      // Once a keepalive has been answered in this cycle, both features report the regular code
      // and a pending first report is dropped.
      if (keepalivesDone > 0) {
        return {CodeIfActive(onlineRequest, kCodeRegular, onlinePostFlag),
                CodeIfActive(webServerRequest, kCodeRegular, webServerPostFlag)};
      }
      return {onlineActive ? ActiveCode(onlinePostFlag) : kCodeInactive,
              webServerActive ? ActiveCode(webServerPostFlag) : kCodeInactive};
  }
}

std::string KeepaliveUrl(const KeepaliveQuery& query) {
  std::string url = "http://" + query.host + "/keepalive.php";
  url += "?login=" + query.user;
  url += "&seqnr=" + std::to_string(query.keepalivesAnswered);
  url += "&fromisdn=" + query.fromIsdn;
  url += "&version=";
  url += kKeepaliveVersion;
  url += "&msnlistversion=" + query.msnListVersion;
  url += "&password=" + query.cryptedPassword;
  // Sends the counter plus one, widened first so that INT_MAX cannot overflow.
  url += "&icallcount=" + std::to_string(static_cast<int64_t>(query.acknowledgeCounter) + 1);
  url += "&type=" + std::to_string(query.codes.type);
  url += "&fktype=" + std::to_string(query.codes.fktype);
  if (query.server) {
    const KeepaliveServerFields& server = *query.server;
    if (server.reportIndex) {
      // A missing index file is reported with empty values.
      url += "&indexdate=" + server.indexDate;
      url += "&indexsize=";
      if (server.indexSize) url += std::to_string(*server.indexSize);
    }
    url += "&openprocs=" + std::to_string(server.openConnections);
  }
  return url;
}

std::string IndexFilePath(std::string_view publicFolder) {
  std::string path(publicFolder);
  // "C:\web" and "C:\web\" both give "C:\web\lumbrel_new.lbd".
  if (path.empty() || path.back() != '\\') path += '\\';
  return path + kIndexFileName;
}

int KeepalivePeriodFromOverride(std::string_view text) {
  int seconds = 0;
  const char* end = text.data() + text.size();
  // stop == end turns down trailing text: "15" gives 15, while "15s", "0", "-5", "45" and an empty
  // text all give 30.
  const auto [stop, error] = std::from_chars(text.data(), end, seconds);
  const bool valid = error == std::errc() && stop == end && seconds >= 1;
  return valid && seconds <= kKeepalivePeriodSeconds ? seconds : kKeepalivePeriodSeconds;
}
