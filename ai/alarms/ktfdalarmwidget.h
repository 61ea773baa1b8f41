#pragma once

#include "widgets/dialogs/dialog_base.h"
#include "widgets/dialogs/widget_dialogbase.h"

#include <QJsonObject>
#include <QStringList>

class KTAlarmConfigBtn;
class QComboBox;
class QLabel;
class QPushButton;

// The per-channel alarm linkage of one face group (element 0 of its
// "PolicyConfigs"): buzzer, latch time, picture saving, thumbnail, e-mail,
// FTP and cloud upload, alarm outputs. Only the controls whose keys the
// object has are shown; the keys it does not edit go back as given.
class ktFDAlarmwidget : public Widget_DialogBase
{
    Q_OBJECT

public:
    explicit ktFDAlarmwidget(QWidget *parent = nullptr);

    void setPolicyConfigs(const QJsonObject &linkage, int channel);
    void setAlarmOutNames(const QStringList &names);
    QJsonObject getPolicyConfigs();
    // Writes the shown channel's controls into the held linkage.
    void storeChannel();
    // Copies channel fromItem's settings to the channels toItems name.
    void copyChannelSettings(const QString &fromItem, const QStringList &toItems);

    int currentChannel() const { return m_curChannel; }
    QStringList alarmOutNames() const { return m_alarmOutNames; }
    // Names checked for channel c in "ChnAlarmOut", by the output bit rules.
    QStringList checkedAlarmOuts(int channel) const;

    // Answers the copy and output dialogs in place of the user (tests).
    void setDialogRunner(DialogRunner runner) { m_runner = std::move(runner); }

    QComboBox *m_comChannel = nullptr;
    QComboBox *m_comBuzzer = nullptr;
    QComboBox *m_comLatchTime = nullptr;
    KTAlarmConfigBtn *m_BtnSavePicture = nullptr;
    KTAlarmConfigBtn *m_BtnSavethebackg = nullptr;
    KTAlarmConfigBtn *m_BtnShowthumbnall = nullptr;
    KTAlarmConfigBtn *m_BtnSendEmall = nullptr;
    KTAlarmConfigBtn *m_BtnFtp = nullptr;
    KTAlarmConfigBtn *m_BtnCloudPicture = nullptr;
    QPushButton *m_BtnTriggerAlarm = nullptr;
    QPushButton *m_BtnCopy = nullptr;
    QPushButton *m_BtnSave = nullptr;
    QPushButton *m_BtnCancel = nullptr;

signals:
    void SendAlarmInfo();
    void getChannel(int channel);

public slots:
    void setAlarmInfo(int channel = 0);
    void currentChannelChange(int channel);
    void OnCopyClicke();
    void OnTriggerAlarmOutClick();

private:
    int runDialog(QWidget *content, const QString &title);
    int channelCount() const;

    int m_curChannel = 0;
    bool m_loaded = false;
    QJsonObject m_linkage;
    QStringList m_alarmOutNames;
    DialogRunner m_runner;

    QLabel *m_LaChannel = nullptr;
    QLabel *m_LaBuzzer = nullptr;
    QLabel *m_LaLatchTime = nullptr;
    QLabel *m_LaSavePicture = nullptr;
    QLabel *m_LaSavetheBackg = nullptr;
    QLabel *m_LaShowthumbnall = nullptr;
    QLabel *m_LaSendEmall = nullptr;
    QLabel *m_LaFtp = nullptr;
    QLabel *m_LaCloudPicture = nullptr;
};
