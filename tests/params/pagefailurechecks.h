#pragma once

// The failures every parameter page answers alike, as checks a page test calls
// from its own table: the device failing or refusing a get or a set, texts
// that must not reach the device, a set on a connection that read nothing,
// and a device dropped during a get. A check that fails marks the running
// test as failed; the caller returns after it.
// The same for a set that brings more elements than the device holds records,
// and for a get whose reply, set again, must leave the device as it was.
//
//     void tst_FooPages::deviceFailures_data() { pagefailures::addDeviceFailureRows({573, 838}); }
//     void tst_FooPages::deviceFailures() { pagefailures::deviceFailure(m_sim, "hvr"); }
#include "paramdevsim.h"
#include "recordfixtures.h"

#include <QtTest>

#include <initializer_list>

namespace pagefailures {

// How a page is read: a plain current get, or one with a type and a query
// argument; `param` is the device parameter the read and the set reach (the
// page's own id unless the page works on another parameter).
struct Read
{
    Read(int page, int type = 1000, const QString &data = QString(), int param = 0)
        : page(page), type(type), data(data), param(param != 0 ? param : page)
    {
    }
    int page;
    int type;
    QString data;
    int param;
};

inline ParamDevsim::Reply get(ParamDevsim &sim, const QString &device, const Read &read)
{
    return sim.get(device, read.page, read.type, read.data);
}

// Columns "page" and "injected", "onSet", "result": a get or a set failed
// (devsim's 0, the entry's -1) or refused (2, -18) for each page.
inline void addDeviceFailureRows(std::initializer_list<int> pages, bool refusals = true)
{
    QTest::addColumn<int>("page");
    QTest::addColumn<int>("injected");
    QTest::addColumn<bool>("onSet");
    QTest::addColumn<int>("result");
    for (int page : pages) {
        const QByteArray id = QByteArray::number(page);
        QTest::newRow((id + ": get fails").constData()) << page << 0 << false << -1;
        QTest::newRow((id + ": set fails").constData()) << page << 0 << true << -1;
        if (!refusals)
            continue;
        QTest::newRow((id + ": get refused").constData()) << page << 2 << false << -18;
        QTest::newRow((id + ": set refused").constData()) << page << 2 << true << -18;
    }
}

// One row of addDeviceFailureRows on `device`: the injected failure gives the
// row's result; a failed get leaves nothing a set could write back. The set
// sends `setText`, or the get's reply where the page takes its reply back.
inline void deviceFailure(ParamDevsim &sim, const QString &device, const Read &read,
                          const QString &setText = QString())
{
    QFETCH(int, injected);
    QFETCH(bool, onSet);
    QFETCH(int, result);
    const ParamDevsim::Reply got = get(sim, device, read);
    QCOMPARE(got.result, 0);
    const QString text = setText.isNull() ? got.text : setText;
    QVERIFY(sim.failNext(device, read.param, injected, onSet));
    if (onSet) {
        QCOMPARE(sim.set(device, read.page, text).result, result);
        return;
    }
    QCOMPARE(get(sim, device, read).result, result);
    const int sets = sim.setCount(device, read.param);
    QCOMPARE(sim.set(device, read.page, text).result, -1);
    QCOMPARE(sim.setCount(device, read.param), sets);
}

inline void deviceFailure(ParamDevsim &sim, const QString &device)
{
    QFETCH(int, page);
    deviceFailure(sim, device, Read(page));
}

// Columns "device" and "page": each page on each device.
inline void addEveryDeviceRows(std::initializer_list<int> pages)
{
    QTest::addColumn<QString>("device");
    QTest::addColumn<int>("page");
    for (const QString &device : ParamDevsim::deviceIds()) {
        for (int page : pages)
            QTest::newRow(qPrintable(QStringLiteral("%1 %2").arg(device).arg(page))) << device << page;
    }
}

// What a get shows, set again, reaches the device as one set and leaves its
// records as they were, reserved bytes included.
inline void getThenSetGivesBackTheSameBytes(ParamDevsim &sim, const QString &device, int page)
{
    QByteArray before;
    QList<QByteArray> channelsBefore;
    QVERIFY(sim.records(device, page, &before, &channelsBefore));
    QVERIFY(!before.isEmpty() || !channelsBefore.isEmpty());
    const ParamDevsim::Reply got = sim.get(device, page);
    QCOMPARE(got.result, 0);
    QVERIFY(!got.document().isNull());
    const int sets = sim.setCount(device, page);
    QCOMPARE(sim.set(device, page, got.text).result, 0);
    QCOMPARE(sim.setCount(device, page), sets + 1);
    QByteArray after;
    QList<QByteArray> channelsAfter;
    QVERIFY(sim.records(device, page, &after, &channelsAfter));
    QCOMPARE(after.toHex(), before.toHex());
    QCOMPARE(channelsAfter.size(), channelsBefore.size());
    for (int i = 0; i < channelsAfter.size(); ++i)
        QCOMPARE(channelsAfter[i].toHex(), channelsBefore[i].toHex());
}

// The members of `change` laid over an object page's reply go to the device
// and show in the next get; then the page is set back as it was.
inline void changeShowsAndIsSetBack(ParamDevsim &sim, const QString &device, int page, const QJsonObject &change)
{
    const ParamDevsim::Reply got = sim.get(device, page);
    QCOMPARE(got.result, 0);
    QJsonObject json = got.document().object();
    for (auto it = change.constBegin(); it != change.constEnd(); ++it)
        json.insert(it.key(), it.value());
    QCOMPARE(sim.set(device, page, recordfixtures::textOf(json)).result, 0);
    const ParamDevsim::Reply read = sim.get(device, page);
    QCOMPARE(read.result, 0);
    const QJsonObject shown = read.document().object();
    for (auto it = change.constBegin(); it != change.constEnd(); ++it)
        QCOMPARE(shown.value(it.key()), it.value());
    QCOMPARE(sim.set(device, page, got.text).result, 0);
}

// After a successful get, `text` is refused (-1) and devsim sees no set.
inline void refusedTextSendsNothing(ParamDevsim &sim, const QString &device, const Read &read, const QString &text)
{
    QCOMPARE(get(sim, device, read).result, 0);
    const int sets = sim.setCount(device, read.param);
    QCOMPARE(sim.set(device, read.page, text).result, -1);
    QCOMPARE(sim.setCount(device, read.param), sets);
}

// The texts every page refuses whatever its keys: "null", text that does not
// parse, and `wrongTop` (the other JSON kind than the page's top level).
inline void addCommonRefusedRows(std::initializer_list<int> pages, bool arrayPage = true)
{
    for (int page : pages) {
        const QByteArray id = QByteArray::number(page);
        QTest::newRow((id + ": null").constData()) << page << QStringLiteral("null");
        QTest::newRow((id + ": no JSON").constData()) << page << QStringLiteral("[{\"a\": [");
        QTest::newRow((id + ": the wrong kind at the top").constData())
            << page << (arrayPage ? QStringLiteral("{\"a\": []}") : QStringLiteral("[{\"a\": 1}]"));
    }
}

// A fresh connection on the camera ("ipc") that read nothing: its set is
// refused, also after the recorder's read (with the recorder's reply text);
// its own read lets the set go out. The set sends `setText`, or the reply of
// the read before it where the page takes its reply back.
inline void setNeedsAGetOnItsOwnConnection(ParamDevsim &sim, const Read &read, const QString &emptyText = "[{}]",
                                           const QString &setText = QString())
{
    QVERIFY(sim.reconnect("ipc"));
    const int sets = sim.setCount("ipc", read.param);
    QCOMPARE(sim.set("ipc", read.page, emptyText).result, -1);
    const ParamDevsim::Reply recorder = get(sim, "nvr", read);
    QCOMPARE(recorder.result, 0);
    QCOMPARE(sim.set("ipc", read.page, setText.isNull() ? recorder.text : setText).result, -1);
    QCOMPARE(sim.setCount("ipc", read.param), sets);
    const ParamDevsim::Reply own = get(sim, "ipc", read);
    QCOMPARE(own.result, 0);
    QCOMPARE(sim.set("ipc", read.page, setText.isNull() ? own.text : setText).result, 0);
    QCOMPARE(sim.setCount("ipc", read.param), sets + 1);
}

// A get whose device drops its links while the request runs answers -1; the
// login comes back and the next get succeeds.
inline void droppedDuringAGet(ParamDevsim &sim, const QString &device, const Read &read)
{
    const ParamDevsim::Reply dropped = sim.getWhileDropped(device, read.page, read.type, read.data);
    QVERIFY(dropped.answered);
    QCOMPARE(dropped.result, -1);
    QCOMPARE(get(sim, device, read).result, 0);
}

// The camera ("ipc") holds `records` records of `page` and its get shows
// `shown` of them (in the reply's member `arrayKey`, or the reply itself);
// that array with `extra` added up to two elements beyond the records goes
// out as one set that leaves every record as it was.
inline void elementsBeyondTheRecordsAreIgnored(ParamDevsim &sim, int page, int records, int shown,
                                               const QJsonObject &extra, const QString &arrayKey = QString())
{
    QList<QByteArray> before;
    QVERIFY(sim.records("ipc", page, nullptr, &before));
    QCOMPARE(before.size(), records);
    const ParamDevsim::Reply got = sim.get("ipc", page);
    QCOMPARE(got.result, 0);
    QJsonArray elements =
        arrayKey.isEmpty() ? got.document().array() : got.document().object().value(arrayKey).toArray();
    QCOMPARE(elements.size(), shown);
    while (elements.size() < records + 2)
        elements.append(extra);
    const int sets = sim.setCount("ipc", page);
    QCOMPARE(sim.set("ipc", page, recordfixtures::textOf(elements)).result, 0);
    QCOMPARE(sim.setCount("ipc", page), sets + 1);
    QList<QByteArray> after;
    QVERIFY(sim.records("ipc", page, nullptr, &after));
    QCOMPARE(after, before);
}

// A default get (1200) of an object page on `device` after `key` was set
// to 77: it shows the configured value when the page reads the device's
// defaults (`honoured`), 77 when it reads the current values. The recorders'
// configured records are their factory state too. The page is set back.
inline void defaultRead(ParamDevsim &sim, const QString &device, int page, const QString &key, bool honoured)
{
    const ParamDevsim::Reply current = sim.get(device, page);
    QCOMPARE(current.result, 0);
    const QJsonObject original = current.document().object();
    QJsonObject changed = original;
    changed.insert(key, 77);
    QCOMPARE(sim.set(device, page, recordfixtures::textOf(changed)).result, 0);
    const ParamDevsim::Reply read = sim.get(device, page, 1200);
    QCOMPARE(read.result, 0);
    QCOMPARE(read.document().object().value(key).toInt(), honoured ? original.value(key).toInt() : 77);
    QCOMPARE(sim.set(device, page, current.text).result, 0);
}

} // namespace pagefailures
