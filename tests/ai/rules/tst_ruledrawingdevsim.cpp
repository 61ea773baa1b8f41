// Every drawing rule editor of the AI set-up tab against a simulated AI
// recorder: the rule kind chosen, a drag over the channel picture, Save, and
// Refresh. The Set request and the rule the recorder then holds carry the
// shape the drag drew (a rectangle for an area, the dragged segment for a
// line), and after Refresh the page paints that same rule again.
#include "ai/aidevicelist.h"
#include "ai/occupancy/crosscountengine.h"
#include "ai/rules/ktsetupcdwidget.h"
#include "ai/rules/ktsetupfdwidget.h"
#include "ai/rules/ktsetuphmwidget.h"
#include "ai/rules/ktsetuplcdwidget.h"
#include "ai/rules/ktsetuppidwidget.h"
#include "ai/rules/ktsetuppvdwidget.h"
#include "ai/setup/ktsetupccountwidget.h"
#include "ai/setup/ktsetupwidget.h"
#include "ai/setup/ktsetupwidget_form.h"
#include "app/devicesessionservices.h"
#include "comm/deviceiteminfo.h"
#include "core/languagetable.h"
#include "storage/databasewrap.h"
#include "storage/localconfig.h"
#include "storage/sqlcipher/sqlcipherdriver.h"
#include "widgets/buttons/ktalarmconfigbtn.h"
#include "widgets/dialogs/waitingdialog.h"

#include <QComboBox>
#include <QDir>
#include <QJsonArray>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

#include "support/basequeries.h"
#include "support/devsimprocess.h"
#include "support/testtimescale.h"

namespace RuleDrawingTest {

// The simulated user and the session's login both take this value, so the login keeps matching
// when it changes.
const char password[] = "Rules#2055";
// Upper limit for each wait in this test, passed through TestTimeScale. The waits end as soon as
// their condition holds, so a large value costs time only when something fails.
const int waitMs = TestTimeScale::ms(20000);
// The device's coordinate range over the 320 x 240 picture.
const int range = 1000;

// Four corners, x1/y1 to x4/y4, all at zero. It stands for a rule record that exists but has no
// area yet.
QJsonObject noRect()
{
    QJsonObject rect;
    for (int k = 1; k <= 4; ++k) {
        rect.insert(QStringLiteral("x%1").arg(k), 0);
        rect.insert(QStringLiteral("y%1").arg(k), 0);
    }
    return rect;
}

// Nests the members under rule_info and rule_number1, the same path that dragSaveRefresh() later
// walks to find the sent and the held rule.
QJsonObject firstRule(const QJsonObject &members)
{
    return QJsonObject{{"rule_info", QJsonObject{{"rule_number1", members}}}};
}

// The id "a" is the key used for the port and for every control request, and the name has to equal
// the one that init() looks up in the device list.
QJsonObject recorder()
{
    QJsonArray pages;
    for (const char *key : {"chn_ai_fd", "chn_ai_pvd", "chn_ai_pid", "chn_ai_lcd", "chn_ai_cc", "chn_heat_map",
                            "chn_ai_cd", "chn_ai_qd", "chn_ai_lpd", "chn_ai_rsd"})
        pages.append(QJsonObject{{"page", key}});
    // Rules the recorder holds already can only be reshaped, not drawn anew:
    // the channels the drags draw on start without one.
    const QJsonObject noLine{{"x1", 0}, {"y1", 0}, {"x2", 0}, {"y2", 0}};
    // FD starts with an empty line on CH2 because its line row draws there, while its rectangle
    // row uses CH1. The simulator lives through all rows, so two rows drawing on one channel of
    // the same function would meet each other's saved rule.
    const QJsonObject setup{
        {"FD", QJsonObject{{"get", QJsonObject{{"CH2", firstRule({{"rule_line", noLine}})}}}}},
        {"PVD", QJsonObject{{"get", QJsonObject{{"CH1", firstRule({{"rule_rect", noRect()}})}}}}},
        {"LPD", QJsonObject{{"get", QJsonObject{{"CH1", firstRule({{"rule_rect", noRect()}})}}}}}};
    return QJsonObject{
        {"id", "a"},
        {"name", "Recorder A"},
        {"class", "nvr"},
        {"channels", 2},
        {"device_info", QJsonObject{{"support_face_config", true}}},
        {"device_pages", QJsonArray{QJsonObject{{"title", "AI"},
                                                {"sub", QJsonArray{QJsonObject{{"title", "Setup"}, {"pages", pages}}}}}}},
        {"ai_setup", setup},
        {"users", QJsonArray{DevsimProcess::user("admin", password)}}};
}

// Picture pixel to device unit over the 320 x 240 picture.
QPoint toDevice(QPoint pixel)
{
    // Multiplying before dividing matters, since this is integer arithmetic: pixel 100 gives 100 *
    // 1000 / 320 = 312, whereas dividing first would give 0. Fractions are cut off, not rounded,
    // so 220 gives 687 and not 688.
    return QPoint(pixel.x() * range / 320, pixel.y() * range / 240);
}

// The geometry a drag from 'from' to 'to' draws, in device units, as the
// device gets it: a rectangle's corners from the press point round, eight
// with the sides' midpoints for a polygon, or the two ends of a line.
QJsonObject expectedGeometry(int points, QPoint from, QPoint to)
{
    // For the drag from (100, 60) to (220, 180), four points give (312, 250), (687, 250), (687,
    // 750) and (312, 750). Any count other than 2 or 4 takes the eight-point branch, where the
    // corners have the odd numbers and the midpoints the even ones; point 2 is then (500, 250).
    QList<QPoint> pixels;
    const QPoint mid((from.x() + to.x()) / 2, (from.y() + to.y()) / 2);
    if (points == 2)
        pixels = {from, to};
    else if (points == 4)
        pixels = {from, QPoint(to.x(), from.y()), to, QPoint(from.x(), to.y())};
    else
        pixels = {from, QPoint(mid.x(), from.y()), QPoint(to.x(), from.y()), QPoint(to.x(), mid.y()),
                  to,   QPoint(mid.x(), to.y()),   QPoint(from.x(), to.y()), QPoint(from.x(), mid.y())};
    QJsonObject geometry;
    // Members are numbered from 1 while the list counts from 0.
    for (int k = 0; k < pixels.size(); ++k) {
        const QPoint device = toDevice(pixels.at(k));
        geometry.insert(QStringLiteral("x%1").arg(k + 1), device.x());
        geometry.insert(QStringLiteral("y%1").arg(k + 1), device.y());
    }
    return geometry;
}

// The members of 'held' that 'expected' names.
QJsonObject sameMembers(const QJsonObject &held, const QJsonObject &expected)
{
    // Members that only 'held' has are left out, so extra data from the page does not fail a
    // comparison. A member missing from 'held' yields an undefined value, which
    // QJsonObject::insert() does not store, so the result is shorter than 'expected' and the
    // comparison fails.
    QJsonObject picked;
    for (auto it = expected.begin(); it != expected.end(); ++it)
        picked.insert(it.key(), held.value(it.key()));
    return picked;
}

// Walks down one key at a time, using the by-value parameter as its cursor. A missing key or a
// value that is no object turns into an empty object, so a broken path ends in an empty result and
// not in an error.
QJsonObject at(QJsonObject object, const QStringList &path)
{
    for (const QString &key : path)
        object = object.value(key).toObject();
    return object;
}

// The first rule of a page's rule record, which keeps the rule itself or
// the rules by number.
QJsonObject firstRuleOf(const QJsonObject &record)
{
    return record.contains(QLatin1String("rule_number1")) ? record.value(QLatin1String("rule_number1")).toObject()
                                                          : record;
}

// QJsonObject keeps its keys sorted, so equal objects give equal text whatever order they were
// filled in. Comparing the text also makes a failed QCOMPARE print the coordinates.
QString dump(const QJsonObject &object)
{
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

} // namespace RuleDrawingTest

// Qt Test runs initTestCase() and cleanupTestCase() once, and init() and cleanup() around every
// data row. The simulator and the logged-in session are therefore shared by all rows, while each
// row gets a new tab. What a row saves stays in the recorder for the rows after it.
class tst_RuleDrawingDevsim : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();
    // Qt Test takes the _data suffix as the table for the slot of the same name and does not run
    // it as a test of its own.
    void dragSaveRefresh_data();
    void dragSaveRefresh();

private:
    // Returns false when the tab's waiting dialog is still there after waitMs.
    bool waitEnds();
    void open(int function);
    QWidget *editor(int function) const;
    QPoint pictureOrigin(int function) const;
    QVariantMap channelRecord(int function, const QString &channel) const;
    bool ruleShown(int function, bool line) const;
    QJsonObject lastSetData(const QString &deviceFunction);
    void drag(QWidget *page, QPoint from, QPoint to);

    // Holds the database files. Being declared first, it is destroyed last, after the tab and the
    // simulator.
    QTemporaryDir m_dir;
    DevsimProcess m_devsim;
    // Owned by the test and deleted in cleanupTestCase(). It stays null if the set-up stops before
    // the session is created.
    DeviceIteminfo *m_session = nullptr;
    std::unique_ptr<ktSetupWidget> m_tab;
    // Texts the tab reports through its notice sink. They become the failure message when Save
    // leads to no Set request.
    QStringList m_notices;
};

// The order counts: the simulator must run before the session is filled in, because the port is
// asked from it, and the session must be logged in before the device source offers it to the tab.
void tst_RuleDrawingDevsim::initTestCase()
{
    using namespace RuleDrawingTest;
    QVERIFY(m_dir.isValid());
    qRegisterMetaType<DeviceIteminfo *>();
    // The rule kinds are later picked in the combo boxes by texts from this table. With the
    // environment variable unset the path would start at /resources.
    LanguageTable::load(qEnvironmentVariable("ZELVO_SOURCE_DIR") + QStringLiteral("/resources/Language/ENU.xml"));
    registerSqlCipherDriver();
    // Each database gets its own file in the temporary directory, such as base.db.
    // cleanupTestCase() closes them in the reverse order.
    for (const char *name : {"base", "Local", "Alarm"})
        QVERIFY(BaseQueries::startFromTemplate(QLatin1String(name), m_dir.filePath(QLatin1String(name) + QStringLiteral(".db"))));
    QVERIFY(QDir().mkpath(LocalConfig::instance()->faceCacheDir));
    deviceLoginMode = 0;
    DeviceSessionServices::install();
    QVERIFY2(m_devsim.start(QJsonObject{{"devices", QJsonArray{recorder()}}}), qPrintable(m_devsim.errorText()));
    m_session = new DeviceIteminfo(true, nullptr);
    m_session->ID = 552;
    m_session->Name = QStringLiteral("Recorder A");
    m_session->ChannelNum = 2;
    m_session->Address = QStringLiteral("127.0.0.1");
    m_session->Port = static_cast<quint16>(m_devsim.devicePort(QStringLiteral("a")));
    m_session->User = QStringLiteral("admin");
    m_session->Password = QString::fromLatin1(password);
    m_session->login(0, 1, QString());
    // The login completes while the event loop runs, which the QTRY macros keep going. The AI menu
    // gets its own wait, so it need not be there yet at the moment the status turns to 1.
    QTRY_COMPARE_WITH_TIMEOUT(m_session->m_LoginStatus, 1, waitMs);
    QTRY_VERIFY_WITH_TIMEOUT(!m_session->m_AiMenu.isEmpty(), waitMs);
    QVERIFY(m_session->SupportFaceOP);
    // The lambda reads m_session through 'this' at each call, so the source has to be taken away
    // again before the session is deleted.
    AiDeviceList::setDeviceSource([this]() { return QList<DeviceIteminfo *>{m_session}; });
}

// Leaves the tab with the recorder selected and no waiting dialog open, which is the state
// dragSaveRefresh() starts from.
void tst_RuleDrawingDevsim::init()
{
    // Cleared before the new tab gets its sink, so that notices of the previous row do not show up
    // in this one.
    m_notices.clear();
    m_tab = std::make_unique<ktSetupWidget>();
    m_tab->setNoticeSink([this](const QString &text) { m_notices << text; });
    m_tab->resize(1600, 1000);
    m_tab->show();
    const QList<QListWidgetItem *> items = m_tab->form().m_pListGroup->findItems("Recorder A", Qt::MatchExactly);
    QVERIFY(!items.isEmpty());
    m_tab->OnSingleClicked(items.first());
    QVERIFY(waitEnds());
}

void tst_RuleDrawingDevsim::cleanup()
{
    // The tab goes after each row, so none is left when cleanupTestCase() deletes the session.
    m_tab.reset();
}

void tst_RuleDrawingDevsim::cleanupTestCase()
{
    // Qt Test also calls this slot after a failed initTestCase(), hence the null check below. The
    // empty source comes first so that the device list no longer hands out the session about to be
    // deleted.
    AiDeviceList::setDeviceSource({});
    if (m_session != nullptr) {
        m_session->logout(false);
        delete m_session;
    }
    for (const char *name : {"Alarm", "Local", "base"})
        DataBaseWrap::closeDataBase(QLatin1String(name));
}

bool tst_RuleDrawingDevsim::waitEnds()
{
    // The condition is tested before any waiting, so this returns true at once if no dialog is
    // open. Call it after the action whose dialog it is to wait for. Events are processed
    // meanwhile, which lets the reply arrive and close the dialog.
    return QTest::qWaitFor([this] { return m_tab->waitDialog() == nullptr; }, RuleDrawingTest::waitMs);
}

// Calls the slot of the page's button directly. A new drawing page needs a case here and, if it
// has a widget class of its own, a branch in pictureOrigin(), channelRecord() and ruleShown() as
// well.
void tst_RuleDrawingDevsim::open(int function)
{
    switch (function) {
    case ktSetupWidget::FuncFD: m_tab->btnFDetectionClicked(); break;
    case ktSetupWidget::FuncPVD: m_tab->btnPVDetectionClicked(); break;
    case ktSetupWidget::FuncPID: m_tab->btnPIDClicked(); break;
    case ktSetupWidget::FuncLCD: m_tab->btnLCDClicked(); break;
    case ktSetupWidget::FuncCC: m_tab->btnCCountingClick(); break;
    case ktSetupWidget::FuncHM: m_tab->btnHMapClicked(); break;
    case ktSetupWidget::FuncCD: m_tab->btnCDClicked(); break;
    case ktSetupWidget::FuncQD: m_tab->btnQDClicked(); break;
    case ktSetupWidget::FuncLPD: m_tab->btnLPDClicked(); break;
    default: QFAIL("no drawing page");
    }
}

// The helpers below find the page's class by qobject_cast on this pointer. A null editor fails
// every cast and so ends in their fallback values.
QWidget *tst_RuleDrawingDevsim::editor(int function) const
{
    return m_tab->pageOps(function).editor;
}

// Where the channel picture starts within the page. Mouse positions are relative to the page, so
// the test adds this to its picture pixels. LPD and QD have no branch of their own: they go
// through the PVD and CD widgets.
QPoint tst_RuleDrawingDevsim::pictureOrigin(int function) const
{
    QWidget *page = editor(function);
    if (auto *fd = qobject_cast<ktSetupFDWidget *>(page))
        return fd->canvas().pictureOrigin;
    if (auto *pvd = qobject_cast<ktSetupPVDWidget *>(page))
        return pvd->canvas().pictureOrigin;
    if (auto *hm = qobject_cast<ktSetupHMWidget *>(page))
        return hm->canvas().pictureOrigin;
    if (auto *cd = qobject_cast<ktSetupCDWidget *>(page))
        return cd->canvas().pictureOrigin;
    if (auto *pid = qobject_cast<ktSetupPidWidget *>(page))
        return pid->rules().canvas.pictureOrigin;
    if (auto *lcd = qobject_cast<ktSetupLcdWidget *>(page))
        return lcd->rules().canvas.pictureOrigin;
    if (auto *cc = qobject_cast<ktSetupCCountWidget *>(page))
        return cc->engine().pictureOrigin;
    return QPoint();
}

// The pages keep what they read from the device in different places: some offer values(), others
// the getMap of their rules. An unknown page or channel gives an empty map, which then fails the
// geometry comparison.
QVariantMap tst_RuleDrawingDevsim::channelRecord(int function, const QString &channel) const
{
    QWidget *page = editor(function);
    if (auto *fd = qobject_cast<ktSetupFDWidget *>(page))
        return fd->values().value(channel);
    if (auto *pvd = qobject_cast<ktSetupPVDWidget *>(page))
        return pvd->values().value(channel);
    if (auto *hm = qobject_cast<ktSetupHMWidget *>(page))
        return hm->values().value(channel);
    if (auto *cd = qobject_cast<ktSetupCDWidget *>(page))
        return cd->values().value(channel);
    if (auto *pid = qobject_cast<ktSetupPidWidget *>(page))
        return pid->rules().getMap.value(channel);
    if (auto *lcd = qobject_cast<ktSetupLcdWidget *>(page))
        return lcd->rules().getMap.value(channel);
    if (auto *cc = qobject_cast<ktSetupCCountWidget *>(page))
        return cc->values().value(channel);
    return {};
}

// Whether the last paint drew the channel's rule whole (an outline closed on
// every side, or a line with distinct ends).
bool tst_RuleDrawingDevsim::ruleShown(int function, bool line) const
{
    // Only the face detection page tells a line from an area here, as it can draw both. The other
    // pages have a single flag, and 'line' is ignored for them.
    QWidget *page = editor(function);
    if (auto *fd = qobject_cast<ktSetupFDWidget *>(page))
        return line ? fd->isLineComplete() : fd->canvas().ruleComplete;
    if (auto *pvd = qobject_cast<ktSetupPVDWidget *>(page))
        return pvd->canvas().ruleComplete;
    if (auto *hm = qobject_cast<ktSetupHMWidget *>(page))
        return hm->canvas().ruleComplete;
    if (auto *cd = qobject_cast<ktSetupCDWidget *>(page))
        return cd->canvas().ruleComplete;
    if (auto *pid = qobject_cast<ktSetupPidWidget *>(page))
        return pid->rules().ruleComplete[1];
    if (auto *lcd = qobject_cast<ktSetupLcdWidget *>(page))
        return lcd->rules().ruleComplete[1];
    if (auto *cc = qobject_cast<ktSetupCCountWidget *>(page))
        return cc->engine().ruleDrawn;
    return false;
}

// The "data" of the last Set request of the function the recorder received.
QJsonObject tst_RuleDrawingDevsim::lastSetData(const QString &deviceFunction)
{
    // The request also tells the simulator to clear its log, so each call covers what came in
    // since the call before. dragSaveRefresh() relies on this by calling once ahead of Save and
    // dropping the result.
    const QJsonObject reply = m_devsim.control({{"cmd", "ai_requests"}, {"device", "a"}, {"clear", true}});
    QJsonObject data;
    for (const QJsonValue &request : reply.value("requests").toArray()) {
        const QJsonObject r = request.toObject();
        // For "FD" the type looked for is AI_setupSet_FD. A later match overwrites an earlier one,
        // and without a match the result stays empty.
        if (r.value("msgType").toString() == QStringLiteral("AI_setupSet_") + deviceFunction)
            data = r.value("data").toObject();
    }
    return data;
}

// Press, moves in steps of 10 pixels with the button held, release: what
// the operator's drag sends the page.
void tst_RuleDrawingDevsim::drag(QWidget *page, QPoint from, QPoint to)
{
    QTest::mousePress(page, Qt::LeftButton, Qt::NoModifier, from);
    const QPoint span = to - from;
    // The longer side sets the number of steps: a drag of 120 by 120 takes 120 / 10 + 1 = 13 moves
    // of about 9 pixels. The added 1 gives a zero-length drag one move and keeps the division
    // below from having a zero divisor. The last move lands exactly on 'to'.
    const int steps = qMax(qAbs(span.x()), qAbs(span.y())) / 10 + 1;
    for (int i = 1; i <= steps; ++i) {
        // A move event names no button as its cause, and the held one appears only in the buttons
        // state. That state is what marks the move as part of a drag.
        QMouseEvent move(QEvent::MouseMove, from + span * i / steps, Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(page, &move);
    }
    QTest::mouseRelease(page, Qt::LeftButton, Qt::NoModifier, to);
}

void tst_RuleDrawingDevsim::dragSaveRefresh_data()
{
    // The column types must match those in QFETCH, and each row must stream its values in this
    // order. That is why the enumerators are cast to int in the rows.
    QTest::addColumn<int>("function");
    // The recorder's name for the function, used in the Set message type and in the simulator's
    // set-up. It can differ from the tab's short form, as HeatMap and CrossCount do.
    QTest::addColumn<QString>("deviceFunction");
    QTest::addColumn<QString>("channel");
    // The combo box choosing what is drawn, and the UI text chosen in it
    // (none: the page's first choice draws).
    QTest::addColumn<QString>("kindCombo");
    // Number of a text in the language table. It is not read when kindCombo is empty, so those
    // rows carry 0.
    QTest::addColumn<int>("kindText");
    QTest::addColumn<QString>("saveButton");
    QTest::addColumn<QString>("refreshButton");
    // Where the shape is: "rule_rect" or "rule_line", with its number of
    // points; the rule's "rule_kind" sent where the page has one.
    QTest::addColumn<QString>("geometry");
    QTest::addColumn<int>("points");
    QTest::addColumn<QString>("ruleKind");

    QTest::newRow("face detection, rectangle")
        << int(ktSetupWidget::FuncFD) << "FD" << "CH1" << "m_CombFDruleKind" << 1622 << "m_BtnFDsave"
        << "m_BtnFDrefresh" << "rule_rect" << 4 << "Rect";
    // Uses CH2, since by now CH1 holds the rectangle that the row above saved.
    QTest::newRow("face detection, line")
        << int(ktSetupWidget::FuncFD) << "FD" << "CH2" << "m_CombFDruleKind" << 1623 << "m_BtnFDsave"
        << "m_BtnFDrefresh" << "rule_line" << 2 << "Line";
    QTest::newRow("people and vehicles") << int(ktSetupWidget::FuncPVD) << "PVD" << "CH1" << "m_CombPVDdetectionRange"
                                         << 1061 << "m_BtnPVDsave" << "m_BtnPVDrefresh" << "rule_rect" << 4 << "";
    // Same controls as the people and vehicles row; only the function and its device name differ.
    QTest::newRow("licence plates") << int(ktSetupWidget::FuncLPD) << "LPD" << "CH1" << "m_CombPVDdetectionRange"
                                    << 1061 << "m_BtnPVDsave" << "m_BtnPVDrefresh" << "rule_rect" << 4 << "";
    QTest::newRow("intrusion") << int(ktSetupWidget::FuncPID) << "PID" << "CH1" << "" << 0 << "m_BtnSave"
                               << "m_BtnRefresh" << "rule_rect" << 4 << "";
    QTest::newRow("line crossing") << int(ktSetupWidget::FuncLCD) << "LCD" << "CH1" << "" << 0 << "m_BtnSave"
                                   << "m_BtnRefresh" << "rule_line" << 2 << "";
    QTest::newRow("heat map") << int(ktSetupWidget::FuncHM) << "HeatMap" << "CH1" << "" << 0 << "m_BtnHMsave"
                              << "m_BtnHMrefresh" << "rule_rect" << 4 << "";
    // Eight points: these two pages store an area as a polygon with the midpoints of its sides, so
    // x5/y5 to x8/y8 are checked too.
    QTest::newRow("crowd density") << int(ktSetupWidget::FuncCD) << "CD" << "CH1" << "m_ComboxDTyperange" << 1061
                                   << "m_BtnSave_3" << "m_BtnRefresh_3" << "rule_rect" << 8 << "";
    QTest::newRow("queue") << int(ktSetupWidget::FuncQD) << "QD" << "CH1" << "m_ComboxDTyperange" << 1061
                           << "m_BtnSave_3" << "m_BtnRefresh_3" << "rule_rect" << 8 << "";
    QTest::newRow("cross counting") << int(ktSetupWidget::FuncCC) << "CrossCount" << "CH1" << "" << 0
                                    << "m_BtnCCsave" << "m_BtnCCrefresh" << "rule_line" << 2 << "";
}

// Checks the shape at four places in turn: in the request sent, in the rule the recorder holds, in
// the record the page reads back and in what it paints. A failure thus shows at which stage the
// shape was lost.
void tst_RuleDrawingDevsim::dragSaveRefresh()
{
    using namespace RuleDrawingTest;
    QFETCH(int, function);
    QFETCH(QString, deviceFunction);
    QFETCH(QString, channel);
    QFETCH(QString, kindCombo);
    QFETCH(int, kindText);
    QFETCH(QString, saveButton);
    QFETCH(QString, refreshButton);
    QFETCH(QString, geometry);
    QFETCH(int, points);
    QFETCH(QString, ruleKind);

    open(function);
    QVERIFY(waitEnds());
    QWidget *page = editor(function);
    QVERIFY(page != nullptr);
    QTRY_VERIFY_WITH_TIMEOUT(page->isVisible(), waitMs);

    // The channel, then what is to be drawn, chosen as the operator does.
    auto choose = [](QComboBox *combo, const QString &text) {
        // setCurrentIndex() does not emit activated() or textActivated(), which Qt keeps for a
        // choice made by the user. They are emitted by hand so that page code connected to them
        // runs as well.
        const int index = combo->findText(text);
        QVERIFY2(index >= 0, qPrintable(combo->objectName() + QStringLiteral(" lacks ") + text));
        combo->setCurrentIndex(index);
        emit combo->activated(index);
        emit combo->textActivated(text);
    };
    const QList<QComboBox *> combos = page->findChildren<QComboBox *>();
    QComboBox *channels = nullptr;
    // Leaving out the first letter matches both "Channel" and "channel" in the object names. If
    // several combo boxes match, the last one is taken.
    for (QComboBox *combo : combos) {
        if (combo->objectName().contains(QLatin1String("hannel")))
            channels = combo;
    }
    QVERIFY(channels != nullptr);
    const int channelIndex = channels->findText(channel);
    QVERIFY(channelIndex >= 0);
    if (channels->currentIndex() != channelIndex)
        choose(channels, channel);
    if (!kindCombo.isEmpty()) {
        auto *kind = page->findChild<QComboBox *>(kindCombo);
        QVERIFY(kind != nullptr);
        // The rule's choices are open while the function is on.
        if (!kind->isEnabled()) {
            // The switch is found by its name ending in "enable", in any case. It is clicked only
            // while the combo box is disabled, because a click on a function already on could turn
            // it off.
            KTAlarmConfigBtn *enable = nullptr;
            for (KTAlarmConfigBtn *button : page->findChildren<KTAlarmConfigBtn *>()) {
                if (button->objectName().endsWith(QLatin1String("enable"), Qt::CaseInsensitive))
                    enable = button;
            }
            QVERIFY(enable != nullptr);
            QTest::mouseClick(enable, Qt::LeftButton);
        }
        QTRY_VERIFY_WITH_TIMEOUT(kind->isEnabled(), waitMs);
        choose(kind, LanguageTable::text(kindText));
    }
    // repaint() paints before it returns, unlike update(), so the origin read next follows a paint
    // with the chosen channel and kind.
    page->repaint();

    // The drag, over the picture's middle.
    const QPoint origin = pictureOrigin(function);
    // Both points are picture pixels. The origin is added for the mouse events only;
    // expectedGeometry() takes them as they are.
    const QPoint from(100, 60);
    const QPoint to(220, 180);
    drag(page, origin + from, origin + to);
    page->repaint();
    const QString shotFolder = qEnvironmentVariable("ZELVO_E2E_SHOTS");
    // Turns the row's name into part of a file name: "face detection, line" becomes
    // "face-detection-line". Pictures are saved only if the environment variable names a folder.
    const QString shotName = QString::fromLatin1(QTest::currentDataTag()).replace(QRegularExpression("[^a-z]+"), "-");
    if (!shotFolder.isEmpty()) {
        QDir().mkpath(shotFolder);
        m_tab->grab().save(shotFolder + QStringLiteral("/rule-") + shotName + QStringLiteral("-drawn.png"));
    }

    // Saved: the Set request and the rule the recorder holds are the drawn
    // shape.
    const QJsonObject expected = expectedGeometry(points, from, to);
    auto *save = page->findChild<QPushButton *>(saveButton);
    QVERIFY(save != nullptr);
    // Emptied so that a failure message below shows only what was reported during the save.
    m_notices.clear();
    lastSetData(deviceFunction);
    QTest::mouseClick(save, Qt::LeftButton);
    QVERIFY(waitEnds());
    // Empty if no Set request came or if it lacks this channel, and then the collected notices are
    // printed.
    const QJsonObject sent = at(lastSetData(deviceFunction), {"channel_info", channel, "rule_info", "rule_number1"});
    QVERIFY2(!sent.isEmpty(), qPrintable(m_notices.join(" | ")));
    QCOMPARE(dump(sameMembers(sent.value(geometry).toObject(), expected)), dump(expected));
    if (!ruleKind.isEmpty())
        QCOMPARE(sent.value("rule_kind").toString(), ruleKind);
    // Asks the simulator for its own state, since a correct request does not yet prove that the
    // rule was stored. The stored rules are found under "get", as in recorder().
    const QJsonObject held = m_devsim.control({{"cmd", "ai_setup"}, {"device", "a"}, {"function", deviceFunction}});
    const QJsonObject heldRule = at(held, {"get", channel, "rule_info", "rule_number1"});
    QCOMPARE(dump(sameMembers(heldRule.value(geometry).toObject(), expected)), dump(expected));

    // Refreshed: the page reads the rule back and paints it.
    auto *refresh = page->findChild<QPushButton *>(refreshButton);
    QVERIFY(refresh != nullptr);
    QTest::mouseClick(refresh, Qt::LeftButton);
    QVERIFY(waitEnds());
    // The page may show another channel after the refresh. The choice is repeated only then, so
    // that the paint below is of the channel under test.
    if (channels->currentText() != channel)
        choose(channels, channel);
    page->repaint();
    const QVariantMap record = channelRecord(function, channel);
    // Some pages keep the rule under rule_info, either directly or by number, and others keep
    // rule_number1 at the top of the record. If neither is there, the result is an empty object
    // and the comparison fails.
    const QJsonObject reread = record.contains(QStringLiteral("rule_info"))
                                   ? firstRuleOf(record.value(QStringLiteral("rule_info")).toJsonObject())
                                   : record.value(QStringLiteral("rule_number1")).toJsonObject();
    QCOMPARE(dump(sameMembers(reread.value(geometry).toObject(), expected)), dump(expected));
    QVERIFY(ruleShown(function, geometry == QLatin1String("rule_line")));
    if (!shotFolder.isEmpty())
        m_tab->grab().save(shotFolder + QStringLiteral("/rule-") + shotName + QStringLiteral("-reread.png"));
}

// Supplies main() with the application object the widgets need. The moc file is included after it
// because the Q_OBJECT class is defined in this source file and must be complete at that point.
QTEST_MAIN(tst_RuleDrawingDevsim)
#include "tst_ruledrawingdevsim.moc"

