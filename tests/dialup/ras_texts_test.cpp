/*
 * Pins the exact German state texts from RasStateText and the rows of the error table behind
 * RasErrorText, trailing spaces and all. Unknown states fall back to "Fehler " with its trailing
 * space, and unknown error codes fall back to "Error". Some table rows hold English sentences or
 * symbolic names rather than German, and they are checked verbatim. A final sweep over a wide
 * range of codes fixes the number of real rows, so adding or dropping a row fails the test.
 */
#include <gtest/gtest.h>

#include "dialup/ras_texts.h"

namespace {

// States 16 and 17 share one text. The codes 24, -1 and 4100 lie outside the known states and get
// the fallback.
TEST(RasTextsTest, StatesHaveTheirGermanTexts) {
  const struct {
    int state;
    const char* text;
  } cases[] = {
      {0, "Anschluß wird geöffnet"},
      {6, "Authentifizierungs-Ereignis ist aufgetreten "},
      {16, "Warten auf Reset des Modems in Vorbereit. auf Callback"},
      {17, "Warten auf Reset des Modems in Vorbereit. auf Callback"},
      {22, "SubEntry verbunden "},
      {23, "SubEntry Verbindung getrennt"},
      {4096, "Terminal-Status interaktiv"},
      {4099, "Passwort abgelaufen"},
      {0x2000, "Verbindung ist erfolgt"},
      {0x2001, "Verbindung wurde getrennt"},
      {24, "Fehler "},
      {-1, "Fehler "},
      {4100, "Fehler "},
  };
  for (const auto& c : cases) EXPECT_EQ(RasStateText(c.state), c.text) << c.state;
}

// Codes 606 and 619 share a text. Codes 1, 599, 754 and -1 have no row and fall back to "Error".
TEST(RasTextsTest, ErrorsHaveTheTableTexts) {
  const struct {
    int code;
    const char* text;
  } cases[] = {
      {0, "Erfolg."},
      {600, "Eine Operation ist noch nicht abgeschlossen."},
      {603, "Der Buffer ist zu klein."},
      {606, "Der Port ist nicht verbunden."},
      {619, "Der Port ist nicht verbunden."},
      {623, "Telefonbuch-Eintrag nicht gefunden."},
      {629, "Die Datenverbindung wurde von der Gegenstelle beendet."},
      {631, "Die Verbindung des Ports wurde durch den User getrennt."},
      {676, "Die Leitung ist belegt."},
      {678, "Keine Antwort."},
      {680, "Kein Freizeichen."},
      {682, "ERROR_WRITING_SECTIONNAME"},
      {690, "ERROR_EMPTY_INI_FILE"},
      {691,
       "Zugriff wurde verweigert, da der Username und/oder das Passwort in dieser Domain "
       "ungültig sind."},
      {697, "ERROR_PARTIAL_RESPONSE_LOOPING"},
      {699, "The device response caused buffer overflow."},
      {704, "ERROR_BAD_CALLBACK_NUMB"},
      {713, "Keine aktiven ISDN-Kanäle verfügbar."},
      {714, "Keine ISDN-Kanäle frei, um die Verbindung herzustellen."},
      {718, "Timeout beim Warten auf Antwort der PPP-Gegenstelle."},
      {745, "ERROR_INVALID_SMM"},
      {750, "ERROR_WRONG_MODULE"},
      {753,
       "The connection could not be disconnected because it was created by the Multi-Protocol "
       "Router."},
      {1, "Error"},
      {599, "Error"},
      {754, "Error"},
      {-1, "Error"},
  };
  for (const auto& c : cases) EXPECT_EQ(RasErrorText(c.code), c.text) << c.code;
}

// Every code from -10 to 1999 must give a non-empty text, and exactly 155 must give something
// other than the "Error" fallback.
TEST(RasTextsTest, TheTableHas155RowsAllFilled) {
  int rows = 0;
  for (int code = -10; code < 2000; ++code) {
    const std::string text = RasErrorText(code);
    EXPECT_FALSE(text.empty()) << code;
    if (text != "Error") ++rows;
  }
  EXPECT_EQ(rows, 155);
}

}  // namespace
