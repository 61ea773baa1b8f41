#pragma once

#include <QString>
#include <QStringList>

// What the program does last on its way out: the face picture cache goes, and
// after a log-out the program starts again.
namespace ShutdownCleanup {

// The folder that may be removed: the face picture cache ("facePicChche")
// strictly inside the home folder; never an empty path, the home folder
// itself or anything outside it.
bool isFaceCacheFolder(const QString &path, const QString &home);

// Removes the face picture cache with its contents; false when the path is not
// the cache folder or the removal failed. A missing folder counts as removed.
bool removeFaceCacheFolder(const QString &path, const QString &home);

// Starts the program again with its own arguments (no command line is built);
// called once the application object is gone.
bool startProgramAgain(const QString &program, const QStringList &arguments);

} // namespace ShutdownCleanup
