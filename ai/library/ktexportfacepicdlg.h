#pragma once

#include "widgets/dialogs/widget_dialogbase.h"

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class QLabel;
class QLineEdit;
class QProgressBar;
class QToolButton;
class ktDiskWorkThreadWrap;

// Writes chosen pictures held in JSON records as numbered image files into
// one folder: a chosen path "dir/name.png" gives name.png, name_1.png,
// name_2.png and on. The pictures are decoded and written on a disk worker
// thread; Cancel, and closing the dialog, take effect before the next picture.
class KTExportFacePicDlg : public Widget_DialogBase
{
    Q_OBJECT
public:
    explicit KTExportFacePicDlg(const QList<QJsonObject> &records, QWidget *parent = nullptr);
    // Asks a running export to stop before it waits for the worker thread, so
    // closing the dialog mid-export costs at most the picture being written.
    ~KTExportFacePicDlg() override;

    // Where each record's picture is read from: "Image", or "picture"."image",
    // with usePlaybackImage; else "FaceImage" with useFaceImage; else
    // "ObjectImage". Set by the creator before the export starts.
    bool useFaceImage = true;
    bool usePlaybackImage = false;

    // Asks for the target file; the system's save dialog unless a test sets it.
    std::function<QString(QWidget *parent)> choosePath;
    // Runs on the worker thread before each picture (its index), ahead of the
    // stop check; lets a test hold the export at a known picture.
    std::function<void(int index)> beforeEachPicture;

    // A chosen path split as the export uses it: the folder, the file name up
    // to its first "." and the text after its last "." (empty without one).
    struct Target
    {
        QString folder;
        QString base;
        QString suffix;
    };
    static Target splitTarget(const QString &path);

    // The path the "..." button chose.
    void setFilePath(const QString &path);
    QString filePath() const { return m_filePath; }
    // The files of an export to path of count pictures, in record order.
    static QStringList targetPaths(const QString &path, int count);
    // The picture bytes of one record under the flags.
    static QByteArray pictureBytes(const QJsonObject &record, bool playback, bool face);

    QList<QJsonObject> records() const { return m_records; }
    bool isExporting() const { return m_exporting; }
    // A stop was asked for (Cancel, or the dialog is going) and the export
    // has not taken it up yet. Any thread.
    bool stopRequested() const;
    QProgressBar *progressBar() const { return m_pProgressBar; }
    QToolButton *startButton() const { return m_pStart; }
    QToolButton *cancelButton() const { return m_pBtnCancel; }
    QToolButton *pathButton() const { return m_pSelPath; }

    struct ExportRun;

signals:
    // Emitted on the worker thread, handled here on the GUI thread.
    void exportPicPro(bool bSuccess);
    void SendStopExport();

private:
    void onSelectPath();
    void onStart();
    void onCancel();
    void onProgress(bool ok);
    void onStopped();
    void finishExport();

    QList<QJsonObject> m_records;
    QString m_filePath;
    int m_handled = 0;
    int m_written = 0;
    bool m_exporting = false;
    ktDiskWorkThreadWrap *m_diskWorker = nullptr;
    // Shared with the job on the worker thread: the stop request and the
    // way back to this dialog, which the destructor cuts before it waits.
    std::shared_ptr<ExportRun> m_run;
    QLabel *m_plabPlease = nullptr;
    QLineEdit *m_pLineeditPath = nullptr;
    QToolButton *m_pSelPath = nullptr;
    QProgressBar *m_pProgressBar = nullptr;
    QToolButton *m_pStart = nullptr;
    QToolButton *m_pBtnCancel = nullptr;
};
