// The face search page: its widget tree, the result pager's page count, the
// order of a page's snapshots, the waiting dialog, the full-screen playback
// window's life and the stop requests the page sends when it closes.
#include "ai/faces/faceoperateobj.h"
#include "ai/faces/ktfaceid.h"
#include "ai/faces/ktfaceimagewidget.h"
#include "ai/faces/ktsearchpicwidget.h"
#include "ai/library/ktattributeswidget.h"
#include "ai/library/ktexportfacepicdlg.h"
#include "app/devicesessionservices.h"
#include "comm/deviceiteminfo.h"
#include "core/languagetable.h"
#include "model/ktchanneldata.h"
#include "model/treefixture.h"
#include "playback/widget_playback_fisheye.h"
#include "support/fakedevice.h"
#include "support/testtimescale.h"
#include "widgets/buttons/ktfacedevbtn.h"
#include "widgets/buttons/sstoolbutton.h"
#include "widgets/dialogs/waitingdialog.h"
#include "widgets/inputs/ktdatetimeedit.h"
#include "widgets/inputs/ktxpcombobox.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QSlider>
#include <QStackedWidget>
#include <QToolButton>
#include <QTreeView>
#include <QtTest>

#include <memory>

// A device object that keeps what the face parameter session was given.
class StopRecordingDevice : public FakeDevice
{
public:
    // One entry per send, in the order of the calls.
    QList<QByteArray> sent;
    // Copies the bytes, since the caller's buffer need not outlive the call. The session handle is
    // ignored, so everything sent through this device lands in one list.
    int sendInstanceData(void *, const char *data, int length) override
    {
        sent << QByteArray(data, length);
        return 0;
    }
};

namespace {

// Only has to be a non-null pointer value. Nothing here reads through it.
void *const faceParamHandle = reinterpret_cast<void *>(quintptr(0x52));

// A logged-in session on the SDK route whose sends are recorded.
struct Session
{
    // Plain pointers that the struct does not own. A test hands info to m_sessions, or deletes it
    // itself, and copies of a Session share the same two objects.
    DeviceIteminfo *info = nullptr;
    StopRecordingDevice *device = nullptr;
};

// Builds the session by hand, without a login. The fake device goes in as the connection, so what
// the page sends ends up in device->sent. With withHub false, m_FaceOperate is not set here, which
// is how the tests get a device that the page has to skip.
Session makeSession(qulonglong id, const QString &name, bool withHub)
{
    Session s;
    s.info = new DeviceIteminfo(false, nullptr);
    s.info->ID = id;
    s.info->Name = name;
    s.info->m_IsHttps = 2;
    s.device = new StopRecordingDevice;
    s.info->m_conn = s.device;
    s.info->m_FaceParamSession = faceParamHandle;
    if (withHub)
        s.info->m_FaceOperate = new FaceOperateObj(s.info, s.info);
    return s;
}

// Holds just the two keys the sort tests need: the time to sort by and an id to recognise the
// record afterwards.
QJsonObject snapshot(const QString &uuid, qint64 startTime)
{
    return QJsonObject{{QStringLiteral("UUId"), uuid}, {QStringLiteral("StartTime"), startTime}};
}

// Reduces the records to their ids in list order, so an expected order can be written as a short
// string list.
QStringList uuidsOf(const QList<QJsonObject> &records)
{
    QStringList out;
    for (const QJsonObject &record : records)
        out << record.value(QLatin1String("UUId")).toString();
    return out;
}

} // namespace

class tst_KTFaceID : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    // Qt Test runs this after every test function and after every data row, also when the row has
    // failed.
    void cleanup();

    void layoutHasEveryNamedWidget_data();
    void layoutHasEveryNamedWidget();
    void layoutOwnNames();
    void pageShowsWithoutDevice_data();
    void pageShowsWithoutDevice();
    void pageCountOfTotal_data();
    void pageCountOfTotal();
    void sortByStartTime_data();
    void sortByStartTime();
    void similarityBoxAndSliderFollowEachOther();
    void attributePopupOpensBesideTheButton();
    void waitDialogEnds_data();
    void waitDialogEnds();
    void fullScreenCountFalls_data();
    void fullScreenCountFalls();
    void fullScreenShownThenClosed();
    void fullScreenWithoutChannelOpensNothing();
    void treeSelectionAndClosing();
    void pageOfSelectedTabFillsGrid_data();
    void pageOfSelectedTabFillsGrid();
    void objectPageSkipsTabsWithoutHub();
    void resultChecksDriveSelectAllAndExport_data();
    void resultChecksDriveSelectAllAndExport();
    void deletedDeviceIsForgottenById();
    void closingSendsOneStopPerTabDevice_data();
    void closingSendsOneStopPerTabDevice();

private:
    // A face page whose current device has a hub and whose page on show
    // holds one snapshot on channel 2.
    KTFaceID *makeFullScreenPage();

    // Ids of the notices the page wanted to show, in order. They arrive through the notice sink,
    // so no message box opens during a test.
    QList<int> m_notices;
    // Sessions that cleanup() deletes after the row. A page works with these raw pointers, so it
    // has to be gone before then: pages on the stack are, and those on the heap are deleted within
    // the test.
    QList<DeviceIteminfo *> m_sessions;
    // One channel object for all full-screen tests. The channel finder only has to return
    // something that is not null.
    std::unique_ptr<ktChannelData> m_channel;
    // Windows for which a recording search was started. A window deleted later turns to null here
    // instead of leaving a dangling pointer, while the list keeps its size for counting.
    QList<QPointer<Widget_Playback_Fisheye>> m_started;
    // Shared by all rows of layoutHasEveryNamedWidget() and built by whichever row runs first.
    std::unique_ptr<KTFaceID> m_layoutPage;
};

// Runs once before the first test. Registering the pointer type lets it travel through queued
// signals, and the device services are installed before any session or page is built.
void tst_KTFaceID::initTestCase()
{
    qRegisterMetaType<DeviceIteminfo *>();
    DeviceSessionServices::install();
    m_channel = std::make_unique<ktChannelData>(nullptr);
}

// The shared layout page outlives every cleanup(), so it is released here, once, after the last
// test.
void tst_KTFaceID::cleanupTestCase()
{
    m_layoutPage.reset();
}

void tst_KTFaceID::cleanup()
{
    qDeleteAll(m_sessions);
    m_sessions.clear();
    m_notices.clear();
    m_started.clear();
}

// Each widget is a row of its own, so one missing name does not hide the others. The names are the
// ones code and style sheets can look up, so their uneven suffixes are part of what is checked.
void tst_KTFaceID::layoutHasEveryNamedWidget_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("className");
    const char *const widgets[][2] = {
        {"m_FilterEdit", "QLineEdit"},
        {"m_pGrpTree", "QTreeView"},
        {"m_pLabStartTime", "QLabel"},
        {"m_pDateStart", "KtDateTimeEdit"},
        {"m_pBtnAlarmGrp", "QPushButton"},
        {"m_pLabEndTime", "QLabel"},
        {"m_pDateEnd", "KtDateTimeEdit"},
        {"m_pBtnAttributes", "QPushButton"},
        {"stackedWidget", "QStackedWidget"},
        {"m_pPageFace", "QWidget"},
        {"m_pFrameComparePic", "QFrame"},
        {"m_pChkAll", "QCheckBox"},
        {"m_pBtnChannels", "QPushButton"},
        {"scrollArea", "QScrollArea"},
        {"scrollAreaWidgetContents", "QWidget"},
        {"m_pComparePic", "KTComparePicWidget"},
        {"m_pBtnFirst_3", "SSToolButton"},
        {"m_pBtnPrev_3", "SSToolButton"},
        {"m_pLinePage_2", "QLineEdit"},
        {"m_pLabPage_3", "QLabel"},
        {"m_pBtnNext_3", "SSToolButton"},
        {"m_pBtnLast_3", "SSToolButton"},
        {"m_pLabSimilarity", "QLabel"},
        {"m_pSliderSimilarity", "QSlider"},
        {"m_pEditSimilarity", "QLineEdit"},
        {"m_pBtnSearch", "QPushButton"},
        {"m_pBtnCompare", "QPushButton"},
        {"m_pPageHuman", "QWidget"},
        {"radioLCD", "QRadioButton"},
        {"radioPID", "QRadioButton"},
        {"radioPD", "QRadioButton"},
        {"m_pChkHuman", "QCheckBox"},
        {"m_pChkVehicle", "QCheckBox"},
        {"m_pBtnSearchHV", "QPushButton"},
        {"m_pDevBtnFrame", "QFrame"},
        {"label", "QLabel"},
        {"m_pSortComboBox", "KTXPComboBox"},
        {"scrollArea_Search", "QScrollArea"},
        {"scrollAreaWidgetContents_3", "QWidget"},
        {"m_pSearchPic", "KTSearchPicWidget"},
        {"m_pPageBtnFrame", "QFrame"},
        {"m_pBtnMCompare", "QPushButton"},
        {"m_pChkAllEx", "QCheckBox"},
        {"m_pBtnFirst", "SSToolButton"},
        {"m_pBtnPrev", "SSToolButton"},
        {"m_pEditPage", "QLineEdit"},
        {"m_pLabPage", "QLabel"},
        {"m_pBtnNext", "SSToolButton"},
        {"m_pBtnLast", "SSToolButton"},
        {"m_pInfoStacked", "QStackedWidget"},
        {"m_pFaceInfo", "QWidget"},
        {"groupBox", "QGroupBox"},
        {"m_pLabFaceInfo", "QLabel"},
        {"m_pLabDevNameEx", "QLabel"},
        {"m_pEditDevNameEx", "QLineEdit"},
        {"m_pLabChEx", "QLabel"},
        {"m_pEditChEx", "QLineEdit"},
        {"m_pLabStartEx", "QLabel"},
        {"m_pEditStartEx", "QLineEdit"},
        {"m_pLabSimi", "QLabel"},
        {"m_pEditSimi", "QLineEdit"},
        {"m_pFacePicWidget", "KTFacePicWidget"},
        {"m_pHumanInfo", "QWidget"},
        {"groupBox_2", "QGroupBox"},
        {"m_pLabSnapInfo", "QLabel"},
        {"m_pLabDevName", "QLabel"},
        {"m_pEditDevName", "QLineEdit"},
        {"m_pLabCh", "QLabel"},
        {"m_pEditCh", "QLineEdit"},
        {"m_pLabStart", "QLabel"},
        {"m_pEditStart", "QLineEdit"},
        {"m_pLabID", "QLabel"},
        {"m_pEditID", "QLineEdit"},
        {"m_pLabType", "QLabel"},
        {"m_pEditType", "QLineEdit"},
        {"m_pHVPicWidget", "KTFacePicWidget"},
        {"m_pVideo", "KTFacePlaybackWidget"},
    };
    // The widget's name is also the row's name, so a failure points straight at the widget.
    for (const auto &widget : widgets)
        QTest::newRow(widget[0]) << QString::fromLatin1(widget[0]) << QString::fromLatin1(widget[1]);
}

void tst_KTFaceID::layoutHasEveryNamedWidget()
{
    QFETCH(QString, name);
    QFETCH(QString, className);
    // Created on first use and not in initTestCase(), so a single row also works when it is run
    // alone, and the many rows share one page.
    if (!m_layoutPage)
        m_layoutPage.reset(new KTFaceID(true, nullptr, nullptr));
    // The page's own widget of that name (the embedded widgets may use the
    // same names inside themselves).
    const QList<QWidget *> found = m_layoutPage->findChildren<QWidget *>(name);
    QVERIFY2(!found.isEmpty(), qPrintable(name));
    QWidget *widget = found.first();
    // inherits() also accepts subclasses: a row that says QWidget passes for a more special
    // widget, but not the other way round. The message names the class that was really found.
    QVERIFY2(widget->inherits(className.toLatin1().constData()),
             qPrintable(name + QStringLiteral(" is a ") + QLatin1String(widget->metaObject()->className())));
}

void tst_KTFaceID::layoutOwnNames()
{
    KTFaceID page(true, nullptr, nullptr);
    QCOMPARE(page.objectName(), QStringLiteral("KTFaceID"));
    QCOMPARE(page.windowTitle(), QStringLiteral("Form"));
    // The three tool buttons of the compare strip and the export share one
    // look, by the name they take.
    for (QToolButton *button : {page.m_pBtnAdd, page.m_pBtnDel, page.m_pBtnBackup})
        QCOMPARE(button->objectName(), QStringLiteral("compareOPBtn"));
    // Searches the whole page, so a fourth tool button that took the shared name, and with it the
    // shared look, would be noticed.
    QCOMPARE(page.findChildren<QToolButton *>(QStringLiteral("compareOPBtn")).size(), 3);
    // The tab bar ends with the sort caption, the sort box, a spacer and
    // the export button; tabs go before them.
    QCOMPARE(page.m_pDevBtnHBox->count(), 4);
    // QCOMPARE wants both sides to have the same type, hence the cast to QWidget *.
    QCOMPARE(page.m_pDevBtnHBox->itemAt(0)->widget(), static_cast<QWidget *>(page.label));
    QCOMPARE(page.m_pDevBtnHBox->itemAt(3)->widget(), static_cast<QWidget *>(page.m_pBtnBackup));
    // spacerItem() is null for an item that holds a widget, so this tells the spacer from a widget
    // put in its place.
    QVERIFY(page.m_pDevBtnHBox->itemAt(2)->spacerItem() != nullptr);
}

// The mode picks the same index in both stacks: 0 for the search fields and details of faces, 1
// for those of humans and vehicles.
void tst_KTFaceID::pageShowsWithoutDevice_data()
{
    QTest::addColumn<bool>("faceMode");
    QTest::addColumn<int>("searchPage");
    QTest::addColumn<int>("detailPage");
    QTest::newRow("face") << true << 0 << 0;
    QTest::newRow("human and vehicle") << false << 1 << 1;
}

void tst_KTFaceID::pageShowsWithoutDevice()
{
    QFETCH(bool, faceMode);
    QFETCH(int, searchPage);
    QFETCH(int, detailPage);
    KTFaceID page(faceMode, nullptr, nullptr);
    page.resize(1600, 900);
    page.show();
    // A child of a page that is not shown reports isVisible() as false, so the visibility checks
    // below mean something only once the page is up.
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    QCOMPARE(page.stackedWidget->currentIndex(), searchPage);
    QCOMPARE(page.m_pInfoStacked->currentIndex(), detailPage);
    QCOMPARE(page.m_pBtnMCompare->isVisible(), faceMode);
    QCOMPARE(page.m_pBtnAttributes->isVisible(), faceMode);
    // Stays hidden in both modes, unlike the two buttons above, which follow the mode.
    QCOMPARE(page.m_pBtnCompare->isVisible(), false);
    // Without a device tab nothing can be searched or paged.
    for (QWidget *needsTab : std::initializer_list<QWidget *>{page.m_pBtnSearch, page.m_pBtnSearchHV, page.m_pBtnAdd,
                                                              page.m_pBtnFirst, page.m_pBtnPrev, page.m_pBtnNext,
                                                              page.m_pBtnLast, page.m_pBtnDel})
        QVERIFY2(!needsTab->isEnabled(), qPrintable(needsTab->objectName()));
    QVERIFY(page.devTabButtons().isEmpty());
    QCOMPARE(page.m_pLabPage->text(), QStringLiteral("/1"));
    // The preset search range is one whole day: 00:00:00 to 23:59:59 of the same date.
    QCOMPARE(page.m_pDateStart->dateTime().time(), QTime(0, 0, 0));
    QCOMPARE(page.m_pDateEnd->dateTime().time(), QTime(23, 59, 59));
    QCOMPARE(page.m_pDateStart->dateTime().date(), page.m_pDateEnd->dateTime().date());
    // The page box takes 1 to 666666666 only.
    int pos = 0;
    // validate() takes its text by reference, so it needs a variable. For a bad value it may
    // answer Invalid or Intermediate, so the test only asks that the answer is not Acceptable. The
    // three texts lie just below the range, on its upper end and just above it.
    QString text = QStringLiteral("0");
    QVERIFY(page.m_pEditPage->validator()->validate(text, pos) != QValidator::Acceptable);
    text = QStringLiteral("666666666");
    QCOMPARE(page.m_pEditPage->validator()->validate(text, pos), QValidator::Acceptable);
    text = QStringLiteral("666666667");
    QVERIFY(page.m_pEditPage->validator()->validate(text, pos) != QValidator::Acceptable);
    // The sort box: oldest first (0), newest first (1).
    QCOMPARE(page.m_pSortComboBox->count(), 2);
    QCOMPARE(page.m_pSortComboBox->itemData(1).toInt(), 1);
}

// A page holds 30 snapshots and a started page counts as a whole one: 30 gives 1 page, 31 gives 2.
// Nothing found still gives 1, so the label never reads "/0". The last row is 2147483647 / 30 =
// 71582788 with 7 left over, so 71582789 pages. Rounding up by adding 29 first would overflow an
// int there.
void tst_KTFaceID::pageCountOfTotal_data()
{
    QTest::addColumn<int>("total");
    QTest::addColumn<QString>("label");
    QTest::addColumn<int>("pages");
    QTest::newRow("nothing found") << 0 << "/1" << 1;
    QTest::newRow("one whole page") << 30 << "/1" << 1;
    QTest::newRow("one more") << 31 << "/2" << 2;
    QTest::newRow("two whole pages") << 60 << "/2" << 2;
    QTest::newRow("the largest count") << std::numeric_limits<int>::max() << "/71582789" << 71582789;
}

// A new total has to send the pager back to page 1, in the stored number as well as in the box.
// Otherwise page 7 of an old result could stay selected in a new one with fewer pages.
void tst_KTFaceID::pageCountOfTotal()
{
    QFETCH(int, total);
    QFETCH(QString, label);
    QFETCH(int, pages);
    KTFaceID page(true, nullptr, nullptr);
    // The pager was elsewhere before the count came.
    page.m_curPage = 7;
    page.m_pEditPage->setText(QStringLiteral("7"));
    page.updatePageCountRsp(total);
    QCOMPARE(page.m_pLabPage->text(), label);
    QCOMPARE(page.pageCount(), pages);
    QCOMPARE(page.curPage(), 1);
    QCOMPARE(page.m_pEditPage->text(), QStringLiteral("1"));
}

// Pins down the exact order, including equal times. The twins row starts as a 500, b 500, c 100:
// exchanging a with c gives c, b, a and the equal pair is then left alone. A stable sort would
// give c, a, b, so replacing the sort with one changes this result.
void tst_KTFaceID::sortByStartTime_data()
{
    QTest::addColumn<QList<QJsonObject>>("records");
    QTest::addColumn<int>("sortIndex");
    QTest::addColumn<QStringList>("order");
    const QList<QJsonObject> mixed{snapshot("a", 300), snapshot("b", 100), snapshot("c", 200)};
    QTest::newRow("oldest first") << mixed << 0 << QStringList{"b", "c", "a"};
    QTest::newRow("newest first") << mixed << 1 << QStringList{"a", "c", "b"};
    // Only 0 and 1 are sort orders. Any value treated as a default order would break this row.
    QTest::newRow("another index leaves them") << mixed << 2 << QStringList{"a", "b", "c"};
    const QList<QJsonObject> twins{snapshot("a", 500), snapshot("b", 500)};
    QTest::newRow("equal times stay, oldest first") << twins << 0 << QStringList{"a", "b"};
    QTest::newRow("equal times stay, newest first") << twins << 1 << QStringList{"a", "b"};
    QTest::newRow("equal times around another, newest first")
        << QList<QJsonObject>{snapshot("a", 300), snapshot("b", 700), snapshot("c", 300)} << 1
        << QStringList{"b", "a", "c"};
    QTest::newRow("equal times around another, oldest first")
        << QList<QJsonObject>{snapshot("a", 700), snapshot("b", 300), snapshot("c", 300)} << 0
        << QStringList{"b", "c", "a"};
    // An exchange with a third record can still reorder two equal times.
    QTest::newRow("a third record moves the twins")
        << QList<QJsonObject>{snapshot("a", 500), snapshot("b", 500), snapshot("c", 100)} << 0
        << QStringList{"c", "b", "a"};
    QTest::newRow("empty") << QList<QJsonObject>{} << 1 << QStringList{};
}

void tst_KTFaceID::sortByStartTime()
{
    QFETCH(QList<QJsonObject>, records);
    QFETCH(int, sortIndex);
    QFETCH(QStringList, order);
    // A static function that sorts the list in place, so no page has to be built.
    KTFaceID::sortByStartTime(records, sortIndex);
    QCOMPARE(uuidsOf(records), order);
}

// Each widget writes its value into the other. This does not go round for ever, because in Qt
// setting a slider or a line edit to what it already holds sends no change signal.
void tst_KTFaceID::similarityBoxAndSliderFollowEachOther()
{
    KTFaceID page(true, nullptr, nullptr);
    QCOMPARE(page.m_pEditSimilarity->text(), QStringLiteral("70"));
    QCOMPARE(page.m_pSliderSimilarity->value(), 70);
    page.m_pSliderSimilarity->setValue(85);
    QCOMPARE(page.m_pEditSimilarity->text(), QStringLiteral("85"));
    page.m_pEditSimilarity->setText(QStringLiteral("42"));
    QCOMPARE(page.m_pSliderSimilarity->value(), 42);
    // An emptied box reads as 0 in both.
    page.m_pEditSimilarity->setText(QString());
    QCOMPARE(page.m_pSliderSimilarity->value(), 0);
    QCOMPARE(page.m_pEditSimilarity->text(), QStringLiteral("0"));
}

void tst_KTFaceID::attributePopupOpensBesideTheButton()
{
    KTFaceID page(true, nullptr, nullptr);
    page.resize(1600, 900);
    page.move(40, 30);
    page.show();
    // The popup is placed from the button's position on the screen, which is settled only when the
    // window is up.
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    KTAttributesWidget *popup = page.attributesPopup();
    QVERIFY(popup != nullptr);
    // The popup exists from the start and is only shown by the click, so the pointer taken above
    // stays good.
    QVERIFY(!popup->isVisible());
    QTest::mouseClick(page.m_pBtnAttributes, Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(popup->isVisible(), TestTimeScale::ms(5000));
    // Its left edge at the button's right edge, its middle at the button's top.
    const QPoint buttonTopLeft = page.m_pBtnAttributes->mapToGlobal(QPoint(0, 0));
    // The offscreen platform puts its 2 px window frame around a moved
    // top-level window, so the popup may sit that much further in.
    const QPoint expected = buttonTopLeft + QPoint(page.m_pBtnAttributes->width(), -(popup->height() / 2));
    // With a button 80 wide at (100, 500) and a popup 300 high, the expected corner is (100 + 80,
    // 500 - 150) = (180, 350). The allowed distance of 4 is the frame's 2 px in x plus 2 px in y.
    QVERIFY2((popup->pos() - expected).manhattanLength() <= 4,
             qPrintable(QStringLiteral("popup at %1,%2, expected %3,%4")
                            .arg(popup->x()).arg(popup->y()).arg(expected.x()).arg(expected.y())));
    popup->hide();
}

// Each row names one way for the wait to end. The last one keeps the page's real dialog runner,
// the others replace it.
void tst_KTFaceID::waitDialogEnds_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("grid filled") << "grid";
    QTest::newRow("request failed") << "failed";
    QTest::newRow("time-out") << "timeout";
    QTest::newRow("time-out ends the modal loop") << "modal";
}

// Whichever way the wait ends, three things have to follow: the page forgets the dialog, the timer
// stops and the dialog object is deleted. A timer left running could close the dialog of a later
// wait.
void tst_KTFaceID::waitDialogEnds()
{
    QFETCH(QString, how);
    KTFaceID page(true, nullptr, nullptr);
    if (how == QLatin1String("modal")) {
        // The real dialog runs its own loop; the call returns when the wait
        // timer has closed it.
        page.setWaitMs(TestTimeScale::ms(30));
        page.startWaitForDialg(&page);
        // When the blocking call returns, the page has already let go of the dialog and its timer.
        // The object itself may go a little later through the event loop, so its deletion is
        // waited for below.
        QVERIFY(page.waitDialog() == nullptr);
        QVERIFY(!page.waitTimer()->isActive());
        QTRY_VERIFY_WITH_TIMEOUT(page.findChildren<WaitingDialog *>().isEmpty(), TestTimeScale::ms(5000));
        return;
    }
    // A runner that does nothing makes startWaitForDialg() return at once, so the dialog can be
    // looked at while the page still waits.
    page.setWaitRunner([](WaitingDialog *) {});
    // The timer has no interval until a wait starts. The default is put in by the start itself, as
    // the check after it shows.
    QCOMPARE(page.waitTimer()->interval(), 0);
    page.startWaitForDialg();
    // waitDialog() turns to null as soon as the page lets go. This pointer follows the object, so
    // its deletion can be checked separately.
    QPointer<WaitingDialog> dialog = page.waitDialog();
    QVERIFY(dialog);
    QCOMPARE(page.waitTimer()->interval(), KTFaceID::DefaultWaitMs);
    QVERIFY(page.waitTimer()->isActive());
    // A second start while one waits changes nothing.
    page.startWaitForDialg();
    // The same dialog has to stay. A second one would leave the first without anybody to close it.
    QCOMPARE(page.waitDialog(), dialog.data());

    if (how == QLatin1String("grid")) {
        // Even an empty page counts as an answer, so a search that found nothing does not leave
        // the user waiting.
        page.m_pSearchPic->showSnapedFacePics({});
    } else if (how == QLatin1String("failed")) {
        page.On_Req_Failed_Slot();
    } else {
        // The first wait runs with the default time and has to be stopped before the short one
        // begins, because a start during a wait is ignored. The new wait has its own dialog, so
        // the pointer is taken again.
        page.stopWaitForDialg();
        page.setWaitMs(TestTimeScale::ms(20));
        page.startWaitForDialg();
        dialog = page.waitDialog();
    }
    QTRY_VERIFY_WITH_TIMEOUT(page.waitDialog() == nullptr, TestTimeScale::ms(5000));
    QVERIFY(!page.waitTimer()->isActive());
    QTRY_VERIFY_WITH_TIMEOUT(dialog.isNull(), TestTimeScale::ms(5000));
}

// The caller owns the page and has to delete it before cleanup() deletes its session. The notice
// sink and the search starter write into this test object, so the page must not outlive it either.
KTFaceID *tst_KTFaceID::makeFullScreenPage()
{
    // The id 41 ties the parts together: the session, the channel finder and the result set all
    // have to use it.
    Session s = makeSession(41, QStringLiteral("Lobby NVR"), true);
    m_sessions << s.info;
    auto *page = new KTFaceID(true, s.info, nullptr);
    page->setNoticeSink([this](int id) { m_notices << id; });
    ktChannelData *channel = m_channel.get();
    // Knows channel 2 of device 41 only. For anything else the list is empty, which is how
    // snapshot 9002 on channel 5 ends up without a channel.
    page->setChannelFinder([channel](qulonglong deviceId, int channelNo) {
        return deviceId == 41 && channelNo == 2 ? QList<ktChannelData *>{channel} : QList<ktChannelData *>{};
    });
    // Only notes the window and starts no search. The answer then comes when a test emits
    // getRecSuccess(), or never, which the time-out row needs.
    page->setSearchStarter([this](Widget_Playback_Fisheye *window, ktChannelData *, QDateTime, QDateTime) {
        m_started << window;
    });
    KTFaceID::FaceResultSet set;
    set.deviceId = 41;
    set.page << QJsonObject{{"UUId", 9001}, {"Chn", 2}, {"StartTime", 1700000000}};
    set.page << QJsonObject{{"UUId", 9002}, {"Chn", 5}, {"StartTime", 1700000100}};
    page->m_faceResults.insert(s.info, set);
    page->m_selectedId = 9001;
    // The recording asked for reaches 15 seconds to either side of the snapshot: 1699999985 to
    // 1700000015.
    page->m_eventStart = QDateTime::fromSecsSinceEpoch(1700000000 - 15, Qt::UTC);
    page->m_eventEnd = QDateTime::fromSecsSinceEpoch(1700000000 + 15, Qt::UTC);
    return page;
}

// The ways a search can end without the window ever being shown.
void tst_KTFaceID::fullScreenCountFalls_data()
{
    QTest::addColumn<QString>("end");
    QTest::newRow("no recording found") << "failure";
    QTest::newRow("search never answers") << "timeout";
    QTest::newRow("window destroyed") << "destroyed";
    QTest::newRow("page closed while searching") << "page";
}

// While the count is 1 a new request is refused. An end that forgot to lower it would block
// full-screen playback until the page is closed, so after each end the test asks for a window once
// more.
void tst_KTFaceID::fullScreenCountFalls()
{
    QFETCH(QString, end);
    // Guarded, because one row deletes the page in the middle of the test.
    QPointer<KTFaceID> page = makeFullScreenPage();
    int dialogs = 0;
    // Counts instead of opening a modal dialog. None of these ends may show the window, so the
    // number has to stay 0.
    page->setDialogRunner([&dialogs](QWidget *, const QString &) {
        ++dialogs;
        return 0;
    });
    // Has to be set before the request that the guard watches over. The other rows keep the page's
    // own value.
    if (end == QLatin1String("timeout"))
        page->setFullScreenGuardMs(TestTimeScale::ms(30));

    page->OnFullScreenRsp();
    QCOMPARE(page->fullScreenCount(), 1);
    QCOMPARE(m_started.size(), 1);
    QPointer<Widget_Playback_Fisheye> window = page->fullScreenWindow();
    QVERIFY(window);
    QCOMPARE(m_started.first().data(), window.data());
    // With no parent, the window is not deleted by Qt along with the page. The page has to do that
    // itself, which the row that closes the page checks.
    QVERIFY(window->parent() == nullptr);

    // While it searches, a second request only gets the notice.
    page->OnFullScreenRsp();
    QCOMPARE(m_notices, QList<int>{1377});
    QCOMPARE(m_started.size(), 1);
    QCOMPARE(page->fullScreenCount(), 1);

    if (end == QLatin1String("failure")) {
        // The answer "nothing found", given in place of the window's own search.
        emit window->getRecSuccess(false);
    } else if (end == QLatin1String("destroyed")) {
        // Here the window goes without having answered, so the page can only learn of it from the
        // deletion itself.
        delete window.data();
    } else if (end == QLatin1String("page")) {
        delete page.data();
        // Checked without running the event loop: the window has to be gone by the time the page's
        // destructor returns. With the page deleted, nothing below can run, hence the return.
        QVERIFY(window.isNull());
        return;
    }
    // The page may handle the end later from the event loop, so both the count and the window are
    // waited for.
    QTRY_COMPARE_WITH_TIMEOUT(page->fullScreenCount(), 0, TestTimeScale::ms(5000));
    QTRY_VERIFY_WITH_TIMEOUT(window.isNull(), TestTimeScale::ms(5000));
    QCOMPARE(dialogs, 0);

    // A later request opens a new window again.
    page->OnFullScreenRsp();
    QCOMPARE(page->fullScreenCount(), 1);
    QCOMPARE(m_started.size(), 2);
    // Still the one notice from before, so the later request was not refused.
    QCOMPARE(m_notices, QList<int>{1377});
    delete page.data();
}

// The path where a recording is found. The dialog runner stands in for the modal dialog: while it
// runs the window counts as shown, and its return is the user closing the dialog.
void tst_KTFaceID::fullScreenShownThenClosed()
{
    std::unique_ptr<KTFaceID> page(makeFullScreenPage());
    // Starts at a value the count cannot have, so a runner that was never called cannot pass the
    // check.
    int countWhileShown = -1;
    QString title;
    QWidget *shown = nullptr;
    page->setDialogRunner([&](QWidget *content, const QString &dialogTitle) {
        countWhileShown = page->fullScreenCount();
        title = dialogTitle;
        shown = content;
        return 0;
    });
    page->OnFullScreenRsp();
    QPointer<Widget_Playback_Fisheye> window = page->fullScreenWindow();
    QVERIFY(window);
    // The guarded pointer turns to null once the window is deleted, so the address is kept for
    // comparison. It is not read through.
    QWidget *const opened = window.data();
    emit window->getRecSuccess(true);
    QTRY_VERIFY_WITH_TIMEOUT(shown != nullptr, TestTimeScale::ms(5000));
    QCOMPARE(shown, opened);
    // The count must not fall when the search ends but when the dialog closes, or a second window
    // could open over the first.
    QCOMPARE(countWhileShown, 1);
    QCOMPARE(title, LanguageTable::text(427));
    // The dialog closed: the window is gone and a new one may open.
    QTRY_VERIFY_WITH_TIMEOUT(window.isNull(), TestTimeScale::ms(5000));
    QCOMPARE(page->fullScreenCount(), 0);
    // A guard still running would later end a search that is long over, perhaps that of the next
    // window.
    QVERIFY(!page->fullScreenGuard()->isActive());
}

void tst_KTFaceID::fullScreenWithoutChannelOpensNothing()
{
    std::unique_ptr<KTFaceID> page(makeFullScreenPage());
    // Snapshot 9002 is on channel 5, which the device does not have.
    page->m_selectedId = 9002;
    page->OnFullScreenRsp();
    QCOMPARE(page->fullScreenCount(), 0);
    QVERIFY(page->fullScreenWindow() == nullptr);
    QVERIFY(m_started.isEmpty());
    // The user is told why nothing opens, and with another notice than 1377, which stands for a
    // search already running.
    QCOMPARE(m_notices.size(), 1);
    QVERIFY(m_notices.first() != 1377);

    // Without a face hub on the current device nothing happens at all.
    m_notices.clear();
    page->m_selectedId = 9001;
    // The page looks at this field to see whether the device has a hub, so it has to be null and
    // not just point to a deleted object.
    delete page->curDev()->m_FaceOperate;
    page->curDev()->m_FaceOperate = nullptr;
    page->OnFullScreenRsp();
    QCOMPARE(page->fullScreenCount(), 0);
    QVERIFY(m_started.isEmpty());
    QVERIFY(m_notices.isEmpty());
}

// Runs the page on a real tree model: which devices the checks select, how a hub leads back to its
// device, how a snapshot finds its channel, and what closing the page does to the checks.
void tst_KTFaceID::treeSelectionAndClosing()
{
    // Two recorders: device 1 with channels 100 (number 0) and 101 (number
    // 3), device 2 with channel 200 (number 0).
    TreeFixture::Services services;
    // The model's services and the device lookup are global and refer to objects of this test.
    // They have to be reset at the end, before services goes out of scope.
    ktTreeModelServices::setServices(&services);
    ktChannelData::setDeviceLookup(&TreeFixture::findDevice);
    const Session one = makeSession(1, QStringLiteral("Gate"), true);
    const Session two = makeSession(2, QStringLiteral("Yard"), true);
    // Ties each session to its group in the tree loaded below: 10 for Gate, 11 for Yard.
    one.info->GroupID = 10;
    two.info->GroupID = 11;
    TreeFixture::devices().insert(1, one.info);
    TreeFixture::devices().insert(2, two.info);
    auto model = std::make_unique<ktTreeModel>();
    TreeFixture::load(*model,
                      {{1, QStringLiteral("Devices"), 0, 1},
                       {2, QStringLiteral("Custom"), 0, 1},
                       {10, QStringLiteral("Gate"), 1, 1},
                       {11, QStringLiteral("Yard"), 1, 1}},
                      {{100, QStringLiteral("Gate 1"), 10, 1, 0},
                       {101, QStringLiteral("Gate 4"), 10, 1, 3},
                       {200, QStringLiteral("Yard 1"), 11, 2, 0}});
    model->findGroup(10)->m_state = 0;
    model->findGroup(11)->m_state = 0;
    // Checks a channel through the model's own setData(), as a click in the tree would. The 2 is
    // Qt::Checked.
    auto check = [&model](qulonglong id) {
        return model->setData(model->indexForItem(model->findChannel(id)), 2, ktTreeModel::FaceDeviceCheckRole);
    };
    // Checked in the order 101, 200, 100.
    QVERIFY(check(101));
    QVERIFY(check(200));
    QVERIFY(check(100));
    QCOMPARE(model->faceDeviceChannels().size(), 3);

    QPointer<KTFaceID> page = new KTFaceID(true, nullptr, nullptr);
    page->m_treeModel = model.get();
    // Yard is already in the list, so this call shows both that an entry is not repeated and that
    // new ones go to the end.
    QList<DeviceIteminfo *> devices{two.info};
    // Appended after what the list held, once each, in the tree's list order.
    page->checkedDevices(devices, 0);
    QCOMPARE(devices, (QList<DeviceIteminfo *>{two.info, one.info}));
    devices.clear();
    page->checkedDevices(devices, 0);
    // Gate has two checked channels and still appears once.
    QCOMPARE(devices, (QList<DeviceIteminfo *>{one.info, two.info}));
    devices.clear();
    page->checkedDevices(devices, 1);
    // The same checks count for nothing when the second argument is 1.
    QVERIFY(devices.isEmpty());

    // Answers of a hub arrive with the hub as sender, and the page has to find the device behind
    // it. An object that is no hub, a null pointer or the wrong second argument gives null and not
    // some device.
    QCOMPARE(page->deviceOfHub(two.info->m_FaceOperate, 0), two.info);
    QCOMPARE(page->deviceOfHub(one.info->m_FaceOperate, 0), one.info);
    QVERIFY(page->deviceOfHub(one.info->m_FaceOperate, 1) == nullptr);
    QVERIFY(page->deviceOfHub(page.data(), 0) == nullptr);
    QVERIFY(page->deviceOfHub(nullptr, 0) == nullptr);

    // The channel of a snapshot of the current device, by its number.
    page->m_curDev = one.info;
    // No tabs are built here, so the current device is set by hand, pointer and id together.
    page->m_curDevId = 1;
    KTFaceID::FaceResultSet set;
    set.deviceId = 1;
    // Chn is the channel's number on the device and not its id in the tree: number 3 belongs to
    // channel 101. No channel of this device has number 7.
    set.page << QJsonObject{{"UUId", "s-3"}, {"Chn", 3}} << QJsonObject{{"UUId", "s-7"}, {"Chn", 7}};
    page->m_faceResults.insert(one.info, set);
    QCOMPARE(page->findSnapshot(QStringLiteral("s-3"), false).value("Chn").toInt(), 3);
    // The snapshot was stored in the face results only, so with true the same id is not found.
    QVERIFY(page->findSnapshot(QStringLiteral("s-3"), true).isEmpty());
    QVERIFY(page->findSnapshot(QStringLiteral("s-9"), false).isEmpty());
    QCOMPARE(page->channelOfSnapshot(QStringLiteral("s-3"), false), model->findChannel(101));
    QVERIFY(page->channelOfSnapshot(QStringLiteral("s-7"), false) == nullptr);

    // Closing the face page clears the face search checks of the whole tree.
    delete page.data();
    // The page held only a plain pointer to the model, so the model outlives it and can be asked
    // afterwards.
    QVERIFY(model->faceDeviceChannels().isEmpty());
    for (qulonglong id : {100ull, 101ull, 200ull})
        QCOMPARE(model->data(model->indexForItem(model->findChannel(id)), ktTreeModel::FaceDeviceCheckRole).toInt(), 0);

    // The order matters: the model goes while its services are still set, then the global hooks
    // are cleared. The sessions are handed to cleanup() last, when the device table no longer
    // points to them.
    model.reset();
    TreeFixture::devices().clear();
    ktChannelData::setDeviceLookup(nullptr);
    ktTreeModelServices::setServices(nullptr);
    m_sessions << one.info << two.info;
}

namespace {

// The ids of the tiles in the order the grid holds them, for comparison with an expected order.
QStringList tileIds(KTSearchPicWidget *grid)
{
    QStringList out;
    for (KTFaceImageWidget *tile : grid->tiles())
        out << tile->id().toString();
    return out;
}

} // namespace

// A has the selected tab, B a tab in the background and C no tab at all. An ignored request is
// seen by the tile "old" staying and by no finish signal. A filled grid sends that signal once,
// even when it is filled with nothing.
void tst_KTFaceID::pageOfSelectedTabFillsGrid_data()
{
    QTest::addColumn<QString>("device");
    QTest::addColumn<bool>("withResults");
    QTest::addColumn<int>("sortIndex");
    QTest::addColumn<QStringList>("tiles");
    QTest::addColumn<bool>("finished");
    const QStringList before{"old"};
    QTest::newRow("selected tab, oldest first") << "A" << true << 0 << QStringList{"t1", "t3", "t2"} << true;
    QTest::newRow("selected tab, newest first") << "A" << true << 1 << QStringList{"t2", "t3", "t1"} << true;
    QTest::newRow("no device named: the selected tab") << "none" << true << 1 << QStringList{"t2", "t3", "t1"}
                                                        << true;
    QTest::newRow("a tab not selected leaves the grid") << "B" << true << 0 << before << false;
    QTest::newRow("a device without a tab leaves the grid") << "C" << true << 0 << before << false;
    QTest::newRow("selected tab before any result empties the grid") << "A" << false << 0 << QStringList{} << true;
}

// An answer can come for a device the user is no longer looking at. It must not replace the
// pictures of the selected tab.
void tst_KTFaceID::pageOfSelectedTabFillsGrid()
{
    QFETCH(QString, device);
    QFETCH(bool, withResults);
    QFETCH(int, sortIndex);
    QFETCH(QStringList, tiles);
    QFETCH(bool, finished);
    const Session a = makeSession(71, QStringLiteral("A"), true);
    const Session b = makeSession(72, QStringLiteral("B"), true);
    const Session c = makeSession(73, QStringLiteral("C"), true);
    m_sessions << a.info << b.info << c.info;
    KTFaceID page(true, nullptr, nullptr);
    // The first device gets the selected tab. C is left out on purpose.
    page.rebuildDevTabs({a.info, b.info});
    if (withResults) {
        KTFaceID::FaceResultSet set;
        set.deviceId = 71;
        // The times 100, 300 and 200 are out of order in the list, so either sort order has to
        // move something: t1, t3, t2 for oldest first and the reverse for newest first.
        set.page << QJsonObject{{"UUId", "t1"}, {"StartTime", 100}} << QJsonObject{{"UUId", "t2"}, {"StartTime", 300}}
                 << QJsonObject{{"UUId", "t3"}, {"StartTime", 200}};
        page.m_faceResults.insert(a.info, set);
    }
    KTFaceID::FaceResultSet other;
    other.deviceId = 72;
    other.page << QJsonObject{{"UUId", "b1"}, {"StartTime", 100}};
    // B and C have results too, so a grid left alone is due to the tab check and not to a lack of
    // pictures.
    page.m_faceResults.insert(b.info, other);
    page.m_faceResults.insert(c.info, other);
    page.m_pSortComboBox->setCurrentIndex(sortIndex);
    page.m_pSearchPic->showSnapedFacePics({QJsonObject{{"UUId", "old"}, {"StartTime", 1}}});
    // Created after the grid was filled with "old", so only a fill caused by the call under test
    // is counted.
    QSignalSpy finish(page.m_pSearchPic, &KTSearchPicWidget::addPicFinish);

    // The row "none" gives a null device, which stands for the selected tab.
    DeviceIteminfo *named = device == QLatin1String("A")   ? a.info
                            : device == QLatin1String("B") ? b.info
                            : device == QLatin1String("C") ? c.info
                                                           : nullptr;
    page.updatePicForPageRsp(named);
    QCOMPARE(tileIds(page.m_pSearchPic), tiles);
    QCOMPARE(finish.count(), finished ? 1 : 0);
}

// The same device is tried first without and then with a hub, so the hub alone decides whether its
// stored page reaches the grid.
void tst_KTFaceID::objectPageSkipsTabsWithoutHub()
{
    const Session a = makeSession(81, QStringLiteral("A"), false);
    const Session b = makeSession(82, QStringLiteral("B"), true);
    m_sessions << a.info << b.info;
    KTFaceID page(false, nullptr, nullptr);
    page.rebuildDevTabs({a.info, b.info});
    KTFaceID::ObjectResultSet set;
    set.deviceId = 81;
    set.page << QJsonObject{{"UUId", "h1"}, {"StartTime", 100}};
    page.m_objectResults.insert(a.info, set);
    page.m_pSearchPic->showObjectPics({QJsonObject{{"UUId", "old"}, {"StartTime", 1}}});
    // The selected tab's device has no hub: the grid stays, the current
    // device is that tab's.
    page.updateHVPicForPageRsp();
    QCOMPARE(tileIds(page.m_pSearchPic), QStringList{"old"});
    QCOMPARE(page.curDev(), a.info);

    // With a hub the selected tab's page shows, newest first.
    a.info->m_FaceOperate = new FaceOperateObj(a.info, a.info);
    // The newer record is added behind the older one, so h2, h1 can only come from sorting and not
    // from the order in the list.
    page.m_objectResults[a.info].page << QJsonObject{{"UUId", "h2"}, {"StartTime", 200}};
    page.m_pSortComboBox->setCurrentIndex(1);
    page.updateHVPicForPageRsp();
    QCOMPARE(tileIds(page.m_pSearchPic), (QStringList{"h2", "h1"}));
}

void tst_KTFaceID::resultChecksDriveSelectAllAndExport_data()
{
    QTest::addColumn<bool>("faceMode");
    QTest::newRow("face") << true;
    QTest::newRow("human and vehicle") << false;
}

// Follows the checks of the tiles from the grid to the "select all" box and on to the export
// dialog, in both modes.
void tst_KTFaceID::resultChecksDriveSelectAllAndExport()
{
    QFETCH(bool, faceMode);
    KTFaceID page(faceMode, nullptr, nullptr);
    page.setNoticeSink([this](int id) { m_notices << id; });
    int dialogs = 0;
    QString title;
    // Starts as the opposite of what is expected, so the check at the end fails if the runner was
    // never called or was given some other dialog.
    bool faceImages = !faceMode;
    page.setDialogRunner([&](QWidget *content, const QString &dialogTitle) {
        ++dialogs;
        title = dialogTitle;
        if (auto *exporter = qobject_cast<KTExportFacePicDlg *>(content))
            faceImages = exporter->useFaceImage;
        return 0;
    });
    // Three records, so that "some but not all" can be reached with one and with two checks.
    const QList<QJsonObject> records{QJsonObject{{"UUId", "r1"}, {"Chn", 0}, {"StartTime", 1700000000}},
                                     QJsonObject{{"UUId", "r2"}, {"Chn", 0}, {"StartTime", 1700000001}},
                                     QJsonObject{{"UUId", "r3"}, {"Chn", 1}, {"StartTime", 1700000002}}};
    if (faceMode)
        page.m_pSearchPic->showSnapedFacePics(records);
    else
        page.m_pSearchPic->showObjectPics(records);
    QCOMPARE(page.m_pSearchPic->tiles().size(), 3);

    // Nothing checked: a notice and no dialog.
    page.m_pBtnBackup->click();
    // The notice for an export with nothing checked.
    QCOMPARE(m_notices, QList<int>{1232});
    QCOMPARE(dialogs, 0);

    // "Select all on this page" follows the grid: some, all, none.
    const struct {
        const char *toggle;
        Qt::CheckState state;
    } steps[] = {{"r2", Qt::PartiallyChecked}, {"r1", Qt::PartiallyChecked}, {"r3", Qt::Checked},
                 {"r1", Qt::PartiallyChecked}, {"r2", Qt::PartiallyChecked}, {"r3", Qt::Unchecked}};
    // The checked tiles go 1, 2, 3 and then 2, 1, 0 of 3, so the box is full only at the third
    // step and empty only at the last. The signal is emitted by hand after each toggle, because it
    // is what makes the page count the checks again.
    for (const auto &step : steps) {
        page.m_pSearchPic->toggleCheckById(QString::fromLatin1(step.toggle));
        emit page.m_pSearchPic->picSelReq(0);
        QCOMPARE(page.m_pChkAllEx->checkState(), step.state);
    }
    page.m_pChkAllEx->click();
    QList<QJsonObject> checked;
    page.m_pSearchPic->getCheckedPicObjs(checked);
    // The click starts from an empty box and has to check every tile of the page.
    QCOMPARE(checked.size(), 3);

    page.m_pBtnBackup->click();
    QCOMPARE(dialogs, 1);
    QCOMPARE(title, LanguageTable::text(1984));
    // The face mode exports the face pictures, the other mode does not.
    QCOMPARE(faceImages, faceMode);
    // Still the one notice from before, so an export with checked tiles goes straight to the
    // dialog.
    QCOMPARE(m_notices, QList<int>{1232});
}

// When the page hears of the deletion, its pointer to the session already points to freed memory.
// It may compare that pointer or use the id, but must not read through it.
void tst_KTFaceID::deletedDeviceIsForgottenById()
{
    const Session gone = makeSession(91, QStringLiteral("Gone"), true);
    const Session kept = makeSession(92, QStringLiteral("Kept"), true);
    // Only the session that is kept is left to cleanup(). The other one is deleted below and would
    // otherwise be deleted twice.
    m_sessions << kept.info;
    auto *page = new KTFaceID(true, nullptr, nullptr);
    page->rebuildDevTabs({gone.info, kept.info});
    KTFaceID::FaceResultSet set;
    set.deviceId = 91;
    set.page << QJsonObject{{"UUId", "g1"}, {"StartTime", 5}};
    page->m_faceResults.insert(gone.info, set);
    QCOMPARE(page->curDev(), gone.info);
    QPointer<KTFaceDevBtn> goneTab;
    // The tab has to be looked up while its session still exists.
    for (KTFaceDevBtn *button : page->devTabButtons()) {
        if (page->deviceOfTab(button) == gone.info)
            goneTab = button;
    }
    QVERIFY(goneTab);

    // The tree reports the deletion after the session is gone.
    delete gone.info;
    // The tab has to leave the list at once, together with the current device. The button itself
    // may be deleted a little later, which is why it is waited for below.
    page->delDevByIDSlot(91);
    QCOMPARE(page->devTabButtons().size(), 1);
    QVERIFY(page->curDev() == nullptr);
    // The results are keyed by the session's address. An entry left behind could turn up under a
    // new session that happens to get the same address.
    QVERIFY(page->m_faceResults.isEmpty());
    QTRY_VERIFY_WITH_TIMEOUT(goneTab.isNull(), TestTimeScale::ms(5000));

    // Closing the page reaches only the device that is left.
    delete page;
    // One stop request for the device that is left, and no attempt to send one through the deleted
    // session.
    QCOMPARE(kept.device->sent.size(), 1);
}

// The two modes stop different searches, so the message type is what tells them apart.
void tst_KTFaceID::closingSendsOneStopPerTabDevice_data()
{
    QTest::addColumn<bool>("faceMode");
    QTest::addColumn<QString>("msgType");
    QTest::newRow("face") << true << "AI_stopSearchSnapedFaces";
    QTest::newRow("human and vehicle") << false << "AI_stopSearchSnapedObjects";
}

// A search may still be running on any tab's device when the page closes, not just on the selected
// one. So each device with a hub has to get its stop request, and exactly one.
void tst_KTFaceID::closingSendsOneStopPerTabDevice()
{
    QFETCH(bool, faceMode);
    QFETCH(QString, msgType);
    const Session first = makeSession(11, QStringLiteral("Gate"), true);
    const Session second = makeSession(12, QStringLiteral("Yard"), true);
    const Session noHub = makeSession(13, QStringLiteral("Attic"), false);
    m_sessions << first.info << second.info << noHub.info;

    auto *page = new KTFaceID(faceMode, nullptr, nullptr);
    page->rebuildDevTabs({first.info, second.info, noHub.info});
    QCOMPARE(page->devTabButtons().size(), 3);
    // Building the tabs sends nothing, so what is counted below comes from closing the page.
    QVERIFY(first.device->sent.isEmpty());
    // The page is on the heap so that the test decides when it closes. The requests have to be out
    // when the destructor returns, since no event loop runs before they are counted.
    delete page;

    for (const Session &s : {first, second}) {
        QCOMPARE(s.device->sent.size(), 1);
        const QJsonObject envelope = QJsonDocument::fromJson(s.device->sent.first()).object();
        QCOMPARE(envelope.value("msgType").toString(), msgType);
        const QJsonObject data = envelope.value("data").toObject();
        // The rest of the message is the same in both modes. Engine has to be an array even with
        // its single entry.
        QCOMPARE(data.value("MsgId").toString(), QStringLiteral("Zelvo"));
        QCOMPARE(data.value("Engine").toArray(), QJsonArray{0});
    }
    // This device has a working connection too, so it is the missing hub that keeps the page from
    // sending.
    QVERIFY(noHub.device->sent.isEmpty());
}

// Supplies main() with a QApplication, which the widgets need. The moc file below is included by
// hand because the Q_OBJECT class is declared in a source file and not in a header.
QTEST_MAIN(tst_KTFaceID)
#include "tst_ktfaceid.moc"
