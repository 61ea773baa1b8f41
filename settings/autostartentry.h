#pragma once

#include <QString>

// Starting the client with the desktop session: an XDG autostart entry
// "autostart/<base name>.desktop" in the user's configuration folder.

// The entry's path.
QString autostartFilePath();
// The program as one argument of the entry's Exec key: quoted, with the
// characters the Desktop Entry rules reserve escaped, ready to be written as
// the key's value.
QString desktopExecArgument(const QString &program);
// Writes the entry for the program (whole or not at all); false when it could
// not be written.
bool writeAutostartEntry(const QString &program);
// Removes the entry; true when there is none afterwards.
bool removeAutostartEntry();
