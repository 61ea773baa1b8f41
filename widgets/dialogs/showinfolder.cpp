/*
 * Asks the desktop's file manager over D-Bus to select a file, and opens the folder itself when
 * that fails. showInFolder sends the call and returns; a watcher gets the reply later and, on an
 * error, passes the folder to openFolder. Every fallback goes through the one shared opener, so a
 * replacement set beforehand also covers late replies.
 */
#include "widgets/dialogs/showinfolder.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDesktopServices>
#include <QFileInfo>
#include <QStringList>
#include <QUrl>

namespace {

FolderOpener &folderOpener()
{
    static FolderOpener opener;
    return opener;
}

void openFolder(const QUrl &folder)
{
    if (folderOpener())
        folderOpener()(folder);
    else
        QDesktopServices::openUrl(folder);
}

} // namespace

void setFolderOpener(FolderOpener opener)
{
    folderOpener() = std::move(opener);
}

void showInFolder(const QString &filePath)
{
    if (filePath.isEmpty())
        return;
    const QFileInfo file(filePath);
    const QUrl folderUrl = QUrl::fromLocalFile(file.absolutePath());
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected() || !QCoreApplication::instance()) {
        openFolder(folderUrl);
        return;
    }
    // The interface takes a list of URIs plus a startup id; one file is sent with no id.
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("/org/freedesktop/FileManager1"),
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("ShowItems"));
    call << QStringList{QUrl::fromLocalFile(file.absoluteFilePath()).toString(QUrl::FullyEncoded)} << QString();
    // The application object owns the watcher until the reply, so the missing-instance case was
    // sent to the fallback above.
    auto *watcher = new QDBusPendingCallWatcher(bus.asyncCall(call), QCoreApplication::instance());
    // folderUrl is captured by value because the reply arrives after this function has returned.
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher,
                     [folderUrl](QDBusPendingCallWatcher *finished) {
                         // No file manager answers: open the folder itself.
                         if (finished->isError())
                             openFolder(folderUrl);
                         finished->deleteLater();
                     });
}
