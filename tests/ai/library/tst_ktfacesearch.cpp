// The AI search window: pages made on their first showing and kept, only the
// snapshot search page on show taking the face hubs' replies, the tab marks
// and icons, and the window colour of each brand.
#include "ai/faces/faceoperateobj.h"
#include "ai/faces/ktfaceid.h"
#include "ai/library/ktfacesearch.h"
#include "ai/visitors/ktrepeatvisitors.h"
#include "app/devicesessionservices.h"
#include "comm/deviceiteminfo.h"
#include "core/languagetable.h"
#include "core/skinresource.h"
#include "storage/localconfig.h"
#include "support/fakedevice.h"
#include "widgets/dialogs/waitingdialog.h"

#include <QGridLayout>
#include <QIcon>
#include <QPushButton>
#include <QStackedWidget>
#include <QtTest>

#include <memory>

namespace {

// A logged-in session on the SDK route with a face hub; what the pages send
// it on closing goes nowhere.
struct Session
{
    std::unique_ptr<DeviceIteminfo> info;
    FakeDevice *device = nullptr;

    Session()
        : info(new DeviceIteminfo(false, nullptr))
    {
        info->ID = 7;
        info->Name = QStringLiteral("Gate");
        info->m_IsHttps = 2;
        device = new FakeDevice;
        info->m_conn = device;
        info->m_FaceParamSession = reinterpret_cast<void *>(quintptr(0x52));
        info->m_FaceOperate = new FaceOperateObj(info.get(), info.get());
    }
};

enum Tab { Face, HumanVehicle, Repeat };

QPushButton *buttonOf(const ktFaceSearch &window, int tab)
{
    const ktFaceSearch::Form *ui = window.form();
    return tab == Face ? ui->m_pBtnFace : tab == HumanVehicle ? ui->m_pBtnHumanVehicle : ui->m_pBtnRepeatVisitors;
}

void click(ktFaceSearch &window, int tab)
{
    QTest::mouseClick(buttonOf(window, tab), Qt::LeftButton);
}

QImage drawn(const QIcon &icon)
{
    return icon.pixmap(QSize(48, 48)).toImage().convertToFormat(QImage::Format_ARGB32);
}

// Which of the two snapshot pages end their wait when the hub reports a
// failed request: a page ends its wait only when it takes the hub's signals.
QPair<bool, bool> pagesTakingFailure(KTFaceID *face, KTFaceID *humanVehicle, FaceOperateObj *hub)
{
    for (KTFaceID *page : {face, humanVehicle}) {
        page->setWaitRunner([](WaitingDialog *) {});
        page->startWaitForDialg();
    }
    emit hub->Req_Failed();
    const QPair<bool, bool> taken{face->waitDialog() == nullptr, humanVehicle->waitDialog() == nullptr};
    face->stopWaitForDialg();
    humanVehicle->stopWaitForDialg();
    return taken;
}

} // namespace

class tst_KTFaceSearch : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    void formAsBuilt();
    void pagesMadeOnFirstShowing_data();
    void pagesMadeOnFirstShowing();
    void onlyShownSnapshotPageTakesHubReplies_data();
    void onlyShownSnapshotPageTakesHubReplies();
    void tabMarksAndIcons_data();
    void tabMarksAndIcons();
    void windowColourOfBrand_data();
    void windowColourOfBrand();
};

void tst_KTFaceSearch::initTestCase()
{
    qRegisterMetaType<DeviceIteminfo *>();
    DeviceSessionServices::install();
    LanguageTable::load(qEnvironmentVariable("ZELVO_SOURCE_DIR") + QStringLiteral("/resources/Language/ENU.xml"));
}

void tst_KTFaceSearch::cleanup()
{
    LocalConfig::instance()->applyBrandDefaults(QString(), QString(), false, true);
}

void tst_KTFaceSearch::formAsBuilt()
{
    ktFaceSearch window;
    const ktFaceSearch::Form *ui = window.form();
    QCOMPARE(window.objectName(), QStringLiteral("ktFaceSearch"));
    QCOMPARE(window.size(), QSize(1140, 710));
    // Each page's content sits in the inner grid of its own stack page.
    const struct
    {
        QWidget *stackPage;
        QGridLayout *inner;
        int index;
    } pages[] = {{ui->m_facePage, ui->gridLayout_3, 0},
                 {ui->m_HumanVehiclePage, ui->gridLayout_5, 1},
                 {ui->m_RepeatVisitorsPage, ui->gridLayout_7, 2}};
    for (const auto &page : pages) {
        QCOMPARE(ui->stackedWidget->indexOf(page.stackPage), page.index);
        QCOMPARE(page.inner->parentWidget(), page.stackPage);
        QCOMPARE(page.stackPage->layout()->contentsMargins(), QMargins(0, 0, 6, 0));
    }
    QCOMPARE(ui->gridLayout_3->indexOf(window.facePage()), 0);
    const QList<int> tips{1431, 1238, 1270};
    for (int tab : {Face, HumanVehicle, Repeat}) {
        QPushButton *button = buttonOf(window, tab);
        QCOMPARE(button->objectName(), QStringLiteral("tabbutton"));
        QVERIFY(button->text().isEmpty());
        QCOMPARE(button->iconSize(), QSize(48, 48));
        QVERIFY(!button->toolTip().isEmpty());
        QCOMPARE(button->toolTip(), LanguageTable::text(tips.at(tab)));
    }
}

void tst_KTFaceSearch::pagesMadeOnFirstShowing_data()
{
    QTest::addColumn<QList<int>>("clicks");
    QTest::addColumn<int>("snapshotPages"); // KTFaceID objects in the window
    QTest::addColumn<bool>("humanVehicle");
    QTest::addColumn<bool>("repeat");
    QTest::addColumn<int>("shown");
    QTest::newRow("opened") << QList<int>{} << 1 << false << false << 0;
    QTest::newRow("face tab again") << QList<int>{Face, Face} << 1 << false << false << 0;
    QTest::newRow("human and vehicle") << QList<int>{HumanVehicle} << 2 << true << false << 1;
    QTest::newRow("repeat visitors") << QList<int>{Repeat} << 1 << false << true << 2;
    QTest::newRow("every tab twice") << QList<int>{HumanVehicle, Repeat, Face, HumanVehicle, Repeat, Face} << 2
                                     << true << true << 0;
}

void tst_KTFaceSearch::pagesMadeOnFirstShowing()
{
    QFETCH(QList<int>, clicks);
    QFETCH(int, snapshotPages);
    QFETCH(bool, humanVehicle);
    QFETCH(bool, repeat);
    QFETCH(int, shown);

    ktFaceSearch window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // The face page exists from the start, in face mode.
    QPointer<KTFaceID> face = window.facePage();
    QVERIFY(face);
    QVERIFY(face->isFaceMode());
    QVERIFY(window.humanVehiclePage() == nullptr);
    QVERIFY(window.repeatVisitorsPage() == nullptr);

    QMap<int, QObject *> firstMade{{Face, face.data()}}; // each page as it was first made
    for (int tab : clicks) {
        click(window, tab);
        QObject *page = tab == HumanVehicle ? static_cast<QObject *>(window.humanVehiclePage())
                      : tab == Repeat       ? static_cast<QObject *>(window.repeatVisitorsPage())
                                            : static_cast<QObject *>(window.facePage());
        QVERIFY(page != nullptr);
        // A page made once is the page shown every later time.
        QCOMPARE(firstMade.value(tab, page), page);
        firstMade.insert(tab, page);
    }
    QCOMPARE(window.facePage(), face.data());
    QCOMPARE(window.findChildren<KTFaceID *>().size(), snapshotPages);
    QCOMPARE(window.findChildren<KTRepeatVisitors *>().size(), repeat ? 1 : 0);
    QCOMPARE(window.humanVehiclePage() != nullptr, humanVehicle);
    QCOMPARE(window.repeatVisitorsPage() != nullptr, repeat);
    if (humanVehicle) {
        QVERIFY(!window.humanVehiclePage()->isFaceMode());
        QCOMPARE(window.form()->gridLayout_5->indexOf(window.humanVehiclePage()), 0);
    }
    if (repeat)
        QCOMPARE(window.form()->gridLayout_7->indexOf(window.repeatVisitorsPage()), 0);
    QCOMPARE(window.form()->stackedWidget->currentIndex(), shown);
}

void tst_KTFaceSearch::onlyShownSnapshotPageTakesHubReplies_data()
{
    // Both snapshot pages first get a tab of the same device, which connects
    // each to the device's hub; then the tabs are clicked.
    QTest::addColumn<QList<int>>("clicks");
    QTest::addColumn<bool>("faceTakes");
    QTest::addColumn<bool>("humanVehicleTakes");
    QTest::newRow("face") << QList<int>{Face} << true << false;
    QTest::newRow("human and vehicle") << QList<int>{HumanVehicle} << false << true;
    QTest::newRow("human and vehicle, then face") << QList<int>{HumanVehicle, Face} << true << false;
    QTest::newRow("face, then human and vehicle") << QList<int>{Face, HumanVehicle} << false << true;
    QTest::newRow("same tab twice") << QList<int>{HumanVehicle, HumanVehicle} << false << true;
    // The repeat-visitor tab leaves both pages' connections as they were.
    QTest::newRow("repeat visitors only") << QList<int>{Repeat} << true << true;
    QTest::newRow("face, then repeat visitors") << QList<int>{Face, Repeat} << true << false;
    QTest::newRow("human and vehicle, then repeat visitors") << QList<int>{HumanVehicle, Repeat} << false << true;
}

void tst_KTFaceSearch::onlyShownSnapshotPageTakesHubReplies()
{
    QFETCH(QList<int>, clicks);
    QFETCH(bool, faceTakes);
    QFETCH(bool, humanVehicleTakes);

    Session session;
    FaceOperateObj *hub = session.info->m_FaceOperate;
    {
        ktFaceSearch window;
        click(window, HumanVehicle);
        KTFaceID *face = window.facePage();
        KTFaceID *humanVehicle = window.humanVehiclePage();
        QVERIFY(face != nullptr && humanVehicle != nullptr);
        face->rebuildDevTabs({session.info.get()});
        humanVehicle->rebuildDevTabs({session.info.get()});
        QCOMPARE(pagesTakingFailure(face, humanVehicle, hub), qMakePair(true, true));

        for (int tab : clicks)
            click(window, tab);
        QCOMPARE(pagesTakingFailure(face, humanVehicle, hub), qMakePair(faceTakes, humanVehicleTakes));
        // The search replies follow the same connections (disconnecting
        // answers whether the page was connected).
        QCOMPARE(QObject::disconnect(hub, &FaceOperateObj::FaceID_Req, face, &KTFaceID::On_FaceID_Req_Slot),
                 faceTakes);
        QCOMPARE(QObject::disconnect(hub, &FaceOperateObj::FaceID_Req, humanVehicle, &KTFaceID::On_FaceID_Req_Slot),
                 humanVehicleTakes);
    }
}

void tst_KTFaceSearch::tabMarksAndIcons_data()
{
    QTest::addColumn<QList<int>>("clicks");
    QTest::addColumn<int>("selected");
    QTest::newRow("opened") << QList<int>{} << int(Face);
    QTest::newRow("human and vehicle") << QList<int>{HumanVehicle} << int(HumanVehicle);
    QTest::newRow("repeat visitors") << QList<int>{Repeat} << int(Repeat);
    QTest::newRow("back to face") << QList<int>{Repeat, HumanVehicle, Face} << int(Face);
    QTest::newRow("repeat visitors twice") << QList<int>{HumanVehicle, Repeat, Repeat} << int(Repeat);
}

void tst_KTFaceSearch::tabMarksAndIcons()
{
    QFETCH(QList<int>, clicks);
    QFETCH(int, selected);

    const char *const icons[] = {"faceID/Faceid", "faceID/humanAndvehicle", "faceID/Repeat_Visitors"};
    // The two looks of each button must be told apart for the check to mean
    // anything.
    for (const char *icon : icons) {
        const QString name = QLatin1String(icon);
        QVERIFY2(drawn(QIcon(skinSvgPath(name + QLatin1String("_on"))))
                     != drawn(QIcon(skinSvgPath(name + QLatin1String("_off")))),
                 icon);
    }

    ktFaceSearch window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    for (int tab : clicks)
        click(window, tab);
    for (int tab : {Face, HumanVehicle, Repeat}) {
        QPushButton *button = buttonOf(window, tab);
        const bool on = tab == selected;
        QCOMPARE(button->property("selected").toBool(), on);
        const QString name = QLatin1String(icons[tab]) + (on ? QLatin1String("_on") : QLatin1String("_off"));
        QVERIFY2(drawn(button->icon()) == drawn(QIcon(skinSvgPath(name))), qPrintable(name));
    }
}

void tst_KTFaceSearch::windowColourOfBrand_data()
{
    QTest::addColumn<QString>("brand");
    QTest::addColumn<QColor>("colour");
    QTest::newRow("BRAND_200") << "BRAND_200" << QColor(119, 119, 119);
    QTest::newRow("BRAND_010") << "BRAND_010" << QColor(185, 185, 185);
    QTest::newRow("other brand") << "BRAND_166" << QColor(214, 226, 236);
    QTest::newRow("no brand") << "" << QColor(214, 226, 236);
}

void tst_KTFaceSearch::windowColourOfBrand()
{
    QFETCH(QString, brand);
    QFETCH(QColor, colour);
    LocalConfig::instance()->applyBrandDefaults(brand, QString(), false, true);
    ktFaceSearch window;
    QVERIFY(window.autoFillBackground());
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        QCOMPARE(window.palette().color(group, QPalette::Window), colour);
    // The window paints it where no page covers it.
    const QImage image = window.grab().toImage();
    QCOMPARE(image.pixelColor(2, image.height() - 2), colour);
}

QTEST_MAIN(tst_KTFaceSearch)
#include "tst_ktfacesearch.moc"
