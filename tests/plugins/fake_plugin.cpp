// A test plug-in; the compile definition naming the variant decides how it breaks or probes one
// rule of the contract. FilterFile writes "<tag>|<extension>|<path>" with the label "FAKE",
// except for the overflowing variant.

#if defined(FAKE_TEXT)  // trimming, case and the empty item; not certified
#define FAKE_EXTENSIONS " TXT ; Log;;jpg"
#define FAKE_CERTIFIED 0
#elif defined(FAKE_MP3)  // competes with the MP3 filter
#define FAKE_EXTENSIONS "mp3;"
#elif defined(FAKE_OVERFLOW)  // writes no terminator and an endless label
#define FAKE_EXTENSIONS "ovf"
#elif defined(FAKE_NO_FILTER)  // built without the FilterFile export
#define FAKE_EXTENSIONS "nof;"
#elif defined(FAKE_LONG_LIST)  // 1025 characters of extensions; not certified
#define FAKE_CERTIFIED 0
#elif defined(FAKE_FAILING)  // GetInfo reports failure
#define FAKE_EXTENSIONS "fail;"
#define FAKE_RESULT 0
#elif defined(FAKE_EMPTY_LIST)  // the first item is empty, so nothing registers
#define FAKE_EXTENSIONS " ;nix"
#endif

#include <cstdio>
#include <cstring>

#include "plugins/filter_plugin.h"

#ifndef FAKE_RESULT
#define FAKE_RESULT 1
#endif
#ifndef FAKE_CERTIFIED
#define FAKE_CERTIFIED 1
#endif
#ifndef FAKE_TAG
#define FAKE_TAG "fake"
#endif

namespace {

const int kCertified = FAKE_CERTIFIED;

#ifdef FAKE_LONG_LIST
// 1025 characters: "abc;" 256 times and one more "x".
struct LongList {
  char text[kMaxExtensionListLength + 2];
  LongList() {
    for (std::size_t i = 0; i < kMaxExtensionListLength; i += 4) std::memcpy(text + i, "abc;", 4);
    text[kMaxExtensionListLength] = 'x';
    text[kMaxExtensionListLength + 1] = '\0';
  }
};
const LongList kLongList;
const char* Extensions() {
  return kLongList.text;
}
#else
const char* Extensions() {
  return FAKE_EXTENSIONS;
}
#endif

#ifdef FAKE_OVERFLOW
// A label without end in sight, too.
char overflowLabel[8192];
#endif

}  // namespace

extern "C" {

int __cdecl GetInfo(const char** extensions, const char** description, const char** author,
                    const int** certified) {
  *extensions = Extensions();
  *description = "Test-Filter " FAKE_TAG;
  *author = "Testlabor";
  *certified = &kCertified;
  return FAKE_RESULT;
}

int __cdecl FilterFile(const char* path, const char* extension, char* text,
                       const char** typeLabel) {
#ifdef FAKE_OVERFLOW
  (void)path;
  (void)extension;
  std::memset(text, 'x', kFilterBufferSize);
  std::memset(overflowLabel, 'L', sizeof overflowLabel - 1);
  *typeLabel = overflowLabel;
#else
  std::snprintf(text, kMaxDescriptionBytes, "%s|%s|%s", FAKE_TAG, extension, path);
  *typeLabel = "FAKE";
#endif
  return 1;
}
}
