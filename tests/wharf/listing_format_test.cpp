/*
 * Checks the pieces a folder listing page is built from: the head with its base address and parent
 * link, one fixed-width row per entry, an optional description column taken from tab-separated tag
 * text, and the foot. Widths count visible characters, so an HTML entity such as &lt; takes one
 * column. Names are percent-encoded inside links and HTML-escaped where they are shown. Rows
 * append to the string they are given.
 */
#include "wharf/listing_format.h"

#include <string>

#include <gtest/gtest.h>

namespace {

// The column is 8 visible characters wide and shows whole KiB rounded down, so 2047 gives 1K and
// 1536000 gives 1500K. Anything below 1024 and anything from 4 GiB up get fixed texts instead, and
// a folder ignores its size.
TEST(ListingFormatTest, SizeColumn) {
  struct Case {
    bool folder;
    std::uint64_t size;
    std::string column;
  };
  const Case cases[] = {
      {true, 0, "  Ordner"},
      {false, 0, "    &lt; 1K"},
      {false, 1023, "    &lt; 1K"},
      {false, 1024, "      1K"},
      {false, 2047, "      1K"},
      {false, 1536000, "   1500K"},
      {false, (std::uint64_t{4} << 30) - 1, "4194303K"},
      {false, std::uint64_t{4} << 30, "   &gt; 4GB"},
  };
  for (const auto& c : cases) EXPECT_EQ(SizeColumn(c.folder, c.size), c.column) << c.size;
}

TEST(ListingFormatTest, EncodesEntryNames) {
  // Space, slash and any non-ASCII byte become %XX in upper-case hex, while the characters in the
  // second call pass through unchanged. EncodeUrlPath keeps slashes.
  EXPECT_EQ(EncodeEntryName("a b/c\xe4.mp3"), "a%20b%2Fc%E4.mp3");
  EXPECT_EQ(EncodeEntryName("$-_.!~(),Az09"), "$-_.!~(),Az09");
  EXPECT_EQ(EncodeEntryName("100%&x"), "100%25%26x");
  EXPECT_EQ(EncodeUrlPath("/a b/"), "/a%20b/");
}

// The 40-character name is shown cut to 32 but linked in full. The row is the date and time, two
// spaces, the 8-wide size column, a space and the link, followed by the description column for the
// shown name: 1 + 21 + 21 = 43 blanks when nothing is described.
TEST(ListingFormatTest, RowCutsLongNamesButLinksTheFullName) {
  ListingEntry entry;
  const std::string name = std::string(36, 'n') + ".txt";  // 40 characters
  entry.name = name;
  entry.size = 1024;
  entry.lastWrite = {2026, 12, 6, 9, 5, 0};
  std::string row = "before\n";
  AppendListingRow(row, entry, ListingLinkPrefix("http://host", "/docs/"), {}, false);
  const std::string cut(32, 'n');
  EXPECT_EQ(row, "before\n 06/12/26 09:05        1K <a href=\"http://host/docs/" + name + "\">" +
                     cut + "</a>" + " " + std::string(42, ' ') + "\n");
}

TEST(ListingFormatTest, RowOfAFolderWithIcons) {
  ListingEntry entry;
  entry.name = "sub dir";
  entry.folder = true;
  entry.lastWrite = {2001, 2, 3, 14, 15, 0};
  std::string row;
  AppendListingRow(row, entry, ListingLinkPrefix("http://host", "/"), {}, true);
  const std::string start =
      " 03/02/01 14:15    Ordner <a href=\"http://host/sub%20dir/\"><img src=\"/SvrAdmin/"
      "Folder.gif\"";
  EXPECT_EQ(row.substr(0, start.size()), start);
  // The name is padded to column 33 without counting the icon markup: 33 - 7 = 26 spaces.
  EXPECT_NE(row.find("height=16>sub dir</a>" + std::string(26, ' ')), std::string::npos);
}

TEST(ListingFormatTest, DescriptionColumnShowsTitleArtistAndMpeg1BitRate) {
  struct Case {
    FileDescription description;
    std::string third;
  };
  const Case cases[] = {
      {{"MP3", "Title\tArtist\tAlbum\t1999\tc\t17\tM1P3,44100,128,JS,0"}, "128kbps "},
      {{"MP3", "Title\tArtist\tAlbum\t1999\tc\t17\tM2P3,22050,40,Mo,0"}, ""},
      {{"MP3", "Title\tArtist\tAlbum\t1999\tc\t17\tM0P0,0,0,No,0"}, ""},
      {{"mp3", "Title\tArtist\tAlbum\t1999\tc\t17\tM1P3,44100,128,JS,0"}, "Album"},
      {{"txt", "Title\tArtist\tAlbum"}, "Album"},
  };
  // Name padding reaches column 33 (25 spaces after song.mp3), then title and artist each fill 21
  // columns. The third field is the bit rate only for type MP3 spelled in capitals with an M1 tag;
  // otherwise it is the album or empty.
  for (const auto& c : cases) {
    EXPECT_EQ(DescriptionColumn("song.mp3", c.description), std::string(25, ' ') + "Title" +
                                                                std::string(16, ' ') + "Artist" +
                                                                std::string(15, ' ') + c.third)
        << c.description.text;
  }
  const std::string longTitle(25, 't');
  // A 25-character title is cut to 20 characters plus one space.
  EXPECT_EQ(DescriptionColumn(std::string(32, 'n'), {"x", longTitle}),
            " " + std::string(20, 't') + " " + std::string(21, ' '));
  EXPECT_EQ(DescriptionColumn("a", {"x", "<b>&\t\t<i>"}), std::string(32, ' ') + "&lt;b&gt;&amp;" +
                                                              std::string(17, ' ') +
                                                              std::string(21, ' ') + "&lt;i&gt;");
}

TEST(ListingFormatTest, HeadOfASubfolderLinksItsParentAndEscapesThePath) {
  // The base address percent-encodes the path, and the heading HTML-escapes it. The parent link
  // drops the last folder. The root gets an empty line in place of a parent link.
  const std::string head = ListingHead("http://host", "host", "/a/<b>/", false);
  EXPECT_NE(head.find("<base href=\"http://host/a/%3Cb%3E/\">"), std::string::npos);
  EXPECT_NE(head.find("<h3>http://host/a/&lt;b&gt;/</h3><p>\n"), std::string::npos);
  EXPECT_NE(head.find("<hr><b><a href=\"/a/\"> &Uuml;bergeordnetes Verzeichnis</a></b>\n"),
            std::string::npos);
  EXPECT_NE(ListingHead("http://host", "host", "/a", true)
                .find("<a href=\"/\"><img src=\"/SvrAdmin/Prev.gif\""),
            std::string::npos);
  EXPECT_EQ(ListingHead("http://host", "host", "/", false),
            "<html><head><base href=\"http://host/\"></head>\n<h3>http://host/</h3><p>\n\n"
            "<pre> Letzte &Auml;nderung    Gr&ouml;&szlig;e Name\n<hr>\n");
}

TEST(ListingFormatTest, EmptyFolderSaysSo) {
  // The foot opens with a notice when no row was written, and otherwise goes straight to </pre>.
  EXPECT_EQ(ListingFoot(false).substr(0, 30), "<strong>leer</strong>\n</pre>\n<");
  EXPECT_EQ(ListingFoot(true).substr(0, 7), "</pre>\n");
}

}  // namespace
