// The record file store of a connection: MurmurHash3 against its published
// reference values, the index of a key block hashed by hand, fills of both
// forms and their lookups, the size estimate, and what empties a channel (a
// day search starting on it, a logout).

#include "recordfixtures.h"

#include "sdk/maker/murmur_hash3.h"
#include "sdk/maker/record_file_store.h"
#include "sdk/maker/wrapper_connection.h"
#include "sdk/wrapper_api.h"
#include "support/fakektnet.h"

#include <ktnet/ktnet_records.h>

#include <QtTest>

#include <vector>

using recordfixtures::FileFields;
using recordfixtures::timeBytes;

namespace {

record_file_store::IdentityReader identity(const std::string &name, int32_t port)
{
    return [name, port](std::string *nameText, int32_t *mediaPort) {
        *nameText = name;
        *mediaPort = port;
    };
}

TimeRecord timeOf(int year, int month, int day, int hour, int minute, int second)
{
    TimeRecord time;
    std::memset(&time, 0, sizeof time);
    time.Year = uint16_t(year);
    time.Month = uint8_t(month);
    time.Day = uint8_t(day);
    time.Hour = uint8_t(hour);
    time.Minute = uint8_t(minute);
    time.Second = uint8_t(second);
    return time;
}

// 2024-03-01 10:00:00 to 10:10:00, 600,000 bytes, record id 7, disk event 9.
FileFields tenMinutes()
{
    FileFields fields;
    fields.begin = timeBytes(2024, 3, 1, 10, 0, 0);
    fields.end = timeBytes(2024, 3, 1, 10, 10, 0);
    fields.type = 1;
    fields.size = 600000;
    fields.recordId = 7;
    fields.diskEventId = 9;
    return fields;
}

FileFields fileAt(int hour, int minute, int endHour, int endMinute, uint32_t size)
{
    FileFields fields;
    fields.begin = timeBytes(2024, 3, 1, hour, minute, 0);
    fields.end = timeBytes(2024, 3, 1, endHour, endMinute, 0);
    fields.size = size;
    return fields;
}

std::vector<uint32_t> filled(record_file_store &store, uint32_t channel, RecordFileForm form, const QByteArray &records,
                             uint32_t count, bool *ok = nullptr)
{
    std::vector<uint32_t> indexes;
    const bool result = store.fill(channel, 1, form, records.isEmpty() ? nullptr : records.constData(), count,
                                   &indexes);
    if (ok)
        *ok = result;
    return indexes;
}

const QByteArray kLogin = R"({"ip or id":"10.0.0.5","media port":9000,"user":"admin","password":"secret"})";

} // namespace

class tst_RecordFileStore : public QObject
{
    Q_OBJECT

private slots:
    void murmurReferenceValues_data();
    void murmurReferenceValues();
    void indexOfAKeyBlockHashedByHand_data();
    void indexOfAKeyBlockHashedByHand();
    void lookupFindsTheFormItWasStoredIn();
    void longerDeviceRecordsAreSteppedAndCut();
    void unusableRecordSizesStoreNothing_data();
    void unusableRecordSizesStoreNothing();
    void aSecondDeliveryReplacesTheFirst();
    void theSameFileTwiceGetsOneIndex();
    void channelsOutsideTheTable();
    void sizeEstimate_data();
    void sizeEstimate();
    void sizeEstimateAddsFilesOfItsFormOnly();
    void daySearchAndLogoutEmptyTheStore();
};

void tst_RecordFileStore::murmurReferenceValues_data()
{
    QTest::addColumn<QByteArray>("key");
    QTest::addColumn<quint32>("seed");
    QTest::addColumn<quint32>("hash");
    QTest::newRow("empty, seed 0") << QByteArray() << 0u << 0u;
    QTest::newRow("empty, seed 1") << QByteArray() << 1u << 0x514E28B7u;
    QTest::newRow("empty, seed ffffffff") << QByteArray() << 0xFFFFFFFFu << 0x81F16F39u;
    QTest::newRow("four ff bytes") << QByteArray("\xff\xff\xff\xff", 4) << 0u << 0x76293B50u;
    QTest::newRow("four zero bytes") << QByteArray(4, '\0') << 0u << 0x2362F9DEu;
    QTest::newRow("!Ce\\x87") << QByteArray("\x21\x43\x65\x87", 4) << 0u << 0xF55B516Bu;
    QTest::newRow("one tail byte") << QByteArray("a") << 0x9747B28Cu << 0x7FA09EA6u;
    QTest::newRow("three tail bytes") << QByteArray("abc") << 0u << 0xB3DD93FAu;
    QTest::newRow("aaaa") << QByteArray("aaaa") << 0x9747B28Cu << 0x5A97808Au;
    QTest::newRow("Hello, world!") << QByteArray("Hello, world!") << 0x9747B28Cu << 0x24884CBAu;
    QTest::newRow("Hello, world! seed 1234") << QByteArray("Hello, world!") << 1234u << 0xFAF6CDB3u;
    QTest::newRow("quick brown fox, seed 0")
        << QByteArray("The quick brown fox jumps over the lazy dog") << 0u << 0x2E4FF723u;
    QTest::newRow("quick brown fox")
        << QByteArray("The quick brown fox jumps over the lazy dog") << 0x9747B28Cu << 0x2FA826CDu;
}

void tst_RecordFileStore::murmurReferenceValues()
{
    QFETCH(QByteArray, key);
    QFETCH(quint32, seed);
    QFETCH(quint32, hash);
    QCOMPARE(murmurHash3X86_32(key.constData(), std::size_t(key.size()), seed), hash);
}

// The key block: the file record, "127.0.0.1" zero-padded to 64 bytes,
// channel 1, port 6001, hashed with the seed "KTFm" (0x6D46544B) by hand
// (the newer record with its twelve further bytes 0x5A).
void tst_RecordFileStore::indexOfAKeyBlockHashedByHand_data()
{
    QTest::addColumn<QByteArray>("record");
    QTest::addColumn<int>("form");
    QTest::addColumn<quint32>("index");
    QTest::newRow("older form, 100-byte block") << recordfixtures::olderFile(tenMinutes()) << int(RecordFileOlder)
                                                << 0xFFFC7F6Du;
    QTest::newRow("newer form, 120-byte block") << recordfixtures::newerFile(tenMinutes()) << int(RecordFileNewer)
                                                << 0xFE1B1F85u;
}

void tst_RecordFileStore::indexOfAKeyBlockHashedByHand()
{
    QFETCH(QByteArray, record);
    QFETCH(int, form);
    QFETCH(quint32, index);
    QCOMPARE(record_file_store::IndexSeed, quint32(0x6D46544B));
    record_file_store store(identity("127.0.0.1", 6001));
    const std::vector<uint32_t> indexes = filled(store, 1, RecordFileForm(form), record, 1);
    QCOMPARE(indexes, std::vector<uint32_t>{index});
    QCOMPARE(record_file_store::indexOf(reinterpret_cast<const uint8_t *>(record.constData()), RecordFileForm(form),
                                        "127.0.0.1", 1, 6001),
             index);
    // Another device, channel or port names another file.
    QVERIFY(record_file_store::indexOf(reinterpret_cast<const uint8_t *>(record.constData()), RecordFileForm(form),
                                       "127.0.0.2", 1, 6001) != index);
    QVERIFY(record_file_store::indexOf(reinterpret_cast<const uint8_t *>(record.constData()), RecordFileForm(form),
                                       "127.0.0.1", 2, 6001) != index);
    QVERIFY(record_file_store::indexOf(reinterpret_cast<const uint8_t *>(record.constData()), RecordFileForm(form),
                                       "127.0.0.1", 1, 6002) != index);
}

void tst_RecordFileStore::lookupFindsTheFormItWasStoredIn()
{
    record_file_store store(identity("127.0.0.1", 6001));
    const QByteArray record = recordfixtures::olderFile(tenMinutes());
    const std::vector<uint32_t> indexes = filled(store, 4, RecordFileOlder, record, 1);
    QCOMPARE(indexes.size(), std::size_t(1));
    QCOMPARE(store.fileCount(4), 1u);

    FoundRecordFile found;
    QVERIFY(store.lookup(4, indexes[0], RecordFileOlder, &found));
    QCOMPARE(found.channel, 4u);
    QCOMPARE(found.streamType, 1u);
    QCOMPARE(found.form, RecordFileOlder);
    QCOMPARE(QByteArray(reinterpret_cast<const char *>(found.record.data()), 28), record);
    QVERIFY(!store.lookup(4, indexes[0], RecordFileNewer, &found));
    QVERIFY(!store.lookup(5, indexes[0], RecordFileOlder, &found));
    QVERIFY(!store.lookup(4, indexes[0] + 1, RecordFileOlder, &found));
}

void tst_RecordFileStore::longerDeviceRecordsAreSteppedAndCut()
{
    // Records of 56 bytes: the store keeps 48 of each, its size field 48, so
    // each gets the index of the same file in the 48-byte form.
    FileFields second = tenMinutes();
    second.begin = timeBytes(2024, 3, 1, 11, 0, 0);
    second.end = timeBytes(2024, 3, 1, 11, 30, 0);
    second.recordId = 8;
    const QByteArray delivery = recordfixtures::fileRecord(tenMinutes(), 56, 56)
                                + recordfixtures::fileRecord(second, 56, 56);
    record_file_store store(identity("127.0.0.1", 6001));
    const std::vector<uint32_t> indexes = filled(store, 1, RecordFileNewer, delivery, 2);
    QCOMPARE(indexes.size(), std::size_t(2));
    QCOMPARE(indexes[0], 0xFE1B1F85u);

    FoundRecordFile found;
    QVERIFY(store.lookup(1, indexes[1], RecordFileNewer, &found));
    QCOMPARE(QByteArray(reinterpret_cast<const char *>(found.record.data()), 48), recordfixtures::newerFile(second));
}

void tst_RecordFileStore::unusableRecordSizesStoreNothing_data()
{
    QTest::addColumn<int>("form");
    QTest::addColumn<QByteArray>("records");
    QTest::addColumn<uint>("count");
    QTest::newRow("older form, size 0") << int(RecordFileOlder) << recordfixtures::fileRecord(tenMinutes(), 56, 0)
                                        << 2u;
    QTest::newRow("older form, size 27") << int(RecordFileOlder) << recordfixtures::fileRecord(tenMinutes(), 56, 27)
                                         << 2u;
    QTest::newRow("newer form, size 28") << int(RecordFileNewer) << recordfixtures::fileRecord(tenMinutes(), 96, 28)
                                         << 2u;
    QTest::newRow("newer form, size 47") << int(RecordFileNewer) << recordfixtures::fileRecord(tenMinutes(), 96, 47)
                                         << 2u;
}

void tst_RecordFileStore::unusableRecordSizesStoreNothing()
{
    QFETCH(int, form);
    QFETCH(QByteArray, records);
    QFETCH(uint, count);
    record_file_store store(identity("127.0.0.1", 6001));
    const std::vector<uint32_t> before = filled(store, 2, RecordFileForm(form),
                                                form == RecordFileOlder ? recordfixtures::olderFile(tenMinutes())
                                                                        : recordfixtures::newerFile(tenMinutes()),
                                                1);
    bool ok = true;
    const std::vector<uint32_t> indexes = filled(store, 2, RecordFileForm(form), records, count, &ok);
    QVERIFY(!ok);
    QVERIFY(indexes.empty());
    // The delivery still replaced what the channel held.
    QCOMPARE(store.fileCount(2), 0u);
    QVERIFY(!store.lookup(2, before[0], RecordFileForm(form), nullptr));
}

void tst_RecordFileStore::aSecondDeliveryReplacesTheFirst()
{
    record_file_store store(identity("127.0.0.1", 6001));
    const std::vector<uint32_t> first = filled(store, 0, RecordFileOlder, recordfixtures::olderFile(tenMinutes()), 1);
    const std::vector<uint32_t> second =
        filled(store, 0, RecordFileNewer, recordfixtures::newerFile(fileAt(12, 0, 12, 30, 1000)), 1);
    QVERIFY(!store.lookup(0, first[0], RecordFileOlder, nullptr));
    QVERIFY(store.lookup(0, second[0], RecordFileNewer, nullptr));

    // An empty delivery empties it too.
    bool ok = false;
    QVERIFY(filled(store, 0, RecordFileNewer, QByteArray(), 0, &ok).empty());
    QVERIFY(ok);
    QVERIFY(!store.lookup(0, second[0], RecordFileNewer, nullptr));
}

void tst_RecordFileStore::theSameFileTwiceGetsOneIndex()
{
    record_file_store store(identity("127.0.0.1", 6001));
    const QByteArray record = recordfixtures::newerFile(tenMinutes());
    const std::vector<uint32_t> indexes = filled(store, 3, RecordFileNewer, record + record, 2);
    QCOMPARE(indexes.size(), std::size_t(2));
    QCOMPARE(indexes[0], indexes[1]);
    QCOMPARE(store.fileCount(3), 2u);
    QVERIFY(store.lookup(3, indexes[0], RecordFileNewer, nullptr));
}

void tst_RecordFileStore::channelsOutsideTheTable()
{
    record_file_store store(identity("127.0.0.1", 6001));
    bool ok = true;
    QVERIFY(filled(store, 256, RecordFileOlder, recordfixtures::olderFile(tenMinutes()), 1, &ok).empty());
    QVERIFY(!ok);
    QVERIFY(!store.lookup(256, 0xFFFC7F6Du, RecordFileOlder, nullptr));
    store.clearChannel(300);
    QVERIFY(!store.hasSlot(255));
    QCOMPARE(store.sizeEstimate(256, timeOf(2024, 3, 1, 0, 0, 0), timeOf(2024, 3, 2, 0, 0, 0), RecordFileOlder),
             quint64(0));
    // A day search on a channel makes its slot.
    store.clearChannel(255);
    QVERIFY(store.hasSlot(255));
}

void tst_RecordFileStore::sizeEstimate_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QByteArray>("from");
    QTest::addColumn<QByteArray>("to");
    QTest::addColumn<quint64>("bytes");
    const QByteArray ten = recordfixtures::newerFile(tenMinutes());
    auto at = [](int hour, int minute) { return QByteArray::number(hour * 100 + minute); };
    QTest::newRow("range begins inside the file") << ten << at(10, 5) << at(10, 30) << quint64(300000);
    QTest::newRow("range ends inside the file") << ten << at(9, 50) << at(10, 2) << quint64(120000);
    QTest::newRow("range inside the file") << ten << at(10, 2) << at(10, 4) << quint64(120000);
    QTest::newRow("file inside the range") << ten << at(9, 0) << at(11, 0) << quint64(600000);
    QTest::newRow("range equal to the file") << ten << at(10, 0) << at(10, 10) << quint64(600000);
    QTest::newRow("range before the file") << ten << at(8, 0) << at(9, 0) << quint64(0);
    QTest::newRow("range after the file") << ten << at(10, 11) << at(11, 0) << quint64(0);
    QTest::newRow("range ending where the file begins") << ten << at(9, 0) << at(10, 0) << quint64(0);
    QTest::newRow("range ending before it begins") << ten << at(10, 8) << at(10, 2) << quint64(0);
    const QByteArray instant = recordfixtures::newerFile(fileAt(10, 0, 10, 0, 5000));
    QTest::newRow("zero-duration file inside the range") << instant << at(9, 0) << at(11, 0) << quint64(5000);
    QTest::newRow("zero-duration file at the range's begin") << instant << at(10, 0) << at(10, 30) << quint64(5000);
    QTest::newRow("zero-duration file at the range's end") << instant << at(9, 30) << at(10, 0) << quint64(5000);
    QTest::newRow("zero-duration file outside the range") << instant << at(10, 1) << at(10, 30) << quint64(0);
}

void tst_RecordFileStore::sizeEstimate()
{
    QFETCH(QByteArray, file);
    QFETCH(QByteArray, from);
    QFETCH(QByteArray, to);
    QFETCH(quint64, bytes);
    record_file_store store(identity("127.0.0.1", 6001));
    filled(store, 1, RecordFileNewer, file, 1);
    const int begin = from.toInt(), end = to.toInt();
    QCOMPARE(store.sizeEstimate(1, timeOf(2024, 3, 1, begin / 100, begin % 100, 0),
                                timeOf(2024, 3, 1, end / 100, end % 100, 0), RecordFileNewer),
             bytes);
}

void tst_RecordFileStore::sizeEstimateAddsFilesOfItsFormOnly()
{
    record_file_store store(identity("127.0.0.1", 6001));
    const TimeRecord from = timeOf(2024, 3, 1, 10, 5, 0), to = timeOf(2024, 3, 1, 12, 0, 0);
    QCOMPARE(store.sizeEstimate(1, from, to, RecordFileOlder), quint64(0));
    filled(store, 1, RecordFileOlder,
           recordfixtures::olderFile(tenMinutes()) + recordfixtures::olderFile(fileAt(11, 0, 11, 30, 1000)), 2);
    QCOMPARE(store.sizeEstimate(1, from, to, RecordFileOlder), quint64(301000));
    QCOMPARE(store.sizeEstimate(1, from, to, RecordFileNewer), quint64(0));
    QCOMPARE(store.sizeEstimate(2, from, to, RecordFileOlder), quint64(0));
}

void tst_RecordFileStore::daySearchAndLogoutEmptyTheStore()
{
    fakektnet::reset();
    void *connectionHandle = wrapperCreateConnection();
    auto *connection = static_cast<wrapper_connection *>(connectionHandle);
    LoginCallRecord call{connectionHandle, kLogin.constData(), nullptr, nullptr, nullptr, nullptr};
    QCOMPARE(wrapperLogin(&call), 0);

    // Slots keep the login's name text and media port.
    const QByteArray record = recordfixtures::olderFile(tenMinutes());
    const std::vector<uint32_t> onSix = filled(connection->recordFiles, 6, RecordFileOlder, record, 1);
    const std::vector<uint32_t> onSeven = filled(connection->recordFiles, 7, RecordFileOlder, record, 1);
    QCOMPARE(onSix[0], record_file_store::indexOf(reinterpret_cast<const uint8_t *>(record.constData()),
                                                  RecordFileOlder, "10.0.0.5", 6, 9000));

    recordfixtures::Received received;
    void *search = wrapperSearchRecordByDay(
        connectionHandle, R"({"channel":6,"begin time":"2024-03-01 00:00:00","end time":"2024-03-01 23:59:59"})",
        recordfixtures::receive, &received);
    QVERIFY(search);
    QVERIFY(!connection->recordFiles.lookup(6, onSix[0], RecordFileOlder, nullptr));
    QVERIFY(connection->recordFiles.lookup(7, onSeven[0], RecordFileOlder, nullptr));
    QCOMPARE(wrapperReleaseInstance(connectionHandle, search), 0);

    QCOMPARE(wrapperLogout(connectionHandle), 0);
    QVERIFY(!connection->recordFiles.lookup(7, onSeven[0], RecordFileOlder, nullptr));
    QCOMPARE(connection->recordFiles.fileCount(7), 0u);
    wrapperDestroyConnection(connectionHandle);
}

QTEST_GUILESS_MAIN(tst_RecordFileStore)
#include "tst_recordfilestore.moc"
