#pragma once

#include "localrecord/files/ktfilesearch.h"

#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QStringList>

class FileCopyWorker;
class QThread;
class QTimer;
class WaitingDialog;
class devBase;
class ktGroupData;

// The GUI-thread front of the file management page's disk work. It owns a
// worker thread with the FileCopyWorker on it, turns the page's requests
// (search, delete, save as) into queued signals to the worker and reports the
// outcome with a notice. Saving one record file under another extension asks
// the channel's device object to convert it instead of copying.
//
// One request at a time: while one runs (isBusy), the waiting dialog is shown
// window-modal over the page's window (application-modal without one) and the
// request functions refuse a second request by returning false. The dialog does
// not run an event loop of its own: the request functions return at once and
// the results arrive by the signals below. The thread is stopped when the
// worker's result arrives; the worker has finished then, so the wait is short.
//
// A conversion that reports no progress for conversionTimeout() ms (three
// minutes unless set) is stopped and ends with notice 634, as does one whose
// device reports failure (an empty or non-object text, or a negative progress).
class FileManagementWork : public QObject
{
    Q_OBJECT
public:
    // The event type of a conversion's progress reports.
    static constexpr int ConversionEventType = 1035;

    explicit FileManagementWork(QObject *parent = nullptr);
    ~FileManagementWork() override;

    // Global screen point the waiting dialog is centred on.
    void setWaitingCenter(QPoint center);
    // The group of the video tab: the channel of a file to convert is looked up
    // among its direct children.
    void setConversionGroup(ktGroupData *group);
    // The search form looks for files of deleted channels: no conversions then.
    void setDeletedChannelsMode(bool deleted);

    // Each returns false, doing nothing, while another request runs; true when
    // the request was taken (its outcome, a refusal included, is a notice).
    bool searchFiles(const KTFileSearch &search);
    // The page drops the tiles of the paths that removeFileFinished lists.
    bool removeFiles(const QStringList &files, bool isRecord);
    // Save as: list is the chosen source files followed by the target (a file
    // path for one source, a folder for several). One record saved under
    // another extension is converted; anything else is copied, never
    // overwriting a file. Success notice with the target path only when every
    // copy succeeded; otherwise a notice of how many failed.
    bool copyFiles(const QStringList &list, bool isRecord);

    // A request (or a conversion) runs and its waiting dialog is up.
    bool isBusy() const;
    // The waiting dialog while a request runs, else null.
    WaitingDialog *waitingDialog() const;
    // A conversion without progress for this long is stopped (ms).
    void setConversionTimeout(int ms);
    int conversionTimeout() const;

    // The channel id a record file's name starts with ({id}_...): 0 when the
    // file does not exist or the first part is not a number.
    static quint64 channelIdOfFile(const QString &path);

signals:
    // A delete request has finished: the paths that are gone from the disk.
    void removeFileFinished(QStringList removed);
    void removeFile(QStringList, bool);
    void searchRequest(KTFileSearch);
    void searchFinishedRequest(QStringList);
    void addCopyFile(QString, QString);
    void addCopyFileToDir(QStringList, QString);
    // isBusy() changed; the page may disable its buttons meanwhile.
    void busyChanged(bool busy);

public slots:
    void doCopyFinished(int failed);
    void doRemoveFinished(QStringList removed, int failed);
    void doSearchFinished(QStringList files);

protected:
    void customEvent(QEvent *event) override;

private:
    void startConversion(const QString &source, const QString &target);
    void conversionFinished(bool ok);
    void stopConversion();
    void startThread();
    void showWaiting();
    void stopWaiting();

    QThread *thread = nullptr;
    QPointer<WaitingDialog> waitingDialogWidget;
    FileCopyWorker *copyWorker = nullptr;
    bool copyIsRecord = false;
    bool deletedChannelsMode = false;
    QPoint waitingCenter;
    QString lastDestination;
    // The device object of a running conversion; when it is gone meanwhile
    // the conversion is stopped through the vendor's dispatch.
    QPointer<devBase> conversionDevice;
    int conversionVendor = -1;
    void *conversionHandle = nullptr;
    QPointer<ktGroupData> conversionGroup;
    QTimer *conversionWatchdog = nullptr;
};
