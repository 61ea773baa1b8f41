// The face database backup and import dialog against a scripted device that
// holds a database blob: the chunk arithmetic, that a backup file always holds
// exactly the accepted bytes in order (pauses, refusals, lost replies and a
// re-login included), that the digest decides the outcome in either case, and
// that an import sends the file once, in order, and stops on any refusal.
#include "ai/faces/faceoperateobj.h"
#include "ai/library/ktfaceconfigbackupdatabasedialog.h"
#include "app/devicesessionservices.h"
#include "comm/deviceiteminfo.h"
#include "comm/devicewatch.h"
#include "core/languagetable.h"
#include "widgets/buttons/sstoolbutton.h"
#include "widgets/dialogs/ktfiledialog.h"

#include "support/fakedevice.h"

#include <QCryptographicHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProgressBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

namespace FaceDbDialogTest {

// 512 * 1024 bytes. The number is written out here, not read from FaceDbTransfer::ChunkBytes, so a
// change of the dialog's chunk size shows up as failed request sizes below.
constexpr int chunk = 524288;

// Makes repeatable test data: the same size and seed give the same bytes, and size 0 gives an
// empty array. With seed 0 the state starts at 1 and becomes 1103527590; shifted right by 16 that
// is 16838, so the first byte is 0xC6.
QByteArray blobOf(int size, int seed)
{
    QByteArray bytes(size, Qt::Uninitialized);
    quint32 state = quint32(seed) * 2654435761u + 1u;
    for (int i = 0; i < size; ++i) {
        // The unsigned 32-bit state wraps around on overflow, which is well defined; a signed one
        // would not be.
        state = state * 1103515245u + 12345u;
        // The low bits of such a generator repeat after very few steps, so bits 16 to 23 are
        // taken. The bytes then repeat only after 2^24 steps, and two neighbouring chunks differ:
        // a swapped or doubled chunk changes the content.
        bytes[i] = char(state >> 16);
    }
    return bytes;
}

// Returns 32 upper-case hexadecimal characters, for empty input too. The scripted device compares
// digests with plain string equality, so both sides of an import have to use this form.
QString md5Of(const QByteArray &bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex().toUpper());
}

// A text the table lacks never equals a notice, so a check against it fails.
QString noticeText(int id)
{
    const QString text = LanguageTable::text(id);
    return text.isEmpty() ? QStringLiteral("<no text %1>").arg(id) : text;
}

// A recorder on the face parameter session that keeps a face database as one
// blob and answers "AI_maintainDB" the way a device does. Replies go out
// queued, or are held back for the test to let go.
class ScriptedDbDevice : public FakeDevice
{
public:
    // Has to be set before the first request: it is the context object of the queued replies and
    // is passed to the hub with each one.
    DeviceIteminfo *session = nullptr;
    // What a backup reads. An import replaces it only once its finish request is accepted.
    QByteArray store;
    // Looked at when a request arrives. Setting it back to false lets later replies go out by
    // themselves but does not release those already in held.
    bool holdReplies = false;
    bool lowerCaseDigest = false;
    QString reportedDigest;       // when set, reported instead of the store's
    int refuseChunkNumber = -1;   // the n-th backup chunk (from 0) is refused
    bool refuseImportStart = false;
    bool refuseImportFinish = false;
    qint64 importPosOffset = 0;   // added to every "Pos" the import gets back
    QList<QJsonObject> sent;      // "data" of every request, in order
    // Complete messages, envelope included, ready for deliver().
    QList<QJsonObject> held;

    // The bytes of the running import, kept apart from store so that a failed import leaves the
    // old database as it was.
    QByteArray received;
    QString announcedDigest;
    int backupChunks = 0;

    // Works out the reply at once, from the state at the time of the request, even if it is
    // delivered much later. The handle is ignored.
    int sendInstanceData(void *, const char *data, int length) override
    {
        const QJsonObject envelope = QJsonDocument::fromJson(QByteArray(data, length)).object();
        const QJsonObject request = envelope.value("data").toObject();
        // Recorded before the type is looked at, so that requests of other types, such as the
        // group query after an import, are seen as well. Those get no reply.
        sent << request;
        if (envelope.value("msgType").toString() != "AI_maintainDB")
            return 0;
        QJsonObject reply = answer(request);
        // The reply carries the identifier of its request; the backup replies built by hand in the
        // tests carry it too.
        reply.insert("MsgId", request.value("MsgId"));
        const QJsonObject message{{"msgType", "AI_maintainDB"}, {"data", reply}};
        // A reply delivered from inside this call would reach the dialog while it is still
        // sending, so it is either held or posted to the event loop. A posted reply is dropped if
        // the session is destroyed first.
        if (holdReplies)
            held << message;
        else
            QMetaObject::invokeMethod(session, [this, message] { deliver(message); }, Qt::QueuedConnection);
        return 0;
    }

    // Hands the message to the face hub as a completed exchange: status 0, where the lost-reply
    // test passes 2. The call is direct, so when it returns the dialog has handled the reply and
    // may already have sent its next request. The tests with held replies check the counts right
    // after it.
    void deliver(const QJsonObject &message)
    {
        session->m_FaceOperate->routeReply(message, session, 0, true);
    }

    // Lets go one round of replies. Answers to requests made while these are delivered stay held
    // for the next call.
    void releaseHeld()
    {
        // The list is copied and emptied first because deliver() can add to held. Releasing the
        // size reply, for example, makes the dialog ask for chunk 1, whose reply must still be
        // there afterwards.
        const QList<QJsonObject> replies = held;
        held.clear();
        for (const QJsonObject &message : replies)
            deliver(message);
    }

    // Filters the record by operation, keeping the order of sending. A request without "OpType" is
    // left out explicitly, since toInt() on a missing value gives 0 and would count it as a size
    // request.
    QList<QJsonObject> sentOfType(int opType) const
    {
        QList<QJsonObject> out;
        for (const QJsonObject &request : sent) {
            if (request.contains("OpType") && request.value("OpType").toInt() == opType)
                out << request;
        }
        return out;
    }

private:
    // Plays both protocols: 0 gives size and digest and 1 a chunk for a backup; 2 starts an
    // import, 3 takes a chunk and 4 finishes it. "Result" comes as an array for 1 and 2 but as a
    // plain number when 4 is refused. The form matters, because a failed plain number is screened
    // by the hub before the dialog judges it.
    QJsonObject answer(const QJsonObject &request)
    {
        switch (request.value("OpType").toInt()) {
        case 0: {
            QString digest = reportedDigest.isEmpty() ? md5Of(store) : reportedDigest;
            return {{"MD5", lowerCaseDigest ? digest.toLower() : digest}, {"FileSize", store.size()}};
        }
        case 1: {
            const int pos = request.value("Pos").toInt();
            const int size = request.value("Size").toInt();
            // The count goes up with each chunk request, refused or not. It starts at 0, so the
            // default of -1 never matches. A refusal still carries 16 bytes of data, so a dialog
            // that ignored "Result" would write them.
            if (backupChunks++ == refuseChunkNumber)
                return {{"Result", QJsonArray{7}}, {"Data", QString::fromLatin1(QByteArray(16, 'x').toBase64())}};
            // mid() stops at the end of the blob, so a request reaching beyond it gets a short
            // chunk and one starting at the end gets an empty one.
            return {{"Result", QJsonArray{0}}, {"Data", QString::fromLatin1(store.mid(pos, size).toBase64())}};
        }
        case 2:
            // Each start begins from nothing, so bytes of an earlier attempt cannot mix with the
            // new file. The digest is kept for the check at the finish.
            received.clear();
            announcedDigest = request.value("MD5").toString();
            if (refuseImportStart)
                return {{"Result", QJsonArray{1}}, {"Pos", QJsonArray{0}}};
            return {{"Result", QJsonArray{0}}, {"Pos", QJsonArray{0}}};
        case 3: {
            const int pos = request.value("Pos").toInt();
            const QByteArray bytes = QByteArray::fromBase64(request.value("Data").toString().toLatin1());
            // Only a chunk that continues exactly where the last one ended is kept. A repeated,
            // skipped or reordered chunk is left out, and the digest check at the finish then
            // fails.
            if (pos == received.size())
                received += bytes;
            // The device names the position it expects next. For a first chunk of 524288 bytes an
            // offset of -524288 gives 0, no progress, and an offset of +524288 gives 1048576,
            // beyond a file of 524298 bytes.
            return {{"Pos", pos + bytes.size() + importPosOffset}};
        }
        case 4:
            // The finish is judged by the digest announced at the start, so wrong bytes are
            // refused without any flag being set. A refusal leaves store untouched.
            if (refuseImportFinish || md5Of(received) != announcedDigest)
                return {{"Result", 3}};
            store = received;
            // An accepted finish is answered with no "Result" at all, which the dialog has to take
            // as success.
            return {};
        default:
            return {{"Result", 9}};
        }
    }
};

// A non-null handle that stands for an open parameter session. The scripted device never looks
// behind it.
void *const dbParamHandle = reinterpret_cast<void *>(quintptr(0x5db));

} // namespace FaceDbDialogTest

using namespace FaceDbDialogTest;

// Each data row gets a new session, hub and device from init(), so no flag or record carries over.
// The temporary directory is the exception: it lasts for the whole run.
class tst_KTFaceConfigBackupDataBaseDialog : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void chunkArithmetic_data();
    void chunkArithmetic();
    void digestComparison_data();
    void digestComparison();
    void backupCopiesTheDatabase_data();
    void backupCopiesTheDatabase();
    void pauseDuringChunkKeepsOneRequestOutstanding();
    void refusedOrBadChunkIsNotAppended_data();
    void refusedOrBadChunkIsNotAppended();
    void digestMismatchIsReported();
    void reloginAfterLostReplyCompletesIntact();
    void lostReplyWithoutReloginResumesFromDisk();
    void refusedBackupRequestIsToldOnceByTheDialog();
    void backupStartFailures_data();
    void backupStartFailures();
    void importSendsTheFileInOrder_data();
    void importSendsTheFileInOrder();
    void importFailures_data();
    void importFailures();

private:
    KTFaceConfigBackupDataBaseDialog *newDialog(int mode);
    void chooseImport(KTFaceConfigBackupDataBaseDialog &dialog, const QStringList &files);
    QString writeFile(const QString &name, const QByteArray &bytes);
    static QByteArray readAll(const QString &path);

    // Files of earlier rows remain here, so a name used by several rows already exists from the
    // second row on.
    QTemporaryDir m_dir;
    DeviceIteminfo *m_session = nullptr;
    ScriptedDbDevice *m_device = nullptr;
};

void tst_KTFaceConfigBackupDataBaseDialog::initTestCase()
{
    QVERIFY(m_dir.isValid());
    qRegisterMetaType<DeviceIteminfo *>();
    // QSignalSpy can record an argument only if its type is registered; the tests read the result
    // of doneRequest from the spy.
    qRegisterMetaType<ResultType>("ResultType");
    // The notices are compared as texts, so the table must be loaded. Without the environment
    // variable the path is wrong, and noticeText() then returns a placeholder that matches no
    // notice.
    LanguageTable::load(qEnvironmentVariable("ZELVO_SOURCE_DIR") + QStringLiteral("/resources/Language/ENU.xml"));
    DeviceSessionServices::install();
}

void tst_KTFaceConfigBackupDataBaseDialog::init()
{
    m_session = new DeviceIteminfo(false, nullptr);
    m_session->ID = 61;
    m_session->Name = QStringLiteral("Archive NVR");
    m_session->m_LoginStatus = 1;
    // Logged in and connected: a wait on its answer starts current.
    m_session->m_ConnState = 0;
    m_device = new ScriptedDbDevice;
    m_device->session = m_session;
    m_session->m_conn = m_device;
    m_session->m_FaceParamSession = dbParamHandle;
    m_session->m_IsHttps = 2;
    m_session->m_FaceOperate = new FaceOperateObj(m_session, m_session);
}

// Runs after each row, also after a failed one. The dialogs sit in scoped pointers inside the test
// functions, so they are gone before the session they point to.
void tst_KTFaceConfigBackupDataBaseDialog::cleanup()
{
    delete m_session;
    m_session = nullptr;
    m_device = nullptr;
}

// Mode 1 is the backup and mode 2 the import. The caller owns the dialog, and the session must
// already be in the state the test wants.
KTFaceConfigBackupDataBaseDialog *tst_KTFaceConfigBackupDataBaseDialog::newDialog(int mode)
{
    auto *dialog = new KTFaceConfigBackupDataBaseDialog(m_session);
    dialog->setMode(mode);
    return dialog;
}

// Replaces the file selection with a fixed answer. The list is captured by value because the
// callback runs later, on the click. A failed filter check leaves only the callback: the test is
// marked as failed but goes on, with no files chosen by it.
void tst_KTFaceConfigBackupDataBaseDialog::chooseImport(KTFaceConfigBackupDataBaseDialog &dialog,
                                                       const QStringList &files)
{
    dialog.setFileChooser([files](KTFileDialog &chooser) {
        QCOMPARE(chooser.nameFilter, QStringLiteral("*.db"));
        chooser.selectedFiles = files;
    });
}

// Overwrites an existing file and returns its path, or an empty string if it cannot be opened. The
// file is closed on return, so the dialog reads the complete content.
QString tst_KTFaceConfigBackupDataBaseDialog::writeFile(const QString &name, const QByteArray &bytes)
{
    const QString path = m_dir.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return QString();
    file.write(bytes);
    return path;
}

// A missing file must not look like an empty one: it yields 12 bytes of marker text, so the empty
// database row fails if no backup file was created.
QByteArray tst_KTFaceConfigBackupDataBaseDialog::readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

void tst_KTFaceConfigBackupDataBaseDialog::chunkArithmetic_data()
{
    // QtTest checks the type of each value against its column, hence the qint64 casts in the rows;
    // a plain int would be rejected.
    QTest::addColumn<qint64>("received");
    QTest::addColumn<qint64>("size");
    QTest::addColumn<qint64>("next");
    QTest::addColumn<int>("percent");

    QTest::newRow("empty database") << qint64(0) << qint64(0) << qint64(0) << 100;
    QTest::newRow("exactly one chunk: one request") << qint64(0) << qint64(chunk) << qint64(chunk) << 0;
    QTest::newRow("exactly one chunk received") << qint64(chunk) << qint64(chunk) << qint64(0) << 100;
    // Percentages are rounded down, so 100 is reached only when the last byte is there: 524288 of
    // 524289 bytes is 99.9998 percent and gives 99.
    QTest::newRow("one byte more") << qint64(chunk) << qint64(chunk + 1) << qint64(1) << 99;
    QTest::newRow("two chunks: no empty third") << qint64(2 * chunk) << qint64(2 * chunk) << qint64(0) << 100;
    QTest::newRow("under 1 KiB") << qint64(300) << qint64(600) << qint64(300) << 50;
    QTest::newRow("large tail") << qint64(3 * chunk) << qint64(3 * chunk + 1000) << qint64(1000) << 99;
}

void tst_KTFaceConfigBackupDataBaseDialog::chunkArithmetic()
{
    QFETCH(qint64, received);
    QFETCH(qint64, size);
    QFETCH(qint64, next);
    QFETCH(int, percent);
    QCOMPARE(FaceDbTransfer::nextChunkSize(received, size), next);
    QCOMPARE(FaceDbTransfer::percentOf(received, size), percent);
    // No row leaves more than one chunk to fetch, so the upper limit is pinned by the request
    // sizes of the backup rows: 1052897 bytes must be asked for as 524288, 524288 and 4321.
    QVERIFY(next <= FaceDbTransfer::ChunkBytes);
}

void tst_KTFaceConfigBackupDataBaseDialog::digestComparison_data()
{
    QTest::addColumn<QString>("device");
    QTest::addColumn<bool>("matches");

    const QByteArray bytes("face database");
    const QString upper = md5Of(bytes);
    QTest::newRow("upper case") << upper << true;
    QTest::newRow("lower case") << upper.toLower() << true;
    QTest::newRow("mixed case") << upper.left(10).toLower() + upper.mid(10) << true;
    QTest::newRow("other digest") << md5Of("other") << false;
    // A device that reports no digest has proved nothing, so an empty one must not match. Nor may
    // a mere prefix, as in the row with 31 of the 32 characters.
    QTest::newRow("empty") << QString() << false;
    QTest::newRow("cut short") << upper.left(31) << false;
}

void tst_KTFaceConfigBackupDataBaseDialog::digestComparison()
{
    QFETCH(QString, device);
    QFETCH(bool, matches);
    // toHex() gives lower case, so the upper-case row passes only if the comparison ignores case.
    const QByteArray local = QCryptographicHash::hash("face database", QCryptographicHash::Md5).toHex();
    QCOMPARE(FaceDbTransfer::digestMatches(device, local), matches);

    // The file digest is upper-case hexadecimal of the whole file.
    const QString path = writeFile("digest.db", "face database");
    QCOMPARE(FaceDbTransfer::fileDigest(path), md5Of("face database"));
    // A file that cannot be opened gives an empty string, not the digest of zero bytes, which
    // would have 32 characters.
    QCOMPARE(FaceDbTransfer::fileDigest(m_dir.filePath("missing.db")), QString());
}

void tst_KTFaceConfigBackupDataBaseDialog::backupCopiesTheDatabase_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<bool>("lowerCase");
    QTest::addColumn<QList<int>>("requestSizes");

    QTest::newRow("three chunks") << 2 * chunk + 4321 << false << QList<int>{chunk, chunk, 4321};
    QTest::newRow("exactly one chunk") << chunk << false << QList<int>{chunk};
    QTest::newRow("multiple of the chunk") << 2 * chunk << false << QList<int>{chunk, chunk};
    // An empty database is a valid backup: it finishes after the size reply, without a single
    // chunk request, and still leaves an empty file.
    QTest::newRow("empty database") << 0 << false << QList<int>{};
    QTest::newRow("digest in lower case") << 1000 << true << QList<int>{1000};
}

// Runs a whole backup on queued replies, then checks the file, the outcome and the requests that
// led to it.
void tst_KTFaceConfigBackupDataBaseDialog::backupCopiesTheDatabase()
{
    QFETCH(int, size);
    QFETCH(bool, lowerCase);
    QFETCH(QList<int>, requestSizes);
    m_device->store = blobOf(size, size);
    m_device->lowerCaseDigest = lowerCase;
    // The row name goes into the file name without its spaces, as in "backupthreechunks.db", so
    // each row writes a file of its own.
    const QString target = m_dir.filePath(QStringLiteral("backup%1.db").arg(QTest::currentDataTag()).remove(' '));

    QScopedPointer<KTFaceConfigBackupDataBaseDialog> dialog(newDialog(1));
    QSignalSpy done(dialog.data(), &Widget_DialogBase::doneRequest);
    dialog->setSaveFileChooser([target] { return target; });
    QVERIFY(dialog->selectButton()->isEnabled());
    QVERIFY(!dialog->pauseButton()->isEnabled());
    // The replies are queued, so nothing has been answered when click() returns and the buttons
    // can be checked in their running state.
    dialog->selectButton()->click();
    QVERIFY(!dialog->selectButton()->isEnabled());
    QVERIFY(dialog->pauseButton()->isEnabled());

    QTRY_COMPARE(done.count(), 1);
    QCOMPARE(done.at(0).at(0).toInt(), int(ResultAccepted));
    // Digests are compared in place of the contents, which keeps a failure message short for a
    // megabyte of binary data.
    QCOMPARE(md5Of(readAll(target)), md5Of(m_device->store));
    QCOMPARE(readAll(target).size(), size);
    QCOMPARE(dialog->progressBar()->value(), 100);

    QCOMPARE(m_device->sentOfType(0).size(), 1);
    const QList<QJsonObject> chunks = m_device->sentOfType(1);
    QList<int> sizes;
    // Each request must start where the one before it ended, so the positions are checked against
    // the running sum of the sizes: 0, 524288, 1048576 for three chunks.
    int expectedPos = 0;
    for (const QJsonObject &request : chunks) {
        QCOMPARE(request.value("MsgId").toString(), QStringLiteral("DataBase_Backup_Zelvo"));
        QCOMPARE(request.value("Pos").toInt(), expectedPos);
        sizes << request.value("Size").toInt();
        expectedPos += sizes.last();
    }
    QCOMPARE(sizes, requestSizes);
    QCOMPARE(dialog->lastNotice(), QString());
}

// With replies held, each releaseHeld() is one step of the backup and no event loop is needed. The
// blob has 1048675 bytes: two full chunks and a tail of 99.
void tst_KTFaceConfigBackupDataBaseDialog::pauseDuringChunkKeepsOneRequestOutstanding()
{
    m_device->store = blobOf(2 * chunk + 99, 3);
    m_device->holdReplies = true;
    const QString target = m_dir.filePath("paused.db");
    QScopedPointer<KTFaceConfigBackupDataBaseDialog> dialog(newDialog(1));
    QSignalSpy done(dialog.data(), &Widget_DialogBase::doneRequest);
    dialog->setSaveFileChooser([target] { return target; });
    dialog->selectButton()->click();
    QCOMPARE(m_device->held.size(), 1);
    m_device->releaseHeld(); // size and digest
    QCOMPARE(m_device->sentOfType(1).size(), 1);

    // Paused while the first chunk is on its way: it is still written, and
    // nothing more is asked for.
    dialog->pauseButton()->click();
    QVERIFY(!dialog->isRunning());
    QVERIFY(dialog->pauseButton()->stateImage().contains("Play"));
    m_device->releaseHeld();
    QCOMPARE(readAll(target).size(), chunk);
    QCOMPARE(m_device->sentOfType(1).size(), 1);

    // Resumed: the next chunk starts where the file ends.
    dialog->pauseButton()->click();
    QVERIFY(dialog->pauseButton()->stateImage().contains("Pause"));
    QCOMPARE(m_device->sentOfType(1).size(), 2);
    QCOMPARE(m_device->sentOfType(1).last().value("Pos").toInt(), chunk);

    // A quick pause and resume while that chunk is out asks for nothing more.
    dialog->pauseButton()->click();
    dialog->pauseButton()->click();
    // Resuming has to notice the request still out. A second one for the same position would bring
    // the same chunk twice, and the file would grow by both.
    QCOMPARE(m_device->sentOfType(1).size(), 2);
    m_device->releaseHeld();
    QCOMPARE(m_device->sentOfType(1).size(), 3);
    QCOMPARE(m_device->sentOfType(1).last().value("Pos").toInt(), 2 * chunk);
    QCOMPARE(m_device->sentOfType(1).last().value("Size").toInt(), 99);
    m_device->releaseHeld();

    QCOMPARE(done.count(), 1);
    QCOMPARE(readAll(target), m_device->store);
}

// Each fault is a reply that arrives properly but must not be written: one with a failed array
// "Result", one a single byte longer than asked, and one successful but empty although two chunks
// are still missing.
void tst_KTFaceConfigBackupDataBaseDialog::refusedOrBadChunkIsNotAppended_data()
{
    QTest::addColumn<QString>("fault");
    QTest::newRow("refused chunk") << "refused";
    QTest::newRow("chunk longer than asked") << "long";
    QTest::newRow("empty chunk") << "empty";
}

void tst_KTFaceConfigBackupDataBaseDialog::refusedOrBadChunkIsNotAppended()
{
    QFETCH(QString, fault);
    m_device->store = blobOf(3 * chunk, 5);
    m_device->holdReplies = true;
    // All rows write to this name, so the comparison below also needs the dialog to replace an old
    // file and not add to it.
    const QString target = m_dir.filePath("refused.db");
    QScopedPointer<KTFaceConfigBackupDataBaseDialog> dialog(newDialog(1));
    QSignalSpy done(dialog.data(), &Widget_DialogBase::doneRequest);
    dialog->setSaveFileChooser([target] { return target; });
    dialog->selectButton()->click();
    m_device->releaseHeld(); // size
    m_device->releaseHeld(); // chunk 1
    QCOMPARE(m_device->sentOfType(1).size(), 2);

    QJsonObject data{{"MsgId", "DataBase_Backup_Zelvo"}, {"Result", QJsonArray{0}}};
    if (fault == "refused") {
        // The refused reply carries readable data, so only its "Result" can keep it out of the
        // file.
        data.insert("Result", QJsonArray{5});
        data.insert("Data", QString::fromLatin1(QByteArray(64, 'r').toBase64()));
    } else if (fault == "long") {
        data.insert("Data", QString::fromLatin1(QByteArray(chunk + 1, 'l').toBase64()));
    } else {
        data.insert("Data", QString());
    }
    // The real answer to chunk 2 is thrown away and the faulty one takes its place.
    m_device->held.clear();
    m_device->deliver(QJsonObject{{"msgType", "AI_maintainDB"}, {"data", data}});

    QCOMPARE(readAll(target), m_device->store.left(chunk));
    QCOMPARE(dialog->lastNotice(), noticeText(1964));
    QVERIFY(!dialog->isRunning());
    QVERIFY(!dialog->pauseButton()->isEnabled());
    // Clicking a disabled button does nothing. This kind of failure ends the backup, unlike a lost
    // reply, after which it can be resumed.
    dialog->pauseButton()->click();
    QCOMPARE(m_device->sentOfType(1).size(), 2);
    QCOMPARE(done.count(), 0);
}

// The transfer itself succeeds, in one chunk of 4000 bytes; only the digest announced beforehand
// belongs to other data. The dialog must then report the mismatch and not finish.
void tst_KTFaceConfigBackupDataBaseDialog::digestMismatchIsReported()
{
    m_device->store = blobOf(4000, 8);
    m_device->reportedDigest = md5Of("another database");
    const QString target = m_dir.filePath("mismatch.db");
    QScopedPointer<KTFaceConfigBackupDataBaseDialog> dialog(newDialog(1));
    QSignalSpy done(dialog.data(), &Widget_DialogBase::doneRequest);
    dialog->setSaveFileChooser([target] { return target; });
    dialog->selectButton()->click();
    QTRY_COMPARE(dialog->lastNotice(), noticeText(1965));
    QCOMPARE(done.count(), 0);
    // The file the operator asked for stays where it was saved.
    QCOMPARE(readAll(target), m_device->store);
}

// The blob has 1572847 bytes, so chunks 2 and 3 are still missing when the link drops. Chunk 2 is
// asked for twice in all, but must be in the file once.
void tst_KTFaceConfigBackupDataBaseDialog::reloginAfterLostReplyCompletesIntact()
{
    m_device->store = blobOf(3 * chunk - 17, 11);
    m_device->holdReplies = true;
    const QString target = m_dir.filePath("relogin.db");
    QScopedPointer<KTFaceConfigBackupDataBaseDialog> dialog(newDialog(1));
    QSignalSpy done(dialog.data(), &Widget_DialogBase::doneRequest);
    dialog->setSaveFileChooser([target] { return target; });
    dialog->selectButton()->click();
    m_device->releaseHeld(); // size
    m_device->releaseHeld(); // chunk 1

    // The link drops with chunk 2 on its way: its reply never comes.
    m_device->held.clear();
    emit m_session->AttendanceSearchFail();
    QCOMPARE(dialog->lastNotice(), noticeText(1319));
    QVERIFY(!dialog->pauseButton()->isEnabled());
    // The login comes back, yet the backup stays paused: the button is enabled again and the
    // operator has to resume it.
    emit m_session->sendConnectStatus(1, true, 0);
    QCOMPARE(dialog->lastNotice(), noticeText(1320));
    QVERIFY(dialog->pauseButton()->isEnabled());
    QVERIFY(!dialog->isRunning());

    m_device->holdReplies = false;
    dialog->pauseButton()->click();
    // The position comes from what was written, not from what was asked for. Counting the lost
    // request would give 1048576 and leave a hole of one chunk.
    QCOMPARE(m_device->sentOfType(1).last().value("Pos").toInt(), chunk);
    QTRY_COMPARE(done.count(), 1);
    QCOMPARE(readAll(target), m_device->store);
}

void tst_KTFaceConfigBackupDataBaseDialog::lostReplyWithoutReloginResumesFromDisk()
{
    m_device->store = blobOf(chunk + 500, 13);
    m_device->holdReplies = true;
    const QString target = m_dir.filePath("lost.db");
    QScopedPointer<KTFaceConfigBackupDataBaseDialog> dialog(newDialog(1));
    QSignalSpy done(dialog.data(), &Widget_DialogBase::doneRequest);
    dialog->setSaveFileChooser([target] { return target; });
    dialog->selectButton()->click();
    m_device->releaseHeld(); // size
    m_device->releaseHeld(); // chunk 1
    // The hub reports chunk 2 failed in transport: the dialog waits for resume.
    m_device->held.clear();
    // The message holds nothing but the request's identifier, with status 2 for the failed
    // transport. The session stays logged in, so the pause button remains usable throughout.
    m_session->m_FaceOperate->routeReply(QJsonObject{{"data", QJsonObject{{"MsgId", "DataBase_Backup_Zelvo"}}}},
                                         m_session, 2, true);
    QVERIFY(!dialog->isRunning());
    QVERIFY(dialog->pauseButton()->isEnabled());
    m_device->holdReplies = false;
    dialog->pauseButton()->click();
    QCOMPARE(m_device->sentOfType(1).last().value("Pos").toInt(), chunk);
    QCOMPARE(m_device->sentOfType(1).last().value("Size").toInt(), 500);
    QTRY_COMPARE(done.count(), 1);
    QCOMPARE(readAll(target), m_device->store);
}

// The device says no to a backup chunk with a failed "Result" number, which
// the face hub screens: the dialog, which waits on the request, tells it
// once; the hub adds no notice of its own. The backup waits for a resume.
void tst_KTFaceConfigBackupDataBaseDialog::refusedBackupRequestIsToldOnceByTheDialog()
{
    QStringList hubNotices;
    // The sink is shared by all hubs and refers to a local list. No check stands between setting
    // and clearing it, because a failed check returns at once and would leave the sink pointing at
    // a list that is gone.
    FaceOperateObj::setNoticeSink([&hubNotices](const QString &text) { hubNotices << text; });
    m_device->store = blobOf(chunk + 500, 17);
    m_device->holdReplies = true;
    const QString target = m_dir.filePath("refused-number.db");
    QScopedPointer<KTFaceConfigBackupDataBaseDialog> dialog(newDialog(1));
    QSignalSpy done(dialog.data(), &Widget_DialogBase::doneRequest);
    dialog->setSaveFileChooser([target] { return target; });
    dialog->selectButton()->click();
    m_device->releaseHeld(); // size
    m_device->releaseHeld(); // chunk 1
    m_device->held.clear();
    m_device->deliver(QJsonObject{{"msgType", "AI_maintainDB"},
                                  {"data", QJsonObject{{"MsgId", "DataBase_Backup_Zelvo"}, {"Result", 3}}}});
    FaceOperateObj::setNoticeSink(nullptr);
    QVERIFY2(hubNotices.isEmpty(), qPrintable(hubNotices.join('|')));
    QCOMPARE(dialog->lastNotice(), deviceFailureText(DeviceFailure::Refused, LanguageTable::text(2157)));
    QVERIFY(!dialog->isRunning());
    // A refusal as a plain number can be resumed, while the array form in
    // refusedOrBadChunkIsNotAppended() ends the backup.
    QVERIFY(dialog->pauseButton()->isEnabled());
    QCOMPARE(readAll(target), m_device->store.left(chunk));
    m_device->holdReplies = false;
    dialog->pauseButton()->click();
    QCOMPARE(m_device->sentOfType(1).last().value("Pos").toInt(), chunk);
    QTRY_COMPARE(done.count(), 1);
    QCOMPARE(readAll(target), m_device->store);
}

void tst_KTFaceConfigBackupDataBaseDialog::backupStartFailures_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<bool>("withHub");
    QTest::addColumn<int>("notice");

    QTest::newRow("no path chosen") << QString() << true << 112;
    // The parent folder does not exist, so opening the target for writing fails.
    QTest::newRow("target not writable") << "missing-folder/a.db" << true << 1424;
    QTest::newRow("device without face hub") << "nohub.db" << false << 1296;
}

void tst_KTFaceConfigBackupDataBaseDialog::backupStartFailures()
{
    QFETCH(QString, target);
    QFETCH(bool, withHub);
    QFETCH(int, notice);
    if (!withHub) {
        // The hub is removed before the dialog is built, so the dialog meets a session that never
        // had one.
        delete m_session->m_FaceOperate;
        m_session->m_FaceOperate = nullptr;
    }
    // The empty choice is passed on as it is; filePath() would turn it into the path of the
    // directory.
    const QString path = target.isEmpty() ? QString() : m_dir.filePath(target);
    QScopedPointer<KTFaceConfigBackupDataBaseDialog> dialog(newDialog(1));
    dialog->setSaveFileChooser([path] { return path; });
    dialog->selectButton()->click();
    QCOMPARE(dialog->lastNotice(), noticeText(notice));
    QVERIFY(m_device->sent.isEmpty());
    // The hub has to be checked before the target is opened, or a backup that cannot start would
    // leave an empty file behind.
    if (!withHub)
        QVERIFY(!QFile::exists(path));
    // Without a path the dialog stays as it was; a failed start gives the
    // select button back, and the bar says it failed.
    QVERIFY(dialog->selectButton()->isEnabled());
    QVERIFY(!dialog->pauseButton()->isEnabled());
    QCOMPARE(dialog->hasFailed(), !target.isEmpty());
    QCOMPARE(dialog->progressBar()->property("failed").toBool(), !target.isEmpty());
}

void tst_KTFaceConfigBackupDataBaseDialog::importSendsTheFileInOrder_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<QList<int>>("chunkSizes");

    QTest::newRow("under 1 KiB") << 700 << QList<int>{700};
    QTest::newRow("multiple of the chunk: no empty chunk") << 2 * chunk << QList<int>{chunk, chunk};
    QTest::newRow("three chunks") << 2 * chunk + 5 << QList<int>{chunk, chunk, 5};
}

// Follows an import from the click to the end: one start, the chunks, one finish, then the query
// for the groups.
void tst_KTFaceConfigBackupDataBaseDialog::importSendsTheFileInOrder()
{
    QFETCH(int, size);
    QFETCH(QList<int>, chunkSizes);
    const QByteArray file = blobOf(size, 17 + size);
    const QString path = writeFile("import.db", file);
    // Different old content, so that the comparison at the end shows that the database was really
    // replaced.
    m_device->store = "old database";
    QScopedPointer<KTFaceConfigBackupDataBaseDialog> dialog(newDialog(2));
    QSignalSpy done(dialog.data(), &Widget_DialogBase::doneRequest);
    QSignalSpy progress(dialog->progressBar(), &QProgressBar::valueChanged);
    chooseImport(*dialog, {path});
    dialog->selectButton()->click();
    QTRY_COMPARE(done.count(), 1);
    QCOMPARE(done.at(0).at(0).toInt(), int(ResultAccepted));

    const QList<QJsonObject> starts = m_device->sentOfType(2);
    QCOMPARE(starts.size(), 1);
    QCOMPARE(starts.first().value("FileSize").toInt(), size);
    QCOMPARE(starts.first().value("MD5").toString(), md5Of(file));
    QList<int> sizes;
    for (const QJsonObject &request : m_device->sentOfType(3))
        sizes << request.value("Size").toInt();
    QCOMPARE(sizes, chunkSizes);
    QCOMPARE(m_device->sentOfType(4).size(), 1);
    // This also proves the order of the chunks: the device keeps only those that continue the file
    // and accepts the finish only if the digest fits.
    QCOMPARE(m_device->store, file);
    // Percentages in bytes: a file under 1 KiB still moves the bar.
    QCOMPARE(dialog->progressBar()->value(), 100);
    QVERIFY(progress.count() >= 1);
    // The groups of the device are read again after the import.
    QCOMPARE(m_device->sent.last().value("MsgId").toString(), QStringLiteral("FDGroup_getGroupConfig_Zelvo"));
    QCOMPARE(dialog->lastNotice(), QString());
}

// The file has 524298 bytes, two chunks of 524288 and 10. A bad position must stop the import
// after the first, while the refusal at the finish comes after both.
void tst_KTFaceConfigBackupDataBaseDialog::importFailures_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<int>("notice");
    QTest::addColumn<int>("chunksSent");

    QTest::newRow("two files") << "two files" << 1317 << 0;
    QTest::newRow("no file") << "no file" << 1317 << 0;
    QTest::newRow("not logged in") << "offline" << 1310 << 0;
    QTest::newRow("start refused") << "start refused" << 1966 << 0;
    QTest::newRow("position not advancing") << "stuck" << 1967 << 1;
    QTest::newRow("position past the end") << "past end" << 1967 << 1;
    QTest::newRow("corrupted file refused at the end") << "corrupted" << 1966 << 2;
}

void tst_KTFaceConfigBackupDataBaseDialog::importFailures()
{
    QFETCH(QString, fault);
    QFETCH(int, notice);
    QFETCH(int, chunksSent);
    const QByteArray file = blobOf(chunk + 10, 23);
    const QString path = writeFile("failing.db", file);
    QStringList chosen{path};
    if (fault == "two files")
        chosen << writeFile("second.db", "x");
    else if (fault == "no file")
        chosen.clear();
    else if (fault == "offline")
        m_session->m_LoginStatus = 0;
    m_device->refuseImportStart = fault == "start refused";
    m_device->importPosOffset = fault == "stuck" ? -(chunk) : fault == "past end" ? chunk : 0;
    // The bytes arrive intact here; the flag makes the device answer the finish as it would for a
    // damaged file.
    m_device->refuseImportFinish = fault == "corrupted";
    m_device->store = "old database";

    QScopedPointer<KTFaceConfigBackupDataBaseDialog> dialog(newDialog(2));
    QSignalSpy done(dialog.data(), &Widget_DialogBase::doneRequest);
    chooseImport(*dialog, chosen);
    dialog->selectButton()->click();
    QTRY_COMPARE(dialog->lastNotice(), noticeText(notice));
    QCOMPARE(m_device->sentOfType(3).size(), chunksSent);
    QCOMPARE(done.count(), 0);
    QCOMPARE(m_device->store, QByteArray("old database"));
    QVERIFY(!dialog->isRunning());
    // A wrong choice of files leaves the dialog idle; a failed transfer ends
    // with the select button given back, the pause button off and the bar
    // showing the failure in words, not a share done (a refusal at the end
    // came after every chunk: not "100%").
    QVERIFY(dialog->selectButton()->isEnabled());
    QVERIFY(!dialog->pauseButton()->isEnabled());
    // Exactly one chosen file means that an import was attempted. Being logged out therefore
    // counts as a failure, while two files or none count as a wrong choice.
    QCOMPARE(dialog->hasFailed(), chosen.size() == 1);
    if (chosen.size() == 1) {
        QVERIFY(dialog->progressBar()->property("failed").toBool());
        QCOMPARE(dialog->progressBar()->value(), 0);
        QCOMPARE(dialog->progressBar()->text(), noticeText(2158));
    }
    if (chosen.size() != 1)
        QVERIFY(m_device->sent.isEmpty());
}

// The dialogs are widgets and need the QApplication this macro creates. The generated moc code is
// included below because the test class is declared in a source file, not in a header.
QTEST_MAIN(tst_KTFaceConfigBackupDataBaseDialog)
#include "tst_ktfaceconfigbackupdatabasedialog.moc"
