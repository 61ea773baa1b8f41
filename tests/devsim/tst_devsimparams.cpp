// The parameter pages a simulated device starts with, read back through the
// control port: built from the device's configuration (streams, channels,
// alarm inputs) or given by it as hex.
#include "support/devsimprocess.h"

#include <QJsonArray>
#include <QtTest>

namespace {

int le16(const QByteArray &bytes, int at)
{
    return int(quint8(bytes[at])) | (int(quint8(bytes[at + 1])) << 8);
}

quint32 le32(const QByteArray &bytes, int at)
{
    return quint32(le16(bytes, at)) | (quint32(le16(bytes, at + 2)) << 16);
}

} // namespace

class tst_DevsimParams : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void pageFields_data();
    void pageFields();
    void newAlarmInputsThreeARecord();
    void configurationReplacesAPage();

private:
    DevsimProcess m_devsim;
};

void tst_DevsimParams::initTestCase()
{
    const QJsonObject media{{"main", QJsonObject{{"codec", "h265"}, {"width", 1280}, {"height", 720}}},
                            {"sub", QJsonObject{{"codec", "h264"}, {"width", 352}, {"height", 288}}},
                            {"fps", 15},
                            {"audio", "g711a"}};
    const QJsonObject nvr{{"id", "nvr"}, {"class", "nvr"}, {"channels", 3}, {"alarm_inputs", 5},
                          {"alarm_outputs", 1}, {"media", media}};
    const QJsonObject given{{"id", "given"},
                            {"class", "ipc"},
                            {"channels", 1},
                            {"params", QJsonObject{{"570", QJsonObject{{"channels", QJsonArray{"0800000001000000",
                                                                                               "0800000002000000"}}}}}}};
    QVERIFY2(m_devsim.start(QJsonObject{{"devices", QJsonArray{nvr, given}}}), qPrintable(m_devsim.errorText()));
}

void tst_DevsimParams::pageFields_data()
{
    QTest::addColumn<int>("paramId");
    QTest::addColumn<int>("record");
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("offset");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("value");
    QTest::newRow("main encoder: channel word of channel 2") << 570 << 2 << 132 << 4 << 4 << 4;
    QTest::newRow("main encoder: frame rate") << 570 << 0 << 132 << 17 << 1 << 15;
    QTest::newRow("main encoder: two capability entries") << 570 << 0 << 132 << 15 << 1 << 2;
    QTest::newRow("main encoder: entry 0 width, the stream served") << 570 << 1 << 132 << 24 << 2 << 1280;
    QTest::newRow("main encoder: entry 0 height") << 570 << 1 << 132 << 26 << 2 << 720;
    QTest::newRow("main encoder: entry 1 at half the width") << 570 << 1 << 132 << 36 << 2 << 640;
    QTest::newRow("main encoder: H.265") << 570 << 0 << 132 << 118 << 1 << 1;
    QTest::newRow("main encoder: audio present") << 570 << 0 << 132 << 19 << 1 << 1;
    QTest::newRow("sub encoder: entry 0 width") << 571 << 0 << 132 << 24 << 2 << 352;
    QTest::newRow("mobile encoder: the sub stream's coding") << 572 << 0 << 132 << 118 << 1 << 0;
    QTest::newRow("mobile area: encoded width") << 704 << 0 << 160 << 8 << 2 << 352;
    QTest::newRow("mobile area: frame rate 20 bytes on") << 704 << 0 << 160 << 37 << 1 << 15;
    QTest::newRow("alarm stream encoder: the main stream") << 815 << 0 << 132 << 24 << 2 << 1280;
    QTest::newRow("motion: detection on") << 516 << 1 << 440 << 9 << 1 << 1;
    QTest::newRow("motion: grid rows") << 516 << 1 << 440 << 52 << 1 << 18;
    QTest::newRow("motion: records its own channel") << 516 << 2 << 440 << 12 << 4 << 4;
    QTest::newRow("PIR: flag") << 723 << 0 << 472 << 280 << 1 << 1;
    QTest::newRow("PIR: detection area corner x") << 723 << 0 << 472 << 444 << 2 << 1000;
    QTest::newRow("alarm input 4: no channel of that number") << 518 << 4 << 136 << 12 << 4 << 0;
    QTest::newRow("alarm input 1: records channel 1") << 531 << 1 << 136 << 12 << 4 << 2;
    QTest::newRow("alarm schedule: types 1 and 2 in the last slot of day 6") << 716 << 2 << 392 << 343 << 1 << 3;
    QTest::newRow("snapshot schedule: channel word of channel 2") << 599 << 2 << 396 << 4 << 4 << 4;
    QTest::newRow("snapshot schedule: motion in the first slot") << 599 << 0 << 396 << 8 << 1 << 2;
    QTest::newRow("snapshot schedule: page bits") << 599 << 1 << 396 << 392 << 1 << 0x8f;
    QTest::newRow("abnormity: the sixth condition on") << 517 << 5 << 128 << 8 << 1 << 1;
    QTest::newRow("floodlight: channel word of channel 2") << 838 << 2 << 624 << 4 << 4 << 4;
    QTest::newRow("floodlight: grid rows") << 838 << 2 << 624 << 13 << 1 << 18;
    QTest::newRow("floodlight: on at 18:00 of day 6") << 838 << 0 << 624 << 16 + 48 * 6 + 36 << 1 << 1;
    QTest::newRow("floodlight: off at noon") << 838 << 0 << 624 << 16 + 24 << 1 << 0;
}

void tst_DevsimParams::pageFields()
{
    QFETCH(int, paramId);
    QFETCH(int, record);
    QFETCH(int, size);
    QFETCH(int, offset);
    QFETCH(int, width);
    QFETCH(int, value);
    QByteArray device;
    QList<QByteArray> records;
    QVERIFY(m_devsim.readParam("nvr", paramId, device, records));
    QVERIFY(device.isEmpty());
    QVERIFY(record < records.size());
    const QByteArray bytes = records[record];
    QCOMPARE(bytes.size(), size);
    QCOMPARE(int(le32(bytes, 0)), size);
    const int read = width == 1 ? int(quint8(bytes[offset])) : width == 2 ? le16(bytes, offset) : int(le32(bytes, offset));
    QCOMPARE(read, value);
}

void tst_DevsimParams::newAlarmInputsThreeARecord()
{
    QByteArray device;
    QList<QByteArray> records;
    QVERIFY(m_devsim.readParam("nvr", 808, device, records));
    // Five inputs in two records: input i is block i / 2 of record i % 2.
    QCOMPARE(records.size(), 2);
    const int alarmOutTime = 1;
    QCOMPARE(int(quint8(records[0][8 + 152 * 2 + alarmOutTime])), 10); // input 4
    QCOMPARE(int(quint8(records[1][8 + 152 * 1 + alarmOutTime])), 10); // input 3
    QCOMPARE(int(quint8(records[1][8 + 152 * 2 + alarmOutTime])), 0);  // no input 5
    // Input 1 records channel 1: byte 1 of its 32 channel bytes.
    QCOMPARE(int(quint8(records[1][8 + 8 + 1])), 1);
}

void tst_DevsimParams::configurationReplacesAPage()
{
    QByteArray device;
    QList<QByteArray> records;
    QVERIFY(m_devsim.readParam("given", 570, device, records));
    QCOMPARE(records.size(), 2);
    QCOMPARE(records[1].toHex(), QByteArray("0800000002000000"));
    // The pages it does not name keep the device's own.
    QVERIFY(m_devsim.readParam("given", 571, device, records));
    QCOMPARE(records.size(), 1);
    QCOMPARE(records[0].size(), 132);
    QCOMPARE(m_devsim.jsonParamDocument("given"), QString("{}"));
}

QTEST_GUILESS_MAIN(tst_DevsimParams)
#include "tst_devsimparams.moc"
