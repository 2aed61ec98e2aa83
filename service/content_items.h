#pragma once

#include <string>
#include <string_view>
#include <vector>

// Content items as the settings list BN keeps them: "NUMBER<URL<JUMP<FILENAME<views<clicks<ALT",
// found by NUMBER.
namespace content_items {

// The file name a <DL> without FILENAME stores its item under.
std::string DefaultFileName(std::string_view number);
// A plain name inside the data folder: not empty, no path separator, drive colon or dot-only
// name. File names come from the network, which must not reach files elsewhere.
bool IsPlainFileName(std::string_view name);
// Removes the first item numbered `number`; the file name it had, empty when there was none.
std::string Remove(std::vector<std::string>& items, std::string_view number);
// Views and clicks of every item back to "0", after the service has taken them.
void ResetCounters(std::vector<std::string>& items);

// The fields the status document reports of one item.
struct Report {
  std::string number;
  std::string fileName;
  std::string views;
  std::string clicks;
};
Report ReportOf(std::string_view item);

}  // namespace content_items
