/*
 * Keeps the BN settings list of content items, each a '<'-separated string, and edits it by item
 * number. Fields splits an item and Join puts it back together, so a field can be rewritten and
 * the rest stays as it was. Remove hands back the removed item's file name. ResetCounters zeroes
 * the counters once they have been reported. ReportOf pulls out the fields the status document
 * sends.
 */
#include "service/content_items.h"

namespace content_items {

namespace {

// Positions of the fields after splitting at '<'; for example, FILENAME is the fourth field, at
// index 3.
enum Field { kNumber = 0, kUrl, kJump, kFileName, kViews, kClicks, kAlt };

// Each '<' starts a new field, and empty fields are kept. "7<u<j<f<3<1<a" gives seven fields. ""
// gives one empty field, and a trailing '<' gives an empty last field.
std::vector<std::string> Fields(std::string_view item) {
  std::vector<std::string> fields;
  size_t start = 0;
  for (;;) {
    const size_t end = item.find('<', start);
    fields.emplace_back(item.substr(start, end - start));
    if (end == std::string_view::npos) return fields;
    start = end + 1;
  }
}

// The inverse of Fields: joining the split of any item gives the item back unchanged.
std::string Join(const std::vector<std::string>& fields) {
  std::string text;
  for (size_t i = 0; i < fields.size(); ++i) {
    if (i > 0) text += '<';
    text += fields[i];
  }
  return text;
}

// The number must be followed by '<'. So item "12<..." does not match number "1", and an item that
// is only "12" matches nothing.
bool IsNumbered(std::string_view item, std::string_view number) {
  return item.size() > number.size() && item.substr(0, number.size()) == number &&
         item[number.size()] == '<';
}

}  // namespace

std::string DefaultFileName(std::string_view number) {
  return "__d0lx" + std::string(number) + "f.d01";
}

bool IsPlainFileName(std::string_view name) {
  // Rejects "", "a/b", "a\\b" and "C:x". The next check rejects "." and "..", but a name such as
  // "..a" is kept.
  if (name.empty() || name.find_first_of("\\/:") != std::string_view::npos) return false;
  return name.find_first_not_of('.') != std::string_view::npos;
}

std::string Remove(std::vector<std::string>& items, std::string_view number) {
  for (auto it = items.begin(); it != items.end(); ++it) {
    if (!IsNumbered(*it, number)) continue;
    const std::vector<std::string> fields = Fields(*it);
    items.erase(it);
    // Only the first match is erased, so a second item with the same number stays. An item with
    // fewer than four fields has no file name and gives "".
    return fields.size() > kFileName ? fields[kFileName] : std::string();
  }
  return {};
}

void ResetCounters(std::vector<std::string>& items) {
  for (std::string& item : items) {
    std::vector<std::string> fields = Fields(item);
    // Items with fewer than five fields stay as they are. An item with exactly five fields has no
    // clicks field, so only its views are reset.
    if (fields.size() <= kViews) continue;
    fields[kViews] = "0";
    if (fields.size() > kClicks) fields[kClicks] = "0";
    item = Join(fields);
  }
}

Report ReportOf(std::string_view item) {
  const std::vector<std::string> fields = Fields(item);
  auto field = [&fields](size_t index) {
    return index < fields.size() ? fields[index] : std::string();
  };
  auto counter = [&field](size_t index) {
    std::string value = field(index);
    return value.empty() ? std::string("0") : value;
  };
  // Missing fields come back empty, but missing or empty counters come back as "0". So "5<u<j<f"
  // reports views "0" and clicks "0".
  return {field(kNumber), field(kFileName), counter(kViews), counter(kClicks)};
}

}  // namespace content_items
