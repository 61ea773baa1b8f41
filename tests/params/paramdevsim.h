#pragma once

// Parameter pages end to end, for page tests: devsim on 127.0.0.1 with a
// recorder ("nvr", device class 3), a camera ("ipc", class 4) and a hybrid
// recorder ("hvr", class 6), each logged in through the device layer. Gets
// and sets go to the request thread exactly as a page posts them
// (ktDev::webGetParam / webSetParam, answered as events 1027 and 1028) and
// the helpers wait for the answer; the device's records are read back byte
// for byte with devsim's control command "param".
//
//     ParamDevsim sim;
//     QVERIFY2(sim.start(), qPrintable(sim.errorText()));
//     const ParamDevsim::Reply got = sim.get("nvr", 716);
//     QCOMPARE(got.result, 0);
//     QCOMPARE(sim.set("nvr", 716, edited).result, 0);
//     QVERIFY(sim.records("nvr", 716, &device, &channels));
//
// Results are the entries': 0 done, -1 failure, -18 refused for want of
// rights. Nothing here sleeps: every wait ends on its condition, the time-outs
// are safety nets for a loaded machine.

#include "comm/devopcode.h"
#include "comm/devregistry.h"
#include "comm/devrequests.h"
#include "comm/ktdev.h"
#include "comm/ktdevwrap.h"
#include "comm/eventcatcher.h"
#include "support/devsimprocess.h"
#include "support/testtimescale.h"

#include <ktnet/ktnet.h>

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QTest>

#include <memory>

class ParamDevsim
{
public:
    struct Reply
    {
        bool answered = false; // false: no event 1027/1028 came in the safety time
        int result = 0;        // the entry's result
        QString text;          // a get's reply text
        // The reply text as JSON (null when it is not JSON).
        QJsonDocument document() const { return QJsonDocument::fromJson(text.toUtf8()); }
    };

    static constexpr const char *password = "Param#2024";

    // The device ids, recorder first.
    static QStringList deviceIds() { return {QStringLiteral("nvr"), QStringLiteral("ipc"), QStringLiteral("hvr")}; }

    // Waits for what must come: a safety net only, however busy the machine.
    static int waitMs() { return TestTimeScale::ms(60000); }

    // One page's records in a device's configuration ({"params": {"<id>":
    // ...}}): the device record and the channel records in hex, each left
    // out when there is none.
    static QJsonObject pageRecords(const QByteArray &device, const QList<QByteArray> &channels = {})
    {
        QJsonObject records;
        if (!device.isEmpty())
            records.insert("device", QString::fromLatin1(device.toHex()));
        if (!channels.isEmpty()) {
            QJsonArray list;
            for (const QByteArray &record : channels)
                list.append(QString::fromLatin1(record.toHex()));
            records.insert("channels", list);
        }
        return records;
    }

    // A page whose `channels` channel records are each `record`.
    static QJsonObject sameChannelRecords(const QByteArray &record, int channels)
    {
        QList<QByteArray> list;
        for (int i = 0; i < channels; ++i)
            list.append(record);
        return pageRecords(QByteArray(), list);
    }

    ParamDevsim() = default;
    ~ParamDevsim() { stop(); }
    ParamDevsim(const ParamDevsim &) = delete;
    ParamDevsim &operator=(const ParamDevsim &) = delete;

    // Starts devsim and logs in to the three devices. `extra` is laid over a
    // device's configuration by id (e.g. {"params": {...}} for hand-written
    // records, "channels").
    bool start(const QMap<QString, QJsonObject> &extra = {})
    {
        if (KTNetInit() != 0)
            return fail(QStringLiteral("the network library did not start"));
        m_libraryStarted = true;
        QJsonArray devices;
        const QMap<QString, QJsonObject> base{
            {QStringLiteral("nvr"), QJsonObject{{"class", "nvr"}, {"channels", 4}, {"alarm_inputs", 4}, {"alarm_outputs", 2}}},
            {QStringLiteral("ipc"), QJsonObject{{"class", "ipc"}, {"channels", 1}, {"alarm_inputs", 1}, {"alarm_outputs", 1}}},
            {QStringLiteral("hvr"), QJsonObject{{"class", "hvr"}, {"channels", 4}, {"analog_channels", 2}, {"alarm_inputs", 4},
                                                {"alarm_outputs", 1}}}};
        for (const QString &id : deviceIds()) {
            QJsonObject config = base.value(id);
            config.insert("id", id);
            config.insert("users", QJsonArray{DevsimProcess::user(QStringLiteral("admin"), QLatin1String(password))});
            const QJsonObject more = extra.value(id);
            for (auto it = more.constBegin(); it != more.constEnd(); ++it)
                config.insert(it.key(), it.value());
            devices.append(config);
        }
        if (!m_devsim.start(QJsonObject{{"devices", devices}}))
            return fail(m_devsim.errorText());
        for (const QString &id : deviceIds()) {
            if (!login(id))
                return fail(QStringLiteral("no login to %1").arg(id));
        }
        return true;
    }

    // Logs out of every device (before the objects its callbacks name go),
    // then stops devsim.
    void stop()
    {
        for (Login &login : m_logins) {
            if (login.device)
                destroyDevice(&login.device);
        }
        m_logins.clear();
        m_devsim.stop();
        if (m_libraryStarted)
            KTNetRelease();
        m_libraryStarted = false;
    }

    QString errorText() const { return m_error; }
    DevsimProcess &devsim() { return m_devsim; }
    ktDev *device(const QString &id) const { return m_logins.value(id).device; }

    // A new login to the device on a new connection, which holds nothing any
    // page read before.
    bool reconnect(const QString &id)
    {
        Login old = m_logins.take(id);
        if (old.device)
            destroyDevice(&old.device);
        return login(id);
    }

    // A login of its own to the device with `password`, as a client starting
    // anew makes it: the first status it ends in ("success", "user or
    // password error", ...; empty when none came). The login is closed again.
    QString loginStatus(const QString &id, const QString &withPassword)
    {
        Login trial;
        const bool started = startLogin(id, withPassword, &trial);
        LoginCatcher *catcher = trial.catcher.get();
        if (started)
            (void)QTest::qWaitFor([catcher] { return !catcher->endStatus().isEmpty(); }, waitMs());
        const QString status = catcher->endStatus();
        destroyDevice(&trial.device);
        return status;
    }

    // A get as a page posts it: {"message": msgId, "type": type, "data": data}
    // (1000 current values, 1200 factory values, 0..254 one channel, 900 with
    // data).
    Reply get(const QString &id, int msgId, int type = 1000, const QString &data = QString())
    {
        ktDev *target = device(id);
        if (!target)
            return Reply();
        EventCatcher page;
        target->webGetParam(requestText(msgId, type, data), msgId, &page);
        return await(&page, DevOpCode::ParamGetReply);
    }

    // A set as a page posts it: header {"message": msgId, "type": type}
    // (2000 the page's set, 0..254 one channel, 800/801), data the JSON text.
    Reply set(const QString &id, int msgId, const QString &json, int type = 2000)
    {
        ktDev *target = device(id);
        if (!target)
            return Reply();
        EventCatcher page;
        target->webSetParam(requestText(msgId, type, QString()), json, msgId, &page);
        return await(&page, DevOpCode::ParamSetReply);
    }

    // The page's records as the device holds them now; false when the
    // device has no such page.
    bool records(const QString &id, int paramId, QByteArray *deviceRecord, QList<QByteArray> *channels)
    {
        const QJsonObject reply = m_devsim.control({{"cmd", "param"}, {"device", id}, {"id", paramId}});
        if (!reply.value("ok").toBool())
            return false;
        if (deviceRecord)
            *deviceRecord = QByteArray::fromHex(reply.value("device_record").toString().toLatin1());
        if (channels) {
            channels->clear();
            for (const QJsonValue &record : reply.value("channels").toArray())
                channels->append(QByteArray::fromHex(record.toString().toLatin1()));
        }
        return true;
    }

    // The sets of the page the device has received since it started,
    // refused ones too; -1 when the device has no such page.
    int setCount(const QString &id, int paramId)
    {
        const QJsonObject reply = m_devsim.control({{"cmd", "param"}, {"device", id}, {"id", paramId}});
        return reply.value("ok").toBool() ? reply.value("sets").toInt() : -1;
    }

    // The next query or set of the page (with setOnly, the next set) is
    // answered with result: 0 failure, 2 refusal.
    bool failNext(const QString &id, int paramId, int result, bool setOnly = false)
    {
        QJsonObject command{{"cmd", "param-fail"}, {"device", id}, {"id", paramId}, {"result", result}};
        if (setOnly)
            command.insert("on", "set");
        return m_devsim.control(command).value("ok").toBool();
    }

    // A get that is under way when the device drops its links: the device
    // holds back its answers, the get is posted, the links are dropped once
    // the request thread runs it. Waits for the answer and for the login to
    // come back, so later requests find the device again. `data`: the
    // argument of a query (type 900).
    Reply getWhileDropped(const QString &id, int msgId, int type = 1000, const QString &data = QString())
    {
        ktDev *target = device(id);
        if (!target)
            return Reply();
        const int logins = m_logins.value(id).catcher->successCount();
        if (!m_devsim.control({{"cmd", "delay"}, {"device", id}, {"ms", 600000}}).value("ok").toBool())
            return Reply();
        EventCatcher page;
        target->webGetParam(requestText(msgId, type, data), msgId, &page);
        void *connection = target->connection();
        (void)QTest::qWaitFor([connection] { return ktDevWrap::instance()->isDeviceBusy(connection) == 1; }, waitMs());
        m_devsim.control({{"cmd", "drop"}, {"device", id}});
        const Reply reply = await(&page, DevOpCode::ParamGetReply);
        m_devsim.control({{"cmd", "delay"}, {"device", id}, {"ms", 0}});
        LoginCatcher *catcher = m_logins.value(id).catcher.get();
        (void)QTest::qWaitFor([catcher, logins] { return catcher->successCount() > logins; }, waitMs());
        return reply;
    }

private:
    // Login statuses of one device.
    class LoginCatcher : public EventCatcher
    {
    public:
        int successCount() const
        {
            int count = 0;
            for (const Caught &event : events) {
                if (event.type == DevOpCode::LoginStatus
                    && QJsonDocument::fromJson(event.data).object().value("status").toString() == QLatin1String("success"))
                    ++count;
            }
            return count;
        }
        // The first status that is not "connecting".
        QString endStatus() const
        {
            for (const Caught &event : events) {
                const QString status = QJsonDocument::fromJson(event.data).object().value("status").toString();
                if (event.type == DevOpCode::LoginStatus && !status.isEmpty() && status != QLatin1String("connecting"))
                    return status;
            }
            return QString();
        }
    };

    struct Login
    {
        ktDev *device = nullptr;
        std::shared_ptr<LoginCatcher> catcher;
    };

    static QString requestText(int msgId, int type, const QString &data)
    {
        QJsonObject request{{"message", msgId}, {"type", type}};
        if (!data.isNull())
            request.insert("data", data);
        return QString::fromUtf8(QJsonDocument(request).toJson(QJsonDocument::Compact));
    }

    // A new device object logging in as the administrator with withPassword.
    bool startLogin(const QString &id, const QString &withPassword, Login *entry)
    {
        entry->catcher = std::make_shared<LoginCatcher>();
        entry->device = createDevice(0);
        const QJsonObject loginJson{{"ip or id", "127.0.0.1"}, {"media port", m_devsim.devicePort(id)},
                                {"user", "admin"}, {"password", withPassword}, {"p2p type", "ip"},
                                {"oem type", "default"}};
        const QByteArray json = QJsonDocument(loginJson).toJson(QJsonDocument::Compact) + '\n';
        DevLoginRequest request{entry->catcher.get(), entry->catcher.get(), json.constData()};
        return entry->device->login(&request) == 0;
    }

    bool login(const QString &id)
    {
        Login entry;
        const bool started = startLogin(id, QLatin1String(password), &entry);
        m_logins.insert(id, entry);
        if (!started)
            return false;
        LoginCatcher *catcher = entry.catcher.get();
        return QTest::qWaitFor([catcher] { return catcher->successCount() > 0; }, waitMs());
    }

    // Waits for the page's answer; the receiver is forgotten either way.
    static Reply await(EventCatcher *page, int type)
    {
        Reply reply;
        (void)QTest::qWaitFor([page] { return !page->events.isEmpty(); }, waitMs());
        ktDevWrap::instance()->unregisterReceiver(page);
        if (page->events.isEmpty() || page->events.first().type != type)
            return reply;
        reply.answered = true;
        reply.result = page->events.first().result;
        // The reply text travels as the event's data.
        reply.text = QString::fromUtf8(page->events.first().data);
        return reply;
    }

    bool fail(const QString &error)
    {
        m_error = error;
        return false;
    }

    DevsimProcess m_devsim;
    QMap<QString, Login> m_logins;
    QString m_error;
    bool m_libraryStarted = false;
};
