/*
 * Checks the events that carry device results to the receiving objects: plain, alarm, picture and
 * local playback events. Each test builds events on the stack and reads them back through their
 * getters, without posting them, so no event loop or device takes part. The data-driven tests go
 * through the lengths around the limits: empty, negative, null and, for texts and alarm records,
 * more than 4 MiB. The others check the values carried beside the bytes and that the event type is
 * the number of the operation code.
 */
#include "comm/devopcode.h"
#include "comm/qalaramevent.h"
#include "comm/qdevdataevent.h"
#include "comm/qlocalpbdataevent.h"
#include "comm/qpicdataevent.h"

#include <QtTest>

#include <cstring>

// The result events copy what they carry, bounded, and carry nothing for a
// missing or non-positive length.
class tst_ResultEvents : public QObject
{
    Q_OBJECT
private slots:
    void textCopiesAreBoundedAt4MiB_data();
    void textCopiesAreBoundedAt4MiB();
    void byteCopies_data();
    void byteCopies();
    void alarmRecords_data();
    void alarmRecords();
    void pictureCopies_data();
    void pictureCopies();
    void namedFormsDecodeTheNameAsLatin1();
    void localPlaybackEventCarriesTwoValuesAndSource();
    void eventTypeIsTheOperationCode();
};

// 4194304 bytes, the most a text or an alarm record keeps; the terminators come on top of it.
static constexpr int kFourMiB = 4 * 1024 * 1024;

void tst_ResultEvents::textCopiesAreBoundedAt4MiB_data()
{
    QTest::addColumn<int>("textLength");
    QTest::addColumn<int>("copied");
    QTest::newRow("exactly 4 MiB is copied whole") << kFourMiB << kFourMiB;
    // The cut is silent: length() gives 4194304 and the last byte is lost.
    QTest::newRow("one byte more is cut to 4 MiB") << kFourMiB + 1 << kFourMiB;
    QTest::newRow("short text") << 5 << 5;
}

void tst_ResultEvents::textCopiesAreBoundedAt4MiB()
{
    QFETCH(int, textLength);
    QFETCH(int, copied);
    // No length is passed with the text, so the event has to find the end itself; QByteArray puts
    // a zero after its last byte.
    QByteArray text(textLength, 'a');
    QDevDataEvent event(DevOpCode::Preview, text.constData(), nullptr);
    QCOMPARE(event.length(), copied);
    QVERIFY(event.data());
    QCOMPARE(event.data()[copied - 1], 'a');
    // Two zero bytes follow the copy and are not counted in length(), so the buffer needs room for
    // length + 2 bytes.
    QCOMPARE(event.data()[copied], '\0');
    QCOMPARE(event.data()[copied + 1], '\0');
}

void tst_ResultEvents::byteCopies_data()
{
    QTest::addColumn<bool>("nullBytes");
    QTest::addColumn<int>("length");
    QTest::addColumn<bool>("hasData");
    QTest::newRow("bytes are copied") << false << 3 << true;
    QTest::newRow("length 0 gives no buffer") << false << 0 << false;
    QTest::newRow("negative length gives no buffer") << false << -7 << false;
    // A positive length does not help when the bytes are null: length() must then be 0 too, so
    // that a reader going by the length stays off the null pointer.
    QTest::newRow("null bytes give no buffer") << true << 3 << false;
}

void tst_ResultEvents::byteCopies()
{
    QFETCH(bool, nullBytes);
    QFETCH(int, length);
    QFETCH(bool, hasData);
    // The zero in the middle tells a copy by length from a copy as text, which would stop after
    // one byte.
    const char bytes[] = {'\x01', '\x00', '\x7f'};
    const void *source = nullBytes ? nullptr : bytes;
    QDevDataEvent plain(DevOpCode::FaceParamSession, source, length, nullptr);
    // The same cases go through the form with a name and the one without, as both must follow the
    // same rules.
    QDevDataEvent named(DevOpCode::FaceAlarmReport, "face", source, length, nullptr);
    for (const QDevDataEvent *event : {&plain, &named}) {
        QCOMPARE(event->data() != nullptr, hasData);
        QCOMPARE(event->length(), hasData ? length : 0);
        if (hasData) {
            QCOMPARE(std::memcmp(event->data(), bytes, size_t(length)), 0);
            QCOMPARE(event->data()[length], '\0');
            QCOMPARE(event->data()[length + 1], '\0');
        }
    }
}

void tst_ResultEvents::alarmRecords_data()
{
    QTest::addColumn<int>("length");
    QTest::addColumn<bool>("nullBytes");
    QTest::addColumn<int>("copied");
    QTest::newRow("small record") << 16 << false << 16;
    // 5242880 bytes come in and the first 4194304 are kept.
    QTest::newRow("5 MiB record keeps 4 MiB") << 5 * 1024 * 1024 << false << kFourMiB;
    QTest::newRow("negative length carries nothing") << -1 << false << 0;
    QTest::newRow("zero length carries nothing") << 0 << false << 0;
    QTest::newRow("null record carries nothing") << 16 << true << 0;
}

void tst_ResultEvents::alarmRecords()
{
    QFETCH(int, length);
    QFETCH(bool, nullBytes);
    QFETCH(int, copied);
    // At least one byte, so that for lengths 0 and -1 the pointer is still a valid one and the
    // length alone decides that nothing is carried.
    QByteArray record(qMax(length, 1), '\x5a');
    int device = 0;
    QAlaramEvent event(DevOpCode::AlarmData, 0xFFE0, nullBytes ? nullptr : record.constData(), length,
                       &device);
    QCOMPARE(int(event.type()), 1007);
    // 0xFFE0 must come back as 65504; passed through a signed 16-bit value it would turn into -32.
    QCOMPARE(event.alarmCode(), 65504);
    QCOMPARE(event.source(), static_cast<void *>(&device));
    QCOMPARE(event.length(), copied);
    QCOMPARE(event.data() != nullptr, copied > 0);
    if (copied > 0) {
        QCOMPARE(event.data()[copied - 1], '\x5a');
        QCOMPARE(event.data()[copied], '\0');
        QCOMPARE(event.data()[copied + 1], '\0');
    }
}

void tst_ResultEvents::pictureCopies_data()
{
    QTest::addColumn<int>("length");
    QTest::addColumn<bool>("hasData");
    QTest::addColumn<int>("keptLength");
    QTest::newRow("picture is copied exactly") << 8 << true << 8;
    QTest::newRow("negative length carries nothing") << -8 << false << 0;
    QTest::newRow("zero length carries nothing") << 0 << false << 0;
}

void tst_ResultEvents::pictureCopies()
{
    QFETCH(int, length);
    QFETCH(bool, hasData);
    QFETCH(int, keptLength);
    // The length is given because the bytes are no text: four header bytes and the four letters
    // make 8.
    const QByteArray picture("\xff\xd8\xff\xe0JFIF", 8);
    int user = 0;
    int context = 0;
    QPicDataEvent event(DevOpCode::DecodedPicture, picture.constData(), length, &user, &context);
    QCOMPARE(event.length(), keptLength);
    QCOMPARE(event.data() != nullptr, hasData);
    // The two pointers are handed back as given, also when the picture itself is dropped.
    QCOMPARE(event.user(), static_cast<void *>(&user));
    QCOMPARE(event.context(), static_cast<void *>(&context));
    if (hasData)
        QCOMPARE(QByteArray(event.data(), event.length()), picture);
}

void tst_ResultEvents::namedFormsDecodeTheNameAsLatin1()
{
    // The byte 0xe9 on its own is not valid UTF-8, so decoding the name that way would lose it; as
    // Latin-1 it becomes the character U+00E9.
    const char name[] = "KTSDK\xe9";
    QDevDataEvent text(DevOpCode::VendorDeviceMessage, name, "{}", nullptr);
    QDevDataEvent bytes(DevOpCode::FaceAlarmReport, name, "ab", 2, nullptr);
    QCOMPARE(text.text(), QString(QStringLiteral("KTSDK") + QChar(0xe9)));
    QCOMPARE(bytes.text(), text.text());
}

void tst_ResultEvents::localPlaybackEventCarriesTwoValuesAndSource()
{
    QObject source;
    // 2 to the power of 40 does not fit into 32 bits and -3 needs the sign, so a narrower or
    // unsigned field would show.
    QLocalPbDataEvent event(DevOpCode::LocalRecordFileIndex, Q_INT64_C(1) << 40, -3, &source);
    QCOMPARE(int(event.type()), 1047);
    QCOMPARE(event.value1(), Q_INT64_C(1) << 40);
    QCOMPARE(event.value2(), qint64(-3));
    QCOMPARE(event.source(), &source);
}

void tst_ResultEvents::eventTypeIsTheOperationCode()
{
    QDevDataEvent reply(DevOpCode::ParamGetReply, 88, 0, "{}", nullptr);
    QCOMPARE(int(reply.type()), 1027);
    QCOMPARE(reply.msgId(), 88);
    QCOMPARE(reply.result(), 0);
    QDevDataEvent text(DevOpCode::LoginStatus, "x", nullptr);
    // Forms without a message id and result report 0 and -1. The -1 keeps them apart from a reply
    // whose result is 0.
    QCOMPARE(text.msgId(), 0);
    QCOMPARE(text.result(), -1);
}

QTEST_GUILESS_MAIN(tst_ResultEvents)
#include "tst_resultevents.moc"
