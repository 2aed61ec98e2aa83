/*
 * Implements the in-memory test store as a two-level map keyed by lower-cased section and key
 * names, so lookups ignore case while each entry keeps the spelling of its key. Typed reads go
 * through Find and answer nullopt for a missing value or for one whose stored type differs from
 * the one asked for. WriteInt and WriteString both go through SetRaw.
 */
#include "config/profile_store.h"

#include "base/text.h"

const MemoryProfileStore::Value* MemoryProfileStore::Find(std::string_view section,
                                                          std::string_view key) const {
  auto s = sections.find(LowerAsciiText(section));
  if (s == sections.end()) return nullptr;
  auto k = s->second.find(LowerAsciiText(key));
  // The pointer stays valid through later writes, because inserting into a std::map does not move
  // entries that already exist.
  return k == s->second.end() ? nullptr : &k->second.second;
}

std::optional<int> MemoryProfileStore::ReadInt(std::string_view section,
                                               std::string_view key) const {
  const Value* value = Find(section, key);
  if (!value || value->type != Type::Int) return std::nullopt;
  return value->number;
}

std::optional<std::string> MemoryProfileStore::ReadString(std::string_view section,
                                                          std::string_view key) const {
  const Value* value = Find(section, key);
  if (!value || value->type != Type::String) return std::nullopt;
  return value->text;
}

void MemoryProfileStore::WriteInt(std::string_view section, std::string_view key, int value) {
  SetRaw(section, key, Value{Type::Int, value, {}});
}

void MemoryProfileStore::WriteString(std::string_view section, std::string_view key,
                                     std::string_view value) {
  SetRaw(section, key, Value{Type::String, 0, std::string(value)});
}

void MemoryProfileStore::SetRaw(std::string_view section, std::string_view key, Value value) {
  auto& entry = sections[LowerAsciiText(section)][LowerAsciiText(key)];
  // The first write's spelling stays: writing "Foo" after "FOO" replaces the value, but ValueNames
  // still reports "FOO".
  if (entry.first.empty()) entry.first = std::string(key);
  entry.second = std::move(value);
}

std::vector<std::string> MemoryProfileStore::ValueNames(std::string_view section) const {
  std::vector<std::string> names;
  auto s = sections.find(LowerAsciiText(section));
  if (s == sections.end()) return names;
  // Names come out in the order of their lower-cased keys, not in the order they were written.
  for (const auto& [lower, entry] : s->second) names.push_back(entry.first);
  return names;
}

size_t MemoryProfileStore::ValueCount() const {
  size_t count = 0;
  for (const auto& [name, values] : sections) count += values.size();
  return count;
}
