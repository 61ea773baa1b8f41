#pragma once

#include <QString>

#include <functional>

class QUrl;

// Shows a local file selected in its folder in the desktop's file manager
// (org.freedesktop.FileManager1.ShowItems on the session bus); when no file
// manager answers, or there is no session bus, the folder itself is opened.
// Returns at once; the answer is awaited without blocking.
void showInFolder(const QString &filePath);

// The last step, opening a folder, normally QDesktopServices::openUrl; a test
// puts its own in place (an empty function restores the default).
using FolderOpener = std::function<void(const QUrl &folder)>;
void setFolderOpener(FolderOpener opener);
