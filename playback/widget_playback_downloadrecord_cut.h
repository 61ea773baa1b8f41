#pragma once

#include "playback/widget_playback_timectrl.h"
#include "storage/devtime.h"
#include "widgets/dialogs/widget_dialogbase.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVector>

#include <array>
#include <functional>
#include <memory>
#include <vector>

class DeviceIteminfo;
class QGridLayout;
class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class devBase;
class ktChannelData;
class Widget_Playback_DownloadRecord_Cut;

// One clip of one playback window: the same time range for every window of a
// press, the window's channel and a copy of its timeline row (the row itself
// goes when the device logs out while the dialog is open).
struct ClipDownloadItem
{
    int windowIndex = 0;
    DevTime endTime;
    DevTime startTime;
    QPointer<ktChannelData> channel;
    QList<RecordSpan> spans;
    int streamType = 0;
};

// The two clip marks joined with the searched day: start the earlier, end the
// later; empty when both marks are at the same second.
struct ClipRange
{
    DevTime start;
    DevTime end;
    bool empty = false;
};

// Handed to the device as the user value of one window's download. Contexts
// live until the dialog goes, so a result still queued for a download that
// has ended never names a freed context.
struct CutDownloadContext
{
    Widget_Playback_DownloadRecord_Cut *dialog = nullptr;
    int windowIndex = 0;
};

// One window download that was started.
struct CutDownloadJob
{
    enum State { Running, Done, Failed };
    QPointer<devBase> device;
    void *handle = nullptr;
    CutDownloadContext *context = nullptr;
    QPointer<DeviceIteminfo> session;
    QString filePath;
    qint64 channelNo = -1;
    State state = Running;
};

// The rules of a time-range download, apart from the dialog.
namespace CutDownload {
// Bytes of the spans that fall between start and end, in MB (bytes / 1048576).
double estimateClipSizeMB(const QList<RecordSpan> &spans, const DevTime &start, const DevTime &end);
// "1.00G" above 1000 MB, else "1000.00M".
QString sizeText(double mb);
// "1000M" up to 1000 MiB, else "0.98G".
QString freeSpaceText(quint64 mib);
// A camera numbers its record types differently from a recorder.
unsigned ipcRecordType(unsigned spanType);
// The record types of the spans joined; mapped for a camera.
unsigned clipRecordTypes(const QList<RecordSpan> &spans, bool ipc);
// The notice for a window that ended failed with this status; 0 when none.
int failureNoticeId(const QString &status);
} // namespace CutDownload

// Downloads one clip per playback window: shows the range, one box per window
// with its progress and an open button, the size estimate and the free space
// of the download folder, and runs the windows' downloads side by side.
class Widget_Playback_DownloadRecord_Cut : public Widget_DialogBase
{
    Q_OBJECT

public:
    explicit Widget_Playback_DownloadRecord_Cut(QWidget *parent = nullptr);
    ~Widget_Playback_DownloadRecord_Cut() override;

    void addClip(const ClipDownloadItem &clip);

    static double estimateClipSizeMB(const QList<RecordSpan> &spans, const DevTime &start, const DevTime &end)
    {
        return CutDownload::estimateClipSizeMB(spans, start, end);
    }
    void showClipInfo(const ClipDownloadItem &clip, double size);
    void updateFreeSpace();
    void setOpenButtonsEnabled(bool enabled);
    // 2 stopped by the operator, 3 every window ended, 4 the device lacks bandwidth.
    void endDownload(int reason);

    // Read access for tests.
    double estimatedSize() const { return m_estimatedSize; }
    quint64 freeSpace() const { return m_freeSpace; }
    QString downloadFolder() const { return m_downloadFolder; }
    bool isDownloading() const { return m_downloading; }
    const std::vector<CutDownloadJob> &downloadJobs() const { return m_jobs; }
    const QVector<ClipDownloadItem> &clipItems() const { return m_clips; }
    // The file each window downloaded into, by window index 0 to 3; empty
    // when the window did not start.
    QString windowFile(int windowIndex) const;
    // Shows a downloaded file in the file manager; tests watch in its place.
    void setFileShower(std::function<void(const QString &)> shower) { m_showFile = std::move(shower); }

public slots:
    void InitDownloadWnd();
    void downloadFile();
    void stopDownload();
    void selectCustomDirectory();
    void openDownloadFilePath();

protected:
    void customEvent(QEvent *event) override;

private:
    void buildForm();
    CutDownloadJob *runningJobOf(void *user);
    void endJob(CutDownloadJob &job, CutDownloadJob::State state);
    void finishIfAllEnded();
    void setControlsEnabled(bool enabled);
    void deviceLoggedOut(qulonglong deviceId, int channel);
    void setDownloadFolder(const QString &folder);

    double m_estimatedSize = 0;
    int m_endedCount = 0;
    quint64 m_freeSpace = 0;
    QString m_downloadFolder;
    std::array<QString, 4> m_windowFiles;
    QVector<ClipDownloadItem> m_clips;
    std::vector<CutDownloadJob> m_jobs;
    std::vector<std::unique_ptr<CutDownloadContext>> m_contexts;
    bool m_downloading = false;
    bool m_singleTitled = false;
    std::function<void(const QString &)> m_showFile;

    std::array<QPushButton *, 4> m_openButtons{};
    std::array<QGroupBox *, 4> m_groupBoxes{};
    std::array<QProgressBar *, 4> m_progressBars{};
    QLabel *m_pLabStart = nullptr;
    QLabel *m_pLabStartTime = nullptr;
    QLabel *m_pLabEnd = nullptr;
    QLabel *m_pLabEndTime = nullptr;
    QLabel *m_pLabSelect = nullptr;
    QLabel *m_pLabSelectSize = nullptr;
    QLabel *m_pLabFree = nullptr;
    QLabel *m_pLabFreeSize = nullptr;
    QLabel *m_pLabDownload = nullptr;
    QLineEdit *m_pLineEditDownload = nullptr;
    QPushButton *m_pBtnDownloadDir = nullptr;
    QPushButton *m_pBtnDownload = nullptr;
    QPushButton *m_pBtnStop = nullptr;
};
