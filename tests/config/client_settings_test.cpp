/*
 * Tests how the client settings record is loaded from and saved to a profile store. Every scalar
 * key goes in a fixed order with a fixed type. A fresh or damaged store yields defaults. Each list
 * is stored as a count in Settings plus numbered items in a section of its own. The rotation
 * queues are normalised on load and on save. The password and content-item helpers are tested as
 * well. MemoryProfileStore stands in for the profile file, and RecordingStore logs the Settings
 * keys in the order they are touched. The program folder is passed in, so default paths can be
 * checked as text.
 */
#include "config/client_settings.h"

#include <gtest/gtest.h>

#include "base/md5_digest.h"
#include "config/password_scrambler.h"
#include "config/profile_store.h"

namespace {

// Default paths are built from this folder, which ends in a backslash, so data\default.wav is
// appended directly.
constexpr const char* kProgramFolder = "C:\\Programme\\Tolvane\\";

// Every scalar key in load and save order.
const std::vector<std::string> kScalarKeys = {"User",
                                              "CryptedPW",
                                              "CryptedPWLen",
                                              "ClientVersion",
                                              "FromISDN",
                                              "MSNListVersion",
                                              "LatestNews",
                                              "AdditionalInfo",
                                              "VeltrixProgToStart",
                                              "VeltrixProgToStartParams",
                                              "VeltrixSoundToPlay",
                                              "VeltrixButtonText",
                                              "VeltrixButtonProgToStart",
                                              "VeltrixButtonProgToStartParams",
                                              "VeltrixStateActive",
                                              "VeltrixStateSignalAction",
                                              "AcknowledgeCounter",
                                              "LastSignal",
                                              "ConnectionType",
                                              "ISDNRejectCode",
                                              "LogFileLevel",
                                              "OnlineStateActive",
                                              "OnlineTimeoutStateActive",
                                              "OnlineTimeout",
                                              "OnlineDUNConnection",
                                              "OnlineUsername",
                                              "OnlinePasswort",
                                              "TarnwickStateProg",
                                              "TWStartExePreOnline",
                                              "TWStartExePostOnline",
                                              "TWStartExePreHangUp",
                                              "TWStartExePostHangUp",
                                              "TWStartExeParamsPreOnline",
                                              "TWStartExeParamsPostOnline",
                                              "TWStartExeParamsPreHangUp",
                                              "TWStartExeParamsPostHangUp",
                                              "TWPlaySndPreOnline",
                                              "TWPlaySndPostOnline",
                                              "TWPlaySndPreHangUp",
                                              "TWPlaySndPostHangUp",
                                              "ServerStateActive",
                                              "ServerStateWebServerActive",
                                              "FennickStateProg",
                                              "ServerPublicDir",
                                              "ServerPrivateDir",
                                              "Serverau",
                                              "Serverpu",
                                              "FKStartExePreOnline",
                                              "FKStartExePostOnline",
                                              "FKStartExePreHangUp",
                                              "FKStartExePostHangUp",
                                              "FKStartExeParamsPreOnline",
                                              "FKStartExeParamsPostOnline",
                                              "FKStartExeParamsPreHangUp",
                                              "FKStartExeParamsPostHangUp",
                                              "FKPlaySndPreOnline",
                                              "FKPlaySndPostOnline",
                                              "FKPlaySndPreHangUp",
                                              "FKPlaySndPostHangUp",
                                              "FilterMSNActive",
                                              "FilterMSN",
                                              "STC",
                                              "SMC",
                                              "SLC",
                                              "STV",
                                              "SMV",
                                              "SLV",
                                              "STR",
                                              "SMR",
                                              "SLR",
                                              "STD",
                                              "SMD",
                                              "SLD",
                                              "DebugMode",
                                              "ASeqNr",
                                              "BRes",
                                              "LstA",
                                              "LstIC",
                                              "LstBA",
                                              "LstID",
                                              "ICe",
                                              "ICt"};

// Each list is saved as <name>Count in Settings, after all scalar keys, with its items as <name>0,
// <name>1 and so on in the section Settings\<name>s.
const std::vector<std::string> kLists = {"BN", "MSN", "ST", "SM", "SL"};

// Records the order of writes and reads to check the load and save sequence.
class RecordingStore : public MemoryProfileStore {
 public:
  // Only Settings keys are logged, so item reads and writes in the list sections stay out of the
  // sequence; reads is mutable because the read overrides are const.
  std::optional<int> ReadInt(std::string_view section, std::string_view key) const override {
    if (section == "Settings") reads.emplace_back(key);
    return MemoryProfileStore::ReadInt(section, key);
  }
  std::optional<std::string> ReadString(std::string_view section,
                                        std::string_view key) const override {
    if (section == "Settings") reads.emplace_back(key);
    return MemoryProfileStore::ReadString(section, key);
  }
  void WriteInt(std::string_view section, std::string_view key, int value) override {
    if (section == "Settings") writes.emplace_back(key);
    MemoryProfileStore::WriteInt(section, key, value);
  }
  void WriteString(std::string_view section, std::string_view key,
                   std::string_view value) override {
    if (section == "Settings") writes.emplace_back(key);
    MemoryProfileStore::WriteString(section, key, value);
  }
  mutable std::vector<std::string> reads;
  std::vector<std::string> writes;
};

// All scalar keys followed by the five list counts: the one sequence both Save and Load must
// follow.
std::vector<std::string> ExpectedSettingsSequence() {
  std::vector<std::string> keys = kScalarKeys;
  for (const auto& list : kLists) keys.push_back(list + "Count");
  return keys;
}

TEST(ClientSettingsTest, FreshStoreYieldsTheDefaults) {
  ClientSettings settings(kProgramFolder);
  // Loading an empty store leaves every field at the default the constructor gave it.
  settings.Load(MemoryProfileStore());

  struct IntCase {
    const char* key;
    int value, expected;
  };
  // Pairs each loaded value with its expected default; the key names serve only to label failures.
  const IntCase ints[] = {
      {"CryptedPWLen", settings.CryptedPWLen, 0},
      {"VeltrixStateActive", settings.VeltrixStateActive, 1},
      {"VeltrixStateSignalAction", settings.VeltrixStateSignalAction, 1},
      {"AcknowledgeCounter", settings.AcknowledgeCounter, 0},
      {"ConnectionType", settings.ConnectionType, 0},
      {"ISDNRejectCode", settings.ISDNRejectCode, 2},
      {"LogFileLevel", settings.LogFileLevel, 1},
      {"OnlineStateActive", settings.OnlineStateActive, 0},
      {"OnlineTimeoutStateActive", settings.OnlineTimeoutStateActive, 1},
      {"OnlineTimeout", settings.OnlineTimeout, 60},
      {"ServerStateActive", settings.ServerStateActive, 0},
      {"ServerStateWebServerActive", settings.ServerStateWebServerActive, 1},
      {"FilterMSNActive", settings.FilterMSNActive, 0},
      {"DebugMode", settings.DebugMode, 1},
      {"ASeqNr", settings.ASeqNr, 0},
      {"ICe", settings.ICe, 1},
      {"ICt", settings.ICt, 86400},
  };
  for (const auto& c : ints) EXPECT_EQ(c.value, c.expected) << c.key;

  EXPECT_EQ(settings.User, "");
  EXPECT_EQ(settings.CryptedPW, "");
  EXPECT_EQ(settings.OnlineDUNConnection, "");
  // Path defaults are built under the program folder, while names and the service password default
  // to empty.
  EXPECT_EQ(settings.VeltrixSoundToPlay, "C:\\Programme\\Tolvane\\data\\default.wav");
  EXPECT_EQ(settings.ServerPublicDir, "C:\\Programme\\Tolvane\\Webseite\\Weltweit\\");
  EXPECT_EQ(settings.ServerPrivateDir, "C:\\Programme\\Tolvane\\Webseite\\Privat\\");
  // Even an empty dial-up password is stored scrambled, as 64 characters, and reads back empty;
  // the private folder password starts with the same scrambled text.
  EXPECT_EQ(settings.OnlinePasswort, ScramblePassword("", ""));
  EXPECT_EQ(settings.OnlinePasswort.size(), 64u);
  EXPECT_EQ(settings.Serverpu, settings.OnlinePasswort);
  EXPECT_EQ(settings.DialUpPassword(), "");
  EXPECT_TRUE(settings.BN.empty());
  EXPECT_TRUE(settings.MSN.entries.empty());
  // These two are not among the stored keys, and loading leaves them at zero.
  EXPECT_EQ(settings.activationRequested, 0);
  EXPECT_EQ(settings.activationDrop, 0);

  // Nothing but the defaults: saving the loaded record equals saving a fresh one.
  MemoryProfileStore loaded, fresh;
  settings.Save(loaded);
  ClientSettings(kProgramFolder).Save(fresh);
  for (const auto& key : kScalarKeys) {
    const auto* a = loaded.Find("Settings", key);
    const auto* b = fresh.Find("Settings", key);
    // ASSERT stops the test on a key that either save left out, before it is dereferenced.
    ASSERT_TRUE(a && b) << key;
    EXPECT_EQ(a->number, b->number) << key;
    EXPECT_EQ(a->text, b->text) << key;
  }
}

TEST(ClientSettingsTest, LoadsAndSavesEveryKeyInOrderWithItsType) {
  ClientSettings settings(kProgramFolder);
  RecordingStore store;
  // Save runs first so the store holds every key; Load then reads them, and both recorded
  // sequences must match the expected order.
  settings.Save(store);
  EXPECT_EQ(store.writes, ExpectedSettingsSequence());
  settings.Load(store);
  EXPECT_EQ(store.reads, ExpectedSettingsSequence());

  // A sample of keys of both kinds checks that each is stored with its own type; list counts are
  // ints.
  const std::vector<std::string> textKeys = {"User",  "CryptedPW", "OnlinePasswort", "Serverpu",
                                             "LstID", "FilterMSN", "ServerPublicDir"};
  const std::vector<std::string> intKeys = {"CryptedPWLen", "LstA",      "ICt",
                                            "SLD",          "DebugMode", "BNCount"};
  for (const auto& key : textKeys) {
    EXPECT_EQ(store.Find("Settings", key)->type, MemoryProfileStore::Type::String) << key;
  }
  for (const auto& key : intKeys) {
    EXPECT_EQ(store.Find("Settings", key)->type, MemoryProfileStore::Type::Int) << key;
  }
}

TEST(ClientSettingsTest, RoundTripPreservesEveryKeyAndList) {
  // Give every stored value a distinct non-default content, load it, save it elsewhere.
  MemoryProfileStore original;
  ClientSettings(kProgramFolder).Save(original);
  // Numbers from 1001 up, so a value read into the wrong field shows up. The texts carry non-ASCII
  // letters and the < separator to show they pass through unchanged.
  int n = 1000;
  for (const auto& key : kScalarKeys) {
    // The type used by the default save decides whether a key gets a number or a text.
    if (original.Find("Settings", key)->type == MemoryProfileStore::Type::Int) {
      original.WriteInt("Settings", key, ++n);
    } else {
      original.WriteString("Settings", key, "text " + std::to_string(++n) + " äöü<");
    }
  }
  // Three items per list, each naming its list and position, so a loss or a swap between lists is
  // caught.
  for (const auto& list : kLists) {
    original.WriteInt("Settings", list + "Count", 3);
    for (int i = 0; i < 3; ++i) {
      original.WriteString("Settings\\" + list + "s", list + std::to_string(i),
                           list + " item " + std::to_string(i) + "<x<");
    }
  }
  // A rotation queue's head that matches R and is not yet shown out stays as it is.
  for (const std::string queue : {"ST", "SM", "SL"}) {
    // The head's first field is the stored R value and its second field 99999, so normalising on
    // load keeps it unchanged and the saved copy can match the original.
    const int head = original.Find("Settings", queue + "R")->number;
    original.WriteString("Settings\\" + queue + "s", queue + "0",
                         std::to_string(head) + "<99999<1");
  }

  ClientSettings settings(kProgramFolder);
  settings.Load(original);
  EXPECT_EQ(settings.User, "text 1001 äöü<");
  // ICt is the last scalar key, so it received the last number handed out.
  EXPECT_EQ(settings.ICt, n);
  EXPECT_EQ(settings.MSN.entries[2], "MSN item 2<x<");
  EXPECT_EQ(settings.SL.size(), 3u);

  MemoryProfileStore copy;
  settings.Save(copy);
  // The same number of values overall: nothing was lost and nothing extra was written, list items
  // included.
  EXPECT_EQ(copy.ValueCount(), original.ValueCount());
  for (const auto& key : kScalarKeys) {
    const auto* a = original.Find("Settings", key);
    const auto* b = copy.Find("Settings", key);
    ASSERT_TRUE(b) << key;
    EXPECT_EQ(a->type, b->type) << key;
    EXPECT_EQ(a->number, b->number) << key;
    EXPECT_EQ(a->text, b->text) << key;
  }
  for (const auto& list : kLists) {
    for (int i = 0; i < 3; ++i) {
      const std::string section = "Settings\\" + list + "s";
      const std::string key = list + std::to_string(i);
      EXPECT_EQ(copy.Find(section, key)->text, original.Find(section, key)->text) << key;
    }
  }
}

TEST(ClientSettingsTest, LastTimesLoadWithFixedDefaultOthersKeepTheirValue) {
  ClientSettings settings(kProgramFolder);
  // Values set before Load: loading an empty store resets the three last-time fields to 0, while
  // other missing keys leave their fields as they were.
  settings.LstA = settings.LstIC = settings.LstBA = 77;
  settings.AcknowledgeCounter = 5;
  settings.User = "hans";
  settings.Load(MemoryProfileStore());
  EXPECT_EQ(settings.LstA, 0);
  EXPECT_EQ(settings.LstIC, 0);
  EXPECT_EQ(settings.LstBA, 0);
  EXPECT_EQ(settings.AcknowledgeCounter, 5);
  EXPECT_EQ(settings.User, "hans");
}

TEST(ClientSettingsTest, ShorterListLeavesStaleItemsThatTheCountHides) {
  MemoryProfileStore store;
  ClientSettings settings(kProgramFolder);
  settings.BN = {"1<a<", "2<b<", "3<c<", "4<d<", "5<e<"};
  settings.Save(store);
  settings.BN = {"7<x<", "8<y<", "9<z<"};
  // The second save writes three items and a count of 3; the old fourth and fifth items are not
  // deleted.
  settings.Save(store);

  EXPECT_EQ(store.Find("Settings\\BNs", "BN3")->text, "4<d<");
  EXPECT_EQ(store.Find("Settings\\BNs", "BN4")->text, "5<e<");
  EXPECT_EQ(store.Find("Settings", "BNCount")->number, 3);

  ClientSettings loaded(kProgramFolder);
  loaded.Load(store);
  // Load reads only up to the count, so the stale items are never seen.
  EXPECT_EQ(loaded.BN, (ActionList{"7<x<", "8<y<", "9<z<"}));
}

TEST(ClientSettingsTest, DamagedStoreLoadsWithDefaultsAndBoundedLists) {
  using Type = MemoryProfileStore::Type;
  MemoryProfileStore store;
  // Wrong types: a number stored as text, a text stored as a number and a value of some other type
  // each load as the field's default, with no conversion.
  store.SetRaw("Settings", "OnlineTimeout", {Type::String, 0, "30"});
  store.SetRaw("Settings", "User", {Type::Int, 5, ""});
  store.SetRaw("Settings", "DebugMode", {Type::Other, 0, "\x01\x02"});
  store.WriteInt("Settings", "ICt", 3600);
  // More items claimed than present: gaps read as empty, nothing invented past the last one.
  store.WriteInt("Settings", "MSNCount", 6);
  store.WriteString("Settings\\MSNs", "MSN0", "0731<0731<GoOnline<1<");
  store.WriteString("Settings\\MSNs", "MSN2", "0891<0891<");
  // MSN07 is not the key MSN7, and MSN9 lies past the count of 6, so neither is read.
  store.WriteString("Settings\\MSNs", "MSN07", "not an item");
  store.WriteString("Settings\\MSNs", "MSN9", "beyond the count");
  // A huge count with two items.
  store.WriteInt("Settings", "BNCount", 0x7fffffff);
  store.WriteString("Settings\\BNs", "BN0", "1<a<");
  // Key names match regardless of case, so bn1 is read as the second item; reading then stops at
  // the last present item despite the huge count.
  store.WriteString("Settings\\BNs", "bn1", "2<b<");
  // A negative count and a count stored as text both give an empty list, even though an item is
  // present.
  store.WriteInt("Settings", "STCount", -4);
  store.WriteString("Settings\\STs", "ST0", "1<1<1");
  store.SetRaw("Settings", "SMCount", {Type::String, 0, "3"});
  store.WriteString("Settings\\SMs", "SM0", "1<1<1");
  // A huge count with one far item is held to the list limit.
  store.WriteInt("Settings", "SLCount", 0x7fffffff);
  // The only item lies 5 places past the limit, so every slot that is read is empty.
  store.WriteString("Settings\\SLs", "SL" + std::to_string(kMaxListItems + 5), "far");

  ClientSettings settings(kProgramFolder);
  settings.Load(store);
  // Every damaged scalar falls back to its default, while the well-formed ICt is taken as stored.
  EXPECT_EQ(settings.OnlineTimeout, 60);
  EXPECT_EQ(settings.User, "");
  EXPECT_EQ(settings.DebugMode, 1);
  EXPECT_EQ(settings.ICt, 3600);
  // The missing MSN1 reads as an empty entry between the two present ones.
  EXPECT_EQ(settings.MSN.entries, (ActionList{"0731<0731<GoOnline<1<", "", "0891<0891<"}));
  EXPECT_EQ(settings.BN, (ActionList{"1<a<", "2<b<"}));
  EXPECT_TRUE(settings.ST.empty());
  EXPECT_TRUE(settings.SM.empty());
  // Held to the list limit; normalising then drops the empty head entry (its limit reads 0).
  EXPECT_EQ(settings.SL.size(), static_cast<size_t>(kMaxListItems - 1));

  // Saving keeps values that are not ours.
  store.WriteString("Settings", "Foreign", "keep me");
  // Save writes only its own keys and leaves foreign values, and stale items past its count, in
  // place.
  settings.Save(store);
  EXPECT_EQ(store.Find("Settings", "Foreign")->text, "keep me");
  EXPECT_EQ(store.Find("Settings\\MSNs", "MSN9")->text, "beyond the count");
}

// A head entry that has been shown often enough leaves the queue on load and on save, and the
// counters report it.
TEST(ClientSettingsTest, LoadAndSaveNormaliseTheRotationQueues) {
  MemoryProfileStore store;
  ClientSettings settings(kProgramFolder);
  // A head whose second field is 0 is already used up: saving drops 5<0<17, records 5 in STC and
  // makes 6 the new head in STR.
  settings.ST = {"5<0<17", "6<2<18"};
  settings.SM = {"3<2<30"};
  // SMR names the head and SMV counts two showings, which reaches the head's second field of 2, so
  // the only item leaves and SMC becomes 3.
  settings.SMR = 3;
  settings.SMV = 2;
  // With SLV at 0 and a second field of 1, this head stays and SLR takes its number 4.
  settings.SL = {"4<1<40"};
  settings.Save(store);
  EXPECT_EQ(store.Find("Settings", "STCount")->number, 1);
  EXPECT_EQ(store.Find("Settings", "STC")->number, 5);
  EXPECT_EQ(store.Find("Settings", "STR")->number, 6);
  EXPECT_EQ(store.Find("Settings", "SMCount")->number, 0);
  EXPECT_EQ(store.Find("Settings", "SMC")->number, 3);
  EXPECT_EQ(store.Find("Settings", "SLR")->number, 4);

  // One showing now reaches the limit of 1, so the load drops the head, records 4 in SLC and
  // clears SLR and SLV.
  store.WriteInt("Settings", "SLV", 1);
  ClientSettings loaded(kProgramFolder);
  loaded.Load(store);
  EXPECT_EQ(loaded.ST, (ActionList{"6<2<18"}));
  EXPECT_TRUE(loaded.SL.empty());
  EXPECT_EQ(loaded.SLC, 4);
  EXPECT_EQ(loaded.SLR, 0);
  EXPECT_EQ(loaded.SLV, 0);
}

TEST(ClientSettingsTest, NeedsSetupReadsTheStoredUser) {
  struct Case {
    const char* name;
    std::optional<std::string> user;
    bool needsSetup;
  };
  const Case cases[] = {
      {"missing", std::nullopt, true},
      {"marker", "<needssetup>", true},
      {"empty, as a first start where only OK was pressed saves it", "", true},
      {"login", "hans", false},
  };
  // A missing User, the marker text and an empty name all mean setup is still needed; only a real
  // name does not.
  for (const auto& c : cases) {
    MemoryProfileStore store;
    if (c.user) store.WriteString("Settings", "User", *c.user);
    EXPECT_EQ(ClientSettings::NeedsSetup(store), c.needsSetup) << c.name;
  }
  MemoryProfileStore wrongType;
  wrongType.WriteInt("Settings", "User", 1);
  // A User stored as a number counts as missing.
  EXPECT_TRUE(ClientSettings::NeedsSetup(wrongType));
}

TEST(ClientSettingsTest, ServicePasswordIsKeptAsDigestAndLength) {
  ClientSettings settings(kProgramFolder);
  // CryptedPW keeps only the MD5 digest of the password, 32 characters, and CryptedPWLen its
  // length, 6 here.
  settings.SetServicePassword("geheim");
  EXPECT_EQ(settings.CryptedPW, DigestOfString("geheim"));
  EXPECT_EQ(settings.CryptedPW.size(), 32u);
  EXPECT_EQ(settings.CryptedPWLen, 6);
}

TEST(ClientSettingsTest, PasswordsAreScrambledUnderTheDialUpUserName) {
  ClientSettings settings(kProgramFolder);
  settings.OnlineUsername = "hans";
  settings.SetDialUpPassword("einwahl");
  settings.SetPrivateFolderPassword("privat");
  EXPECT_EQ(settings.OnlinePasswort, ScramblePassword("einwahl", "hans"));
  EXPECT_EQ(settings.DialUpPassword(), "einwahl");
  EXPECT_EQ(settings.PrivateFolderPassword(), "privat");
  // The user name goes into the scrambling, so after a change the stored password no longer
  // unscrambles to the original.
  settings.OnlineUsername = "grete";
  EXPECT_NE(settings.DialUpPassword(), "einwahl");
}

TEST(ClientSettingsTest, ContentItemIsReplacedByNumberOrAppended) {
  ClientSettings settings(kProgramFolder);
  settings.BN = {"12<u<j<f<3<1<alt", "1<u<j<f<0<0<alt"};
  // The number is matched as a whole first field, so item 12 is kept although it begins with 1.
  // Item 1 is replaced at its own position, and item 5 is new and appended at the end. Fields are
  // joined with <, and an empty field stays as an empty place.
  settings.AddOrReplaceContentItem({"1", "http://h/b.gif", "http://j", "b.gif", "0", "0", "B"});
  settings.AddOrReplaceContentItem({"5", "http://h/c.gif", "", "c.gif", "0", "0", ""});
  EXPECT_EQ(settings.BN, (ActionList{"12<u<j<f<3<1<alt", "1<http://h/b.gif<http://j<b.gif<0<0<B",
                                     "5<http://h/c.gif<<c.gif<0<0<"}));
}

}  // namespace
