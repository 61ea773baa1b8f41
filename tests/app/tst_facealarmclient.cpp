// The real client's live face alarm cards on devsim's AI recorders (the
// demo's recorder with its web side, and one without, whose face requests
// go over the SDK), driven as an operator drives them: the live page plays
// the recorders' channels, the grid goes full screen and the card panel,
// brought out at the right edge, is pinned beside the cells. A report of
// seven faces (three matched in group 2, two in group 3, two unmatched) and
// two objects waits on disk as ".face" files while the pointer rests on the
// list and becomes nine cards once it leaves, newest on top, each showing
// its record's picture and its group's look. From the cards' menus (entries
// clicked with the pointer where the widget probe says they lie): a matched
// person renamed, an unmatched face enrolled into group 1 with the
// snapshot's picture, a matched face's details with its extra pictures, two
// extra pictures added from files and one removed, the event's recording
// asked for on the card's channel, a modify refused, garbled or dropped kept
// for another try.
// The recorder without a web side pushes cards of its own, whose menus do
// the same over its face parameter channel (rename, details, enrol), and
// deleting it takes them. Started again and logged in with the remaining
// recorder's own account, the client asks it for no face report and shows no
// cards. What the recorders hold is read from devsim's AI face store;
// what the client shows, from its widgets (the probe) and grabs of the display.
#include "core/languagetable.h"
#include "storage/sqlcipher/sqlcipherdriver.h"
#include "support/blockstripreader.h"
#include "support/clientdriver.h"
#include "support/clientscreen.h"
#include "support/democonfig.h"
#include "support/devicemanagementpage.h"
#include "support/demoinstall.h"
#include "support/devsimprocess.h"
#include "support/facepicturecode.h"
#include "tools/devsim/media/facepicture.h"
#include "support/probedinput.h"
#include "support/livetreeclient.h"
#include "support/privatexdisplay.h"
#include "support/textbands.h"
#include "support/testtimescale.h"
#include "support/widgetprobeclient.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSet>
#include <QSettings>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>

namespace {

const QString password = QStringLiteral("Faces#2051");
// The demo's AI recorder (HTTP side) and one without a web side (SDK route).
const QString httpRecorder = QStringLiteral("nvr16");
const QString sdkRecorder = QStringLiteral("aisdk");
const QString devicePassword = QStringLiteral("Demo2024!");

// Every channel of both recorders records all day, so that an event pushed
// now lies in a recording.
QJsonArray wholeDayRecordings()
{
    return QJsonArray{QJsonObject{
        {"days", QJsonArray{0, 1}},
        {"channels", QJsonArray{1, 2, 3, 4}},
        {"spans", QJsonArray{QJsonObject{{"begin", "00:00:00"}, {"end", "24:00:00"}, {"type", 1}, {"file_seconds", 3600}}}}}};
}

// The demo's recorder cut to four channels beside an AI recorder that has no
// web side; both with small pictures.
QJsonObject faceDemo()
{
    QJsonObject config = DemoConfig::small(160, 160);
    QJsonArray kept;
    QJsonObject media;
    for (const QJsonValue &value : config.value(QLatin1String("devices")).toArray()) {
        QJsonObject device = value.toObject();
        if (device.value(QLatin1String("id")).toString() != httpRecorder)
            continue;
        device.insert(QStringLiteral("channels"), 4);
        device.insert(QStringLiteral("recordings"), wholeDayRecordings());
        device.remove(QStringLiteral("channel_info"));
        // its occupancy counts channels this cut no longer has
        device.remove(QStringLiteral("occupancy"));
        media = device.value(QLatin1String("media")).toObject();
        QJsonObject ai = device.value(QLatin1String("ai")).toObject();
        ai.insert(QStringLiteral("snapshots"), QJsonObject{{"per_hour", 1}, {"objects_per_hour", 0}, {"channels", QJsonArray{1}}});
        device.insert(QStringLiteral("ai"), ai);
        kept.append(device);
    }
    const QJsonObject ai{
        {"groups", QJsonArray{QJsonObject{{"Id", 1}, {"Name", "Staff"}, {"Policy", 0}},
                              QJsonObject{{"Id", 2}, {"Name", "Guests"}, {"Policy", 1}},
                              QJsonObject{{"Id", 3}, {"Name", "Barred"}, {"Policy", 2}}}},
        {"faces", QJsonArray{QJsonObject{{"Id", 101}, {"GrpId", 2}, {"Name", "Ada Moss"}},
                             QJsonObject{{"Id", 201}, {"GrpId", 3}, {"Name", "Dale Reed"}}}}};
    kept.append(QJsonObject{
        {"id", sdkRecorder},
        {"name", "Gate AI Recorder"},
        {"class", "nvr"},
        {"channels", 4},
        {"http_port", -1},
        // Face alarms (bit 6) and the face functions over the SDK (bit 7);
        // the account may play back channels 2 to 4 only, not the first,
        // where its faces are seen.
        {"capabilities", QJsonObject{{"ControlBitArray", QJsonArray{0xC0, 0, 0, 0, 0, 0, 0, 0}}, {"PlayBackChannel", 0xE}}},
        {"ai", ai},
        {"media", media},
        {"recordings", wholeDayRecordings()},
        {"users", QJsonArray{DevsimProcess::user(QStringLiteral("admin"), devicePassword)}}});
    config.insert(QStringLiteral("devices"), kept);
    return config;
}

// The look of a card's title bar by its group.
enum class Look { Green, Red, Dark };

Look lookOf(QRgb p)
{
    if (qGreen(p) > 180 && qRed(p) < 100 && qBlue(p) < 100)
        return Look::Green;
    if (qRed(p) > 180 && qGreen(p) < 100 && qBlue(p) < 100)
        return Look::Red;
    return Look::Dark;
}

const char *lookName(Look look)
{
    return look == Look::Green ? "green" : look == Look::Red ? "red" : "dark";
}

bool contains(const QRect &outer, const QRect &inner)
{
    return outer.contains(inner.center());
}

} // namespace

class tst_FaceAlarmClient : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void cleanup();
    void liveViewPlaysTheRecorders();
    void pinnedPanelStaysInTheLayout();
    void pushedRecordsWaitOnDiskThenShowAsCards();
    void cardsShowTheirGroupsAndPictures();
    void modifyRenamesTheMatchedPerson();
    void addEnrolsTheUnmatchedFaceIntoGroupOne();
    void detailsShowGroupAndSimilarity();
    void extraPicturesAddedFromFilesAndOneRemoved();
    void playShowsTheCardsChannel();
    void sdkRecorderCardsShowTheirPictures();
    void sdkRecorderCardsModifyDetailsAndAdd();
    void playWithoutThePlaybackRightIsRefused();
    void sdkRecorderUnansweredModifyKeepsTheDialog();
    void refusedModifyKeepsTheDialogForAnotherTry();
    void deletingARecorderRemovesItsCardsAtOnce();
    void deviceLoginAsksForNoFaceReport();

private:
    struct Card
    {
        QRect rect;
        QString title;
        QString name;
        QRect header;
        QRect capture;
    };
    QImage screen(const QString &shotName = QString()) const { return m_screen.grab(shotName); }
    QList<Card> cards();
    QRect listRect() { return WidgetProbeClient::rectOf(m_probe.widget(QStringLiteral("KTFaceAlarmReport/listWidget"))); }
    // Brings the card of the record (its place in m_sent's order) into view
    // with the wheel, as far as its title and snapshot; the card, with an
    // invalid rectangle when it did not come into view.
    Card cardInView(int sentIndex);
    // Right-clicks at a point (a card's centre) and clicks the entry of the
    // text in the menu that opens.
    bool menuEntry(const QPoint &at, const QString &text);
    bool cardMenuEntry(const Card &card, const QString &text) { return menuEntry(card.capture.center(), text); }
    QJsonObject storedFace(const QString &device, qint64 id);
    QJsonArray storedFaces(const QString &device, bool pictures = false)
    {
        return m_devsim.control({{"cmd", "ai_store"}, {"device", device}, {"pictures", pictures}})
            .value("faces")
            .toArray();
    }
    static QString faceFolder() { return QDir::homePath() + QStringLiteral("/Zelvo Pro/facePicChche"); }
    int reportChannels(const QString &device)
    {
        return m_devsim.control({{"cmd", "face_param_log"}, {"device", device}}).value("report_channels").toInt();
    }
    int faceFiles() const
    {
        return QDir(faceFolder()).entryList({QStringLiteral("*.face")}, QDir::Files).size();
    }
    bool waitForNotice(int textId);
    // The played time the player's pane shows; invalid before it shows one.
    QDateTime playedTime();
    // The codes the shown tiles of the detail dialog's picture strip show,
    // left to right, and where the tiles lie.
    QList<FacePictureCode> stripCodes(QList<QRect> *tiles = nullptr);
    // The codes of the extra pictures the recorder holds for a face.
    QList<FacePictureCode> heldExtras(const QString &device, qint64 faceId);
    // Pushes a store report of the faces and object types on the channel
    // and notes its records after those pushed before.
    bool push(const QString &device, int channel, const QJsonArray &faces, const QJsonArray &objects);
    // Where to click a shown button of the detail dialog: its buttons share
    // one object name for their look and carry their own as "formName".
    QPoint dialogButton(const QString &formName);
    // Closes the dialog that holds a widget of that path by Escape.
    bool closeDialogOf(const QString &path);
    // The card menu's actions on a recorder's cards, the same whichever way
    // the client reaches the recorder (its web side or the SDK).
    void renameMatched(const QString &device, int sentIndex, const QString &newName);
    void enrolUnmatched(const QString &device, int sentIndex, const QString &name);
    void checkDetails(const QString &device, const QList<int> &sentIndexes);
    // A fault armed on a recorder for its next modify, the command that
    // takes it back (none when one request spends it), and whether the
    // recorder still carries the modify out (only its answer is lost or
    // garbled) or refuses it.
    struct Fault
    {
        QString what;
        QJsonObject arm;
        QJsonObject disarm;
        bool carriedOut;
    };
    // With the edit dialog open and the new name typed: each fault in turn
    // fails OK with notice 1312, the dialog kept with what was typed and, for
    // a refusal, the recorder's name as it was; OK without a fault then goes
    // through.
    void retryThroughFaults(const QString &device, qint64 faceId, const QString &newName, const QList<Fault> &faults);

    QTemporaryDir m_dir;
    PrivateXDisplay m_x;
    ClientDriver m_driver{m_x};
    ClientScreen m_screen{m_driver, m_x, m_dir.path()};
    WidgetProbeClient m_probe{m_dir.filePath(QStringLiteral("probe"))};
    DevsimProcess m_devsim;
    QProcess m_client;
    QJsonObject m_config = faceDemo();
    // The records pushed, in the order the device sent them: faces, then objects.
    QList<QJsonObject> m_sent;
    // Their picture codes in the same order.
    QList<FacePictureCode> m_codes;
};

void tst_FaceAlarmClient::initTestCase()
{
    if (!ClientDriver::toolsAvailable())
        QSKIP("needs Xvfb and xdotool");
    LanguageTable::load(qEnvironmentVariable("ZELVO_SOURCE_DIR") + QStringLiteral("/resources/Language/ENU.xml"));
    QVERIFY(m_dir.isValid());
    registerSqlCipherDriver();
    QCOMPARE(m_config.value(QLatin1String("devices")).toArray().size(), 2);
    QVERIFY2(m_devsim.start(m_config), qPrintable(m_devsim.errorText()));
    QString error;
    QVERIFY2(DemoConfig::installDevices(m_devsim, m_config, m_dir.filePath(QStringLiteral("demo.json")), &error),
             qPrintable(error));
    QVERIFY(m_x.start(QSize(1920, 1080)));
    qputenv("DISPLAY", m_x.display().toLatin1());
    QVERIFY(m_driver.start(m_client, {QStringLiteral("scale:1")}, m_probe.probeEnvironment()));
    QVERIFY(m_driver.typeRegistration(password));
    QVERIFY(m_driver.typeLogin(password));
    WAIT_VERIFY(!m_driver.findWindow("1920x10").isEmpty(), 60000);
}

void tst_FaceAlarmClient::cleanupTestCase()
{
    ClientDriver::stop(m_client);
    m_x.stop();
}

void tst_FaceAlarmClient::cleanup()
{
    m_screen.grabOnFailure();
    if (QTest::currentTestFailed())
        (void)m_devsim.control({{"cmd", "face_param"}, {"device", sdkRecorder}, {"fault", "none"}});
    // A dialog that a failed step left open would hold every later step.
    if (QTest::currentTestFailed()) {
        for (const QString &dialog : {QStringLiteral("AddOptionDialog"), QStringLiteral("AddFaceToGrpWidget"),
                                      QStringLiteral("FaceItemInfo"), QStringLiteral("Widget_Playback_Fisheye")}) {
            if (m_probe.visible(dialog))
                (void)closeDialogOf(dialog);
        }
        (void)m_screen.moveTo(QPoint(700, 500));
    }
}

QList<tst_FaceAlarmClient::Card> tst_FaceAlarmClient::cards()
{
    QList<Card> found;
    for (const QJsonValue &value : m_probe.widgets(QStringLiteral("listWidget/faceListItem"), QStringLiteral("PreViewFaceListItem"))) {
        Card card;
        card.rect = WidgetProbeClient::rectOf(value.toObject());
        found << card;
    }
    const auto fill = [&](const QString &name, auto setter) {
        for (const QJsonValue &value : m_probe.widgets(QStringLiteral("listWidget/faceListItem/") + name)) {
            const QJsonObject info = value.toObject();
            const QRect rect = WidgetProbeClient::rectOf(info);
            for (Card &card : found) {
                if (contains(card.rect, rect))
                    setter(card, info, rect);
            }
        }
    };
    fill(QStringLiteral("m_pLabItemTitle"), [](Card &c, const QJsonObject &i, const QRect &) { c.title = i.value("text").toString(); });
    fill(QStringLiteral("m_pLabFaceName"), [](Card &c, const QJsonObject &i, const QRect &) { c.name = i.value("text").toString(); });
    fill(QStringLiteral("m_pTitleFrame"), [](Card &c, const QJsonObject &, const QRect &r) { c.header = r; });
    fill(QStringLiteral("m_pFaceCapture"), [](Card &c, const QJsonObject &, const QRect &r) { c.capture = r; });
    std::sort(found.begin(), found.end(), [](const Card &a, const Card &b) { return a.rect.y() < b.rect.y(); });
    return found;
}

tst_FaceAlarmClient::Card tst_FaceAlarmClient::cardInView(int sentIndex)
{
    // Newest on top: the last record sent is the first card.
    const int row = m_sent.size() - 1 - sentIndex;
    const QRect list = listRect();
    for (int step = 0; step < 40; ++step) {
        const QList<Card> shown = cards();
        if (row >= shown.size())
            return Card();
        const QRect rect = shown.at(row).rect;
        // The wheel moves the list by rows: a tall card may never fit whole.
        if (list.contains(shown.at(row).header) && list.contains(shown.at(row).capture))
            return shown.at(row);
        const bool below = rect.bottom() > list.bottom();
        if (!m_driver.xdotool({QStringLiteral("mousemove"), QString::number(list.center().x()),
                               QString::number(list.center().y()), QStringLiteral("click"),
                               below ? QStringLiteral("5") : QStringLiteral("4")}))
            return Card();
        // The wheel moves the list at once; the next look sees the new place.
        (void)QTest::qWaitFor([&] { return cards().value(row).rect != rect; }, TestTimeScale::ms(2000));
    }
    return Card();
}

bool tst_FaceAlarmClient::menuEntry(const QPoint &at, const QString &text)
{
    if (!m_driver.xdotool({QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y()),
                           QStringLiteral("click"), QStringLiteral("3")}))
        return false;
    QRect entry;
    const auto entryShown = [&] {
        for (const QJsonValue &menu : m_probe.widgets(QStringLiteral("*"), QStringLiteral("QMenu"))) {
            if (!menu.toObject().value("visible").toBool())
                continue;
            for (const QJsonValue &action : menu.toObject().value("actions").toArray()) {
                const QJsonObject a = action.toObject();
                if (a.value("visible").toBool() && a.value("text").toString() == text)
                    entry = WidgetProbeClient::rectOf(a);
            }
        }
        return entry.isValid();
    };
    if (!QTest::qWaitFor(entryShown, TestTimeScale::ms(30000)))
        return false;
    return m_screen.click(entry.center());
}

QJsonObject tst_FaceAlarmClient::storedFace(const QString &device, qint64 id)
{
    for (const QJsonValue &face : storedFaces(device)) {
        if (face.toObject().value("Id").toVariant().toLongLong() == id)
            return face.toObject();
    }
    return QJsonObject();
}

QList<FacePictureCode> tst_FaceAlarmClient::stripCodes(QList<QRect> *tiles)
{
    QList<QRect> rects;
    for (const QJsonValue &tile : m_probe.widgets(QStringLiteral("FaceItemInfo/m_WidgetImage/*"), QStringLiteral("FaceTile"))) {
        if (tile.toObject().value("visible").toBool())
            rects << WidgetProbeClient::rectOf(tile.toObject());
    }
    std::sort(rects.begin(), rects.end(), [](const QRect &a, const QRect &b) { return a.x() < b.x(); });
    if (tiles)
        *tiles = rects;
    QList<FacePictureCode> codes;
    const QImage image = screen();
    for (const QRect &rect : qAsConst(rects)) {
        // The picture lies under the tile's title bar: the first cut below
        // it that reads.
        for (int top = 0; top < rect.height() / 3; ++top) {
            FacePictureCode code;
            if (FacePictureCodeReader::read(image.copy(rect.adjusted(0, top, 0, 0)), &code)) {
                codes << code;
                break;
            }
        }
    }
    return codes;
}

QList<FacePictureCode> tst_FaceAlarmClient::heldExtras(const QString &device, qint64 faceId)
{
    QList<FacePictureCode> codes;
    const QJsonArray extras = m_devsim.control({{"cmd", "ai_store"}, {"device", device}, {"pictures", true}})
                                  .value("extra_faces")
                                  .toArray();
    for (const QJsonValue &extra : extras) {
        if (extra.toObject().value("FaceId").toVariant().toLongLong() == faceId)
            codes << FacePictureCodeReader::fromBytes(extra.toObject().value("Image").toString().toLatin1());
    }
    return codes;
}

QPoint tst_FaceAlarmClient::dialogButton(const QString &formName)
{
    for (const QJsonValue &value : m_probe.widgets(QStringLiteral("FaceItemInfo/tablebtn"))) {
        const QJsonObject button = value.toObject();
        if (button.value("visible").toBool() && button.value("property.formName").toString() == formName)
            return WidgetProbeClient::rectOf(button).center();
    }
    return QPoint(-1, -1);
}

bool tst_FaceAlarmClient::waitForNotice(int textId)
{
    const QString text = LanguageTable::text(textId);
    return QTest::qWaitFor([&] { return m_probe.notices().contains(text); }, TestTimeScale::ms(30000));
}

bool tst_FaceAlarmClient::closeDialogOf(const QString &path)
{
    for (int attempt = 0; attempt < 3; ++attempt) {
        if (!m_driver.key(QStringLiteral("Escape")))
            return false;
        if (QTest::qWaitFor([&] { return !m_probe.visible(path); }, TestTimeScale::ms(5000)))
            return true;
    }
    return false;
}

// The live page (F3) opens every channel: devsim serves the four channels
// of each recorder, and both hold a face report channel open.
void tst_FaceAlarmClient::liveViewPlaysTheRecorders()
{
    QVERIFY(!m_driver.waitForFocus("1920x10").isEmpty());
    QVERIFY(m_driver.key(QStringLiteral("F3")));
    // The root opened shows the two recorders; each one's menu opens its
    // channels. A click that comes before the rows are laid out is lost, so
    // the arrow is clicked again.
    WAIT_VERIFY(liveTreeRowCount(m_screen) == 1, 30000);
    bool opened = false;
    for (int attempt = 0; attempt < 3 && !opened; ++attempt) {
        QVERIFY(m_screen.click(liveArrow(0, 0)));
        opened = QTest::qWaitFor([&] { return liveTreeRowCount(m_screen) == 3; }, TestTimeScale::ms(10000));
    }
    QVERIFY(opened);
    for (int row = 1; row <= 2; ++row) {
        QVERIFY(m_screen.click(liveLabel(row, 1)));
        QVERIFY(menuEntry(liveLabel(row, 1), LanguageTable::text(163)));
    }
    for (const QString &device : {httpRecorder, sdkRecorder}) {
        WAIT_VERIFY(m_devsim.mediaSessions(device) >= 4, 60000);
        WAIT_VERIFY(m_devsim.control({{"cmd", "face_param_log"}, {"device", device}}).value("report_channels").toInt() >= 1,
                    60000);
    }
    screen(QStringLiteral("face-a-live"));
}

// Full screen, the panel comes out at the right edge; pinned, the grid's
// cells give it its place instead of lying under it.
void tst_FaceAlarmClient::pinnedPanelStaysInTheLayout()
{
    QPoint full;
    WAIT_VERIFY((full = m_probe.centre(QStringLiteral("m_pBtnFullScreen"))).x() >= 0, 30000);
    QVERIFY(m_screen.click(full));
    WAIT_COMPARE(WidgetProbeClient::rectOf(m_probe.widget(QStringLiteral("*"), QStringLiteral("KTVideoScreen"))).width(),
                 1920, 30000);
    // The pointer at the right edge brings the panel out.
    WAIT_VERIFY(m_screen.moveTo(QPoint(1900, 500)) && m_screen.moveTo(QPoint(1919, 540))
                    && m_probe.visible(QStringLiteral("KTFaceAlarmReport")),
                30000);
    QPoint pin;
    WAIT_VERIFY((pin = m_probe.centre(QStringLiteral("KTFaceAlarmReport/m_pbtnFix"))).x() >= 0, 30000);
    QVERIFY(m_screen.click(pin));
    const auto cellsBesidePanel = [&] {
        const QRect panel = WidgetProbeClient::rectOf(m_probe.widget(QStringLiteral("KTFaceAlarmReport")));
        int right = 0;
        int cells = 0;
        for (const QJsonValue &cell : m_probe.widgets(QStringLiteral("*"), QStringLiteral("PreviewVideo"))) {
            if (!cell.toObject().value("visible").toBool())
                continue;
            ++cells;
            right = qMax(right, WidgetProbeClient::rectOf(cell.toObject()).right());
        }
        return m_probe.visible(QStringLiteral("KTFaceAlarmReport")) && cells > 0 && right < panel.left()
            && panel.right() >= 1900;
    };
    WAIT_VERIFY(cellsBesidePanel(), 30000);
    QVERIFY(m_screen.moveTo(QPoint(700, 500)));
    screen(QStringLiteral("face-b-pinned"));
}

// The report's records wait on disk while the pointer rests on the list and
// become cards once it leaves; the files go as they are read.
bool tst_FaceAlarmClient::push(const QString &device, int channel, const QJsonArray &faces, const QJsonArray &objects)
{
    const QJsonObject sent = m_devsim.control(
        {{"cmd", "face_report"},
         {"device", device},
         {"store", QJsonObject{{"channel", channel}, {"faces", faces}, {"objects", objects}}}});
    if (sent.value("sent").toInt() < 1)
        return false;
    for (const QJsonValue &face : sent.value("faces").toArray()) {
        m_sent << face.toObject();
        m_codes << FacePictureCode{FacePictureCode::SnapshotFace, face.toObject().value("UUId").toVariant().toLongLong()};
    }
    for (const QJsonValue &object : sent.value("objects").toArray()) {
        m_sent << object.toObject();
        m_codes << FacePictureCode{FacePictureCode::Object, object.toObject().value("UUId").toVariant().toLongLong()};
    }
    return true;
}

void tst_FaceAlarmClient::pushedRecordsWaitOnDiskThenShowAsCards()
{
    QList<qint64> group2, group3;
    for (const QJsonValue &face : storedFaces(httpRecorder)) {
        const QJsonObject f = face.toObject();
        const int group = f.value("GrpId").toInt();
        if (group == 2 && group2.size() < 3)
            group2 << f.value("Id").toVariant().toLongLong();
        if (group == 3 && group3.size() < 2)
            group3 << f.value("Id").toVariant().toLongLong();
    }
    QCOMPARE(group2.size(), 3);
    QCOMPARE(group3.size(), 2);
    QCOMPARE(faceFiles(), 0);

    const QRect list = listRect();
    QVERIFY(list.isValid());
    QVERIFY(m_screen.moveTo(list.center()));
    const QJsonArray faces{double(group2.at(0)), double(group3.at(0)), -1, double(group2.at(1)), double(group3.at(1)),
                           double(group2.at(2)), -1};
    QVERIFY(push(httpRecorder, 2, faces, QJsonArray{1, 2}));
    QCOMPARE(m_sent.size(), 9);

    // Held on disk while the pointer is on the list.
    WAIT_COMPARE(faceFiles(), 9, 30000);
    QCOMPARE(cards().size(), 0);
    QVERIFY(m_screen.moveTo(QPoint(700, 500)));
    WAIT_COMPARE(cards().size(), 9, 30000);
    WAIT_COMPARE(faceFiles(), 0, 30000);
    screen(QStringLiteral("face-c-cards"));
}

// Newest on top; group 2 green, group 3 red, unmatched faces and objects
// dark, unmatched faces titled 1135; each card's snapshot is its record's
// picture.
void tst_FaceAlarmClient::cardsShowTheirGroupsAndPictures()
{
    QCOMPARE(m_sent.size(), 9);
    for (int i = 0; i < 9; ++i) {
        const QJsonObject record = m_sent.at(i);
        const Card card = cardInView(i);
        QVERIFY2(card.rect.isValid(), qPrintable(QString::number(i)));
        const QImage image = screen();
        FacePictureCode code;
        QVERIFY2(FacePictureCodeReader::read(image.copy(card.capture), &code), qPrintable(QString::number(i)));
        QCOMPARE(code, m_codes.at(i));
        const bool isFace = i < 7;
        const int group = isFace ? record.value("GrpId").toInt() : -1;
        const Look expected = group == 2 ? Look::Green : group == 3 ? Look::Red : Look::Dark;
        const Look shown = lookOf(image.pixel(card.header.left() + 3, card.header.center().y()));
        QVERIFY2(shown == expected, qPrintable(QStringLiteral("card %1: %2, not %3").arg(i).arg(lookName(shown), lookName(expected))));
        if (isFace && record.value("Id").toInt() == -1)
            QCOMPARE(card.title, LanguageTable::text(1135));
        if (isFace && record.value("Id").toInt() != -1)
            QCOMPARE(card.name, record.value("Name").toString());
    }
    screen(QStringLiteral("face-d-cards-read"));
}

// Edit on a matched card: the form fills from the recorder's record of the
// person and a new name reaches the store, with notice 1013.
void tst_FaceAlarmClient::renameMatched(const QString &device, int sentIndex, const QString &newName)
{
    const QJsonObject record = m_sent.at(sentIndex);
    const qint64 faceId = record.value("Id").toVariant().toLongLong();
    QVERIFY(!storedFace(device, faceId).isEmpty());
    m_probe.clearNotices();
    const Card card = cardInView(sentIndex);
    QVERIFY(card.rect.isValid());
    QVERIFY(cardMenuEntry(card, LanguageTable::text(1010)));
    WAIT_COMPARE(m_probe.text(QStringLiteral("FaceItemInfo/m_EdtName")), record.value("Name").toString(), 30000);
    screen(QStringLiteral("face-e-modify-%1").arg(device));
    QVERIFY(m_screen.click(m_probe.centre(QStringLiteral("FaceItemInfo/m_EdtName"))));
    QVERIFY(m_driver.key(QStringLiteral("ctrl+a")));
    QVERIFY(m_driver.type(newName));
    WAIT_COMPARE(m_probe.text(QStringLiteral("FaceItemInfo/m_EdtName")), newName, 30000);
    QVERIFY(m_screen.click(dialogButton(QStringLiteral("m_BtnOK"))));
    WAIT_COMPARE(storedFace(device, faceId).value("Name").toString(), newName, 30000);
    QVERIFY(waitForNotice(1013));
    WAIT_VERIFY(!m_probe.visible(QStringLiteral("FaceItemInfo")), 30000);
}

// Add on an unmatched face, group 1: a new face of group 1 with the
// snapshot's picture, with notice 1014.
void tst_FaceAlarmClient::enrolUnmatched(const QString &device, int sentIndex, const QString &name)
{
    QCOMPARE(m_sent.at(sentIndex).value("Id").toInt(), -1);
    const int before = storedFaces(device).size();
    m_probe.clearNotices();
    const Card card = cardInView(sentIndex);
    QVERIFY(card.rect.isValid());
    QVERIFY(cardMenuEntry(card, LanguageTable::text(767)));
    WAIT_VERIFY(m_probe.visible(QStringLiteral("AddFaceToGrpWidget/m_BtnAdd")), 30000);
    QCOMPARE(m_probe.text(QStringLiteral("AddFaceToGrpWidget/m_ComGrp")), QStringLiteral("Staff"));
    screen(QStringLiteral("face-f-group-%1").arg(device));
    QVERIFY(m_screen.click(m_probe.centre(QStringLiteral("AddFaceToGrpWidget/m_BtnAdd"))));
    WAIT_VERIFY(m_probe.visible(QStringLiteral("FaceItemInfo/m_EdtName")), 30000);
    QVERIFY(typeTextInto(m_probe, m_screen, m_driver, QStringLiteral("FaceItemInfo/m_EdtName"), name));
    QVERIFY(m_screen.click(dialogButton(QStringLiteral("m_BtnOK"))));
    WAIT_COMPARE(storedFaces(device).size(), before + 1, 30000);
    QVERIFY(waitForNotice(1014));
    QJsonObject added;
    for (const QJsonValue &face : storedFaces(device, true)) {
        if (face.toObject().value("Name").toString() == name)
            added = face.toObject();
    }
    QCOMPARE(added.value("GrpId").toInt(), 1);
    QCOMPARE(FacePictureCodeReader::fromBytes(added.value("Image1").toString().toLatin1()), m_codes.at(sentIndex));
    WAIT_VERIFY(!m_probe.visible(QStringLiteral("FaceItemInfo")), 30000);
}

// Details of matched faces: the group's name and policy, the similarity
// with two decimals, and the person's extra pictures as the recorder holds
// them (each tile shows its own picture).
void tst_FaceAlarmClient::checkDetails(const QString &device, const QList<int> &sentIndexes)
{
    const QJsonObject store = m_devsim.control({{"cmd", "ai_store"}, {"device", device}});
    const QJsonArray groups = store.value("groups").toArray();
    const QJsonArray extras = store.value("extra_faces").toArray();
    for (const int sentIndex : sentIndexes) {
        const QJsonObject record = m_sent.at(sentIndex);
        const qint64 faceId = record.value("Id").toVariant().toLongLong();
        QJsonObject group;
        for (const QJsonValue &g : groups) {
            if (g.toObject().value("Id").toInt() == record.value("GrpId").toInt())
                group = g.toObject();
        }
        QVERIFY2(!group.isEmpty(), qPrintable(QString::number(sentIndex)));
        QList<FacePictureCode> expectedExtras;
        for (const QJsonValue &e : extras) {
            if (e.toObject().value("FaceId").toVariant().toLongLong() == faceId)
                expectedExtras << FacePictureCode{FacePictureCode::ExtraFace, e.toObject().value("Id").toVariant().toLongLong()};
        }
        const Card card = cardInView(sentIndex);
        QVERIFY(card.rect.isValid());
        QVERIFY(cardMenuEntry(card, LanguageTable::text(1011)));
        WAIT_VERIFY(m_probe.visible(QStringLiteral("FaceItemInfo/m_LabSimilarity")), 30000);
        QCOMPARE(m_probe.text(QStringLiteral("FaceItemInfo/m_LabGroup")), group.value("Name").toString());
        QCOMPARE(m_probe.text(QStringLiteral("FaceItemInfo/m_LabAlarmPolicy")),
                 LanguageTable::text(1021 + group.value("Policy").toInt()));
        QCOMPARE(m_probe.text(QStringLiteral("FaceItemInfo/m_LabSimilarity")),
                 QStringLiteral("%1%").arg(record.value("Similarity").toDouble(), 0, 'f', 2));
        WAIT_COMPARE(stripCodes(), expectedExtras, 30000);
        screen(QStringLiteral("face-g-details-%1-%2").arg(device).arg(sentIndex));
        QVERIFY(closeDialogOf(QStringLiteral("FaceItemInfo")));
    }
}

void tst_FaceAlarmClient::modifyRenamesTheMatchedPerson()
{
    // The first matched card, of group 2.
    renameMatched(httpRecorder, 0, QStringLiteral("Renamed Person"));
}

void tst_FaceAlarmClient::addEnrolsTheUnmatchedFaceIntoGroupOne()
{
    enrolUnmatched(httpRecorder, 2, QStringLiteral("Walk In"));
}

// A matched face of group 3 and one of group 2; the first face of group 2
// is enrolled with an extra picture, which the strip shows.
void tst_FaceAlarmClient::detailsShowGroupAndSimilarity()
{
    bool withExtras = false;
    const qint64 firstId = m_sent.at(0).value("Id").toVariant().toLongLong();
    for (const QJsonValue &e : m_devsim.control({{"cmd", "ai_store"}, {"device", httpRecorder}}).value("extra_faces").toArray())
        withExtras = withExtras || e.toObject().value("FaceId").toVariant().toLongLong() == firstId;
    QVERIFY(withExtras);
    checkDetails(httpRecorder, {1, 0});
}

// Edit on the matched face of group 3: two extra pictures chosen from local
// files at once reach the recorder; the first one checked and removed leaves
// the second.
void tst_FaceAlarmClient::extraPicturesAddedFromFilesAndOneRemoved()
{
    const int sentIndex = 1;
    const qint64 faceId = m_sent.at(sentIndex).value("Id").toVariant().toLongLong();
    QCOMPARE(heldExtras(httpRecorder, faceId).size(), 0);
    // Pictures of our own, each with a code of its own.
    const QList<FacePictureCode> files{{9, 901}, {9, 902}};
    for (const FacePictureCode &code : files) {
        QFile file(m_dir.filePath(QStringLiteral("extra-%1.jpg").arg(code.id)));
        QVERIFY(file.open(QIODevice::WriteOnly));
        QVERIFY(file.write(FacePicture::jpeg(code)) > 0);
    }
    const Card card = cardInView(sentIndex);
    QVERIFY(card.rect.isValid());
    QVERIFY(cardMenuEntry(card, LanguageTable::text(1010)));
    WAIT_VERIFY(!m_probe.text(QStringLiteral("FaceItemInfo/m_EdtName")).isEmpty(), 30000);
    QVERIFY(m_screen.click(dialogButton(QStringLiteral("m_BtnAddImg"))));
    WAIT_VERIFY(m_probe.visible(QStringLiteral("AddOptionDialog/m_pBtnLocal")), 30000);
    QVERIFY(m_screen.click(m_probe.centre(QStringLiteral("AddOptionDialog/m_pBtnLocal"))));
    // The folder first: Return on it opens it and empties the field.
    QVERIFY(typeIntoFileDialog(m_probe, m_screen, m_driver, m_dir.path() + QLatin1Char('/')));
    WAIT_VERIFY(m_probe.text(QStringLiteral("fileNameEdit")).isEmpty(), 30000);
    QVERIFY(typeTextInto(m_probe, m_screen, m_driver, QStringLiteral("fileNameEdit"),
                         QStringLiteral("\"extra-901.jpg\" \"extra-902.jpg\"")));
    screen(QStringLiteral("face-l-files"));
    QVERIFY(m_driver.key(QStringLiteral("Return")));
    WAIT_COMPARE(heldExtras(httpRecorder, faceId), files, 30000);

    // The strip shows both; the first one checked goes. A tile's check box
    // lies at the right end of its title bar.
    QList<QRect> tiles;
    WAIT_COMPARE(stripCodes(&tiles), files, 30000);
    QVERIFY(m_screen.click(tiles.first().topRight() + QPoint(-12, 11)));
    screen(QStringLiteral("face-m-checked"));
    QVERIFY(m_screen.click(dialogButton(QStringLiteral("m_BtnRemove"))));
    WAIT_COMPARE(heldExtras(httpRecorder, faceId), QList<FacePictureCode>{files.at(1)}, 30000);
    WAIT_COMPARE(stripCodes(), QList<FacePictureCode>{files.at(1)}, 30000);
    QVERIFY(m_screen.click(dialogButton(QStringLiteral("m_BtnExitModify"))));
    WAIT_VERIFY(!m_probe.visible(QStringLiteral("FaceItemInfo")), 30000);
}

// Play on an object card: the recorder is asked for the card's channel from
// the event's second over the search's least span (30 s), and the player's
// window, hosted in its dialog, plays the recording on: on the display, not
// only in its widgets.
void tst_FaceAlarmClient::playShowsTheCardsChannel()
{
    const int sentIndex = 7;
    const QJsonObject record = m_sent.at(sentIndex);
    const Card card = cardInView(sentIndex);
    QVERIFY(card.rect.isValid());
    QVERIFY(cardMenuEntry(card, LanguageTable::text(927)));
    const QString format = QStringLiteral("yyyy-MM-dd hh:mm:ss");
    const QDateTime begin = QDateTime::fromSecsSinceEpoch(record.value("StartTime").toVariant().toLongLong(), Qt::UTC);
    const QJsonObject expected{{"channel", record.value("Chn").toInt() + 1},
                               {"begin", begin.toString(format)},
                               {"end", begin.addSecs(30).toString(format)}};
    const auto asked = [&](const QString &message) {
        for (const QJsonValue &request : m_devsim.recordRequests(httpRecorder)) {
            const QJsonObject r = request.toObject();
            if (r.value("message").toString() == message && r.value("channel") == expected.value("channel")
                && r.value("begin") == expected.value("begin") && r.value("end") == expected.value("end"))
                return true;
        }
        return false;
    };
    WAIT_VERIFY(asked(QStringLiteral("search day")), 60000);
    WAIT_VERIFY(asked(QStringLiteral("play")), 60000);
    WAIT_VERIFY(m_probe.visible(QStringLiteral("Widget_Playback_Fisheye/videoWidget")), 60000);
    // It plays on screen: the played time in the pane's title moves on by
    // seconds from the first it shows, and the display shows the pane filled
    // with the card's channel, its picture counter changing.
    const QPair<int, int> cardChannel(DemoConfig::deviceIndex(m_config, httpRecorder), record.value("Chn").toInt() + 1);
    QDateTime first;
    QDateTime played;
    BlockStripCode shown;
    QSet<int> counters;
    const auto playsOn = [&] {
        played = playedTime();
        if (played.isValid() && !first.isValid())
            first = played;
        const QRect pane = WidgetProbeClient::rectOf(m_probe.widget(QStringLiteral("Widget_Playback_Fisheye/videoWidget/video")));
        if (!BlockStripReader::read(screen().copy(pane), &shown))
            shown = BlockStripCode();
        if (qMakePair(shown.device, shown.channel) == cardChannel)
            counters << shown.second;
        return first.isValid() && first.secsTo(played) >= 5 && counters.size() >= 2;
    };
    QVERIFY2(QTest::qWaitFor(playsOn, TestTimeScale::ms(60000)),
             qPrintable(QStringLiteral("played %1 to %2; the pane showed device %3 channel %4, %5 pictures of the card's")
                            .arg(first.toString(Qt::ISODate), played.toString(Qt::ISODate))
                            .arg(shown.device)
                            .arg(shown.channel)
                            .arg(counters.size())));
    screen(QStringLiteral("face-h-playback"));
    QVERIFY(closeDialogOf(QStringLiteral("Widget_Playback_Fisheye")));
}

QDateTime tst_FaceAlarmClient::playedTime()
{
    // The title's two texts share one name: the played time is the one that
    // reads as a time ("0000-00-00 00:00:00" before the first picture).
    for (const QJsonValue &label : m_probe.widgets(QStringLiteral("Widget_Playback_Fisheye/videoWidget/titlebar/datetime"))) {
        const QDateTime time = QDateTime::fromString(label.toObject().value("text").toString(),
                                                     QStringLiteral("yyyy-MM-dd hh:mm:ss"));
        if (time.isValid())
            return time;
    }
    return QDateTime();
}

// The recorder without a web side: its report's cards, newest on top over
// the first report's, show their pictures and looks as well.
void tst_FaceAlarmClient::sdkRecorderCardsShowTheirPictures()
{
    const int first = m_sent.size();
    // Off the list, which holds the hand-over while the pointer rests on it.
    QVERIFY(m_screen.moveTo(QPoint(700, 500)));
    QVERIFY(push(sdkRecorder, 1, QJsonArray{101, 201, -1}, QJsonArray()));
    WAIT_COMPARE(cards().size(), first + 3, 30000);
    WAIT_COMPARE(faceFiles(), 0, 30000);
    const Look looks[] = {Look::Green, Look::Red, Look::Dark};
    for (int i = first; i < first + 3; ++i) {
        const Card card = cardInView(i);
        QVERIFY2(card.rect.isValid(), qPrintable(QString::number(i)));
        const QImage image = screen();
        FacePictureCode code;
        QVERIFY2(FacePictureCodeReader::read(image.copy(card.capture), &code), qPrintable(QString::number(i)));
        QCOMPARE(code, m_codes.at(i));
        QVERIFY(lookOf(image.pixel(card.header.left() + 3, card.header.center().y())) == looks[i - first]);
    }
    screen(QStringLiteral("face-i-sdk-cards"));
}

// The same card actions on the recorder without a web side go over its face
// parameter channel, which the client opens at login: a matched person
// (group 2) renamed, the details of both matched faces, the unmatched face
// enrolled into group 1.
void tst_FaceAlarmClient::sdkRecorderCardsModifyDetailsAndAdd()
{
    const int first = m_sent.size() - 3;
    QCOMPARE(m_sent.at(first).value("Id").toInt(), 101);
    const int channels = m_devsim.control({{"cmd", "face_param_log"}, {"device", sdkRecorder}}).value("param_channels").toInt();
    QVERIFY2(channels == 1, qPrintable(QStringLiteral("face parameter channels open: %1").arg(channels)));
    renameMatched(sdkRecorder, first, QStringLiteral("Gate Guest"));
    if (QTest::currentTestFailed())
        return;
    checkDetails(sdkRecorder, {first + 1, first});
    if (QTest::currentTestFailed())
        return;
    enrolUnmatched(sdkRecorder, first + 2, QStringLiteral("Gate Walk In"));
}

// The recorder without a web side lets its account play back channels 2 to
// 4 only: Play on a card of its first channel shows notice 255 and neither
// searches nor opens a player.
void tst_FaceAlarmClient::playWithoutThePlaybackRightIsRefused()
{
    const int sentIndex = m_sent.size() - 3;
    QCOMPARE(m_sent.at(sentIndex).value("Chn").toInt(), 0);
    const int asked = m_devsim.recordRequests(sdkRecorder).size();
    m_probe.clearNotices();
    const Card card = cardInView(sentIndex);
    QVERIFY(card.rect.isValid());
    QVERIFY(cardMenuEntry(card, LanguageTable::text(927)));
    QVERIFY(waitForNotice(255));
    screen(QStringLiteral("face-o-no-playback-right"));
    QVERIFY(!m_probe.visible(QStringLiteral("Widget_Playback_Fisheye")));
    QCOMPARE(m_devsim.recordRequests(sdkRecorder).size(), asked);
}

void tst_FaceAlarmClient::retryThroughFaults(const QString &device, qint64 faceId, const QString &newName,
                                             const QList<Fault> &faults)
{
    for (int i = 0; i < faults.size(); ++i) {
        const Fault &fault = faults.at(i);
        const QString held = storedFace(device, faceId).value("Name").toString();
        QVERIFY2(!m_devsim.control(fault.arm).contains("error"), qPrintable(fault.what));
        m_probe.clearNotices();
        QVERIFY(m_screen.click(dialogButton(QStringLiteral("m_BtnOK"))));
        QVERIFY2(waitForNotice(1312), qPrintable(fault.what));
        QVERIFY2(m_probe.visible(QStringLiteral("FaceItemInfo/m_EdtName")), qPrintable(fault.what));
        QCOMPARE(m_probe.text(QStringLiteral("FaceItemInfo/m_EdtName")), newName);
        if (!fault.carriedOut)
            QCOMPARE(storedFace(device, faceId).value("Name").toString(), held);
        QVERIFY2(!m_probe.notices().contains(LanguageTable::text(1013)), qPrintable(fault.what));
        screen(QStringLiteral("face-j-refused-%1-%2").arg(device).arg(i));
        if (!fault.disarm.isEmpty())
            QVERIFY(!m_devsim.control(fault.disarm).contains("error"));
    }
    m_probe.clearNotices();
    QVERIFY(m_screen.click(dialogButton(QStringLiteral("m_BtnOK"))));
    WAIT_COMPARE(storedFace(device, faceId).value("Name").toString(), newName, 30000);
    QVERIFY(waitForNotice(1013));
    WAIT_VERIFY(!m_probe.visible(QStringLiteral("FaceItemInfo")), 30000);
}

// The recorder takes a modify over its face parameter channel but never
// answers it: once the dialog's reply guard runs out, notice 1312, and the
// dialog stays open with what was typed for another try. Tries with an
// answer that is no JSON and with a refusal fail the same way; the next one
// goes through.
void tst_FaceAlarmClient::sdkRecorderUnansweredModifyKeepsTheDialog()
{
    // The matched face of group 3 of that recorder's report.
    const int sentIndex = m_sent.size() - 2;
    const QJsonObject record = m_sent.at(sentIndex);
    QCOMPARE(record.value("GrpId").toInt(), 3);
    const QString oldName = storedFace(sdkRecorder, record.value("Id").toVariant().toLongLong()).value("Name").toString();
    QVERIFY(!oldName.isEmpty());
    const QString newName = QStringLiteral("Unheard Visitor");
    const Card card = cardInView(sentIndex);
    QVERIFY(card.rect.isValid());
    QVERIFY(cardMenuEntry(card, LanguageTable::text(1010)));
    WAIT_COMPARE(m_probe.text(QStringLiteral("FaceItemInfo/m_EdtName")), oldName, 30000);
    QVERIFY(m_screen.click(m_probe.centre(QStringLiteral("FaceItemInfo/m_EdtName"))));
    QVERIFY(m_driver.key(QStringLiteral("ctrl+a")));
    QVERIFY(m_driver.type(newName));
    WAIT_COMPARE(m_probe.text(QStringLiteral("FaceItemInfo/m_EdtName")), newName, 30000);
    (void)m_devsim.control({{"cmd", "face_param_log"}, {"device", sdkRecorder}, {"clear", true}});
    QVERIFY(!m_devsim.control({{"cmd", "face_param"}, {"device", sdkRecorder}, {"fault", "drop"}, {"count", 1}})
                 .contains("error"));
    m_probe.clearNotices();
    QVERIFY(m_screen.click(dialogButton(QStringLiteral("m_BtnOK"))));
    // The modify reached the channel (and was dropped there).
    const auto modifySent = [&] {
        for (const QJsonValue &m : m_devsim.control({{"cmd", "face_param_log"}, {"device", sdkRecorder}}).value("messages").toArray()) {
            if (m.toString().contains(QLatin1String("AI_modifyFaces")))
                return true;
        }
        return false;
    };
    WAIT_VERIFY(modifySent(), 30000);
    // The guard is the client's request time-out (20 s).
    const QString refused = LanguageTable::text(1312);
    QVERIFY(QTest::qWaitFor([&] { return m_probe.notices().contains(refused); }, TestTimeScale::ms(60000)));
    QVERIFY(m_probe.visible(QStringLiteral("FaceItemInfo/m_EdtName")));
    QCOMPARE(m_probe.text(QStringLiteral("FaceItemInfo/m_EdtName")), newName);
    QVERIFY(!m_probe.notices().contains(LanguageTable::text(1013)));
    screen(QStringLiteral("face-n-unanswered"));
    // The same dialog tries again: a reply that is no JSON, a refusal
    // ("Result" 3) over the channel, then one that goes through.
    retryThroughFaults(sdkRecorder, record.value("Id").toVariant().toLongLong(), newName,
                       {{QStringLiteral("non-JSON reply"),
                         {{"cmd", "face_param"}, {"device", sdkRecorder}, {"fault", "non_json"}, {"count", 1}},
                         {},
                         true},
                        {QStringLiteral("refused"),
                         {{"cmd", "ai_fail"}, {"device", sdkRecorder}, {"msgType", "AI_modifyFaces"}, {"Result", 3}},
                         {},
                         false}});
}

// The web side refuses the modify ("Result" 3), answers it with a body that
// is no JSON, then with 503, then closes the connection without answering:
// notice 1312 each time, the edit dialog stays open with what was typed, the
// store keeps the old name; OK then goes through.
void tst_FaceAlarmClient::refusedModifyKeepsTheDialogForAnotherTry()
{
    // The matched face of group 3 of the first report.
    const int sentIndex = 1;
    const QJsonObject record = m_sent.at(sentIndex);
    const qint64 faceId = record.value("Id").toVariant().toLongLong();
    const QString oldName = storedFace(httpRecorder, faceId).value("Name").toString();
    QVERIFY(!oldName.isEmpty());
    const QString newName = QStringLiteral("Barred Visitor");
    const Card card = cardInView(sentIndex);
    QVERIFY(card.rect.isValid());
    QVERIFY(cardMenuEntry(card, LanguageTable::text(1010)));
    WAIT_COMPARE(m_probe.text(QStringLiteral("FaceItemInfo/m_EdtName")), oldName, 30000);
    QVERIFY(m_screen.click(m_probe.centre(QStringLiteral("FaceItemInfo/m_EdtName"))));
    QVERIFY(m_driver.key(QStringLiteral("ctrl+a")));
    QVERIFY(m_driver.type(newName));
    WAIT_COMPARE(m_probe.text(QStringLiteral("FaceItemInfo/m_EdtName")), newName, 30000);
    const QString path = QStringLiteral("/API/AI/Faces/Modify");
    const QJsonObject unscripted{{"cmd", "script_http"}, {"device", httpRecorder}, {"path", path}, {"clear", true}};
    // The scripted answers go before the face store: the modify is not
    // carried out.
    retryThroughFaults(
        httpRecorder, faceId, newName,
        {{QStringLiteral("refused"),
          {{"cmd", "ai_fail"}, {"device", httpRecorder}, {"msgType", "AI_modifyFaces"}, {"Result", 3}},
          {},
          false},
         {QStringLiteral("non-JSON body"),
          {{"cmd", "script_http"}, {"device", httpRecorder}, {"path", path}, {"body", "<html>busy</html>"},
           {"content_type", "text/html"}},
          unscripted,
          false},
         {QStringLiteral("web side unavailable"),
          {{"cmd", "script_http"}, {"device", httpRecorder}, {"path", path}, {"status", 503}, {"body", "busy"}},
          unscripted,
          false},
         {QStringLiteral("recorder dropped"),
          {{"cmd", "script_http"}, {"device", httpRecorder}, {"path", path}, {"close", true}},
          unscripted,
          false}});
}

// Deleting the recorder without a web side in device management takes its
// three cards; the others stay.
void tst_FaceAlarmClient::deletingARecorderRemovesItsCardsAtOnce()
{
    const int before = cards().size();
    QCOMPARE(before, m_sent.size());
    // Out of full screen by the grid's menu, to the device table.
    QVERIFY(menuEntry(QPoint(700, 500), LanguageTable::text(205)));
    WAIT_VERIFY(WidgetProbeClient::rectOf(m_probe.widget(QStringLiteral("*"), QStringLiteral("KTVideoScreen"))).width() < 1920,
                30000);
    QVERIFY(!m_driver.waitForFocus("1920x10").isEmpty());
    QVERIFY(m_driver.key(QStringLiteral("F8")));
    QVERIFY(m_screen.moveTo(QPoint(1000, 1060)));
    WAIT_COMPARE(textBands(screen(), DeviceManagementPage::deviceNames).size(), 2, 30000);
    screen(QStringLiteral("face-k-devices"));
    // Sorted by name: "Gate AI Recorder" first.
    QVERIFY(DeviceManagementPage::deleteRow(m_driver, m_screen, 0));
    WAIT_COMPARE(cards().size(), before - 3, 30000);
    WAIT_COMPARE(textBands(screen(), DeviceManagementPage::deviceNames).size(), 1, 30000);
}

// The client started again and logged in on the login dialog's device page
// with the web recorder's own account (device-login mode): the live page
// opens the recorder's channels, which the session asks for where a client
// login opens the face report, yet the recorder holds no face report channel
// of this login; a report it pushes reaches no login, and neither a ".face"
// file nor a card appears. The address is checked by the client's companion,
// which asks devsim's discovery port.
void tst_FaceAlarmClient::deviceLoginAsksForNoFaceReport()
{
    QVERIFY(ClientDriver::stop(m_client));
    WAIT_COMPARE(reportChannels(httpRecorder), 0, 30000);
    WAIT_COMPARE(m_devsim.mediaSessions(httpRecorder), 0, 30000);
    QTcpServer freePort;
    QVERIFY(freePort.listen(QHostAddress::LocalHost, 0));
    const quint16 companionPort = freePort.serverPort();
    freePort.close();
    {
        QSettings settings(ClientDriver::settingsFolder() + QStringLiteral("/zelvo pro.ini"), QSettings::IniFormat);
        settings.setValue(QStringLiteral("p2p/companionPort"), companionPort);
        settings.sync();
        QCOMPARE(settings.status(), QSettings::NoError);
    }
    const QString searchIni = DemoConfig::writeSearchIni(m_devsim, m_dir.path());
    QVERIFY(!searchIni.isEmpty());
    QString recorderPassword;
    for (const QJsonValue &device : m_config.value(QLatin1String("devices")).toArray()) {
        if (device.toObject().value(QLatin1String("id")).toString() == httpRecorder)
            recorderPassword = device.toObject().value("users").toArray().first().toObject().value("password").toString();
    }
    QVERIFY(!recorderPassword.isEmpty());

    QProcessEnvironment environment = m_probe.probeEnvironment();
    environment.insert(QStringLiteral("ZELVO_KTNET_INI"), searchIni);
    m_probe.reset();
    QVERIFY(m_driver.start(m_client, {QStringLiteral("scale:1")}, environment));
    const QString loginId = m_driver.waitForFocus(ClientDriver::loginDialog);
    QVERIFY(!loginId.isEmpty());
    const QPoint corner = m_screen.windowRect(loginId).topLeft();
    // The 720 x 480 dialog's switch to its device page, then the address,
    // port, user and password fields of that page.
    QVERIFY(m_screen.click(corner + QPoint(120, 358)));
    const QList<QPair<QPoint, QString>> fields{
        {QPoint(450, 140), QStringLiteral("127.0.0.1")},
        {QPoint(480, 199), QString::number(m_devsim.httpPort(httpRecorder))},
        {QPoint(480, 260), QStringLiteral("admin")},
        {QPoint(480, 321), recorderPassword}};
    for (const auto &field : fields) {
        QVERIFY(m_screen.click(corner + field.first));
        QVERIFY(m_driver.key(QStringLiteral("ctrl+a")));
        QVERIFY(m_driver.type(field.second));
    }
    QVERIFY(m_driver.key(QStringLiteral("Return")));
    WAIT_VERIFY(!m_driver.findWindow("1920x10").isEmpty(), 90000);
    WAIT_VERIFY(m_devsim.mediaSessions(httpRecorder) >= 1, 60000);
    const auto cellsShown = [&] {
        int shown = 0;
        for (const QJsonValue &cell : m_probe.widgets(QStringLiteral("*"), QStringLiteral("PreviewVideo")))
            shown += cell.toObject().value("visible").toBool() ? 1 : 0;
        return shown;
    };
    WAIT_VERIFY(cellsShown() >= 1, 30000);
    QCOMPARE(reportChannels(httpRecorder), 0);
    const QJsonObject sent = m_devsim.control(
        {{"cmd", "face_report"},
         {"device", httpRecorder},
         {"store", QJsonObject{{"channel", 1}, {"faces", QJsonArray{-1}}, {"objects", QJsonArray{1}}}}});
    QVERIFY2(sent.contains("sent"), qPrintable(QJsonDocument(sent).toJson(QJsonDocument::Compact)));
    QCOMPARE(sent.value("sent").toInt(), 0);
    QCOMPARE(faceFiles(), 0);
    QCOMPARE(m_probe.widgets(QStringLiteral("*"), QStringLiteral("PreViewFaceListItem")).size(), 0);
    screen(QStringLiteral("face-p-device-login"));
}

QTEST_MAIN(tst_FaceAlarmClient)
#include "tst_facealarmclient.moc"
