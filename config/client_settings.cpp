/*
 * Maps the fields of ClientSettings to values in the store's "Settings" section through two
 * tables. The scalar table pairs each value name with a pointer to an int or string member, and
 * the variant chooses GetInt/WriteInt or GetString/WriteString. Each list is kept as a
 * "<name>Count" value in "Settings" plus items "<name>0", "<name>1", and so on in
 * "Settings\<name>s". Load walks both tables in order and then normalises the rotation queues,
 * while Save normalises first. The dial-up and private-folder passwords are scrambled with
 * OnlineUsername, so they read back correctly only under the user name that was current when they
 * were set.
 */
#include "config/client_settings.h"

#include <cctype>
#include <charconv>
#include <variant>

#include "base/md5_digest.h"
#include "config/password_scrambler.h"
#include "config/profile_store.h"
#include "config/rotation_queue.h"

namespace {

constexpr std::string_view kSection = "Settings";
// This is the default for a missing "User" value, so an absent value is also reported as needing
// setup.
constexpr std::string_view kNeedsSetup = "<needssetup>";

// One scalar setting, given as its value name in the store and the member that holds it.
struct ScalarKey {
  const char* name;
  std::variant<int ClientSettings::*, std::string ClientSettings::*> field;
  bool fixedDefault = false;  // loaded with 0 rather than the in-memory value
};

// Stringizes the member name, so the value name in the store equals the field name; for example
// TOLVANE_KEY(User) gives {"User", &ClientSettings::User}.
#define TOLVANE_KEY(name)        \
  ScalarKey {                    \
#name, &ClientSettings::name \
  }

// Load and save order of the scalar values.
const ScalarKey kScalarKeys[] = {
    TOLVANE_KEY(User),
    TOLVANE_KEY(CryptedPW),
    TOLVANE_KEY(CryptedPWLen),
    TOLVANE_KEY(ClientVersion),
    TOLVANE_KEY(FromISDN),
    TOLVANE_KEY(MSNListVersion),
    TOLVANE_KEY(LatestNews),
    TOLVANE_KEY(AdditionalInfo),
    TOLVANE_KEY(VeltrixProgToStart),
    TOLVANE_KEY(VeltrixProgToStartParams),
    TOLVANE_KEY(VeltrixSoundToPlay),
    TOLVANE_KEY(VeltrixButtonText),
    TOLVANE_KEY(VeltrixButtonProgToStart),
    TOLVANE_KEY(VeltrixButtonProgToStartParams),
    TOLVANE_KEY(VeltrixStateActive),
    TOLVANE_KEY(VeltrixStateSignalAction),
    TOLVANE_KEY(AcknowledgeCounter),
    TOLVANE_KEY(LastSignal),
    TOLVANE_KEY(ConnectionType),
    TOLVANE_KEY(ISDNRejectCode),
    TOLVANE_KEY(LogFileLevel),
    TOLVANE_KEY(OnlineStateActive),
    TOLVANE_KEY(OnlineTimeoutStateActive),
    TOLVANE_KEY(OnlineTimeout),
    TOLVANE_KEY(OnlineDUNConnection),
    TOLVANE_KEY(OnlineUsername),
    TOLVANE_KEY(OnlinePasswort),
    TOLVANE_KEY(TarnwickStateProg),
    TOLVANE_KEY(TWStartExePreOnline),
    TOLVANE_KEY(TWStartExePostOnline),
    TOLVANE_KEY(TWStartExePreHangUp),
    TOLVANE_KEY(TWStartExePostHangUp),
    TOLVANE_KEY(TWStartExeParamsPreOnline),
    TOLVANE_KEY(TWStartExeParamsPostOnline),
    TOLVANE_KEY(TWStartExeParamsPreHangUp),
    TOLVANE_KEY(TWStartExeParamsPostHangUp),
    TOLVANE_KEY(TWPlaySndPreOnline),
    TOLVANE_KEY(TWPlaySndPostOnline),
    TOLVANE_KEY(TWPlaySndPreHangUp),
    TOLVANE_KEY(TWPlaySndPostHangUp),
    TOLVANE_KEY(ServerStateActive),
    TOLVANE_KEY(ServerStateWebServerActive),
    TOLVANE_KEY(FennickStateProg),
    TOLVANE_KEY(ServerPublicDir),
    TOLVANE_KEY(ServerPrivateDir),
    TOLVANE_KEY(Serverau),
    TOLVANE_KEY(Serverpu),
    TOLVANE_KEY(FKStartExePreOnline),
    TOLVANE_KEY(FKStartExePostOnline),
    TOLVANE_KEY(FKStartExePreHangUp),
    TOLVANE_KEY(FKStartExePostHangUp),
    TOLVANE_KEY(FKStartExeParamsPreOnline),
    TOLVANE_KEY(FKStartExeParamsPostOnline),
    TOLVANE_KEY(FKStartExeParamsPreHangUp),
    TOLVANE_KEY(FKStartExeParamsPostHangUp),
    TOLVANE_KEY(FKPlaySndPreOnline),
    TOLVANE_KEY(FKPlaySndPostOnline),
    TOLVANE_KEY(FKPlaySndPreHangUp),
    TOLVANE_KEY(FKPlaySndPostHangUp),
    TOLVANE_KEY(FilterMSNActive),
    TOLVANE_KEY(FilterMSN),
    TOLVANE_KEY(STC),
    TOLVANE_KEY(SMC),
    TOLVANE_KEY(SLC),
    TOLVANE_KEY(STV),
    TOLVANE_KEY(SMV),
    TOLVANE_KEY(SLV),
    TOLVANE_KEY(STR),
    TOLVANE_KEY(SMR),
    TOLVANE_KEY(SLR),
    TOLVANE_KEY(STD),
    TOLVANE_KEY(SMD),
    TOLVANE_KEY(SLD),
    TOLVANE_KEY(DebugMode),
    TOLVANE_KEY(ASeqNr),
    TOLVANE_KEY(BRes),
    ScalarKey{"LstA", &ClientSettings::LstA, true},
    ScalarKey{"LstIC", &ClientSettings::LstIC, true},
    ScalarKey{"LstBA", &ClientSettings::LstBA, true},
    TOLVANE_KEY(LstID),
    TOLVANE_KEY(ICe),
    TOLVANE_KEY(ICt),
};

#undef TOLVANE_KEY

// Uses an accessor function rather than a member pointer because the MSN list sits inside the
// nested SignalTable, which a plain pointer to a ClientSettings member cannot reach.
struct ListKey {
  const char* name;
  ActionList& (*field)(ClientSettings&);
};

// Load and save order of the lists.
const ListKey kListKeys[] = {
    {"BN", [](ClientSettings& s) -> ActionList& { return s.BN; }},
    {"MSN", [](ClientSettings& s) -> ActionList& { return s.MSN.entries; }},
    {"ST", [](ClientSettings& s) -> ActionList& { return s.ST; }},
    {"SM", [](ClientSettings& s) -> ActionList& { return s.SM; }},
    {"SL", [](ClientSettings& s) -> ActionList& { return s.SL; }},
};

// For example "BN" gives "Settings\BNs".
std::string ItemSection(std::string_view name) {
  std::string section(kSection);
  section += '\\';
  section += name;
  section += 's';
  return section;
}

// The index of an item value "<name><decimal>", or -1 for any other name. Registry names
// compare without regard to case.
int ItemIndex(std::string_view valueName, std::string_view listName) {
  // The name must have at least one character after the list name.
  if (valueName.size() <= listName.size()) return -1;
  for (size_t i = 0; i < listName.size(); ++i) {
    // Only the value name is upper-cased, so the list names passed in must already be upper case,
    // as every entry of kListKeys is.
    if (std::toupper(static_cast<unsigned char>(valueName[i])) != listName[i]) return -1;
  }
  std::string_view digits = valueName.substr(listName.size());
  // Leading zeros are refused, so "BN01" cannot stand in for "BN1", which is the name LoadList
  // reads.
  if (digits.size() > 1 && digits[0] == '0') return -1;
  int index = -1;
  auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), index);
  // Trailing characters ("BN1x") and numbers too large for int are rejected as well.
  if (error != std::errc() || end != digits.data() + digits.size()) return -1;
  return index;
}

// A damaged store may claim far more items than it holds. Items past the last one present are
// not invented (gaps before it still read as empty texts), and the list never exceeds
// kMaxListItems, so a huge count costs neither memory nor time.
int ItemsToLoad(const ProfileStore& store, const std::string& section, std::string_view name,
                int count) {
  // A missing count reads as 0, and a negative count loads nothing.
  if (count <= 0) return 0;
  int present = 0;
  for (const auto& valueName : store.ValueNames(section)) {
    int index = ItemIndex(valueName, name);
    // present ends as one past the highest index below count. For example, with count 50 and
    // values BN0 and BN3 present, it is 4: BN0 to BN3 are read, and BN1 and BN2 come back as "".
    if (index >= 0 && index < count && index >= present) present = index + 1;
  }
  return present < kMaxListItems ? present : kMaxListItems;
}

void LoadList(const ProfileStore& store, std::string_view name, ActionList& list) {
  // The list is cleared first so it holds only the stored items, not the defaults or earlier
  // contents.
  list.clear();
  const std::string countKey = std::string(name) + "Count";
  const std::string section = ItemSection(name);
  const int count = ItemsToLoad(store, section, name, store.GetInt(kSection, countKey, 0));
  list.reserve(count);
  for (int i = 0; i < count; ++i) {
    // An item that is missing inside the range reads as an empty text.
    list.push_back(store.GetString(section, std::string(name) + std::to_string(i), ""));
  }
}

// Items past the new count stay in the store, but loading stops at the stored count and never
// reaches them.
void SaveList(ProfileStore& store, std::string_view name, const ActionList& list) {
  const std::string section = ItemSection(name);
  store.WriteInt(kSection, std::string(name) + "Count", static_cast<int>(list.size()));
  for (size_t i = 0; i < list.size(); ++i) {
    store.WriteString(section, std::string(name) + std::to_string(i), list[i]);
  }
}

}  // namespace

// Each folder path is simply concatenated, so programFolder must already end in a backslash.
ClientSettings::ClientSettings(std::string_view programFolder)
    : VeltrixSoundToPlay(std::string(programFolder) + "data\\default.wav"),
      ServerPublicDir(std::string(programFolder) + "Webseite\\Weltweit\\"),
      ServerPrivateDir(std::string(programFolder) + "Webseite\\Privat\\") {
  // Both password fields start as the scrambled form of "" under the empty default user name, so
  // reading them back gives "".
  OnlinePasswort = ScramblePassword("", OnlineUsername);
  Serverpu = ScramblePassword("", OnlineUsername);
}

void ClientSettings::Load(const ProfileStore& store) {
  for (const auto& key : kScalarKeys) {
    if (auto field = std::get_if<int ClientSettings::*>(&key.field)) {
      // The current field value is the default, so a value missing from the store keeps the
      // constructor default. The fixedDefault keys fall back to 0 instead.
      this->** field = store.GetInt(kSection, key.name, key.fixedDefault ? 0 : this->**field);
    } else {
      auto text = std::get<std::string ClientSettings::*>(key.field);
      this->*text = store.GetString(kSection, key.name, this->*text);
    }
  }
  // Lists are loaded after the scalars, so normalising below sees the loaded counters and lists
  // together.
  for (const auto& list : kListKeys) LoadList(store, list.name, list.field(*this));
  NormaliseRotationQueues();
}

void ClientSettings::Save(ProfileStore& store) {
  // Normalising before writing keeps the stored queues and their counters consistent with each
  // other.
  NormaliseRotationQueues();
  for (const auto& key : kScalarKeys) {
    if (auto field = std::get_if<int ClientSettings::*>(&key.field)) {
      store.WriteInt(kSection, key.name, this->**field);
    } else {
      store.WriteString(kSection, key.name,
                        this->*std::get<std::string ClientSettings::*>(key.field));
    }
  }
  for (const auto& list : kListKeys) SaveList(store, list.name, list.field(*this));
}

// A first start on which the user only pressed OK saves "User" empty; such a user has never
// been set up either.
bool ClientSettings::NeedsSetup(const ProfileStore& store) {
  const std::string user = store.GetString(kSection, "User", kNeedsSetup);
  return user.empty() || user == kNeedsSetup;
}

void ClientSettings::SetServicePassword(std::string_view password) {
  // Only the digest and the length are kept, so the password itself can never be read back.
  CryptedPW = DigestOfString(password);
  CryptedPWLen = static_cast<int>(password.size());
}

void ClientSettings::SetDialUpPassword(std::string_view password) {
  // The current OnlineUsername is part of the key, so set the user name before the password.
  OnlinePasswort = ScramblePassword(password, OnlineUsername);
}

std::string ClientSettings::DialUpPassword() const {
  return UnscramblePassword(OnlinePasswort, OnlineUsername);
}

void ClientSettings::SetPrivateFolderPassword(std::string_view password) {
  Serverpu = ScramblePassword(password, OnlineUsername);
}

std::string ClientSettings::PrivateFolderPassword() const {
  return UnscramblePassword(Serverpu, OnlineUsername);
}

void ClientSettings::AddOrReplaceContentItem(const std::array<std::string_view, 7>& fields) {
  std::string text;
  for (size_t i = 0; i < fields.size(); ++i) {
    // For example, seven fields a to g are joined as "a<b<c<d<e<f<g".
    if (i > 0) text += '<';
    text += fields[i];
  }
  // The "<" is part of the match, so a first field "ab" does not match an item that begins "abc<".
  const std::string key = std::string(fields[0]) + "<";
  for (auto& item : BN) {
    if (item.compare(0, key.size(), key) == 0) {
      item = std::move(text);
      // Only the first matching item is replaced, and any later duplicates stay in the list.
      return;
    }
  }
  BN.push_back(std::move(text));
}

void ClientSettings::NormaliseRotationQueues() {
  // Each rotation list is passed with its own C, R and V counters.
  NormaliseQueue(ST, STC, STR, STV);
  NormaliseQueue(SM, SMC, SMR, SMV);
  NormaliseQueue(SL, SLC, SLR, SLV);
}
