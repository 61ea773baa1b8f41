#pragma once

#include "widgets/dialogs/widget_dialogbase.h"

#include <QJsonObject>

class QLabel;
class QPushButton;
class QStackedWidget;

// The content of the firmware-upgrade dialog: the new-version page (device
// type, current and new version, a note, Yes and No), the latest-version page
// (one message and OK) and the progress page (the upgrade's state and an OK
// that shows once the device reports it done). Mode 1 serves the FTP offer;
// the mode travels with the operator's consent.
class KTDeviceUpdateWidget : public Widget_DialogBase
{
    Q_OBJECT
public:
    explicit KTDeviceUpdateWidget(int mode, QWidget *parent = nullptr);

    void showLatest(const QString &text);
    void setVersionInfo(const QString &typeLine, const QString &oldLine, const QString &newLine,
                        const QString &note);

    int mode() const { return m_mode ? 1 : 0; }
    int currentPage() const;

public slots:
    // The operator agreed: the upgrade starts and the progress page shows.
    void OnBtnYesClicked();
    void OnBtnNoClicked();
    void OnBtnOKClicked();
    // "UpgradeStatus" 3, 2, 1 or 0 (done) of the device's progress report.
    void upgradeStatusResp(QJsonObject obj);

signals:
    void postUpgradeToDev(bool mode);

private:
    bool m_mode = false;
    QStackedWidget *m_pages = nullptr;
    QLabel *m_typeLabel = nullptr;
    QLabel *m_oldLabel = nullptr;
    QLabel *m_newLabel = nullptr;
    QLabel *m_noteLabel = nullptr;
    QLabel *m_latestLabel = nullptr;
    QLabel *m_tipLabel = nullptr;
    QPushButton *m_yesButton = nullptr;
    QPushButton *m_noButton = nullptr;
    QPushButton *m_latestOkButton = nullptr;
    QPushButton *m_okButton = nullptr;
};
