#include "publish/web_index_publisher.h"

#include <memory>

#include "base/file_time.h"
#include "base/text.h"
#include "config/client_settings.h"
#include "publish/index_builder.h"
#include "publish/web_index.h"

WebIndexPublisher::WebIndexPublisher(std::string programFolder, UncertifiedWarning warnUncertified)
    : programFolder(std::move(programFolder)), warnUncertified(std::move(warnUncertified)) {}

bool WebIndexPublisher::NeedsRebuild(const ClientSettings& settings) const {
  return IndexNeedsRebuild(settings, UnixNow());
}

void WebIndexPublisher::StartBuild(ClientSettings& settings) {
  if (settings.ICe != 1 || worker.Running()) return;
  // Without a folder the index would go to the root of the current drive.
  if (Trim(settings.ServerPublicDir, " ").empty()) return;

  auto builder = std::make_shared<CIndexBuilder>(programFolder, settings.ServerPublicDir);
  builder->LoadPlugins();
  if (!builder->UncertifiedPaths().empty() && warnUncertified) {
    warnUncertified(builder->UncertifiedPaths());
  }
  // The worker holds the only reference from here on and so destroys the builder.
  worker.Start([builder = std::move(builder)](const std::atomic<bool>& stop) mutable {
    builder->BuildIndex(stop);
    builder.reset();
  });
  settings.LstID = settings.ServerPublicDir;
  settings.LstIC = static_cast<int>(UnixNow());
}
