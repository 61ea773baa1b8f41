/*
 * Runs search, delete, copy and conversion requests one at a time from the GUI thread. The first
 * three start the worker thread, reach copyWorker as queued signals and return through a finishing
 * slot, which takes down the waiting dialog, stops the thread and reports. A conversion bypasses
 * the worker: the device object does it, its callback posts events from other threads, and
 * customEvent or the watchdog ends it in conversionFinished. The dialog pointer and
 * conversionHandle together form the busy state, so the order in which they are cleared decides
 * when busyChanged(false) goes out.
 */
#include "localrecord/files/filemanagementwork.h"

#include "comm/devbase.h"
#include "comm/devdispatch.h"
#include "comm/deviceiteminfo.h"
#include "comm/qdevdataevent.h"
#include "core/languagetable.h"
#include "localrecord/files/filecopyworker.h"
#include "localrecord/files/localfileslogging.h"
#include "model/ktchanneldata.h"
#include "model/ktgroupdata.h"
#include "widgets/dialogs/model_msghelper.h"
#include "widgets/dialogs/waitingdialog.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutex>
#include <QMutexLocker>
#include <QSet>
#include <QThread>
#include <QTimer>
#include <QWidget>

namespace {

constexpr int defaultConversionTimeoutMs = 3 * 60 * 1000;

// Notices of this page.
constexpr int conversionFailedText = 634;
constexpr int conversionOfDeletedChannelText = 635;
constexpr int deletedText = 636;
constexpr int deleteFailuresText = 627;
constexpr int copyFailuresText = 629;

void notify(const QString &text, NoticeKind kind)
{
    if (Model_MsgHelper *helper = Model_MsgHelper::instance())
        helper->showMessage(text, kind);
}

// Some files of a request failed: the failure look.
void notifyFailures(int textId, int failed)
{
    if (Model_MsgHelper *helper = Model_MsgHelper::instance())
        helper->showResultMessage(LanguageTable::text(textId).arg(failed), NoticeKind::Failure);
}

void notifySaved(const QString &path, NoticeContent content)
{
    if (Model_MsgHelper *helper = Model_MsgHelper::instance())
        helper->showTypedMessage(path, content, NoticeKind::Success);
}

// The fronts that may receive conversion reports: a report for one that is
// gone is dropped instead of being posted to a freed object.
QMutex &receiversMutex()
{
    static QMutex mutex;
    return mutex;
}

// Guarded by receiversMutex wherever it is used: in the callback, the constructor and the
// destructor.
QSet<void *> &liveReceivers()
{
    static QSet<void *> receivers;
    return receivers;
}

// Called by the device layer on its own threads: only posts the report.
void conversionProgress(const char *json, void *user)
{
    // The lock is held across the post, so the destructor cannot remove its entry and free the
    // object between the check and postEvent.
    const QMutexLocker lock(&receiversMutex());
    if (user != nullptr && liveReceivers().contains(user))
        QCoreApplication::postEvent(static_cast<QObject *>(user),
                                    new QDevDataEvent(FileManagementWork::ConversionEventType, json, user));
}

// The dot is part of the result: "clip.rf" gives ".rf".
QString extensionOf(const QString &path)
{
    return path.mid(path.lastIndexOf(QLatin1Char('.')));
}

} // namespace

FileManagementWork::FileManagementWork(QObject *parent)
    : QObject(parent)
{
    // Must come before the first searchRequest: a queued connection can copy only argument types
    // the meta-type system knows.
    registerKTFileSearchType();
    {
        const QMutexLocker lock(&receiversMutex());
        liveReceivers().insert(this);
    }
    // Has no parent because moveToThread refuses an object with one; the destructor deletes it
    // instead. The connections below pick direct or queued delivery when a signal is emitted, so
    // making them before the move still gives queued calls in both directions.
    copyWorker = new FileCopyWorker;
    connect(copyWorker, &FileCopyWorker::workFinished, this, &FileManagementWork::doCopyFinished);
    connect(copyWorker, &FileCopyWorker::removeWorkFinished, this, &FileManagementWork::doRemoveFinished);
    connect(copyWorker, &FileCopyWorker::searchFinished, this, &FileManagementWork::doSearchFinished);
    connect(this, &FileManagementWork::removeFile, copyWorker, &FileCopyWorker::doRemove);
    connect(this, &FileManagementWork::addCopyFile, copyWorker, &FileCopyWorker::doCopy);
    connect(this, &FileManagementWork::searchRequest, copyWorker, &FileCopyWorker::doSearchFile);
    connect(this, &FileManagementWork::addCopyFileToDir, copyWorker, &FileCopyWorker::doCopFileToDir);
    thread = new QThread(this);
    thread->setObjectName(QStringLiteral("FileManagementWork"));
    copyWorker->moveToThread(thread);

    // Each start() begins the full interval again, so the default of 180000 ms counts from the
    // last progress report, not from the start of the conversion.
    conversionWatchdog = new QTimer(this);
    conversionWatchdog->setSingleShot(true);
    conversionWatchdog->setInterval(defaultConversionTimeoutMs);
    connect(conversionWatchdog, &QTimer::timeout, this, [this] {
        qCWarning(lcLocalFiles) << "record conversion reported nothing for"
                                << conversionWatchdog->interval() << "ms; stopped";
        conversionFinished(false);
    });
}

FileManagementWork::~FileManagementWork()
{
    // The worker lives on this thread, so the thread has to end before the worker may be deleted
    // from here.
    if (thread->isRunning()) {
        thread->quit();
        thread->wait();
    }
    delete copyWorker;
    {
        const QMutexLocker lock(&receiversMutex());
        liveReceivers().remove(this);
    }
    // Runs after the mutex is released: a callback could be waiting for that mutex while the
    // synchronous stop waits for the callback.
    stopConversion();
    // The pointer is null when no dialog is up or when the page's window has already deleted it;
    // deleting null does nothing.
    delete waitingDialogWidget.data();
}

void FileManagementWork::setWaitingCenter(QPoint center)
{
    waitingCenter = center;
}

void FileManagementWork::setConversionGroup(ktGroupData *group)
{
    conversionGroup = group;
}

void FileManagementWork::setDeletedChannelsMode(bool deleted)
{
    deletedChannelsMode = deleted;
}

bool FileManagementWork::isBusy() const
{
    // The handle counts as well as the dialog, so the object stays busy in conversionFinished
    // between taking the dialog down and stopping the conversion.
    return !waitingDialogWidget.isNull() || conversionHandle != nullptr;
}

WaitingDialog *FileManagementWork::waitingDialog() const
{
    return waitingDialogWidget.data();
}

void FileManagementWork::setConversionTimeout(int ms)
{
    // On a running watchdog, setInterval also restarts the countdown with the new value.
    conversionWatchdog->setInterval(ms);
}

int FileManagementWork::conversionTimeout() const
{
    return conversionWatchdog->interval();
}

bool FileManagementWork::searchFiles(const KTFileSearch &search)
{
    if (isBusy())
        return false;
    startThread();
    emit searchRequest(search);
    // Showing the dialog after the emit is early enough: the result is queued to this thread and
    // is not handled before control returns to the event loop.
    showWaiting();
    return true;
}

bool FileManagementWork::removeFiles(const QStringList &files, bool isRecord)
{
    if (isBusy())
        return false;
    startThread();
    emit removeFile(files, isRecord);
    showWaiting();
    return true;
}

bool FileManagementWork::copyFiles(const QStringList &list, bool isRecord)
{
    if (isBusy())
        return false;
    // Without both a source and a target nothing starts: no dialog, notice or busyChanged.
    if (list.size() < 2)
        return true;
    copyIsRecord = isRecord;
    // Exactly two entries are left here, one source and its target. A record going from "a.rf" to
    // "b.mp4" is converted, from "a.rf" to "b.rf" copied; pictures are copied whatever their
    // extensions.
    if (isRecord && list.size() < 3 && extensionOf(list.at(0)) != extensionOf(list.at(1))) {
        if (deletedChannelsMode) {
            notify(LanguageTable::text(conversionOfDeletedChannelText), NoticeKind::Failure);
            return true;
        }
        lastDestination = list.at(1);
        startConversion(list.at(0), list.at(1));
        // startConversion has no return value; a null handle is its sign of failure, and then
        // neither dialog nor watchdog has been started.
        if (conversionHandle != nullptr) {
            showWaiting();
            conversionWatchdog->start();
        } else {
            notify(LanguageTable::text(conversionFailedText), NoticeKind::Failure);
        }
        return true;
    }

    startThread();
    if (list.size() == 2) {
        lastDestination = list.at(1);
        emit addCopyFile(list.at(0), list.at(1));
    } else {
        // With {"a/1.png", "a/2.png", "d"} the folder is "d" and the first two entries are sent to
        // the worker. The success notice can show one path, so it names the first file's target,
        // "d/1.png".
        const QString folder = list.last();
        lastDestination = QDir(folder).filePath(QFileInfo(list.first()).fileName());
        emit addCopyFileToDir(list.mid(0, list.size() - 1), folder);
    }
    showWaiting();
    return true;
}

quint64 FileManagementWork::channelIdOfFile(const QString &path)
{
    const QFileInfo file(path);
    if (!file.exists())
        return 0;
    bool isNumber = false;
    // Cutting at the dot first lets a bare "42.rf" give 42, just as "42_1_Gate.rf" does;
    // "clip_1.rf" gives 0.
    const quint64 id = file.fileName().section(QLatin1Char('.'), 0, 0).section(QLatin1Char('_'), 0, 0)
                           .toULongLong(&isNumber);
    return isNumber ? id : 0;
}

void FileManagementWork::startConversion(const QString &source, const QString &target)
{
    // Cleared first, so that every early return below leaves the null handle copyFiles checks for.
    conversionDevice = nullptr;
    conversionVendor = -1;
    conversionHandle = nullptr;
    if (conversionGroup.isNull())
        return;
    auto *channel = qobject_cast<ktChannelData *>(conversionGroup->findChild(channelIdOfFile(source)));
    if (channel == nullptr)
        return;
    DeviceIteminfo *session = channel->device();
    if (session == nullptr || session->m_conn == nullptr)
        return;
    QJsonObject request;
    request.insert(QStringLiteral("source file"), source);
    request.insert(QStringLiteral("target file"), target);
    const QByteArray json = QJsonDocument(request).toJson(QJsonDocument::Indented);
    // A report may arrive before this call returns. It is only posted, so customEvent handles it
    // later on this thread, when conversionHandle is already set.
    conversionHandle = session->m_conn->convertFileType(json.constData(), &conversionProgress, this);
    if (conversionHandle != nullptr) {
        conversionDevice = session->m_conn;
        // Kept apart from the device pointer because stopConversion needs it when the device
        // object has been deleted.
        conversionVendor = session->m_conn->vendorType();
    }
    qCDebug(lcLocalFiles) << "record conversion started:" << (conversionHandle != nullptr);
}

void FileManagementWork::customEvent(QEvent *event)
{
    if (event->type() != ConversionEventType)
        return;
    // A report posted before its conversion was stopped may still arrive.
    if (conversionHandle == nullptr)
        return;
    const auto *progressEvent = static_cast<QDevDataEvent *>(event);
    const QJsonObject report =
        QJsonDocument::fromJson(QByteArray(progressEvent->data(), progressEvent->length())).object();
    if (report.isEmpty()) {
        conversionFinished(false);
        return;
    }
    const QJsonValue progress = report.value(QStringLiteral("progress"));
    // A report without a numeric progress is ignored and does not restart the watchdog.
    if (!progress.isDouble())
        return;
    // A fractional number becomes 0 here, so 99.5 counts as ordinary progress and restarts the
    // watchdog.
    const int percent = progress.toInt();
    if (percent == 100)
        conversionFinished(true);
    else if (percent < 0) // the library could not write the target
        conversionFinished(false);
    else
        conversionWatchdog->start();
}

void FileManagementWork::conversionFinished(bool ok)
{
    conversionWatchdog->stop();
    // The handle is still set at this point, which makes stopWaiting hold back its
    // busyChanged(false). The signal is sent below once the handle is cleared, so a listener that
    // calls isBusy() gets false.
    stopWaiting();
    if (conversionHandle == nullptr)
        return;
    stopConversion();
    emit busyChanged(false);
    if (ok)
        notifySaved(lastDestination, NoticeContent::RecordFile);
    else
        notify(LanguageTable::text(conversionFailedText), NoticeKind::Failure);

}

void FileManagementWork::stopConversion()
{
    if (conversionHandle == nullptr)
        return;
    // Synchronous: no report of this conversion is posted after it.
    if (conversionDevice)
        conversionDevice->stopInstance(conversionHandle);
    else
        devStopInstance(conversionVendor, conversionHandle);
    conversionDevice = nullptr;
    conversionVendor = -1;
    conversionHandle = nullptr;
}

void FileManagementWork::doSearchFinished(QStringList files)
{
    // Comes before the signal so that a receiver can start its next request at once: the object is
    // no longer busy and the thread has ended, ready for startThread.
    stopWaiting();
    emit searchFinishedRequest(files);
}

void FileManagementWork::doRemoveFinished(QStringList removed, int failed)
{
    stopWaiting();
    emit removeFileFinished(removed);
    if (failed == 0)
        notify(LanguageTable::text(deletedText), NoticeKind::Success);
    else
        notifyFailures(deleteFailuresText, failed);
}

void FileManagementWork::doCopyFinished(int failed)
{
    stopWaiting();
    // lastDestination and copyIsRecord still belong to this copy, since no other request is
    // accepted while it runs.
    if (failed == 0)
        notifySaved(lastDestination,
                    copyIsRecord ? NoticeContent::RecordFile : NoticeContent::PictureFile);

    else
        notifyFailures(copyFailuresText, failed);
}

void FileManagementWork::startThread()
{
    // The thread is stopped after each worker request, so it is started anew for the next one.
    if (!thread->isRunning())
        thread->start();
}

void FileManagementWork::showWaiting()
{
    if (waitingDialogWidget)
        return;
    // Modal over the page's window without a loop of its own: the results come
    // by the queued connections and stopWaiting ends it.
    auto *page = qobject_cast<QWidget *>(parent());
    auto *dialog = new WaitingDialog(page != nullptr ? page->window() : nullptr, 1);
    dialog->setWindowModality(page != nullptr ? Qt::WindowModal : Qt::ApplicationModal);
    // Centres the dialog: one of 200 by 100 with its centre at (500, 400) is moved to (400, 350).
    dialog->move(waitingCenter - QPoint(dialog->width() / 2, dialog->height() / 2));
    dialog->start();
    dialog->show();
    waitingDialogWidget = dialog;
    emit busyChanged(true);
}

void FileManagementWork::stopWaiting()
{
    if (WaitingDialog *dialog = waitingDialogWidget.data()) {
        // Cleared before busyChanged(false), so isBusy() already agrees with the signal when
        // listeners run.
        waitingDialogWidget = nullptr;
        dialog->stop();
        dialog->hide();
        dialog->deleteLater();
        if (conversionHandle == nullptr)
            emit busyChanged(false);
    }
    // A conversion never starts the thread, so this is skipped for it.
    if (thread->isRunning()) {
        thread->quit();
        thread->wait();
    }
}
