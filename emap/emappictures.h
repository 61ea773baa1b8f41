#pragma once

#include <QString>

// Where the e-map keeps the copies of its map pictures and how they are named
// and written. A stored picture lies in the folder "E-Map" beside the user
// settings file and is named after its map: the map name, ".", and the suffix
// of the chosen picture, case kept.

// The settings file's folder followed by "/E-Map/".
QString emapPictureFolder();

// A map name becomes a file name in the pictures' folder: only a name that
// cannot reach another folder is accepted (not empty, not "." or "..", no "/"
// or "\", no control character).
bool isPlainMapName(const QString &name);

// The text after the last dot of the file name (not of the folders), case
// kept; empty when the file name has no dot.
QString emapPictureSuffix(const QString &path);

// folder + name + "." + suffix; without the dot when suffix is empty.
QString emapStoredPicturePath(const QString &folder, const QString &name, const QString &suffix);

// Both name the same file (absolute, cleaned, symbolic links resolved where
// the file exists).
bool isSamePicturePath(const QString &a, const QString &b);

// The file lies directly in folder.
bool isDirectlyInFolder(const QString &path, const QString &folder);

// Copies source, opened read-only, into a new hidden file of folder and gives
// it the stored pictures' permissions; returns that file's path, empty when
// source cannot be read or the copy cannot be written (nothing is left then).
QString stageEmapPicture(const QString &source, const QString &folder);

// Moves a staged copy to destination in one step, replacing a file of that
// name (a symbolic link there is replaced, never followed). False, leaving
// both as they were, when the move fails.
bool placeStagedEmapPicture(const QString &staged, const QString &destination);
