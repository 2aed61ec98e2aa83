/*
 * Builds the text status document sent with an acknowledgement. Its parts, in order, are three
 * queue counter blocks, one line per content item, the debug state and an optional debug block.
 * Each item's file check comes from the supplied ContentFileCheck, so the builder never touches
 * files itself. CheckContentFile is the file-based check, which uses the digest and falls back to
 * an existence test.
 */
#include "service/status_document.h"

#include <cstdio>
#include <fstream>

#include "base/md5_digest.h"
#include "config/client_settings.h"
#include "service/content_items.h"

namespace {

constexpr size_t kCheckDigits = 8;

std::string Counters(int c, int r, int v) {
  char line[40];
  // Writes "C,R,V\n"; for example 3, 0 and 12 give "3,0,12\n".
  std::snprintf(line, sizeof line, "%d,%d,%d\n", c, r, v);
  return line;
}

}  // namespace

std::string BuildStatusDocument(const ClientSettings& settings, const ContentFileCheck& check,
                                const std::optional<StatusDebugInfo>& debugInfo) {
  std::string document = "<QC>\n<VER>1</VER>\n";
  document += "<Q T=[top]>\n" + Counters(settings.STC, settings.STR, settings.STV) + "</Q>\n";
  document += "<Q T=[middle]>\n" + Counters(settings.SMC, settings.SMR, settings.SMV) + "</Q>\n";
  document += "<Q T=[low]>\n" + Counters(settings.SLC, settings.SLR, settings.SLV) + "</Q>\n";
  document += "</QC>\n<BC>\n<VER>1</VER>\n";
  for (const std::string& item : settings.BN) {
    // Each item line reads "number,check,views,clicks", with counters defaulting to "0". For
    // example, an item "4<u<j<a.gif" with a found file gives "4,<8 digits>,0,0".
    const content_items::Report report = content_items::ReportOf(item);
    document += report.number + "," + check(report.fileName) + "," + report.views + "," +
                report.clicks + "\n";
  }
  document += "</BC>\n<DEBUGSTATUS>\n";
  document += settings.DebugMode != 0 ? "ON" : "OFF";
  document += "\n</DEBUGSTATUS>\n";
  // Both conditions are needed: debug information passed in while DebugMode is off is left out.
  if (debugInfo && settings.DebugMode != 0) {
    document += "<DEBUGINFO>\n<OLDERROR>" + debugInfo->oldError + "</OLDERROR>\n";
    document += "<LASTACK>" + debugInfo->capture + "</LASTACK>";
    document += "<WINVER>" + debugInfo->systemReport + "</WINVER>";
    document += "</DEBUGINFO>\n";
  }
  return document;
}

std::string CheckContentFile(const std::string& dataFolder, const std::string& fileName) {
  const std::string path = dataFolder + fileName;
  std::string hex;
  // An empty file name counts as missing and gives "xne" without touching the disk. The digest's
  // last eight characters are returned as the check.
  if (!fileName.empty() && DigestOfFile(path, hex)) return hex.substr(hex.size() - kCheckDigits);
  // Existence is tested by opening the file for reading, so a file that exists but cannot be
  // opened also gives "xne".
  return !fileName.empty() && std::ifstream(path, std::ios::binary).is_open() ? "xnr" : "xne";
}
