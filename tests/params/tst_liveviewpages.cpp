// The colour (508), focus (714) and live-view control (715) pages against
// devsim through the request thread: one channel read and written at a time,
// where a write goes out only over the read of the same channel on the same
// connection; the colour and focus lists read and written whole; and the
// failures every page answers alike.

#include "pagefailurechecks.h"
#include "paramdevsim.h"
#include "recordfixtures.h"

#include <QtTest>

namespace {

const int kColour = 508;
const int kFocus = 714;
const int kLights = 715;

using pagefailures::Read;
using recordfixtures::textOf;

// A channel write of each page that changes a value devsim keeps.
QString channelWriteText(int page)
{
    // The values have to differ from those devsim starts with, because
    // channelWriteNeedsTheReadOfItsChannel checks that a sent write changes the record. Brightness
    // 77 is such a value for the colour page.
    switch (page) {
    case kColour:
        return QStringLiteral(R"({"key": 1, "Brightness": 77})");
    case kFocus:
        return QStringLiteral(R"({"AFMode": 1, "PowerMode": 0, "TDNAFSwitch": 1})");
    // Takes in the live-view page, the one page of the three without a case of its own.
    default:
        return QStringLiteral(R"({"IntCrossSwitch": 1, "FloodLightMode": 2, "FloodLightValue": 40})");
    }
}

// The list of the channel records devsim holds.
QList<QByteArray> channelRecords(ParamDevsim &sim, const QString &device, int page)
{
    // A failed lookup gives an empty list, so callers check the size before they index or compare;
    // two empty lists would otherwise count as unchanged.
    QList<QByteArray> records;
    if (!sim.records(device, page, nullptr, &records))
        records.clear();
    return records;
}

} // namespace

class tst_LiveViewPages : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void channelWriteNeedsTheReadOfItsChannel_data();
    void channelWriteNeedsTheReadOfItsChannel();
    void channelReadWithoutARecordFails_data();
    void channelReadWithoutARecordFails();
    void channelRefusedTextsSendNothing_data();
    void channelRefusedTextsSendNothing();
    void channelDeviceFailures_data();
    void channelDeviceFailures();
    void colourListWriteChangesItsByte_data();
    void colourListWriteChangesItsByte();
    void listDeviceFailures_data();
    void listDeviceFailures();
    void listRefusedTextsSendNothing_data();
    void listRefusedTextsSendNothing();
    void listSetNeedsAGetOnItsOwnConnection_data();
    void listSetNeedsAGetOnItsOwnConnection();
    void listElementsBeyondTheRecordsAreIgnored_data();
    void listElementsBeyondTheRecordsAreIgnored();
    void droppedDuringAGet_data();
    void droppedDuringAGet();

private:
    // One simulator serves all rows, and its records and set counters carry over from one to the
    // next. The tests therefore compare with a count or list taken just before the step, not with
    // fixed numbers.
    ParamDevsim m_sim;
};

// Qt Test runs this once before the other slots, and a failure here keeps them from running
// without a simulator.
void tst_LiveViewPages::initTestCase()
{
    QVERIFY2(m_sim.start(), qPrintable(m_sim.errorText()));
}

void tst_LiveViewPages::cleanupTestCase()
{
    m_sim.stop();
}

void tst_LiveViewPages::channelWriteNeedsTheReadOfItsChannel_data()
{
    // The write of channel 2 on a fresh connection to the hybrid recorder,
    // after a read of `readChannel` on `readDevice` (none when empty).
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("readDevice");
    QTest::addColumn<int>("readChannel");
    QTest::addColumn<bool>("sent");
    // Four rows for each of the three pages; only the last has read the right channel on the right
    // device.
    for (int page : {kColour, kFocus, kLights}) {
        const QByteArray id = QByteArray::number(page);
        // The -1 is never used: the test skips the read when the device name is empty.
        QTest::newRow((id + ": no read").constData()) << page << QString() << -1 << false;
        QTest::newRow((id + ": channel 1 read").constData()) << page << "hvr" << 1 << false;
        // The channel number matches but the device does not, which shows that a read counts only
        // for the connection it was made on.
        QTest::newRow((id + ": the recorder's channel 2 read").constData()) << page << "nvr" << 2 << false;
        QTest::newRow((id + ": channel 2 read").constData()) << page << "hvr" << 2 << true;
    }
}

void tst_LiveViewPages::channelWriteNeedsTheReadOfItsChannel()
{
    QFETCH(int, page);
    QFETCH(QString, readDevice);
    QFETCH(int, readChannel);
    QFETCH(bool, sent);
    // A new connection holds no earlier read, so the read made by this row is the only one the
    // write can rest on.
    QVERIFY(m_sim.reconnect("hvr"));
    if (!readDevice.isEmpty())
        QCOMPARE(m_sim.get(readDevice, page, readChannel).result, 0);
    const QList<QByteArray> before = channelRecords(m_sim, "hvr", page);
    // Channel 2 is indexed below, so at least three records are needed.
    QVERIFY(before.size() > 2);
    const int sets = m_sim.setCount("hvr", page);
    QCOMPARE(m_sim.set("hvr", page, channelWriteText(page), 2).result, sent ? 0 : -1);
    // The counter shows whether the request reached the device: a write without its read has to be
    // turned down before anything is sent, so the count stays put.
    QCOMPARE(m_sim.setCount("hvr", page), sets + (sent ? 1 : 0));
    const QList<QByteArray> after = channelRecords(m_sim, "hvr", page);
    QCOMPARE(after.size(), before.size());
    for (int channel = 0; channel < before.size(); ++channel) {
        // Other channels must come out as they were in every row, and channel 2 too when the write
        // was not sent.
        if (channel != 2 || !sent)
            QCOMPARE(after[channel].toHex(), before[channel].toHex());
    }
    // Nothing restores the record afterwards. This works because each page has a single sending
    // row; a second one would find its values already in place and see no difference.
    if (sent)
        QVERIFY(after[2] != before[2]);
}

void tst_LiveViewPages::channelReadWithoutARecordFails_data()
{
    QTest::addColumn<int>("page");
    QTest::newRow("508") << kColour;
    QTest::newRow("714") << kFocus;
    QTest::newRow("715") << kLights;
}

// The device answers a channel it does not have without a record: the read
// is "err" (-1), not a record of zeros, and leaves nothing to write back.
void tst_LiveViewPages::channelReadWithoutARecordFails()
{
    QFETCH(int, page);
    // Channels count from 0, so the number of records is the first channel the device lacks: four
    // records would be channels 0 to 3, and 4 is asked for.
    const int missing = channelRecords(m_sim, "hvr", page).size();
    QVERIFY(missing > 0);
    QCOMPARE(m_sim.get("hvr", page, missing).result, -1);
    const int sets = m_sim.setCount("hvr", page);
    // The failed read must not have left a record behind, so this write is turned down and the
    // counter below stays the same.
    QCOMPARE(m_sim.set("hvr", page, channelWriteText(page), missing).result, -1);
    QCOMPARE(m_sim.setCount("hvr", page), sets);
}

void tst_LiveViewPages::channelRefusedTextsSendNothing_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("text");
    for (int page : {kColour, kFocus, kLights}) {
        const QByteArray id = QByteArray::number(page);
        QTest::newRow((id + ": null").constData()) << page << "null";
        // The blank makes the text differ from "null" while its parsed value is still null, so the
        // refusal has to hold for the value.
        QTest::newRow((id + ": null after a space").constData()) << page << " null";
        QTest::newRow((id + ": no JSON").constData()) << page << "{\"a\": ";
        // An array is the form of a list write, and a write to a single channel does not take it.
        QTest::newRow((id + ": an array at the top").constData()) << page << "[{\"a\": 1}]";
        QTest::newRow((id + ": a number at the top").constData()) << page << "7";
    }
    QTest::newRow("508: a key that is a text") << kColour << R"({"key": "1", "Brightness": 9})";
    QTest::newRow("508: a value that is an array") << kColour << R"({"key": 1, "Brightness": [9]})";
    QTest::newRow("508: a sunrise that is a number") << kColour << R"({"key": 1, "SunRiseTime": 6})";
    QTest::newRow("714: a mode that is a text") << kFocus << R"({"AFMode": "1"})";
    QTest::newRow("714: a mode that is an object") << kFocus << R"({"PowerMode": {}})";
    QTest::newRow("715: a switch that is a text") << kLights << R"({"IntCrossSwitch": "1"})";
    // PageBit may be left out, but a present one must still be of the right kind.
    QTest::newRow("715: a flag given only when present, a text") << kLights << R"({"PageBit": "1"})";
}

void tst_LiveViewPages::channelRefusedTextsSendNothing()
{
    QFETCH(int, page);
    QFETCH(QString, text);
    // The channel is read first, so a record is there to write over and the -1 below can come only
    // from the text.
    QCOMPARE(m_sim.get("nvr", page, 0).result, 0);
    const int sets = m_sim.setCount("nvr", page);
    QCOMPARE(m_sim.set("nvr", page, text, 0).result, -1);
    QCOMPARE(m_sim.setCount("nvr", page), sets);
}

void tst_LiveViewPages::channelDeviceFailures_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<int>("injected");
    QTest::addColumn<bool>("onSet");
    QTest::addColumn<int>("result");
    // The injected value 0 makes the request fail, which gives -1; 2 makes the device refuse it,
    // which gives -18. The colour page has its failure rows in the list test.
    for (int page : {kFocus, kLights}) {
        const QByteArray id = QByteArray::number(page);
        QTest::newRow((id + ": get fails").constData()) << page << 0 << false << -1;
        QTest::newRow((id + ": set fails").constData()) << page << 0 << true << -1;
        QTest::newRow((id + ": get refused").constData()) << page << 2 << false << -18;
        QTest::newRow((id + ": set refused").constData()) << page << 2 << true << -18;
    }
}

// A channel read or write the device fails or refuses gives the entry's
// result; a failed read leaves nothing to write back.
void tst_LiveViewPages::channelDeviceFailures()
{
    QFETCH(int, page);
    QFETCH(int, injected);
    QFETCH(bool, onSet);
    QFETCH(int, result);
    // This good read gives the set rows something to write over. In the get rows it also shows
    // that a later failed read discards an earlier good one.
    QCOMPARE(m_sim.get("hvr", page, 1).result, 0);
    QVERIFY(m_sim.failNext("hvr", page, injected, onSet));
    const int sets = m_sim.setCount("hvr", page);
    if (!onSet)
        QCOMPARE(m_sim.get("hvr", page, 1).result, result);
    // Traced for "get refused": the reads give 0, then -18, and the set gives -1 without being
    // sent. For "set refused" the set itself gives -18.
    QCOMPARE(m_sim.set("hvr", page, channelWriteText(page), 1).result, onSet ? result : -1);
    // A failed or refused set still counts, since the request got as far as the device; only a set
    // held back for want of a read leaves the counter alone.
    QCOMPARE(m_sim.setCount("hvr", page), sets + (onSet ? 1 : 0));
}

// An empty member means the value sits directly in the element; otherwise the key names an object,
// such as SunRiseTime, and the member is changed inside it. Key spelling matters: contrast and
// saturation start in lower case, Chroma and Brightness do not.
void tst_LiveViewPages::colourListWriteChangesItsByte_data()
{
    // Element 1 of the list read with one member changed: the byte of the
    // record table that takes it (-1: none).
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("member");
    QTest::addColumn<int>("offset");
    QTest::newRow("hue") << "Chroma" << QString() << 8;
    QTest::newRow("brightness") << "Brightness" << QString() << 9;
    QTest::newRow("contrast") << "contrast" << QString() << 10;
    QTest::newRow("saturation") << "saturation" << QString() << 11;
    QTest::newRow("sharpness") << "Sharpness" << QString() << 13;
    QTest::newRow("gamma") << "Gamma" << QString() << 16;
    QTest::newRow("second hue") << "Chroma2" << QString() << 17;
    QTest::newRow("second brightness") << "Brightness2" << QString() << 18;
    QTest::newRow("second contrast") << "contrast2" << QString() << 19;
    QTest::newRow("second saturation") << "saturation2" << QString() << 20;
    QTest::newRow("second sharpness") << "Sharpness2" << QString() << 21;
    QTest::newRow("sunrise hour") << "SunRiseTime" << "Hour" << 88;
    QTest::newRow("sunrise minute") << "SunRiseTime" << "Minute" << 89;
    // The set is still accepted and sent for a read-only member, and the -1 says that no byte of
    // the record may change.
    QTest::newRow("sunrise second: read only") << "SunRiseTime" << "Second" << -1;
    QTest::newRow("sunset hour") << "SunSetTime" << "Hour" << 92;
    QTest::newRow("sunset minute") << "SunSetTime" << "Minute" << 93;
    QTest::newRow("display rule: read only") << "DisplayRule" << QString() << -1;
}

void tst_LiveViewPages::colourListWriteChangesItsByte()
{
    QFETCH(QString, key);
    QFETCH(QString, member);
    QFETCH(int, offset);
    const QList<QByteArray> before = channelRecords(m_sim, "nvr", kColour);
    QVERIFY(before.size() > 1);
    const ParamDevsim::Reply got = m_sim.get("nvr", kColour);
    QCOMPARE(got.result, 0);
    QJsonArray list = got.document().array();
    QCOMPARE(list.size(), before.size());
    // The elements carry no channel number, so an element belongs to a record by its place in the
    // list alone and the order must be kept.
    QVERIFY(!list[0].toObject().contains("ch"));
    QJsonObject element = list[1].toObject();
    if (member.isEmpty()) {
        element.insert(key, 3);
    } else {
        // Qt's JSON values are copies, so the changed time has to go back into the element, and
        // the element back into the list, before the text is made.
        QJsonObject time = element.value(key).toObject();
        time.insert(member, 3);
        element.insert(key, time);
    }
    list[1] = element;
    QCOMPARE(m_sim.set("nvr", kColour, textOf(list)).result, 0);
    const QList<QByteArray> after = channelRecords(m_sim, "nvr", kColour);
    // The expected record is the old one with one byte replaced, so a write that also touched a
    // neighbouring byte would fail. For "sunset minute" only byte 93 becomes 3.
    QByteArray expected = before[1];
    if (offset >= 0)
        expected[offset] = 3;
    QCOMPARE(after[1].toHex(), expected.toHex());
    for (int channel = 0; channel < before.size(); ++channel) {
        if (channel != 1)
            QCOMPARE(after[channel].toHex(), before[channel].toHex());
    }
    // Sending back the text as first read restores the list, which the next row starts from; the
    // comparison after it covers all channels.
    QCOMPARE(m_sim.set("nvr", kColour, got.text).result, 0);
    QCOMPARE(channelRecords(m_sim, "nvr", kColour), before);
}

void tst_LiveViewPages::listDeviceFailures_data()
{
    // The table's columns come from this helper, so it has to run before the rows added below.
    pagefailures::addDeviceFailureRows({kColour, kFocus});
    // The live-view list is read only (request type 900).
    QTest::newRow("715: get fails") << kLights << 0 << false << -1;
    QTest::newRow("715: get refused") << kLights << 2 << false << -18;
}

void tst_LiveViewPages::listDeviceFailures()
{
    QFETCH(int, page);
    // The request type picks the list read: 900 for the live-view page, 1000 for the other two.
    pagefailures::deviceFailure(m_sim, "hvr", Read(page, page == kLights ? 900 : 1000));
}

void tst_LiveViewPages::listRefusedTextsSendNothing_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("text");
    pagefailures::addCommonRefusedRows({kColour, kFocus});
    QTest::newRow("508: an element that is a number") << kColour << "[5]";
    QTest::newRow("508: a value that is a text") << kColour << R"([{"Gamma": "5"}])";
    // The sunset is an object with Hour and Minute, so two numbers in an array are refused even
    // though they look like a time.
    QTest::newRow("508: a sunset that is an array") << kColour << R"([{"SunSetTime": [18, 0]}])";
    QTest::newRow("714: an element that is a text") << kFocus << R"(["x"])";
    QTest::newRow("714: a mode that is a text") << kFocus << R"([{"AFMode": "2"}])";
}

void tst_LiveViewPages::listRefusedTextsSendNothing()
{
    QFETCH(int, page);
    QFETCH(QString, text);
    // The rows cover the whole text, an element and a value inside an element; one bad member is
    // enough to stop the whole list.
    pagefailures::refusedTextSendsNothing(m_sim, "nvr", Read(page), text);
}

void tst_LiveViewPages::listSetNeedsAGetOnItsOwnConnection_data()
{
    QTest::addColumn<int>("page");
    QTest::newRow("508") << kColour;
    QTest::newRow("714") << kFocus;
}

void tst_LiveViewPages::listSetNeedsAGetOnItsOwnConnection()
{
    QFETCH(int, page);
    pagefailures::setNeedsAGetOnItsOwnConnection(m_sim, Read(page));
}

void tst_LiveViewPages::listElementsBeyondTheRecordsAreIgnored_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<QJsonObject>("extra");
    // These values belong to an element with no record on the device to go into.
    QTest::newRow("508") << kColour << QJsonObject{{"Chroma", 9}, {"Gamma", 9}};
    QTest::newRow("714") << kFocus << QJsonObject{{"AFMode", 9}};
}

void tst_LiveViewPages::listElementsBeyondTheRecordsAreIgnored()
{
    QFETCH(int, page);
    QFETCH(QJsonObject, extra);
    // The number of records comes from the simulated camera itself, so the test does not depend on
    // how many channels it has.
    const int records = channelRecords(m_sim, "ipc", page).size();
    QVERIFY(records > 0);
    pagefailures::elementsBeyondTheRecordsAreIgnored(m_sim, page, records, records, extra);
}

void tst_LiveViewPages::droppedDuringAGet_data()
{
    // A type of 1000 or 900 reads a whole list, while a small number is a channel, here channel 1.
    QTest::addColumn<int>("page");
    QTest::addColumn<int>("type");
    QTest::newRow("508 list") << kColour << 1000;
    QTest::newRow("714 list") << kFocus << 1000;
    QTest::newRow("714, channel 1") << kFocus << 1;
    QTest::newRow("715 list") << kLights << 900;
    QTest::newRow("715, channel 1") << kLights << 1;
}

void tst_LiveViewPages::droppedDuringAGet()
{
    QFETCH(int, page);
    QFETCH(int, type);
    pagefailures::droppedDuringAGet(m_sim, "hvr", Read(page, type));
}

QTEST_GUILESS_MAIN(tst_LiveViewPages)
#include "tst_liveviewpages.moc"
