/*
 * Builds the HTML of a folder listing. ListingHead writes the base element, title, parent link and
 * column header. AppendListingRow appends one fixed-width text row per entry into the caller's
 * buffer, and ListingFoot closes the page. Names and description fields are cut to byte widths
 * before HTML escaping and padded by their cut length, so columns line up inside the pre block.
 * Link targets are percent-encoded, shown text is entity-escaped, and the link prefix shared by
 * the rows is built once by ListingLinkPrefix.
 */
#include "wharf/listing_format.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Byte widths of the name column, each description field and the date column; rows line up only
// while every row pads to them.
constexpr std::size_t kNameWidth = 32;
constexpr std::size_t kFieldWidth = 20;
constexpr std::size_t kDescriptionFields = 7;
constexpr int kWhenWidth = 15;

// The fields of a tab-separated text; missing ones stay empty.
std::array<std::string_view, kDescriptionFields> DescriptionFields(std::string_view text) {
  // Fills at most seven fields, and anything after the seventh tab is dropped. For example, "a\tb"
  // gives "a", "b" and five empty fields.
  std::array<std::string_view, kDescriptionFields> fields{};
  for (std::size_t i = 0; i < fields.size(); ++i) {
    const std::size_t end = text.find('\t');
    fields[i] = text.substr(0, end);
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return fields;
}

// Tag texts come from files anyone may have made: escaped after cutting, so the width holds.
void AppendPaddedField(std::string& out, std::string_view field) {
  // Padding counts the cut bytes, not the escaped output, so "&" still takes one column: a 20-byte
  // field gets one space, an empty one 21.
  const std::string_view cut = field.substr(0, kFieldWidth);
  AppendHtmlEscaped(out, cut);
  out.append(kFieldWidth + 1 - cut.size(), ' ');
}

// Letters, digits and the listed punctuation pass unchanged; every other byte, including space,
// '%' and any byte above 127, is encoded.
bool IsUnreserved(unsigned char c) {
  if ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) return true;
  switch (c) {
    case '$':
    case '-':
    case '_':
    case '.':
    case '!':
    case '~':
    case '(':
    case ')':
    case ',':
      return true;
    default:
      return false;
  }
}

void AppendEncoded(std::string& out, std::string_view text, bool keepSlash) {
  static const char kHex[] = "0123456789ABCDEF";
  for (char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    if (IsUnreserved(c) || (keepSlash && c == '/')) {
      out.push_back(ch);
    } else {
      out.push_back('%');
      // High nibble, then low nibble, as uppercase hex: a space (0x20) becomes "%20".
      out.push_back(kHex[c >> 4]);
      out.push_back(kHex[c & 15]);
    }
  }
}

// The bit rate is the third comma-separated item of the technical data, for MPEG-1 only.
void AppendBitRatePart(std::string& out, std::string_view technical) {
  const std::size_t first = technical.find(',');
  if (first == std::string_view::npos) return;
  const std::size_t second = technical.find(',', first + 1);
  if (second == std::string_view::npos) return;
  const std::string_view version = technical.substr(0, first);
  // The first item must be longer than three bytes and begin with "M1", or no bit rate is shown.
  if (version.size() <= 3 || version.substr(0, 2) != "M1") return;
  const std::string_view item =
      technical.substr(second + 1, technical.find(',', second + 1) - (second + 1));
  char digits[32];
  // Copied into a terminated buffer for atoi, keeping at most 31 bytes. An item "128" prints
  // "128kbps "; zero, negative or non-numeric items print nothing.
  const std::size_t n = std::min(item.size(), sizeof digits - 1);
  std::memcpy(digits, item.data(), n);
  digits[n] = '\0';
  const int rate = std::atoi(digits);
  if (rate <= 0) return;
  char text[32];
  std::snprintf(text, sizeof text, "%3dkbps ", rate);
  out += text;
}

void AppendSizeColumn(std::string& out, bool folder, std::uint64_t size) {
  if (folder) {
    out += "  Ordner";
  } else if (size >= (std::uint64_t{4} << 30)) {
    out += "   &gt; 4GB";
  } else if (size < 1024) {
    out += "    &lt; 1K";
  } else {
    char text[24];
    std::snprintf(text, sizeof text, "%7uK", static_cast<unsigned>(size / 1024));
    out += text;
  }
}

void AppendIconTag(std::string& out, ListingIcon icon, bool icons) {
  if (!icons) return;
  // Indexed by the enum value, so this order must follow ListingIcon's declaration order.
  static const char* const kFiles[] = {"Blank", "File", "Folder", "Prev"};
  out += "<img src=\"/SvrAdmin/";
  out += kFiles[static_cast<int>(icon)];
  out += ".gif\" align=bottom alt=\"     \" border=0 width=16 height=16>";
}

}  // namespace

std::string SizeColumn(bool folder, std::uint64_t size) {
  std::string column;
  AppendSizeColumn(column, folder, size);
  return column;
}

std::string EncodeEntryName(std::string_view name) {
  std::string out;
  AppendEncoded(out, name, false);
  return out;
}

std::string EncodeUrlPath(std::string_view path) {
  std::string out;
  AppendEncoded(out, path, true);
  return out;
}

void AppendHtmlEscaped(std::string& out, std::string_view text) {
  for (char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      default:
        out.push_back(c);
    }
  }
}

std::string HtmlEscape(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  AppendHtmlEscaped(out, text);
  return out;
}

void AppendDescriptionColumn(std::string& out, std::string_view cutName,
                             const FileDescription& description) {
  // Pads the name column to 33 bytes; a name cut to the full 32 still gets one separating space.
  out.append(cutName.size() < kNameWidth + 1 ? kNameWidth + 1 - cutName.size() : 1, ' ');
  const auto fields = DescriptionFields(description.text);
  AppendPaddedField(out, fields[0]);
  AppendPaddedField(out, fields[1]);
  // MP3 descriptions show the bit rate taken from the seventh field in place of the third field.
  if (description.typeLabel == "MP3") {
    AppendBitRatePart(out, fields[6]);
  } else {
    AppendHtmlEscaped(out, fields[2]);
  }
}

std::string DescriptionColumn(std::string_view cutName, const FileDescription& description) {
  std::string column;
  AppendDescriptionColumn(column, cutName, description);
  return column;
}

std::string IconTag(ListingIcon icon, bool icons) {
  std::string tag;
  AppendIconTag(tag, icon, icons);
  return tag;
}

std::string FolderUrl(std::string_view urlPath) {
  std::string u(urlPath);
  // "" gives "/" and "/a" gives "/a/"; a path already ending in "/" is kept.
  if (u.empty() || u.back() != '/') u += '/';
  return u;
}

std::string ListingLinkPrefix(std::string_view siteAddress, std::string_view folderUrl) {
  // Encoded text holds nothing HTML would take for markup; only the site address is escaped.
  std::string prefix = HtmlEscape(siteAddress);
  AppendEncoded(prefix, folderUrl, true);
  return prefix;
}

void AppendListingRow(std::string& out, const ListingEntry& entry, std::string_view linkPrefix,
                      const FileDescription& description, bool icons) {
  char when[32];
  // Day, month and two-digit year, then time: 6 Nov 1994 08:49 gives "06/11/94 08:49", 14 bytes
  // padded to 15. A longer result is not cut.
  const int length = std::snprintf(
      when, sizeof when, "%02d/%02d/%02d %02d:%02d", entry.lastWrite.day, entry.lastWrite.month,
      entry.lastWrite.year % 100, entry.lastWrite.hour, entry.lastWrite.minute);
  out += ' ';
  out.append(when, static_cast<std::size_t>(length));
  if (length < kWhenWidth) out.append(static_cast<std::size_t>(kWhenWidth - length), ' ');
  out += ' ';
  AppendSizeColumn(out, entry.folder, entry.size);
  out += " <a href=\"";
  out += linkPrefix;
  // Only the entry name is encoded here, since the prefix already holds the encoded folder path.
  // Folders get a trailing "/" so their link names the folder URL form.
  AppendEncoded(out, entry.name, false);
  if (entry.folder) out += '/';
  out += "\">";
  AppendIconTag(out, entry.folder ? ListingIcon::kFolder : ListingIcon::kFile, icons);
  // The same 32-byte cut feeds both the shown name and the description padding, keeping the two in
  // step.
  const std::string_view cutName = entry.name.substr(0, kNameWidth);
  AppendHtmlEscaped(out, cutName);
  out += "</a>";
  AppendDescriptionColumn(out, cutName, description);
  out += '\n';
}

std::string ListingHead(std::string_view siteAddress, std::string_view hostName,
                        std::string_view urlPath, bool icons) {
  const std::string u = FolderUrl(urlPath);
  // The base points at the folder URL with its trailing "/", so relative links resolve inside the
  // listed folder.
  std::string head = "<html><head><base href=\"" + HtmlEscape(siteAddress) +
                     HtmlEscape(EncodeUrlPath(u)) + "\"></head>\n";
  head += "<h3>http://" + HtmlEscape(hostName) + HtmlEscape(urlPath) + "</h3><p>\n";
  // Only the exact path "/" gets no parent link.
  if (urlPath == "/") {
    head += "\n";
  } else {
    // The parent is U without its last two "/"-separated parts (the last one is empty).
    std::string parent = u.substr(0, u.size() - 1);
    // "/a/b/" becomes "/a/b" and is cut after its last "/" to "/a/"; "/a/" gives "/". With no "/"
    // left, npos + 1 is 0 and the empty result falls back to the root.
    parent = parent.substr(0, parent.rfind('/') + 1);
    if (parent.empty()) parent = "/";
    head += "<hr><b><a href=\"" + HtmlEscape(EncodeUrlPath(parent)) + "\">" +
            IconTag(ListingIcon::kParent, icons) + " &Uuml;bergeordnetes Verzeichnis</a></b>\n";
  }
  head += "<pre> Letzte &Auml;nderung    Gr&ouml;&szlig;e " + IconTag(ListingIcon::kBlank, icons) +
          "Name\n<hr>\n";
  return head;
}

std::string ListingFoot(bool anyRow) {
  // A notice stands in for the rows when none was appended.
  std::string foot = anyRow ? "" : "<strong>leer</strong>\n";
  foot += "</pre>\n<hr><em><a href=\"" + std::string(kFeaturePageAddress) +
          "\" target=\"_top\">Lumbrel WebServer 1.0</a></em></body></html>\n\r\n";
  return foot;
}
