#pragma once

// The per-user autostart entry: the string value "Veltrix" under
// HKEY_CURRENT_USER\Software\Microsoft\Windows\CurrentVersion\Run naming the running executable
// (AutostartCommand: quoted when the path has a blank).
// Registry failures are ignored; a failing query counts as no entry.
bool AutostartPresent();
void WriteAutostart();
void RemoveAutostart();
// Deletes the machine-wide entry under HKEY_LOCAL_MACHINE, done at every start.
void RemoveMachineAutostart();
// Rewrites the entry only when one exists, so a moved installation keeps a working autostart.
void RefreshAutostart();
