/*
 * Decides the whole reaction to an incoming signal call and to online-session events without
 * touching Win32; every effect goes through SignalActions or ConfiguredActions. ReactToSignal
 * normalises both numbers, records the caller in the settings and looks up the caller's command
 * list. It then informs a running wizard, applies the MSN filter, runs the list in word/argument
 * pairs through RunCommand and asks for the acknowledgement. RunEventActions maps an event name to
 * three settings fields through member-pointer tables.
 */
#include "app/signal_reaction.h"

#include <array>

#include "base/text.h"
#include "config/client_settings.h"

namespace {

// Part of every sender number the service calls from; its activation test calls come from one.
constexpr std::string_view kServiceNumberPart = "160824";
// The service's own sender number: acknowledged even without a table entry.
constexpr std::string_view kServiceSenderNumber = "731608245";
// In a "PlaySound" argument: play the user's configured sound instead of a data sound.
constexpr std::string_view kDefaultSoundMarker = "default.wav";

bool Contains(std::string_view text, std::string_view part) {
  return text.find(part) != std::string_view::npos;
}

// The MSN filter lets only calls to the user's own number of the line through.
bool IsForAnotherMsn(std::string_view called, const ClientSettings& settings) {
  // Matching is by substring, so with FilterMSN "1234" a called number "0301234" passes and
  // "0305678" is blocked; with FilterMSNActive at 0 nothing is blocked.
  return settings.FilterMSNActive != 0 && !Contains(called, settings.FilterMSN);
}

int ChooseWizardCode(std::string_view calling, std::string_view called, bool noCommands,
                     const ClientSettings& settings) {
  // The checks run in this order and the first that fits wins: an "empty" caller gives 1 even on
  // another MSN, and a caller that is neither a service number nor in the table gives 2 before the
  // MSN filter is looked at.
  if (calling == kEmptyNumber) return kWizardSignalNoCallerNumber;
  if (!Contains(calling, kServiceNumberPart) && noCommands) return kWizardSignalUnknownCaller;
  if (IsForAnotherMsn(called, settings)) return kWizardSignalOtherMsn;
  return kWizardSignalRecognised;
}

void PlayMailSignal(std::string_view argument, const ClientSettings& settings,
                    SignalActions& actions) {
  // Both switches must be exactly 1; any other value, 2 included, silences the mail signal.
  if (settings.VeltrixStateActive != 1 || settings.VeltrixStateSignalAction != 1) return;
  // The marker may stand anywhere in the argument, and then the user's own sound and program
  // replace the data sound; otherwise the whole argument is taken as the data sound's file name.
  if (Contains(argument, kDefaultSoundMarker)) {
    actions.PlaySoundFile(settings.VeltrixSoundToPlay);
    actions.StartProgram(settings.VeltrixProgToStart, settings.VeltrixProgToStartParams);
  } else {
    actions.PlayDataSound(std::string(argument));
  }
}

// Member pointers let one table name, per event, the three ClientSettings fields that hold its
// program, parameters and sound, read from whatever settings object is passed in.
struct EventKeys {
  std::string_view name;
  const std::string ClientSettings::*program;
  const std::string ClientSettings::*parameters;
  const std::string ClientSettings::*sound;
};

constexpr std::array<EventKeys, 4> kOnlineSwitchingEvents = {{
    {"GoOnline_Pre", &ClientSettings::TWStartExePreOnline,
     &ClientSettings::TWStartExeParamsPreOnline, &ClientSettings::TWPlaySndPreOnline},
    {"GoOnline_Post", &ClientSettings::TWStartExePostOnline,
     &ClientSettings::TWStartExeParamsPostOnline, &ClientSettings::TWPlaySndPostOnline},
    {"GoOffline_Pre", &ClientSettings::TWStartExePreHangUp,
     &ClientSettings::TWStartExeParamsPreHangUp, &ClientSettings::TWPlaySndPreHangUp},
    {"GoOffline_Post", &ClientSettings::TWStartExePostHangUp,
     &ClientSettings::TWStartExeParamsPostHangUp, &ClientSettings::TWPlaySndPostHangUp},
}};

constexpr std::array<EventKeys, 4> kWebServerEvents = {{
    {"FKGoOnline_Pre", &ClientSettings::FKStartExePreOnline,
     &ClientSettings::FKStartExeParamsPreOnline, &ClientSettings::FKPlaySndPreOnline},
    {"FKGoOnline_Post", &ClientSettings::FKStartExePostOnline,
     &ClientSettings::FKStartExeParamsPostOnline, &ClientSettings::FKPlaySndPostOnline},
    {"FKGoOffline_Pre", &ClientSettings::FKStartExePreHangUp,
     &ClientSettings::FKStartExeParamsPreHangUp, &ClientSettings::FKPlaySndPreHangUp},
    {"FKGoOffline_Post", &ClientSettings::FKStartExePostHangUp,
     &ClientSettings::FKStartExeParamsPostHangUp, &ClientSettings::FKPlaySndPostHangUp},
}};

// Looks for the entry whose name equals eventName exactly, case included; an unknown name does
// nothing. A blank-only program or sound is skipped, but a non-blank one is passed on untrimmed.
void RunEventOf(const std::array<EventKeys, 4>& events, std::string_view eventName,
                const ClientSettings& settings, ConfiguredActions& actions) {
  for (const EventKeys& event : events) {
    if (event.name != eventName) continue;
    const std::string& program = settings.*event.program;
    const std::string& sound = settings.*event.sound;
    if (!Trim(program).empty()) actions.StartProgram(program, settings.*event.parameters);
    if (!Trim(sound).empty()) actions.PlaySoundFile(sound);
    return;
  }
}

}  // namespace

std::string SignalNumber(std::string_view raw) {
  std::string number(Trim(raw));
  return number.empty() ? std::string(kEmptyNumber) : number;
}

bool IsDialCommand(std::string_view word) {
  return EqualsNoCase(word, "GoOnline") || EqualsNoCase(word, "GoOffline") ||
         EqualsNoCase(word, "FKGoOnline") || EqualsNoCase(word, "FKGoOffline");
}

void RunCommand(std::string_view word, std::string_view argument, ClientSettings& settings,
                SignalActions& actions) {
  // Words compare without regard to case, so "goonline" reaches GoOnline; an unknown word falls
  // through every branch.
  auto is = [word](std::string_view known) { return EqualsNoCase(word, known); };
  if (is("GoOnline")) {
    actions.GoOnline();
  } else if (is("FKGoOnline")) {
    actions.FKGoOnline();
  } else if (is("GoOffline")) {
    actions.GoOffline();
  } else if (is("FKGoOffline")) {
    actions.FKGoOffline();
  } else if (is("ShowModalMsgBox")) {
    actions.ShowModalMessageBox(kModalMessageCaption, std::string(argument));
  } else if (is("ShowMsg")) {
    actions.ShowMessage(kMessageCaption, std::string(argument));
  } else if (is("ShowSplash")) {
    if (settings.VeltrixStateActive == 1) actions.ShowSplash(std::string(argument));
  } else if (is("DebugOn")) {
    settings.DebugMode = 1;
  } else if (is("DebugOff")) {
    settings.DebugMode = 0;
  } else if (is("DebugNext")) {
    settings.sendDebugInfo = 1;
  } else if (is("PlaySound")) {
    PlayMailSignal(argument, settings, actions);
  }
}

void ReactToSignal(std::string_view callingNumber, std::string_view calledNumber,
                   bool wizardRunning, ClientSettings& settings, SignalActions& actions) {
  const std::string calling = SignalNumber(callingNumber);
  const std::string called = SignalNumber(calledNumber);
  // The caller is recorded before any filter, so even a call the MSN filter drops leaves its
  // number in the settings.
  settings.FromISDN = calling;

  std::vector<std::string> commands;
  if (auto match = settings.MSN.FindForCallingNumber(calling))
    commands = std::move(match->commands);

  if (wizardRunning) {
    // The wizard hears of every call, even one the MSN filter then drops.
    actions.PostWizardSignal(ChooseWizardCode(calling, called, commands.empty(), settings));
  }
  if (IsForAnotherMsn(called, settings)) return;
  if (commands.empty()) {
    // With no commands, only the service's own sender number triggers an acknowledgement; any
    // other unlisted caller gets no reaction.
    if (Contains(calling, kServiceSenderNumber)) actions.RequestAcknowledgement();
    return;
  }

  bool dialCommand = false;
  // A last word without its argument is not run.
  for (size_t i = 0; i + 1 < commands.size(); i += 2) {
    // Words sit at even positions only: a list of five entries runs pairs (0,1) and (2,3) and
    // drops entry 4. Once a dial word is seen, the flag stays set.
    dialCommand = dialCommand || IsDialCommand(commands[i]);
    RunCommand(commands[i], commands[i + 1], settings, actions);
  }
  // While the wizard runs, it sends the acknowledgement of its test signal itself.
  if (!wizardRunning) actions.RequestAcknowledgement();

  if (dialCommand) actions.TakeOverTestDial();
}

void RunEventActions(std::string_view eventName, const ClientSettings& settings,
                     ConfiguredActions& actions) {
  // The two switches are checked separately; since no name appears in both tables, one event name
  // runs at most one entry.
  if (settings.TarnwickStateProg != 0) {
    RunEventOf(kOnlineSwitchingEvents, eventName, settings, actions);
  }
  if (settings.FennickStateProg != 0) RunEventOf(kWebServerEvents, eventName, settings, actions);
}

std::string UncertifiedPluginsWarning(const std::vector<std::string>& paths) {
  std::string text = "Sie verwenden folgende unzertifizierte PlugIn-DLLs:\n\n ";
  for (const std::string& path : paths) {
    text += path;
    text += '\n';
  }
  text += "\n\nDiese PlugIns wurde nicht vom Tolvane-Team zertifiziert. ";
  text += "Wir empfehlen, nur PlugIns zu verwenden, die vom Tolvane-Team überprüft wurden.\n\n";
  return text;
}

std::string MessageWindowText(std::string_view text, bool backslashN) {
  std::string result;
  result.reserve(text.size() + 16);
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    // The escape is checked first and needs a following 'n'; a backslash at the end or before
    // another character is copied as it is. Example: "a", backslash, "n", "b" gives "a", CR LF,
    // "b".
    if (backslashN && c == '\\' && i + 1 < text.size() && text[i + 1] == 'n') {
      result += "\r\n";
      ++i;
    } else if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
      result += "\r\n";
      ++i;
    } else if (c == '\n' || c == '\r') {
      result += "\r\n";
    } else {
      result += c;
    }
  }
  return result;
}
