#pragma once

#include "widgets/dialogs/widget_dialogbase.h"
#include "widgets/tables/downloadfiletable.h"

#include <QDateTime>
#include <QList>
#include <QPointer>
#include <QString>

#include <functional>

class DeviceIteminfo;
class DeviceReplyWait;
class DeviceWatch;
enum class DeviceFailure;
class KTPBDownloadFileDelegate;
class KTPBDownloadFileModel;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class QTimer;
class devBase;
class ktChannelData;
struct RecordSpan;

// The download-by-file dialog of a playback window: the window's record files
// in a table; the checked ones download one after another into the download
// folder, each row showing its progress and then a link to the file.
// A file that fails (refused, a failure status, the link lost, no answer in
// time) shows as failed with the percent it reached, with a failure notice
// that says why, and the next one starts; a device that goes offline ends the
// run and leaves the dialog usable. A file is written under a partial name
// and takes its record's name only once the whole record came.
class Widget_Playback_DownloadRecord_File : public Widget_DialogBase
{
    Q_OBJECT

public:
    // Why a file download ended.
    enum EndReason {
        StoppedByUser = 2,
        FileDone = 3,
    };

    explicit Widget_Playback_DownloadRecord_File(QWidget *parent = nullptr);
    ~Widget_Playback_DownloadRecord_File() override;

    // The window's channel and the timeline's spans of the window (copied);
    // liveSpans gives the timeline's spans of the window at any later time.
    void setChannelRecords(ktChannelData *channel, const QList<RecordSpan *> &spans,
                           std::function<QList<RecordSpan *>()> liveSpans = {});

    void startDownload(int fileIndex, const QDateTime &startTime);
    void endDownload(int reason);
    void updateFreeSpace();

    KTPBDownloadFileModel *model() const { return m_model; }
    KTPBDownloadFileDelegate *delegate() const { return m_delegate; }
    QTableView *tableView() const { return m_tableView; }
    QCheckBox *headerCheckBox() const { return m_headerCheckBox; }
    QTimer *timer() const { return m_timer; }
    QLabel *titleLabel() const { return m_pLabTitle; }
    QLabel *selectSizeLabel() const { return m_pLabSelectSize; }
    QLabel *freeLabel() const { return m_pLabFree; }
    QLabel *freeSizeLabel() const { return m_pLabFreeSize; }
    QLineEdit *folderEdit() const { return m_pLineEditDownload; }
    QPushButton *downloadButton() const { return m_pBtnDownload; }
    QPushButton *stopButton() const { return m_pBtnStop; }
    QPushButton *folderButton() const { return m_pBtnDownloadDir; }
    bool isDownloading() const { return m_downloading; }
    int currentRow() const { return m_currentRow; }
    int startedCount() const { return m_startedCount; }
    int filesToDownload() const { return m_filesToDownload; }
    QString downloadFolder() const { return m_downloadFolder; }
    void setDownloadFolder(const QString &folder);

    // "%02dG" of whole GiB above 1000 MiB, else "%02dM".
    static QString freeSpaceText(quint64 freeMB);
    // "%0.2fG" of size / 1024 above 900 MB, else "%0.2fM".
    static QString selectedSizeText(double sizeMB);
    // Whether the download may start: free space above the selected size + 10.
    static bool enoughFreeSpace(quint64 freeMB, double selectedMB);
    // The notice a failure status gives; empty when the status is no failure.
    // A link that closed is the device going offline unless it is still there.
    static QString failureNotice(const QString &status, bool deviceThere);
    // "Download failed. The device is offline." and the like.
    static QString deviceFailureNotice(DeviceFailure failure);
    // How long the device may take to answer the start of a file.
    static constexpr int StartTimeoutMs = 30000;

public slots:
    void downloadFile();
    void stopDownload();
    void timeOut();
    void headerCheckBoxRsp();
    void tableItemChangedRsp(int state);
    void updateSelectFileSizeRes(double sizeMB);
    void selectCustomDirectory();

signals:
    void headerViewStateChange(int state);

protected:
    void customEvent(QEvent *event) override;

private:
    void buildForm();
    void showSelectedSize();
    // The current file failed: it shows so with the percent it reached, the
    // notice says why; the next one starts unless the run ends with it.
    void failCurrentFile(const QString &notice, int percent, bool endsRun);
    void startWaitFailed(DeviceFailure failure);
    bool deviceIsThere() const;
    // Every started file has ended: back to idle.
    void finishWhenAllEnded();
    void setIdle();
    void releaseDownload();
    // The session reports the device gone: the run ends.
    void deviceGone();
    devBase *channelDevice() const;

    int m_currentRow = 0;
    int m_startedCount = 0;
    int m_filesToDownload = 0;
    quint64 m_freeSpace = 0;
    double m_selectedSize = 0;
    bool m_downloading = false;
    QString m_currentFile;
    QString m_downloadFolder;
    // The device that holds the running download's handle.
    QPointer<devBase> m_device;
    void *m_downloadHandle = nullptr;
    // Events carry the id of their download; those of an ended one are dropped.
    quintptr m_downloadId = 0;
    quintptr m_lastDownloadId = 0;
    QPointer<ktChannelData> m_channel;
    QPointer<DeviceIteminfo> m_session;
    DeviceWatch *m_deviceWatch = nullptr;
    // From a file's start until the device's first answer about it.
    DeviceReplyWait *m_startWait = nullptr;

    DownloadFileTable::Form m_form;
    QLabel *m_pLabTitle = nullptr;
    QTableView *m_tableView = nullptr;
    QLabel *m_pLabSelect = nullptr;
    QLabel *m_pLabSelectSize = nullptr;
    QLabel *m_pLabFree = nullptr;
    QLabel *m_pLabFreeSize = nullptr;
    QLabel *m_pLabDownload = nullptr;
    QLineEdit *m_pLineEditDownload = nullptr;
    QPushButton *m_pBtnDownloadDir = nullptr;
    QPushButton *m_pBtnDownload = nullptr;
    QPushButton *m_pBtnStop = nullptr;
    QTimer *m_timer = nullptr;
    QCheckBox *m_headerCheckBox = nullptr;
    KTPBDownloadFileModel *m_model = nullptr;
    KTPBDownloadFileDelegate *m_delegate = nullptr;
};
