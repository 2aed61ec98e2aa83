// The settings loader over a store holding arbitrary values, as a damaged or hand-edited registry
// may. Beyond "no crash": lists stay within their cap, and what was loaded survives a save and a
// second load unchanged, except that each load and save normalises the rotation queues, which
// drops at most one entry from the head of each.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "config/client_settings.h"
#include "config/profile_store.h"

namespace {

// Both ClientSettings objects are built on this folder, so the two saves can differ only by what
// passed through the store.
constexpr char kProgramFolder[] = "C:\\Tolvane\\";

// Names the loader looks for, so the fuzzer need not guess them; any other name is made of the
// input's bytes.
constexpr std::string_view kSections[] = {"Settings",      "Settings\\BNs", "Settings\\MSNs",
                                          "Settings\\STs", "Settings\\SMs", "Settings\\SLs"};
// Count keys sit beside a few indexed item names such as MSN1 and SL2, so a stored count can
// disagree with the items present.
constexpr std::string_view kKeys[] = {"User",
                                      "CryptedPW",
                                      "AcknowledgeCounter",
                                      "ConnectionType",
                                      "LogFileLevel",
                                      "OnlineTimeout",
                                      "OnlinePasswort",
                                      "Serverpu",
                                      "ServerPublicDir",
                                      "BNCount",
                                      "MSNCount",
                                      "STCount",
                                      "SMCount",
                                      "SLCount",
                                      "BN0",
                                      "MSN0",
                                      "MSN1",
                                      "ST0",
                                      "SM0",
                                      "SL2"};

// Reads the fuzz bytes front to back and never fails: once they run out every byte reads as 0.
class Input {
 public:
  Input(const uint8_t* data, std::size_t size) : data(data), size(size) {}
  bool Empty() const { return at >= size; }
  uint8_t Byte() { return at < size ? data[at++] : 0; }
  // Big-endian from the next four bytes: 01 02 03 04 gives 0x01020304; with only 01 left the rest
  // count as 0, giving 0x01000000, and values from 0x80000000 come out negative.
  int Int() {
    uint32_t value = 0;
    for (int i = 0; i < 4; ++i) value = value << 8 | Byte();
    return static_cast<int>(value);
  }
  // A length byte of 0 to 255 and then that many bytes, fewer if the input ends: 03 'a' 'b' at the
  // end gives "ab".
  std::string Text() {
    const std::size_t length = Byte();
    std::string text;
    while (text.size() < length && !Empty()) text.push_back(static_cast<char>(Byte()));
    return text;
  }

 private:
  const uint8_t* data;
  std::size_t size;
  std::size_t at = 0;
};

// Each record is a choice byte, a key, a type byte and a value, read until the input runs out. The
// choice picks the section modulo six, and its top bit picks a key read from the input: 0x83 gives
// index 5, Settings\SLs, with a key read by Text.
MemoryProfileStore StoreFrom(Input& input) {
  MemoryProfileStore store;
  while (!input.Empty()) {
    const uint8_t choice = input.Byte();
    const std::string_view section = kSections[choice % std::size(kSections)];
    const std::string key =
        choice & 0x80 ? input.Text() : std::string(kKeys[input.Byte() % std::size(kKeys)]);
    MemoryProfileStore::Value value;
    // Type Other carries neither number nor text, so the loader also meets a value of the wrong
    // kind under a known name.
    switch (input.Byte() % 3) {
      case 0:
        value.type = MemoryProfileStore::Type::Int;
        value.number = input.Int();
        break;
      case 1:
        value.type = MemoryProfileStore::Type::String;
        value.text = input.Text();
        break;
      default:
        value.type = MemoryProfileStore::Type::Other;
        break;
    }
    store.SetRaw(section, key, value);
  }
  return store;
}

void Check(bool condition) {
  if (!condition) std::abort();
}

// The rotation queues' entries and their counters, which normalisation may change.
bool IsQueueValue(std::string_view section, std::string_view name) {
  constexpr std::string_view kQueues[] = {"ST", "SM", "SL"};
  for (std::string_view queue : kQueues) {
    const std::string itemSection = "Settings\\" + std::string(queue) + "s";
    if (section == itemSection) return true;
    if (section == "Settings" && name.substr(0, queue.size()) == queue) return true;
  }
  return false;
}

// After must be the tail of before, at most one shorter: before {a, b, c} passes with {b, c} or
// {a, b, c} but fails with {a, b}.
void CheckHeadDroppedAtMostOnce(const ActionList& before, const ActionList& after) {
  Check(after.size() <= before.size() && before.size() - after.size() <= 1);
  Check(std::equal(after.begin(), after.end(), before.end() - after.size()));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  Input input(data, size);
  const MemoryProfileStore damaged = StoreFrom(input);

  ClientSettings loaded(kProgramFolder);
  loaded.Load(damaged);
  // However large a stored count, each list, the MSN entries included, holds at most kMaxListItems
  // after the load.
  for (const ActionList* list :
       {&loaded.BN, &loaded.MSN.entries, &loaded.ST, &loaded.SM, &loaded.SL}) {
    Check(list->size() <= static_cast<std::size_t>(kMaxListItems));
  }
  // Only run, so its reading of a damaged store must not crash; the result is not checked.
  ClientSettings::NeedsSetup(damaged);

  MemoryProfileStore saved;
  loaded.Save(saved);
  ClientSettings reloaded(kProgramFolder);
  reloaded.Load(saved);
  CheckHeadDroppedAtMostOnce(loaded.ST, reloaded.ST);
  CheckHeadDroppedAtMostOnce(loaded.SM, reloaded.SM);
  CheckHeadDroppedAtMostOnce(loaded.SL, reloaded.SL);
  MemoryProfileStore savedAgain;
  reloaded.Save(savedAgain);
  for (std::string_view section : kSections) {
    // For Settings, BNs and MSNs the value names must match exactly; only a queue's item section
    // may lose names, and its counters in Settings are skipped below.
    Check(saved.ValueNames(section) == savedAgain.ValueNames(section) || IsQueueValue(section, ""));
    for (const std::string& name : saved.ValueNames(section)) {
      if (IsQueueValue(section, name)) continue;
      const MemoryProfileStore::Value* first = saved.Find(section, name);
      const MemoryProfileStore::Value* second = savedAgain.Find(section, name);
      Check(first && second && first->type == second->type && first->number == second->number &&
            first->text == second->text);
    }
  }
  return 0;
}
