/*
 * Compares FormEncode and PathEncode on the same inputs. Both keep letters, digits and $-_.!~(),
 * and escape other bytes as upper-case %XX, but form encoding writes a space as + and escapes /,
 * while path encoding writes %20 and keeps /.
 */
#include "service/url_encoding.h"

#include <string>

#include <gtest/gtest.h>

namespace {

struct EncodingCase {
  std::string text;
  std::string form;
  std::string path;
};

TEST(UrlEncodingTest, EncodesFormBodiesAndPaths) {
  const EncodingCase cases[] = {
      {"a b&c", "a+b%26c", "a%20b%26c"},
      {"/docs/index.html", "%2Fdocs%2Findex.html", "/docs/index.html"},
      {"$-_.!~(),", "$-_.!~(),", "$-_.!~(),"},
      {"AZaz09", "AZaz09", "AZaz09"},
      {"\xe4=?#%+", "%E4%3D%3F%23%25%2B", "%E4%3D%3F%23%25%2B"},
      {std::string("\x00\x7f\xff", 3), "%00%7F%FF", "%00%7F%FF"},
      {"", "", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FormEncode(c.text), c.form) << c.text;
    EXPECT_EQ(PathEncode(c.text), c.path) << c.text;
  }
}

}  // namespace
