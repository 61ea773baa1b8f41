#pragma once

#include "widgets/dialogs/widget_dialogbase.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QStringList>
#include <QVector>

class ktScheduleFrame;
class QComboBox;
class QLabel;
class QPushButton;

// The alarm week schedule of one face group, one week per channel: 336
// half-hour cells (byte 48 x day + slot, Sunday first) edited on a
// ktScheduleFrame, with day and channel copies. Only "AlarmSchedule" of
// the given linkage object changes.
class ktFDAlarmSchedulewidget : public Widget_DialogBase
{
    Q_OBJECT

public:
    static constexpr int WeekBytes = 336;

    explicit ktFDAlarmSchedulewidget(QWidget *parent = nullptr);

    void setAlarmSchedule(const QJsonObject &linkage);
    void selectChannel(const QString &name);
    QJsonObject getAlarmSchedule() const;

    QString currentChannel() const { return m_curChannel; }
    QStringList channelNames() const { return m_names; }
    // The week map of a channel by name; empty for an unknown name.
    QByteArray weekMap(const QString &name) const;

    // "AlarmSchedule" entry ↔ week map.
    static QByteArray weekFromJson(const QJsonValue &entry);
    static QJsonArray weekToJson(const QByteArray &week);

    QComboBox *m_pComChannel = nullptr;
    ktScheduleFrame *m_Schedulefram = nullptr;
    QComboBox *m_pComFromDay = nullptr;
    QComboBox *m_pComToDay = nullptr;
    QPushButton *m_pBtnCopyDay = nullptr;
    QComboBox *m_pComFromChannel = nullptr;
    QComboBox *m_pComToChannel = nullptr;
    QPushButton *m_pBtnCopyChannel = nullptr;
    QPushButton *m_pBtnSave = nullptr;
    QPushButton *m_pBtnCancel = nullptr;

signals:
    void saveRequest();

public slots:
    void channelChange(const QString &curChannel);
    void saveChannelConfig(quint8 *p);
    void copyDayFromDay();
    void copyChannelFromChannel();

private:
    int indexOf(const QString &name) const { return m_names.indexOf(name); }
    void reloadBoard();

    QString m_curChannel;
    QJsonObject m_linkage;
    QStringList m_names;
    QVector<QByteArray> m_weeks;

    QLabel *m_pLaChannel = nullptr;
    QLabel *m_pLaCopyDay = nullptr;
    QLabel *m_pLaToDay = nullptr;
    QLabel *m_pLaCopyChannel = nullptr;
    QLabel *m_pLaTochannel = nullptr;
};
