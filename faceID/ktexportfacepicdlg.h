#pragma once

#include "widgets/widget_dialogbase.h"

#include <QJsonObject>
#include <QList>
#include <QString>

#include <functional>

class QLabel;
class QLineEdit;
class QProgressBar;
class QTimer;
class QToolButton;

// Writes chosen pictures held in JSON records as numbered image files into
// one folder: a chosen path "dir/name.png" gives name.png, name_1.png,
// name_2.png and on. One picture is written per turn of the event loop, so
// the window stays live and Cancel takes effect before the next picture.
class KTExportFacePicDlg : public Widget_DialogBase
{
    Q_OBJECT
public:
    explicit KTExportFacePicDlg(const QList<QJsonObject> &records, QWidget *parent = nullptr);
    ~KTExportFacePicDlg() override;

    // Where each record's picture is read from: "Image", or "picture"."image",
    // with usePlaybackImage; else "FaceImage" with useFaceImage; else "ObjectImage".
    bool useFaceImage = false;
    bool usePlaybackImage = false;

    // Asks for the target file; the system's save dialog unless a test sets it.
    std::function<QString(QWidget *parent)> choosePath;

    // The path the "..." button chose.
    void setFilePath(const QString &path);
    QString filePath() const { return m_filePath; }
    // The files of an export to path of count pictures, in record order.
    static QStringList targetPaths(const QString &path, int count);
    // The picture bytes of one record under the flags.
    static QByteArray pictureBytes(const QJsonObject &record, bool playback, bool face);

    QList<QJsonObject> records() const { return m_records; }
    QProgressBar *progressBar() const { return m_pProgressBar; }
    QToolButton *startButton() const { return m_pStart; }
    QToolButton *cancelButton() const { return m_pBtnCancel; }
    QToolButton *pathButton() const { return m_pSelPath; }

signals:
    void exportPicPro(bool bSuccess);
    void SendStopExport();

private:
    void onSelectPath();
    void onStart();
    void onCancel();
    void exportNext();
    void onProgress(bool ok);
    void finishExport();

    QList<QJsonObject> m_records;
    QString m_filePath;
    QStringList m_targets;
    int m_next = 0;
    int m_handled = 0;
    int m_written = 0;
    bool m_stopRequested = false;
    QTimer *m_step = nullptr;
    QLabel *m_plabPlease = nullptr;
    QLineEdit *m_pLineeditPath = nullptr;
    QToolButton *m_pSelPath = nullptr;
    QProgressBar *m_pProgressBar = nullptr;
    QToolButton *m_pStart = nullptr;
    QToolButton *m_pBtnCancel = nullptr;
};
