#pragma once

#include <functional>
#include <string>
#include <vector>

#include "publish/index_build_thread.h"

struct ClientSettings;

// Decides when the public folder's index is rebuilt and starts one build at a time.
class WebIndexPublisher {
 public:
  // Shown the full paths of plug-ins that do not declare themselves certified.
  using UncertifiedWarning = std::function<void(const std::vector<std::string>&)>;

  // `programFolder` ends in a backslash.
  WebIndexPublisher(std::string programFolder, UncertifiedWarning warnUncertified);

  bool NeedsRebuild(const ClientSettings& settings) const;
  // Loads the plug-ins here, warns about uncertified ones and hands the rest of the build to the
  // worker. Nothing happens while the check is off, a build runs or no public folder is set.
  // Notes the folder and the time of the start in LstID and LstIC.
  void StartBuild(ClientSettings& settings);
  bool Building() const { return worker.Running(); }

 private:
  std::string programFolder;
  UncertifiedWarning warnUncertified;
  IndexBuildThread worker;
};
