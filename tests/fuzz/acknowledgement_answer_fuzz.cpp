// The acknowledgement answer parser on hostile bytes. Beyond "no crash": the result is 0 or 1,
// a refused answer always leaves an error text, ASeqNr moves only for an accepted one, and no
// file name of a download or removal leaves the data folder.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "config/client_settings.h"
#include "service/acknowledgement_answer.h"
#include "service/content_items.h"

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

class CountedActions : public AnswerActions {
 public:
  explicit CountedActions(size_t size) : size(size) {}
  void RunCommand(const std::string& word, const std::string& argument) override {
    Check(word.size() + argument.size() <= size);
  }
  void ShowNews(const std::string& text) override { Check(text.size() <= size); }
  void StartDownload(const std::string& url, const std::string& fileName) override {
    Check(!url.empty());
    Check(content_items::IsPlainFileName(fileName));
  }
  void DeleteContentFile(const std::string& fileName) override {
    Check(content_items::IsPlainFileName(fileName));
  }

 private:
  size_t size;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const std::string_view answer(reinterpret_cast<const char*>(data), size);
  ClientSettings settings("C:\\T\\");
  settings.BN = {"1<u<j<f.gif<1<1<a"};
  settings.ST = {"1<1<1"};
  AcknowledgementStatus status;
  CountedActions actions(size);
  const int result = ParseAcknowledgementAnswer(answer, settings, status, actions);
  Check(result == 0 || result == 1);
  Check(settings.ASeqNr == result);
  if (result == 0) Check(!status.lastErrorText.empty() && settings.sendDebugInfo == 1);
  Check(status.attempts <= 1);
  return 0;
}
