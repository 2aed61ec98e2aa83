#pragma once

#include <string>
#include <string_view>
#include <vector>

struct ClientSettings;

// The decisions of the reaction to a signal call and of the configured actions. No Win32 here:
// everything the reaction does to the world goes through the interfaces below.

// Actions the user configured: programs, documents and sounds.
class ConfiguredActions {
 public:
  virtual ~ConfiguredActions() = default;
  // Programs and documents open with the shell's "open" verb; an empty path does nothing.
  virtual void StartProgram(const std::string& path, const std::string& parameters) = 0;
  // Plays a sound file by its full path in a thread of its own; an empty path does nothing.
  virtual void PlaySoundFile(const std::string& path) = 0;
  // A sound of the program's data folder, by file name.
  virtual void PlayDataSound(const std::string& name) = 0;
};

// Everything a signal or a command word may set off.
class SignalActions : public ConfiguredActions {
 public:
  // Tells the running activation wizard the result of its line test.
  virtual void PostWizardSignal(int code) = 0;
  // Sent at once while online, else counted for the next time online.
  virtual void RequestAcknowledgement() = 0;
  // The service's requests to the online session.
  virtual void GoOnline() = 0;
  virtual void FKGoOnline() = 0;
  virtual void GoOffline() = 0;
  virtual void FKGoOffline() = 0;
  // A signal with a dial command arrived: the online session takes over the user's test dial.
  virtual void TakeOverTestDial() = 0;
  // A message box without owner; returns when the user has closed it.
  virtual void ShowModalMessageBox(const std::string& caption, const std::string& text) = 0;
  // The message window.
  virtual void ShowMessage(const std::string& caption, const std::string& text) = 0;
  // The notification window with up to three item ids, "top,middle,low".
  virtual void ShowSplash(const std::string& itemIds) = 0;
};

// Codes of WM_WIZARD_SIGNAL's wParam: how the activation wizard's test signal arrived.
enum WizardSignalCode {
  kWizardSignalRecognised = 0,
  kWizardSignalNoCallerNumber = 1,
  kWizardSignalUnknownCaller = 2,
  kWizardSignalOtherMsn = 3,
};

inline constexpr char kEmptyNumber[] = "empty";
inline constexpr char kModalMessageCaption[] = "Modal dIrir Notification";
inline constexpr char kMessageCaption[] = "Tolvane Message";
inline constexpr char kPluginWarningCaption[] = "Warnhinweis";
inline constexpr char kNewsSound[] = "news.wav";

// A number of a call as the reaction uses it: trimmed, and "empty" when nothing is left.
std::string SignalNumber(std::string_view raw);

// "GoOnline", "GoOffline", "FKGoOnline" and "FKGoOffline" in any case.
bool IsDialCommand(std::string_view word);

// One command word of the service with its argument; unknown words do nothing.
void RunCommand(std::string_view word, std::string_view argument, ClientSettings& settings,
                SignalActions& actions);

// The whole reaction to a call: records the caller, feeds the activation wizard, runs the
// commands of the caller's table entry and asks for the acknowledgement. The numbers come as
// received.
void ReactToSignal(std::string_view callingNumber, std::string_view calledNumber,
                   bool wizardRunning, ClientSettings& settings, SignalActions& actions);

// Program and sound of one event of the online session ("GoOnline_Pre" ... "FKGoOffline_Post"),
// when the feature's event actions are switched on.
void RunEventActions(std::string_view eventName, const ClientSettings& settings,
                     ConfiguredActions& actions);

// The warning about plug-ins that do not declare themselves certified.
std::string UncertifiedPluginsWarning(const std::vector<std::string>& paths);

// Text for the message window: line ends become the CR LF line break of the edit control, and
// so do the two characters backslash and n when backslashN is true. Texts that hold paths pass
// false, or "C:\\neu" would break in two.
std::string MessageWindowText(std::string_view text, bool backslashN = true);
