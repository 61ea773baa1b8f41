// The motion page (516) through the request thread to simulated devices on
// 127.0.0.1, as the channel settings post it: what a get answers, what a set
// changes on the device byte for byte, and how gets and sets fail (device
// failures and refusals, texts the page refuses, a set on a connection that
// read nothing or read another device, a device dropped during a query).
#include "paramdevsim.h"

#include <QtTest>

namespace {

const int kMotion = 516;
const int kSensitivityAt = 8;

} // namespace

class tst_ParamDevsim : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void getAnswersEveryChannel_data();
    void getAnswersEveryChannel();
    void setChangesItsFieldOnly();
    void deviceFailures_data();
    void deviceFailures();
    void refusedTextsSendNothing_data();
    void refusedTextsSendNothing();
    void setNeedsAGetOnItsConnection();
    void deviceDroppedDuringAGet();

private:
    ParamDevsim m_sim;
};

void tst_ParamDevsim::initTestCase()
{
    QVERIFY2(m_sim.start(), qPrintable(m_sim.errorText()));
}

void tst_ParamDevsim::cleanupTestCase()
{
    m_sim.stop();
}

void tst_ParamDevsim::getAnswersEveryChannel_data()
{
    QTest::addColumn<QString>("device");
    QTest::addColumn<int>("channels");
    QTest::newRow("recorder") << "nvr" << 4;
    QTest::newRow("camera") << "ipc" << 1;
    QTest::newRow("hybrid recorder") << "hvr" << 4;
}

void tst_ParamDevsim::getAnswersEveryChannel()
{
    QFETCH(QString, device);
    QFETCH(int, channels);
    const ParamDevsim::Reply got = m_sim.get(device, kMotion);
    QVERIFY(got.answered);
    QCOMPARE(got.result, 0);
    const QJsonArray array = got.document().array();
    QCOMPARE(array.size(), channels);
    // devsim's factory motion records: sensitivity 3.
    QCOMPARE(array.last().toObject().value("Sensitivity").toInt(), 3);
}

void tst_ParamDevsim::setChangesItsFieldOnly()
{
    QList<QByteArray> before;
    QVERIFY(m_sim.records("nvr", kMotion, nullptr, &before));
    const ParamDevsim::Reply got = m_sim.get("nvr", kMotion);
    QCOMPARE(got.result, 0);
    QJsonArray array = got.document().array();
    QCOMPARE(array.size(), before.size());
    QJsonObject second = array[1].toObject();
    second.insert("Sensitivity", 6);
    array[1] = second;
    QCOMPARE(m_sim.set("nvr", kMotion, QString::fromUtf8(QJsonDocument(array).toJson())).result, 0);

    QList<QByteArray> after;
    QVERIFY(m_sim.records("nvr", kMotion, nullptr, &after));
    QCOMPARE(after.size(), before.size());
    QByteArray expected = before[1];
    expected[kSensitivityAt] = char(6);
    QCOMPARE(after[1].toHex(), expected.toHex());
    for (int i : {0, 2, 3})
        QCOMPARE(after[i].toHex(), before[i].toHex());
}

void tst_ParamDevsim::deviceFailures_data()
{
    QTest::addColumn<int>("injected");
    QTest::addColumn<bool>("onSet");
    QTest::addColumn<int>("result");
    QTest::newRow("get fails") << 0 << false << -1;
    QTest::newRow("get refused") << 2 << false << -18;
    QTest::newRow("set fails") << 0 << true << -1;
    QTest::newRow("set refused") << 2 << true << -18;
}

void tst_ParamDevsim::deviceFailures()
{
    QFETCH(int, injected);
    QFETCH(bool, onSet);
    QFETCH(int, result);
    const ParamDevsim::Reply got = m_sim.get("hvr", kMotion);
    QCOMPARE(got.result, 0);
    QVERIFY(m_sim.failNext("hvr", kMotion, injected, onSet));
    if (onSet) {
        QCOMPARE(m_sim.set("hvr", kMotion, got.text).result, result);
    } else {
        const ParamDevsim::Reply failed = m_sim.get("hvr", kMotion);
        QCOMPARE(failed.result, result);
        // A failed get leaves nothing to write back.
        const int sets = m_sim.setCount("hvr", kMotion);
        QCOMPARE(m_sim.set("hvr", kMotion, got.text).result, -1);
        QCOMPARE(m_sim.setCount("hvr", kMotion), sets);
    }
}

void tst_ParamDevsim::refusedTextsSendNothing_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("null") << "null";
    QTest::newRow("no JSON") << "[{\"Sensitivity\": 2";
    QTest::newRow("an object, not the array") << "{\"Sensitivity\": 2}";
    QTest::newRow("a text where a number is read") << "[{\"Sensitivity\": \"x\"}]";
}

void tst_ParamDevsim::refusedTextsSendNothing()
{
    QFETCH(QString, text);
    QCOMPARE(m_sim.get("nvr", kMotion).result, 0);
    const int sets = m_sim.setCount("nvr", kMotion);
    QCOMPARE(m_sim.set("nvr", kMotion, text).result, -1);
    QCOMPARE(m_sim.setCount("nvr", kMotion), sets);
}

void tst_ParamDevsim::setNeedsAGetOnItsConnection()
{
    QVERIFY(m_sim.reconnect("ipc"));
    const ParamDevsim::Reply got = m_sim.get("nvr", kMotion);
    QCOMPARE(got.result, 0);
    const int sets = m_sim.setCount("ipc", kMotion);
    // The recorder's records go nowhere else; the camera read nothing.
    QCOMPARE(m_sim.set("ipc", kMotion, got.text).result, -1);
    QCOMPARE(m_sim.setCount("ipc", kMotion), sets);
    // Its own get makes the set possible.
    const ParamDevsim::Reply own = m_sim.get("ipc", kMotion);
    QCOMPARE(own.result, 0);
    QCOMPARE(m_sim.set("ipc", kMotion, own.text).result, 0);
    QCOMPARE(m_sim.setCount("ipc", kMotion), sets + 1);
}

void tst_ParamDevsim::deviceDroppedDuringAGet()
{
    const ParamDevsim::Reply dropped = m_sim.getWhileDropped("nvr", kMotion);
    QVERIFY(dropped.answered);
    QCOMPARE(dropped.result, -1);
    // The login came back and serves the page again.
    QCOMPARE(m_sim.get("nvr", kMotion).result, 0);
}

QTEST_GUILESS_MAIN(tst_ParamDevsim)
#include "tst_paramdevsim.moc"
