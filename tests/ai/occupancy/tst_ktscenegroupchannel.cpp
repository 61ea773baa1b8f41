// The occupancy live page over a logged-in AI recorder without a network: a
// real-time reply and the device's pushed reports reach the cells' counter
// bands and the counter panel, the group combo and its selection, the clear
// requests, the group map's query and configuration, typed pages, the layout
// pop-up's limit, full screen, and what a deleted device leaves behind.
#include "ai/faces/faceoperateobj.h"
#include "ai/occupancy/displaynumbar.h"
#include "ai/occupancy/ktaiscenescreen.h"
#include "ai/occupancy/ktsceneadvertising.h"
#include "ai/occupancy/ktscenegroupchannel.h"
#include "ai/occupancy/ktscenegroupemap.h"
#include "ai/occupancy/ktscenepreview.h"
#include "ai/occupancy/scenerequests.h"
#include "comm/deviceiteminfo.h"
#include "core/languagetable.h"
#include "core/skinresource.h"
#include "model/ktchanneldata.h"
#include "storage/localconfig.h"
#include "support/logcapture.h"
#include "widgets/layouts/ktvideoscreenlayoutmenu.h"

#include <QBuffer>
#include <QComboBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QHeaderView>
#include <QTableView>
#include <QToolButton>
#include <QWindow>
#include <QtTest>

#include <memory>
#include <vector>

namespace SceneGroupChannelTest {

// Shared by the device and its six channels, whose source matches them by this value; the deletion
// test uses the value plus one as a device the page does not know.
constexpr qulonglong DeviceId = 7;

// Malformed text gives an empty object and no error, so a typing mistake in a literal shows up as
// a reply without data.
QJsonObject json(const char *text)
{
    return QJsonDocument::fromJson(QByteArray(text)).object();
}

// Recorder A: channels 0-5 counted, group 0 with channels 0-2, group 1
// without channels, group 2 with channels 3 and 4; channel 0 at capacity.
const char *const RealTimeReply = R"({"result":"success","x-download-token":"secret-token","data":{
  "CCScenarioRTInfo":[{"Channels":[
     {"ChnId":0,"ObjType":1,"AvailableCnt":0,"EnterCnt":5,"ExitCnt":0,"StayCnt":5},
     {"ChnId":1,"ObjType":1,"AvailableCnt":9,"EnterCnt":1,"ExitCnt":0,"StayCnt":1},
     {"ChnId":2,"ObjType":1,"AvailableCnt":10,"EnterCnt":0,"ExitCnt":0,"StayCnt":0},
     {"ChnId":3,"ObjType":1,"AvailableCnt":10,"EnterCnt":0,"ExitCnt":0,"StayCnt":0},
     {"ChnId":4,"ObjType":1,"AvailableCnt":10,"EnterCnt":0,"ExitCnt":0,"StayCnt":0},
     {"ChnId":5,"ObjType":2,"AvailableCnt":4,"EnterCnt":0,"ExitCnt":0,"StayCnt":0}],
   "Groups":[
     {"GroupId":0,"ObjType":1,"AvailableCnt":20,"EnterCnt":6,"ExitCnt":0,"StayCnt":6,
      "ChnDetail":[{"ChnId":0,"EnterCnt":5,"ExitCnt":0},{"ChnId":1,"EnterCnt":1,"ExitCnt":0},{"ChnId":2}]},
     {"GroupId":1,"ObjType":1,"AvailableCnt":5,"ChnDetail":[]},
     {"GroupId":2,"ObjType":1,"AvailableCnt":30,"EnterCnt":2,"ExitCnt":1,"StayCnt":1,
      "ChnDetail":[{"ChnId":3,"EnterCnt":2,"ExitCnt":1},{"ChnId":4,"EnterCnt":0,"ExitCnt":0}]}]}]}})";

// Three entries on channel 2 (and its group 0), as the device pushes them.
const char *const PushedReport = R"({"CCScenarioRTInfo":[{
  "Channels":[{"ChnId":2,"ObjType":1,"AvailableCnt":7,"EnterCnt":3,"ExitCnt":0,"StayCnt":3}],
  "Groups":[{"GroupId":0,"ObjType":1,"AvailableCnt":17,"EnterCnt":9,"ExitCnt":0,"StayCnt":9,
             "ChnDetail":[{"ChnId":2,"EnterCnt":3,"ExitCnt":0}]},
            {"GroupId":8,"ObjType":1,"EnterCnt":50}]}]})";

} // namespace SceneGroupChannelTest

// Each test and data row gets a new page, device and set of channels from init. Requests are
// caught in m_sent instead of being sent, and replies are handed straight to the page's methods,
// so no simulator or login is needed.
class tst_ktSceneGroupChannel : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void pushedReportUpdatesOverlaysAndPanel();
    void groupsAndTheirSelection();
    void overlaysFollowModeAndPage_data();
    void overlaysFollowModeAndPage();
    void clearRequests_data();
    void clearRequests();
    void mapEditSendsMapConfig_data();
    void mapEditSendsMapConfig();
    void showInfoHidesTheCounts();
    void typedPages_data();
    void typedPages();
    void layoutLimit_data();
    void layoutLimit();
    void fullScreenAndBack();
    void screenKeepsItsWidthAsCaptionsChange();
    void dayTableFollowsTheMode();
    void deletedDeviceLeavesNothing();

private:
    void bind();
    ktScenePreview *cellOf(ktAISceneScreen *screen, int channel) const;
    QString labelText(const char *name) const;
    QList<SceneRequests::Request> sentTo(int index) const;

    std::unique_ptr<ktSceneGroupChannel> m_page;
    // Owned by the test; the page merely borrows it and has to be destroyed first.
    DeviceIteminfo *m_device = nullptr;
    // Owns the channels; the page's channel source gives out plain pointers to them.
    std::vector<std::unique_ptr<ktChannelData>> m_channels;
    // Requests the page wanted to send, in order. Tests clear it just before the action they look
    // at.
    QList<SceneRequests::Request> m_sent;
};

void tst_ktSceneGroupChannel::initTestCase()
{
    qRegisterMetaType<displayNumbar>();
    LanguageTable::load(QString::fromLocal8Bit(qgetenv("ZELVO_SOURCE_DIR")) + "/resources/Language/ENU.xml");
}

// The sender is replaced before the page exists, so that nothing the page asks for can slip past
// the recording.
void tst_ktSceneGroupChannel::init()
{
    deviceLoginMode = 0;
    m_sent.clear();
    SceneRequests::setSender([this](DeviceIteminfo *, const SceneRequests::Request &request) { m_sent << request; });
    m_device = new DeviceIteminfo(false, nullptr);
    m_device->ID = SceneGroupChannelTest::DeviceId;
    // With 0 the page accepts the device as logged in; the deletion test sets 1 and expects
    // setDevice to refuse it.
    m_device->m_ConnState = 0;
    // Pushed reports reach the page as this object's QueryFaceScene signal, which the tests emit
    // themselves; it has to exist before the page is bound to the device.
    m_device->m_FaceOperate = new FaceOperateObj(m_device, m_device);
    // The numbers 0 to 5 are the ChnId values of RealTimeReply, so each counted channel has a cell
    // to land in. Captions show them one higher.
    for (int number = 0; number < 6; ++number) {
        auto channel = std::make_unique<ktChannelData>();
        channel->m_deviceId = SceneGroupChannelTest::DeviceId;
        channel->m_channelNo = qulonglong(number);
        m_channels.push_back(std::move(channel));
    }
    m_page = std::make_unique<ktSceneGroupChannel>();
    // The channels are looked up whenever the page asks, and an unknown device ID gives an empty
    // list.
    m_page->setChannelSource([this](qulonglong deviceId) {
        QList<ktChannelData *> list;
        for (const auto &channel : m_channels) {
            if (channel->m_deviceId == deviceId)
                list << channel.get();
        }
        return list;
    });
    m_page->resize(1000, 700);
    m_page->show();
    // The counter bands and full-screen checks look at real visibility, which needs the page's
    // window on screen first.
    QVERIFY(QTest::qWaitForWindowExposed(m_page.get()));
}

// The page goes first because it holds pointers to the device and the channels, then those two.
// The sender is replaced last, as its lambda captures this object and must not stay behind.
void tst_ktSceneGroupChannel::cleanup()
{
    m_page.reset();
    delete m_device;
    m_device = nullptr;
    m_channels.clear();
    SceneRequests::setSender(SceneRequests::Sender());
    // One test changes this global, so it is put back for the next even when that test fails.
    deviceLoginMode = 0;
}

// The common start: attach the device, then feed one full reply as if the page were the one on
// view. The reply must come second, since it needs a bound device with channels to fill.
void tst_ktSceneGroupChannel::bind()
{
    m_page->setDevice(m_device);
    QCOMPARE(m_page->device(), m_device);
    m_page->applyRealTimeReply(SceneGroupChannelTest::json(SceneGroupChannelTest::RealTimeReply), true);
}

// Searches the cells of all the screen's pages. Places without a channel are skipped, and a
// channel that has no cell gives null, so callers that use the result directly rely on the channel
// being laid out.
ktScenePreview *tst_ktSceneGroupChannel::cellOf(ktAISceneScreen *screen, int channel) const
{
    for (ktScenePreview *cell : screen->cells()) {
        if (cell->channel() != nullptr && int(cell->channel()->channelNo()) == channel)
            return cell;
    }
    return nullptr;
}

// A label that does not exist gives a text such as "<no m_pLabCh>", so the comparison fails with
// the name in its message instead of crashing.
QString tst_ktSceneGroupChannel::labelText(const char *name) const
{
    auto *label = m_page->findChild<QLabel *>(QLatin1String(name));
    return label != nullptr ? label->text() : QStringLiteral("<no %1>").arg(QLatin1String(name));
}

// Picks out one kind of request, so that others sent by the same action do not disturb the count.
QList<SceneRequests::Request> tst_ktSceneGroupChannel::sentTo(int index) const
{
    QList<SceneRequests::Request> list;
    for (const SceneRequests::Request &request : m_sent) {
        if (request.index == index)
            list << request;
    }
    return list;
}

// Follows one set of counts through the page: the reply fills bands and panel, a click moves the
// panel to another channel, and a pushed report then overrides that choice.
void tst_ktSceneGroupChannel::pushedReportUpdatesOverlaysAndPanel()
{
    bind();
    ktAISceneScreen *channels = m_page->channelScreen();
    // The screen keeps cells for every channel, although one page of the 2 x 2 layout shows four.
    QCOMPARE(channels->cells().size() >= 6, true);
    // Channel 0 is at capacity: the panel turns red and asks to wait.
    QCOMPARE(labelText("m_pIntAvailable"), QString("0"));
    QCOMPARE(labelText("m_pIntEnter"), QString("5"));
    QCOMPARE(labelText("m_pLabCh"), QString());
    QCOMPARE(labelText("m_pLabPlease"), LanguageTable::text(1655));
    QVERIFY(m_page->findChild<QLabel *>("m_pIntAvailable")->styleSheet().contains("color:red"));
    const QImage redPerson = QPixmap(skinImagePath("faceID/human_red")).toImage();
    // Two null images compare as equal, so without this check a missing skin picture would let the
    // comparison below pass.
    QVERIFY(!redPerson.isNull());
    // QPixmap has no comparison of its own, so both sides are turned into images.
    QCOMPARE(m_page->findChild<QLabel *>("m_pLabIcon")->pixmap(Qt::ReturnByValue).toImage(), redPerson);
    QCOMPARE(cellOf(channels, 0)->overlay()->record().entered, 5);

    // A click on a cell shows its counts until the next report.
    QTest::mouseClick(cellOf(channels, 1), Qt::LeftButton);
    // Channel 1 is captioned "2", and its 9 free places come from the reply received earlier; the
    // click asks for nothing new.
    QCOMPARE(labelText("m_pLabCh"), LanguageTable::text(1573) + "2");
    QCOMPARE(labelText("m_pIntAvailable"), QString("9"));

    // The hub's pushed report: CH3's band and the panel show the three entries.
    emit m_device->m_FaceOperate->QueryFaceScene(SceneGroupChannelTest::json(SceneGroupChannelTest::PushedReport));
    // The report gives channel 2 three entries and a stay of 3. Channel 0 is not in it and has to
    // keep its 5, so a report updates what it names and does not reset the rest.
    QCOMPARE(cellOf(channels, 2)->overlay()->record().entered, 3);
    QCOMPARE(cellOf(channels, 2)->overlay()->record().stay, 3);
    QCOMPARE(cellOf(channels, 0)->overlay()->record().entered, 5);
    // The panel leaves the clicked channel 1 for the reported channel 2: 3 entered, 7 free. With
    // places free again the prompt and the colour change back from the full state.
    QCOMPARE(labelText("m_pIntEnter"), QString("3"));
    QCOMPARE(labelText("m_pIntAvailable"), QString("7"));
    QCOMPARE(labelText("m_pLabCh"), LanguageTable::text(1573) + "3");
    QCOMPARE(labelText("m_pLabPlease"), LanguageTable::text(1654));
    QVERIFY(m_page->findChild<QLabel *>("m_pIntAvailable")->styleSheet().contains("color:green"));

    // The group record took the push; the group view and panel show it.
    m_page->setMode(1);
    // The pushed 9 replaces the 6 of the reply and is not added to it. The report also names group
    // 8 with 50 entries, which the reply does not know and which must not take over the panel.
    QCOMPARE(labelText("m_pIntEnter"), QString("9"));
    QCOMPARE(labelText("m_pLabCh"), LanguageTable::text(1968).arg(1));
    ktScenePreview *groupCell = cellOf(m_page->groupScreen(), 2);
    QVERIFY(groupCell != nullptr);
    // The reply listed channel 2 in group 0 without counts; the 3 comes from the ChnDetail of the
    // pushed report.
    QCOMPARE(groupCell->overlay()->record().entered, 3);
    QCOMPARE(groupCell->overlay()->compactMode(), 1);
}

// Covers which groups are offered, how the choice fills the group screen, and that a repeated or
// unusable reply leaves the choice alone.
void tst_ktSceneGroupChannel::groupsAndTheirSelection()
{
    // Debug lines show the replies, never the client's download token.
    LogCapture log(LogCapture::Everything);
    bind();
    // Makes sure the debug line was written at all; otherwise the token check would pass on an
    // empty log.
    QVERIFY(!LogCapture::lines().filter("occupancy real-time reply").isEmpty());
    LogCapture::verifyNoneShown({"secret-token"});
    auto *combo = m_page->findChild<QComboBox *>("m_pComGroup");
    // Group 1 has no channels: only groups 0 and 2 are offered, by name.
    QCOMPARE(combo->count(), 2);
    // Names count from 1, so group 0 appears as 1 and group 2 as 3; the gap shows that the number
    // follows the ID and not the position.
    QCOMPARE(combo->itemText(0), LanguageTable::text(1968).arg(1));
    QCOMPARE(combo->itemText(1), LanguageTable::text(1968).arg(3));
    m_page->setMode(1);
    combo->setCurrentIndex(1);
    // The second item stands for ID 2, not 1: the combo index must not be used as the group ID.
    QCOMPARE(m_page->currentGroupId(), qint64(2));
    QCOMPARE(labelText("m_pIntAvailable"), QString("30"));
    QList<int> shown;
    for (ktScenePreview *cell : m_page->groupScreen()->cells()) {
        // A layout can have more places than the group has channels; those cells carry no channel
        // and are left out of the list.
        if (cell->channel() != nullptr)
            shown << int(cell->channel()->channelNo());
    }
    QCOMPARE(shown, (QList<int>{3, 4}));

    // The same groups again keep the operator's choice.
    QSignalSpy rebuilt(combo, QOverload<int>::of(&QComboBox::currentIndexChanged));
    m_page->applyRealTimeReply(SceneGroupChannelTest::json(SceneGroupChannelTest::RealTimeReply), true);
    // Clearing and filling the combo again would emit this signal, even if the same item were
    // chosen afterwards, so a count of 0 shows that it was not rebuilt.
    QCOMPARE(rebuilt.count(), 0);
    QCOMPARE(combo->currentIndex(), 1);

    // Replies that carry nothing usable change nothing.
    m_page->applyRealTimeReply(SceneGroupChannelTest::json(R"({"result":"failed","data":{"CCScenarioRTInfo":[{}]}})"),
                               true);
    // The two cases differ: the first is marked as failed although it has a data part, the second
    // claims success with null data. Neither may empty the combo or the cells.
    m_page->applyRealTimeReply(SceneGroupChannelTest::json(R"({"result":"success","data":null})"), true);
    QCOMPARE(combo->count(), 2);
    QCOMPARE(m_page->groupScreen()->cells().isEmpty(), false);
}

// Channel bands belong to channel mode and group bands to the live group view. The map takes the
// cells' place, so it shows neither, and a reply for a page that is not on view must not bring any
// up.
void tst_ktSceneGroupChannel::overlaysFollowModeAndPage_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("map");
    QTest::addColumn<bool>("pageCurrent");
    QTest::addColumn<bool>("channelBands");
    QTest::addColumn<bool>("groupBands");
    QTest::newRow("channel mode") << 0 << false << true << true << false;
    QTest::newRow("group mode, live") << 1 << false << true << false << true;
    QTest::newRow("group mode, map") << 1 << true << true << false << false;
    QTest::newRow("reply while another page is on view") << 0 << false << false << false << false;
}

// The bands float above the cells and do not vanish with whatever is below them, so the page has
// to hide them itself in each of these states.
void tst_ktSceneGroupChannel::overlaysFollowModeAndPage()
{
    QFETCH(int, mode);
    QFETCH(bool, map);
    QFETCH(bool, pageCurrent);
    QFETCH(bool, channelBands);
    QFETCH(bool, groupBands);

    bind();
    m_page->setMode(mode);
    if (map) {
        // Several buttons share the name streamBtn, so the map one is found by its caption.
        for (QToolButton *button : m_page->findChildren<QToolButton *>("streamBtn")) {
            if (button->text() == LanguageTable::text(1652))
                QTest::mouseClick(button, Qt::LeftButton);
        }
    }
    // bind() has already delivered this reply with the page on view. Repeating it with the row's
    // value makes the last row check that bands already shown are taken away again.
    m_page->applyRealTimeReply(SceneGroupChannelTest::json(SceneGroupChannelTest::RealTimeReply), pageCurrent);
    ktScenePreview *channelCell = cellOf(m_page->channelScreen(), 0);
    // Channel 0 belongs to group 0, so the same channel has a cell on both screens and both bands
    // can be checked in each mode.
    ktScenePreview *groupCell = cellOf(m_page->groupScreen(), 0);
    QVERIFY(channelCell != nullptr && groupCell != nullptr);
    QTRY_COMPARE(channelCell->overlay()->isVisible(), channelBands);
    QTRY_COMPARE(groupCell->overlay()->isVisible(), groupBands);

    // The window hides the page: no band floats over the next one.
    m_page->setOverlaysVisible(false);
    QTRY_VERIFY(!channelCell->overlay()->isVisible());
    QVERIFY(!groupCell->overlay()->isVisible());
}

void tst_ktSceneGroupChannel::clearRequests_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("one");
    QTest::addColumn<int>("selection"); // combo item, or the channel of the selected cell; -1 none
    QTest::addColumn<QByteArray>("body");  // empty: nothing is sent

    QTest::newRow("all channels") << 0 << false << -1 << QByteArray(R"({"clear_type":"All Channels"})");
    QTest::newRow("all groups") << 1 << false << -1 << QByteArray(R"({"clear_type":"All Groups"})");
    QTest::newRow("second group") << 1 << true << 1 << QByteArray(R"({"clear_type":"Group","groupId":2})");
    // 0 is a real group ID and has to be sent; it must not be mistaken for "no group".
    QTest::newRow("first group") << 1 << true << 0 << QByteArray(R"({"clear_type":"Group","groupId":0})");
    QTest::newRow("selected channel") << 0 << true << 1 << QByteArray(R"({"clear_type":"Channel","chnId":1})");
    QTest::newRow("no channel selected") << 0 << true << -1 << QByteArray();
}

// Compares the whole data object with the row's body, so a key too many fails as well as a wrong
// one.
void tst_ktSceneGroupChannel::clearRequests()
{
    QFETCH(int, mode);
    QFETCH(bool, one);
    QFETCH(int, selection);
    QFETCH(QByteArray, body);

    bind();
    m_page->setMode(mode);
    // The selection column has two meanings: a combo position in group mode, and a channel number
    // in channel mode, where a cell is selected.
    if (mode == 1 && selection >= 0)
        m_page->findChild<QComboBox *>("m_pComGroup")->setCurrentIndex(selection);
    if (mode == 0 && selection >= 0)
        m_page->channelScreen()->selectCell(cellOf(m_page->channelScreen(), selection));
    // Emptied after the preparation, because binding and switching the mode may send requests of
    // their own.
    m_sent.clear();
    auto *button = m_page->findChild<QToolButton *>(one ? "m_pBtnClearOne" : "m_pBtnClearAll");
    QTest::mouseClick(button, Qt::LeftButton);

    const QList<SceneRequests::Request> sent = sentTo(SceneRequests::RealTime);
    if (body.isEmpty()) {
        // Looks at all requests and not just the real-time ones, so sending something else instead
        // would fail too.
        QCOMPARE(m_sent.size(), 0);
        return;
    }
    QCOMPARE(sent.size(), 1);
    QCOMPARE(sent.at(0).path, QString(SceneRequests::RealTimeSetPath));
    QJsonObject expected = SceneGroupChannelTest::json(body.constData());
    // The message type is the same for every row, so it is added here and not repeated in the
    // table.
    expected.insert("msgType", "clear_CCScenario_RTData");
    QCOMPARE(sent.at(0).body.value("data").toObject(), expected);
}

void tst_ktSceneGroupChannel::mapEditSendsMapConfig_data()
{
    // The picture is expected to be shown at 320 x 180, and a position is shown at reply position
    // * shown size / reference size. For a reference of 640 x 360 that gives 320 * 320 / 640 = 160
    // and 180 * 180 / 360 = 90.
    QTest::addColumn<int>("refWidth");
    QTest::addColumn<int>("refHeight");
    QTest::addColumn<double>("shownX");
    QTest::addColumn<double>("shownY");
    QTest::addColumn<int>("sentWidth");
    QTest::addColumn<int>("sentHeight");

    // The reply puts channel 3 at (320, 180) in reference coordinates.
    QTest::newRow("reference twice the display") << 640 << 360 << 160.0 << 90.0 << 640 << 360;
    // Without a usable reference size the shown size takes its place, so the scale is 1 and the
    // point stays at (320, 180).
    QTest::newRow("reference size 0 is the display size") << 0 << 0 << 320.0 << 180.0 << 320 << 180;
    // Width and height are treated separately: x is still scaled by 320 / 640, while y keeps its
    // 180 because the height alone is replaced.
    QTest::newRow("negative reference height") << 640 << -1 << 160.0 << 180.0 << 640 << 180;
}

// Follows the map once round: the button sends the query, a reply made here places the marker, and
// leaving edit mode sends the new position back in reference coordinates.
void tst_ktSceneGroupChannel::mapEditSendsMapConfig()
{
    QFETCH(int, refWidth);
    QFETCH(int, refHeight);
    QFETCH(double, shownX);
    QFETCH(double, shownY);
    QFETCH(int, sentWidth);
    QFETCH(int, sentHeight);

    bind();
    m_page->setMode(1);
    m_page->findChild<QComboBox *>("m_pComGroup")->setCurrentIndex(1);
    QSignalSpy waits(m_page.get(), &ktSceneGroupChannel::startWaitsig);
    m_sent.clear();
    QToolButton *mapButton = nullptr;
    for (QToolButton *button : m_page->findChildren<QToolButton *>("streamBtn")) {
        if (button->text() == LanguageTable::text(1652))
            mapButton = button;
    }
    QVERIFY(mapButton != nullptr);
    QTest::mouseClick(mapButton, Qt::LeftButton);
    QCOMPARE(sentTo(SceneRequests::MapGet).size(), 1);
    QCOMPARE(sentTo(SceneRequests::MapGet).at(0).body.value("data").toObject().value("GroupId").toInt(), 2);
    QCOMPARE(waits.count(), 1);
    // The map view has no counters to reset, so the clear button goes away with them.
    QVERIFY(m_page->findChild<QToolButton *>("m_pBtnClearAll")->isHidden());

    // The sides are 16 to 9 like the expected 320 x 180, so fitting the picture leaves no margin
    // that would shift the marker.
    QImage picture(64, 36, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    QJsonObject data{{"RefWidth", refWidth}, {"RefHeight", refHeight}, {"MapImage", QString::fromLatin1(png.toBase64())},
                     {"CamPos", QJsonArray{QJsonObject{{"ChnId", 3}, {"XPos", 320}, {"YPos", 180}},
                                           QJsonObject{{"ChnId", 0}, {"XPos", 10}, {"YPos", 10}}}}};
    m_page->analyseGroupEmapCCScenario(QJsonObject{{"result", "success"}, {"data", data}});

    // Channel 0 is not in group 2: its hot spot is dropped.
    ktSceneSingleEmap *holder = m_page->emapHolder();
    QCOMPARE(holder->hotSpots.size(), 1);
    ktEditSceneObject *spot = holder->hotSpots.at(0);
    QCOMPARE(spot->chnId, 3);
    // Dividing by a reference size of 0 would give infinity or NaN, which a marker position must
    // never become.
    QVERIFY(qIsFinite(spot->x) && qIsFinite(spot->y));
    QCOMPARE(spot->x, shownX);
    QCOMPARE(spot->y, shownY);
    // The map reply carries positions alone; the count of 2 comes from channel 3's entry in the
    // earlier real-time reply.
    QCOMPARE(spot->entered, 2);
    QCOMPARE(spot->name, LanguageTable::text(1573) + "4");
    QVERIFY(m_page->groupEmap()->isMapEnabled());

    // The operator drags the marker and leaves edit mode.
    m_page->groupEmap()->toggleEditMode();
    // Fractions on purpose: the expectation below works with whole pixels, 100 and 50, so the part
    // after the point must be cut off before scaling.
    spot->x = 100.7;
    spot->y = 50.2;
    m_sent.clear();
    // The second toggle ends edit mode, and this is the step that sends the configuration.
    m_page->groupEmap()->toggleEditMode();
    const QList<SceneRequests::Request> sets = sentTo(SceneRequests::MapSet);
    QCOMPARE(sets.size(), 1);
    const QJsonObject sent = sets.at(0).body.value("data").toObject();
    QCOMPARE(sent.value("GroupId").toInt(), 2);
    QCOMPARE(sent.value("RefWidth").toInt(), sentWidth);
    QCOMPARE(sent.value("RefHeight").toInt(), sentHeight);
    // The picture has not been edited, so it is not sent back with the positions.
    QVERIFY(!sent.contains("MapImage"));
    const QJsonArray positions = sent.value("CamPos").toArray();
    QCOMPARE(positions.size(), 1);
    const QJsonObject position = positions.at(0).toObject();
    QCOMPARE(position.value("ChnId").toInt(), 3);
    // The reverse of the reading scale: with a reference width of 640 the marker at 100 is sent as
    // 100 * 640 / 320 = 200, and with a height of 360 the 50 becomes 50 * 360 / 180 = 100. Where
    // the shown size replaced the reference, the values are sent unscaled.
    QCOMPARE(position.value("XPos").toDouble(), 100 * double(sentWidth) / 320);
    QCOMPARE(position.value("YPos").toDouble(), 50 * double(sentHeight) / 180);
    // Still the one from the query: sending the configuration does not start another wait.
    QCOMPARE(waits.count(), 1);
}

void tst_ktSceneGroupChannel::showInfoHidesTheCounts()
{
    bind();
    ktDisplayNumbar *band = cellOf(m_page->channelScreen(), 0)->overlay();
    // Waits for the band to appear first; otherwise the check after the click could pass because
    // it had not been shown yet.
    QTRY_VERIFY(band->isVisible());
    auto *button = m_page->findChild<QToolButton *>("m_pBtnShowInfo");
    QTest::mouseClick(button, Qt::LeftButton);
    QTRY_VERIFY(!band->isVisible());
    // Cells made later (another group's) keep the choice too.
    m_page->setMode(1);
    m_page->findChild<QComboBox *>("m_pComGroup")->setCurrentIndex(1);
    ktScenePreview *groupCell = cellOf(m_page->groupScreen(), 3);
    QVERIFY(groupCell != nullptr);
    // This cell was created after the click, so the choice must be remembered by the page or
    // screen and not just applied to the cells of that moment.
    QVERIFY(groupCell->isCounterHidden());
    QVERIFY(!groupCell->overlay()->isVisible());
    m_page->setMode(0);
    // The same button switches the counts back on, again for the band that was there from the
    // start.
    QTest::mouseClick(button, Qt::LeftButton);
    QTRY_VERIFY(band->isVisible());
}

void tst_ktSceneGroupChannel::typedPages_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("page"); // 0-based page shown after Enter, starting on the second
    QTest::newRow("first page") << "1" << 0;
    QTest::newRow("page 0 is not taken") << "0" << 1;
    QTest::newRow("past the last page") << "3" << 1;
    QTest::newRow("not a number") << "x" << 1;
}

// The edit field counts pages from 1 and currentPage() from 0, so a typed "1" has to lead to page
// 0. Input that is refused leaves the second page in place.
void tst_ktSceneGroupChannel::typedPages()
{
    QFETCH(QString, typed);
    QFETCH(int, page);

    bind();
    ktAISceneScreen *screen = m_page->channelScreen();
    // Six channels in the 2 x 2 preset: two pages.
    QCOMPARE(screen->pageCount(), 2);
    QTest::mouseClick(m_page->findChild<QToolButton *>("m_pBtnNext"), Qt::LeftButton);
    QCOMPARE(screen->currentPage(), 1);
    auto *edit = m_page->findChild<QLineEdit *>("m_pEditPage");
    QCOMPARE(edit->text(), QString("2"));
    QCOMPARE(labelText("m_pLabPage"), QString("/2"));
    edit->setText(typed);
    QTest::keyClick(edit, Qt::Key_Return);
    QCOMPARE(screen->currentPage(), page);
    // Taking "0" as page -1 would put the first cell below zero; this catches that even if the
    // page number itself looks right.
    QVERIFY(screen->firstCell() >= 0);
}

void tst_ktSceneGroupChannel::layoutLimit_data()
{
    QTest::addColumn<int>("loginMode");
    QTest::addColumn<int>("most");
    QTest::newRow("device-login mode") << 1 << 9;
    QTest::newRow("normal login") << 0 << 128;
}

void tst_ktSceneGroupChannel::layoutLimit()
{
    QFETCH(int, loginMode);
    QFETCH(int, most);
    // Set before the click, since that is what brings the menu up; cleanup puts the value back.
    deviceLoginMode = loginMode;
    QTest::mouseClick(m_page->findChild<QToolButton *>("m_pBtnLayout"), Qt::LeftButton);
    KTVideoScreenLayoutMenu *menu = m_page->layoutMenu();
    QVERIFY(menu != nullptr);
    QTRY_VERIFY(menu->isVisible());
    // The captions are the numbers of cells. A button without a number converts to 0 and does not
    // affect the maximum, and hidden ones do not count as offered.
    int largest = 0;
    for (QToolButton *button : menu->findChildren<QToolButton *>()) {
        if (!button->isHidden())
            largest = qMax(largest, button->text().toInt());
    }
    QCOMPARE(largest, most);
    menu->hide();
}

// Goes through both full-screen views and back. Leaving has to restore the stack exactly, with the
// panel at index 0 and the advertising view at 1, or the next entry would take the wrong widget.
void tst_ktSceneGroupChannel::fullScreenAndBack()
{
    bind();
    // The pointers are taken while the page still contains the panel, which becomes a window of
    // its own in full screen.
    auto *panel = m_page->findChild<QWidget *>("m_pWidDisplay");
    auto *stack = m_page->findChild<QStackedWidget *>("stackedWidget_3");
    auto *prompt = panel->findChild<QLabel *>("m_pLabPlease");
    QTest::mouseClick(m_page->findChild<QToolButton *>("m_pBtnadvertising"), Qt::LeftButton);
    QVERIFY(m_page->isFullScreen());
    QVERIFY(panel->isWindow());
    QVERIFY(m_page->isHidden());
    QVERIFY(prompt->font().pixelSize() > 30);
    // The large type fits the screen (the offscreen one is small): the panel
    // is no wider or taller than it, and no text is cut off.
    const QSize screen = QGuiApplication::primaryScreen()->geometry().size();
    // The native window may not exist right after the click, and sizes and clicks mean something
    // only once it is exposed.
    QTRY_VERIFY(panel->windowHandle() != nullptr && panel->windowHandle()->isExposed());
    QVERIFY2(panel->width() <= screen.width() && panel->height() <= screen.height(),
             qPrintable(QStringLiteral("%1x%2").arg(panel->width()).arg(panel->height())));
    // A label narrower than its size hint has its text cut off. The panel's size is checked in the
    // same breath, because letting it grow past the screen would make every text fit.
    const auto allShown = [&](const char *when) {
        for (QLabel *label : panel->findChildren<QLabel *>()) {
            if (!label->text().isEmpty() && label->width() < label->sizeHint().width()) {
                qWarning("%s: %s cut off", when, qPrintable(label->objectName()));
                return false;
            }
        }
        return panel->width() <= screen.width() && panel->height() <= screen.height();
    };
    QVERIFY(allShown("entered"));
    // A report meanwhile with the longer prompt of a full place and more digits.
    displayNumbar full;
    // Seven digits, a two-digit channel caption (11 is shown as 12) and the longer prompt together
    // form a wide case. A report that arrives in full screen must not push the panel past the
    // screen.
    full.entered = 1234567;
    full.stay = 1234567;
    full.objType = 1;
    full.id = 11;
    m_page->setnumber(full);
    QCOMPARE(prompt->text(), LanguageTable::text(1655));
    // The layout settles through posted events, so the check is repeated until it has.
    QTRY_VERIFY(allShown("report"));

    // A left click does nothing; a right click returns. Both come the way the
    // window system delivers them: through the full-screen window, which
    // leaving full screen destroys.
    QTest::mouseClick(panel->windowHandle(), Qt::LeftButton, Qt::NoModifier, QPoint(20, 20));
    QVERIFY(m_page->isFullScreen());
    QTest::mouseClick(panel->windowHandle(), Qt::RightButton, Qt::NoModifier, QPoint(20, 20));
    // The click arrives through the very window that leaving full screen destroys, so the return
    // is awaited and not expected within the click.
    QTRY_VERIFY(!m_page->isFullScreen());
    QVERIFY(!panel->isWindow());
    QVERIFY(m_page->isVisible());
    QCOMPARE(stack->currentWidget(), panel);
    QCOMPARE(stack->indexOf(panel), 0);
    QVERIFY(panel->isVisible());
    // The page's own type size is back; the large one from full screen must not remain.
    QCOMPARE(prompt->styleSheet(), QString("font-size: 30px;"));

    // With advertising on, the advertising view goes full screen with the
    // window's pictures; Escape and a right click there return it.
    QSignalSpy imagesAsked(m_page.get(), &ktSceneGroupChannel::togetImage);
    m_page->ImageConfigChangeSlot(true, false, 5);
    QWidget *advertising = m_page->advertising();
    // Two rounds in a row also show that the view can go full screen again after it has been put
    // back.
    for (const QString &leave : {QStringLiteral("escape"), QStringLiteral("right click")}) {
        QTest::mouseClick(m_page->findChild<QToolButton *>("m_pBtnadvertising"), Qt::LeftButton);
        QVERIFY(advertising->isWindow());
        QVERIFY(m_page->isHidden());
        QTRY_VERIFY(advertising->windowHandle() != nullptr && advertising->windowHandle()->isExposed());
        if (leave == QLatin1String("escape")) {
            // A press alone is sent, for the key as for the mouse, so leaving must not depend on a
            // release.
            QTest::keyPress(advertising->windowHandle(), Qt::Key_Escape);
        } else {
            QTest::mousePress(advertising->windowHandle(), Qt::RightButton, Qt::NoModifier, QPoint(20, 20));
        }
        QTRY_VERIFY2(!m_page->isFullScreen(), qPrintable(leave));
        QVERIFY(!advertising->isWindow());
        QCOMPARE(stack->indexOf(advertising), 1);
        QCOMPARE(stack->currentWidget(), panel);
        QVERIFY(panel->isVisible());
        QVERIFY(m_page->isVisible());
    }
    // The pictures are asked for once per entry, so two rounds make two requests.
    QCOMPARE(imagesAsked.count(), 2);
}

void tst_ktSceneGroupChannel::screenKeepsItsWidthAsCaptionsChange()
{
    bind();
    QWidget *screen = m_page->channelScreen();
    // Layout changes are posted, and one layout's change can post a request for the one around it.
    // The rounds deliver these pending requests, so nested layouts have settled before the width
    // is read.
    const auto settledWidth = [screen] {
        for (int round = 0; round < 4; ++round)
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        return screen->width();
    };
    displayNumbar record;
    record.objType = 1;
    // Kept the same for every record below, so the prompt does not change and the caption is what
    // varies.
    record.available = 3;
    m_page->setnumber(record);
    const int width = settledWidth();
    QVERIFY(width > 0);
    // Reports of channels with more digits and then fewer: a panel that
    // followed its caption's width would resize every cell of the screen and
    // place every floating band and caption again with each of them.
    for (qint64 id : {9, 99, 0, 9, 5}) {
        // The IDs give the captions 10, 100, 1, 10 and 6, so the text grows to three digits and
        // shrinks again, and the width must not move in either direction.
        record.id = id;
        m_page->setnumber(record);
        QCOMPARE(settledWidth(), width);
        QCOMPARE(labelText("m_pLabCh"), LanguageTable::text(1573) + QString::number(id + 1));
    }
    // The full-screen panel takes the large type and back in the page the
    // caption's room again.
    m_page->onClickedAdvertising();
    QVERIFY(m_page->isFullScreen());
    // The same call enters and leaves; the second one has to bring back the page's width as well
    // as its type.
    m_page->onClickedAdvertising();
    QVERIFY(!m_page->isFullScreen());
    QCOMPARE(settledWidth(), width);
}

void tst_ktSceneGroupChannel::dayTableFollowsTheMode()
{
    bind();
    // Channel 2 comes before channel 0 and channel 0 has no figures, so this checks both the order
    // of the rows and the display of missing values.
    m_page->applyDayStatistics(SceneGroupChannelTest::json(R"({"result":"success","data":{
        "Channels":[{"ChnId":2,"Num":[{"EnterCnt":4,"ExitCnt":1,"StayCnt":3}]},{"ChnId":0,"Num":[]}],
        "Groups":[{"GroupId":0,"Num":[{"EnterCnt":8,"ExitCnt":2,"StayCnt":6}]}]}})"));
    auto *table = m_page->findChild<QTableView *>("m_DatatableView");
    QAbstractItemModel *model = table->model();
    // The name and count columns come first, followed by 24 columns of values.
    QCOMPARE(model->columnCount(), 26);
    // Each channel takes three rows, for entered, exited and staying, and its name cell spans
    // them: two channels make 6 rows.
    QCOMPARE(model->rowCount(), 6);
    QCOMPARE(table->rowSpan(0, 0), 3);
    QCOMPARE(table->rowSpan(3, 0), 3);
    // Row 0 belongs to channel 0 although the reply lists it second, and its empty Num shows as a
    // dash and not as 0. Channel 2 then starts at row 3 with its 4 entries.
    QCOMPARE(model->index(0, 2).data().toString(), QString("-"));
    QCOMPARE(model->index(3, 2).data().toString(), QString("4"));
    QCOMPARE(table->columnWidth(25), 60);
    // The name and count columns hold their headers whole.
    for (int column : {0, 1})
        QVERIFY(table->columnWidth(column) >= table->horizontalHeader()->sectionSizeHint(column));

    m_page->setMode(1);
    // Fetched again, because the mode change may have given the table another model.
    model = table->model();
    QCOMPARE(model->rowCount(), 3);
    // One group makes three rows, and the last of them is the stay count, 6.
    QCOMPARE(model->index(2, 2).data().toString(), QString("6"));

    // A failed reply keeps the table.
    m_page->applyDayStatistics(SceneGroupChannelTest::json(R"({"result":"failed","data":{}})"));
    QCOMPARE(table->model()->rowCount(), 3);
}

void tst_ktSceneGroupChannel::deletedDeviceLeavesNothing()
{
    bind();
    m_page->setMode(1);
    // Both modes are visited first so that both screens hold cells; otherwise finding them empty
    // after the deletion would prove nothing.
    QVERIFY(!m_page->groupScreen()->cells().isEmpty());
    m_page->setMode(0);
    QVERIFY(!m_page->channelScreen()->cells().isEmpty());

    // The deletion of another device must leave the page bound.
    m_page->deviceDeleted(SceneGroupChannelTest::DeviceId + 1);
    QCOMPARE(m_page->device(), m_device);

    m_page->deviceDeleted(SceneGroupChannelTest::DeviceId);
    // The page lets go of the device but does not delete it; the object lives on until cleanup,
    // which is why its hub can still be made to emit below.
    QCOMPARE(m_page->device(), nullptr);
    QVERIFY(m_page->channelScreen()->cells().isEmpty());
    QVERIFY(m_page->groupScreen()->cells().isEmpty());
    QCOMPARE(m_page->channelScreen()->device(), nullptr);
    QCOMPARE(m_page->findChild<QComboBox *>("m_pComGroup")->count(), 0);
    QCOMPARE(labelText("m_pIntEnter"), QString("0"));
    QCOMPARE(m_page->findChild<QTableView *>("m_DatatableView")->model()->rowCount(), 0);

    // The device's hub no longer reaches the page, and the page sends nothing.
    emit m_device->m_FaceOperate->QueryFaceScene(SceneGroupChannelTest::json(SceneGroupChannelTest::PushedReport));
    // The report would have shown 3 entries, so the 0 means that the connection to the hub was
    // cut.
    QCOMPARE(labelText("m_pIntEnter"), QString("0"));
    m_sent.clear();
    QTest::mouseClick(m_page->findChild<QToolButton *>("m_pBtnClearAll"), Qt::LeftButton);
    // Called directly, because the map button is not the only way in; without a device the query
    // has to return without sending.
    m_page->getCCGroupEmap();
    QCOMPARE(m_sent.size(), 0);

    // A device that is not logged in is not bound.
    m_device->m_ConnState = 1;
    m_page->setDevice(m_device);
    QCOMPARE(m_page->device(), nullptr);
}

QTEST_MAIN(tst_ktSceneGroupChannel)
#include "tst_ktscenegroupchannel.moc"
