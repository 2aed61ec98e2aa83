/*
 * Builds the text of HTTP/1.0 response heads and of complete error responses. CommonHead gives the
 * status line with the Server and Date headers, each line made by HeaderLine with its CRLF ending,
 * and ErrorResponse adds its own headers, the empty line and a small HTML page that names the
 * status twice.
 */
#include "wharf/response_text.h"

#include "wharf/civil_time.h"
#include "wharf/listing_format.h"

std::string StatusText(int code) {
  switch (code) {
    case 200:
      return "200 OK";
    case 302:
      return "302 Redirection";
    case 304:
      return "304 Not Modified";
    case 400:
      return "400 Bad Request";
    case 401:
      return "401 Unauthorized";
    case 403:
      return "403 Forbidden";
    case 404:
      return "404 Not Found";
    case 413:
      return "413 Request Entity Too Large";
    case 501:
      return "501 Not Implemented";
    case 503:
      return "503 Service Unavailable";
    // Any other code yields its digits alone, so 418 gives "418" and the status line then carries
    // no reason phrase.
    default:
      return std::to_string(code);
  }
}

std::string HeaderLine(std::string_view name, std::string_view value) {
  std::string line(name);
  line += ": ";
  line += value;
  line += "\r\n";
  return line;
}

std::string CommonHead(int code, std::int64_t nowUnix) {
  return "HTTP/1.0 " + StatusText(code) + "\r\n" + HeaderLine("Server", kServerName) +
         HeaderLine("Date", FormatHttpDate(nowUnix));
}

std::string ErrorResponse(int code, std::int64_t nowUnix, std::string_view privatePrefix) {
  const std::string status = StatusText(code);
  std::string text = CommonHead(code, nowUnix);
  // Only a 401 carries the Basic challenge, with the private prefix placed in the realm text.
  if (code == 401) {
    text += HeaderLine("WWW-Authenticate",
                       "Basic realm=\"Access fuer " + std::string(privatePrefix) + "\"");
  }
  text += HeaderLine("Connection", "close") + HeaderLine("Content-type", "text/html") + "\r\n";
  text += "<HTML><HEAD><TITLE>" + status +
          "</TITLE></HEAD><BODY>Ein Fehler ist aufgetreten:<BR><H1>" + status +
          "</H1><small><BR><BR><HR>Diese Fehlermeldung wurde generiert durch den <a href=\"" +
          kFeaturePageAddress + "\">Lumbrel Webserver</a></small></BODY></HTML>\r\n";
  return text;
}
