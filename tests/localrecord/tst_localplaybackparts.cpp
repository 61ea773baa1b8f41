// Small pieces of local playback and the record-file player: the kind of a
// record file from its first bytes, the status callback that posts the play
// engine's reports, the player's list row, the search options pop-up and the
// device tree's check boxes.
#include "comm/devopcode.h"
#include "comm/devregistry.h"
#include "comm/qdevdataevent.h"
#include "localrecord/files/ktplayerlistitem.h"
#include "localrecord/files/recordfilekind.h"
#include "localrecord/playback/ktlocalplaybackmodeldelege.h"
#include "localrecord/playback/widget_localplayback_option.h"
#include "model/kttreemodel.h"
#include "widgets/buttons/sstoolbutton.h"
#include "widgets/inputs/widget_playback_checkbox.h"

#include "support/checkdelegateprobe.h"
#include "tests/support/testmediastream.h"

#include <mediaframe.h>

#include <QFile>
#include <QLabel>
#include <QPointer>
#include <QRadioButton>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QTimeEdit>
#include <QtTest>

#include <ctime>
#include <unistd.h>

using CodeList = QList<qint64>;
// Registers the list type with the metatype system under its alias, so that addColumn and QFETCH
// can carry the expected code lists through the test tables.
Q_DECLARE_METATYPE(CodeList)
using Probe = CheckDelegateProbe<KTLocalPlayBackModelDelege>;

namespace {

// A plain copy of what one event carried. Qt deletes a posted event once it is delivered, so the
// fields are taken out while the event is still alive.
struct StatusReport
{
    int type = 0;
    QString text;
    void *user = nullptr;
};

// What a pane or the player receives from the play engine.
class StatusReceiver : public QObject
{
public:
    QList<StatusReport> reports;

protected:
    // QObject::event() hands over events whose type is QEvent::User (1000) or higher. The cast
    // lets only QDevDataEvent through, so another custom event would not disturb the counts the
    // tests compare.
    void customEvent(QEvent *event) override
    {
        if (auto *status = dynamic_cast<QDevDataEvent *>(event))
            reports.append({int(event->type()), QString::fromUtf8(status->data()), status->user()});
    }
};

// Creates or truncates the file and returns true only if it opens and takes the full length. An
// empty array counts as success too, since 0 bytes written equals a size of 0. The QFile
// destructor closes the file, so the data is flushed before the caller reads it back.
bool writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Looks a box up by its object name, so renaming a box in the panel breaks the callers here. In
// builds with assertions a wrong name stops at this point instead of at a null pointer later.
Widget_Playback_CheckBox *optionBox(const QWidget &panel, const char *name)
{
    auto *box = panel.findChild<Widget_Playback_CheckBox *>(QLatin1String(name));
    Q_ASSERT(box != nullptr);
    return box;
}

// As the operator does it: a release on the row flips the box.
void clickBox(Widget_Playback_CheckBox *box)
{
    QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, QPoint(2, 2));
}

// The order counts as well as the content, because QCOMPARE compares lists element by element. The
// shorter lists in optionCodes_data keep this order and merely leave codes out.
const CodeList everyCode{400, 100, 200, 1, 0, 2, 8, 5, 6, 7, 10, 11, 12};

// A local zone with daylight saving for the span of a test, so that reading
// the recorder's clock fields as local time would show.
class DaylightSavingZone
{
public:
    // The old value is read in the initialisers, before TZ is overwritten. The new value is a
    // complete POSIX rule and needs no zone database: UTC+1, summer time from the last Sunday of
    // March to the last Sunday of October. The C library picks it up at tzset().
    DaylightSavingZone()
        : m_saved(qgetenv("TZ"))
        , m_wasSet(qEnvironmentVariableIsSet("TZ"))
    {
        qputenv("TZ", "CET-1CEST,M3.5.0,M10.5.0/3");
        ::tzset();
    }
    // qgetenv() gives an empty array both for an unset and for an empty variable, hence the
    // separate flag. Writing an empty TZ back where none was set would leave later tests with a
    // different zone setting.
    ~DaylightSavingZone()
    {
        if (m_wasSet)
            qputenv("TZ", m_saved);
        else
            qunsetenv("TZ");
        ::tzset();
    }

private:
    QByteArray m_saved;
    bool m_wasSet;
};

} // namespace

// QtTest runs the private slots in the order they are declared and feeds each one from the slot of
// the same name ending in _data, where there is one. The file tests share one directory, so their
// file names have to differ.
class tst_LocalPlaybackParts : public QObject
{
    Q_OBJECT

private slots:
    void recordFileKind_data();
    void recordFileKind();
    void unreadableFileKind();

    void statusPostedOnlyWhileRegistered();
    void statusOfAForgottenReceiverIsDropped();

    void fileSizeText_data();
    void fileSizeText();
    void spanText_data();
    void spanText();
    void rowOfARecordFile();
    void rowOfAMissingFile();
    void removeButtonFollowsThePointer();

    void optionCodes_data();
    void optionCodes();
    void optionFreshPanel();

    void delegateEvents_data();
    void delegateEvents();
    void delegateStyleOption();
    void delegateClickOnTheView();

private:
    // Lives as long as the test object and deletes its content with it, so no test cleans up its
    // own files.
    QTemporaryDir m_dir;
};

// ---- record file kinds -------------------------------------------------------

void tst_LocalPlaybackParts::recordFileKind_data()
{
    // A token counts only at offset 0, in its exact case and in a file of at least 8 bytes: IMKH
    // plus four zero bytes gives 1, while IMKH plus "abc" makes 7 bytes and gives 0. Kind 0 covers
    // both the own container and anything not recognised.
    QTest::addColumn<QByteArray>("head");
    QTest::addColumn<int>("kind");
    QTest::newRow("empty file") << QByteArray() << 0;
    QTest::newRow("7 bytes") << QByteArray("ALKTFil") << 0;
    QTest::newRow("own container") << QByteArray("ALKTFile\x01\x02\x03", 11) << 0;
    QTest::newRow("own container, exactly its token") << QByteArray("ALKTFile") << 0;
    // The explicit length is needed because the data holds zero bytes. Without it QByteArray would
    // stop at the first one and store 4 bytes, which is the case expected to give 0.
    QTest::newRow("IMKH of 8 bytes") << QByteArray("IMKH\0\0\0\0", 8) << 1;
    QTest::newRow("IMKH and a longer file") << QByteArray("IMKHxxxxxxxxxxxxxxxx") << 1;
    QTest::newRow("IMKH of 4 bytes") << QByteArray("IMKH") << 0;
    QTest::newRow("IMKH of 7 bytes") << QByteArray("IMKHabc") << 0;
    QTest::newRow("DHAV of 8 bytes") << QByteArray("DHAV\xfd\x00\x00\x00", 8) << 2;
    QTest::newRow("DHAV of 4 bytes") << QByteArray("DHAV") << 0;
    QTest::newRow("token in lower case") << QByteArray("imkh0000") << 0;
    QTest::newRow("token not at the start") << QByteArray("xIMKH000") << 0;
    // The literal is split after \x20 because a hex escape takes in all hex digits that follow,
    // and the f of "ftypisom" is one. The two parts make 4 + 8 = 12 bytes.
    QTest::newRow("an MP4 clip") << QByteArray("\0\0\0\x20" "ftypisom", 12) << 0;
}

void tst_LocalPlaybackParts::recordFileKind()
{
    QFETCH(QByteArray, head);
    QFETCH(int, kind);
    // Each row gets its own file, named after its tag with the spaces replaced: "IMKH of 8 bytes"
    // becomes IMKH_of_8_bytes.rf.
    const QString path = m_dir.filePath(QString::fromLatin1(QTest::currentDataTag()).replace(' ', '_') + ".rf");
    QVERIFY(writeBytes(path, head));
    QCOMPARE(int(readRecordFileKind(path)), kind);
}

void tst_LocalPlaybackParts::unreadableFileKind()
{
    // Kind 5 means that the file could not be read at all, as opposed to 0 for a readable file
    // without a known token. A missing file, an empty path and a directory must all end there.
    QCOMPARE(int(readRecordFileKind(m_dir.filePath(QStringLiteral("missing.rf")))), 5);
    QCOMPARE(int(readRecordFileKind(QString())), 5);
    QCOMPARE(int(readRecordFileKind(m_dir.path())), 5);
    // Root reads files regardless of their permission bits, so the locked file would open and give
    // 1. The check makes sense only for an ordinary user.
    if (::geteuid() != 0) {
        const QString locked = m_dir.filePath(QStringLiteral("locked.rf"));
        // The content would give kind 1 if it could be read, so a 5 below can only come from the
        // refused read.
        QVERIFY(writeBytes(locked, QByteArray("IMKH0000")));
        QVERIFY(QFile::setPermissions(locked, QFileDevice::WriteOwner));
        QCOMPARE(int(readRecordFileKind(locked)), 5);
    }
}

// ---- status callback ---------------------------------------------------------

void tst_LocalPlaybackParts::statusPostedOnlyWhileRegistered()
{
    StatusReceiver receiver;
    int paneTag = 0;
    int session = 0;
    // Allocated on the heap and not deleted here: registering hands the context over, and
    // releaseLocalPlay() frees it. The address of session is the handle that ties the two calls
    // together.
    auto *registered = new DevCallbackContext;
    registered->receiver = &receiver;
    registered->user = &paneTag;
    registered->opCode = DevOpCode::LocalPlayback;
    registerLocalPlay(registered, &session);
    // A context of a playback that was never opened, as a stale pointer would be.
    DevCallbackContext stranger;
    stranger.receiver = &receiver;
    stranger.opCode = DevOpCode::LocalPlayback;

    playerStatusCallback(R"({"status":"normal frame"})", registered);
    playerStatusCallback(R"({"status":"file play end"})", &stranger);
    playerStatusCallback(R"({"status":"file play end"})", nullptr);
    // The callback posts its report instead of delivering it directly, so the event loop has to
    // run first. The other two calls were made before this wait, so a wrongly posted report would
    // be in the same queue and push the count to 2.
    QTRY_COMPARE(receiver.reports.size(), 1);
    QCOMPARE(receiver.reports.first().type, 1036);
    QCOMPARE(receiver.reports.first().text, QStringLiteral(R"({"status":"normal frame"})"));
    // The user pointer set in the context has to come back unchanged, since it lets a receiver
    // tell which playback a report belongs to.
    QCOMPARE(receiver.reports.first().user, static_cast<void *>(&paneTag));

    // Closed: a report the engine still sends with the freed context's
    // address is dropped (the address is only looked up).
    QVERIFY(releaseLocalPlay(&session));
    playerStatusCallback(R"({"status":"file play next"})", registered);
    // Delivers whatever is queued for the receiver at once. Waiting with QTRY_COMPARE would prove
    // nothing here, because the count is already 1 and the check would pass before a stray event
    // arrived.
    QCoreApplication::sendPostedEvents(&receiver);
    QCOMPARE(receiver.reports.size(), 1);
}

void tst_LocalPlaybackParts::statusOfAForgottenReceiverIsDropped()
{
    auto *receiver = new StatusReceiver;
    int session = 0;
    auto *context = new DevCallbackContext;
    context->receiver = receiver;
    context->opCode = DevOpCode::LocalPlayback;
    registerLocalPlay(context, &session);
    // The receiver goes first while its context stays registered, so the lookup in the callback
    // still succeeds and only the missing receiver can stop the report. The test passes by
    // surviving the call and the event loop, and by the context still being there to release.
    delete receiver;
    // Still registered, but nobody to post to: nothing reaches freed memory.
    playerStatusCallback(R"({"status":"create decoder failed"})", context);
    QCoreApplication::processEvents();
    QVERIFY(releaseLocalPlay(&session));
}

// ---- the player's list row ---------------------------------------------------

void tst_LocalPlaybackParts::fileSizeText_data()
{
    QTest::addColumn<qint64>("bytes");
    QTest::addColumn<QString>("text");
    // The unit is chosen from the byte count and the quotient is then printed with up to six
    // significant digits and no trailing zeros: 5000000 / 1048576 = 4.768371... becomes 4.76837M.
    QTest::newRow("500 bytes") << qint64(500) << "500B";
    QTest::newRow("empty") << qint64(0) << "0B";
    QTest::newRow("just under a K") << qint64(1023) << "1023B";
    QTest::newRow("one K") << qint64(1024) << "1K";
    QTest::newRow("1.5K") << qint64(1536) << "1.5K";
    QTest::newRow("5000000 bytes") << qint64(5000000) << "4.76837M";
    QTest::newRow("one M") << qint64(1048576) << "1M";
    QTest::newRow("3G") << qint64(3221225472LL) << "3G";
    // One byte short of a G still counts in M. The quotient 1023.999999 rounds to 1024 at six
    // digits, so the text reads 1024M and not 1G.
    QTest::newRow("just under a G") << qint64(1073741823) << "1024M";
    // The first factor is a qint64 so that the product is computed in 64 bits; as plain int it
    // would overflow. The sum is 5905580032 bytes, or 5.5 times 1073741824.
    QTest::newRow("beyond 32 bits") << qint64(5) * 1073741824LL + 536870912 << "5.5G";
}

void tst_LocalPlaybackParts::fileSizeText()
{
    QFETCH(qint64, bytes);
    QFETCH(QString, text);
    // The text is checked twice, once from the static function and once on the label, so that a
    // row which formats the size in its own way would show.
    QCOMPARE(ktPlayerListItem::fileSizeText(bytes), text);
    ktPlayerListItem row;
    row.showFileSize(bytes);
    QCOMPARE(row.findChild<QLabel *>(QStringLiteral("m_pLabSize"))->text(), text);
}

void tst_LocalPlaybackParts::spanText_data()
{
    QTest::addColumn<int>("result");
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<QString>("text");
    const QString invalid = QStringLiteral("invalid File");
    auto range = [](const char *begin, const char *end) {
        return QByteArray(R"({"begin time":")") + begin + R"(","end time":")" + end + R"("})";
    };
    QTest::newRow("an hour and a bit") << 0 << range("2024-03-05 10:00:00", "2024-03-05 11:02:03") << "01:02:03";
    // The span is shown as a time of day, so whole days drop out: 90000 seconds less 86400 leave
    // 3600, shown as 01:00:00.
    QTest::newRow("25 hours wrap") << 0 << range("2024-03-05 10:00:00", "2024-03-06 11:00:00") << "01:00:00";
    QTest::newRow("no length") << 0 << range("2024-03-05 10:00:00", "2024-03-05 10:00:00") << "00:00:00";
    QTest::newRow("over midnight") << 0 << range("2024-03-05 23:59:30", "2024-03-06 00:00:40") << "00:01:10";
    // The fields are the recorder's clock: a daylight-saving night changes nothing.
    QTest::newRow("spring-forward night") << 0 << range("2024-03-31 01:30:00", "2024-03-31 03:30:00") << "02:00:00";
    // The reply is readable on purpose: a failed result has to win over whatever the reply says.
    QTest::newRow("query failed") << -1 << range("2024-03-05 10:00:00", "2024-03-05 11:00:00") << invalid;
    QTest::newRow("milliseconds only") << 0
                                       << QByteArray(R"({"begin time millisecond":1,"end time millisecond":9000})")
                                       << invalid;
    QTest::newRow("null end") << 0 << QByteArray(R"({"begin time":"2024-03-05 10:00:00","end time":null})")
                              << invalid;
    QTest::newRow("end before begin") << 0 << range("2024-03-05 11:00:00", "2024-03-05 10:00:00") << invalid;
    QTest::newRow("unreadable begin") << 0 << range("05.03.2024 10:00", "2024-03-05 11:00:00") << invalid;
    QTest::newRow("not JSON") << 0 << QByteArray("\x01\x02garbage") << invalid;
    // Expects a null string, which differs from the error text given when an object has fields but
    // lacks the two needed times.
    QTest::newRow("empty object leaves the label") << 0 << QByteArray("{}") << QString();
}

void tst_LocalPlaybackParts::spanText()
{
    QFETCH(int, result);
    QFETCH(QByteArray, reply);
    QFETCH(QString, text);
    // It has to be a named object: a temporary would put the old zone back before spanText() runs.
    const DaylightSavingZone zone;
    const QString shown = ktPlayerListItem::spanText(result, reply);
    QCOMPARE(shown, text);
    // QCOMPARE treats a null and an empty QString as equal, so the null result of the empty object
    // needs a check of its own.
    QCOMPARE(shown.isNull(), text.isNull());
}

void tst_LocalPlaybackParts::rowOfARecordFile()
{
    // Three seconds of video in our own container, from 2024-03-05 10:00:00.
    const TestMediaStream stream = TestMediaStream::encode(
        devsim::CodecH264, TestMediaStream::colourPictures(76, 64), 1709632800LL * 1000000, 25);
    if (stream.frames.empty())
        QSKIP("no H.264 encoder");
    const QString path = m_dir.filePath(QStringLiteral("7_hall_20240305100000.rf"));
    QVERIFY(TestMediaStream::writeRecordFile(path, stream.frames, 64, 64));
    // Unrecognised files give 0 as well, so this alone does not prove the container is good. The
    // time label below does, since a file that cannot be opened shows "invalid File".
    QCOMPARE(int(readRecordFileKind(path)), 0);

    ktPlayerListItem row;
    row.loadFile(path);
    row.setLabelText(QFileInfo(path).fileName());
    QCOMPARE(row.filePath(), path);
    QCOMPARE(row.labelText(), QStringLiteral("7_hall_20240305100000.rf"));
    QCOMPARE(row.findChild<QLabel *>(QStringLiteral("m_pLabTime"))->text(), QStringLiteral("00:00:03"));
    // The size depends on what the encoder produced, so the expected text is taken from the file
    // on disk and not written out here.
    QCOMPARE(row.findChild<QLabel *>(QStringLiteral("m_pLabSize"))->text(),
             ktPlayerListItem::fileSizeText(QFileInfo(path).size()));
}

void tst_LocalPlaybackParts::rowOfAMissingFile()
{
    const QString path = m_dir.filePath(QStringLiteral("gone.rf"));
    ktPlayerListItem row;
    row.loadFile(path);
    QCOMPARE(row.filePath(), path);
    // A missing file leaves the size label empty. "0B" would be wrong, as that is the text of an
    // existing empty file.
    QCOMPARE(row.findChild<QLabel *>(QStringLiteral("m_pLabSize"))->text(), QString());
    QCOMPARE(row.findChild<QLabel *>(QStringLiteral("m_pLabTime"))->text(), QStringLiteral("invalid File"));

    // Random bytes open nowhere either, but their size is shown.
    const QString junk = m_dir.filePath(QStringLiteral("junk.rf"));
    QVERIFY(writeBytes(junk, QByteArray(1536, 'x')));
    ktPlayerListItem junkRow;
    junkRow.loadFile(junk);
    QCOMPARE(junkRow.findChild<QLabel *>(QStringLiteral("m_pLabSize"))->text(), QStringLiteral("1.5K"));
    QCOMPARE(junkRow.findChild<QLabel *>(QStringLiteral("m_pLabTime"))->text(), QStringLiteral("invalid File"));
}

void tst_LocalPlaybackParts::removeButtonFollowsThePointer()
{
    QWidget player;
    // The player owns the row. It is created before show() because a child added to a visible
    // parent stays hidden until it is shown itself, and then the button's visibility would say
    // nothing.
    auto *row = new ktPlayerListItem(&player);
    player.resize(300, 100);
    player.show();
    QVERIFY(QTest::qWaitForWindowExposed(&player));
    auto *remove = row->findChild<SSToolButton *>(QStringLiteral("m_pLabBtnRemote"));
    QVERIFY(remove != nullptr);
    QVERIFY(!remove->isVisible());

    // The enter and leave events are made by hand, so the result does not depend on where the real
    // pointer is. sendEvent() delivers them directly, which is why visibility can be checked on
    // the next line.
    QEvent enter(QEvent::Enter);
    QCoreApplication::sendEvent(row, &enter);
    QVERIFY(remove->isVisible());

    QSignalSpy removed(row, &ktPlayerListItem::remoteCurItem);
    QTest::mouseClick(remove, Qt::LeftButton);
    QCOMPARE(removed.size(), 1);
    // The signal carries the row itself, so one slot can serve a whole list and still know which
    // row to remove.
    QCOMPARE(removed.first().first().value<QWidget *>(), static_cast<QWidget *>(row));

    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(row, &leave);
    QVERIFY(!remove->isVisible());
}

// ---- search options ----------------------------------------------------------

void tst_LocalPlaybackParts::optionCodes_data()
{
    QTest::addColumn<QStringList>("clicks");
    QTest::addColumn<CodeList>("codes");
    QTest::addColumn<int>("allState");
    QTest::newRow("fresh panel") << QStringList() << everyCode << int(Qt::Checked);
    // All keeps its full tick when FD goes, and just code 11 is lost. Code 400 stays, which in
    // these rows goes with a fully ticked All.
    QTest::newRow("FD is not followed by All")
        << QStringList{"m_pChkFDWidget"} << CodeList{400, 100, 200, 1, 0, 2, 8, 5, 6, 7, 10, 12} << int(Qt::Checked);
    // Motion itself accounts for code 0. Code 400 disappears too because All is no longer fully
    // ticked.
    QTest::newRow("Motion makes All partial")
        << QStringList{"m_pChkMotionWidget"} << CodeList{100, 200, 1, 2, 8, 5, 6, 7, 10, 11, 12}
        << int(Qt::PartiallyChecked);
    // Codes 2 and 8 both belong to the PIR box and leave together, along with 400 for the partial
    // All.
    QTest::newRow("PIR gives two codes") << QStringList{"m_pChkPIRWidget"}
                                         << CodeList{100, 200, 1, 0, 5, 6, 7, 10, 11, 12} << int(Qt::PartiallyChecked);
    QTest::newRow("All unticks everything") << QStringList{"m_pChkAllWidget"} << CodeList() << int(Qt::Unchecked);
    QTest::newRow("All twice ticks everything again")
        << QStringList{"m_pChkAllWidget", "m_pChkAllWidget"} << everyCode << int(Qt::Checked);
    // A click on a partial All ticks and does not clear. It also brings back FD, although All does
    // not take its own state from that box.
    QTest::newRow("All on a partial state ticks everything")
        << QStringList{"m_pChkMotionWidget", "m_pChkFDWidget", "m_pChkAllWidget"} << everyCode << int(Qt::Checked);
    // These six boxes alone decide the state of All. With them gone it is unticked, even though
    // five codes of other boxes are still selected.
    QTest::newRow("every followed box unticked")
        << QStringList{"m_pChkNormalWidget", "m_pChkIOWidget", "m_pChkMotionWidget", "m_pChkManualWidget",
                       "m_pChkPIRWidget",    "m_pChkSODWidget"}
        << CodeList{5, 6, 10, 11, 12} << int(Qt::Unchecked);
    QTest::newRow("one box back after All was unticked")
        << QStringList{"m_pChkAllWidget", "m_pChkManualWidget"} << CodeList{200} << int(Qt::PartiallyChecked);
    // The reverse case: two ticked boxes give their codes, yet All stays unticked and not partial,
    // because neither of them counts towards its state.
    QTest::newRow("the unfollowed boxes alone leave All unticked")
        << QStringList{"m_pChkAllWidget", "m_pChkPDWidget", "m_pChkCCWidget"} << CodeList{10, 12}
        << int(Qt::Unchecked);
}

void tst_LocalPlaybackParts::optionCodes()
{
    QFETCH(QStringList, clicks);
    QFETCH(CodeList, codes);
    QFETCH(int, allState);
    // A new panel for each row of the table, so the clicks start from the state with all boxes
    // ticked.
    Widget_LocalPlayback_Option panel;
    for (const QString &name : qAsConst(clicks))
        clickBox(optionBox(panel, name.toLatin1().constData()));
    QCOMPARE(panel.checkedRecordTypes(), codes);
    QCOMPARE(int(optionBox(panel, "m_pChkAllWidget")->checkState()), allState);
}

void tst_LocalPlaybackParts::optionFreshPanel()
{
    Widget_LocalPlayback_Option panel;
    QVERIFY(panel.windowFlags().testFlag(Qt::Popup));
    QCOMPARE(panel.startTimeText(), QStringLiteral("00:00:00"));
    QCOMPARE(panel.endTimeText(), QStringLiteral("23:59:59"));
    // Eleven type boxes besides All, in their grid rows.
    QCOMPARE(panel.findChildren<Widget_Playback_CheckBox *>().size(), 12);

    panel.updateStreamTypeVisibility();
    // isVisible() is false for any child of a hidden window, so the checks below mean something
    // only once the panel is shown. The CC box, which must be visible, confirms that.
    panel.show();
    QVERIFY(QTest::qWaitForWindowExposed(&panel));
    for (const char *hidden : {"m_pCbMainStreamType", "m_pCbSubStreamType", "m_SynchronousLab", "m_pSynchronous"})
        QVERIFY2(!panel.findChild<QWidget *>(QLatin1String(hidden))->isVisible(), hidden);
    QVERIFY(optionBox(panel, "m_pChkCCWidget")->isVisible());

    // An end before the start is the page's to refuse.
    panel.findChild<QTimeEdit *>(QStringLiteral("m_pEditBeginTime"))->setTime(QTime(18, 30));
    panel.findChild<QTimeEdit *>(QStringLiteral("m_pEditEndTime"))->setTime(QTime(6, 15));
    QCOMPARE(panel.startTimeText(), QStringLiteral("18:30:00"));
    QCOMPARE(panel.endTimeText(), QStringLiteral("06:15:00"));
}

// ---- device tree check boxes -------------------------------------------------

void tst_LocalPlaybackParts::delegateEvents_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("event");
    QTest::addColumn<bool>("checkable");
    QTest::addColumn<QVariant>("after");
    const QVariant unshown = ktTreeModel::unShowCheckBox();
    // The values are those of Qt::CheckState: 0 unticked, 1 partly ticked, 2 ticked. A left press
    // in the box turns 0 into 2, and both 1 and 2 into 0.
    QTest::newRow("press in the box of an unticked row") << QVariant(0) << "press" << true << QVariant(2);
    QTest::newRow("press in the box of a ticked row") << QVariant(2) << "press" << true << QVariant(0);
    QTest::newRow("press in the box of a partly ticked row") << QVariant(1) << "press" << true << QVariant(0);
    QTest::newRow("press beside the box") << QVariant(0) << "press beside" << true << QVariant(0);
    QTest::newRow("right press in the box") << QVariant(2) << "press right" << true << QVariant(2);
    QTest::newRow("button-up in the box") << QVariant(0) << "release" << true << QVariant(0);
    // The second press of a fast double click arrives as a double-click event. As it changes
    // nothing, a double click flips the tick once and not back again.
    QTest::newRow("second click of a double click") << QVariant(2) << "double" << true << QVariant(2);
    // The special value for "no check box" must survive a press, otherwise a row that shows no box
    // would suddenly get one.
    QTest::newRow("a row without box") << unshown << "press" << true << unshown;
    QTest::newRow("a row without value") << QVariant() << "press" << true << QVariant();
    QTest::newRow("a row that is not checkable") << QVariant(0) << "press" << false << QVariant(0);
}

void tst_LocalPlaybackParts::delegateEvents()
{
    QFETCH(QVariant, value);
    QFETCH(QString, event);
    QFETCH(bool, checkable);
    QFETCH(QVariant, after);
    QStandardItemModel model;
    Qt::ItemFlags flags = Qt::ItemIsSelectable | Qt::ItemIsEnabled;
    if (checkable)
        flags |= Qt::ItemIsUserCheckable;
    // The remote playback tick holds the same value: only the local one may move.
    appendCheckRow(&model, QStringLiteral("Gate"), value,
                   {ktTreeModel::LocalPlaybackCheckRole, ktTreeModel::RemotePlaybackCheckRole}, flags);
    CheckDelegateView view;
    view.setModel(&model);
    Probe delegate;
    view.setItemDelegate(&delegate);
    view.resize(300, 200);
    const QModelIndex index = model.index(0, 0);

    const QRect box = view.delegateBoxRect(index, delegate);
    // Has to hold for rows that show no box too, so that the press in those cases has a definite
    // point to land on.
    QVERIFY(box.isValid());
    const auto sent = probeEvent(event, probePoint(event, box));
    // Rows hold no Qt check state, so the base delegate takes no event.
    QVERIFY(!delegate.editorEvent(sent.get(), &model, view.optionFor(index), index));
    QCOMPARE(index.data(ktTreeModel::LocalPlaybackCheckRole), after);
    QCOMPARE(index.data(ktTreeModel::RemotePlaybackCheckRole), value);
}

void tst_LocalPlaybackParts::delegateStyleOption()
{
    QStandardItemModel model;
    const Qt::ItemFlags flags = Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsUserCheckable;
    QStandardItem *partly = appendCheckRow(&model, QStringLiteral("Gate"), 1, {ktTreeModel::LocalPlaybackCheckRole},
                                           flags);
    QPixmap camera(12, 10);
    camera.fill(Qt::green);
    // The same role takes either a pixmap or a colour, and the two rows cover both: this one a
    // pixmap of unusual size, the next a plain red.
    partly->setData(camera, ktTreeModel::LocalRecordIconRole);
    QStandardItem *device = appendCheckRow(&model, QStringLiteral("Hall"), ktTreeModel::unShowCheckBox(),
                                           {ktTreeModel::LocalPlaybackCheckRole}, flags);
    device->setData(QColor(Qt::red), ktTreeModel::LocalRecordIconRole);
    appendCheckRow(&model, QStringLiteral("Yard"), 2, {ktTreeModel::LocalPlaybackCheckRole}, flags);
    CheckDelegateView view;
    view.setModel(&model);
    Probe delegate;

    auto optionOf = [&](int row) {
        QStyleOptionViewItem option = view.optionFor(model.index(row, 0));
        // The probe makes initStyleOption() callable from here, so the option can be inspected
        // without painting anything.
        delegate.initStyleOption(&option, model.index(row, 0));
        return option;
    };
    const QStyleOptionViewItem channel = optionOf(0);
    QVERIFY(channel.features & QStyleOptionViewItem::HasCheckIndicator);
    QCOMPARE(channel.checkState, Qt::PartiallyChecked);
    QVERIFY(channel.features & QStyleOptionViewItem::HasDecoration);
    // The decoration takes the size of the pixmap itself, 12 by 10, and not the default of the
    // view.
    QCOMPARE(channel.decorationSize, QSize(12, 10));
    QCOMPARE(channel.text, QStringLiteral("Gate"));

    const QStyleOptionViewItem group = optionOf(1);
    QVERIFY(!(group.features & QStyleOptionViewItem::HasCheckIndicator));
    QVERIFY(group.features & QStyleOptionViewItem::HasDecoration);
    // A colour has no size of its own, so the icon is asked for a pixmap of the option's
    // decoration size and one pixel of it is compared.
    QCOMPARE(group.icon.pixmap(group.decorationSize).toImage().pixelColor(0, 0), QColor(Qt::red));

    const QStyleOptionViewItem plain = optionOf(2);
    QCOMPARE(plain.checkState, Qt::Checked);
    // The third row has a check value but no icon data, so no space may be reserved for a
    // decoration.
    QVERIFY(!(plain.features & QStyleOptionViewItem::HasDecoration));
}

void tst_LocalPlaybackParts::delegateClickOnTheView()
{
    QStandardItemModel model;
    appendCheckRow(&model, QStringLiteral("Gate"), 0, {ktTreeModel::LocalPlaybackCheckRole},
                   Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
    CheckDelegateView view;
    view.setModel(&model);
    Probe delegate;
    view.setItemDelegate(&delegate);
    view.resize(300, 200);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    const QModelIndex index = model.index(0, 0);
    const QRect box = view.delegateBoxRect(index, delegate);
    // The press ticks; the button going up does not untick.
    QTest::mouseClick(view.viewport(), Qt::LeftButton, Qt::NoModifier, box.center());
    // If the release flipped the tick as well, one click would go from 0 to 2 and back, and 0
    // would be read here.
    QCOMPARE(index.data(ktTreeModel::LocalPlaybackCheckRole), QVariant(2));
    QTest::mouseClick(view.viewport(), Qt::LeftButton, Qt::NoModifier, box.center());
    QCOMPARE(index.data(ktTreeModel::LocalPlaybackCheckRole), QVariant(0));
    // A click on the name selects the row and leaves the tick.
    QTest::mouseClick(view.viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(box.right() + 40, box.center().y()));
    // The point lies 40 pixels to the right of the box, outside the area that reacts to a press,
    // while the view still makes the row current.
    QCOMPARE(index.data(ktTreeModel::LocalPlaybackCheckRole), QVariant(0));
    QCOMPARE(view.currentIndex(), index);
}

// Supplies main() with a QApplication, which the widgets here need. The moc output is included
// below because the Q_OBJECT class is defined in a source file and not in a header.
QTEST_MAIN(tst_LocalPlaybackParts)
#include "tst_localplaybackparts.moc"
