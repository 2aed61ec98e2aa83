// The decisions of the reaction to a signal call, driven with a fake that records every action.
#include "app/signal_reaction.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "config/client_settings.h"
#include "dialup/online_session.h"
#include "tests/dialup/session_fixture.h"

namespace {

using Events = std::vector<std::string>;

class RecordingActions : public SignalActions {
 public:
  // The session, when a test looks at what the dial commands did to it.
  explicit RecordingActions(OnlineSession* session = nullptr) : session(session) {}

  void StartProgram(const std::string& path, const std::string& parameters) override {
    events.push_back("StartProgram " + path + "|" + parameters);
  }
  void PlaySoundFile(const std::string& path) override {
    events.push_back("PlaySoundFile " + path);
  }
  void PlayDataSound(const std::string& name) override {
    events.push_back("PlayDataSound " + name);
  }
  void PostWizardSignal(int code) override { events.push_back("Wizard " + std::to_string(code)); }
  void RequestAcknowledgement() override { events.push_back("Ack"); }
  void GoOnline() override { events.push_back("GoOnline"); }
  void FKGoOnline() override { events.push_back("FKGoOnline"); }
  void GoOffline() override { events.push_back("GoOffline"); }
  void FKGoOffline() override { events.push_back("FKGoOffline"); }
  void TakeOverTestDial() override {
    if (session) session->TakeOverTestDial();
  }
  void ShowModalMessageBox(const std::string& caption, const std::string& text) override {
    events.push_back("ModalBox " + caption + "|" + text);
  }
  void ShowMessage(const std::string& caption, const std::string& text) override {
    events.push_back("ShowMessage " + caption + "|" + text);
  }
  void ShowSplash(const std::string& itemIds) override {
    events.push_back("ShowSplash " + itemIds);
  }

  Events events;

 private:
  OnlineSession* session;
};

ClientSettings SettingsWith(std::vector<std::string> table) {
  ClientSettings settings("C:\\Tolvane\\");
  settings.MSN.entries = std::move(table);
  settings.VeltrixSoundToPlay = "C:\\Sounds\\mail.wav";
  settings.VeltrixProgToStart = "C:\\Mail\\mail.exe";
  settings.VeltrixProgToStartParams = "/check";
  return settings;
}

struct SignalCase {
  const char* name;
  std::vector<std::string> table;
  const char* calling;
  const char* called;
  int filterActive;
  const char* filterMsn;
  bool wizardRunning;
  Events expected;
  const char* fromIsdn;
};

TEST(SignalReactionTest, RunsTheCallersCommandsAndAsksForTheAcknowledgement) {
  const std::string sender = "0731608245<0731608245<ShowMsg<Neue Post<GoOnline<x<";
  const SignalCase cases[] = {
      {"blanks around the numbers are trimmed",
       {sender},
       "  0731608245 ",
       " 4711 ",
       0,
       "",
       false,
       {"ShowMessage Tolvane Message|Neue Post", "GoOnline", "Ack"},
       "0731608245"},
      {"no caller number becomes \"empty\" and matches nothing",
       {sender},
       "  ",
       "4711",
       0,
       "",
       false,
       {},
       "empty"},
      {"an entry for \"empty\" serves calls without caller number",
       {"empty<x<ShowMsg<ohne<"},
       "",
       "4711",
       0,
       "",
       false,
       {"ShowMessage Tolvane Message|ohne", "Ack"},
       "empty"},
      {"the MSN filter stops a call for another number",
       {sender},
       "0731608245",
       "4712",
       1,
       "4711",
       false,
       {},
       "0731608245"},
      {"the MSN filter lets the user's number through",
       {sender},
       "0731608245",
       "034714711",
       1,
       "4711",
       false,
       {"ShowMessage Tolvane Message|Neue Post", "GoOnline", "Ack"},
       "0731608245"},
      {"a switched-off filter lets every number through",
       {sender},
       "0731608245",
       "4712",
       0,
       "4711",
       false,
       {"ShowMessage Tolvane Message|Neue Post", "GoOnline", "Ack"},
       "0731608245"},
      {"the service's sender without entry is acknowledged",
       {},
       "0731608245",
       "4711",
       0,
       "",
       false,
       {"Ack"},
       "0731608245"},
      {"another caller without entry is ignored",
       {sender},
       "0301234567",
       "4711",
       0,
       "",
       false,
       {},
       "0301234567"},
      {"an entry without commands counts as none",
       {"0301234<0731608245<"},
       "0301234",
       "4711",
       0,
       "",
       false,
       {},
       "0301234"},
      {"the last word without argument is not run",
       {"0301<s<ShowMsg<a<PlaySound<"},
       "0301",
       "4711",
       0,
       "",
       false,
       {"ShowMessage Tolvane Message|a", "Ack"},
       "0301"},
      {"unknown words are skipped, later ones run",
       {"0301<s<Blinken<1<showmsg<b<"},
       "0301",
       "4711",
       0,
       "",
       false,
       {"ShowMessage Tolvane Message|b", "Ack"},
       "0301"},
      {"the running wizard hears the signal and acknowledges it itself",
       {sender},
       "0731608245",
       "4711",
       0,
       "",
       true,
       {"Wizard 0", "ShowMessage Tolvane Message|Neue Post", "GoOnline"},
       "0731608245"},
      {"the wizard hears a call for another number, nothing runs",
       {sender},
       "0731608245",
       "4712",
       1,
       "4711",
       true,
       {"Wizard 3"},
       "0731608245"},
  };
  for (const SignalCase& c : cases) {
    SCOPED_TRACE(c.name);
    ClientSettings settings = SettingsWith(c.table);
    settings.FilterMSNActive = c.filterActive;
    settings.FilterMSN = c.filterMsn;
    SessionFixture fixture;
    OnlineSession& session = fixture.session;
    RecordingActions actions(&session);
    ReactToSignal(c.calling, c.called, c.wizardRunning, settings, actions);
    EXPECT_EQ(actions.events, c.expected);
    EXPECT_EQ(settings.FromISDN, c.fromIsdn);
  }
}

struct WizardCase {
  const char* calling;
  const char* called;
  int filterActive;
  int expectedCode;
};

TEST(SignalReactionTest, TellsTheWizardHowItsTestSignalArrived) {
  // "0301" has an entry; the service's numbers contain "160824".
  const WizardCase cases[] = {
      {"", "4711", 0, kWizardSignalNoCallerNumber},
      {"   ", "4712", 1, kWizardSignalNoCallerNumber},
      {"0302", "4711", 0, kWizardSignalUnknownCaller},
      {"0302", "4712", 1, kWizardSignalUnknownCaller},
      {"0731608245", "4711", 0, kWizardSignalRecognised},
      {"0731608245", "4712", 1, kWizardSignalOtherMsn},
      {"0301", "4712", 1, kWizardSignalOtherMsn},
      {"0301", "4712", 0, kWizardSignalRecognised},
      {"0301", "94711", 1, kWizardSignalRecognised},
  };
  for (const WizardCase& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << c.calling << " -> " << c.called << " filter " << c.filterActive);
    ClientSettings settings = SettingsWith({"0301<s<Blinken<1<"});
    settings.FilterMSNActive = c.filterActive;
    settings.FilterMSN = "4711";
    SessionFixture fixture;
    OnlineSession& session = fixture.session;
    RecordingActions actions(&session);
    ReactToSignal(c.calling, c.called, true, settings, actions);
    ASSERT_FALSE(actions.events.empty());
    EXPECT_EQ(actions.events.front(), "Wizard " + std::to_string(c.expectedCode));
  }
}

TEST(SignalReactionTest, CommandWordsIgnoreCase) {
  const struct {
    const char* word;
    const char* argument;
    Events expected;
  } cases[] = {
      {"GoOnline", "", {"GoOnline"}},
      {"goonline", "", {"GoOnline"}},
      {"FKGOONLINE", "", {"FKGoOnline"}},
      {"GoOffline", "", {"GoOffline"}},
      {"fkGoOffline", "", {"FKGoOffline"}},
      {"ShowModalMsgBox", "Bitte lesen", {"ModalBox Modal dIrir Notification|Bitte lesen"}},
      {"showmsg", "Hallo\\nWelt", {"ShowMessage Tolvane Message|Hallo\\nWelt"}},
      {"ShowSplash", "12,13,14", {"ShowSplash 12,13,14"}},
      {"SHOWSPLASH", "", {"ShowSplash "}},
      {"GoOnlineNow", "", {}},
      {"", "", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.word);
    ClientSettings settings = SettingsWith({});
    RecordingActions actions;
    RunCommand(c.word, c.argument, settings, actions);
    EXPECT_EQ(actions.events, c.expected);
  }
}

TEST(SignalReactionTest, DebugWordsSwitchDiagnostics) {
  ClientSettings settings = SettingsWith({});
  RecordingActions actions;
  settings.DebugMode = 1;
  RunCommand("debugoff", "", settings, actions);
  EXPECT_EQ(settings.DebugMode, 0);
  RunCommand("DEBUGON", "", settings, actions);
  EXPECT_EQ(settings.DebugMode, 1);
  EXPECT_EQ(settings.sendDebugInfo, 0);
  RunCommand("DebugNext", "", settings, actions);
  EXPECT_EQ(settings.sendDebugInfo, 1);
  EXPECT_EQ(settings.DebugMode, 1);
  EXPECT_TRUE(actions.events.empty());
}

TEST(SignalReactionTest, ShowSplashOnlyWhileTheMailSignalIsExactlyOn) {
  for (int active : {0, 2, -1}) {
    SCOPED_TRACE(active);
    ClientSettings settings = SettingsWith({});
    settings.VeltrixStateActive = active;
    RecordingActions actions;
    RunCommand("ShowSplash", "1,2,3", settings, actions);
    EXPECT_TRUE(actions.events.empty());
  }
}

TEST(SignalReactionTest, PlaySoundPlaysTheConfiguredSoundOrADataSound) {
  const Events configured = {"PlaySoundFile C:\\Sounds\\mail.wav",
                             "StartProgram C:\\Mail\\mail.exe|/check"};
  const struct {
    int active;
    int signalAction;
    const char* argument;
    Events expected;
  } cases[] = {
      {1, 1, "default.wav", configured},
      {1, 1, "sounds\\default.wav.old", configured},
      {1, 1, "DEFAULT.WAV", {"PlayDataSound DEFAULT.WAV"}},
      {1, 1, "Default.wav", {"PlayDataSound Default.wav"}},
      {1, 1, "gong.wav", {"PlayDataSound gong.wav"}},
      {0, 1, "default.wav", {}},
      {1, 0, "gong.wav", {}},
      {2, 1, "gong.wav", {}},
      {1, 2, "default.wav", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.active << "/" << c.signalAction << " " << c.argument);
    ClientSettings settings = SettingsWith({});
    settings.VeltrixStateActive = c.active;
    settings.VeltrixStateSignalAction = c.signalAction;
    RecordingActions actions;
    RunCommand("playsound", c.argument, settings, actions);
    EXPECT_EQ(actions.events, c.expected);
  }
}

TEST(SignalReactionTest, DialCommandsAreTheFourSessionRequests) {
  for (const char* word : {"GoOnline", "GOONLINE", "gooffline", "FKGoOnline", "fkgooffline"}) {
    EXPECT_TRUE(IsDialCommand(word)) << word;
  }
  for (const char* word : {"", "GoOnline ", "Go", "ShowMsg", "FKGoOnlineX", "DebugOn"}) {
    EXPECT_FALSE(IsDialCommand(word)) << word;
  }
}

TEST(SignalReactionTest, ADialCommandTurnsTheUsersTestDialIntoASignalSession) {
  const struct {
    const char* name;
    OnlineState state;
    int webServerPostFlag;
    const char* entry;
    const char* called;
    OnlineState expectedState;
    int expectedKeepalivesDone;
  } cases[] = {
      {"test dial and GoOnline", OnlineState::TestDialUp, 0, "0301<s<GoOnline<x<", "4711",
       OnlineState::SignalDialUp, 0},
      {"test dial and a later gooffline", OnlineState::TestDialUp, 0,
       "0301<s<ShowMsg<a<gooffline<x<", "4711", OnlineState::SignalDialUp, 0},
      {"web-server post flag set", OnlineState::TestDialUp, 1, "0301<s<GoOnline<x<", "4711",
       OnlineState::TestDialUp, 3},
      {"no dial command", OnlineState::TestDialUp, 0, "0301<s<ShowMsg<a<", "4711",
       OnlineState::TestDialUp, 3},
      {"a dial word without argument is not run", OnlineState::TestDialUp, 0,
       "0301<s<ShowMsg<a<GoOnline<", "4711", OnlineState::TestDialUp, 3},
      {"not a test dial", OnlineState::Idle, 0, "0301<s<GoOnline<x<", "4711", OnlineState::Idle, 3},
      {"call for another number", OnlineState::TestDialUp, 0, "0301<s<GoOnline<x<", "4712",
       OnlineState::TestDialUp, 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ClientSettings settings = SettingsWith({c.entry});
    settings.FilterMSNActive = 1;
    settings.FilterMSN = "4711";
    SessionFixture fixture;
    OnlineSession& session = fixture.session;
    session.state = c.state;
    session.webServerPostFlag = c.webServerPostFlag;
    session.keepalivesDone = 3;
    RecordingActions actions(&session);
    ReactToSignal("0301", c.called, false, settings, actions);
    EXPECT_EQ(session.state, c.expectedState);
    EXPECT_EQ(session.keepalivesDone, c.expectedKeepalivesDone);
  }
}

// Every key holds its own name, so the recorded actions show which keys were used.
ClientSettings SettingsWithEventKeys() {
  ClientSettings settings = SettingsWith({});
  for (auto [field, name] : std::initializer_list<std::pair<std::string*, const char*>>{
           {&settings.TWStartExePreOnline, "TWStartExePreOnline"},
           {&settings.TWStartExeParamsPreOnline, "TWStartExeParamsPreOnline"},
           {&settings.TWPlaySndPreOnline, "TWPlaySndPreOnline"},
           {&settings.TWStartExePostOnline, "TWStartExePostOnline"},
           {&settings.TWStartExeParamsPostOnline, "TWStartExeParamsPostOnline"},
           {&settings.TWPlaySndPostOnline, "TWPlaySndPostOnline"},
           {&settings.TWStartExePreHangUp, "TWStartExePreHangUp"},
           {&settings.TWStartExeParamsPreHangUp, "TWStartExeParamsPreHangUp"},
           {&settings.TWPlaySndPreHangUp, "TWPlaySndPreHangUp"},
           {&settings.TWStartExePostHangUp, "TWStartExePostHangUp"},
           {&settings.TWStartExeParamsPostHangUp, "TWStartExeParamsPostHangUp"},
           {&settings.TWPlaySndPostHangUp, "TWPlaySndPostHangUp"},
           {&settings.FKStartExePreOnline, "FKStartExePreOnline"},
           {&settings.FKStartExeParamsPreOnline, "FKStartExeParamsPreOnline"},
           {&settings.FKPlaySndPreOnline, "FKPlaySndPreOnline"},
           {&settings.FKStartExePostOnline, "FKStartExePostOnline"},
           {&settings.FKStartExeParamsPostOnline, "FKStartExeParamsPostOnline"},
           {&settings.FKPlaySndPostOnline, "FKPlaySndPostOnline"},
           {&settings.FKStartExePreHangUp, "FKStartExePreHangUp"},
           {&settings.FKStartExeParamsPreHangUp, "FKStartExeParamsPreHangUp"},
           {&settings.FKPlaySndPreHangUp, "FKPlaySndPreHangUp"},
           {&settings.FKStartExePostHangUp, "FKStartExePostHangUp"},
           {&settings.FKStartExeParamsPostHangUp, "FKStartExeParamsPostHangUp"},
           {&settings.FKPlaySndPostHangUp, "FKPlaySndPostHangUp"},
       }) {
    *field = name;
  }
  return settings;
}

TEST(SignalReactionTest, EventActionsStartTheProgramThenPlayTheSoundOfTheirFeature) {
  const struct {
    const char* event;
    const char* keys;  // program, parameters and sound keys share this middle part
    const char* feature;
  } events[] = {
      {"GoOnline_Pre", "PreOnline", "TW"},    {"GoOnline_Post", "PostOnline", "TW"},
      {"GoOffline_Pre", "PreHangUp", "TW"},   {"GoOffline_Post", "PostHangUp", "TW"},
      {"FKGoOnline_Pre", "PreOnline", "FK"},  {"FKGoOnline_Post", "PostOnline", "FK"},
      {"FKGoOffline_Pre", "PreHangUp", "FK"}, {"FKGoOffline_Post", "PostHangUp", "FK"},
  };
  for (const auto& e : events) {
    const std::string feature = e.feature;
    const Events expected = {
        "StartProgram " + feature + "StartExe" + e.keys + "|" + feature + "StartExeParams" + e.keys,
        "PlaySoundFile " + feature + "PlaySnd" + e.keys};
    const bool online = feature == "TW";
    for (int programs : {0, 1, 2}) {  // bit 0: TarnwickStateProg, bit 1: FennickStateProg
      SCOPED_TRACE(testing::Message() << e.event << " programs " << programs);
      ClientSettings settings = SettingsWithEventKeys();
      settings.TarnwickStateProg = programs & 1 ? 5 : 0;
      settings.FennickStateProg = programs & 2 ? 1 : 0;
      RecordingActions actions;
      RunEventActions(e.event, settings, actions);
      const bool switchedOn =
          online ? settings.TarnwickStateProg != 0 : settings.FennickStateProg != 0;
      EXPECT_EQ(actions.events, switchedOn ? expected : Events{});
    }
  }
}

TEST(SignalReactionTest, EventActionsSkipEmptyKeysAndUnknownNames) {
  ClientSettings settings = SettingsWithEventKeys();
  settings.TarnwickStateProg = 1;
  settings.FennickStateProg = 1;
  settings.TWStartExePreOnline = "  ";
  settings.FKPlaySndPostHangUp = "";
  RecordingActions actions;
  RunEventActions("GoOnline_Pre", settings, actions);
  RunEventActions("FKGoOffline_Post", settings, actions);
  RunEventActions("goonline_pre", settings, actions);
  RunEventActions("Online_Pre", settings, actions);
  EXPECT_EQ(actions.events,
            (Events{"PlaySoundFile TWPlaySndPreOnline",
                    "StartProgram FKStartExePostHangUp|FKStartExeParamsPostHangUp"}));
}

TEST(SignalReactionTest, NumbersAreTrimmedAndEmptyOnesNamed) {
  EXPECT_EQ(SignalNumber(" 0731608245\t"), "0731608245");
  EXPECT_EQ(SignalNumber("47 11"), "47 11");
  EXPECT_EQ(SignalNumber(""), "empty");
  EXPECT_EQ(SignalNumber(" \t "), "empty");
}

TEST(SignalReactionTest, MessageTextTurnsBackslashNIntoLineBreaks) {
  const struct {
    const char* text;
    const char* expected;
  } cases[] = {
      {"eins\\nzwei", "eins\r\nzwei"},
      {"\\n\\n", "\r\n\r\n"},
      {"a\nb\r\nc\rd", "a\r\nb\r\nc\r\nd"},
      {"C:\\neu\\datei", "C:\r\neu\\datei"},
      {"endet mit \\", "endet mit \\"},
      {"\\\\n", "\\\r\n"},
      {"", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(MessageWindowText(c.text), c.expected) << c.text;
  }
  // Paths keep their backslashes.
  EXPECT_EQ(MessageWindowText("C:\\neu\\a.dll\n", false), "C:\\neu\\a.dll\r\n");
}

TEST(SignalReactionTest, PluginWarningListsEveryPath) {
  EXPECT_EQ(UncertifiedPluginsWarning({"C:\\Tolvane\\plugins\\a.dll", "C:\\x\\b.dll"}),
            "Sie verwenden folgende unzertifizierte PlugIn-DLLs:\n\n C:\\Tolvane\\plugins\\a.dll\n"
            "C:\\x\\b.dll\n\n\nDiese PlugIns wurde nicht vom Tolvane-Team zertifiziert. Wir "
            "empfehlen, nur PlugIns zu verwenden, die vom Tolvane-Team überprüft wurden.\n\n");
}

}  // namespace
