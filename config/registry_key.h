/*
 * Open and Create give back an empty key when the registry call fails, so callers test the key
 * before use; on success the key holds the handle the call returned.
 */
#pragma once

#include <windows.h>

#include "base/handles.h"

// An owned registry key that opens or creates itself; empty when that fails.
class RegistryKey : public RegKey {
 public:
  using RegKey::RegKey;

  static RegistryKey Open(HKEY parent, const char* path, REGSAM access) {
    HKEY opened = nullptr;
    if (RegOpenKeyExA(parent, path, 0, access, &opened) != ERROR_SUCCESS) return {};
    return RegistryKey(opened);
  }
  static RegistryKey Create(HKEY parent, const char* path, REGSAM access) {
    HKEY created = nullptr;
    // This call also opens the key when it already exists, so writers need no separate open.
    if (RegCreateKeyExA(parent, path, 0, nullptr, REG_OPTION_NON_VOLATILE, access, nullptr,
                        &created, nullptr) != ERROR_SUCCESS) {
      return {};
    }
    return RegistryKey(created);
  }
};
