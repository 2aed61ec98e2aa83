/*
 * Parses the service's answer to an acknowledgement line by line and applies each recognised
 * section at once. Parse checks the root tag, then hands every answer line to Section, which picks
 * the handler by tag and skips lines it does not know. Handlers read fields through the shared
 * reader into the one value buffer, so a field's text is copied before the next Field call. A
 * handler returning false ends the parse with 0; an <ERROR> section sets result to 0 but lets
 * later sections still apply.
 */
#include "service/acknowledgement_answer.h"

#include <array>
#include <vector>

#include "config/client_settings.h"
#include "config/rotation_queue.h"
#include "service/content_items.h"
#include "service/document_reader.h"

namespace {

constexpr std::string_view kRootTag = "VELTRIX-DOCUMENT/";

// Holds a slot tag and member pointers to that queue's entries and default item, so Queues fills
// any of the three queues with one piece of code.
struct QueueSlot {
  std::string_view tag;
  std::vector<std::string> ClientSettings::*entries;
  int ClientSettings::*defaultItem;
};

constexpr std::array<QueueSlot, 3> kQueueSlots = {{
    {"<Q T=[top]>", &ClientSettings::ST, &ClientSettings::STD},
    {"<Q T=[middle]>", &ClientSettings::SM, &ClientSettings::SMD},
    {"<Q T=[low]>", &ClientSettings::SL, &ClientSettings::SLD},
}};

bool Contains(std::string_view line, std::string_view part) {
  return line.find(part) != std::string_view::npos;
}

// One parse of one answer. Each section returns false when a required field is missing, which
// ends the whole parse.
class AnswerParser {
 public:
  AnswerParser(std::string_view answer, ClientSettings& settings, AcknowledgementStatus& status,
               AnswerActions& actions, DebugCapture* capture)
      : reader(answer, capture), settings(settings), status(status), actions(actions) {}

  int Parse();

 private:
  // The text a broken section leaves, unless an earlier failure already left its own.
  void Begin(const char* transferErrorText) {
    // The text is set before the section is read, so a fully successful answer still leaves the
    // last section's text here; OnDone clears it when the parse returns 1. After an <ERROR> has
    // set result to 0, its own text is kept.
    if (result == 1) status.lastErrorText = transferErrorText;
  }
  // Each call overwrites value, including on failure of the next field read.
  bool Field(std::string_view name) { return reader.ReadTagField(name, value); }

  bool Section(std::string_view line);
  bool Error();
  bool Activate();
  bool Download();
  bool Queues();
  bool SignalTable();
  bool Events();
  bool News();

  ServiceDocumentReader reader;
  ClientSettings& settings;
  AcknowledgementStatus& status;
  AnswerActions& actions;
  std::string value;
  int result = 1;
};

int AnswerParser::Parse() {
  // Cleared first, so they hold only what this answer sends.
  status.activationStatus.clear();
  status.activationDetail.clear();
  status.lastErrorNumber = 0;
  // Without the root tag nothing is applied; attempts counts such answers, and the exchange
  // retries only while it is between 1 and 3.
  if (!reader.ExpectTag(kRootTag)) {
    status.lastErrorText = kInvalidAnswerText;
    ++status.attempts;
    settings.sendDebugInfo = 1;
    return 0;
  }
  // BRes is reset only once the root tag is present.
  settings.BRes = 0;
  std::string_view line;
  while (reader.ReadAnswerLine(line)) {
    if (!Section(line)) {
      result = 0;
      break;
    }
  }
  // Success raises ASeqNr, which the next request sends as seqnr; any failure asks for debug
  // information in the next status document.
  if (result == 1) {
    ++settings.ASeqNr;
  } else {
    settings.sendDebugInfo = 1;
  }
  return result;
}

// Tags are tried in this order and the first match wins.
bool AnswerParser::Section(std::string_view line) {
  if (HasTag(line, "ERROR")) return Error();
  if (HasTag(line, "ACTIVATE")) return Activate();
  if (HasTag(line, "DL")) return Download();
  if (HasTag(line, "QC")) return Queues();
  if (HasTag(line, "MSNCONFIG")) return SignalTable();
  if (HasTag(line, "ACKEVENT")) return Events();
  if (HasTag(line, "NEWS")) return News();
  return true;
}

bool AnswerParser::Error() {
  Begin("Übertragungsfehler bei Fehlerbeschreibung");
  if (!Field("NUMBER")) return false;
  const std::string number = value;
  if (!Field("MESSAGE")) return false;
  const std::string message = value;
  if (!Field("URL")) return false;
  const std::string link = value;
  if (!Field("LINKTEXT")) return false;
  status.lastErrorText = message + " (Fehler " + number + ")";
  // The exchange compares this number with kAlreadyAcknowledgedError to accept an answer the
  // service already has.
  status.lastErrorNumber = LeadingNumber(number);
  status.errorLink = link;
  status.errorLinkText = value;
  // The section itself was read fine, so it returns true and later sections are still applied,
  // while the parse as a whole returns 0.
  result = 0;
  return true;
}

bool AnswerParser::Activate() {
  Begin("Übertragungsfehler bei Aktivierungsstatus");
  if (!Field("STATUS")) return false;
  const size_t colon = value.find(':');
  // Example: "ok:42" gives status "ok" and detail "42"; a value with no colon, or one starting
  // with it, goes whole into the status.
  if (colon != std::string::npos && colon > 0) {
    status.activationStatus = value.substr(0, colon);
    status.activationDetail = value.substr(colon + 1);
  } else {
    status.activationStatus = value;
    status.activationDetail.clear();
  }
  return true;
}

bool AnswerParser::Download() {
  Begin("Übertragungsfehler bei DownloadTag");
  if (!Field("NUMBER")) return false;
  const std::string number = value;
  if (!Field("URL")) return false;
  const std::string url = value;
  if (!Field("JUMP")) return false;
  const std::string jump = value;
  if (!Field("ALT")) return false;
  const std::string alt = value;
  // An empty URL removes the item with this number from BN and deletes its file, but only when the
  // stored name stays inside the data folder.
  if (url.empty()) {
    if (!number.empty()) {
      const std::string fileName = content_items::Remove(settings.BN, number);
      if (content_items::IsPlainFileName(fileName)) actions.DeleteContentFile(fileName);
    }
    return true;
  }
  // The file name is optional: a missing one falls back to a name made from the number. Names
  // that would leave the data folder fall back too, and an item whose number would is dropped.
  std::string fileName = Field("FILENAME") ? value : std::string();
  if (!content_items::IsPlainFileName(fileName)) fileName = content_items::DefaultFileName(number);
  if (!content_items::IsPlainFileName(fileName)) return true;
  actions.StartDownload(url, fileName);
  // The download runs detached, so the item is recorded before its file exists.
  settings.AddOrReplaceContentItem({number, url, jump, fileName, "0", "0", alt});
  return true;
}

// A block's S lines run until the first line that is not one; that line is gone, so a slot tag
// right after the last S (without </Q>) loses its block.
bool AnswerParser::Queues() {
  Begin("Übertragungsfehler bei Queue-Daten");
  if (!Field("VER")) return false;
  // All three queues are emptied even when the answer carries no block for some of them.
  for (const QueueSlot& slot : kQueueSlots) (settings.*slot.entries).clear();
  std::string_view line;
  while (reader.ReadAnswerLine(line)) {
    const QueueSlot* slot = nullptr;
    for (const QueueSlot& candidate : kQueueSlots) {
      // No break here: when a line holds several slot tags, the last one in kQueueSlots wins.
      if (Contains(line, candidate.tag)) slot = &candidate;
    }
    if (Contains(line, "</Q>")) continue;
    // Any other line ends the queue data; it has already been read, so Section never sees it.
    if (!slot) break;
    // A block without D adds no entries, and the slot keeps its earlier default.
    if (!Field("D")) continue;
    settings.*slot->defaultItem = LeadingNumber(value);
    while (Field("S")) {
      std::string entry = value;
      // Commas are stored as '<', so "a,b" becomes "a<b".
      for (char& c : entry) {
        if (c == ',') c = '<';
      }
      (settings.*slot->entries).push_back(std::move(entry));
    }
  }
  // All three queues are normalised with their C, R and V fields once every block has been read.
  NormaliseQueue(settings.ST, settings.STC, settings.STR, settings.STV);
  NormaliseQueue(settings.SM, settings.SMC, settings.SMR, settings.SMV);
  NormaliseQueue(settings.SL, settings.SLC, settings.SLR, settings.SLV);
  return true;
}

bool AnswerParser::SignalTable() {
  Begin("Übertragungsfehler bei MSN-Daten");
  if (!Field("VERSION")) return false;
  // The table is rebuilt from scratch and takes the answer's version, which the next request sends
  // as msnlistversion.
  settings.MSN.entries.clear();
  settings.MSNListVersion = value;
  std::string_view line;
  while (reader.ReadAnswerLine(line)) {
    // The table ends at its closing tag or at the first line that is not an EVENT; that line is
    // consumed.
    if (Contains(line, "</MSNCONFIG>") || !HasTag(line, "EVENT")) break;
    if (!Field("ID")) return false;
    const std::string id = value;
    // EVENTID is required, but value is overwritten by MSN, which is what the entry stores under
    // ID.
    if (!Field("EVENTID") || !Field("MSN")) return false;
    settings.MSN.AddOrReplaceEntry(id, value);
    // Each SIGNAL block adds one command to this entry; the closing tag is read but not required.
    while (reader.ExpectTag("SIGNAL")) {
      if (!Field("NAME")) return false;
      const std::string name = value;
      if (!Field("PARAM")) return false;
      settings.MSN.AddCommand(id, name, value);
      reader.ExpectTag("/SIGNAL");
    }
  }
  return true;
}

bool AnswerParser::Events() {
  Begin("Übertragungsfehler bei Events");
  // Unlike the table's signals, these commands run at once through the actions and are not stored.
  while (reader.ExpectTag("SIGNAL")) {
    if (!Field("NAME")) return false;
    const std::string name = value;
    if (!Field("PARAM")) return false;
    actions.RunCommand(name, value);
    reader.ExpectTag("/SIGNAL");
  }
  return true;
}

bool AnswerParser::News() {
  Begin("Übertragungsfehler bei News");
  // NUMBER is required but only MESSAGE is used.
  if (!Field("NUMBER") || !Field("MESSAGE")) return false;
  settings.LatestNews = value;
  actions.ShowNews(value);
  return true;
}

}  // namespace

int ParseAcknowledgementAnswer(std::string_view answer, ClientSettings& settings,
                               AcknowledgementStatus& status, AnswerActions& actions,
                               DebugCapture* capture) {
  return AnswerParser(answer, settings, status, actions, capture).Parse();
}
