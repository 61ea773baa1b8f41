/*
 * Turns the events posted to one receiver into a list that can be examined afterwards.
 * customEvent() appends one entry per event in order of arrival, and the query methods only read
 * that list.
 */
#pragma once

#include "comm/devopcode.h"
#include "comm/qalaramevent.h"
#include "comm/qdevdataevent.h"

#include <QByteArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QString>

// A receiver of device results that keeps what each event carried.
class EventCatcher : public QObject
{
public:
    // Fields the event does not supply keep these defaults; an alarm, for instance, leaves text
    // and result untouched.
    struct Caught
    {
        int type = 0;
        QString text;
        QByteArray data;
        void *user = nullptr;
        int msgId = 0;
        int result = 0;
    };

    QList<Caught> events;

    QList<int> types() const
    {
        QList<int> list;
        for (const Caught &e : events)
            list << e.type;
        return list;
    }
    // The device reported a successful login.
    bool loggedIn() const
    {
        for (const Caught &e : events) {
            // Any success in the list counts, even with other statuses after it. Data that is not
            // a JSON object yields an empty string here and does not match.
            if (e.type == DevOpCode::LoginStatus
                && QJsonDocument::fromJson(e.data).object().value("status").toString() == QLatin1String("success"))
                return true;
        }
        return false;
    }
    QList<QByteArray> datas() const
    {
        QList<QByteArray> list;
        for (const Caught &e : events)
            list << e.data;
        return list;
    }

protected:
    void customEvent(QEvent *event) override
    {
        Caught caught;
        caught.type = int(event->type());
        if (auto *e = dynamic_cast<QDevDataEvent *>(event)) {
            caught.text = e->text();
            // Copies the bytes, because Qt deletes a posted event after delivery.
            caught.data = e->data() ? QByteArray(e->data(), e->length()) : QByteArray();
            caught.user = e->user();
            caught.msgId = e->msgId();
            caught.result = e->result();
        } else if (auto *a = dynamic_cast<QAlaramEvent *>(event)) {
            caught.data = a->data() ? QByteArray(a->data(), a->length()) : QByteArray();
            caught.user = a->source();
            caught.msgId = a->alarmCode();
        }
        // An event of neither class is still recorded, with its type alone.
        events << caught;
    }
};
