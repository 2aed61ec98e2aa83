#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "config/signal_table.h"

class ProfileStore;

using ActionList = std::vector<std::string>;

// The persistent settings of the main program. Fields carry the names of their registry values.
// Constructed with defaults, loaded once at start-up, saved at exit and whenever a Part that
// changes them asks.
struct ClientSettings {
  // Defaults with the given program folder (ending in a backslash).
  explicit ClientSettings(std::string_view programFolder);

  // The program keeps them in the registry (RegistryProfileStore), tests in memory.
  void Load(const ProfileStore& store);
  void Save(ProfileStore& store);

  // True while the stored "User" is missing, empty or "<needssetup>"; reads the store, not the
  // record.
  static bool NeedsSetup(const ProfileStore& store);

  // Stores the MD5 digest and the length of the service password; the password itself is not
  // kept.
  void SetServicePassword(std::string_view password);
  void SetDialUpPassword(std::string_view password);
  std::string DialUpPassword() const;
  void SetPrivateFolderPassword(std::string_view password);
  std::string PrivateFolderPassword() const;

  // Joins the seven fields of a content item with "<" and replaces the item with the same
  // first field, or appends it.
  void AddOrReplaceContentItem(const std::array<std::string_view, 7>& fields);

  std::string User;
  std::string CryptedPW;
  int CryptedPWLen = 0;
  std::string ClientVersion;
  std::string FromISDN;
  std::string MSNListVersion;
  std::string LatestNews;
  std::string AdditionalInfo;
  std::string VeltrixProgToStart;
  std::string VeltrixProgToStartParams;
  std::string VeltrixSoundToPlay;
  std::string VeltrixButtonText;
  std::string VeltrixButtonProgToStart;
  std::string VeltrixButtonProgToStartParams;
  int VeltrixStateActive = 1;
  int VeltrixStateSignalAction = 1;
  int AcknowledgeCounter = 0;
  int LastSignal = 0;
  int ConnectionType = 0;
  int ISDNRejectCode = 2;
  int LogFileLevel = 1;
  int OnlineStateActive = 0;
  int OnlineTimeoutStateActive = 1;
  int OnlineTimeout = 60;
  std::string OnlineDUNConnection;
  std::string OnlineUsername;
  std::string OnlinePasswort;
  int TarnwickStateProg = 0;
  std::string TWStartExePreOnline;
  std::string TWStartExePostOnline;
  std::string TWStartExePreHangUp;
  std::string TWStartExePostHangUp;
  std::string TWStartExeParamsPreOnline;
  std::string TWStartExeParamsPostOnline;
  std::string TWStartExeParamsPreHangUp;
  std::string TWStartExeParamsPostHangUp;
  std::string TWPlaySndPreOnline;
  std::string TWPlaySndPostOnline;
  std::string TWPlaySndPreHangUp;
  std::string TWPlaySndPostHangUp;
  int ServerStateActive = 0;
  int ServerStateWebServerActive = 1;
  int FennickStateProg = 0;
  std::string ServerPublicDir;
  std::string ServerPrivateDir;
  std::string Serverau;
  std::string Serverpu;
  std::string FKStartExePreOnline;
  std::string FKStartExePostOnline;
  std::string FKStartExePreHangUp;
  std::string FKStartExePostHangUp;
  std::string FKStartExeParamsPreOnline;
  std::string FKStartExeParamsPostOnline;
  std::string FKStartExeParamsPreHangUp;
  std::string FKStartExeParamsPostHangUp;
  std::string FKPlaySndPreOnline;
  std::string FKPlaySndPostOnline;
  std::string FKPlaySndPreHangUp;
  std::string FKPlaySndPostHangUp;
  int FilterMSNActive = 0;
  std::string FilterMSN;
  int STC = 0, SMC = 0, SLC = 0;
  int STV = 0, SMV = 0, SLV = 0;
  int STR = 0, SMR = 0, SLR = 0;
  int STD = 0, SMD = 0, SLD = 0;
  int DebugMode = 1;
  int ASeqNr = 0;
  int BRes = 0;
  int LstA = 0;
  int LstIC = 0;
  int LstBA = 0;
  std::string LstID;
  int ICe = 1;
  int ICt = 86400;

  ActionList BN;    // content items
  SignalTable MSN;  // MSN.entries is the stored list
  ActionList ST;    // rotation queues top, middle, low
  ActionList SM;
  ActionList SL;

  // Run-time only, never stored: set by the welcome step and the activation wizard, read and
  // cleared by the next acknowledgement request.
  int activationRequested = 0;
  int activationDrop = 0;
  int sendDebugInfo = 0;  // "DebugNext": the next service exchange adds the diagnostic report

 private:
  void NormaliseRotationQueues();
};

// Lists hold at most this many items after loading, whatever count a damaged store claims.
inline constexpr int kMaxListItems = 10000;
