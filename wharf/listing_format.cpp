#include "wharf/listing_format.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

constexpr std::size_t kNameWidth = 32;
constexpr std::size_t kFieldWidth = 20;

std::vector<std::string_view> Split(std::string_view text, char separator) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  for (;;) {
    const std::size_t end = text.find(separator, start);
    parts.push_back(text.substr(start, end == std::string_view::npos ? text.npos : end - start));
    if (end == std::string_view::npos) return parts;
    start = end + 1;
  }
}

// Tag texts come from files anyone may have made: escaped after cutting, so the width holds.
std::string PaddedField(std::string_view field) {
  const std::string_view cut = field.substr(0, kFieldWidth);
  return HtmlEscape(cut) + std::string(kFieldWidth + 1 - cut.size(), ' ');
}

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

std::string Encode(std::string_view text, bool keepSlash) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size());
  for (char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    if (IsUnreserved(c) || (keepSlash && c == '/')) {
      out.push_back(ch);
    } else {
      out.push_back('%');
      out.push_back(kHex[c >> 4]);
      out.push_back(kHex[c & 15]);
    }
  }
  return out;
}

// The bit rate is the third comma-separated item of the technical data, for MPEG-1 only.
std::string BitRatePart(std::string_view technical) {
  const auto items = Split(technical, ',');
  if (items.size() < 3 || items[0].size() <= 3 || items[0].substr(0, 2) != "M1") return "";
  const int rate = std::atoi(std::string(items[2]).c_str());
  if (rate <= 0) return "";
  char text[32];
  std::snprintf(text, sizeof text, "%3dkbps ", rate);
  return text;
}

}  // namespace

std::string SizeColumn(bool folder, std::uint64_t size) {
  if (folder) return "  Ordner";
  if (size >= (std::uint64_t{4} << 30)) return "   &gt; 4GB";
  if (size < 1024) return "    &lt; 1K";
  char text[24];
  std::snprintf(text, sizeof text, "%7uK", static_cast<unsigned>(size / 1024));
  return text;
}

std::string EncodeEntryName(std::string_view name) {
  return Encode(name, false);
}

std::string EncodeUrlPath(std::string_view path) {
  return Encode(path, true);
}

std::string HtmlEscape(std::string_view text) {
  std::string out;
  out.reserve(text.size());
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
  return out;
}

std::string DescriptionColumn(std::string_view cutName, const FileDescription& description) {
  std::string column(cutName.size() < kNameWidth + 1 ? kNameWidth + 1 - cutName.size() : 1, ' ');
  auto fields = Split(description.text, '\t');
  fields.resize(7);
  column += PaddedField(fields[0]);
  column += PaddedField(fields[1]);
  column += description.typeLabel == "MP3" ? BitRatePart(fields[6]) : HtmlEscape(fields[2]);
  return column;
}

std::string IconTag(ListingIcon icon, bool icons) {
  if (!icons) return "";
  static const char* const kFiles[] = {"Blank", "File", "Folder", "Prev"};
  return std::string("<img src=\"/SvrAdmin/") + kFiles[static_cast<int>(icon)] +
         ".gif\" align=bottom alt=\"     \" border=0 width=16 height=16>";
}

std::string FolderUrl(std::string_view urlPath) {
  std::string u(urlPath);
  if (u.empty() || u.back() != '/') u += '/';
  return u;
}

std::string ListingRow(const ListingEntry& entry, std::string_view siteAddress,
                       std::string_view folderUrl, const FileDescription& description, bool icons) {
  char when[32];
  std::snprintf(when, sizeof when, "%02d/%02d/%02d %02d:%02d", entry.lastWrite.day,
                entry.lastWrite.month, entry.lastWrite.year % 100, entry.lastWrite.hour,
                entry.lastWrite.minute);
  std::string whenColumn(when);
  if (whenColumn.size() < 15) whenColumn.append(15 - whenColumn.size(), ' ');

  std::string link =
      std::string(siteAddress) + EncodeUrlPath(folderUrl) + EncodeEntryName(entry.name);
  if (entry.folder) link += '/';
  const std::string_view cutName = std::string_view(entry.name).substr(0, kNameWidth);

  std::string row = " " + whenColumn + " " + SizeColumn(entry.folder, entry.size) + " <a href=\"" +
                    HtmlEscape(link) + "\">" +
                    IconTag(entry.folder ? ListingIcon::kFolder : ListingIcon::kFile, icons) +
                    HtmlEscape(cutName) + "</a>" + DescriptionColumn(cutName, description) + "\n";
  return row;
}

std::string ListingHead(std::string_view siteAddress, std::string_view hostName,
                        std::string_view urlPath, bool icons) {
  const std::string u = FolderUrl(urlPath);
  std::string head = "<html><head><base href=\"" + HtmlEscape(siteAddress) +
                     HtmlEscape(EncodeUrlPath(u)) + "\"></head>\n";
  head += "<h3>http://" + HtmlEscape(hostName) + HtmlEscape(urlPath) + "</h3><p>\n";
  if (urlPath == "/") {
    head += "\n";
  } else {
    // The parent is U without its last two "/"-separated parts (the last one is empty).
    std::string parent = u.substr(0, u.size() - 1);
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
  std::string foot = anyRow ? "" : "<strong>leer</strong>\n";
  foot += "</pre>\n<hr><em><a href=\"" + std::string(kFeaturePageAddress) +
          "\" target=\"_top\">Lumbrel WebServer 1.0</a></em></body></html>\n\r\n";
  return foot;
}
