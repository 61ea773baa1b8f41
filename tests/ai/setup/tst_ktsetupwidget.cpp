// The AI set-up tab: where the function buttons go for a recorder's page
// list, the request table, the reply routing and its texts, the waiting
// dialog that runs no loop of its own, the device list and what a click on
// an offline or vanished row does, the live video that follows the pages'
// channel, the paced pictures handed over from a device thread, and the
// reply log. Requests are recorded in place of the HTTP client and answered
// by the test as the recorder would; device objects record their streams.
#include "ai/aidevicelist.h"
#include "ai/rules/ktsetupfdwidget.h"
#include "ai/rules/ktsetuphmwidget.h"
#include "ai/rules/ktsetuppvdwidget.h"
#include "ai/setup/ktsetupwidget.h"
#include "ai/setup/ktsetupwidget_form.h"
#include "comm/deviceiteminfo.h"
#include "core/languagetable.h"
#include "storage/localconfig.h"
#include "support/fakedevice.h"
#include "support/logcapture.h"
#include "widgets/buttons/ktfacedevbtn.h"
#include "widgets/dialogs/waitingdialog.h"

#include <QBuffer>
#include <QGridLayout>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QListWidget>
#include <QPixmap>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>
#include <QtTest>

#include <atomic>
#include <memory>
#include <thread>

namespace {

// One request as the tab passed it to its sender. The index says which request it was, and a test
// hands the same number back through reply() to answer it.
struct SetupSent
{
    DeviceIteminfo *dev = nullptr;
    QString path;
    QJsonObject body;
    int index = 0;
};

// A device object that opens and closes live streams on request and records
// them; its channel count is the first ability value.
class SetupStreamDevice : public FakeDevice
{
public:
    // The options text of each open call, held as an own byte array so that a test can parse it
    // after the call has returned.
    QList<QByteArray> opened;
    QList<void *> closed;
    // The handles given out, in order of opening. When closed equals this list, every stream was
    // closed exactly once, in that order and through this same device.
    QList<void *> handles;

    void *openPreview(StreamOpenRequest *request) override
    {
        opened << QByteArray(request->options);
        // The handle is a made-up number that nothing here dereferences. It is never null, the
        // count sets apart the streams of one device, and the low twelve bits of the object's
        // address help to set apart two devices. With an address ending in 0x2a0 the first handle
        // is 0x2a05000 and the second 0x2a05001.
        void *handle = reinterpret_cast<void *>(quintptr(0x5000 + handles.size()) + quintptr(this) % 0x1000 * 0x10000);
        handles << handle;
        return handle;
    }
    // Records the handle without checking it against handles, so a second close or a handle of
    // another device shows up as a surplus entry in the comparison.
    void closePreview(void *preview) override { closed << preview; }
};

// Builds the page list in the recorder's shape, one object per key under the entry titled Setup.
// An Alarm entry without pages stands before it, so code that took the first entry instead of
// looking for the title would find no functions.
QJsonArray setupMenu(const QStringList &keys)
{
    QJsonArray pages;
    for (const QString &key : keys)
        pages.append(QJsonObject{{QStringLiteral("page"), key}});
    return QJsonArray{QJsonObject{{QStringLiteral("title"), QStringLiteral("Alarm")}},
                      QJsonObject{{QStringLiteral("title"), QStringLiteral("Setup")}, {QStringLiteral("pages"), pages}}};
}

// An AI recorder as the tab sees it after its login.
DeviceIteminfo *setupDevice(quint64 id, const QString &name,
                            const QStringList &keys = {QStringLiteral("chn_ai_fd"), QStringLiteral("chn_ai_pvd")})
{
    auto *dev = new DeviceIteminfo(false, nullptr);
    dev->ID = id;
    dev->Name = name;
    // This flag, m_IsHttps and m_DevKind decide whether the device gets a row at all. The list
    // test changes one of them per device, to false, 2 and 4, and each change alone keeps that
    // device out.
    dev->SupportFaceOP = true;
    dev->m_IsHttps = 0;
    dev->m_DevKind = 10;
    dev->m_bOnline = true;
    dev->m_LoginStatus = 1;
    dev->m_AiMenu = setupMenu(keys);
    // streamsOf() relies on this concrete type. A device given another kind of connection must not
    // be passed to it.
    dev->m_conn = new SetupStreamDevice;
    return dev;
}

SetupStreamDevice *streamsOf(DeviceIteminfo *dev)
{
    // The cast is unchecked and holds only for devices built by setupDevice().
    return static_cast<SetupStreamDevice *>(dev->m_conn);
}

// Changes the two fields together and announces nothing. Rows that are already in the list keep
// their old state until updataDevLogin() fills it again.
void setSetupOnline(DeviceIteminfo *dev, bool online)
{
    dev->m_bOnline = online;
    dev->m_LoginStatus = online ? 1 : 0;
}

// Gives the button's object name and grid cell as one text, for example "m_pBtnFD@0,1" for row 0,
// column 1. The row and column start at -1, so a button that is not in the grid reads as "@-1,-1"
// instead of a plausible cell.
QString setupButtonPlace(const ktSetupWidget &tab, KTFaceDevBtn *button)
{
    int row = -1;
    int column = -1;
    int rowSpan = 0;
    int columnSpan = 0;
    QGridLayout *grid = tab.form().gridLayout;
    grid->getItemPosition(grid->indexOf(button), &row, &column, &rowSpan, &columnSpan);
    return QStringLiteral("%1@%2,%3").arg(button->objectName()).arg(row).arg(column);
}

// A reply that refuses a Set. The errors go in as they are, so that a test can also pass an empty
// array or an entry without names.
QJsonObject setupRefusal(const QJsonArray &errors)
{
    return QJsonObject{{QStringLiteral("result"), QStringLiteral("failed")}, {QStringLiteral("ch_error_code"), errors}};
}

// A refusal whose first error entry names the functions that exclude the wanted one.
QJsonObject setupMutual(const QStringList &names)
{
    return setupRefusal(QJsonArray{QJsonObject{{QStringLiteral("mutual_array"), QJsonArray::fromStringList(names)}}});
}

// Encodes a real JPEG in memory, because the tab decodes the bytes it is handed before it passes a
// picture on.
QByteArray setupJpeg(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG");
    return bytes;
}

QString setupText(int id)
{
    return LanguageTable::text(id);
}

} // namespace

// Each test puts its devices into m_devices, calls makeTab(), which fills the list from them, and
// then chooses a row. Requests pile up in m_sent and notices in m_notices. No request is answered
// until the test calls reply(), so the state between a request and its reply can be examined.
class tst_ktSetupWidget : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void formNamesCaptionsAndWrap_data();
    void formNamesCaptionsAndWrap();
    void pageListPlacesButtons_data();
    void pageListPlacesButtons();
    void deviceWithoutSetupPagesShowsNone_data();
    void deviceWithoutSetupPagesShowsNone();
    void requestTable();
    void pageLoadsRangeThenGet();
    void setFailureText_data();
    void setFailureText();
    void setReplyToast_data();
    void setReplyToast();
    void failedReplies_data();
    void failedReplies();
    void offlineDeviceSendsNothingAndLeavesNoFlag();
    void waitDialogRunsNoLoopAndHasABackstop();
    void tabClosedDuringWait();
    void deviceListKeepsWholeIdsAndMarksOffline();
    void clickOnOfflineOrVanishedRowChangesNothing();
    void refillKeepsOrDropsCurrentDevice();
    void channelTextsDriveTheVideo_data();
    void channelTextsDriveTheVideo();
    void streamOptionsAreCompactJson();
    void deviceDeletionAndDestructorCloseTheStream();
    void livePicturesArePacedAndReachDrawingPages();
    void replyLogMasksTheDownloadToken();

private:
    ktSetupWidget *makeTab();
    void chooseDevice(const QString &name);
    QList<int> sentIndexes() const;
    void reply(int index, const QJsonObject &obj, int res = 0);
    // Opens the face-detection page of the chosen device with a healthy
    // empty reply pair.
    void finishLoad();

    // The tab under test. It has to go before the devices do, since its destructor still closes a
    // live stream through the current device.
    std::unique_ptr<ktSetupWidget> m_tab;
    // The device model that the list is filled from. The test owns the objects, and cleanup()
    // deletes whatever is still in here.
    QList<DeviceIteminfo *> m_devices;
    // Requests since the last clear, oldest first. Tests clear it after the opening load so that
    // the next comparison covers one action only.
    QList<SetupSent> m_sent;
    QStringList m_notices;
};

void tst_ktSetupWidget::initTestCase()
{
    // The language file is found through an environment variable naming the source directory, so
    // the test needs that variable set when it runs.
    LanguageTable::load(qEnvironmentVariable("ZELVO_SOURCE_DIR") + QStringLiteral("/resources/Language/ENU.xml"));
    // Without this check a missing text would be empty on both sides of a later comparison, and
    // the comparison would pass without proving anything.
    for (int id : {1645, 1640, 1641, 1563, 1310, 1348, 211, 378, 1171, 225, 2216})
        QVERIFY2(!setupText(id).isEmpty(), qPrintable(QString::number(id)));
    // The source is asked again at each fill and returns the list as it is then. A test can
    // therefore change m_devices and have the change seen at the next updataDevLogin().
    AiDeviceList::setDeviceSource([this]() { return m_devices; });
}

void tst_ktSetupWidget::cleanupTestCase()
{
    // The installed source captures this object, so it is taken out again before the object goes
    // away.
    AiDeviceList::setDeviceSource({});
}

void tst_ktSetupWidget::init()
{
    m_sent.clear();
    m_notices.clear();
}

void tst_ktSetupWidget::cleanup()
{
    // The tab goes first. With the devices deleted before it, its destructor would close a running
    // stream through a dangling pointer.
    m_tab.reset();
    qDeleteAll(m_devices);
    m_devices.clear();
}

ktSetupWidget *tst_ktSetupWidget::makeTab()
{
    m_tab = std::make_unique<ktSetupWidget>();
    // Both sinks are set after construction and write into members of the fixture, which outlives
    // the tab.
    m_tab->setNoticeSink([this](const QString &text) { m_notices << text; });
    // The sender only records. A request thus stays open for as long as the test likes, and the
    // index is kept for the reply.
    m_tab->setRequestSender([this](DeviceIteminfo *dev, const QString &path, const QJsonObject &body, int index) {
        m_sent << SetupSent{dev, path, body, index};
    });
    return m_tab.get();
}

void tst_ktSetupWidget::chooseDevice(const QString &name)
{
    // Finds the row by its exact text and calls the slot directly, without a mouse event. The row
    // may name a device that has since gone offline or left the model, which some tests rely on.
    const QList<QListWidgetItem *> items = m_tab->form().m_pListGroup->findItems(name, Qt::MatchExactly);
    QVERIFY(!items.isEmpty());
    m_tab->OnSingleClicked(items.first());
}

QList<int> tst_ktSetupWidget::sentIndexes() const
{
    QList<int> out;
    for (const SetupSent &request : m_sent)
        out << request.index;
    return out;
}

// Answers as the HTTP layer would, by emitting the current device's signal. In these tests res is
// 0 for a usable reply, 1 for one that was not JSON and 2 for one that never came. It needs a
// current device, so tests of a dropped device emit the signal themselves.
void tst_ktSetupWidget::reply(int index, const QJsonObject &obj, int res)
{
    QVERIFY(m_tab->currentDevice() != nullptr);
    emit m_tab->currentDevice()->sendHttpObjSigSetupWidget(index, obj, res);
}

void tst_ktSetupWidget::finishLoad()
{
    const QJsonObject empty{{"result", "success"}, {"data", QJsonObject{{"channel_info", QJsonObject()}}}};
    // The number is taken before the first reply, because that reply makes the tab send its Get
    // and last() would then name the Get. The last request must be a Range, as it is right after a
    // page is opened: after 44 the replies are 44 and 45.
    const int range = m_sent.last().index;
    reply(range, empty);
    reply(range + 1, empty);
}

// Wrapped captions are expected for the languages 4 and 32. The rows 1 and 64 stand for the ones
// that stay on one line.
void tst_ktSetupWidget::formNamesCaptionsAndWrap_data()
{
    QTest::addColumn<int>("language");
    QTest::addColumn<bool>("wrap");
    QTest::newRow("language 1") << 1 << false;
    QTest::newRow("language 4") << 4 << true;
    QTest::newRow("language 32") << 32 << true;
    QTest::newRow("language 64") << 64 << false;
}

void tst_ktSetupWidget::formNamesCaptionsAndWrap()
{
    QFETCH(int, language);
    QFETCH(bool, wrap);
    const QString key = LocalConfig::instance()->languageCurrent.key;
    // The setting must be there before the tab is built, and it is removed right afterwards,
    // before any check can leave the function, so that no later row or test inherits it.
    getUserSettings()->setValue(key, language);
    makeTab();
    getUserSettings()->remove(key);
    // The three arrays run in the order of the function numbers, and one index picks the caption,
    // the page and the editor. A new function needs an entry at the same place in each of them.
    const int captions[] = {1158, 1563, 1567, 1566, 1583, 1640, 1865, 1866, 1910, 1911, 1641};
    const char *pages[] = {"page_FD", "page_PVD", "page_PID", "page_LCD", "page_CC", "page_HeatMap",
                           "page",    "page_2",   "page_3",   "page_4",   "page_Schedule"};
    const char *editors[] = {"fdWidget",      "pvdWidget", "pidWidget", "lcdWidget", "CCountingWidget",
                             "heatMapWidget", "CDWidget",  "QDWidget",  "LPDWidget", "RSDWidget",
                             "scheduleWidget"};
    const QStackedWidget *stack = m_tab->form().stackedWidget;
    QCOMPARE(stack->count(), int(ktSetupWidget::FunctionCount));
    for (int function = 0; function < ktSetupWidget::FunctionCount; ++function) {
        KTFaceDevBtn *button = m_tab->functionButton(function);
        const QLabel *caption = button->findChild<QLabel *>(QStringLiteral("m_pLabName"));
        QVERIFY(caption != nullptr);
        QCOMPARE(caption->text(), setupText(captions[function]));
        QCOMPARE(caption->wordWrap(), wrap);
        // Before a device is chosen the face-detection button is the selected one, to match page 0
        // on the stack.
        QCOMPARE(button->isSelected(), function == ktSetupWidget::FuncFD);
        QWidget *page = stack->widget(function);
        QCOMPARE(page->objectName(), QLatin1String(pages[function]));
        QCOMPARE(page->layout()->contentsMargins(), QMargins());
        QWidget *editor = m_tab->pageOps(function).editor;
        QVERIFY(editor != nullptr);
        QCOMPARE(editor->objectName(), QLatin1String(editors[function]));
        // The editor sits directly on its page, not in some container between them.
        QCOMPARE(editor->parentWidget(), page);
    }
    QCOMPARE(stack->currentIndex(), 0);
    QCOMPARE(m_tab->objectName(), QStringLiteral("ktSetupWidget"));
    QCOMPARE(m_tab->form().m_pBtnCopyDev->text(), setupText(756));
    // No device yet: the copy button waits for two.
    QVERIFY(!m_tab->form().m_pBtnCopyDev->isEnabled());
    QVERIFY(m_tab->autoFillBackground());
    // The colour group is named explicitly, so the result does not depend on whether a window is
    // active.
    QCOMPARE(m_tab->palette().color(QPalette::Inactive, QPalette::Window), QColor(214, 226, 236));
}

void tst_ktSetupWidget::pageListPlacesButtons_data()
{
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<QStringList>("places");
    // The key's position in the list picks the row, seven positions to a row, while the column
    // counts only the buttons already placed there. The unknown key at position 1 leaves no gap,
    // so FD sits at 0,1. It still counts for the row: chn_ai_qd at position 7 starts row 1
    // although row 0 holds only six buttons.
    QTest::newRow("device order, an unknown key uses its position")
        << QStringList{"chn_ai_pvd", "chn_unknown", "chn_ai_fd", "chn_ai_lcd", "chn_ai_cc", "chn_heat_map",
                       "chn_ai_cd", "chn_ai_qd", "schedules_ai"}
        << QStringList{"m_pBtnPVD@0,0", "m_pBtnFD@0,1", "m_pBtnLCD@0,2", "m_pBtnCC@0,3", "m_pBtnHeatMap@0,4",
                       "m_pBtnCD@0,5", "m_pBtnQD@1,0", "m_pBtnSchedule@1,1"};
    QTest::newRow("the issue's recorder")
        << QStringList{"chn_ai_pvd", "chn_unknown", "chn_ai_fd", "chn_heat_map", "chn_ai_lpd", "chn_ai_rsd"}
        << QStringList{"m_pBtnPVD@0,0", "m_pBtnFD@0,1", "m_pBtnHeatMap@0,2", "m_pBtnLPD@0,3", "m_pBtnRSD@0,4"};
    // Positions 0 to 6 fill row 0. Position 7, chn_ai_qd, opens row 1, and the remaining three
    // follow it there.
    QTest::newRow("all eleven: seven in row 0")
        << QStringList{"chn_ai_fd", "chn_ai_pvd", "chn_ai_pid", "chn_ai_lcd", "chn_ai_cc", "chn_heat_map",
                       "chn_ai_cd", "chn_ai_qd", "chn_ai_lpd", "chn_ai_rsd", "schedules_ai"}
        << QStringList{"m_pBtnFD@0,0",     "m_pBtnPVD@0,1", "m_pBtnPID@0,2", "m_pBtnLCD@0,3",
                       "m_pBtnCC@0,4",     "m_pBtnHeatMap@0,5", "m_pBtnCD@0,6", "m_pBtnQD@1,0",
                       "m_pBtnLPD@1,1",    "m_pBtnRSD@1,2", "m_pBtnSchedule@1,3"};
    // The order is the device's own: RSD comes before LPD here, the reverse of their function
    // numbers.
    QTest::newRow("without face detection")
        << QStringList{"chn_ai_rsd", "chn_ai_lpd"} << QStringList{"m_pBtnRSD@0,0", "m_pBtnLPD@0,1"};
}

void tst_ktSetupWidget::pageListPlacesButtons()
{
    QFETCH(QStringList, keys);
    QFETCH(QStringList, places);
    m_devices << setupDevice(1, QStringLiteral("A"), keys);
    makeTab();
    chooseDevice(QStringLiteral("A"));
    QStringList shown;
    for (int function = 0; function < ktSetupWidget::FunctionCount; ++function) {
        KTFaceDevBtn *button = m_tab->functionButton(function);
        // isHidden() tells whether the button itself was hidden. The tab is never shown in this
        // test, so isVisible() would be false for every button.
        if (!button->isHidden())
            shown << setupButtonPlace(*m_tab, button);
    }
    // The buttons were collected by function number and the expected places are written in device
    // order, so both are sorted before the comparison.
    shown.sort();
    places.sort();
    QCOMPARE(shown, places);
    // The face-detection page opens first, whether the list names it or not.
    QCOMPARE(sentIndexes(), QList<int>{41});
    QCOMPARE(m_sent.first().path, QStringLiteral("/API/AI/Setup/FD/Range"));
    QCOMPARE(m_tab->currentFunction(), int(ktSetupWidget::FuncFD));
    // The Range has gone out and nobody has answered it, so the load is still open.
    QVERIFY(m_tab->isPageLoading());
    QVERIFY(m_tab->functionButton(ktSetupWidget::FuncFD)->isSelected());
}

void tst_ktSetupWidget::deviceWithoutSetupPagesShowsNone_data()
{
    QTest::addColumn<QJsonArray>("menu");
    // Three ways to offer nothing: an empty list, a list without a Setup entry, and a Setup entry
    // whose pages are empty. The tab has to treat them alike.
    QTest::newRow("no AI pages") << QJsonArray();
    QTest::newRow("no Setup entry") << QJsonArray{QJsonObject{{"title", "Alarm"}, {"pages", QJsonArray{}}}};
    QTest::newRow("an empty Setup entry") << QJsonArray{QJsonObject{{"title", "Setup"}, {"pages", QJsonArray{}}}};
}

void tst_ktSetupWidget::deviceWithoutSetupPagesShowsNone()
{
    QFETCH(QJsonArray, menu);
    m_devices << setupDevice(1, QStringLiteral("A"), {"chn_ai_pvd", "chn_ai_rsd"})
              << setupDevice(2, QStringLiteral("B"));
    m_devices.last()->m_AiMenu = menu;
    makeTab();
    // The checks below use isVisible(), which is true only for children of a window that is shown.
    m_tab->show();
    chooseDevice(QStringLiteral("A"));
    // Completes A's load, so that neither an open request nor a waiting dialog of A is left when B
    // is chosen.
    finishLoad();
    QVERIFY(m_tab->form().stackedWidget->isVisible());
    QVERIFY(!m_tab->form().m_pLaNoFunctions->isVisible());
    m_sent.clear();
    chooseDevice(QStringLiteral("B"));
    QVERIFY(m_sent.isEmpty());
    // B becomes the current device even though it has no function to show.
    QCOMPARE(m_tab->currentDevice(), m_devices.last());
    // No button of A stays to ask B for what it does not offer; the tab
    // says so in place of the pages.
    for (int function = 0; function < ktSetupWidget::FunctionCount; ++function)
        QVERIFY(m_tab->functionButton(function)->isHidden());
    QVERIFY(!m_tab->form().stackedWidget->isVisible());
    QVERIFY(m_tab->form().m_pLaNoFunctions->isVisible());
    QCOMPARE(m_tab->form().m_pLaNoFunctions->text(), setupText(2216));
    QVERIFY(m_tab->waitDialog() == nullptr);
    // Back to A: its buttons and pages again.
    chooseDevice(QStringLiteral("A"));
    QVERIFY(!m_tab->functionButton(ktSetupWidget::FuncPVD)->isHidden());
    QVERIFY(!m_tab->functionButton(ktSetupWidget::FuncRSD)->isHidden());
    QVERIFY(m_tab->form().stackedWidget->isVisible());
    QVERIFY(!m_tab->form().m_pLaNoFunctions->isVisible());
    // The record was cleared before B was chosen, so the single Range here belongs to the return
    // to A, and B added nothing.
    QCOMPARE(sentIndexes(), QList<int>{41});
}

// The request texts need neither a device nor a click, so requestFor() is asked directly for every
// number and for the two just outside the range.
void tst_ktSetupWidget::requestTable()
{
    makeTab();
    const char *tokens[] = {"AI/Setup/FD",   "AI/Setup/PVD", "AI/Setup/PID", "AI/Setup/LCD",
                            "AI/Setup/CrossCount", "AI/Setup/HeatMap", "AI/Setup/CD", "AI/Setup/QD",
                            "AI/Setup/LPD",  "AI/Setup/RSD", "Schedules/AI"};
    const QJsonObject channelRead{{"version", "1.0"}, {"data", QJsonObject{{"page_type", "ChannelConfig"}}}};
    const QJsonObject scheduleRead{{"version", "1.0"}, {"data", QJsonObject()}};
    const char *steps[] = {"Range", "Get", "Set"};
    for (int index = 41; index <= 73; ++index) {
        // The numbers run in threes per function: Range, Get, Set, starting at 41. Number 57 gives
        // 16 / 3 = 5, the heat map, and 16 % 3 = 1, Get. The last one, 73, gives function 10 and
        // step 2, the Set of the schedule.
        const int function = (index - 41) / 3;
        QString path;
        QJsonObject body;
        QVERIFY(m_tab->requestFor(index, &path, &body));
        QCOMPARE(path, QStringLiteral("/API/%1/%2").arg(QLatin1String(tokens[function]),
                                                        QLatin1String(steps[(index - 41) % 3])));
        // A Set carries what the page's form holds. Range and Get share one fixed body per
        // function, and only the schedule's leaves out the page type.
        if ((index - 41) % 3 == 2)
            QCOMPARE(body, m_tab->pageOps(function).buildSetBody());
        else
            QCOMPARE(body, function == ktSetupWidget::FuncSchedule ? scheduleRead : channelRead);
    }
    // The Set body is the page's own.
    QCOMPARE(m_tab->pageOps(ktSetupWidget::FuncFD).buildSetBody(), m_tab->form().fdWidget->buildSetBody());
    QString path;
    QJsonObject body;
    // Number 74 stands outside the scheme of threes, where it would give an eleventh index past
    // the last function. It is a second number for the Get of face detection.
    QVERIFY(m_tab->requestFor(74, &path, &body));
    QCOMPARE(path, QStringLiteral("/API/AI/Setup/FD/Get"));
    QCOMPARE(body, channelRead);
    // 40 and 75 are the nearest numbers without a request, and they are refused by the return
    // value.
    QVERIFY(!m_tab->requestFor(40, &path, &body));
    QVERIFY(!m_tab->requestFor(75, &path, &body));
}

void tst_ktSetupWidget::pageLoadsRangeThenGet()
{
    m_devices << setupDevice(1, QStringLiteral("A"));
    makeTab();
    QList<QJsonObject> ranges;
    QList<QJsonObject> gets;
    int fills = 0;
    // The set of callbacks is copied, changed in three places and put back, so that the page's
    // editor and its other callbacks stay in use.
    ktSetupWidget::PageOps pvd = m_tab->pageOps(ktSetupWidget::FuncPVD);
    pvd.parseRangeReply = [&](const QJsonObject &obj) { ranges << obj; };
    pvd.parseGetReply = [&](const QJsonObject &obj) { gets << obj; };
    pvd.fillForm = [&] { ++fills; };
    m_tab->setPageOps(ktSetupWidget::FuncPVD, pvd);
    chooseDevice(QStringLiteral("A"));
    finishLoad();
    QCOMPARE(m_tab->form().stackedWidget->currentIndex(), 0);
    // A completed load gives one notice, and it comes after the Get, not after the Range.
    QCOMPARE(m_notices, QStringList{setupText(1348)});
    m_sent.clear();
    m_notices.clear();

    m_tab->btnPVDetectionClicked();
    QCOMPARE(sentIndexes(), QList<int>{44});
    QVERIFY(m_tab->functionButton(ktSetupWidget::FuncPVD)->isSelected());
    QVERIFY(!m_tab->functionButton(ktSetupWidget::FuncFD)->isSelected());
    WaitingDialog *dialog = m_tab->waitDialog();
    QVERIFY(dialog != nullptr);
    // The old page stays up until the values are there.
    QCOMPARE(m_tab->form().stackedWidget->currentIndex(), 0);
    const QJsonObject range{{"data", QJsonObject{{"channel_info", QJsonObject{{"items", QJsonObject()}}}}}};
    reply(44, range);
    QCOMPARE(ranges, QList<QJsonObject>{range});
    // The reply to the Range is what sends the Get. The two are never out together.
    QCOMPARE(sentIndexes(), (QList<int>{44, 45}));
    // One dialog covers both requests. It is not closed and opened again between them.
    QCOMPARE(m_tab->waitDialog(), dialog);
    QVERIFY(m_notices.isEmpty());
    // A Get that says it failed is read all the same.
    const QJsonObject get{{"result", "failed"}, {"data", QJsonObject{{"channel_info", QJsonObject()}}}};
    reply(45, get);
    QCOMPARE(gets, QList<QJsonObject>{get});
    // The form is filled once, after the Get has been parsed, when both the limits and the values
    // are known.
    QCOMPARE(fills, 1);
    QCOMPARE(m_tab->form().stackedWidget->currentIndex(), int(ktSetupWidget::FuncPVD));
    QVERIFY(m_tab->waitDialog() == nullptr);
    QVERIFY(!m_tab->isPageLoading());
    QCOMPARE(m_notices, QStringList{setupText(1348)});
}

void tst_ktSetupWidget::setFailureText_data()
{
    QTest::addColumn<QJsonObject>("reply");
    QTest::addColumn<QString>("text");
    // The text is the opening 1645 followed by the names joined with commas. Names with a caption
    // of their own are replaced by it, as PD&VD is by text 1563, and others such as FD stay as the
    // device sent them.
    QTest::newRow("PD&VD and FD exclude it")
        << setupMutual({"PD&VD", "FD"}) << setupText(1645) + setupText(1563) + QStringLiteral(",FD");
    QTest::newRow("every caption")
        << setupMutual({"PID", "LCD", "CC", "PD&VD"})
        << setupText(1645) + QStringList{setupText(1567), setupText(1566), setupText(1583), setupText(1563)}.join(',');
    // Without a first entry that holds anything there is nobody to name, and the general text 1171
    // is used. This covers the empty array, the empty first object and the missing key.
    QTest::newRow("empty ch_error_code") << setupRefusal(QJsonArray()) << setupText(1171);
    QTest::newRow("empty first entry") << setupRefusal(QJsonArray{QJsonObject()}) << setupText(1171);
    QTest::newRow("no ch_error_code") << QJsonObject{{"result", "failed"}} << setupText(1171);
    // The first entry holds something but no names, so the opening is left standing alone.
    QTest::newRow("an entry without names") << setupRefusal(QJsonArray{QJsonObject{{"code", 3}}}) << setupText(1645);
}

void tst_ktSetupWidget::setFailureText()
{
    QFETCH(QJsonObject, reply);
    QFETCH(QString, text);
    // The text depends on the reply alone, so it is tested without a tab or a device.
    QCOMPARE(ktSetupWidget::buildSetFailureText(reply), text);
}

void tst_ktSetupWidget::setReplyToast_data()
{
    QTest::addColumn<int>("function");
    QTest::addColumn<QJsonObject>("reply");
    QTest::addColumn<QString>("toast");
    const QJsonObject success{{"result", "success"}};
    QTest::newRow("FD saved") << int(ktSetupWidget::FuncFD) << success << setupText(225);
    QTest::newRow("FD refused by PVD")
        << int(ktSetupWidget::FuncFD) << setupMutual({"PD&VD", "FD"})
        << setupText(1645) + setupText(1563) + QStringLiteral(",FD");
    QTest::newRow("RSD refused without names") << int(ktSetupWidget::FuncRSD) << setupRefusal(QJsonArray())
                                               << setupText(1171);
    // The heat map and the schedule do not name the excluding function. The same kind of reply
    // that gives FD a list of names gives these two the general text.
    QTest::newRow("heat map refused by PID") << int(ktSetupWidget::FuncHM) << setupMutual({"PID"}) << setupText(1171);
    QTest::newRow("schedule refused by LCD") << int(ktSetupWidget::FuncSchedule) << setupMutual({"LCD"})
                                             << setupText(1171);
    QTest::newRow("LPD saved") << int(ktSetupWidget::FuncLPD) << success << setupText(225);
}

void tst_ktSetupWidget::setReplyToast()
{
    QFETCH(int, function);
    QFETCH(QJsonObject, reply);
    QFETCH(QString, toast);
    m_devices << setupDevice(1, QStringLiteral("A"));
    makeTab();
    chooseDevice(QStringLiteral("A"));
    finishLoad();
    m_sent.clear();
    m_notices.clear();
    int built = 0;
    ktSetupWidget::PageOps ops = m_tab->pageOps(function);
    const QJsonObject body{{"version", "1.0"}, {"data", QJsonObject{{"page_type", "ChannelConfig"}}}};
    ops.buildSetBody = [&] {
        ++built;
        return body;
    };
    m_tab->setPageOps(function, ops);
    m_tab->savePage(function);
    QVERIFY(m_tab->isSavePending());
    // The Set is the third number of its function: 41 + 2 = 43 for FD, 68 + 2 = 70 for RSD.
    QCOMPARE(sentIndexes(), QList<int>{ktSetupWidget::rangeRequestOf(function) + 2});
    QCOMPARE(m_sent.first().body, body);
    QCOMPARE(built, 1);
    QVERIFY(m_tab->waitDialog() != nullptr);
    // The number is saved before the record is cleared. What the reply then sends, if anything,
    // stands alone in m_sent.
    const int set = m_sent.first().index;
    m_sent.clear();
    // The local variable named reply hides the method of that name, so the call needs this->.
    this->reply(set, reply);
    QVERIFY(!m_tab->isSavePending());
    QCOMPARE(m_notices, QStringList{toast});
    if (reply.value("result").toString() != QLatin1String("success")) {
        // A refused Set reads the page back under the same dialog, so that
        // the form shows what the device holds; the read adds no notice.
        QCOMPARE(sentIndexes(), QList<int>{ktSetupWidget::rangeRequestOf(function)});
        QVERIFY(m_tab->isPageLoading());
        QVERIFY(m_tab->waitDialog() != nullptr);
        const QJsonObject empty{{"result", "success"}, {"data", QJsonObject{{"channel_info", QJsonObject()}}}};
        this->reply(ktSetupWidget::rangeRequestOf(function), empty);
        this->reply(ktSetupWidget::rangeRequestOf(function) + 1, empty);
        QVERIFY(!m_tab->isPageLoading());
        // The save began with the face-detection page on the stack. The read after a refusal
        // brings up the page of the function that was refused.
        QCOMPARE(m_tab->form().stackedWidget->currentIndex(), function);
    }
    QVERIFY(m_tab->waitDialog() == nullptr);
    // Still a single notice: the one a load normally ends with is left out here, so it cannot push
    // the refusal aside.
    QCOMPARE(m_notices, QStringList{toast});
}

void tst_ktSetupWidget::failedReplies_data()
{
    QTest::addColumn<bool>("loading");
    QTest::addColumn<bool>("saving");
    QTest::addColumn<int>("res");
    QTest::addColumn<QStringList>("toasts");
    QTest::addColumn<bool>("hint");
    QTest::newRow("read never answered") << true << false << 2 << QStringList{setupText(211)} << true;
    QTest::newRow("read not JSON") << true << false << 1 << QStringList{setupText(211)} << true;
    QTest::newRow("save never answered") << false << true << 2 << QStringList{setupText(378)} << false;
    // One failed reply ends both the read and the save, whichever it belonged to. Each has its own
    // notice, and the read's comes first.
    QTest::newRow("read and save at once") << true << true << 2 << QStringList{setupText(211), setupText(378)}
                                           << true;
}

void tst_ktSetupWidget::failedReplies()
{
    QFETCH(bool, loading);
    QFETCH(bool, saving);
    QFETCH(int, res);
    QFETCH(QStringList, toasts);
    QFETCH(bool, hint);
    m_devices << setupDevice(1, QStringLiteral("A"));
    makeTab();
    chooseDevice(QStringLiteral("A"));
    finishLoad();
    int hints = 0;
    ktSetupWidget::PageOps ops = m_tab->pageOps(ktSetupWidget::FuncHM);
    // Only a failed read calls this hint. The counter shows that a failed save leaves the page's
    // contents alone.
    ops.showFailureHint = [&] { ++hints; };
    m_tab->setPageOps(ktSetupWidget::FuncHM, ops);
    m_notices.clear();
    if (loading)
        m_tab->btnHMapClicked();
    if (saving)
        emit m_tab->form().heatMapWidget->saveHMapReq();
    QVERIFY(m_tab->waitDialog() != nullptr);
    QCOMPARE(m_tab->isPageLoading(), loading);
    QCOMPARE(m_tab->isSavePending(), saving);
    // The last request out is answered. For a reply that was not JSON the object carries just the
    // status and the request number, here 56, the heat map's Range: 41 + 5 * 3. For one that never
    // came it is empty.
    reply(m_sent.last().index, res == 1 ? QJsonObject{{"htt_status", 200}, {"currentIndex", 56}} : QJsonObject(), res);
    QCOMPARE(m_notices, toasts);
    QCOMPARE(hints, hint ? 1 : 0);
    QVERIFY(!m_tab->isPageLoading());
    QVERIFY(!m_tab->isSavePending());
    QVERIFY(m_tab->waitDialog() == nullptr);
    // A failed read still brings its page up, since that is where the hint appears.
    if (hint)
        QCOMPARE(m_tab->form().stackedWidget->currentIndex(), int(ktSetupWidget::FuncHM));
}

void tst_ktSetupWidget::offlineDeviceSendsNothingAndLeavesNoFlag()
{
    m_devices << setupDevice(1, QStringLiteral("A"));
    // The device goes offline before the tab is built, so that the first fill already meets it in
    // that state.
    setSetupOnline(m_devices.first(), false);
    makeTab();
    // The first fill lists the device with its ID whatever its state.
    chooseDevice(QStringLiteral("A"));
    QCOMPARE(m_tab->currentDevice(), m_devices.first());
    QVERIFY(m_sent.isEmpty());
    QCOMPARE(m_notices, QStringList{setupText(1310)});
    QVERIFY(m_tab->waitDialog() == nullptr);
    m_tab->btnPVDetectionClicked();
    QVERIFY(m_sent.isEmpty());
    QCOMPARE(m_notices, (QStringList{setupText(1310), setupText(1310)}));
    QVERIFY(m_tab->waitDialog() == nullptr);
    // The refused read leaves no load behind for a later failure to report.
    QVERIFY(!m_tab->isPageLoading());
    emit m_tab->form().pvdWidget->savePVDReq();
    // A save that could not be sent must not stay pending either, or the next failed reply would
    // report it as well.
    QVERIFY(!m_tab->isSavePending());

    setSetupOnline(m_devices.first(), true);
    m_notices.clear();
    emit m_tab->form().pvdWidget->savePVDReq();
    // 46 is the Set of PVD: 41 + 3 + 2. The device was not chosen again; being online once more is
    // enough.
    QCOMPARE(sentIndexes(), QList<int>{46});
    reply(46, QJsonObject(), 2);
    // Only the save's notice appears. Had the refused read left its flag set, text 211 would stand
    // before it.
    QCOMPARE(m_notices, QStringList{setupText(378)});
}

void tst_ktSetupWidget::waitDialogRunsNoLoopAndHasABackstop()
{
    m_devices << setupDevice(1, QStringLiteral("A"));
    makeTab();
    QCOMPARE(m_tab->waitTimer()->interval(), 90000);
    // The timer repeats, so the tab has to stop it itself when it closes the dialog. The check for
    // an inactive timer further down covers that.
    QVERIFY(!m_tab->waitTimer()->isSingleShot());
    m_tab->show();
    // The click returns with the request out and the dialog up.
    chooseDevice(QStringLiteral("A"));
    WaitingDialog *dialog = m_tab->waitDialog();
    QVERIFY(dialog != nullptr);
    QVERIFY(dialog->isVisible());
    QCOMPARE(dialog->windowModality(), Qt::WindowModal);
    QVERIFY(!dialog->isStopped());
    QVERIFY(m_tab->waitTimer()->isActive());
    // The guard becomes null when the dialog is deleted, which a plain pointer could not tell.
    QPointer<WaitingDialog> guard = dialog;
    // The backstop closes the dialog alone.
    m_tab->setWaitMs(20);
    // Starts the wait anew with 20 ms in place of 90 seconds, so that the test sees the timer
    // fire.
    m_tab->waitTimer()->start();
    QTRY_VERIFY(guard.isNull());
    QVERIFY(m_tab->waitDialog() == nullptr);
    QVERIFY(!m_tab->waitTimer()->isActive());
    // The request is still out and counts as such. The timer ends neither the load nor the wait
    // for its reply, and it gives no notice.
    QVERIFY(m_tab->isPageLoading());
    QVERIFY(m_notices.isEmpty());
}

void tst_ktSetupWidget::tabClosedDuringWait()
{
    m_devices << setupDevice(1, QStringLiteral("A"));
    makeTab();
    m_tab->show();
    chooseDevice(QStringLiteral("A"));
    QPointer<WaitingDialog> dialog = m_tab->waitDialog();
    QVERIFY(!dialog.isNull());
    // The window closes while the read is out; its reply then finds no tab.
    m_tab.reset();
    // The dialog goes together with the tab and is not left on the screen without an owner.
    QVERIFY(dialog.isNull());
    emit m_devices.first()->sendHttpObjSigSetupWidget(41, QJsonObject{{"data", QJsonObject()}}, 0);
    // The one request is the original Range. A tab still connected to the signal would have
    // answered this reply with a Get.
    QVERIFY(m_sent.size() == 1);
}

void tst_ktSetupWidget::deviceListKeepsWholeIdsAndMarksOffline()
{
    // The ID does not fit in 32 bits: cut down to them, 0x100000005 would become 5. The rows must
    // therefore carry the whole 64-bit number, not just an int.
    const quint64 bigId = Q_UINT64_C(0x100000005);
    m_devices << setupDevice(3, QStringLiteral("A")) << setupDevice(bigId, QStringLiteral("Big"))
              << setupDevice(7, QStringLiteral("IPC")) << setupDevice(8, QStringLiteral("No AI"))
              << setupDevice(9, QStringLiteral("No route"));
    // Each of the last three devices misses a single condition, namely the kind, the support flag
    // or the route, so each condition is seen to work by itself.
    m_devices.at(2)->m_DevKind = 4;
    m_devices.at(3)->SupportFaceOP = false;
    m_devices.at(4)->m_IsHttps = 2;
    setSetupOnline(m_devices.first(), false);
    makeTab();
    QListWidget *list = m_tab->form().m_pListGroup;
    QCOMPARE(list->count(), 2);
    QCOMPARE(list->item(0)->text(), QStringLiteral("A"));
    QCOMPARE(list->item(1)->text(), QStringLiteral("Big"));
    QCOMPARE(AiDeviceList::deviceIdOf(list->item(0)), quint64(3));
    QCOMPARE(list->item(0)->type(), 3);
    QCOMPARE(AiDeviceList::deviceIdOf(list->item(1)), bigId);
    // The comparison is exact: the row can be selected but not edited, dragged or checked.
    QCOMPARE(list->item(0)->flags(), Qt::ItemIsSelectable | Qt::ItemIsEnabled);
    QCOMPARE(list->item(0)->sizeHint().height(), 30);
    QVERIFY(m_tab->form().m_pBtnCopyDev->isEnabled());
    chooseDevice(QStringLiteral("Big"));
    QCOMPARE(m_tab->currentDevice(), m_devices.at(1));

    // The refill marks the offline device: its row names none.
    m_tab->updataDevLogin();
    QCOMPARE(list->count(), 2);
    // ID 0 stands for no device. The row keeps its place and its text, but a click on it finds
    // nothing to switch to.
    QCOMPARE(AiDeviceList::deviceIdOf(list->item(0)), quint64(0));
    QCOMPARE(list->item(0)->type(), 0);
    QCOMPARE(AiDeviceList::deviceIdOf(list->item(1)), bigId);
    // The selection follows the current device through the refill by its ID, not by the row that
    // happened to be selected.
    QCOMPARE(list->currentRow(), 1);
    QCOMPARE(m_tab->currentDevice(), m_devices.at(1));

    // One entry leaves the copy button disabled.
    m_devices.at(1)->SupportFaceOP = false;
    m_tab->updataDevLogin();
    QCOMPARE(list->count(), 1);
    QVERIFY(!m_tab->form().m_pBtnCopyDev->isEnabled());
}

void tst_ktSetupWidget::clickOnOfflineOrVanishedRowChangesNothing()
{
    m_devices << setupDevice(1, QStringLiteral("A")) << setupDevice(2, QStringLiteral("B"))
              << setupDevice(3, QStringLiteral("C"));
    makeTab();
    chooseDevice(QStringLiteral("A"));
    finishLoad();
    m_tab->channelChangeSlot(QStringLiteral("CH1"));
    QCOMPARE(streamsOf(m_devices.first())->opened.size(), 1);
    // A page other than face detection is opened, so that an unwanted reset to the first page
    // would show.
    m_tab->btnPVDetectionClicked();
    finishLoad();
    m_sent.clear();
    m_notices.clear();

    setSetupOnline(m_devices.at(1), false);
    // B's row loses its ID in this refill, whereas C's row keeps one for which no device will be
    // found. The two clicks therefore fail in different ways.
    m_tab->updataDevLogin();
    chooseDevice(QStringLiteral("B"));
    // C leaves the model after the list was filled.
    DeviceIteminfo *c = m_devices.takeLast();
    chooseDevice(QStringLiteral("C"));
    // C was taken out of m_devices, so cleanup() will not delete it.
    delete c;
    QCOMPARE(m_tab->currentDevice(), m_devices.first());
    QCOMPARE(m_tab->currentFunction(), int(ktSetupWidget::FuncPVD));
    QCOMPARE(m_tab->form().stackedWidget->currentIndex(), int(ktSetupWidget::FuncPVD));
    // Text "CH1" means index 0. The index and the open stream both survive the two clicks.
    QCOMPARE(m_tab->channelIndex(), 0);
    QVERIFY(m_tab->streamHandle() != nullptr);
    QVERIFY(streamsOf(m_devices.first())->closed.isEmpty());
    QVERIFY(m_sent.isEmpty());
    QVERIFY(m_notices.isEmpty());
    // Replies still reach the tab from its device.
    m_tab->btnRSDClicked();
    // 68 is the Range of RSD, 41 + 9 * 3. The click shows that A can still be asked.
    QCOMPARE(sentIndexes(), QList<int>{68});
}

void tst_ktSetupWidget::refillKeepsOrDropsCurrentDevice()
{
    m_devices << setupDevice(1, QStringLiteral("A")) << setupDevice(2, QStringLiteral("B"));
    makeTab();
    chooseDevice(QStringLiteral("A"));
    finishLoad();
    m_tab->channelChangeSlot(QStringLiteral("CH2"));
    SetupStreamDevice *a = streamsOf(m_devices.first());
    QCOMPARE(a->opened.size(), 1);
    void *handle = m_tab->streamHandle();
    m_tab->btnLPDClicked();
    finishLoad();

    // Still listed: only the selection follows.
    m_tab->updataDevLogin();
    QCOMPARE(m_tab->form().m_pListGroup->currentRow(), 0);
    QCOMPARE(m_tab->currentDevice(), m_devices.first());
    // The same handle means that the stream went on running and was not closed and opened again.
    QCOMPARE(m_tab->streamHandle(), handle);
    QCOMPARE(m_tab->currentFunction(), int(ktSetupWidget::FuncLPD));

    // Gone from the list (a full logout forgets the HTTP route): the tab has
    // no device, and A's stream closes through A at once.
    m_devices.first()->m_IsHttps = 2;
    // Starts a load that gets no reply, so that dropping the device has a dialog to take down as
    // well.
    m_tab->btnPVDetectionClicked();
    QVERIFY(m_tab->waitDialog() != nullptr);
    m_tab->updataDevLogin();
    QVERIFY(m_tab->currentDevice() == nullptr);
    // The device object still exists, so the stream can be closed through the one that opened it,
    // with its own handle.
    QCOMPARE(a->closed, QList<void *>{handle});
    QVERIFY(m_tab->streamHandle() == nullptr);
    QCOMPARE(m_tab->channelIndex(), -1);
    QVERIFY(m_tab->waitDialog() == nullptr);
    QCOMPARE(m_tab->currentFunction(), int(ktSetupWidget::FuncFD));
    QVERIFY(m_tab->functionButton(ktSetupWidget::FuncFD)->isSelected());
    QCOMPARE(m_tab->form().stackedWidget->currentIndex(), 0);
    // The dropped device's replies no longer reach the tab.
    m_sent.clear();
    // As an answer to the open PVD Range this would normally bring out a Get.
    emit m_devices.first()->sendHttpObjSigSetupWidget(44, QJsonObject{{"data", QJsonObject()}}, 0);
    QVERIFY(m_sent.isEmpty());

    // B's first close hands B nothing of A.
    chooseDevice(QStringLiteral("B"));
    finishLoad();
    m_tab->channelChangeSlot(QStringLiteral("CH1"));
    m_tab->closeLiveVideo();
    QCOMPARE(streamsOf(m_devices.at(1))->closed, streamsOf(m_devices.at(1))->handles);
    // A's stream was closed once, when A was dropped. Opening and closing B's did not close it a
    // second time.
    QCOMPARE(a->closed.size(), 1);
}

// Each row gives the texts in the order they arrive, the channel indexes opened, the number of
// closes and the index the tab ends with. The text counts from 1 and the index from 0.
void tst_ktSetupWidget::channelTextsDriveTheVideo_data()
{
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<QList<int>>("opened");
    QTest::addColumn<int>("closed");
    QTest::addColumn<int>("channelIndex");
    QTest::newRow("CH3 opens index 2") << QStringList{"CH3"} << QList<int>{2} << 0 << 2;
    QTest::newRow("the same channel twice opens once") << QStringList{"CH3", "CH3"} << QList<int>{2} << 0 << 2;
    // The 3 comes before the 4, so index 2 is opened, not index 3.
    QTest::newRow("the first run of digits") << QStringList{"Camera 3 (CH4)"} << QList<int>{2} << 0 << 2;
    QTest::newRow("no digits changes nothing") << QStringList{"CH3", "Lobby"} << QList<int>{2} << 0 << 2;
    // The old stream is closed when the new one opens, so one close stands against two opens.
    QTest::newRow("another channel replaces the stream") << QStringList{"CH1", "CH2"} << QList<int>{0, 1} << 1 << 1;
    // 0 turns into index -1, which means no channel. The running stream is closed and nothing
    // takes its place.
    QTest::newRow("0 closes and opens none") << QStringList{"CH3", "CH0"} << QList<int>{2} << 1 << -1;
    // The device has four channels, so index 4 is the first one past the end. The tab remembers it
    // but opens no stream.
    QTest::newRow("beyond the channel count opens none") << QStringList{"CH5"} << QList<int>{} << 0 << 4;
    QTest::newRow("the last channel opens") << QStringList{"CH4"} << QList<int>{3} << 0 << 3;
}

void tst_ktSetupWidget::channelTextsDriveTheVideo()
{
    QFETCH(QStringList, texts);
    QFETCH(QList<int>, opened);
    QFETCH(int, closed);
    QFETCH(int, channelIndex);
    m_devices << setupDevice(1, QStringLiteral("A"));
    SetupStreamDevice *device = streamsOf(m_devices.first());
    // With four channels the valid indexes are 0 to 3, and the rows CH4 and CH5 lie on either side
    // of that limit.
    device->channels = 4;
    makeTab();
    // Without a device nothing opens.
    m_tab->channelChangeSlot(QStringLiteral("CH1"));
    // The device is in the list but not chosen yet, so the text is not even remembered.
    QCOMPARE(m_tab->channelIndex(), -1);
    chooseDevice(QStringLiteral("A"));
    for (const QString &text : texts)
        m_tab->channelChangeSlot(text);
    QList<int> channels;
    for (const QByteArray &options : device->opened) {
        const QJsonObject object = QJsonDocument::fromJson(options).object();
        QCOMPARE(object.value("stream type").toString(), QStringLiteral("sub stream"));
        QCOMPARE(object.value("auto connect").toBool(), true);
        QCOMPARE(object.size(), 3);
        // A missing or non-numeric channel reads as -1, which cannot be mistaken for the valid
        // channel 0.
        channels << object.value("channel").toInt(-1);
    }
    QCOMPARE(channels, opened);
    QCOMPARE(device->closed.size(), closed);
    QCOMPARE(m_tab->channelIndex(), channelIndex);
    // At most one stream runs at a time, so a handle is held exactly when there were more opens
    // than closes.
    QCOMPARE(m_tab->streamHandle() != nullptr, device->opened.size() > closed);
    // A channel change asks the device nothing.
    QCOMPARE(sentIndexes(), QList<int>{41});
}

void tst_ktSetupWidget::streamOptionsAreCompactJson()
{
    m_devices << setupDevice(1, QStringLiteral("A"));
    makeTab();
    chooseDevice(QStringLiteral("A"));
    m_tab->channelChangeSlot(QStringLiteral("CH1"));
    // value(0) gives an empty text if nothing was opened, and the channel check at the end then
    // fails instead of reading past the list.
    const QByteArray options = streamsOf(m_devices.first())->opened.value(0);
    // A compact one-line text.
    QVERIFY(!options.trimmed().contains('\n'));
    QVERIFY(!options.contains(": "));
    QCOMPARE(QJsonDocument::fromJson(options).object().value("channel").toInt(-1), 0);
}

void tst_ktSetupWidget::deviceDeletionAndDestructorCloseTheStream()
{
    m_devices << setupDevice(1, QStringLiteral("A")) << setupDevice(2, QStringLiteral("B"));
    makeTab();
    chooseDevice(QStringLiteral("A"));
    m_tab->channelChangeSlot(QStringLiteral("CH1"));
    SetupStreamDevice *a = streamsOf(m_devices.first());
    // stopStream() takes a device ID. 2 is B, which is not the current device, so A's stream runs
    // on until the call with 1.
    m_tab->stopStream(2);
    QVERIFY(a->closed.isEmpty());
    m_tab->stopStream(1);
    QCOMPARE(a->closed, a->handles);

    // Choosing another device closes the stream of the one left.
    m_tab->channelChangeSlot(QStringLiteral("CH2"));
    // After the stop a new channel text opens a stream again, so the handles now number two.
    QCOMPARE(m_tab->channelIndex(), 1);
    chooseDevice(QStringLiteral("B"));
    QCOMPARE(a->closed, a->handles);
    QCOMPARE(m_tab->channelIndex(), -1);
    m_tab->channelChangeSlot(QStringLiteral("CH2"));
    SetupStreamDevice *b = streamsOf(m_devices.at(1));
    QCOMPARE(b->opened.size(), 1);
    m_tab.reset();
    // The devices live until cleanup(), so b can still be examined after the tab has closed its
    // stream.
    QCOMPARE(b->closed, b->handles);
}

void tst_ktSetupWidget::livePicturesArePacedAndReachDrawingPages()
{
    m_devices << setupDevice(1, QStringLiteral("A"));
    makeTab();
    // The value is atomic because pictures come from other threads and the tab may read its clock
    // there.
    std::atomic<qint64> now{1000};
    m_tab->setPictureClock([&now] { return now.load(); });
    QList<QSize> shown;
    QList<int> shownOn;
    // Every page gets a recorder, including RSD and the schedule. That nothing arrives on those
    // two is then the tab's choice, not the lack of a callback.
    for (int function = 0; function < ktSetupWidget::FunctionCount; ++function) {
        ktSetupWidget::PageOps ops = m_tab->pageOps(function);
        ops.setPicture = [&shown, &shownOn, function](const QPixmap &picture) {
            shown << picture.size();
            shownOn << function;
        };
        m_tab->setPageOps(function, ops);
    }
    chooseDevice(QStringLiteral("A"));
    m_tab->channelChangeSlot(QStringLiteral("CH1"));
    const QByteArray jpeg = setupJpeg(640, 360);
    auto post = [&](qint64 at) {
        // The clock is set before the thread starts, so the picture is judged by exactly this
        // time.
        now = at;
        // From a thread of the device layer, as the library calls it.
        std::thread thread([&] {
            m_tab->onLivePicture(reinterpret_cast<const uint8_t *>(jpeg.constData()), jpeg.size());
        });
        // The join keeps the bytes valid for the whole call. Afterwards the picture is at most
        // queued, and it reaches a page only when this thread processes events.
        thread.join();
    };
    auto deliver = [&](qint64 at) {
        post(at);
        QCoreApplication::processEvents();
    };
    deliver(1100); // within 200 ms of the open
    // The stream was opened at 1000, and a picture passes only when more than 200 ms have gone by:
    // 1200 - 1000 = 200 is dropped, 1201 - 1000 = 201 is shown.
    deliver(1200); // exactly 200 ms: still dropped
    deliver(1201);
    QTRY_COMPARE(shown.size(), 1);
    // A picture of 640 by 360 arrives as 320 by 240, so it is scaled to a fixed size without
    // keeping its proportions.
    QCOMPARE(shown.first(), QSize(320, 240));
    QCOMPARE(shownOn.first(), int(ktSetupWidget::FuncFD));
    // The pace now counts from the last picture shown: 1300 - 1201 = 99 is dropped, and 1402 -
    // 1201 = 201 passes.
    deliver(1300);
    deliver(1402);
    QTRY_COMPARE(shown.size(), 2);

    // An undecodable picture is dropped quietly.
    const QByteArray junk("not a picture");
    // 598 ms after the last picture the pace would let this one through, so only its contents can
    // keep it from being shown.
    now = 2000;
    std::thread thread([&] { m_tab->onLivePicture(reinterpret_cast<const uint8_t *>(junk.constData()), junk.size()); });
    thread.join();
    // RSD and the schedule draw nothing; the other pages get their pictures.
    m_tab->btnRSDClicked();
    // The times from here on lie a full second apart, so the page alone decides whether a picture
    // is shown.
    deliver(3000);
    m_tab->btnScheduleClicked();
    deliver(4000);
    // None of these pages gets its replies, so the stack has not moved. The pictures follow the
    // function last chosen.
    m_tab->btnLPDClicked();
    deliver(5000);
    QTRY_COMPARE(shown.size(), 3);
    // Two pictures on face detection, from 1201 and 1402, and one on LPD from 5000.
    QCOMPARE(shownOn, (QList<int>{0, 0, int(ktSetupWidget::FuncLPD)}));

    // A picture still queued when the tab goes is not delivered.
    post(6000);
    // The picture sent at 6000 has passed the pace but no events have run since, so it is still
    // waiting when the tab is destroyed. Processing events afterwards must not call into the
    // deleted tab.
    m_tab.reset();
    QCoreApplication::processEvents();
    QCOMPARE(shown.size(), 3);
}

void tst_ktSetupWidget::replyLogMasksTheDownloadToken()
{
    m_devices << setupDevice(1, QStringLiteral("A"));
    makeTab();
    chooseDevice(QStringLiteral("A"));
    QStringList lines;
    {
        // The capture covers the reply only, and its lines are fetched inside the block while it
        // is still active.
        LogCapture capture(LogCapture::Everything);
        reply(41, QJsonObject{{"result", "success"},
                              {"x-download-token", "dl-7f3e91c2a5"},
                              {"data", QJsonObject{{"channel_info", QJsonObject()}}}});
        lines = LogCapture::lines();
    }
    const QString all = lines.join(QLatin1Char('\n'));
    // The log line must be there and hold the reply's other contents. Otherwise the missing token
    // would prove only that nothing was logged.
    QVERIFY(all.contains(QStringLiteral("ktSetupWidget::HttpRespSlot")));
    QVERIFY(all.contains(QStringLiteral("channel_info")));
    QVERIFY(!all.contains(QStringLiteral("dl-7f3e91c2a5")));
}

QTEST_MAIN(tst_ktSetupWidget)
#include "tst_ktsetupwidget.moc"
