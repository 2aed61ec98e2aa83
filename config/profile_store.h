#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Per-program settings storage organised like the registry: sections (subkey paths below the
// program's key, e.g. "Settings" or "Settings\BNs") holding named integer and text values.
// Reads report a missing value or one of the wrong type as nullopt; writes never fail loudly.
class ProfileStore {
 public:
  virtual ~ProfileStore() = default;

  virtual std::optional<int> ReadInt(std::string_view section, std::string_view key) const = 0;
  virtual std::optional<std::string> ReadString(std::string_view section,
                                                std::string_view key) const = 0;
  virtual void WriteInt(std::string_view section, std::string_view key, int value) = 0;
  virtual void WriteString(std::string_view section, std::string_view key,
                           std::string_view value) = 0;
  // Names of all values of a section, whatever their type; empty when the section is missing.
  virtual std::vector<std::string> ValueNames(std::string_view section) const = 0;

  int GetInt(std::string_view section, std::string_view key, int defaultValue) const {
    return ReadInt(section, key).value_or(defaultValue);
  }
  std::string GetString(std::string_view section, std::string_view key,
                        std::string_view defaultValue) const {
    auto value = ReadString(section, key);
    return value ? *value : std::string(defaultValue);
  }
};

// In-memory store for tests. Section and key names compare without regard to case, as in the
// registry. SetRaw plants a value of another type to stand for a damaged registry.
class MemoryProfileStore : public ProfileStore {
 public:
  enum class Type { Int, String, Other };
  struct Value {
    Type type = Type::Other;
    int number = 0;
    std::string text;
  };

  std::optional<int> ReadInt(std::string_view section, std::string_view key) const override;
  std::optional<std::string> ReadString(std::string_view section,
                                        std::string_view key) const override;
  void WriteInt(std::string_view section, std::string_view key, int value) override;
  void WriteString(std::string_view section, std::string_view key, std::string_view value) override;
  std::vector<std::string> ValueNames(std::string_view section) const override;

  void SetRaw(std::string_view section, std::string_view key, Value value);
  const Value* Find(std::string_view section, std::string_view key) const;
  size_t ValueCount() const;

 private:
  // Lower-cased section -> lower-cased key -> (original key name, value).
  std::map<std::string, std::map<std::string, std::pair<std::string, Value>>> sections;
};
