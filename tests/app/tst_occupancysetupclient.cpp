// The real client's occupancy set-up and statistics (page 20, tabs 3 and 4)
// on devsim: recorder "A" has ten channels (CH1 and CH2 in group 1, CH3 in
// group 2, CH4 to CH8 counting on their own, CH9 and CH10 not counting),
// three groups, the alarm outputs "Local->1" and "CH2->1", four advertising
// pictures of one colour each and a seeded day of counts. The operator
// drives it with the real pointer and keyboard: the set-up tables, a
// grouped channel's greyed switch and the group's camera picker, a time
// window refused before anything is sent, the alarm pop-up of CH4, Apply
// and what devsim then holds and counts, the advertising view rotating the
// pictures in name order, CH3's cross-count editor over its live video, a
// Day search with its pies and its export. What A received and holds is
// read from devsim's control port.
#include "core/languagetable.h"
#include "storage/sqlcipher/sqlcipherdriver.h"
#include "support/blockstripreader.h"
#include "support/clientdriver.h"
#include "support/clientscreen.h"
#include "support/demoinstall.h"
#include "support/devsimprocess.h"
#include "support/probedinput.h"
#include "support/privatexdisplay.h"
#include "support/testtimescale.h"
#include "support/widgetprobeclient.h"

#include <QBuffer>
#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

namespace {

const QString setupClientPassword = QStringLiteral("SceneSetup#2026");
const QString setupDevicePassword = QStringLiteral("Admin#2058");
const QString recorderA = QStringLiteral("nvra");
const int recorderChannels = 10;
// The window's real-time poll, shortened for the test
// (ZELVO_OCCUPANCY_POLL_MS): the capacity set is seen at its next tick.
const int pollMs = 2000;
const QString configSetPath = QStringLiteral("/API/AI/Scenario/CC/Config/Set");
const QString crossCountPath = QStringLiteral("/API/AI/Setup/CrossCount/");

// Item roles of the set-up tables.
const int roleUsable = 257;
const int roleValue = 258;
const int roleLatch = 259;
const int roleOutputs = 260;

// The advertising pictures by name, each one colour: shown in name order.
struct Picture
{
    const char *name;
    QColor colour;
};
const Picture pictures[] = {{"d-winter.png", QColor(230, 200, 20)},
                            {"a-spring.png", QColor(220, 30, 30)},
                            {"c-autumn.png", QColor(30, 60, 220)},
                            {"b-summer.png", QColor(30, 190, 60)}};

// The first eight slice colours of the statistics pies.
const QColor pieColours8[] = {QColor(66, 233, 125), QColor(13, 142, 154), QColor(209, 169, 83), QColor(228, 238, 118),
                              QColor(88, 145, 231), QColor(82, 98, 168),   QColor(102, 0, 102), QColor(0, 0, 102)};

QByteArray solidPng(const QColor &colour)
{
    QImage picture(320, 180, QImage::Format_RGB32);
    picture.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    return bytes;
}

// The picture whose colour is nearest to c, -1 when none is near.
int pictureOf(const QColor &c)
{
    int found = -1;
    int best = 60;
    for (int i = 0; i < int(sizeof pictures / sizeof pictures[0]); ++i) {
        const QColor &p = pictures[i].colour;
        const int distance = qAbs(p.red() - c.red()) + qAbs(p.green() - c.green()) + qAbs(p.blue() - c.blue());
        if (distance < best) {
            best = distance;
            found = i;
        }
    }
    return found;
}

QJsonObject sceneRecorder()
{
    // Ten counted channels: CH1, CH2 for group 1, CH3 for group 2, CH4 to
    // CH8 on their own, CH9 and CH10 switched off.
    QJsonArray channels;
    for (int channel = 0; channel < recorderChannels; ++channel)
        channels.append(QJsonObject{{"channel", channel}, {"object", "Person"}, {"capacity", 50}, {"switch", channel < 8}});
    const QJsonArray groups{QJsonObject{{"id", 0}, {"name", "Hall"}, {"channels", QJsonArray{0, 1}}},
                            QJsonObject{{"id", 1}, {"name", "Stairs"}, {"channels", QJsonArray{2}}},
                            QJsonObject{{"id", 2}, {"name", "Yard"}, {"channels", QJsonArray()}}};
    QJsonArray shown;
    for (const Picture &picture : pictures)
        shown.append(QJsonObject{{"name", picture.name},
                                 {"data", QString::fromLatin1(solidPng(picture.colour).toBase64())}});
    const QJsonObject occupancy{{"channels", channels},
                                {"groups", groups},
                                {"pictures", shown},
                                // Stretched at start: keeping the aspect is the operator's tick.
                                {"advertising", QJsonObject{{"on", false}, {"stretch", true}, {"seconds", 5}}},
                                {"alarm_outputs", QJsonArray{"Local->1", "CH2->1"}}};
    return QJsonObject{{"id", recorderA},
                       {"name", "A"},
                       {"class", "nvr"},
                       {"channels", recorderChannels},
                       {"media", QJsonObject{{"loop_seconds", 4}}},
                       {"device_info", QJsonObject{{"support_face_config", true}}},
                       {"occupancy", occupancy},
                       {"users", QJsonArray{DevsimProcess::user(QStringLiteral("admin"), setupDevicePassword)}}};
}

QString compact(const QJsonValue &value)
{
    if (value.isObject())
        return QString::fromUtf8(QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact));
    if (value.isArray())
        return QString::fromUtf8(QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact));
    return value.toVariant().toString();
}

// A copy of object with the member at path ("channel_info/CH4/chn_buzzer") set.
QJsonObject withMember(QJsonObject object, const QStringList &path, const QJsonValue &value)
{
    if (path.size() == 1) {
        object.insert(path.first(), value);
        return object;
    }
    object.insert(path.first(), withMember(object.value(path.first()).toObject(), path.mid(1), value));
    return object;
}

} // namespace

class tst_OccupancySetupClient : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void cleanup();
    void setupTabFillsBothTables();
    void groupPickerListsMembersAndFreeChannels();
    void startAfterEndIsRefusedBeforeSending();
    void alarmPopupWritesTheRow();
    void applySendsTheEditedConfiguration();
    void headerAllOnSwitchesFreeChannelsOnly();
    void advertisingRotatesPicturesInNameOrder();
    void crossCountEditorOverLiveVideo();
    void daySearchShowsPiesAndExports();
    void freeCountFollowsTheNewCapacity();

private:
    bool startClient();
    QImage shot(const QString &name) const
    {
        return m_screen.grab(name.isEmpty() ? QString() : QStringLiteral("occupancysetup-") + name);
    }
    // A click that the client never takes for the second half of a double
    // click: one on the spot just clicked waits out the double-click time.
    bool click(const QPoint &at)
    {
        const int doubleClickMs = 700;
        if (m_sinceClick.isValid() && (at - m_lastClick).manhattanLength() < 10 && m_sinceClick.elapsed() < doubleClickMs)
            QTest::qWait(int(doubleClickMs - m_sinceClick.elapsed()));
        m_lastClick = at;
        m_sinceClick.start();
        return m_screen.click(at);
    }
    bool clickWidget(const QJsonObject &widget)
    {
        return widget.value("visible").toBool() && click(WidgetProbeClient::rectOf(widget).center());
    }
    bool clickPath(const QString &path) { return clickWidget(m_probe.widget(path)); }
    bool noticeSeen(int textId) { return m_probe.notices().contains(LanguageTable::text(textId)); }
    // Closes the notices shown by their title bars: they stand over the
    // page's bottom right corner, where Apply is.
    bool closeNotices()
    {
        for (const QJsonValue &button : m_probe.widgets(QStringLiteral("tooltip/dialog_titlebar/toolbutton"))) {
            if (button.toObject().value("visible").toBool() && !clickWidget(button.toObject()))
                return false;
        }
        return QTest::qWaitFor([&] { return !m_probe.visible(QStringLiteral("tooltip"), QStringLiteral("Widget_Popup")); },
                               TestTimeScale::ms(30000));
    }
    bool clickTab(const char *name)
    {
        return clickWidget(m_probe.widget(QStringLiteral("AI_Scene/") + QLatin1String(name), QStringLiteral("KTFaceDevBtn")));
    }
    bool clickListEntry(const QString &list, const QString &name);
    bool chooseInCombo(const QJsonObject &combo, const QString &text);
    // Replaces what an editor shows by typing, as an operator does, and
    // leaves it with Tab so that the table takes the value.
    bool typeInto(const QJsonObject &editor, const QString &text);
    // Types into a date or time editor, section by section.
    bool typeSections(const QJsonObject &editor, const QString &digits);
    bool stepTime(const QString &table, const QJsonObject &editor, const QTime &target);
    bool focusMain();
    // Where two JSON values differ, member by member.
    static QStringList differences(const QJsonValue &a, const QJsonValue &b, const QString &path = QString());
    QJsonArray channelRows(const QList<int> &roles = {})
    {
        return m_probe.roleCells(QStringLiteral("m_tableViewChannel"), roles);
    }
    QJsonArray groupRows(const QList<int> &roles = {}) { return m_probe.roleCells(QStringLiteral("m_tableViewGroup"), roles); }
    static QJsonObject cell(const QJsonArray &rows, int row, int column)
    {
        return rows.at(row).toArray().at(column).toObject();
    }
    static QJsonValue role(const QJsonArray &rows, int row, int column, int role)
    {
        return cell(rows, row, column).value("roles").toObject().value(QString::number(role));
    }
    QJsonObject configState() { return m_devsim.control({{"cmd", "occupancy_config"}, {"device", recorderA}}); }
    QJsonArray aiRequests(bool clear = false)
    {
        return m_devsim.control({{"cmd", "ai_requests"}, {"device", recorderA}, {"clear", clear}})
            .value("requests")
            .toArray();
    }
    QStringList aiPaths(const QString &prefix, bool clear = false)
    {
        QStringList paths;
        for (const QJsonValue &r : aiRequests(clear)) {
            const QString path = r.toObject().value("path").toString();
            if (path.startsWith(prefix))
                paths << path;
        }
        return paths;
    }
    int mediaSessions()
    {
        return m_devsim.control({{"cmd", "sessions"}, {"device", recorderA}}).value("media_sessions").toInt(-1);
    }
    // The shown top-level window titled title (a dialog of the client).
    QJsonObject windowTitled(const QString &title);
    bool closeDialog(const QString &title);
    // The visible check boxes of the client's pop-up lists, by their text.
    QMap<QString, QJsonObject> popupBoxes(const QStringList &texts);
    QString channelName(int channel) const { return LanguageTable::text(1573) + QString::number(channel + 1); }

    QTemporaryDir m_dir;
    PrivateXDisplay m_x;
    ClientDriver m_driver{m_x};
    ClientScreen m_screen{m_driver, m_x, m_dir.path()};
    WidgetProbeClient m_probe{m_dir.filePath(QStringLiteral("probe"))};
    DevsimProcess m_devsim;
    QProcess m_client;
    QElapsedTimer m_sinceChosen;
    QPoint m_lastClick;
    QElapsedTimer m_sinceClick;
    // What A held when the tables were filled, and the same with the edits
    // made since: what Apply must send.
    QJsonObject m_held;
    QJsonObject m_edited;
    bool m_filled = false;
    bool m_applied = false;
    QDate m_seededDate;
};

void tst_OccupancySetupClient::initTestCase()
{
    if (!ClientDriver::toolsAvailable())
        QSKIP("needs Xvfb and xdotool");
    QVERIFY(m_dir.isValid());
    LanguageTable::load(qEnvironmentVariable("ZELVO_SOURCE_DIR") + QStringLiteral("/resources/Language/ENU.xml"));
    registerSqlCipherDriver();
    const QJsonObject config{{"devices", QJsonArray{sceneRecorder()}}};
    QVERIFY2(m_devsim.start(config), qPrintable(m_devsim.errorText()));
    QString error;
    QVERIFY2(DemoConfig::installDevices(m_devsim, config, m_dir.filePath(QStringLiteral("scene.json")), &error),
             qPrintable(error));
    // A past day of counts on CH4 to CH8 for the Day search: hour 9 of
    // channel c holds 30 + c entries at most 37 (CH8).
    m_seededDate = QDate::currentDate().addDays(-3);
    for (int channel = 3; channel < 8; ++channel) {
        const QJsonObject seeded = m_devsim.control(
            {{"cmd", "occupancy_history"},
             {"device", recorderA},
             {"channel", channel},
             {"date", m_seededDate.toString(Qt::ISODate)},
             {"hours", QJsonArray{QJsonObject{{"hour", 9}, {"enter", 30 + channel}, {"exit", 10}},
                                  QJsonObject{{"hour", 15}, {"enter", 5}, {"exit", 20 + channel}}}}});
        QVERIFY2(seeded.value("ok").toBool(), qPrintable(compact(seeded)));
    }
    QVERIFY(m_x.start(QSize(1920, 1080)));
    QVERIFY(startClient());
    const auto ready = [&] {
        const QJsonObject s = m_devsim.control({{"cmd", "sessions"}, {"device", recorderA}});
        return s.value("logins").toInt() > 0 && s.value("web_sessions").toInt() > 0;
    };
    WAIT_VERIFY(ready(), 60000);
    WAIT_VERIFY(m_probe.invoke(QStringLiteral("*"), QStringLiteral("MainWindow"), QStringLiteral("openSubWindow"), 20),
                30000);
    WAIT_VERIFY(m_probe.visible(QStringLiteral("AI_Scene/m_pListGroup")), 30000);
    WAIT_VERIFY(clickListEntry(QStringLiteral("AI_Scene/m_pListGroup"), QStringLiteral("A")), 30000);
    m_sinceChosen.start();
    WAIT_VERIFY(aiPaths(QStringLiteral("/API/AI/Scenario/CC/Config/Get")).size() == 1, 30000);
    m_held = configState().value("config").toObject();
    m_edited = m_held;
}

bool tst_OccupancySetupClient::startClient()
{
    QProcessEnvironment env = m_probe.probeEnvironment();
    env.insert(QStringLiteral("ZELVO_KTNET_RETRY_MAX_MS"), QStringLiteral("300"));
    env.insert(QStringLiteral("ZELVO_OCCUPANCY_POLL_MS"), QString::number(pollMs));
    if (!m_driver.start(m_client, {QStringLiteral("scale:1")}, env))
        return false;
    if (!m_driver.typeRegistration(setupClientPassword) || !m_driver.typeLogin(setupClientPassword))
        return false;
    return QTest::qWaitFor([&] { return !m_driver.findWindow("1920x10").isEmpty(); }, TestTimeScale::ms(60000));
}

void tst_OccupancySetupClient::cleanupTestCase()
{
    ClientDriver::stop(m_client);
    m_x.stop();
}

void tst_OccupancySetupClient::cleanup()
{
    m_screen.grabOnFailure();
    if (QTest::currentTestFailed()) {
        // A pop-up or dialog left open would hold every later step.
        m_driver.key(QStringLiteral("Escape"));
        for (const QJsonValue &w : m_probe.windows()) {
            if (w.toObject().value("class").toString() == QLatin1String("Dialog_Base"))
                closeDialog(w.toObject().value("window").toString());
        }
    }
}

bool tst_OccupancySetupClient::clickListEntry(const QString &list, const QString &name)
{
    for (const QJsonValue &row : m_probe.cells(list)) {
        const QJsonObject cell = row.toArray().at(0).toObject();
        if (cell.value("text").toString() == name)
            return click(WidgetProbeClient::rectOf(cell).center());
    }
    return false;
}

bool tst_OccupancySetupClient::chooseInCombo(const QJsonObject &combo, const QString &text)
{
    const int target = combo.value("items").toArray().toVariantList().indexOf(text);
    if (target < 0) {
        qWarning("the combo offers no %s: %s", qPrintable(text), qPrintable(compact(combo)));
        return false;
    }
    const int current = combo.value("currentIndex").toInt();
    if (current == target)
        return true;
    if (!clickWidget(combo))
        return false;
    if (!QTest::qWaitFor([&] { return m_probe.visible(QStringLiteral("*"), QStringLiteral("QComboBoxPrivateContainer")); },
                         TestTimeScale::ms(30000)))
        return false;
    const QString key = target > current ? QStringLiteral("Down") : QStringLiteral("Up");
    for (int step = 0; step < qAbs(target - current); ++step) {
        if (!m_driver.key(key))
            return false;
    }
    return m_driver.key(QStringLiteral("Return"))
        && QTest::qWaitFor([&] { return !m_probe.visible(QStringLiteral("*"), QStringLiteral("QComboBoxPrivateContainer")); },
                           TestTimeScale::ms(30000));
}

bool tst_OccupancySetupClient::typeInto(const QJsonObject &editor, const QString &text)
{
    return clickWidget(editor) && focusMain() && m_driver.key(QStringLiteral("ctrl+a")) && m_driver.type(text)
        && m_driver.key(QStringLiteral("Tab"));
}

bool tst_OccupancySetupClient::focusMain()
{
    // Without a window manager a closed pop-up leaves the keyboard with no
    // window, and a click does not give it back.
    const QString main = m_driver.findWindow("1920x10");
    return !main.isEmpty() && m_driver.xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), main});
}

bool tst_OccupancySetupClient::typeSections(const QJsonObject &editor, const QString &digits)
{
    // A click on the first section takes it; each section full moves on.
    const QRect r = WidgetProbeClient::rectOf(editor);
    return editor.value("visible").toBool() && click(QPoint(r.left() + 6, r.center().y())) && focusMain()
        && m_driver.type(digits) && m_driver.key(QStringLiteral("Tab"));
}

bool tst_OccupancySetupClient::stepTime(const QString &table, const QJsonObject &editor, const QTime &target)
{
    // The table's time editors take no typed digits under the test's X
    // server (the search page's date editor does): each section is clicked
    // and stepped with the arrow keys, as far as it must go.
    const QRect r = WidgetProbeClient::rectOf(editor);
    const auto line = [&] {
        for (const QJsonValue &e : m_probe.widgets(table + QStringLiteral("/qt_spinbox_lineedit"))) {
            if (r.contains(WidgetProbeClient::rectOf(e.toObject()).center()))
                return e.toObject();
        }
        return QJsonObject();
    };
    const QRect text = WidgetProbeClient::rectOf(line());
    if (text.isEmpty())
        return false;
    const int targets[] = {target.hour(), target.minute(), target.second()};
    for (int section = 0; section < 3; ++section) {
        const QTime shown = QTime::fromString(line().value("text").toString(), QStringLiteral("HH:mm:ss"));
        if (!shown.isValid())
            return false;
        const int values[] = {shown.hour(), shown.minute(), shown.second()};
        const int steps = targets[section] - values[section];
        if (steps == 0)
            continue;
        // The centred "HH:mm:ss": a section's middle lies a third of the
        // field's width from the next one's.
        const QPoint at(text.center().x() + (section - 1) * text.width() * 31 / 100, text.center().y());
        if (!click(at) || !focusMain()
            || !m_driver.xdotool({QStringLiteral("key"), QStringLiteral("--repeat"), QString::number(qAbs(steps)),
                                  steps > 0 ? QStringLiteral("Up") : QStringLiteral("Down")}))
            return false;
        if (!QTest::qWaitFor(
                [&] {
                    const QTime now = QTime::fromString(line().value("text").toString(), QStringLiteral("HH:mm:ss"));
                    const int reached[] = {now.hour(), now.minute(), now.second()};
                    return now.isValid() && reached[section] == targets[section];
                },
                TestTimeScale::ms(30000))) {
            qWarning("section %d of %s: %s", section, qPrintable(target.toString()), qPrintable(compact(line())));
            return false;
        }
    }
    return m_driver.key(QStringLiteral("Tab"));
}

QStringList tst_OccupancySetupClient::differences(const QJsonValue &a, const QJsonValue &b, const QString &path)
{
    if (a.isObject() && b.isObject()) {
        QStringList found;
        QStringList keys = a.toObject().keys() + b.toObject().keys();
        keys.removeDuplicates();
        for (const QString &key : keys)
            found += differences(a.toObject().value(key), b.toObject().value(key), path + QLatin1Char('/') + key);
        return found;
    }
    if (a == b)
        return QStringList();
    return QStringList{QStringLiteral("%1: %2 against %3").arg(path, compact(a), compact(b))};
}

QJsonObject tst_OccupancySetupClient::windowTitled(const QString &title)
{
    for (const QJsonValue &w : m_probe.windows()) {
        if (w.toObject().value("window").toString() == title)
            return w.toObject();
    }
    return QJsonObject();
}

bool tst_OccupancySetupClient::closeDialog(const QString &title)
{
    for (const QJsonValue &button : m_probe.widgets(QStringLiteral("dialog_titlebar/toolbutton"))) {
        const QJsonObject b = button.toObject();
        if (b.value("visible").toBool() && b.value("window").toString() == title)
            return clickWidget(b)
                && QTest::qWaitFor([&] { return windowTitled(title).isEmpty(); }, TestTimeScale::ms(30000));
    }
    return false;
}

QMap<QString, QJsonObject> tst_OccupancySetupClient::popupBoxes(const QStringList &texts)
{
    QMap<QString, QJsonObject> boxes;
    for (const QJsonValue &box : m_probe.widgets(QStringLiteral("*"), QStringLiteral("QCheckBox"))) {
        const QJsonObject b = box.toObject();
        if (b.value("visible").toBool() && texts.contains(b.value("text").toString()))
            boxes.insert(b.value("text").toString(), b);
    }
    return boxes;
}

// The set-up tab fills ten channel rows and three group rows from A's
// configuration and enables its three buttons. A channel of a group shows
// its switch greyed; the free ones take theirs.
void tst_OccupancySetupClient::setupTabFillsBothTables()
{
    QVERIFY(clickTab("m_pBtnSetup"));
    WAIT_COMPARE(channelRows().size(), recorderChannels, 30000);
    WAIT_COMPARE(groupRows().size(), 3, 30000);
    for (const char *button : {"m_btnApply", "m_btnRefresh", "m_btnImage"})
        WAIT_VERIFY(m_probe.enabled(QStringLiteral("ktSceneSetup/") + QLatin1String(button)), 30000);
    const QJsonArray channels = channelRows({roleUsable, roleValue});
    for (int row = 0; row < recorderChannels; ++row) {
        QCOMPARE(cell(channels, row, 0).value("text").toString(), channelName(row));
        // CH1 to CH3 belong to groups: their switch cannot be changed.
        QCOMPARE(role(channels, row, 1, roleUsable).toBool(), row > 2);
        QCOMPARE(role(channels, row, 1, roleValue).toBool(), row >= 3 && row < 8);
    }
    const QJsonArray groups = groupRows({roleValue});
    QCOMPARE(cell(groups, 1, 0).value("text").toString(), LanguageTable::text(1968).arg(2));
    QCOMPARE(role(groups, 0, 4, roleValue).toString(), QStringLiteral("00:00:00"));
    QCOMPARE(role(groups, 0, 5, roleValue).toString(), QStringLiteral("23:59:59"));
    m_filled = true;
    shot(QStringLiteral("a-setup"));

    // A press on CH1's greyed switch changes nothing.
    QVERIFY(click(WidgetProbeClient::rectOf(cell(channels, 0, 1)).center()));
    QVERIFY(click(WidgetProbeClient::rectOf(cell(channels, 8, 1)).center()));
    WAIT_VERIFY(role(channelRows({roleValue}), 8, 1, roleValue).toBool(), 30000);
    QCOMPARE(role(channelRows({roleValue}), 0, 1, roleValue).toBool(), false);
    // And CH9 off again: the picker offers it as a free channel.
    QVERIFY(click(WidgetProbeClient::rectOf(cell(channels, 8, 1)).center()));
    WAIT_VERIFY(!role(channelRows({roleValue}), 8, 1, roleValue).toBool(), 30000);
}

// Group 1's camera picker lists its members checked and the free channels
// whose switch is off; ticking CH9 makes it a member, its switch greyed.
void tst_OccupancySetupClient::groupPickerListsMembersAndFreeChannels()
{
    if (!m_filled)
        QSKIP("needs the filled set-up tab");
    QVERIFY(click(WidgetProbeClient::rectOf(cell(groupRows(), 0, 1)).center()));
    QStringList all;
    for (int channel = 0; channel < recorderChannels; ++channel)
        all << channelName(channel);
    QMap<QString, QJsonObject> offered;
    WAIT_VERIFY((offered = popupBoxes(all)).size() == 4, 30000);
    QCOMPARE(offered.keys(), (QStringList{channelName(0), channelName(9), channelName(1), channelName(8)}));
    QVERIFY(offered.value(channelName(0)).value("checked").toBool());
    QVERIFY(offered.value(channelName(1)).value("checked").toBool());
    QVERIFY(!offered.value(channelName(8)).value("checked").toBool());
    shot(QStringLiteral("b-picker"));
    QVERIFY(clickWidget(offered.value(channelName(8))));
    WAIT_VERIFY(!role(channelRows({roleUsable}), 8, 1, roleUsable).toBool(), 30000);
    m_edited = withMember(m_edited, {"channel_info", "CH9", "channel_group"}, 0);
    QVERIFY(m_driver.key(QStringLiteral("Escape")));
    WAIT_VERIFY(popupBoxes(all).isEmpty(), 30000);
}

// Group 2 from 09:00:00 to 08:00:00: Apply shows 484 and A receives
// nothing. The end at 09:00:00 passes later (equal times).
void tst_OccupancySetupClient::startAfterEndIsRefusedBeforeSending()
{
    if (!m_filled)
        QSKIP("needs the filled set-up tab");
    const QJsonArray rows = groupRows();
    const QString table = QStringLiteral("m_tableViewGroup");
    QVERIFY(stepTime(table, cell(rows, 1, 4).value("editor").toObject(), QTime(9, 0)));
    QVERIFY(stepTime(table, cell(rows, 1, 5).value("editor").toObject(), QTime(8, 0)));
    WAIT_COMPARE(role(groupRows({roleValue}), 1, 4, roleValue).toString(), QStringLiteral("09:00:00"), 30000);
    WAIT_COMPARE(role(groupRows({roleValue}), 1, 5, roleValue).toString(), QStringLiteral("08:00:00"), 30000);
    aiRequests(true);
    m_probe.clearNotices();
    QVERIFY(clickPath(QStringLiteral("ktSceneSetup/m_btnApply")));
    WAIT_VERIFY(noticeSeen(484), 30000);
    shot(QStringLiteral("c-time-refused"));
    QVERIFY(closeNotices());
    // The notice came after the page's own check: a Set would have been
    // listed before it.
    QCOMPARE(aiPaths(configSetPath), QStringList());
    QCOMPARE(configState().value("sets").toInt(), 0);
    QVERIFY(stepTime(table, cell(groupRows(), 1, 5).value("editor").toObject(), QTime(9, 0)));
    WAIT_COMPARE(role(groupRows({roleValue}), 1, 5, roleValue).toString(), QStringLiteral("09:00:00"), 30000);
    m_edited = withMember(m_edited, {"group_info", "Group2", "start_time"}, QStringLiteral("09:00:00"));
    m_edited = withMember(m_edited, {"group_info", "Group2", "end_time"}, QStringLiteral("09:00:00"));
}

// CH4's alarm pop-up: buzzer 40 s, latch 20 s and both outputs, closed by
// its title bar, writes the row.
void tst_OccupancySetupClient::alarmPopupWritesTheRow()
{
    if (!m_filled)
        QSKIP("needs the filled set-up tab");
    const QString title = channelName(3);
    QVERIFY(click(WidgetProbeClient::rectOf(cell(channelRows(), 3, 4)).center()));
    WAIT_VERIFY(m_probe.visible(QStringLiteral("ktSceneAlarmWidget/m_CombBuzzer")), 30000);
    QVERIFY(!windowTitled(title).isEmpty());
    const QString unit = LanguageTable::text(1587);
    const QJsonObject buzzer = m_probe.widget(QStringLiteral("ktSceneAlarmWidget/m_CombBuzzer"));
    QCOMPARE(compact(buzzer.value("items")),
             compact(QJsonArray{LanguageTable::text(70), "10" + unit, "20" + unit, "40" + unit, "60" + unit}));
    QCOMPARE(buzzer.value("text").toString(), LanguageTable::text(70));
    QVERIFY(chooseInCombo(buzzer, "40" + unit));
    QVERIFY(chooseInCombo(m_probe.widget(QStringLiteral("ktSceneAlarmWidget/m_CombLatchTime")), "20" + unit));
    QVERIFY(clickPath(QStringLiteral("ktSceneAlarmWidget/m_BtnAlarmOut")));
    const QString local = LanguageTable::text(1660) + QStringLiteral("->1");
    const QString camera = LanguageTable::text(1573) + QStringLiteral("2->1");
    QMap<QString, QJsonObject> outputs;
    WAIT_VERIFY((outputs = popupBoxes({local, camera})).size() == 2, 30000);
    shot(QStringLiteral("d-alarm-outputs"));
    QVERIFY(clickWidget(outputs.value(local)));
    WAIT_VERIFY(popupBoxes({local}).value(local).value("checked").toBool(), 30000);
    QVERIFY(clickWidget(outputs.value(camera)));
    WAIT_VERIFY(popupBoxes({camera}).value(camera).value("checked").toBool(), 30000);
    QVERIFY(m_driver.key(QStringLiteral("Escape")));
    WAIT_VERIFY(popupBoxes({local, camera}).isEmpty(), 30000);
    QVERIFY(closeDialog(title));
    const auto written = [&] {
        const QJsonArray rows = channelRows({roleValue, roleLatch, roleOutputs});
        return role(rows, 3, 4, roleValue).toString() + QLatin1Char(' ') + role(rows, 3, 4, roleLatch).toString()
            + QLatin1Char(' ') + compact(role(rows, 3, 4, roleOutputs));
    };
    WAIT_COMPARE(written(), QStringLiteral("40 20 ") + compact(QJsonArray{local, camera}), 30000);
    m_edited = withMember(m_edited, {"channel_info", "CH4", "chn_buzzer"}, QStringLiteral("40"));
    m_edited = withMember(m_edited, {"channel_info", "CH4", "chn_latch_time"}, QStringLiteral("20"));
    m_edited = withMember(m_edited, {"channel_info", "CH4", "chn_alarm_out"}, QJsonArray{"Local->1", "CH2->1"});
}

// CH4's capacity 7, then Apply: A receives exactly the edited
// configuration in one Set, holds it and moves CH9 into group 1.
void tst_OccupancySetupClient::applySendsTheEditedConfiguration()
{
    if (!m_filled)
        QSKIP("needs the filled set-up tab");
    QVERIFY(typeInto(cell(channelRows(), 3, 2).value("editor").toObject(), QStringLiteral("7")));
    WAIT_COMPARE(role(channelRows({roleValue}), 3, 2, roleValue).toInt(), 7, 30000);
    m_edited = withMember(m_edited, {"channel_info", "CH4", "channel_capacity"}, 7);
    aiRequests(true);
    m_probe.clearNotices();
    QVERIFY(clickPath(QStringLiteral("ktSceneSetup/m_btnApply")));
    const bool saved = QTest::qWaitFor([&] { return noticeSeen(225); }, TestTimeScale::ms(30000));
    QVERIFY2(saved, qPrintable(QStringLiteral("notices %1, sent %2, refused %3")
                                   .arg(m_probe.notices().join(QLatin1Char('|')), aiPaths(configSetPath).join(QLatin1Char(',')),
                                        compact(configState().value("refused")))));
    QVERIFY(closeNotices());
    QCOMPARE(aiPaths(configSetPath), QStringList{configSetPath});
    const QJsonObject state = configState();
    QCOMPARE(state.value("sets").toInt(), 1);
    QVERIFY2(state.value("last_set") == QJsonValue(m_edited),
             qPrintable(differences(state.value("last_set"), m_edited).join(QStringLiteral("; "))));
    QVERIFY2(state.value("config") == QJsonValue(m_edited),
             qPrintable(differences(state.value("config"), m_edited).join(QStringLiteral("; "))));
    const QJsonObject held = m_devsim.control({{"cmd", "occupancy"}, {"device", recorderA}});
    for (const QJsonValue &group : held.value("groups").toArray()) {
        if (group.toObject().value("GroupId").toInt() == 0)
            QCOMPARE(compact(group.toObject().value("Channels")), QStringLiteral("[0,1,8]"));
    }
    m_applied = true;
    shot(QStringLiteral("e-applied"));
}

// The switch column's header menu, all on: the free channels' switches go
// on, those of grouped channels (CH9 since Apply) stay off. Refresh reads
// A's configuration again and drops the edit.
void tst_OccupancySetupClient::headerAllOnSwitchesFreeChannelsOnly()
{
    if (!m_applied)
        QSKIP("needs the configuration applied");
    const QJsonArray rows = channelRows();
    const QRect first = WidgetProbeClient::rectOf(cell(rows, 0, 1));
    // The header's arrow is the rightmost light mark in the column's title.
    const QRect title(first.left(), first.top() - first.height(), first.width(), first.height() - 2);
    const QImage band = shot(QString()).copy(title);
    int arrow = -1;
    for (int x = band.width() - 1; x >= 0 && arrow < 0; --x) {
        for (int y = 0; y < band.height(); ++y) {
            if (qGray(band.pixel(x, y)) > 170) {
                arrow = x;
                break;
            }
        }
    }
    QVERIFY(arrow > band.width() / 2);
    QVERIFY(click(QPoint(title.left() + arrow - 3, title.center().y())));
    QJsonObject menu;
    WAIT_VERIFY(!(menu = m_probe.widget(QStringLiteral("*"), QStringLiteral("QMenu"))).isEmpty()
                    && menu.value("visible").toBool(),
                30000);
    bool chosen = false;
    for (const QJsonValue &action : menu.value("actions").toArray()) {
        if (action.toObject().value("text").toString() == LanguageTable::text(1670))
            chosen = click(WidgetProbeClient::rectOf(action.toObject()).center());
    }
    QVERIFY(chosen);
    const auto switches = [&] {
        QString on;
        const QJsonArray now = channelRows({roleValue});
        for (int row = 0; row < recorderChannels; ++row)
            on += role(now, row, 1, roleValue).toBool() ? QLatin1Char('1') : QLatin1Char('0');
        return on;
    };
    WAIT_COMPARE(switches(), QStringLiteral("0001111101"), 30000);
    shot(QStringLiteral("f-all-on"));
    QVERIFY(clickPath(QStringLiteral("ktSceneSetup/m_btnRefresh")));
    WAIT_COMPARE(switches(), QStringLiteral("0001111100"), 30000);
}

// Advertising mode, keep aspect and 3 s: the live page's full-screen
// button shows the advertising view, which rotates A's pictures in name
// order; Escape returns.
void tst_OccupancySetupClient::advertisingRotatesPicturesInNameOrder()
{
    if (!m_filled)
        QSKIP("needs the filled set-up tab");
    QVERIFY(clickTab("m_pBtnSetup"));
    WAIT_VERIFY(m_probe.visible(QStringLiteral("ktSceneSetup/m_chkADvertiseMode")), 30000);
    for (const char *box : {"m_chkADvertiseMode", "m_chkKeepAspectRatic"}) {
        const QString path = QStringLiteral("ktSceneSetup/") + QLatin1String(box);
        QVERIFY(!m_probe.widget(path).value("checked").toBool());
        QVERIFY(clickPath(path));
        WAIT_VERIFY(m_probe.widget(path).value("checked").toBool(), 30000);
    }
    QVERIFY(typeInto(m_probe.widget(QStringLiteral("ktSceneSetup/m_sboxTime")), QStringLiteral("3")));
    WAIT_COMPARE(m_probe.text(QStringLiteral("ktSceneSetup/m_sboxTime/qt_spinbox_lineedit")), QStringLiteral("3"),
                 30000);
    shot(QStringLiteral("f-advertising-set"));

    QVERIFY(clickTab("m_pBtnChannel"));
    WAIT_VERIFY(m_probe.visible(QStringLiteral("m_pWidDisplay/m_pBtnadvertising")), 30000);
    QVERIFY(clickPath(QStringLiteral("m_pWidDisplay/m_pBtnadvertising")));
    const QString area = QStringLiteral("m_pWidAdvertising/m_pWidImage");
    WAIT_VERIFY(WidgetProbeClient::rectOf(m_probe.widget(QStringLiteral("m_pWidAdvertising"))).contains(QRect(0, 0, 1920, 1080)),
                30000);
    // The pictures seen, each change once, until three have shown; the
    // first may be any of them.
    QList<int> seen;
    QElapsedTimer sinceChange;
    QList<qint64> gaps;
    const bool rotated = QTest::qWaitFor(
        [&] {
            const QRect picture = WidgetProbeClient::rectOf(m_probe.widget(area));
            const int shown = pictureOf(m_screen.grab().pixelColor(picture.center()));
            if (shown >= 0 && (seen.isEmpty() || seen.last() != shown)) {
                if (!seen.isEmpty())
                    gaps << sinceChange.elapsed();
                seen << shown;
                sinceChange.start();
                if (seen.size() == 2)
                    shot(QStringLiteral("g-advertising"));
            }
            return seen.size() >= 3;
        },
        TestTimeScale::ms(30000));
    QVERIFY2(rotated, qPrintable(QStringLiteral("pictures seen: %1").arg(seen.size())));
    // Name order: a, b, c, d as pictures 1, 3, 2, 0.
    const QList<int> nameOrder{1, 3, 2, 0};
    const int first = int(nameOrder.indexOf(seen.first()));
    for (int k = 1; k < seen.size(); ++k)
        QCOMPARE(seen.at(k), nameOrder.at((first + k) % nameOrder.size()));
    // A full period of 3 s between the two changes seen whole (the clock
    // only runs late on a busy machine).
    QVERIFY2(gaps.last() >= 2500, qPrintable(QString::number(gaps.last())));
    QVERIFY(m_driver.key(QStringLiteral("Escape")));
    WAIT_VERIFY(m_probe.visible(QStringLiteral("AI_Scene")), 30000);
    WAIT_VERIFY(!WidgetProbeClient::rectOf(m_probe.widget(QStringLiteral("m_pWidAdvertising"))).contains(QRect(0, 0, 1920, 1080)),
                30000);
}

// CH3's settings button opens the editor titled CH3 over CH3's live video;
// A is asked Range, then Get; Save sends CH3's rule with every other
// channel as received; closing leaves no media session of the editor.
void tst_OccupancySetupClient::crossCountEditorOverLiveVideo()
{
    if (!m_filled)
        QSKIP("needs the filled set-up tab");
    QVERIFY(clickTab("m_pBtnSetup"));
    WAIT_VERIFY(m_probe.visible(QStringLiteral("m_tableViewChannel")), 30000);
    const int sessionsBefore = mediaSessions();
    aiRequests(true);
    const QString title = channelName(2);
    QVERIFY(click(WidgetProbeClient::rectOf(cell(channelRows(), 2, 3)).center()));
    const auto saveButton = [&] {
        return m_probe.widgetShowing(QStringLiteral("ktSceneCCountWidget/tablebtn"), LanguageTable::text(224));
    };
    WAIT_VERIFY(!saveButton().isEmpty(), 30000);
    QVERIFY(!windowTitled(title).isEmpty());
    WAIT_COMPARE(aiPaths(crossCountPath), (QStringList{crossCountPath + QStringLiteral("Range"),
                                                        crossCountPath + QStringLiteral("Get")}),
                 30000);
    WAIT_VERIFY(saveButton().value("enabled").toBool(), 30000);
    // The picture fills the editor right of its control column, 10 pixels
    // beside it, from top to bottom.
    const QRect editor = WidgetProbeClient::rectOf(m_probe.widget(QStringLiteral("ktSceneCCountWidget")));
    const QRect column = WidgetProbeClient::rectOf(m_probe.widget(QStringLiteral("ktSceneCCountWidget/m_CombCCtype")));
    const QRect picture(QPoint(column.right() + 11, editor.top()), editor.bottomRight());
    WAIT_COMPARE(BlockStripReader::shownChannel(shot(QString()).copy(picture)).second, 3, 30000);
    shot(QStringLiteral("h-cross-count"));
    const QJsonObject before = m_devsim.control({{"cmd", "ai_setup"}, {"device", recorderA}, {"function", "CrossCount"}});
    aiRequests(true);
    m_probe.clearNotices();
    QVERIFY(clickWidget(saveButton()));
    WAIT_VERIFY(noticeSeen(225), 30000);
    QVERIFY(closeNotices());
    QJsonObject sent;
    for (const QJsonValue &r : aiRequests(true)) {
        if (r.toObject().value("path").toString() == crossCountPath + QStringLiteral("Set"))
            sent = r.toObject().value("data").toObject().value("channel_info").toObject();
    }
    const QJsonObject held = before.value("get").toObject();
    QCOMPARE(sent.keys(), held.keys());
    for (const QString &key : held.keys()) {
        if (key == QLatin1String("CH3"))
            continue;
        // The Set names its rule inside it; the rest goes back as received.
        QJsonObject channel = sent.value(key).toObject();
        QJsonObject rules = channel.value("rule_info").toObject();
        QJsonObject rule = rules.value("rule_number1").toObject();
        QCOMPARE(rule.take("rule_number"), QJsonValue(QStringLiteral("rule_number1")));
        rules.insert("rule_number1", rule);
        channel.insert("rule_info", rules);
        QVERIFY2(channel == held.value(key).toObject(),
                 qPrintable(key + QLatin1String(": ") + differences(channel, held.value(key)).join(QStringLiteral("; "))));
    }
    for (const char *kept : {"alarm_num", "reset_count"})
        QCOMPARE(compact(sent.value("CH3").toObject().value(kept)), compact(held.value("CH3").toObject().value(kept)));
    const auto ruleSwitch = [](const QJsonValue &channel) {
        return channel.toObject().value("rule_info").toObject().value("rule_number1").toObject().value("rule_switch");
    };
    QVERIFY(!ruleSwitch(held.value("CH3")).isUndefined());
    QCOMPARE(ruleSwitch(sent.value("CH3")), ruleSwitch(held.value("CH3")));
    QVERIFY(closeDialog(title));
    WAIT_COMPARE(mediaSessions(), sessionsBefore, 30000);
}

// A Day search of the seeded date over CH3 to CH10: once eight channels
// are checked the other two take no check. Pies with one legend line per
// channel; the export of "report.old.xlsx" writes report.xlsx in data.2024.
void tst_OccupancySetupClient::daySearchShowsPiesAndExports()
{
    QVERIFY(clickTab("m_pBtnSearch"));
    const QString list = QStringLiteral("m_pSearchScene/m_pListWidgetChannel");
    WAIT_COMPARE(m_probe.cells(list).size(), recorderChannels, 30000);
    // The check box at the left of each row.
    const auto checkRow = [&](int row) {
        const QRect r = WidgetProbeClient::rectOf(m_probe.cells(list).at(row).toArray().at(0).toObject());
        return click(QPoint(r.left() + 10, r.center().y()));
    };
    const auto checked = [&] {
        QList<int> rows;
        const QJsonArray cells = m_probe.roleCells(list, {Qt::CheckStateRole});
        for (int row = 0; row < cells.size(); ++row) {
            if (role(cells, row, 0, Qt::CheckStateRole).toInt() == Qt::Checked)
                rows << row;
        }
        return rows;
    };
    for (int row = 2; row < recorderChannels; ++row) {
        QVERIFY(checkRow(row));
        WAIT_VERIFY(checked().contains(row), 30000);
    }
    // Greyed: a click on CH1 checks nothing.
    QVERIFY(checkRow(0));
    QVERIFY(checkRow(9));
    WAIT_VERIFY(!checked().contains(9), 30000);
    QCOMPARE(checked().size(), 7);
    QVERIFY(checkRow(9));
    WAIT_VERIFY(checked().contains(9), 30000);
    QVERIFY(!checked().contains(0));
    QVERIFY(typeSections(m_probe.widget(QStringLiteral("m_pSearchScene/m_pDateTimeEdit")),
                         m_seededDate.toString(QStringLiteral("yyyyMMdd"))));
    aiRequests(true);
    QVERIFY(clickWidget(m_probe.widget(QStringLiteral("m_pSearchScene/m_pBtnSearch"), QStringLiteral("QPushButton"))));
    const QString statistics = QStringLiteral("/API/AI/Scenario/CC/Statistics/Set");
    // The window asks for today's hours after each poll on the same path:
    // the search's request is the one of the seeded day.
    const auto searched = [&] {
        for (const QJsonValue &r : aiRequests()) {
            const QJsonObject data = r.toObject().value("data").toObject();
            if (r.toObject().value("path").toString() == statistics
                && data.value("Date").toString() == m_seededDate.toString(Qt::ISODate))
                return data;
        }
        return QJsonObject();
    };
    QJsonObject asked;
    WAIT_VERIFY(!(asked = searched()).isEmpty(), 30000);
    QCOMPARE(asked.value("ReportType").toString(), QStringLiteral("Day"));
    QCOMPARE(asked.value("Date").toString(), m_seededDate.toString(Qt::ISODate));
    QCOMPARE(compact(asked.value("Channels")), QStringLiteral("[2,3,4,5,6,7,8,9]"));
    // The entered pie paints one colour per channel, in its sector and its
    // legend square (a channel without entries has the square alone);
    // before the reply it shows the plain disc.
    const auto pieColours = [&] {
        const QImage pie = shot(QString()).copy(WidgetProbeClient::rectOf(m_probe.widget(QStringLiteral("m_pWidEnter"))));
        QMap<int, int> pixels;
        for (int y = 0; y < pie.height(); ++y) {
            for (int x = 0; x < pie.width(); ++x) {
                const QColor c = pie.pixelColor(x, y);
                for (int i = 0; i < 8; ++i) {
                    const QColor &p = pieColours8[i];
                    if (qAbs(p.red() - c.red()) + qAbs(p.green() - c.green()) + qAbs(p.blue() - c.blue()) <= 9)
                        ++pixels[i];
                }
            }
        }
        int shown = 0;
        for (const int count : pixels)
            shown += count >= 60 ? 1 : 0;
        return shown;
    };
    WAIT_COMPARE(pieColours(), 8, 30000);
    shot(QStringLiteral("i-day-pies"));

    QDir(m_dir.path()).mkpath(QStringLiteral("data.2024"));
    const QString folder = m_dir.filePath(QStringLiteral("data.2024"));
    QVERIFY(clickPath(QStringLiteral("m_pSearchScene/m_pBtnExport")));
    QVERIFY(typeIntoFileDialog(m_probe, m_screen, m_driver, folder + QStringLiteral("/report.old.xlsx")));
    const QString written = folder + QStringLiteral("/report.xlsx");
    WAIT_VERIFY(QFile::exists(written), 30000);
    QFile book(written);
    WAIT_VERIFY(book.open(QIODevice::ReadOnly) && book.read(2) == "PK", 30000);
    QVERIFY(!QFile::exists(folder + QStringLiteral("/report.old.xlsx")));
}

// At the poll's next tick after Apply, CH4's cell shows the free count of
// its new capacity 7.
void tst_OccupancySetupClient::freeCountFollowsTheNewCapacity()
{
    if (!m_applied)
        QSKIP("needs the configuration applied");
    QVERIFY(clickTab("m_pBtnChannel"));
    const auto available = [&] {
        const QString base = QStringLiteral("m_ChannelScreen/ktScenePreview");
        const QJsonArray captions = m_probe.widgets(base + QStringLiteral("/m_LabChannel"));
        const QJsonArray counts = m_probe.widgets(base + QStringLiteral("/m_IntAvailableCnt"));
        for (int i = 0; i < captions.size() && i < counts.size(); ++i) {
            if (captions.at(i).toObject().value("text").toString() == channelName(3))
                return counts.at(i).toObject().value("text").toString();
        }
        return QString();
    };
    // The poll has ticked at least once since Apply within a period.
    const int untilTick = int(qMax<qint64>(0, pollMs - m_sinceChosen.elapsed() % pollMs));
    WAIT_COMPARE(available(), QStringLiteral("7"), untilTick + 30000);
    shot(QStringLiteral("j-free-count"));
}

QTEST_MAIN(tst_OccupancySetupClient)
#include "tst_occupancysetupclient.moc"
