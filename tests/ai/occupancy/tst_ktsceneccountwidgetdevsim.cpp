// The scene cross-count editor against a simulated AI recorder: it reads the
// cross-count set-up (Range, then Get) and plays channel 3 under the rule; a
// line drawn with the mouse gets its area (a short one is refused); Save
// sends channel 3's edit beside every other channel as the recorder gave it,
// and a time window that ends before it starts sends nothing; a refusal
// because another function excludes cross counting names it; a Range that
// fails hides the form; closing the dialog, or the recorder's deletion, ends
// the stream and what the editor sends.
#include "ai/occupancy/crosscountengine.h"
#include "ai/occupancy/ktsceneccountwidget.h"
#include "ai/occupancy/ktsceneccountwidget_form.h"
#include "app/devicesessionservices.h"
#include "comm/deviceiteminfo.h"
#include "comm/httpobj.h"
#include "core/languagetable.h"
#include "storage/databasewrap.h"
#include "storage/localconfig.h"
#include "storage/sqlcipher/sqlcipherdriver.h"
#include "widgets/buttons/ktalarmconfigbtn.h"
#include "widgets/dialogs/dialog_base.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QImage>
#include <QJsonArray>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimeEdit>
#include <QtTest>

#include <memory>

#include "support/basequeries.h"
#include "support/blockstripreader.h"
#include "support/devsimprocess.h"
#include "support/testtimescale.h"

namespace SceneCCountDevsimTest {

// Used both for the simulated recorder's user and for the session's login; if the two differed,
// the login in initTestCase would not go through and no test would start.
const char password[] = "Scene#2058";
// Upper limit for one wait, not a delay: the QTRY macros and qWaitFor return as soon as their
// condition holds, so a generous value costs time in a failing run alone.
const int waitMs = TestTimeScale::ms(20000);

// Describes the simulated recorder to the test process. The tests depend on these values: CH3 is
// the channel that is edited, CH1 and CH2 carry settings that must survive someone else's edit,
// and CH4 is left out of cross counting's own values because the refusal test needs it for PVD.
QJsonObject recorder()
{
    // The two alarm_num values differ (42 and 7) so that the save test can tell CH1's settings
    // from CH3's and would notice one channel being sent with the other's.
    const QJsonObject crossCount{
        {"get", QJsonObject{{"CH1", QJsonObject{{"alarm_num", 42},
                                                {"sensitivity", 4},
                                                {"rule_info", QJsonObject{{"rule_number1", QJsonObject{{"rule_switch", true}}}}}}},
                            {"CH2", QJsonObject{{"switch", true}, {"type", "Vehicle"}}},
                            {"CH3", QJsonObject{{"start_time", "08:00:00"}, {"end_time", "20:00:00"}, {"alarm_num", 7}}}}}};
    // The exclusion works per channel: PVD is on for CH4 alone, so switching cross counting on
    // there is refused, while a save of CH3 goes through.
    const QJsonObject setup{{"exclusions", QJsonObject{{"CC", QJsonArray{"PD&VD"}}}},
                            {"PVD", QJsonObject{{"get", QJsonObject{{"CH4", QJsonObject{{"switch", true}}}}}}},
                            {"CrossCount", crossCount}};
    // The id "a" is what the control commands pass as "device", and the channel count has to agree
    // with the ChannelNum given to the session.
    return QJsonObject{{"id", "a"},
                       {"name", "Recorder A"},
                       {"class", "nvr"},
                       {"channels", 4},
                       {"device_info", QJsonObject{{"support_face_config", true}}},
                       {"ai_setup", setup},
                       {"users", QJsonArray{DevsimProcess::user("admin", password)}}};
}

} // namespace SceneCCountDevsimTest

// The tests share one login and one simulator, and Qt Test runs the slots in the order declared.
// What a test stores on the recorder therefore stays for the later ones: the save test leaves CH3
// at 09:30, so the test that expects 08:00 to 20:00 has to run before it, and the time window test
// compares with the values it has just read instead of with literals.
class tst_ktSceneCCountWidgetDevsim : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void cleanupTestCase();
    void readsTheSetupAndPlaysTheChannel();
    void drawnLineGetsItsArea_data();
    void drawnLineGetsItsArea();
    void saveSendsTheEditBesideTheOtherChannels();
    void timeWindowEndingBeforeItStartsSendsNothing();
    void refusalNamesTheExcludingFunction();
    void failedRangeHidesTheForm();
    void closingAndDeletionEndTheStream();

private:
    // An editor of channel ch (0-based), shown, its form filled.
    std::unique_ptr<ktSceneCCountWidget> open(int ch, bool waitFilled = true);
    void watch(ktSceneCCountWidget *editor);
    QJsonArray aiRequests();
    QStringList paths(const QJsonArray &requests);
    QJsonObject held();
    int mediaSessions();
    void mouse(ktSceneCCountWidget *editor, QEvent::Type type, QPoint pixel);
    // Draws a horizontal line of about length device units across the
    // middle of the picture.
    void drawLine(ktSceneCCountWidget *editor, int length);

    // Holds the database files; it is removed with the test object, after cleanupTestCase has
    // closed them.
    QTemporaryDir m_dir;
    DevsimProcess m_devsim;
    // Owned here and deleted in cleanupTestCase. The editors borrow it, so each must be gone by
    // then. It stays null when initTestCase stops before creating it.
    DeviceIteminfo *m_session = nullptr;
    // Notices of the watched editors in order of arrival; cleanup empties it, so a test can
    // compare the whole list.
    QStringList m_notices;
};

// Order matters: texts and databases are set up before the session services, and the simulator has
// to run before its port can be asked for. A failing QVERIFY returns from here, which leaves the
// remaining steps undone, so the teardown must cope with a half-finished set-up.
void tst_ktSceneCCountWidgetDevsim::initTestCase()
{
    using namespace SceneCCountDevsimTest;
    QVERIFY(m_dir.isValid());
    qRegisterMetaType<DeviceIteminfo *>();
    // The expected texts are looked up by number in the same table the editor uses, so the tests
    // do not depend on the English wording.
    LanguageTable::load(qEnvironmentVariable("ZELVO_SOURCE_DIR") + QStringLiteral("/resources/Language/ENU.xml"));
    registerSqlCipherDriver();
    // Each database gets a file of its own in the temporary directory, for example "Local" in
    // Local.db, so a run touches no real data.
    for (const char *name : {"base", "Local", "Alarm"})
        QVERIFY(BaseQueries::startFromTemplate(QLatin1String(name), m_dir.filePath(QLatin1String(name) + QStringLiteral(".db"))));
    // mkpath also succeeds when the directory exists already, so repeated runs pass here.
    QVERIFY(QDir().mkpath(LocalConfig::instance()->faceCacheDir));
    deviceLoginMode = 0;
    DeviceSessionServices::install();
    QVERIFY2(m_devsim.start(QJsonObject{{"devices", QJsonArray{recorder()}}}), qPrintable(m_devsim.errorText()));
    m_session = new DeviceIteminfo(true, nullptr);
    // The closing test passes this ID and this ID plus one to stopStream to tell the own recorder
    // from another.
    m_session->ID = 558;
    m_session->Name = QStringLiteral("Recorder A");
    m_session->ChannelNum = 4;
    m_session->Address = QStringLiteral("127.0.0.1");
    m_session->Port = static_cast<quint16>(m_devsim.devicePort(QStringLiteral("a")));
    m_session->User = QStringLiteral("admin");
    m_session->Password = QString::fromLatin1(password);
    m_session->login(0, 1, QString());
    // The login is completed while the event loop runs, so its status is polled instead of being
    // read right after login().
    QTRY_COMPARE_WITH_TIMEOUT(m_session->m_LoginStatus, 1, waitMs);
    QVERIFY(m_session->m_httpObj != nullptr);
    // Throws away what the login itself asked for, so that the first test sees its own requests.
    aiRequests();
}

// Runs after every test and every data row, also after a failed one. The scripted Range failure is
// taken back here and not in the test that sets it, because a failing check would leave that test
// early.
void tst_ktSceneCCountWidgetDevsim::cleanup()
{
    m_notices.clear();
    m_devsim.control({{"cmd", "script_http"}, {"device", "a"}, {"path", "/API/AI/Setup/CrossCount/Range"}, {"clear", true}});
    // The recorder notices the end of a stream some time after the editor has gone. Without this
    // wait the next test could count the old session as its own.
    QTRY_COMPARE_WITH_TIMEOUT(mediaSessions(), 0, SceneCCountDevsimTest::waitMs);
    // Comes last, so that requests arriving during the wait are dropped too.
    aiRequests();
}

void tst_ktSceneCCountWidgetDevsim::cleanupTestCase()
{
    // The pointer is null when the set-up failed early; logging out comes before the deletion
    // because it needs the object.
    if (m_session != nullptr) {
        m_session->logout(false);
        delete m_session;
    }
    // Closes the databases in the reverse of the order in which initTestCase started them.
    for (const char *name : {"Alarm", "Local", "base"})
        DataBaseWrap::closeDataBase(QLatin1String(name));
}

// Collects the editor's notices so that they can be compared. The sink captures this test object,
// so it must be set before the event loop next runs or an early notice would be missed.
void tst_ktSceneCCountWidgetDevsim::watch(ktSceneCCountWidget *editor)
{
    editor->setNoticeSink([this](const QString &text) { m_notices << text; });
}

// Returns an editor the caller owns. With waitFilled false it returns at once, which the failed
// Range test needs because its form is never filled.
std::unique_ptr<ktSceneCCountWidget> tst_ktSceneCCountWidgetDevsim::open(int ch, bool waitFilled)
{
    auto editor = std::make_unique<ktSceneCCountWidget>(m_session, ch);
    watch(editor.get());
    editor->show();
    if (waitFilled) {
        // An enabled Save button is taken as the sign that both replies have arrived. A timeout
        // gives a warning and not a QVERIFY, since that macro returns without a value and cannot
        // be used in a function that returns one; the caller's own checks then fail.
        const bool filled = QTest::qWaitFor([&] { return editor->controls().m_BtnCCsave->isEnabled(); },
                                            SceneCCountDevsimTest::waitMs);
        if (!filled)
            qWarning("the editor's form was not filled");
    }
    return editor;
}

// Reading also empties the recorder's log, so each call covers the time since the previous one.
// Several tests call it for that effect alone and ignore the result.
QJsonArray tst_ktSceneCCountWidgetDevsim::aiRequests()
{
    return m_devsim.control({{"cmd", "ai_requests"}, {"device", "a"}, {"clear", true}}).value("requests").toArray();
}

QStringList tst_ktSceneCCountWidgetDevsim::paths(const QJsonArray &requests)
{
    // The session's own reads after its login (its face groups, on either
    // route) may land beside the editor's on a busy machine: only the
    // cross-count paths are the editor's.
    QStringList list;
    for (const QJsonValue &request : requests) {
        const QString path = request.toObject().value("path").toString();
        if (path.startsWith(QLatin1String("/API/AI/Setup/CrossCount/")))
            list << path;
    }
    return list;
}

// Cross-count values by channel key as the recorder itself holds them, asked for on the
// simulator's control connection and so independent of what the editor believes it has sent.
QJsonObject tst_ktSceneCCountWidgetDevsim::held()
{
    return m_devsim.control({{"cmd", "ai_setup"}, {"device", "a"}, {"function", "CrossCount"}}).value("get").toObject();
}

// Without a usable answer the result is -1, which matches neither the 0 nor the 1 the tests wait
// for, so a missing answer cannot pass as "no streams".
int tst_ktSceneCCountWidgetDevsim::mediaSessions()
{
    return m_devsim.control({{"cmd", "sessions"}, {"device", "a"}}).value("media_sessions").toInt(-1);
}

// Takes a point in picture pixels and adds the picture's origin, because the event goes to the
// whole editor, which has the form on its left.
void tst_ktSceneCCountWidgetDevsim::mouse(ktSceneCCountWidget *editor, QEvent::Type type, QPoint pixel)
{
    // Follows Qt's rule for real events: a press has the left button both as its cause and as
    // held, a move has no cause but the button held, and a release has the cause with nothing held
    // any more.
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, editor->currentPictureOrigin() + pixel,
                      type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, held, Qt::NoModifier);
    // sendEvent delivers at once, so the event may live on the stack and the editor has handled it
    // when this helper returns.
    QApplication::sendEvent(editor, &event);
}

// Works on an editor of channel 3, whose limits it reads. In device units a length of 400 gives a
// line from (300, 500) to (700, 500), and 150 one that ends at (450, 500). If the frame is not
// usable the macro leaves this helper alone; the caller goes on with nothing drawn, but the test
// counts as failed.
void tst_ktSceneCCountWidgetDevsim::drawLine(ktSceneCCountWidget *editor, int length)
{
    const QJsonObject limits = editor->ranges().value("CH3").value("rule_info");
    // Converts between device units and pixels of the picture as it is shown now. The way to
    // pixels and back rounds, which is why the callers allow a few units of difference.
    const CrossCountFrame frame = CrossCountFrame::of(limits, editor->currentPicture().size());
    QVERIFY(frame.usable());
    const QPoint from = frame.lineToPicture(QPoint(300, 500));
    const QPoint to = frame.lineToPicture(QPoint(300 + length, 500));
    // The stop halfway makes this a drag with a move in between, and the release repeats the last
    // move's point so that it does not shift the line's end.
    mouse(editor, QEvent::MouseButtonPress, from);
    mouse(editor, QEvent::MouseMove, (from + to) / 2);
    mouse(editor, QEvent::MouseMove, to);
    mouse(editor, QEvent::MouseButtonRelease, to);
}

void tst_ktSceneCCountWidgetDevsim::readsTheSetupAndPlaysTheChannel()
{
    auto editor = open(2);
    QCOMPARE(paths(aiRequests()),
             (QStringList{"/API/AI/Setup/CrossCount/Range", "/API/AI/Setup/CrossCount/Get"}));
    const Ui_ktSceneCCountWidget &f = editor->controls();
    // Channel 3's values, in the form's words.
    QCOMPARE(f.m_TimeCCstartTime->time(), QTime(8, 0, 0));
    QCOMPARE(f.m_TimeCCendTime->time(), QTime(20, 0, 0));
    // recorder() gives CH3 just its times and alarm_num, so this type and the sensitivity, rule
    // type and switch below are the values a channel has when none are configured.
    QCOMPARE(f.m_CombCCtype->currentText(), LanguageTable::text(1507));
    QCOMPARE(f.m_CombCCsensitivity->currentText(), QStringLiteral("3"));
    QCOMPARE(f.m_CombCCruleType->currentText(), QStringLiteral("A->B"));
    QCOMPARE(f.m_CombCCdynamic->currentIndex(), 1);
    QVERIFY(!f.m_BtnCCenable->getStatus());
    QVERIFY(f.m_labHint->isHidden());
    // Every channel is kept, under the recorder's keys.
    QCOMPARE(editor->values().keys(), (QStringList{"CH1", "CH2", "CH3", "CH4"}));

    // The picture fills the editor right of the form, and shows channel 3.
    QVERIFY(editor->streamHandle() != nullptr);
    const QRect area(editor->currentPictureOrigin(), editor->currentPicture().size());
    QVERIFY(area.left() > f.m_CombCCtype->geometry().right());
    // QRect::right() is the last column inside the rectangle, hence width minus one when the
    // picture reaches the edge.
    QCOMPARE(area.right(), editor->width() - 1);
    QCOMPARE(area.height(), editor->height());
    // The grab is repeated until a decoded frame has been painted. Channels count from 0 in the
    // editor and from 1 in the picture, so index 2 has to show 3.
    QTRY_VERIFY_WITH_TIMEOUT(BlockStripReader::shownChannel(editor->grab(area).toImage()) == qMakePair(0, 3),
                             SceneCCountDevsimTest::waitMs);
    QTRY_COMPARE_WITH_TIMEOUT(mediaSessions(), 1, SceneCCountDevsimTest::waitMs);
    QVERIFY(m_notices.isEmpty());
}

void tst_ktSceneCCountWidgetDevsim::drawnLineGetsItsArea_data()
{
    QTest::addColumn<int>("length");
    QTest::addColumn<bool>("laidOut");
    QTest::newRow("400 units") << 400 << true;
    QTest::newRow("150 units, too short") << 150 << false;
}

// Checks the result in the editor's own values, without saving. There rule_info is the rule
// itself, whereas on the wire the rule lies one level deeper, under rule_number1.
void tst_ktSceneCCountWidgetDevsim::drawnLineGetsItsArea()
{
    QFETCH(int, length);
    QFETCH(bool, laidOut);
    auto editor = open(2);
    drawLine(editor.get(), length);
    const QJsonObject rule = editor->values().value("CH3").value("rule_info").toJsonObject();
    const CrossCountRule drawn = CrossCountRule::of(rule);
    if (!laidOut) {
        // A refused line leaves both ends on one point and no area, so nothing of the 150 units is
        // kept.
        QVERIFY(drawn.end1 == drawn.end2);
        QVERIFY(drawn.areaEmpty());
        return;
    }
    QVERIFY2(qAbs(drawn.length() - length) <= 5, qPrintable(QString::number(drawn.length())));
    // The area lies around the line: convex, across it, its middle the line's.
    const std::array<QPoint, 4> &c = drawn.corners;
    QVERIFY(ktSceneCCountWidget::isConvexQuad(c[0], c[1], c[2], c[3]));
    const QPoint middle = (drawn.end1 + drawn.end2) / 2;
    QVERIFY(ktSceneCCountWidget::isPointInQuad(middle, c[0], c[1], c[2], c[3]));
    // The limits start at the opposite extremes, so the first corner replaces all four and the
    // result is the area's bounding box.
    int top = INT_MAX, bottom = INT_MIN, left = INT_MAX, right = INT_MIN;
    for (const QPoint &corner : c) {
        top = qMin(top, corner.y());
        bottom = qMax(bottom, corner.y());
        left = qMin(left, corner.x());
        right = qMax(right, corner.x());
    }
    // The line lies at y = 500, so an area across it needs corners on both sides of that height.
    // Its left and right edges must also stay strictly between the line's ends, about 300 and 700,
    // with end1 being where the drag began.
    QVERIFY(top < 500 && bottom > 500);
    QVERIFY(left > drawn.end1.x() && right < drawn.end2.x());
    QVERIFY(m_notices.isEmpty());
}

void tst_ktSceneCCountWidgetDevsim::saveSendsTheEditBesideTheOtherChannels()
{
    // Taken before the editor opens: this is the state in which the other channels have to come
    // back.
    const QJsonObject before = held();
    auto editor = open(2);
    // Drops the Range and Get of the opening, which leaves the Set as the one cross-count request
    // to be found later.
    aiRequests();
    drawLine(editor.get(), 400);
    const Ui_ktSceneCCountWidget &f = editor->controls();
    f.m_CombCCtype->setCurrentText(LanguageTable::text(1007));
    f.m_CombCCsensitivity->setCurrentText(QStringLiteral("5"));
    f.m_CombCCdynamic->setCurrentIndex(0);
    f.m_TimeCCstartTime->setTime(QTime(9, 30, 0));
    // Start and end are equal on purpose: this is the edge of the time check, and 09:30 to 09:30
    // must still be accepted, whereas an end before the start is not.
    f.m_TimeCCendTime->setTime(QTime(9, 30, 0));
    QTest::mouseClick(f.m_BtnCCsave, Qt::LeftButton);
    // The notice comes with the recorder's reply, so once it is here the Set has been logged and
    // can be read back.
    QTRY_COMPARE_WITH_TIMEOUT(m_notices, QStringList{LanguageTable::text(225)}, SceneCCountDevsimTest::waitMs);

    const QJsonArray requests = aiRequests();
    QCOMPARE(paths(requests), QStringList{"/API/AI/Setup/CrossCount/Set"});
    const QJsonObject sent = requests.first().toObject().value("data").toObject().value("channel_info").toObject();
    QCOMPARE(sent.keys(), (QStringList{"CH1", "CH2", "CH3", "CH4"}));
    // The other channels go back as the recorder held them.
    for (const QString &key : {QStringLiteral("CH1"), QStringLiteral("CH2"), QStringLiteral("CH4")}) {
        // A channel goes back as it was read, with two differences the expectation has to copy:
        // the rule carries its own name as rule_number, and rule_info holds rule_number1 alone.
        // CH1's rule with rule_switch true thus gains "rule_number": "rule_number1".
        QJsonObject expected = before.value(key).toObject();
        QJsonObject rule = expected.value("rule_info").toObject().value("rule_number1").toObject();
        rule.insert("rule_number", "rule_number1");
        expected.insert("rule_info", QJsonObject{{"rule_number1", rule}});
        QCOMPARE(sent.value(key).toObject(), expected);
    }
    // The expectation above is built from what the recorder reported, so it would also hold if a
    // value were missing on both sides. These checks against the literals from recorder() rule
    // that out.
    const QJsonObject ch1 = sent.value("CH1").toObject();
    QCOMPARE(ch1.value("alarm_num").toInt(), 42);
    QCOMPARE(ch1.value("reset_count"), QJsonValue(false));
    QCOMPARE(ch1.value("rule_info").toObject().value("rule_number1").toObject().value("rule_switch"), QJsonValue(true));

    // Channel 3: the form's edit and the drawn rule; what the form does not
    // show goes back as received.
    const QJsonObject ch3 = sent.value("CH3").toObject();
    // The form's translated text has to be sent as the protocol's own word.
    QCOMPARE(ch3.value("type").toString(), QStringLiteral("Vehicle"));
    // Comparing JSON values also checks the type: the combo's text "5" must be sent as a number,
    // not as a string.
    QCOMPARE(ch3.value("sensitivity"), QJsonValue(5));
    QCOMPARE(ch3.value("iva_lines"), QJsonValue(false));
    QCOMPARE(ch3.value("start_time").toString(), QStringLiteral("09:30:00"));
    QCOMPARE(ch3.value("end_time").toString(), QStringLiteral("09:30:00"));
    QCOMPARE(ch3.value("alarm_num").toInt(), 7);
    QCOMPARE(ch3.value("reset_count"), QJsonValue(false));
    const QJsonObject rule3 = ch3.value("rule_info").toObject().value("rule_number1").toObject();
    // Drawing a line must not switch the rule on or off as a side effect.
    QCOMPARE(rule3.value("rule_switch"), before.value("CH3").toObject().value("rule_info").toObject()
                                                  .value("rule_number1").toObject().value("rule_switch"));
    const CrossCountRule drawn = CrossCountRule::of(rule3);
    QVERIFY(!drawn.areaEmpty());
    QVERIFY(qAbs(drawn.length() - 400) <= 5);

    // The recorder stored it.
    const QJsonObject after = held().value("CH3").toObject();
    QCOMPARE(after.value("type").toString(), QStringLiteral("Vehicle"));
    QCOMPARE(after.value("start_time").toString(), QStringLiteral("09:30:00"));
    // No tolerance here: the stored point is the one sent, with no conversion through pixels in
    // between.
    QCOMPARE(CrossCountRule::of(after.value("rule_info").toObject().value("rule_number1").toObject()).end1, drawn.end1);
}

void tst_ktSceneCCountWidgetDevsim::timeWindowEndingBeforeItStartsSendsNothing()
{
    auto editor = open(2);
    aiRequests();
    const QVariantMap stored = editor->values().value("CH3");
    const Ui_ktSceneCCountWidget &f = editor->controls();
    // A second, valid edit beside the bad times: if the editor took over the form before checking
    // the window, the comparison with the stored values below would show it.
    f.m_CombCCsensitivity->setCurrentIndex(0);
    f.m_TimeCCstartTime->setTime(QTime(9, 0, 0));
    f.m_TimeCCendTime->setTime(QTime(8, 0, 0));
    QTest::mouseClick(f.m_BtnCCsave, Qt::LeftButton);
    // No waiting: the check happens within the click, before anything could be sent.
    QCOMPARE(m_notices, QStringList{LanguageTable::text(484)});
    QVERIFY(editor->values().value("CH3") == stored);
    // A Get sent after it comes back with the recorder's values; a Set sent
    // before it would have reached the recorder first and been reported.
    QVERIFY(editor->sendRequest(76));
    // The edited end time is 08:00 and the recorder's is a later one, so this holds only after the
    // reply has filled the form again.
    QTRY_COMPARE_WITH_TIMEOUT(f.m_TimeCCendTime->time(), QTime::fromString(stored.value("end_time").toString()),
                              SceneCCountDevsimTest::waitMs);
    QCOMPARE(paths(aiRequests()), QStringList{"/API/AI/Setup/CrossCount/Get"});
    QCOMPARE(m_notices, QStringList{LanguageTable::text(484)});
}

void tst_ktSceneCCountWidgetDevsim::refusalNamesTheExcludingFunction()
{
    // Cross counting switched on where PVD runs.
    auto editor = open(3);
    aiRequests();
    editor->controls().m_BtnCCenable->setStatus(true);
    QTest::mouseClick(editor->controls().m_BtnCCsave, Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(m_notices.size(), 1, SceneCCountDevsimTest::waitMs);
    // The notice is made of a fixed text followed by the name of the function that stands in the
    // way.
    QCOMPARE(m_notices.first(), LanguageTable::text(1645) + LanguageTable::text(1563));
    QCOMPARE(paths(aiRequests()), QStringList{"/API/AI/Setup/CrossCount/Set"});
    QCOMPARE(held().value("CH4").toObject().value("switch"), QJsonValue(false));
    // The form stays as edited.
    QVERIFY(editor->controls().m_BtnCCenable->getStatus());
}

void tst_ktSceneCCountWidgetDevsim::failedRangeHidesTheForm()
{
    // The scripted failure applies until cleanup clears it, so it has to be set before the editor
    // is created and asks for its ranges.
    m_devsim.control(
        {{"cmd", "script_http"}, {"device", "a"}, {"path", "/API/AI/Setup/CrossCount/Range"}, {"status", 500}});
    // Waiting for a filled form would use up the whole time limit, since Save is not enabled here.
    auto editor = open(2, false);
    QTRY_COMPARE_WITH_TIMEOUT(m_notices, QStringList{LanguageTable::text(378)}, SceneCCountDevsimTest::waitMs);
    const Ui_ktSceneCCountWidget &f = editor->controls();
    QVERIFY(f.m_labHint->isVisible());
    QCOMPARE(f.m_labHint->text(), LanguageTable::text(378));
    // isHidden() asks for each control's own state, so a control cannot pass merely because a
    // parent is not shown; the message names the one that fails.
    for (QWidget *control : std::initializer_list<QWidget *>{f.m_LabCCenable, f.m_BtnCCenable, f.m_CombCCtype,
                                                              f.m_CombCCsensitivity, f.m_CombCCruleType,
                                                              f.m_TimeCCstartTime, f.m_TimeCCendTime,
                                                              f.m_CombCCdynamic, f.m_BtnCCRemove, f.m_BtnCCsave})
        QVERIFY2(control->isHidden(), qPrintable(control->objectName()));
    // No Get follows and no video plays.
    QCOMPARE(paths(aiRequests()), QStringList{"/API/AI/Setup/CrossCount/Range"});
    QVERIFY(editor->streamHandle() == nullptr);
}

void tst_ktSceneCCountWidgetDevsim::closingAndDeletionEndTheStream()
{
    // Closing: the dialog goes and takes its editor and the stream with it.
    auto editor = std::make_unique<ktSceneCCountWidget>(m_session, 2);
    // The dialog takes the editor over through release(), so the test keeps a QPointer, which
    // turns null when the editor is destroyed.
    QPointer<ktSceneCCountWidget> watched = editor.get();
    watch(editor.get());
    auto dialog = std::make_unique<Dialog_Base>(editor.release(), QStringLiteral("CH3"), nullptr, true, 0);
    QTRY_VERIFY_WITH_TIMEOUT(watched->streamHandle() != nullptr, SceneCCountDevsimTest::waitMs);
    QTRY_COMPARE_WITH_TIMEOUT(mediaSessions(), 1, SceneCCountDevsimTest::waitMs);
    // Destroying the dialog destroys the editor at once, while the recorder sees the stream end a
    // little later, hence the wait below.
    dialog.reset();
    QVERIFY(watched.isNull());
    QTRY_COMPARE_WITH_TIMEOUT(mediaSessions(), 0, SceneCCountDevsimTest::waitMs);

    // The recorder is being deleted: the stream closes, the dialog ends and
    // the editor sends nothing more.
    editor = std::make_unique<ktSceneCCountWidget>(m_session, 2);
    watched = editor.get();
    watch(editor.get());
    dialog = std::make_unique<Dialog_Base>(editor.release(), QStringLiteral("CH3"), nullptr, true, 0);
    QSignalSpy ended(dialog.get(), &QDialog::finished);
    QTRY_VERIFY_WITH_TIMEOUT(watched->streamHandle() != nullptr, SceneCCountDevsimTest::waitMs);
    // Drops the opening's requests, so that the empty list at the end speaks for the time after
    // the stop.
    aiRequests();
    // The ID 559 belongs to another recorder, so the stream must go on; with 558 it has to be
    // closed when the call returns.
    watched->stopStream(m_session->ID + 1);
    QVERIFY(watched->streamHandle() != nullptr);
    watched->stopStream(m_session->ID);
    QVERIFY(watched->streamHandle() == nullptr);
    QTRY_COMPARE_WITH_TIMEOUT(ended.size(), 1, SceneCCountDevsimTest::waitMs);
    // -1 is neither QDialog::Accepted (1) nor QDialog::Rejected (0), so a caller can tell this end
    // from the user's own choice.
    QCOMPARE(ended.first().first().toInt(), -1);
    QTRY_COMPARE_WITH_TIMEOUT(mediaSessions(), 0, SceneCCountDevsimTest::waitMs);
    // The dialog has finished but still exists and keeps its editor alive, so a late click and a
    // direct request can be tried; neither may reach the recorder.
    watched->controls().m_BtnCCsave->click();
    QVERIFY(!watched->sendRequest(76));
    QVERIFY(aiRequests().isEmpty());
    dialog.reset();
}

// The class with Q_OBJECT is defined in a .cpp file, so its .moc file has to be included below it.
QTEST_MAIN(tst_ktSceneCCountWidgetDevsim)
#include "tst_ktsceneccountwidgetdevsim.moc"
