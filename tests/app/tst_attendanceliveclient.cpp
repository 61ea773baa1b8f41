// The real client's live attendance screen (page 16) on devsim: a recorder
// with a web side ("aihttp") and one reached over the SDK only ("aisdk"),
// each with face groups and today's scripted sightings, in a time zone away
// from UTC. The operator sees the groups' counts and a card per person seen
// today with its picture and its earliest and latest time (also when the
// device lists its records newest first); a pushed face of a person without
// a card adds one at the next tick, one of a person with a card moves only
// its off-duty time; the video layouts and the person pages work; the group
// and channel pickers store the device's scene. A recorder that fails or
// drops is shown as such and asked nothing more. Started again with rules
// stored, the client shows the remembered device with the same scene, and a
// late arrival in red.
#include "core/languagetable.h"
#include "storage/localconfig.h"
#include "storage/sqlcipher/sqlcipherdriver.h"
#include "support/clientdatabases.h"
#include "support/clientdriver.h"
#include "support/clientscreen.h"
#include "support/democonfig.h"
#include "support/demoinstall.h"
#include "support/devsimprocess.h"
#include "support/facepicturecode.h"
#include "support/privatexdisplay.h"
#include "support/testtimescale.h"
#include "support/widgetprobeclient.h"

#include <QDate>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSettings>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>

namespace {

// Typed at registration and at each login of the client, so the restarted client must get the same
// value as the first one.
const QString password = QStringLiteral("Attend#2059");
// Belongs to the "admin" user that config() gives both recorders.
const QString devicePassword = QStringLiteral("Demo2024!");
// The two ids name the recorders in devsim commands. The client's device menu shows them as "Front
// AI" and "Gate AI", so chooseDevice() takes those names and not these ids.
const QString httpRecorder = QStringLiteral("aihttp");
const QString sdkRecorder = QStringLiteral("aisdk");
// Root of nearly every probe path used below; the parts after it are widget object names or class
// names.
const QString screenPath = QStringLiteral("Face_Attendance");

// Channels count from 1 here, so 4 gives 1, 2, 3, 4. The stored scene counts from 0 instead, see
// pickersStoreTheScene().
QJsonArray wholeDayRecordings(int channels)
{
    QJsonArray numbers;
    for (int channel = 1; channel <= channels; ++channel)
        numbers.append(channel);
    return QJsonArray{QJsonObject{
        {"days", QJsonArray{0, 1}},
        {"channels", numbers},
        {"spans", QJsonArray{QJsonObject{{"begin", "00:00:00"}, {"end", "24:00:00"}, {"type", 1}, {"file_seconds", 3600}}}}}};
}

QJsonObject group(int id, const QString &name)
{
    return QJsonObject{{"Id", id}, {"Name", name}, {"Policy", 0}};
}

// GrpId ties the face to a group of the same store. Id is what sightings, pushes and the code in
// the face picture refer to.
QJsonObject face(int id, int group, const QString &name)
{
    return QJsonObject{{"Id", id}, {"GrpId", group}, {"Name", name}};
}

// Staff (1) of 8, Guests (2) of 3, "Stranger" (3) and group 4, left out of
// the screen, and Night (5) of 6, so that 14 persons are seen.
QJsonObject httpStore()
{
    // Face ids are the group id times 100 plus the number in the name: Staff 3 is 103, Night 6 is
    // 506. The sightings and the expected picture ids in the tests rely on this.
    QJsonArray faces;
    for (int i = 1; i <= 8; ++i)
        faces.append(face(100 + i, 1, QStringLiteral("Staff %1").arg(i)));
    for (int i = 1; i <= 3; ++i)
        faces.append(face(200 + i, 2, QStringLiteral("Guest %1").arg(i)));
    faces.append(face(301, 3, QStringLiteral("Unknown")));
    faces.append(face(401, 4, QStringLiteral("Group four")));
    for (int i = 1; i <= 6; ++i)
        faces.append(face(500 + i, 5, QStringLiteral("Night %1").arg(i)));
    return QJsonObject{{"groups", QJsonArray{group(1, "Staff"), group(2, "Guests"), group(3, "Stranger"),
                                             group(4, "Watch"), group(5, "Night")}},
                       {"faces", faces}};
}

QJsonObject sdkStore()
{
    return QJsonObject{{"groups", QJsonArray{group(1, "Crew")}},
                       {"faces", QJsonArray{face(11, 1, "Crew one"), face(12, 1, "Crew two"), face(13, 1, "Crew three")}}};
}

// Builds the devsim setup from the demo configuration: its "nvr16" device is turned into the web
// recorder, and the SDK recorder is written out in full but borrows the same media. The other demo
// devices are dropped, so only these two can log in or appear in the device menu.
QJsonObject config()
{
    QJsonObject demo = DemoConfig::small(160, 160);
    QJsonArray kept;
    QJsonObject media;
    for (const QJsonValue &value : demo.value(QLatin1String("devices")).toArray()) {
        QJsonObject device = value.toObject();
        if (device.value(QLatin1String("id")).toString() != QLatin1String("nvr16"))
            continue;
        device.insert(QStringLiteral("id"), httpRecorder);
        device.insert(QStringLiteral("name"), QStringLiteral("Front AI"));
        device.insert(QStringLiteral("channels"), 4);
        device.insert(QStringLiteral("recordings"), wholeDayRecordings(4));
        // The device now has 4 channels and its own recordings and users, so these entries of the
        // demo device are taken out rather than carried over.
        for (const char *key : {"channel_info", "occupancy", "pictures", "logs", "channel_names", "p2p_id", "iot_id"})
            device.remove(QLatin1String(key));
        // Kept outside the loop because the SDK recorder below has no demo device of its own to
        // take media from.
        media = device.value(QLatin1String("media")).toObject();
        device.insert(QStringLiteral("ai"), httpStore());
        device.insert(QStringLiteral("users"),
                      QJsonArray{DevsimProcess::user(QStringLiteral("admin"), devicePassword)});
        kept.append(device);
    }
    kept.append(QJsonObject{
        {"id", sdkRecorder},
        {"name", "Gate AI"},
        {"class", "nvr"},
        {"channels", 2},
        {"http_port", -1},
        {"capabilities", QJsonObject{{"ControlBitArray", QJsonArray{0xC0, 0, 0, 0, 0, 0, 0, 0}}}},
        {"ai", sdkStore()},
        {"media", media},
        {"recordings", wholeDayRecordings(2)},
        {"users", QJsonArray{DevsimProcess::user(QStringLiteral("admin"), devicePassword)}}});
    // Replaces the whole device list; the other settings of the demo configuration stay.
    demo.insert(QStringLiteral("devices"), kept);
    return demo;
}

// The date is the local one of the test process. initTestCase() sets TZ before the first sighting
// is built, so test and client agree on which day is today.
QString today(const QString &time)
{
    return QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd ")) + time;
}

// Each sighting is on channel 1 and lasts 2 seconds; only the face and the time of day vary. The
// time is the recorder's wall time, with no zone conversion.
QJsonObject sighting(int faceId, const QString &time)
{
    return QJsonObject{{"face", faceId}, {"chn", 1}, {"time", today(time)}, {"seconds", 2}};
}

// The screen's group counts and person cards as the probe reads them.
struct Counts
{
    // The start values of -1 cannot be mistaken for real counts. groupCounts().value(0) on an
    // empty list yields "-1/-1/-1", so a wait for "8/5/3" goes on until the groups are shown.
    int total = -1;
    int present = -1;
    int absent = -1;
    bool operator==(const Counts &o) const { return total == o.total && present == o.present && absent == o.absent; }
};

// Written as total/present/absent, such as "8/4/4", so that a failed comparison prints all three
// numbers at once.
QString text(const Counts &c)
{
    return QStringLiteral("%1/%2/%3").arg(c.total).arg(c.present).arg(c.absent);
}

// The times hold the full label text with its caption, such as "On Duty: 08:01:00". The rectangles
// are in screen coordinates, so they can be used directly to cut areas out of a screen grab.
struct Card
{
    QRect rect;
    QString name;
    QString onDuty;
    QString offDuty;
    QRect picture;
    QRect onDutyLabel;
};

// Counts pixels close to the colour e43333, with a tolerance because smoothed letter edges blend
// into the background. A pixel of (200, 60, 60) is off by 28, 9 and 9 and counts; black text is
// off by 228 in red and does not. Six such pixels are required, so a stray one is not taken for
// red text.
bool redText(const QImage &label)
{
    int red = 0;
    for (int y = 0; y < label.height(); ++y) {
        for (int x = 0; x < label.width(); ++x) {
            const QColor c = label.pixelColor(x, y);
            red += qAbs(c.red() - 0xe4) < 40 && qAbs(c.green() - 0x33) < 50 && qAbs(c.blue() - 0x33) < 50 ? 1 : 0;
        }
    }
    return red >= 6;
}

} // namespace

// Qt Test runs the slots in the order of their declaration, and these tests build on each other:
// the push adds the 14th person that the page test expects, the pickers cut the scene to two
// groups, and the restart expects that scene again. Moving a test or running one alone changes the
// numbers it meets.
class tst_AttendanceLiveClient : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void cleanup();
    void countsAndCardsOfTheDay();
    void pushedFacesUpdateTheCards();
    void layoutsAndPages();
    void pickersStoreTheScene();
    void sdkRecorderShowsItsDay();
    void failedAndDroppedRecorder();
    void restartShowsTheRememberedScene();

private:
    // Used for the first start and for the restart. It returns true only once page 16 is on the
    // screen.
    bool startClient();
    QList<Counts> groupCounts();
    Counts summary();
    QList<Card> cards();
    QStringList cardLines();
    // The lines of every person page, going through them with the page edit.
    QStringList allCardLines();
    // A hidden or absent widget gives false without any click, so a click can never land on
    // whatever lies at that place instead.
    bool clickPath(const QString &path)
    {
        const QJsonObject w = m_probe.widget(path);
        return w.value("visible").toBool() && m_screen.click(WidgetProbeClient::rectOf(w).center());
    }
    bool chooseDevice(const QString &name);
    // Unticks the boxes of the names in the open picker and confirms it.
    bool confirmPicker(const QStringList &untick);
    // With clear set, the recorder's request log is emptied as well. Tests do this before an
    // action so that later counts cover that action alone.
    QJsonArray attendanceRequests(const QString &device, bool clear = false);
    // Counts only requests that attendanceRequests() lets through, so the same message type sent
    // by another part of the client does not disturb the number.
    int sentCount(const QString &device, const QString &msgType)
    {
        int n = 0;
        for (const QJsonValue &r : attendanceRequests(device))
            n += r.toObject().value("msgType").toString() == msgType ? 1 : 0;
        return n;
    }
    // Sets the recorder's sightings and the order in which it lists them. An error reply from
    // devsim is printed and gives false, so a bad script fails at once and not later as missing
    // cards.
    bool script(const QString &device, const QJsonArray &records, const QString &order)
    {
        const QJsonObject reply = m_devsim.control(
            {{"cmd", "ai_sightings"}, {"device", device}, {"records", records}, {"order", order}, {"clear", true}});
        if (reply.contains("error"))
            qWarning("ai_sightings: %s", QJsonDocument(reply).toJson(QJsonDocument::Compact).constData());
        return !reply.contains("error");
    }
    // A push needs an open report channel to travel on, so tests wait for at least 1 here before
    // sending a face_report. A reply without the field counts as 0.
    int reportChannels(const QString &device)
    {
        return m_devsim.control({{"cmd", "face_param_log"}, {"device", device}}).value("report_channels").toInt();
    }
    QString statusText() { return m_probe.text(screenPath + QStringLiteral("/m_pLabStatus")); }
    // The captions of the video cells that show a channel.
    QStringList channelCells()
    {
        QStringList captions;
        for (const QJsonValue &caption :
             m_probe.widgets(screenPath + QStringLiteral("/m_pWidPreview/ktScenePreview/m_LabChannel"))) {
            const QString text = caption.toObject().value("text").toString();
            if (!text.isEmpty())
                captions << text;
        }
        return captions;
    }

    // The order of these members matters: they are built from top to bottom, and the screen and
    // the probe take the folder's path while the driver and the screen take the display. On
    // destruction the order is reversed, so the client process goes before devsim, the display and
    // the folder.
    QTemporaryDir m_dir;
    PrivateXDisplay m_x;
    ClientDriver m_driver{m_x};
    ClientScreen m_screen{m_driver, m_x, m_dir.path()};
    WidgetProbeClient m_probe{m_dir.filePath(QStringLiteral("probe"))};
    DevsimProcess m_devsim;
    QProcess m_client;
    QJsonObject m_config = config();
};

// The order is fixed by what each step needs: devsim must run before the devices are installed,
// the day must be scripted before the client asks for it, and the display must be up before the
// client starts.
void tst_AttendanceLiveClient::initTestCase()
{
    if (!ClientDriver::toolsAvailable())
        QSKIP("needs Xvfb and xdotool");
    // Away from UTC: the device's seconds are its wall time read as UTC.
    qputenv("TZ", "America/Chicago");
    // The test process loads the same language table to look up expected texts by number, so the
    // checks don't repeat the client's wording.
    LanguageTable::load(qEnvironmentVariable("ZELVO_SOURCE_DIR") + QStringLiteral("/resources/Language/ENU.xml"));
    QVERIFY(m_dir.isValid());
    // Needed in this process too, because the tests open the client's encrypted base.db
    // themselves.
    registerSqlCipherDriver();
    QVERIFY2(m_devsim.start(m_config), qPrintable(m_devsim.errorText()));
    QString error;
    QVERIFY2(DemoConfig::installDevices(m_devsim, m_config, m_dir.filePath(QStringLiteral("attendance.json")), &error),
             qPrintable(error));
    // Staff 1 three times (the device lists them oldest first), Staff 2 once
    // just after midnight, Staff 3 late, Staff 5; every guest and Night
    // person; the "Stranger" group's face, which the screen does not cover.
    QJsonArray records{sighting(101, "08:01:00"), sighting(101, "12:30:00"), sighting(101, "17:45:00"),
                       sighting(102, "00:00:05"), sighting(103, "09:10:00"), sighting(105, "10:00:00"), sighting(201, "08:30:00"),
                       sighting(202, "08:35:00"), sighting(203, "08:36:00"), sighting(301, "08:40:00")};
    // Gives Night 1 to Night 6 one sighting each, from 07:01 to 07:06.
    for (int i = 1; i <= 6; ++i)
        records.append(sighting(500 + i, QStringLiteral("07:0%1:00").arg(i)));
    QVERIFY(script(httpRecorder, records, QStringLiteral("oldest_first")));
    // The SDK recorder lists newest first: its card still shows the earliest
    // time as on-duty.
    QVERIFY(script(sdkRecorder, {sighting(11, "07:15:00"), sighting(11, "16:20:00"), sighting(12, "08:05:00")},
                   QStringLiteral("newest_first")));
    QVERIFY(m_x.start(QSize(1920, 1080)));
    // Set for the whole test process, and only now because the display's name is known once it has
    // started.
    qputenv("DISPLAY", m_x.display().toLatin1());
    QVERIFY(startClient());
}

// Starts the client, registers on the first call only, logs in, waits for both recorders and opens
// the attendance page. Each step waits for the one before and any failure gives false, so callers
// wrap it in QVERIFY.
bool tst_AttendanceLiveClient::startClient()
{
    QProcessEnvironment env = m_probe.probeEnvironment();
    env.insert(QStringLiteral("TZ"), QStringLiteral("America/Chicago"));
    // Caps the wait between connection attempts at 300 ms. That is also why a test that wants a
    // recorder to stay away has to refuse logins and not just drop the connection.
    env.insert(QStringLiteral("ZELVO_KTNET_RETRY_MAX_MS"), QStringLiteral("300"));
    // The tick that asks for a pushed face's details: 5 s in use.
    env.insert(QStringLiteral("ZELVO_ATTENDANCE_DETAILS_MS"), QStringLiteral("500"));
    if (!m_driver.start(m_client, {QStringLiteral("scale:1")}, env))
        return false;
    // Static, so it outlives the first client process: the registered account is still there at
    // the restart, where only the login is typed. It is set after a successful registration, never
    // before.
    static bool registered = false;
    if (!registered && !m_driver.typeRegistration(password))
        return false;
    registered = true;
    if (!m_driver.typeLogin(password))
        return false;
    // The main window fills the 1920 by 1080 display, so its size tells it apart from the login
    // window.
    if (!QTest::qWaitFor([&] { return !m_driver.findWindow("1920x10").isEmpty(); }, TestTimeScale::ms(60000)))
        return false;
    // The probe may still hold state from an earlier client process, so it is reset before the
    // first question to this one.
    m_probe.reset();
    // Both recorders logged in with their face groups read, then page 16.
    const auto ready = [&](const QString &device) {
        return m_devsim.control({{"cmd", "sessions"}, {"device", device}}).value("logins").toInt() > 0;
    };
    if (!QTest::qWaitFor([&] { return ready(httpRecorder) && ready(sdkRecorder); }, TestTimeScale::ms(60000)))
        return false;
    // The call is repeated until the client accepts it, since the main window can be on the screen
    // before it answers. Then the card area must become visible, which shows that the page is
    // really open.
    return QTest::qWaitFor(
               [&] {
                   return m_probe.invoke(QStringLiteral("*"), QStringLiteral("MainWindow"),
                                         QStringLiteral("openSubWindow"), 16);
               },
               TestTimeScale::ms(30000))
        && QTest::qWaitFor([&] { return m_probe.visible(screenPath + QStringLiteral("/m_pWidFaceShow")); },
                           TestTimeScale::ms(30000));
}

void tst_AttendanceLiveClient::cleanupTestCase()
{
    ClientDriver::stop(m_client);
    m_x.stop();
}

// Runs after each test, also a failed one. The grab comes first, while the screen still shows the
// failure; then the scripted error and the login refusal are lifted so that they don't reach the
// next test.
void tst_AttendanceLiveClient::cleanup()
{
    m_screen.grabOnFailure();
    m_devsim.control({{"cmd", "ai_fail"}, {"device", httpRecorder}, {"clear", true}});
    m_devsim.control({{"cmd", "refuse"}, {"device", httpRecorder}, {"on", false}});
}

// The three label lists are matched by index, so entry i of each belongs to the same group; the
// loop ends at the shortest list. Hidden groups are left out by the visibility of their total
// label. The result is sorted by position, which lets tests address Staff, Guests and Night as 0,
// 1 and 2.
QList<Counts> tst_AttendanceLiveClient::groupCounts()
{
    const QString base = screenPath + QStringLiteral("/m_pWidGroup/ktAIsceneAttendancedata/");
    const QJsonArray totals = m_probe.widgets(base + QStringLiteral("m_pLabTotal"));
    const QJsonArray present = m_probe.widgets(base + QStringLiteral("m_pLabPresent"));
    const QJsonArray absent = m_probe.widgets(base + QStringLiteral("m_pLabAbsent"));
    QList<QPair<QPoint, Counts>> found;
    for (int i = 0; i < totals.size() && i < present.size() && i < absent.size(); ++i) {
        const QJsonObject t = totals.at(i).toObject();
        if (!t.value("visible").toBool())
            continue;
        Counts c{t.value("text").toString().toInt(), present.at(i).toObject().value("text").toString().toInt(),
                 absent.at(i).toObject().value("text").toString().toInt()};
        found.append({WidgetProbeClient::rectOf(t).topLeft(), c});
    }
    // Top to bottom, then left to right, so the order doesn't depend on how the probe lists the
    // widgets.
    std::sort(found.begin(), found.end(), [](const auto &a, const auto &b) {
        return a.first.y() != b.first.y() ? a.first.y() < b.first.y() : a.first.x() < b.first.x();
    });
    QList<Counts> counts;
    for (const auto &f : found)
        counts << f.second;
    return counts;
}

// Reads the totals over all covered groups. A label without a number reads as 0, so tests compare
// it with values above 0 or wait for the groups first.
Counts tst_AttendanceLiveClient::summary()
{
    const QString base = screenPath + QStringLiteral("/m_pWidAllGroupdata/");
    return Counts{m_probe.text(base + QStringLiteral("m_pLabTotal")).toInt(),
                  m_probe.text(base + QStringLiteral("m_pLabPresent")).toInt(),
                  m_probe.text(base + QStringLiteral("m_pLabAbsent")).toInt()};
}

// Works in two passes: first the rectangles of the visible cards, then each kind of label, given
// to the card whose rectangle contains the label's centre. Matching by place avoids relying on
// equal list orders. A card without a matching label keeps an empty text.
QList<Card> tst_AttendanceLiveClient::cards()
{
    const QString base = screenPath + QStringLiteral("/m_pWidFaceShow/ktAISceneAttendanceWid");
    QList<Card> found;
    for (const QJsonValue &value : m_probe.widgets(base, QStringLiteral("ktAISceneAttendanceWid"))) {
        if (!value.toObject().value("visible").toBool())
            continue;
        Card card;
        card.rect = WidgetProbeClient::rectOf(value.toObject());
        found << card;
    }
    const auto fill = [&](const QString &name, auto setter) {
        for (const QJsonValue &value : m_probe.widgets(base + QLatin1Char('/') + name)) {
            const QRect rect = WidgetProbeClient::rectOf(value.toObject());
            for (Card &card : found) {
                if (card.rect.contains(rect.center()))
                    setter(card, value.toObject(), rect);
            }
        }
    };
    fill(QStringLiteral("m_pLabName"), [](Card &c, const QJsonObject &i, const QRect &) { c.name = i.value("text").toString(); });
    fill(QStringLiteral("m_pLabOnDuty"), [](Card &c, const QJsonObject &i, const QRect &r) {
        c.onDuty = i.value("text").toString();
        c.onDutyLabel = r;
    });
    fill(QStringLiteral("m_pLabOffDuty"), [](Card &c, const QJsonObject &i, const QRect &) { c.offDuty = i.value("text").toString(); });
    fill(QStringLiteral("m_pWidPic"), [](Card &c, const QJsonObject &, const QRect &r) { c.picture = r; });
    // Reading order, so first() is the card at the top left and cardLines() follows the order the
    // screen shows.
    std::sort(found.begin(), found.end(), [](const Card &a, const Card &b) {
        return a.rect.y() != b.rect.y() ? a.rect.y() < b.rect.y() : a.rect.x() < b.rect.x();
    });
    return found;
}

// One line per card of the current page, such as "Staff 3|On Duty: 09:10:00|Off Duty: - -"; the
// captions are part of the labels.
QStringList tst_AttendanceLiveClient::cardLines()
{
    QStringList lines;
    for (const Card &card : cards())
        lines << card.name + QLatin1Char('|') + card.onDuty + QLatin1Char('|') + card.offDuty;
    return lines;
}

// Expects the screen to be on page 1 and leaves it there, so callers can use cards() right
// afterwards. Any failed click or wait gives an empty list, which the callers' checks on size or
// content then reject.
QStringList tst_AttendanceLiveClient::allCardLines()
{
    const QString edit = screenPath + QStringLiteral("/m_pEditPage_2");
    // The label reads "/2" for two pages; mid(1) drops the slash and leaves 2. An empty label
    // gives 0 and no page is read.
    const int pages = m_probe.text(screenPath + QStringLiteral("/m_pLabPage_2")).mid(1).toInt();
    QStringList lines;
    for (int page = 1; page <= pages; ++page) {
        if (page > 1) {
            // The page number alone is not enough: it can change before the cards are redrawn, and
            // the old page would be read twice. So the lines must differ from the previous page's
            // as well.
            const QStringList before = cardLines();
            if (!clickPath(screenPath + QStringLiteral("/m_pBtnNext_2"))
                || !QTest::qWaitFor([&] { return m_probe.text(edit) == QString::number(page) && cardLines() != before; },
                                    TestTimeScale::ms(10000)))
                return QStringList();
        }
        lines += cardLines();
    }
    // One click for each page passed, so two pages need a single click back.
    for (int page = pages; page > 1; --page) {
        if (!clickPath(screenPath + QStringLiteral("/m_pBtnPrve_2")))
            return QStringList();
    }
    if (!QTest::qWaitFor([&] { return m_probe.text(edit) == QStringLiteral("1"); }, TestTimeScale::ms(10000)))
        return QStringList();
    return lines;
}

// Keeps the requests whose data has a MsgId starting with "Attendance". Requests the client sends
// for other purposes are left out, so counts and the check for zero concern this screen only.
QJsonArray tst_AttendanceLiveClient::attendanceRequests(const QString &device, bool clear)
{
    QJsonArray mine;
    const QJsonObject reply = m_devsim.control({{"cmd", "ai_requests"}, {"device", device}, {"clear", clear}});
    for (const QJsonValue &r : reply.value("requests").toArray()) {
        if (r.toObject().value("data").toObject().value("MsgId").toString().startsWith(QLatin1String("Attendance")))
            mine.append(r);
    }
    return mine;
}

// Opens the menu by a click on the device's name and picks the entry with the given text. Success
// means that the screen shows the new name; its groups and cards may still be loading, so callers
// wait for those themselves.
bool tst_AttendanceLiveClient::chooseDevice(const QString &name)
{
    if (!clickPath(screenPath + QStringLiteral("/m_pLabCustomName")))
        return false;
    QJsonObject menu;
    if (!QTest::qWaitFor(
            [&] {
                menu = m_probe.widget(QStringLiteral("*"), QStringLiteral("ktPopMenuWidget"));
                return menu.value("visible").toBool();
            },
            TestTimeScale::ms(20000)))
        return false;
    for (const QJsonValue &action : menu.value("actions").toArray()) {
        if (action.toObject().value("text").toString() == name)
            return m_screen.click(WidgetProbeClient::rectOf(action.toObject()).center())
                && QTest::qWaitFor([&] { return m_probe.text(screenPath + QStringLiteral("/m_pLabCustomName")) == name; },
                                   TestTimeScale::ms(20000));
    }
    // Reached when the open menu has no entry of that name; the warning tells this apart from a
    // menu that never opened.
    qWarning("the device menu offers no %s", qPrintable(name));
    return false;
}

// Clicks the boxes to untick, then checks that each one has really changed, and only then
// confirms. Confirming earlier could store a selection that still has the old ticks.
bool tst_AttendanceLiveClient::confirmPicker(const QStringList &untick)
{
    if (!QTest::qWaitFor([&] { return m_probe.visible(QStringLiteral("*"), QStringLiteral("ktAlarmOutWidget")); },
                         TestTimeScale::ms(20000))) {
        qWarning("no picker: %s", QJsonDocument(m_probe.windows()).toJson(QJsonDocument::Compact).constData());
        return false;
    }
    // Only ticked boxes are clicked, because a click on an unticked one would tick it again.
    for (const QJsonValue &box : m_probe.widgets(QStringLiteral("*"), QStringLiteral("QCheckBox"))) {
        const QJsonObject b = box.toObject();
        if (b.value("visible").toBool() && untick.contains(b.value("text").toString()) && b.value("checked").toBool()) {
            if (!m_screen.click(WidgetProbeClient::rectOf(b).center()))
                return false;
        }
    }
    for (const QJsonValue &box : m_probe.widgets(QStringLiteral("*"), QStringLiteral("QCheckBox"))) {
        const QJsonObject b = box.toObject();
        if (b.value("visible").toBool() && untick.contains(b.value("text").toString())
            && !QTest::qWaitFor(
                [&] {
                    // The boxes are read afresh on every try and found by their text, since the
                    // entry in b holds the state from before the wait.
                    for (const QJsonValue &again : m_probe.widgets(QStringLiteral("*"), QStringLiteral("QCheckBox"))) {
                        const QJsonObject a = again.toObject();
                        if (a.value("visible").toBool() && a.value("text") == b.value("text"))
                            return !a.value("checked").toBool();
                    }
                    return false;
                },
                TestTimeScale::ms(10000)))
            return false;
    }
    // The button is found by its caption from the language table. The picker has to disappear
    // before the method returns, or it could still catch the caller's next click.
    const QJsonObject button =
        m_probe.widgetShowing(QStringLiteral("*"), LanguageTable::text(754), QStringLiteral("QPushButton"));
    return !button.isEmpty() && m_screen.click(WidgetProbeClient::rectOf(button).center())
        && QTest::qWaitFor([&] { return !m_probe.visible(QStringLiteral("*"), QStringLiteral("ktAlarmOutWidget")); },
                           TestTimeScale::ms(20000));
}

void tst_AttendanceLiveClient::countsAndCardsOfTheDay()
{
    // Covered are Staff, Guests and Night (not "Stranger" nor group 4).
    QVERIFY(chooseDevice(QStringLiteral("Front AI")));
    // A page holds 12 cards, so 12 means that the first page is full although 13 persons were
    // seen. The result is kept in a variable so the message below can describe the screen after
    // the wait.
    const bool twelve = QTest::qWaitFor([&] { return cards().size() == 12; }, TestTimeScale::ms(30000));
    QVERIFY2(twelve, qPrintable(QStringLiteral("%1 cards: ").arg(cards().size()) + cardLines().join(QLatin1Char(',')) + QStringLiteral(" page ")
                                + m_probe.text(screenPath + QStringLiteral("/m_pLabPage_2")) + QStringLiteral(" summary ") + text(summary())));
    QCOMPARE(statusText(), LanguageTable::text(1840));
    const QList<Counts> counts = groupCounts();
    QCOMPARE(counts.size(), 3);
    // Present are Staff 1, 2, 3 and 5; the three sightings of Staff 1 count as one person. That
    // leaves 4 of 8 absent.
    QCOMPARE(text(counts.at(0)), QStringLiteral("8/4/4"));
    QCOMPARE(text(counts.at(1)), QStringLiteral("3/3/0"));
    QCOMPARE(text(counts.at(2)), QStringLiteral("6/6/0"));
    // The sums over the three groups: 8 + 3 + 6 = 17 persons, 4 + 3 + 6 = 13 present and 4 absent.
    QCOMPARE(text(summary()), QStringLiteral("17/13/4"));
    // 13 persons at 12 to a page make two pages.
    QCOMPARE(m_probe.text(screenPath + QStringLiteral("/m_pLabPage_2")), QStringLiteral("/2"));

    const QStringList lines = allCardLines();
    QCOMPARE(lines.size(), 13);
    // One sighting gives only an on-duty time; the off-duty time stays as dashes.
    QVERIFY2(lines.contains("Staff 3|On Duty: 09:10:00|Off Duty: - -"), qPrintable(lines.join('\n')));
    // Latest off-duty first, earliest last.
    QCOMPARE(lines.first(), QStringLiteral("Staff 1|On Duty: 08:01:00|Off Duty:17:45:00"));
    // Staff 2 was seen only at 00:00:05. A shift by the zone's five or six hours would change this
    // time or move it to another day, so the line also checks that the device's seconds are read
    // as wall time.
    QCOMPARE(lines.last(), QStringLiteral("Staff 2|On Duty: 00:00:05|Off Duty: - -"));

    // allCardLines() has gone back to page 1, so the grab and the cards() call below show the same
    // cards. The only person on page 2 is Staff 2, who is not among the four looked up here.
    const QImage shot = m_screen.grab(QStringLiteral("attendance-cards"));
    const QMap<QString, int> ids{{"Staff 1", 101}, {"Staff 3", 103}, {"Guest 1", 201}, {"Night 1", 501}};
    int read = 0;
    for (const Card &card : cards()) {
        if (!ids.contains(card.name))
            continue;
        FacePictureCode code;
        // The picture's rectangle is narrowed by 10 pixels on each side so that the reader looks
        // inside it and not at its border.
        QVERIFY2(FacePictureCodeReader::readIn(shot, card.picture.adjusted(10, 10, -10, -10), &code), qPrintable(card.name));
        QCOMPARE(code.kind, int(FacePictureCode::EnrolledFace));
        QCOMPARE(code.id, qint64(ids.value(card.name)));
        ++read;
    }
    // Without this count the loop would pass even if none of the four cards were found.
    QCOMPARE(read, ids.size());
}

void tst_AttendanceLiveClient::pushedFacesUpdateTheCards()
{
    WAIT_VERIFY(reportChannels(httpRecorder) >= 1, 30000);
    // Empties the log, so the requests counted below come from the pushes and not from the first
    // load of the day.
    attendanceRequests(httpRecorder, true);
    // Staff 4 has no card yet: the next tick asks for its details.
    QJsonObject sent = m_devsim.control(
        {{"cmd", "face_report"}, {"device", httpRecorder}, {"store", QJsonObject{{"channel", 1}, {"faces", QJsonArray{104}}}}});
    QVERIFY(sent.value("sent").toInt() >= 1);
    WAIT_VERIFY(sentCount(httpRecorder, "AI_getAddedFacesById") == 1, 15000);
    // Staff goes from 4 to 5 present and from 4 to 3 absent; the summary moves in the same way
    // from 13 and 4 to 14 and 3.
    WAIT_VERIFY(text(groupCounts().value(0)) == QStringLiteral("8/5/3"), 15000);
    QCOMPARE(text(summary()), QStringLiteral("17/14/3"));

    // Staff 2 has a card: only its off-duty time moves, to the push's end.
    sent = m_devsim.control(
        {{"cmd", "face_report"}, {"device", httpRecorder}, {"store", QJsonObject{{"channel", 1}, {"faces", QJsonArray{102}}}}});
    QVERIFY(sent.value("sent").toInt() >= 1);
    // Looks through all pages, because cards are ordered by time: with a new off-duty time Staff 2
    // can leave the end of page 2 for another place.
    const auto staff2 = [this] {
        for (const QString &line : allCardLines()) {
            if (line.startsWith(QLatin1String("Staff 2|")))
                return line;
        }
        return QString();
    };
    WAIT_VERIFY(!staff2().endsWith(QLatin1String("- -")), 15000);
    QVERIFY2(staff2().startsWith(QLatin1String("Staff 2|On Duty: 00:00:05|Off Duty:")), qPrintable(staff2()));
    // Staff 2 was already present, so neither the counts nor the number of cards may change.
    QCOMPARE(text(groupCounts().value(0)), QStringLiteral("8/5/3"));
    QCOMPARE(allCardLines().size(), 14);
    // Still the one request made for Staff 4: a push for a person with a card is handled without
    // asking for details.
    QCOMPARE(sentCount(httpRecorder, "AI_getAddedFacesById"), 1);
}

void tst_AttendanceLiveClient::layoutsAndPages()
{
    const QString grid = screenPath + QStringLiteral("/m_pWidPreview/ktScenePreview");
    const auto shownCells = [&] {
        QStringList shown;
        for (const QJsonValue &cell : m_probe.widgets(grid, QStringLiteral("ktScenePreview"))) {
            if (cell.toObject().value("visible").toBool())
                shown << QString::number(WidgetProbeClient::rectOf(cell.toObject()).x());
        }
        return shown;
    };
    QCOMPARE(channelCells().size(), 4);
    WAIT_VERIFY(shownCells().size() == 4, 10000);
    QVERIFY(clickPath(screenPath + QStringLiteral("/m_pBtnRayout1")));
    WAIT_VERIFY(shownCells().size() == 1, 10000);
    // The active layout's button pages the grid.
    const auto visibleIndex = [&] {
        // The position of the first visible cell in the probe's list, or -1 if there is none. In
        // the single layout it tells which cell is on show.
        const QJsonArray cells = m_probe.widgets(grid, QStringLiteral("ktScenePreview"));
        for (int i = 0; i < cells.size(); ++i) {
            if (cells.at(i).toObject().value("visible").toBool())
                return i;
        }
        return -1;
    };
    const int first = visibleIndex();
    QVERIFY(clickPath(screenPath + QStringLiteral("/m_pBtnRayout1")));
    // The second condition matters while the grid changes: with no cell visible the index is -1,
    // which also differs from first.
    WAIT_VERIFY(visibleIndex() != first && visibleIndex() >= 0, 10000);
    QVERIFY(clickPath(screenPath + QStringLiteral("/m_pBtnRayout4")));
    WAIT_VERIFY(shownCells().size() == 4, 10000);

    // Two person pages of 12 and 2 cards.
    const QString edit = screenPath + QStringLiteral("/m_pEditPage_2");
    // The pushed Staff 4 makes 14 persons, so page 2 holds the 2 left over after the first 12.
    QVERIFY(clickPath(screenPath + QStringLiteral("/m_pBtnNext_2")));
    WAIT_VERIFY(m_probe.text(edit) == QStringLiteral("2"), 10000);
    WAIT_VERIFY(cards().size() == 2, 10000);
    // Page 2 is the last one, so this extra Next must not count as a step: a single Prev
    // afterwards has to show page 1 with its 12 cards.
    QVERIFY(clickPath(screenPath + QStringLiteral("/m_pBtnNext_2")));
    QVERIFY(clickPath(screenPath + QStringLiteral("/m_pBtnPrve_2")));
    WAIT_VERIFY(m_probe.text(edit) == QStringLiteral("1") && cards().size() == 12, 10000);
}

void tst_AttendanceLiveClient::pickersStoreTheScene()
{
    QVERIFY(clickPath(screenPath + QStringLiteral("/m_pBtnSelectGro")));
    QVERIFY(confirmPicker({QStringLiteral("Night")}));
    // Without Night the groups Staff and Guests remain, with 8 + 3 = 11 persons. The later tests
    // on this recorder expect these two groups.
    WAIT_VERIFY(groupCounts().size() == 2, 30000);
    WAIT_VERIFY(summary().total == 11, 30000);
    QVERIFY(clickPath(screenPath + QStringLiteral("/m_pBtnSelectChn")));
    // The picker names a channel by a text from the language table followed by its number, so the
    // captions are put together in the same way.
    QVERIFY(confirmPicker({LanguageTable::text(1573) + QStringLiteral("3"), LanguageTable::text(1573) + QStringLiteral("4")}));
    WAIT_VERIFY(channelCells() == (QStringList{"CH1", "CH2"}), 20000);
    const ClientDatabases databases;
    // "1-2 0-1" is the list of group ids 1 and 2, then the channels CH1 and CH2 counted from 0.
    // The query is repeated because the row may be written after the picker has closed.
    WAIT_VERIFY(databases.column(QStringLiteral("base.db"), QStringLiteral("SELECT GroupIDList || ' ' || ChannelIDList FROM TAttendanceScene"))
                        .value(0)
                        .toString()
                    == QStringLiteral("1-2 0-1"),
                20000);
}

void tst_AttendanceLiveClient::sdkRecorderShowsItsDay()
{
    QVERIFY(chooseDevice(QStringLiteral("Gate AI")));
    WAIT_VERIFY(cards().size() == 2, 30000);
    QCOMPARE(text(groupCounts().value(0)), QStringLiteral("3/2/1"));
    QCOMPARE(text(summary()), QStringLiteral("3/2/1"));
    QCOMPARE(cardLines(), (QStringList{"Crew one|On Duty: 07:15:00|Off Duty:16:20:00", "Crew two|On Duty: 08:05:00|Off Duty: - -"}));
    const QImage shot = m_screen.grab(QStringLiteral("attendance-sdk"));
    FacePictureCode code;
    // Crew one has the latest time of the day, 16:20, and so stands first; its picture must carry
    // face id 11.
    QVERIFY(FacePictureCodeReader::readIn(shot, cards().first().picture.adjusted(10, 10, -10, -10), &code));
    QCOMPARE(code.id, qint64(11));
    // The SDK route hands the face ids themselves to the search.
    bool sawFaceIds = false;
    // Each search request overwrites the flag, so the last one decides. It must name all 3 faces
    // of the crew, including Crew three, who has not been seen yet.
    for (const QJsonValue &r : attendanceRequests(sdkRecorder)) {
        const QJsonObject data = r.toObject().value("data").toObject();
        if (r.toObject().value("msgType") == QLatin1String("AI_searchSnapedFaces"))
            sawFaceIds = data.value("count").toInt() == 3 && data.value("FaceInfo").toArray().size() == 3;
    }
    QVERIFY(sawFaceIds);
    // A pushed face of the crew without a card, over the SDK's report channel.
    WAIT_VERIFY(reportChannels(sdkRecorder) >= 1, 30000);
    const QJsonObject sent = m_devsim.control(
        {{"cmd", "face_report"}, {"device", sdkRecorder}, {"store", QJsonObject{{"channel", 1}, {"faces", QJsonArray{13}}}}});
    QVERIFY(sent.value("sent").toInt() >= 1);
    WAIT_VERIFY(cards().size() == 3, 15000);
    QCOMPARE(text(groupCounts().value(0)), QStringLiteral("3/3/0"));
    // Goes back to the web recorder, which the next tests use and which the restart expects as the
    // remembered device. Its two groups show that the stored scene came back with it.
    QVERIFY(chooseDevice(QStringLiteral("Front AI")));
    WAIT_VERIFY(groupCounts().size() == 2, 30000);
}

void tst_AttendanceLiveClient::failedAndDroppedRecorder()
{
    WAIT_VERIFY(!cards().isEmpty(), 30000);
    m_probe.clearNotices();
    // Emptied before the failure is scripted, so the count after the second refresh starts from
    // here.
    attendanceRequests(httpRecorder, true);
    m_devsim.control({{"cmd", "ai_fail"}, {"device", httpRecorder}, {"msgType", "AI_getAddedFacesId"}, {"Result", 3}});
    QVERIFY(clickPath(screenPath + QStringLiteral("/m_pBtnRefresh")));
    WAIT_VERIFY(m_probe.notices().contains(LanguageTable::text(1312)), 20000);
    // One failed refresh gives one notice, not one for each group.
    QCOMPARE(m_probe.notices().count(LanguageTable::text(1312)), 1);
    // The failed walk has ended: the next refresh loads the day again.
    QVERIFY(clickPath(screenPath + QStringLiteral("/m_pBtnRefresh")));
    WAIT_VERIFY(sentCount(httpRecorder, "AI_getAddedFacesById") >= 1, 20000);

    // Refusing comes before dropping. In the other order the client, which retries within 300 ms,
    // could be logged in again before the refusal takes effect.
    m_devsim.control({{"cmd", "refuse"}, {"device", httpRecorder}, {"on", true}});
    m_devsim.control({{"cmd", "drop"}, {"device", httpRecorder}});
    WAIT_VERIFY(statusText() == LanguageTable::text(1111), 30000);
    // Only after the screen shows the loss is the log emptied, so requests sent while the
    // connection still stood are not counted against the client.
    attendanceRequests(httpRecorder, true);
    QVERIFY(clickPath(screenPath + QStringLiteral("/m_pBtnRefresh")));
    QVERIFY(clickPath(screenPath + QStringLiteral("/m_pBtnSearch")));
    WAIT_VERIFY(m_probe.notices().contains(LanguageTable::text(1310)), 20000);
    // Checked after the notice has appeared, when the clicks have been handled; an earlier look
    // could find an empty log simply because nothing had happened yet.
    QCOMPARE(attendanceRequests(httpRecorder).size(), 0);
}

void tst_AttendanceLiveClient::restartShowsTheRememberedScene()
{
    // The client must have ended before its database is changed from here, and it reads the new
    // rules when it starts again.
    QVERIFY(ClientDriver::stop(m_client));
    m_devsim.control({{"cmd", "refuse"}, {"device", httpRecorder}, {"on", false}});
    // Rules stored while the client is away: on duty 09:00, off duty 17:00.
    {
        // The database password comes from the client's own settings file, or the setting's
        // default if the file has none. The block ends the life of db and query before
        // removeDatabase() below, because Qt requires that no object still uses a connection when
        // it is removed.
        const ConfigItem &key = LocalConfig::instance()->databaseKey;
        QSettings settings(ClientDriver::settingsFolder() + QStringLiteral("/zelvo pro.ini"), QSettings::IniFormat);
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("SQLITECIPHER"), QStringLiteral("rules"));
        db.setDatabaseName(ClientDriver::settingsFolder() + QStringLiteral("/base.db"));
        db.setPassword(settings.value(key.key, key.defaultValue).toString());
        QVERIFY(db.open());
        QSqlQuery query(db);
        // Old rules are removed first, so the inserted row is the only one the client can find.
        QVERIFY(query.exec(QStringLiteral("DELETE FROM TAttendanceBasicRules")));
        QVERIFY(query.exec(QStringLiteral("INSERT INTO TAttendanceBasicRules(Weekend_settings, Late, Leave_early, "
                                          "No_sign_in, Not_signed_out, On_duty_time, Off_duty_time) "
                                          "VALUES(0, 0, 0, 0, 0, '09:00', '17:00')")));
        query.finish();
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("rules"));
    QVERIFY(startClient());
    // Nobody chooses a device after the restart; the name has to come from what the client stored.
    WAIT_VERIFY(m_probe.text(screenPath + QStringLiteral("/m_pLabCustomName")) == QStringLiteral("Front AI"), 30000);
    // With Staff and Guests alone there are 11 persons at most, which fit on one page, so the
    // cards checked below need no paging.
    WAIT_VERIFY(groupCounts().size() == 2 && !cards().isEmpty(), 30000);
    QCOMPARE(channelCells(), (QStringList{"CH1", "CH2"}));
    // Staff 3 came at 09:10: late, in red; Staff 1 at 08:01 is on time.
    const QImage shot = m_screen.grab(QStringLiteral("attendance-late"));
    bool sawLate = false;
    for (const Card &card : cards()) {
        if (card.name == QLatin1String("Staff 3")) {
            // The grab is cut to the on-duty label, so red elsewhere on the card has no effect.
            QVERIFY(redText(shot.copy(card.onDutyLabel)));
            sawLate = true;
        } else if (card.name == QLatin1String("Staff 1")) {
            QVERIFY(!redText(shot.copy(card.onDutyLabel)));
        }
    }
    // Fails the test if no card of Staff 3 was found, in which case the loop would have checked
    // nothing about lateness.
    QVERIFY(sawLate);
}

// The Q_OBJECT class is defined in a .cpp file, so its moc file has to be included here, after the
// class.
QTEST_MAIN(tst_AttendanceLiveClient)
#include "tst_attendanceliveclient.moc"
