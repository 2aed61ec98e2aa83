/*
 * Maps Remote Access connection state codes and error codes to display texts, which are mostly
 * German. The state codes are sparse (0 to 23, 4096 to 4099, and the two connection codes from the
 * header), so states are found by a linear scan of a small table of code and text pairs. Errors
 * are found by direct indexing into an array that holds one text per code from 600 to 753. Both
 * lookups return a new std::string and fall back to a fixed text for codes they do not cover, so
 * every int gets some text.
 */
#include "dialup/ras_texts.h"

#include <array>

namespace {

// One row of the state table: a state code paired with its text.
struct StateText {
  // Compared with the int passed to RasStateText. No two rows share a code, so the order of the
  // rows never decides a lookup.
  int state;
  // Points to a string literal, which lives for the whole program, so the table can be constexpr
  // and owns no strings.
  const char* text;
};

// Texts are returned exactly as written, including the trailing space after states 6 and 22, and
// states 16 and 17 share the same text. kRasConnected and kRasDisconnected are 0x2000 and 0x2001,
// that is 8192 and 8193, so the session's connected and disconnected states find their texts only
// while the header's constants match the codes the session receives. A code with no row, such as
// 24 or 5000, falls through to the fallback in RasStateText.
constexpr StateText kStateTexts[] = {
    {0, "Anschluß wird geöffnet"},
    {1, "Anschluß wurde erfolgreich geöffnet"},
    {2, "Gerät wird verbunden"},
    {3, "Gerät wurde erfolgreich verbunden"},
    {4, "Alle Geräte in der Device Chain wurden erfolgreich verbunden"},
    {5, "Authentifizierung beginnt"},
    {6, "Authentifizierungs-Ereignis ist aufgetreten "},
    {7, "Authentifizierung: Neuer Versuch"},
    {8, "Authentifizierung: Server fordert Callback-Nummer"},
    {9, "Authentifizierung: Passwort"},
    {10, "Authentifizierung: Projektion beginnt"},
    {11, "Authentifizierung: Verbindungsgeschwindigkeit wird ermittelt"},
    {12, "Authentifizierungsanfrage wurde acknowledged"},
    {13, "Re-Authentifizierung nach Callback beginnt"},
    {14, "Authentifizierungsphase erfolgreich beendet"},
    {15, "Verbindung wird in Vorbereitung auf Callback getrennt"},
    {16, "Warten auf Reset des Modems in Vorbereit. auf Callback"},
    {17, "Warten auf Reset des Modems in Vorbereit. auf Callback"},
    {18, "Warten auf Rückruf"},
    {19, "Anmeldung beginnt"},
    {20, "Rückruf erkannt"},
    {21, "Anmeldung an das Netzwerk erfolgt"},
    {22, "SubEntry verbunden "},
    {23, "SubEntry Verbindung getrennt"},
    {4096, "Terminal-Status interaktiv"},
    {4097, "Wiederholung der Authentifizierung"},
    {4098, "Callback eingeschaltet"},
    {4099, "Passwort abgelaufen"},
    {kRasConnected, "Verbindung ist erfolgt"},
    {kRasDisconnected, "Verbindung wurde getrennt"},
};

// Lowest error code that has its own row; any code below it other than 0 gets the fallback.
constexpr int kFirstErrorCode = 600;
// Highest error code that has its own row. The two bounds fix the array's length at 753 - 600 + 1
// = 154, so the rows must stay one per code in ascending order. Removing a row shifts every later
// text onto the wrong code, and one row too many stops compilation. A row split over two lines is
// still a single entry, because adjacent string literals join into one.
constexpr int kLastErrorCode = 753;

// Codes 600 to 753 in order. Most rows translate the standard description of the code; some
// carry the English description or only the code's symbolic name, as the program always showed.
constexpr std::array<const char*, kLastErrorCode - kFirstErrorCode + 1> kErrorTexts = {
    "Eine Operation ist noch nicht abgeschlossen.",                                       // 600
    "Das Port-Handle ist ungültig.",                                                      // 601
    "Der Port ist bereits geöffnet.",                                                     // 602
    "Der Buffer ist zu klein.",                                                           // 603
    "Es wurden falsche Informationen angegeben.",                                         // 604
    "Die Port-Informationen können nicht gesetzt werden.",                                // 605
    "Der Port ist nicht verbunden.",                                                      // 606
    "Das Ereignis ist ungültig.",                                                         // 607
    "Das Gerät existiert nicht.",                                                         // 608
    "Der Gerätetyp existiert nicht.",                                                     // 609
    "Der Buffer ist ungültig.",                                                           // 610
    "Die Route ist nicht verfügbar.",                                                     // 611
    "Die Route ist nicht zugeteilt.",                                                     // 612
    "Es wurde eine ungültige Komprimierung angegeben.",                                   // 613
    "Es sind keine Buffer mehr frei.",                                                    // 614
    "Der Port wurde nicht gefunden.",                                                     // 615
    "Eine asynchrone Anforderung ist noch nicht abgeschlossen.",                          // 616
    "Der Port oder das Gerät wird bereits getrennt.",                                     // 617
    "Der Port ist nicht geöffnet.",                                                       // 618
    "Der Port ist nicht verbunden.",                                                      // 619
    "Es gibt keine Endpunkte.",                                                           // 620
    "Das Telefonbuch kann nicht geöffnet werden.",                                        // 621
    "Das Telefonbuch kann nicht geladen werden.",                                         // 622
    "Telefonbuch-Eintrag nicht gefunden.",                                                // 623
    "Das Telefonbuch kann nicht geschrieben werden.",                                     // 624
    "Das Telefonbuch enthält ungültige Informationen.",                                   // 625
    "Eine Zeichenkette kann nicht geladen werden.",                                       // 626
    "Ein Schlüssel wurde nicht gefunden.",                                                // 627
    "Die Verbindung des Ports wurde getrennt.",                                           // 628
    "Die Datenverbindung wurde von der Gegenstelle beendet.",                             // 629
    "Die Verbindung des Ports wurde wegen eines Hardwarefehlers getrennt.",               // 630
    "Die Verbindung des Ports wurde durch den User getrennt.",                            // 631
    "Die Größe der Struktur ist falsch.",                                                 // 632
    "Der Port wird bereits benutzt oder ist nicht für DFÜ-Verbindungen eingerichtet.",    // 633
    "Der Computer kann im entfernten Netzwerk nicht registriert werden.",                 // 634
    "Unbekannter Fehler.",                                                                // 635
    "Am Port ist das falsche Gerät angeschlossen.",                                       // 636
    "Die Zeichenkette konnte nicht umgewandelt werden.",                                  // 637
    "Zeitüberschreitung der Anforderung.",                                                // 638
    "Es ist kein asynchrones Netz verfügbar.",                                            // 639
    "Ein NetBIOS-Fehler ist aufgetreten.",                                                // 640
    "Der Server kann die NetBIOS-Ressourcen für den Client nicht bereitstellen.",         // 641
    "Einer Ihrer NetBIOS-Namen ist im entfernten Netzwerk bereits registriert.",          // 642
    "Ein Netzwerkadapter des Servers ist ausgefallen.",                                   // 643
    "Sie erhalten keine Popup-Nachrichten des Netzwerks.",                                // 644
    "Interner Fehler bei der Authentifizierung.",                                         // 645
    "Das Konto darf sich zu dieser Tageszeit nicht anmelden.",                            // 646
    "Das Konto ist deaktiviert.",                                                         // 647
    "Das Passwort ist abgelaufen.",                                                       // 648
    "Das Konto hat keine Berechtigung für DFÜ-Verbindungen.",                             // 649
    "Der DFÜ-Server antwortet nicht.",                                                    // 650
    "Das Modem (oder ein anderes Gerät) hat einen Fehler gemeldet.",                      // 651
    "Unbekannte Antwort des Geräts.",                                                     // 652
    "Ein vom Gerät benötigtes Makro fehlt im Abschnitt der .INF-Datei.",                  // 653
    "Ein Befehl oder eine Antwort der .INF-Datei verweist auf ein undefiniertes Makro.",  // 654
    "Das Makro <message> fehlt im Abschnitt der .INF-Datei.",                             // 655
    "Das Makro <defaultoff> der .INF-Datei enthält ein undefiniertes Makro.",             // 656
    "Die .INF-Datei des Geräts kann nicht geöffnet werden.",                              // 657
    "Der Gerätename in der .INF- oder .INI-Datei ist zu lang.",                           // 658
    "Die .INI-Datei verweist auf einen unbekannten Gerätenamen.",                         // 659
    "Die .INF-Datei enthält keine Antworten auf den Befehl.",                             // 660
    "In der .INF-Datei fehlt ein Befehl.",                                                // 661
    "Es wurde versucht, ein Makro zu setzen, das in der .INF-Datei fehlt.",               // 662
    "Die .INI-Datei verweist auf einen unbekannten Gerätetyp.",                           // 663
    "Es kann kein Speicher zugeteilt werden.",                                            // 664
    "Der Port ist nicht für DFÜ-Verbindungen eingerichtet.",                              // 665
    "Das Modem (oder ein anderes Gerät) funktioniert nicht.",                             // 666
    "Die .INI-Datei kann nicht gelesen werden.",                                          // 667
    "Die Verbindung wurde unterbrochen.",                                                 // 668
    "Der Parameter für die Verwendung in der .INI-Datei ist ungültig.",                   // 669
    "Der Abschnittsname der .INI-Datei kann nicht gelesen werden.",                       // 670
    "Der Gerätetyp der .INI-Datei kann nicht gelesen werden.",                            // 671
    "Der Gerätename der .INI-Datei kann nicht gelesen werden.",                           // 672
    "Die Verwendung der .INI-Datei kann nicht gelesen werden.",                           // 673
    "Die maximale Verbindungsrate der .INI-Datei kann nicht gelesen werden.",             // 674
    "Die maximale Trägerrate der .INI-Datei kann nicht gelesen werden.",                  // 675
    "Die Leitung ist belegt.",                                                            // 676
    "Eine Person statt eines Modems hat geantwortet.",                                    // 677
    "Keine Antwort.",                                                                     // 678
    "Kein Trägersignal erkannt.",                                                         // 679
    "Kein Freizeichen.",                                                                  // 680
    "Das Gerät hat einen allgemeinen Fehler gemeldet.",                                   // 681
    "ERROR_WRITING_SECTIONNAME",                                                          // 682
    "ERROR_WRITING_DEVICETYPE",                                                           // 683
    "ERROR_WRITING_DEVICENAME",                                                           // 684
    "ERROR_WRITING_MAXCONNECTBPS",                                                        // 685
    "ERROR_WRITING_MAXCARRIERBPS",                                                        // 686
    "ERROR_WRITING_USAGE",                                                                // 687
    "ERROR_WRITING_DEFAULTOFF",                                                           // 688
    "ERROR_READING_DEFAULTOFF",                                                           // 689
    "ERROR_EMPTY_INI_FILE",                                                               // 690
    "Zugriff wurde verweigert, da der Username und/oder das Passwort in dieser Domain ungültig "
    "sind.",                                                                      // 691
    "Im Modem (oder einem anderen Gerät) ist ein Hardwarefehler aufgetreten.",    // 692
    "ERROR_NOT_BINARY_MACRO",                                                     // 693
    "ERROR_DCB_NOT_FOUND",                                                        // 694
    "ERROR_STATE_MACHINES_NOT_STARTED",                                           // 695
    "ERROR_STATE_MACHINES_ALREADY_STARTED",                                       // 696
    "ERROR_PARTIAL_RESPONSE_LOOPING",                                             // 697
    "A response keyname in the device .INF file is not in the expected format.",  // 698
    "The device response caused buffer overflow.",                                // 699
    "The expanded command in the device .INF file is too long.",                  // 700
    "The device moved to a BPS rate not supported by the COM driver.",            // 701
    "Das Gerät hat geantwortet, obwohl keine Antwort erwartet wurde.",            // 702
    "The connection needs information from you, but the application does not allow "
    "user interaction.",                                                              // 703
    "ERROR_BAD_CALLBACK_NUMB",                                                        // 704
    "ERROR_INVALID_AUTH_STATE",                                                       // 705
    "ERROR_WRITING_INITBPS",                                                          // 706
    "X.25 diagnostic indication.",                                                    // 707
    "Das Konto ist abgelaufen.",                                                      // 708
    "Fehler beim Ändern des Passworts in der Domain.",                                // 709
    "Serial overrun errors were detected while communicating with your modem.",       // 710
    "Cannot start the Remote Access Service Manager.",                                // 711
    "The double-dial port is initializing. Wait a few seconds and redial.",           // 712
    "Keine aktiven ISDN-Kanäle verfügbar.",                                           // 713
    "Keine ISDN-Kanäle frei, um die Verbindung herzustellen.",                        // 714
    "Too many errors occurred because of poor phone line quality.",                   // 715
    "Die IP-Konfiguration für DFÜ-Verbindungen ist unbrauchbar.",                     // 716
    "Im statischen Adressbereich für DFÜ-Verbindungen sind keine IP-Adressen frei.",  // 717
    "Timeout beim Warten auf Antwort der PPP-Gegenstelle.",                           // 718
    "PPP wurde von der Gegenstelle beendet.",                                         // 719
    "Es sind keine PPP-Steuerprotokolle eingerichtet.",                               // 720
    "Die PPP-Gegenstelle antwortet nicht.",                                           // 721
    "Das PPP-Paket ist ungültig.",                                                    // 722
    "Die Telefonnummer ist mit Vorwahl und Zusatz zu lang.",                          // 723
    "The IPX protocol cannot dial out on the port because the computer is an IPX "
    "router.",  // 724
    "The IPX protocol cannot dial in on the port because the IPX router is not "
    "installed.",                                                                     // 725
    "The IPX protocol cannot be used for dial-out on more than one port at a time.",  // 726
    "Cannot access TCPCFG.DLL.",                                                      // 727
    "Cannot find an IP adapter bound to Remote Access.",                              // 728
    "SLIP kann nur mit installiertem IP-Protokoll verwendet werden.",                 // 729
    "Die Registrierung des Computers ist nicht abgeschlossen.",                       // 730
    "Das Protokoll ist nicht eingerichtet.",                                          // 731
    "Die PPP-Aushandlung kommt zu keinem Ergebnis.",                                  // 732
    "Das PPP-Steuerprotokoll für dieses Netzwerkprotokoll ist auf dem Server nicht "
    "verfügbar.",                                                       // 733
    "Das PPP-Verbindungssteuerprotokoll wurde beendet.",                // 734
    "Die angeforderte Adresse wurde vom Server abgelehnt.",             // 735
    "Die Gegenstelle hat das Steuerprotokoll beendet.",                 // 736
    "Loopback detected.",                                               // 737
    "Der Server hat keine Adresse zugewiesen.",                         // 738
    "The remote server cannot use the Windows NT encrypted password.",  // 739
    "The TAPI devices configured for Remote Access failed to initialize or were not "
    "installed correctly.",                                                // 740
    "The local computer does not support the required encryption type.",   // 741
    "The remote computer does not support the required encryption type.",  // 742
    "The remote computer requires encryption.",                            // 743
    "Cannot use the IPX net number assigned by the remote server. Check the event "
    "log.",                     // 744
    "ERROR_INVALID_SMM",        // 745
    "ERROR_SMM_UNINITIALIZED",  // 746
    "ERROR_NO_MAC_FOR_PORT",    // 747
    "ERROR_SMM_TIMEOUT",        // 748
    "ERROR_BAD_PHONE_NUMBER",   // 749
    "ERROR_WRONG_MODULE",       // 750
    "The callback number contains an invalid character. Only the following 18 "
    "characters are allowed: 0 to 9, T, P, W, (, ), -, @, and space.",  // 751
    "A syntax error was encountered while processing a script.",        // 752
    "The connection could not be disconnected because it was created by the "
    "Multi-Protocol Router.",  // 753
};

}  // namespace

// Scans the table front to back and returns the row whose code equals state; for 8192 that is the
// kRasConnected row. Any state that no row carries, including every negative value, gives "Fehler
// " with its trailing space.
std::string RasStateText(int state) {
  for (const StateText& entry : kStateTexts) {
    if (entry.state == state) return entry.text;
  }
  return "Fehler ";
}

// Code 0 is checked first because it lies outside the indexed range but still has its own text.
// For example, 676 passes both checks and reads row 676 - 600 = 76, "Die Leitung ist belegt.".
std::string RasErrorText(int code) {
  if (code == 0) return "Erfolg.";
  // Both bounds are inclusive, so 600 and 753 are indexed, while 599, 754 and every negative code
  // other than handled 0 return "Error".
  if (code < kFirstErrorCode || code > kLastErrorCode) return "Error";
  // The check above keeps code - kFirstErrorCode between 0 and 153, so the difference is never
  // negative before the cast, and the index never leaves the array.
  return kErrorTexts[static_cast<size_t>(code - kFirstErrorCode)];
}
