#pragma once

#include <windows.h>

#include <utility>

// Owns one open registry key handle.
class RegistryKey {
 public:
  RegistryKey() = default;
  explicit RegistryKey(HKEY key) : key(key) {}
  RegistryKey(const RegistryKey&) = delete;
  RegistryKey& operator=(const RegistryKey&) = delete;
  RegistryKey(RegistryKey&& other) noexcept : key(std::exchange(other.key, nullptr)) {}
  RegistryKey& operator=(RegistryKey&& other) noexcept {
    if (this != &other) {
      Close();
      key = std::exchange(other.key, nullptr);
    }
    return *this;
  }
  ~RegistryKey() { Close(); }

  static RegistryKey Open(HKEY parent, const char* path, REGSAM access) {
    HKEY opened = nullptr;
    if (RegOpenKeyExA(parent, path, 0, access, &opened) != ERROR_SUCCESS) return {};
    return RegistryKey(opened);
  }
  static RegistryKey Create(HKEY parent, const char* path, REGSAM access) {
    HKEY created = nullptr;
    if (RegCreateKeyExA(parent, path, 0, nullptr, REG_OPTION_NON_VOLATILE, access, nullptr,
                        &created, nullptr) != ERROR_SUCCESS) {
      return {};
    }
    return RegistryKey(created);
  }

  HKEY Get() const { return key; }
  explicit operator bool() const { return key != nullptr; }

 private:
  void Close() {
    if (key) RegCloseKey(key);
    key = nullptr;
  }

  HKEY key = nullptr;
};
