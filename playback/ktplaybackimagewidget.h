#pragma once

#include "widgets/dialogs/dialog_base.h"

#include <QByteArray>
#include <QDateTime>
#include <QFrame>
#include <QJsonArray>
#include <QString>

class KTFacePicWidget;
class QCheckBox;
class QLabel;
class SSToolButton;

// One thumbnail of a device picture on the picture tab of the remote
// playback page: the picture, its time and channel, a check box that selects
// it for backup and a button that saves it to the capture folder. A double
// click shows it at full size.
class KTPlayBackImageWidget : public QFrame
{
    Q_OBJECT
public:
    // A picture of the SDK road: channel from 0, "Time" as the device sends it.
    KTPlayBackImageWidget(const QByteArray &image, int channel, const QJsonArray &time, QWidget *parent = nullptr);
    // A picture of the HTTP road: the device's channel and time texts.
    KTPlayBackImageWidget(const QByteArray &image, const QString &channelText, const QString &timeText,
                          QWidget *parent = nullptr);

    bool isChecked() const;
    void setChecked(bool on);
    // The border of the page's selected tile, or the normal one.
    void setSelected(bool on);
    bool isSelected() const { return m_selected; }
    void setDialogRunner(const DialogRunner &runner) { m_runDialog = runner; }

    QByteArray image() const { return m_image; }
    QString channelText() const { return m_channelText; }
    QString timeText() const { return m_timeText; }
    QDateTime time() const { return m_time; }
    // What the tile shows as its time.
    QString shownTime() const;
    QCheckBox *checkBox() const { return m_CheSelbox; }
    SSToolButton *downloadButton() const { return m_downloadButton; }

    // The selected tile's style sheet in this build.
    static QString selectedStyle();
    static QString normalStyle();

signals:
    void sendImageChkStatus(int state);
    // The operator picked this tile (press, download).
    void selectRequest(KTPlayBackImageWidget *tile);

public slots:
    // Saves the picture under "Download Capture" of the picture folder.
    void DownLoadPic();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    void buildForm(const QByteArray &image);
    void placeOverlays();

    QByteArray m_image;
    QString m_channelText;
    QDateTime m_time;
    QString m_timeText;
    int m_channel = -1;
    bool m_selected = false;
    DialogRunner m_runDialog;
    SSToolButton *m_downloadButton = nullptr;
    QLabel *m_channelLabel = nullptr;
    QLabel *m_pLabTime = nullptr;
    QCheckBox *m_CheSelbox = nullptr;
    KTFacePicWidget *m_pPlayBackPic = nullptr;
};
