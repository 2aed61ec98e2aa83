/*
 * Checks the fixed texts of responses: the status line reason for each code the server sends, and
 * a complete error response with headers, an HTML body and a final line end. The Date header uses
 * the same HTTP date formatting as the civil-time code, so a fixed timestamp gives a fixed string.
 */
#include "wharf/response_text.h"

#include <string>

#include <gtest/gtest.h>

namespace {

constexpr std::int64_t kNov6th1994 = 784111777;

TEST(ResponseTextTest, ErrorPageWithRealmFor401) {
  // Only a 401 gets a WWW-Authenticate header, with the realm built from the third argument. Every
  // error response asks for the connection to close.
  EXPECT_EQ(ErrorResponse(401, kNov6th1994, "privat"),
            "HTTP/1.0 401 Unauthorized\r\n"
            "Server: Lumbrel WebSvr/1.0\r\n"
            "Date: Sun, 06 Nov 1994 08:49:37 GMT\r\n"
            "WWW-Authenticate: Basic realm=\"Access fuer privat\"\r\n"
            "Connection: close\r\n"
            "Content-type: text/html\r\n"
            "\r\n"
            "<HTML><HEAD><TITLE>401 Unauthorized</TITLE></HEAD><BODY>Ein Fehler ist aufgetreten:"
            "<BR><H1>401 Unauthorized</H1><small><BR><BR><HR>Diese Fehlermeldung wurde generiert "
            "durch den <a href=\"http://www.tolvane.net/lumbrel/\">Lumbrel Webserver</a></small>"
            "</BODY></HTML>\r\n");
}

TEST(ResponseTextTest, StatusTexts) {
  const std::pair<int, const char*> cases[] = {
      {200, "200 OK"},
      {302, "302 Redirection"},
      {304, "304 Not Modified"},
      {400, "400 Bad Request"},
      {403, "403 Forbidden"},
      {404, "404 Not Found"},
      {501, "501 Not Implemented"},
      {503, "503 Service Unavailable"},
  };
  for (const auto& [code, text] : cases) EXPECT_EQ(StatusText(code), text);
  // Passed to a 404, the same kind of argument adds no authentication header.
  EXPECT_EQ(ErrorResponse(404, 0, "/privat").find("WWW-Authenticate"), std::string::npos);
}

}  // namespace
