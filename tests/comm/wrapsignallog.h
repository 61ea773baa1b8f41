/*
 * Turns the signals of a capability wrapper into plain text lines that a test can compare as a
 * list. The constructor makes the connections; each handler formats its arguments and passes the
 * line to add(), which appends it to the one list, so the order between different signals is kept
 * too. take() hands that list over and empties it, so a test can check one step at a time.
 */
#pragma once

#include "comm/ktdevparamwrap.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QObject>
#include <QString>
#include <QStringList>

// Every signal of one capability wrapper, in the order emitted, one line each:
// "state -1 0", "alarm 2 191 1 2024-03-05 10:00:00", "pic ...", a JSON signal
// as its name and compact object, and so on. Tests compare the lines.
class WrapSignalLog : public QObject
{
public:
    // The log is the context object of each connection, so destroying it ends them and the wrapper
    // may live on. An emission in the log's own thread has its line added before the emit returns.
    explicit WrapSignalLog(KTDevParamWrap *wrap)
    {
        connect(wrap, &KTDevParamWrap::updateChState, this,
                [this](int chNo, int type) { add(QStringLiteral("state %1 %2").arg(chNo).arg(type)); });
        connect(wrap, &KTDevParamWrap::updateChAlaram, this,
                [this](qulonglong chNo, int type, int state, DevTime time) {
                    add(QStringLiteral("alarm %1 %2 %3 %4").arg(chNo).arg(type).arg(state).arg(timeText(time)));
                });
        connect(wrap, &KTDevParamWrap::updatePreviewAlarmPic, this,
                [this](qulonglong chNo, int type, int state, DevTime time) {
                    add(QStringLiteral("pic %1 %2 %3 %4").arg(chNo).arg(type).arg(state).arg(timeText(time)));
                });
        json(wrap, &KTDevParamWrap::updateFloodLight, "updateFloodLight");
        json(wrap, &KTDevParamWrap::updatePTZIpcStat, "updatePTZIpcStat");
        json(wrap, &KTDevParamWrap::updateLoginForbidIP, "updateLoginForbidIP");
        json(wrap, &KTDevParamWrap::updateFishEyeIpcStatus, "updateFishEyeIpcStatus");
        json(wrap, &KTDevParamWrap::updateDevLastRecord, "updateDevLastRecord");
        json(wrap, &KTDevParamWrap::updateHddStatus, "updateHddStatus");
        json(wrap, &KTDevParamWrap::updateClientAutoLogoutTime, "updateClientAutoLogoutTime");
        connect(wrap, &KTDevParamWrap::httpUgradeInfo, this,
                [this](QJsonObject &val) { add(QStringLiteral("httpUgradeInfo ") + compact(val)); });
        connect(wrap, &KTDevParamWrap::updateHddAlarm, this, [this](int type, int state, DevTime time) {
            add(QStringLiteral("hddAlarm %1 %2 %3").arg(type).arg(state).arg(timeText(time)));
        });
        // The data is raw bytes with a length, so it is logged as hex: zero bytes neither end the
        // text nor get lost. The bytes 01 00 ff with size 3 give "jsonAlarm 0100ff".
        connect(wrap, &KTDevParamWrap::updateJsonAlarmData, this, [this](char *data, int size) {
            add(QStringLiteral("jsonAlarm ") + QString::fromLatin1(QByteArray(data, size).toHex()));
        });
        connect(wrap, &KTDevParamWrap::videoLossReq, this,
                [this](bool lost, int chNo) { add(QStringLiteral("videoLoss %1 %2").arg(lost).arg(chNo)); });
        json(wrap, &KTDevParamWrap::updateUpgradeStatus, "updateUpgradeStatus");
        // The byte is formatted as a number, not as a character: 65 gives "65".
        connect(wrap, &KTDevParamWrap::FtpNewVersFlagSig, this,
                [this](quint8 b) { add(QStringLiteral("ftpNewVers %1").arg(b)); });
        connect(wrap, &KTDevParamWrap::queryDevStatus, this, [this]() { add(QStringLiteral("queryDevStatus")); });
        connect(wrap, &KTDevParamWrap::hddAlaramSig, this,
                [this](int type) { add(QStringLiteral("hddSig %1").arg(type)); });
        json(wrap, &KTDevParamWrap::GroupParamChanged, "GroupParamChanged");
        json(wrap, &KTDevParamWrap::httpAlarmInfo, "httpAlarmInfo");
        connect(wrap, &KTDevParamWrap::hddAlarmDevice, this, [this]() { add(QStringLiteral("hddAlarmDevice")); });
    }

    // Prints the fields as they are, without checking them as a date; a zeroed time gives
    // "0000-00-00 00:00:00".
    static QString timeText(DevTime t)
    {
        return QString::asprintf("%04d-%02d-%02d %02d:%02d:%02d", t.year, t.month, t.day, t.hour, t.minute,
                                 t.second);
    }
    // QJsonObject keeps its keys sorted, so the line does not depend on the order in which the
    // sender inserted them.
    static QString compact(const QJsonObject &object)
    {
        return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
    }

    // The lines so far, and a fresh start.
    QStringList take()
    {
        const QStringList taken = lines;
        lines.clear();
        return taken;
    }

    QStringList lines;

private:
    void add(const QString &line) { lines << line; }

    template <typename Signal>
    void json(KTDevParamWrap *wrap, Signal signal, const char *name)
    {
        // Built once and captured by value, since the handler runs long after this call has
        // returned.
        const QString prefix = QLatin1String(name) + QLatin1Char(' ');
        connect(wrap, signal, this, [this, prefix](QJsonObject val) { add(prefix + compact(val)); });
    }
};
