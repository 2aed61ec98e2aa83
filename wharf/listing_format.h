#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "plugins/plugin_rules.h"
#include "wharf/civil_time.h"

// One folder entry as the listing shows it.
struct ListingEntry {
  std::string_view name;
  bool folder = false;
  std::uint64_t size = 0;
  CivilTime lastWrite;  // local time
};

std::string SizeColumn(bool folder, std::uint64_t size);

// Entry names in links: unreserved bytes stay, all others become %XX.
std::string EncodeEntryName(std::string_view name);

// A URL path in a link: like an entry name, but "/" stays.
std::string EncodeUrlPath(std::string_view path);

// Text shown inside HTML: &, <, > and " become entities.
std::string HtmlEscape(std::string_view text);
void AppendHtmlEscaped(std::string& out, std::string_view text);

std::string DescriptionColumn(std::string_view cutName, const FileDescription& description);
void AppendDescriptionColumn(std::string& out, std::string_view cutName,
                             const FileDescription& description);

// What every row's link begins with: the site address and the listed folder's URL path (ending
// with "/"), escaped and encoded once per listing.
std::string ListingLinkPrefix(std::string_view siteAddress, std::string_view folderUrl);

// Appends one row; rows are built in the one send queue, not in strings of their own.
void AppendListingRow(std::string& out, const ListingEntry& entry, std::string_view linkPrefix,
                      const FileDescription& description, bool icons);

// Everything before the rows, for the URL path as requested.
std::string ListingHead(std::string_view siteAddress, std::string_view hostName,
                        std::string_view urlPath, bool icons);

std::string ListingFoot(bool anyRow);

// The folder URL path of a listing: the URL path with a "/" at its end.
std::string FolderUrl(std::string_view urlPath);

// Address of the web-server feature's page, named in error pages and listing footers.
inline constexpr const char* kFeaturePageAddress = "http://www.tolvane.net/lumbrel/";

// Listing icons (only when the public root has a SvrAdmin folder).
enum class ListingIcon { kBlank, kFile, kFolder, kParent };
std::string IconTag(ListingIcon icon, bool icons);
