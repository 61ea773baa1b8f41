/*
 * Checks the journal that keeps SQL statements in a file until a batch has committed them.
 * encode() and decode() are tested directly on bytes, then through a LogJournal that opens a file,
 * appends numbered records and discards the committed ones. The tests compare the journal's
 * answers with the file read separately, so both have to agree after each step. Sequence numbers
 * must keep rising across reopening and discarding, because they tell committed records from new
 * ones.
 */
#include "storage/logjournal.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

Q_DECLARE_METATYPE(QVariant::Type)

class tst_LogJournal : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void valueRoundTrip_data();
    void valueRoundTrip();
    void recordsReadBackInOrder();
    void sequencesContinueAboveCommitted();
    void damagedTailDropped_data();
    void damagedTailDropped();
    void discardKeepsNewerRecords();
    void discardOfEverythingEmptiesFile();

private:
    QString journalPath() const { return m_dir->filePath(QStringLiteral("Alarm.journal")); }
    QByteArray fileBytes() const;
    void writeFile(const QByteArray &bytes) const;
    static QVector<SqlStatement> statement(const QString &text, const QVariantList &values = QVariantList());

    // Owns the folder of the current test; replacing it deletes the old folder with its journal.
    std::unique_ptr<QTemporaryDir> m_dir;
};

// Qt Test calls this before each test function and each data row, so every case starts without a
// journal file.
void tst_LogJournal::init()
{
    m_dir.reset(new QTemporaryDir);
    QVERIFY(m_dir->isValid());
}

// A file that cannot be opened reads as empty, the same result as a journal that was emptied. It
// is also called while a journal is still open, so appended records must already be visible to a
// second reader.
QByteArray tst_LogJournal::fileBytes() const
{
    QFile file(journalPath());
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.readAll();
}

// A failing check returns from this helper only, and the caller goes on with the failure recorded.
// The file is closed on return, before a journal opens it.
void tst_LogJournal::writeFile(const QByteArray &bytes) const
{
    QFile file(journalPath());
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes), qint64(bytes.size()));
}

QVector<SqlStatement> tst_LogJournal::statement(const QString &text, const QVariantList &values)
{
    return QVector<SqlStatement>{SqlStatement{text, values}};
}

void tst_LogJournal::valueRoundTrip_data()
{
    QTest::addColumn<QVariant>("value");

    QTest::newRow("int") << QVariant(int(-7));
    // 2 to the power of 40 is 1099511627776, which would be cut to 0 in 32 bits.
    QTest::newRow("qint64 above 32 bits") << QVariant(qint64(1) << 40);
    QTest::newRow("qint64 negative") << QVariant(qint64(-5000000000LL));
    // Above 2147483647, the largest int, so storing it as a signed 32-bit number would bring it
    // back negative.
    QTest::newRow("uint") << QVariant(uint(4000000000u));
    QTest::newRow("double") << QVariant(2.5);
    QTest::newRow("bool") << QVariant(true);
    QTest::newRow("text with quotes") << QVariant(QStringLiteral("it's \"quoted\"; DROP TABLE x; --"));
    QTest::newRow("non-ASCII text") << QVariant(QString::fromUtf8("Kanál 3 – 入口 👁"));
    QTest::newRow("empty text") << QVariant(QStringLiteral(""));
    QTest::newRow("null text") << QVariant(QString());
    // A null that still has a type: it must come back as a null int, not as the invalid QVariant
    // of the next row.
    QTest::newRow("null int") << QVariant(QVariant::Int);
    QTest::newRow("no value") << QVariant();
    // The size is given because the data starts with a zero byte, where a C string would already
    // end.
    QTest::newRow("bytes") << QVariant(QByteArray("\0\x01\xff", 3));
}

// What comes back binds exactly as what went in: same type, same value, and
// an empty text stays distinct from a null one.
void tst_LogJournal::valueRoundTrip()
{
    QFETCH(QVariant, value);
    const QString sql = QString::fromUtf8("INSERT INTO TSystemLog(Comment) VALUES(?) -- ü");
    // A second value follows the tested one, so reading too many or too few bytes for the first
    // also upsets what comes after it.
    const QByteArray record = LogJournal::encode(9, statement(sql, {value, 1}));
    // Starts at a value decode() cannot mean as a length, so the check below fails if it is never
    // set. It receives the number of bytes covered by good records, here the whole record.
    qint64 valid = -1;
    const QVector<LogJournal::Entry> entries = LogJournal::decode(record, &valid);
    QCOMPARE(valid, qint64(record.size()));
    QCOMPARE(entries.size(), 1);
    QCOMPARE(entries.at(0).sequence, qint64(9));
    QCOMPARE(entries.at(0).statements.size(), 1);
    const SqlStatement &back = entries.at(0).statements.at(0);
    QCOMPARE(back.text, sql);
    QCOMPARE(back.values.size(), 2);
    const QVariant &read = back.values.at(0);
    // Validity, null state and type are compared one by one because == on the variants is too
    // lenient: a null QString equals an empty one.
    QCOMPARE(read.isValid(), value.isValid());
    QCOMPARE(read.isNull(), value.isNull());
    QCOMPARE(read.userType(), value.userType());
    QCOMPARE(read, value);
}

void tst_LogJournal::recordsReadBackInOrder()
{
    {
        // The inner scope destroys this journal, so the second one can know only what is in the
        // file.
        LogJournal journal(journalPath());
        QVector<LogJournal::Entry> none;
        QVERIFY(journal.open(0, &none));
        QVERIFY(none.isEmpty());
        QCOMPARE(journal.append(statement(QStringLiteral("one"), {1})), qint64(1));
        QVector<SqlStatement> two = statement(QStringLiteral("two a"));
        two += statement(QStringLiteral("two b"), {QStringLiteral("b")});
        // One append takes one sequence number however many statements it holds: the two here
        // share number 2, and the next record gets 3.
        QCOMPARE(journal.append(two), qint64(2));
        QCOMPARE(journal.append(statement(QStringLiteral("three"))), qint64(3));
    }
    LogJournal journal(journalPath());
    QVector<LogJournal::Entry> entries;
    QVERIFY(journal.open(0, &entries));
    QCOMPARE(entries.size(), 3);
    QCOMPARE(entries.at(0).statements.at(0).values, QVariantList{1});
    QCOMPARE(entries.at(1).sequence, qint64(2));
    QCOMPARE(entries.at(1).statements.size(), 2);
    QCOMPARE(entries.at(1).statements.at(1).text, QStringLiteral("two b"));
    QCOMPARE(entries.at(2).statements.at(0).text, QStringLiteral("three"));
    // The committed mark passed to open() is 0, so the 4 comes from the highest record in the
    // file, 3.
    QCOMPARE(journal.append(statement(QStringLiteral("four"))), qint64(4));
}

// After a batch emptied the file, the database's mark is the only trace of
// the sequences used: new records must still number above it.
void tst_LogJournal::sequencesContinueAboveCommitted()
{
    LogJournal journal(journalPath());
    QVector<LogJournal::Entry> entries;
    // There is no file yet, so only the mark 41 can lead to 42.
    QVERIFY(journal.open(41, &entries));
    QCOMPARE(journal.append(statement(QStringLiteral("next"))), qint64(42));
}

void tst_LogJournal::damagedTailDropped_data()
{
    QTest::addColumn<int>("cut");       // bytes removed from the end of the file
    QTest::addColumn<int>("flipFromEnd"); // byte flipped, counted from the end (0: none)

    QTest::newRow("last byte missing") << 1 << 0;
    // A negative cut keeps that many bytes of the second record: truncate(first.size() + 12)
    // leaves its 12 header bytes and no content.
    QTest::newRow("only the header of the last record") << -12 << 0;
    QTest::newRow("half a header") << -6 << 0;
    QTest::newRow("checksum mismatch in the last record") << 0 << 3;
    // A negative value picks a byte from the start of the second record: first.size() + 8 - 4 is
    // offset 4 in it, which is overwritten with 0x7f.
    QTest::newRow("length field damaged") << 0 << -8;
}

// A kill during the last write, or damage, costs that record only; the file
// is cut back so the next record can be read after the good ones.
void tst_LogJournal::damagedTailDropped()
{
    QFETCH(int, cut);
    QFETCH(int, flipFromEnd);
    const QByteArray first = LogJournal::encode(1, statement(QStringLiteral("first"), {QStringLiteral("a")}));
    const QByteArray second = LogJournal::encode(2, statement(QStringLiteral("second"), {QStringLiteral("b")}));
    QByteArray bytes = first + second;
    // Negative values count from the start of the second record.
    if (cut > 0)
        bytes.chop(cut);
    else if (cut < 0)
        bytes.truncate(first.size() - cut);
    // XOR with 0x40 always changes the byte, whatever it was, while the length of the file stays
    // the same.
    if (flipFromEnd > 0)
        bytes[bytes.size() - flipFromEnd] = char(bytes.at(bytes.size() - flipFromEnd) ^ 0x40);
    else if (flipFromEnd < 0)
        bytes[first.size() - flipFromEnd - 4] = char(0x7f);
    writeFile(bytes);

    LogJournal journal(journalPath());
    QVector<LogJournal::Entry> entries;
    QVERIFY(journal.open(0, &entries));
    QCOMPARE(entries.size(), 1);
    QCOMPARE(entries.at(0).statements.at(0).text, QStringLiteral("first"));
    // Checked before anything is appended: open() itself has to cut the file back to the end of
    // the first record.
    QCOMPARE(fileBytes(), first);

    // The number 2 is given out again, because the damaged record that carried it is gone and the
    // highest one left is 1.
    QCOMPARE(journal.append(statement(QStringLiteral("after"))), qint64(2));
    journal.close();
    const QVector<LogJournal::Entry> again = LogJournal::decode(fileBytes());
    QCOMPARE(again.size(), 2);
    QCOMPARE(again.at(1).statements.at(0).text, QStringLiteral("after"));
}

// A batch committed up to a sequence while newer records were appended:
// only the committed ones leave the file.
void tst_LogJournal::discardKeepsNewerRecords()
{
    LogJournal journal(journalPath());
    // A null pointer is allowed when the caller does not want the entries.
    QVERIFY(journal.open(0, nullptr));
    for (int i = 1; i <= 5; ++i)
        QCOMPARE(journal.append(statement(QStringLiteral("row %1").arg(i), {i})), qint64(i));
    // The limit is inclusive: of records 1 to 5, those up to 3 go and 4 and 5 stay.
    QVERIFY(journal.discardUpTo(3));
    QVector<LogJournal::Entry> left = LogJournal::decode(fileBytes());
    QCOMPARE(left.size(), 2);
    QCOMPARE(left.at(0).sequence, qint64(4));
    QCOMPARE(left.at(1).sequence, qint64(5));

    // The journal goes on appending to the new file, and its offsets follow.
    QCOMPARE(journal.append(statement(QStringLiteral("row 6"))), qint64(6));
    // A second discard works on the file the first one left, now holding 4, 5 and 6. Offsets still
    // counted from the old file would cut at the wrong place.
    QVERIFY(journal.discardUpTo(4));
    left = LogJournal::decode(fileBytes());
    QCOMPARE(left.size(), 2);
    QCOMPARE(left.at(0).sequence, qint64(5));
    QCOMPARE(left.at(1).statements.at(0).text, QStringLiteral("row 6"));
    // The size the journal keeps must equal the real file size after two discards and an append in
    // between.
    QCOMPARE(journal.size(), qint64(fileBytes().size()));
    QVERIFY(!QFile::exists(journalPath() + QStringLiteral(".tmp")));
}

void tst_LogJournal::discardOfEverythingEmptiesFile()
{
    LogJournal journal(journalPath());
    QVERIFY(journal.open(0, nullptr));
    journal.append(statement(QStringLiteral("a")));
    journal.append(statement(QStringLiteral("b")));
    // 2 is the newest record, so nothing is left to keep and the file ends at zero bytes.
    QVERIFY(journal.discardUpTo(2));
    QCOMPARE(fileBytes().size(), 0);
    // The file is empty at this point, so the journal must remember the last number itself:
    // starting again at 1 would put the new record below the mark already committed.
    QCOMPARE(journal.append(statement(QStringLiteral("c"))), qint64(3));
    QCOMPARE(LogJournal::decode(fileBytes()).size(), 1);
}

QTEST_GUILESS_MAIN(tst_LogJournal)
#include "tst_logjournal.moc"
