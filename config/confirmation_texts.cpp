/*
 * Builds the German texts for the two questions that guard the features that can dial out, and the
 * hint about choosing a dial-up entry. Both questions end with the same closing sentences, which
 * accept the provider's charges, so a change to those sentences reaches both questions. The
 * web-server question embeds the user's web address. Every function returns a new string, ready
 * for a message box.
 */
#include "config/confirmation_texts.h"

namespace {

// This text is shared so that the closing sentences of the two questions cannot drift apart.
constexpr std::string_view kClosingSentences =
    "Ja, mir ist klar, dass durch diese Einwahlverbindung Gebühren bei meinem "
    "Internet-Provider anfallen können. \n\n"
    "Die Veltrix GmbH übernimmt keine Haftung für diese Kosten. Hiermit akzeptiere ich diese "
    "Bedingungen. ";

}  // namespace

std::string OnlineSwitchingQuestion() {
  std::string text =
      "Tarnwick erlaubt Ihnen, Ihren Rechner aus der Ferne on- bzw. offline zu schalten. "
      "Hierzu wählt sich Ihr Rechner nach dem Erhalt eines Tarnwick-Signals über Ihren "
      "gewählten DFÜ-Zugang ins "
      "Internet ein. Bitte bestätigen Sie folgendes, um die Tarnwick-Funktionalität zu "
      "nutzen:\n\n";
  text += kClosingSentences;
  return text;
}

std::string WebServerQuestion(std::string_view user, std::string_view userDomain) {
  // The address is built from the user name, a dot and userDomain, with no check on either part.
  std::string text = "Mit Lumbrel kann jeder Besucher Ihrer Webseite http://";
  text += user;
  text += '.';
  text += userDomain;
  text +=
      " eine Onlineschaltung Ihres Rechners auslösen.\n\n"
      "Hierzu wählt sich Ihr Rechner nach dem Erhalt eines Lumbrel-Signals über Ihren "
      "gewählten DFÜ-Zugang ins "
      "Internet ein. Bitte bestätigen Sie folgendes, um die Lumbrel-Funktionalität zu "
      "nutzen:\n\n";
  text += kClosingSentences;
  return text;
}

// The text speaks of the "Verbindung" tab, where the dial-up entry is chosen.
std::string ProviderHint() {
  return "Wenn Sie Tarnwick oder Lumbrel verwenden wollen, müssen Sie in der Registerkarte "
         "\"Verbindung\" "
         "auswählen, mit welchem Provider Sie online gehen wollen! Erst wenn Sie dort einen "
         "DFÜ-Netzwerkeintrag "
         "ausgewählt haben, kann Tarnwick oder Lumbrel online gehen. ";
}
