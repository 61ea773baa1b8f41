// The topology's dialogs: renaming a node, choosing a camera and a switch
// for a path, the display level kept in the user settings, the peer device
// list, and the PDF export of the whole scene.
#include "core/languagetable.h"
#include "core/model_servicelocator.h"
#include "storage/localconfig.h"
#include "switch/ktexportimage.h"
#include "switch/ktmodifyname.h"
#include "switch/ktrectitem.h"
#include "switch/ktshowpath.h"
#include "switch/ktswitchconfig.h"
#include "switch/ktunknowndevlist.h"
#include "switch/ktunknowndevmodel.h"
#include "widgets/dialogs/dialog_base.h"
#include "widgets/dialogs/model_msghelper.h"
#include "widgets/dialogs/widget_popup.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QGraphicsRectItem>
#include <QGraphicsScene>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QSettings>
#include <QSlider>
#include <QStandardPaths>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <memory>

namespace TopologyDialogsTest {

// Text of the notice now in the popup, or an empty string while there is no popup. Because init()
// puts "-" there first, a test that still reads "-" knows that its action raised no notice.
QString lastNotice()
{
    Widget_Popup *popup = Model_MsgHelper::instance()->popupWindow();
    return popup != nullptr ? popup->textLabel()->text() : QString();
}

// Presses a button found by its object name. The slots connected directly have run when this
// returns, so callers check the outcome at once. A missing button fails the test, but QVERIFY2
// leaves only this helper: the caller's next lines still run.
void click(QWidget *page, const QString &button)
{
    auto *found = page->findChild<QPushButton *>(button);
    QVERIFY2(found != nullptr, qPrintable(button));
    found->click();
}

// What pdfinfo and pdftoppm read in a written file.
struct PdfPage
{
    // Stays 0 when pdfinfo could not be run or rejected the file, so a comparison with 1 page
    // fails.
    int pages = 0;
    // Width and height in points, 72 to the inch.
    QSizeF points;
    QImage picture; // the first page in grey, 36 dots per inch
};

// Both programs are needed by readPdf(); tests that read a page back skip themselves when either
// is absent from the search path.
bool pdfToolsPresent()
{
    return !QStandardPaths::findExecutable(QStringLiteral("pdfinfo")).isEmpty()
        && !QStandardPaths::findExecutable(QStringLiteral("pdftoppm")).isEmpty();
}

// Reads a PDF through two outside programs: pdfinfo gives page count and size, pdftoppm a small
// picture of page one. Failures are not reported here; they show as 0 pages or a null picture,
// which callers have to check. The folder given must be writable, as the picture passes through a
// file in it.
PdfPage readPdf(const QString &file, const QString &workDir)
{
    PdfPage page;
    QProcess info;
    info.start(QStringLiteral("pdfinfo"), {file});
    if (!info.waitForFinished(TestTimeScale::ms(30000)) || info.exitCode() != 0)
        return page;
    // The fields are padded with runs of spaces, so each line is simplified before it is split.
    // "Page size: 842 x 595 pts" becomes Page, size:, 842, x, 595, pts: the width is word 2 and
    // the height word 4, which is why more than four words are required.
    for (const QString &line : QString::fromUtf8(info.readAllStandardOutput()).split(QLatin1Char('\n'))) {
        const QStringList words = line.simplified().split(QLatin1Char(' '));
        if (line.startsWith(QLatin1String("Pages:")) && words.size() > 1)
            page.pages = words.at(1).toInt();
        if (line.startsWith(QLatin1String("Page size:")) && words.size() > 4)
            page.points = QSizeF(words.at(2).toDouble(), words.at(4).toDouble());
    }
    const QString prefix = workDir + QStringLiteral("/page");
    QProcess raster;
    // With -singlefile the output is named exactly prefix.pgm, without a page number, so the name
    // is known beforehand. At 36 dots per inch a pixel covers two points: a page 842 points wide
    // becomes about 421 pixels.
    raster.start(QStringLiteral("pdftoppm"),
                 {QStringLiteral("-r"), QStringLiteral("36"), QStringLiteral("-gray"), QStringLiteral("-singlefile"),
                  QStringLiteral("-f"), QStringLiteral("1"), file, prefix});
    if (raster.waitForFinished(TestTimeScale::ms(60000)) && raster.exitCode() == 0)
        page.picture = QImage(prefix + QStringLiteral(".pgm"));
    // The picture is already loaded into memory. Removing the file also keeps a later call whose
    // pdftoppm fails from picking up this page, since the name is the same for the same folder.
    QFile::remove(prefix + QStringLiteral(".pgm"));
    return page;
}

// The smallest rectangle holding every dark pixel; null on a blank page.
QRect darkArea(const QImage &picture)
{
    // Starts null, and uniting a null rectangle with another gives the other, so the first dark
    // pixel sets the area by itself.
    QRect area;
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            // Below the middle of the grey scale counts as dark. Black boxes give 0 and the colour
            // (10, 40, 90) gives 37, both well under 128, while the white page gives 255. Faint
            // edge pixels of a box are left out.
            if (qGray(picture.pixel(x, y)) < 128)
                area |= QRect(x, y, 1, 1);
        }
    }
    return area;
}

// A scene of w x h whose whole area is one dark box.
std::unique_ptr<QGraphicsScene> filledScene(qreal width, qreal height)
{
    // The scene rectangle is given explicitly, and the box has no pen, so no outline reaches past
    // it. The dark area found on the page can therefore be compared directly with the scene's
    // width and height.
    auto scene = std::make_unique<QGraphicsScene>(0, 0, width, height);
    scene->addRect(0, 0, width, height, Qt::NoPen, QBrush(Qt::black));
    return scene;
}

// Makes a node with a name and hardware address numbered by the nodes already kept: n0 with aa-0,
// then n1 with aa-1. The list owns the node; the plain pointer returned is good only while the
// list lives. Growing the list moves the shared pointers, not the nodes, so earlier results stay
// valid.
ktRectItem *node(int kind, const QString &address, QList<std::shared_ptr<ktRectItem>> &keep)
{
    keep << std::make_shared<ktRectItem>(kind, QStringLiteral("n%1").arg(keep.size()), address,
                                         QStringLiteral("aa-%1").arg(keep.size()));
    return keep.constLast().get();
}

} // namespace TopologyDialogsTest

// Each test builds its own dialog, finds the widgets by object name, works them and checks the
// doneRequest signal, the notice and any file or setting written. The core objects, the temporary
// folder and the user settings are shared by all tests, so a test sets or removes what it depends
// on.
class tst_TopologyDialogs : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    // Qt Test runs this before every data row too, not just once for each test function.
    void init();
    void cleanupTestCase();

    void renameNode_data();
    void renameNode();
    void renameRunEndsTheDialog();

    void showPathChoices_data();
    void showPathChoices();
    void showPathWithoutCameras();

    void displayLevel_data();
    void displayLevel();
    void displayLevelUnconfirmedMoveIsLost();

    void peerListRows_data();
    void peerListRows();
    void peerListPage();

    void exportSuffix_data();
    void exportSuffix();
    void exportFit_data();
    void exportFit();
    void exportVeryWideScene();
    void exportWithoutNameOrScene_data();
    void exportWithoutNameOrScene();
    void exportFailures_data();
    void exportFailures();
    void exportChooseFile();

private:
    // Holds every file the tests write and is deleted with its contents at the end. Tests that
    // count files make a folder of their own inside it.
    QTemporaryDir m_dir;
    std::unique_ptr<Model_ServiceLocator> m_locator;
};

// A failed check in here makes Qt Test skip all the tests, so what they share is verified first.
void tst_TopologyDialogs::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // A signal spy keeps arguments as variants, which requires their types to be known to the
    // meta-type system; the name is given as a signal's signature spells it.
    qRegisterMetaType<ResultType>("ResultType");
    LanguageTable::load(qEnvironmentVariable("ZELVO_SOURCE_DIR") + QStringLiteral("/resources/Language/ENU.xml"));
    // Text 1420 is the notice exportChooseFile() expects after a cancelled choice. Checking it
    // here shows that the language file was really loaded, so that comparison cannot pass on an
    // empty text.
    QVERIFY(!LanguageTable::text(1420).isEmpty());
    m_locator = std::make_unique<Model_ServiceLocator>();
    Model_ServiceLocator::createCoreObjects(m_locator.get());
    // Long show times keep a notice from expiring before the test has read it.
    Model_MsgHelper::instance()->setShowTimes(600000, 600000);
}

void tst_TopologyDialogs::init()
{
    // A marker that is no real message: it replaces whatever the previous test or row left in the
    // popup.
    Model_MsgHelper::instance()->showMessage(QStringLiteral("-"), NoticeKind::Information);
}

void tst_TopologyDialogs::cleanupTestCase()
{
    m_locator.reset();
}

void tst_TopologyDialogs::renameNode_data()
{
    QTest::addColumn<QString>("shown");
    QTest::addColumn<bool>("edit");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("button");
    // Otherwise 1 stands for OK and -1 for Cancel, as the first argument of doneRequest carries
    // them.
    QTest::addColumn<int>("result"); // 0: the dialog stays open
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("notice");
    QTest::newRow("unchanged name") << "SW-1" << false << "" << "m_pBtnOk" << 1 << "SW-1" << "-";
    QTest::newRow("new name") << "SW-1" << true << "Core" << "m_pBtnOk" << 1 << "Core" << "-";
    // The refused OK leaves the stored name alone: the field is empty, yet name() still gives
    // SW-1.
    QTest::newRow("cleared field stays open")
        << "SW-1" << true << "" << "m_pBtnOk" << 0 << "SW-1" << "The name cannot be empty.";
    // The name is not trimmed before the check for emptiness, so three spaces pass and are kept as
    // three spaces.
    QTest::newRow("only spaces taken as typed") << "SW-1" << true << "   " << "m_pBtnOk" << 1 << "   " << "-";
    QTest::newRow("cancel keeps the name") << "SW-1" << true << "Core" << "m_pBtnCancel" << -1 << "SW-1" << "-";
    // Nothing is typed here: setName() is called with an empty text and has to leave both field
    // and name at the value set before.
    QTest::newRow("an empty name changes nothing") << "" << false << "" << "m_pBtnOk" << 1 << "earlier" << "-";
}

void tst_TopologyDialogs::renameNode()
{
    QFETCH(QString, shown);
    QFETCH(bool, edit);
    QFETCH(QString, typed);
    QFETCH(QString, button);
    QFETCH(int, result);
    ktModifyName page;
    QSignalSpy done(&page, &Widget_DialogBase::doneRequest);
    // Gives the page a name before the row's own, so that a row with an empty name can show what
    // setName() does with it.
    page.setName(QStringLiteral("earlier"));
    page.setName(shown);
    auto *field = page.findChild<QLineEdit *>(QStringLiteral("m_pLineName"));
    QCOMPARE(field->text(), shown.isEmpty() ? QStringLiteral("earlier") : shown);
    if (edit)
        field->setText(typed);
    TopologyDialogsTest::click(&page, button);

    QCOMPARE(done.size(), result == 0 ? 0 : 1);
    if (result != 0) {
        QCOMPARE(done.at(0).at(0).toInt(), result);
        // The second argument is the page itself after OK and null after Cancel, so the receiver
        // can read the new name from the page only when it was confirmed.
        QCOMPARE(done.at(0).at(1).value<QObject *>(), static_cast<QObject *>(result == 1 ? &page : nullptr));
    }
    // QTEST compares with the named column of the current row, which saves fetching it first.
    QTEST(page.name(), "name");
    QTEST(TopologyDialogsTest::lastNotice(), "notice");
}

// Runs the page inside a real modal dialog, where the other rename test only watches its signal.
// Checked are the result of exec(), the object handed back, and that the dialog destroys the page
// it was given.
void tst_TopologyDialogs::renameRunEndsTheDialog()
{
    auto *page = new ktModifyName;
    page->setName(QStringLiteral("SW-1"));
    // Becomes null by itself when the page is destroyed, so the end of the page can be checked
    // without touching freed memory.
    QPointer<ktModifyName> watched(page);
    QString nameAtEnd;
    // exec() blocks, so the input is queued beforehand and runs once the dialog's event loop
    // turns. The name is copied inside the callback because the page no longer exists when the
    // checks after the block are made.
    QTimer::singleShot(0, page, [page, &nameAtEnd] {
        page->findChild<QLineEdit *>(QStringLiteral("m_pLineName"))->setText(QStringLiteral("Uplink"));
        page->findChild<QPushButton *>(QStringLiteral("m_pBtnOk"))->click();
        nameAtEnd = page->name();
    });
    int result = 0;
    {
        // The inner block ends the dialog's life before the checks that follow, and the page goes
        // with it. That is why the page is made with new and never deleted here.
        Dialog_Base dialog(page, QStringLiteral("Modify Name"), nullptr, true, 0);
        result = dialog.exec();
        QCOMPARE(dialog.resultObject, static_cast<QObject *>(page));
    }
    QCOMPARE(result, 1);
    QCOMPARE(nameAtEnd, QStringLiteral("Uplink"));
    QVERIFY(watched.isNull());
}

void tst_TopologyDialogs::showPathChoices_data()
{
    // Offered: switches 10.0.0.1 then 10.0.0.2; cameras 10.0.0.20 twice then
    // 10.0.0.21 (the second call adds the last of each).
    QTest::addColumn<int>("camera");
    QTest::addColumn<int>("switchChoice");
    QTest::addColumn<int>("result"); // 0: the dialog stays open
    // This and the next column are positions in the test's own camera and switch lists, not in the
    // boxes; -1 means the page must give back no node.
    QTest::addColumn<int>("cameraNode");
    QTest::addColumn<int>("switchNode");
    QTest::newRow("no camera chosen") << -1 << 0 << 0 << -1 << -1;
    QTest::newRow("no switch chosen") << 0 << -1 << 0 << -1 << -1;
    QTest::newRow("second of two equal addresses gives the first")
        << 1 << 1 << 1 << 0 << 1;
    QTest::newRow("added by the second call") << 2 << 0 << 1 << 2 << 0;
}

void tst_TopologyDialogs::showPathChoices()
{
    QFETCH(int, camera);
    QFETCH(int, switchChoice);
    QFETCH(int, result);
    QFETCH(int, cameraNode);
    QFETCH(int, switchNode);
    using TopologyDialogsTest::node;
    // Declared before the page so that it is destroyed after it: the page is handed plain pointers
    // to these nodes.
    QList<std::shared_ptr<ktRectItem>> keep;
    const QList<ktRectItem *> switches{node(TopologySwitch, "10.0.0.1", keep), node(TopologySwitch, "10.0.0.2", keep)};
    const QList<ktRectItem *> cameras{node(TopologyIpc, "10.0.0.20", keep), node(TopologyIpc, "10.0.0.20", keep),
                                      node(TopologyIpc, "10.0.0.21", keep)};
    ktShowPath page;
    // The recorder, unknown and network nodes are mixed in to show that they reach neither box;
    // only cameras and switches are offered.
    page.addItems({switches.at(0), node(TopologyNvr, "10.0.0.30", keep), cameras.at(0), cameras.at(1),
                   node(TopologyDvr, "10.0.0.31", keep), node(TopologyUnknown, "", keep),
                   node(TopologyNetworkNode, "10.0.0.32", keep)});
    page.addItems({switches.at(1), cameras.at(2), node(TopologyOther, "10.0.0.33", keep)});

    auto *cameraBox = page.findChild<QComboBox *>(QStringLiteral("m_pComIPCDevice"));
    auto *switchBox = page.findChild<QComboBox *>(QStringLiteral("m_pComNVRDevice"));
    QStringList offered;
    for (int i = 0; i < cameraBox->count(); ++i)
        offered << cameraBox->itemText(i);
    // Order of adding is kept and equal addresses are not merged.
    QCOMPARE(offered, (QStringList{"10.0.0.20", "10.0.0.20", "10.0.0.21"}));
    offered.clear();
    for (int i = 0; i < switchBox->count(); ++i)
        offered << switchBox->itemText(i);
    QCOMPARE(offered, (QStringList{"10.0.0.1", "10.0.0.2"}));
    // Nothing is chosen in advance, so the operator has to pick both ends before OK is accepted.
    QCOMPARE(cameraBox->currentIndex(), -1);
    QCOMPARE(switchBox->currentIndex(), -1);

    QSignalSpy done(&page, &Widget_DialogBase::doneRequest);
    cameraBox->setCurrentIndex(camera);
    switchBox->setCurrentIndex(switchChoice);
    TopologyDialogsTest::click(&page, QStringLiteral("m_pBtnOk"));
    QCOMPARE(done.size(), result == 0 ? 0 : 1);
    // After a refused OK both results stay null, even the one whose box had a choice: in the row
    // without a camera the switch is chosen, yet its node is not handed over.
    QCOMPARE(page.m_IpcItem, cameraNode < 0 ? nullptr : cameras.at(cameraNode));
    QCOMPARE(page.m_SwitchItem, switchNode < 0 ? nullptr : switches.at(switchNode));
    if (result != 0)
        QCOMPARE(done.at(0).at(0).toInt(), 1);
}

// With no camera to offer, choosing a switch is not enough: OK leaves the page open and Cancel is
// the way out. The spy's count of 0 and then 1 also shows that the refused OK sent nothing late.
void tst_TopologyDialogs::showPathWithoutCameras()
{
    QList<std::shared_ptr<ktRectItem>> keep;
    ktShowPath page;
    page.addItems({TopologyDialogsTest::node(TopologySwitch, "10.0.0.1", keep),
                   TopologyDialogsTest::node(TopologyNvr, "10.0.0.30", keep)});
    auto *switchBox = page.findChild<QComboBox *>(QStringLiteral("m_pComNVRDevice"));
    QCOMPARE(page.findChild<QComboBox *>(QStringLiteral("m_pComIPCDevice"))->count(), 0);
    switchBox->setCurrentIndex(0);
    QSignalSpy done(&page, &Widget_DialogBase::doneRequest);
    TopologyDialogsTest::click(&page, QStringLiteral("m_pBtnOk"));
    QCOMPARE(done.size(), 0);
    TopologyDialogsTest::click(&page, QStringLiteral("m_pBtnCancel"));
    QCOMPARE(done.size(), 1);
    QCOMPARE(done.at(0).at(0).toInt(), -1);
    QCOMPARE(page.m_IpcItem, nullptr);
    QCOMPARE(page.m_SwitchItem, nullptr);
}

void tst_TopologyDialogs::displayLevel_data()
{
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<int>("level");
    // An invalid variant stands for a key that is absent from the settings. Levels run from 1 to
    // 10, and whatever cannot be used as one gives 7.
    QTest::newRow("first start") << QVariant() << 7;
    QTest::newRow("12 is out of range") << QVariant(12) << 7;
    QTest::newRow("0 is out of range") << QVariant(0) << 7;
    QTest::newRow("a text") << QVariant(QStringLiteral("three")) << 7;
    QTest::newRow("3") << QVariant(3) << 3;
    QTest::newRow("lowest") << QVariant(1) << 1;
    QTest::newRow("highest") << QVariant(10) << 10;
}

void tst_TopologyDialogs::displayLevel()
{
    QFETCH(QVariant, stored);
    QFETCH(int, level);
    const QString key = LocalConfig::instance()->switchLevel.key;
    QCOMPARE(key, QStringLiteral("switch/level"));
    // The settings outlast a row, and the row before has stored its confirmed level, so the first
    // start has to remove the key explicitly.
    if (stored.isValid())
        getUserSettings()->setValue(key, stored);
    else
        getUserSettings()->remove(key);

    // Parent of the popups made below: it deletes the one made with new. It is declared before the
    // second popup, which lives on the stack, so that one is gone before its parent.
    QWidget view;
    auto *popup = new ktSwitchConfig(&view);
    QCOMPARE(popup->windowType(), Qt::Popup);
    QCOMPARE(popup->levelNum(), level);
    auto *slider = popup->findChild<QSlider *>(QStringLiteral("m_pSliderLevel"));
    auto *number = popup->findChild<QLabel *>(QStringLiteral("m_pLabLevelNum"));
    QCOMPARE(slider->value(), level);
    QCOMPARE(number->text(), QString::number(level));
    QCOMPARE(slider->minimum(), 1);
    QCOMPARE(slider->maximum(), 10);
    QCOMPARE(slider->pageStep(), 1);
    // The popup has not been shown yet, so isVisible() would be false for every child. isHidden()
    // is true only for widgets hidden on purpose, which is what is checked.
    for (const char *hidden : {"m_pLabOneLevel", "m_pSliderOne", "m_pLabOneLevelNum", "m_pLabTwoLevel",
                               "m_pSliderTwo", "m_pLabTwoLevelNum"})
        QVERIFY2(popup->findChild<QWidget *>(QLatin1String(hidden))->isHidden(), hidden);
    QVERIFY(popup->findChild<QPushButton *>(QStringLiteral("m_pBtnOK")) == nullptr);
    // An invalid stored value stays until the next "OK".
    QCOMPARE(getUserSettings()->value(key), stored);

    // The rows are hidden but still work: moving the slider updates its label. The value also
    // serves the later check that confirming stores no key besides the level.
    popup->findChild<QSlider *>(QStringLiteral("m_pSliderOne"))->setValue(40);
    QCOMPARE(popup->findChild<QLabel *>(QStringLiteral("m_pLabOneLevelNum"))->text(), QStringLiteral("40%"));

    popup->showLevel();
    popup->show();
    QSignalSpy confirmed(popup, &ktSwitchConfig::setConfirmlevel);
    // Has to differ from the current level, since a slider set to the value it already has sends
    // no change. Level 3 or 10 gives 4, and level 4 would give 5.
    const int chosen = level == 4 ? 5 : 4;
    slider->setValue(chosen);
    QCOMPARE(number->text(), QString::number(chosen));
    // Confirming does four things, checked in turn: the signal is sent once, the popup hides,
    // levelNum() takes the new value and the setting is written.
    TopologyDialogsTest::click(popup, QStringLiteral("tablebtn"));
    QCOMPARE(confirmed.size(), 1);
    QVERIFY(popup->isHidden());
    QCOMPARE(popup->levelNum(), chosen);
    QCOMPARE(getUserSettings()->value(key).toInt(), chosen);
    // The bandwidth rows are never stored.
    QCOMPARE(getUserSettings()->allKeys().filter(QStringLiteral("switch/")), QStringList{key});

    // A new popup (the next start) takes the stored level.
    ktSwitchConfig reopened(&view);
    QCOMPARE(reopened.levelNum(), chosen);
}

// Moving the slider changes only what is displayed. Closing without OK leaves level 5 in force,
// and the next showLevel() puts slider and number back from 3 to 5.
void tst_TopologyDialogs::displayLevelUnconfirmedMoveIsLost()
{
    getUserSettings()->setValue(LocalConfig::instance()->switchLevel.key, 5);
    QWidget view;
    auto *popup = new ktSwitchConfig(&view);
    QSignalSpy confirmed(popup, &ktSwitchConfig::setConfirmlevel);
    popup->showLevel();
    popup->show();
    popup->findChild<QSlider *>(QStringLiteral("m_pSliderLevel"))->setValue(3);
    popup->hide();
    popup->showLevel();
    QCOMPARE(popup->findChild<QSlider *>(QStringLiteral("m_pSliderLevel"))->value(), 5);
    QCOMPARE(popup->findChild<QLabel *>(QStringLiteral("m_pLabLevelNum"))->text(), QStringLiteral("5"));
    QCOMPARE(popup->levelNum(), 5);
    QCOMPARE(confirmed.size(), 0);
    QCOMPARE(getUserSettings()->value(LocalConfig::instance()->switchLevel.key).toInt(), 5);
}

// Kinds 1 to 4 have names of their own; the other kinds tried, 0, 6 and 7, all read Unknown.
void tst_TopologyDialogs::peerListRows_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("type");
    QTest::newRow("switch") << 1 << "Switch";
    QTest::newRow("NVR") << 2 << "NVR";
    QTest::newRow("DVR") << 3 << "DVR";
    QTest::newRow("camera") << 4 << "IPC";
    QTest::newRow("network node") << 0 << "Unknown";
    QTest::newRow("unknown node") << 6 << "Unknown";
    QTest::newRow("other") << 7 << "Unknown";
}

void tst_TopologyDialogs::peerListRows()
{
    QFETCH(int, kind);
    QFETCH(QString, type);
    const SwitchPeerDevInfo first{"10.0.0.40", "aa-bb-cc-dd-ee-01", "Lobby", "V1.2", 4};
    // The row under test stands between two others with different values, so an answer taken from
    // a neighbouring row would be noticed.
    const SwitchPeerDevInfo middle{"10.0.0.41", "aa-bb-cc-dd-ee-02", "Gate", "V2.0", kind};
    const SwitchPeerDevInfo last{"10.0.0.42", "aa-bb-cc-dd-ee-03", "Yard", "", 2};
    ktUnknownDevModel model;
    QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
    model.setDevices({first, middle, last});
    // The whole list is replaced in one reset, so a view refreshes once and not row by row.
    QCOMPARE(reset.size(), 1);
    QCOMPARE(model.rowCount(), 3);
    QCOMPARE(model.columnCount(), 6);
    QStringList row;
    for (int column = 0; column < model.columnCount(); ++column)
        row << model.index(1, column).data().toString();
    // Columns follow the table, not the structure: number, name, type, address, hardware address,
    // version. The structure starts with the address and ends with the kind. The number is the row
    // plus one, so row 1 shows 2.
    QCOMPARE(row, (QStringList{"2", "Gate", type, "10.0.0.41", "aa-bb-cc-dd-ee-02", "V2.0"}));
    QCOMPARE(model.index(0, 0).data().toInt(), 1);
    QCOMPARE(model.index(2, 0).data().toInt(), 3);
    QCOMPARE(model.index(2, 1).data().toString(), QStringLiteral("Yard"));
    QCOMPARE(model.index(1, 3).data(Qt::TextAlignmentRole).toInt(), int(Qt::AlignCenter));
    // Roles the model does not serve must give an invalid variant, and so must an invalid index.
    QVERIFY(!model.index(1, 3).data(Qt::ToolTipRole).isValid());
    QVERIFY(!model.data(QModelIndex()).isValid());
    // Three rows mean 0 to 2; the model gives no index beyond them.
    QVERIFY(!model.index(3, 0).isValid());
}

void tst_TopologyDialogs::peerListPage()
{
    // An empty list is a valid page: the table is there with its headers and no rows.
    ktUnknownDevList empty({});
    QCOMPARE(empty.size(), QSize(900, 600));
    QCOMPARE(empty.minimumSize(), QSize(900, 600));
    auto *table = empty.findChild<QTableView *>(QStringLiteral("tableView"));
    QVERIFY(table != nullptr);
    QCOMPARE(table->model(), empty.model());
    QCOMPARE(table->model()->rowCount(), 0);
    QStringList headers;
    for (int column = 0; column < table->model()->columnCount(); ++column)
        headers << table->model()->headerData(column, Qt::Horizontal).toString();
    QCOMPARE(headers, (QStringList{"index", "device name", "equipment type", "ip address", "mac address", "version"}));
    // Section 6 is one past the last column, and the model offers no texts for a vertical header.
    QVERIFY(!table->model()->headerData(6, Qt::Horizontal).isValid());
    QVERIFY(!table->model()->headerData(0, Qt::Vertical).isValid());

    ktUnknownDevList page({{"10.0.0.40", "aa-01", "Lobby", "V1", 4}, {"10.0.0.41", "aa-02", "Gate", "V1", 2}});
    table = page.findChild<QTableView *>(QStringLiteral("tableView"));
    QCOMPARE(table->model()->rowCount(), 2);
    QVERIFY(table->verticalHeader()->isHidden());
    QCOMPARE(table->selectionBehavior(), QAbstractItemView::SelectRows);
    QCOMPARE(table->selectionMode(), QAbstractItemView::SingleSelection);
    QVERIFY(table->horizontalHeader()->stretchLastSection());
    QVERIFY(!(table->model()->flags(table->model()->index(0, 1)) & Qt::ItemIsEditable));
    // The given widths, or more where the header text would be cut.
    const QFontMetrics metrics(table->horizontalHeader()->font());
    // Widths of the first five columns. The sixth takes the space left over, as the last section
    // stretches, so it has no fixed width to check.
    const int given[] = {50, 100, 110, 130, 150};
    for (int column = 0; column < 5; ++column) {
        const QString text = table->model()->headerData(column, Qt::Horizontal).toString();
        QVERIFY2(table->columnWidth(column) >= given[column], qPrintable(text));
        QVERIFY2(table->columnWidth(column) > metrics.horizontalAdvance(text), qPrintable(text));
        // The exact width is demanded only where the text leaves clear room. In a column given
        // 130, a text of 80 pixels makes 120, so the width must be 130; a text of 95 makes 135,
        // and only the two lower bounds apply.
        if (metrics.horizontalAdvance(text) + 40 < given[column])
            QCOMPARE(table->columnWidth(column), given[column]);
    }
}

void tst_TopologyDialogs::exportSuffix_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("written");
    QTest::newRow("no suffix: .pdf added") << "topology" << "topology.pdf";
    QTest::newRow("any suffix kept") << "topology.txt" << "topology.txt";
    QTest::newRow("upper-case suffix kept") << "topology.PDF" << "topology.PDF";
    // Only the last part of the path decides: the dot in site.v2 must not be taken for a suffix,
    // so .pdf is still added.
    QTest::newRow("a dot in the folder is no suffix") << "site.v2/topology" << "site.v2/topology.pdf";
}

void tst_TopologyDialogs::exportSuffix()
{
    QFETCH(QString, typed);
    QFETCH(QString, written);
    // A fresh folder for each row, so the files in it can be counted without leftovers from other
    // rows.
    QTemporaryDir dir(m_dir.filePath(QStringLiteral("suffixXXXXXX")));
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("site.v2")));
    const auto scene = TopologyDialogsTest::filledScene(400, 200);
    ktExportImage page;
    // A null scene given afterwards is ignored: the export below still succeeds with the first
    // one.
    page.setScene(scene.get());
    page.setScene(nullptr);
    QSignalSpy done(&page, &Widget_DialogBase::doneRequest);
    page.findChild<QLineEdit *>(QStringLiteral("m_pLinePath"))->setText(dir.filePath(typed));
    TopologyDialogsTest::click(&page, QStringLiteral("m_pBtnSave"));

    QFile file(dir.filePath(written));
    QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(file.fileName()));
    // The first bytes of a PDF, checked whatever the suffix: topology.txt is written as PDF as
    // well.
    QVERIFY(file.read(5) == "%PDF-");
    // Exactly one file in the two folders together, so no second file is left under the name as
    // typed.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::NoDotAndDotDot).size()
                 + QDir(dir.filePath(QStringLiteral("site.v2"))).entryList(QDir::Files).size(),
             1);
    QCOMPARE(done.size(), 1);
    QCOMPARE(done.at(0).at(0).toInt(), 1);
    QCOMPARE(TopologyDialogsTest::lastNotice(), QStringLiteral(" Export Success"));
}

void tst_TopologyDialogs::exportFit_data()
{
    QTest::addColumn<QSizeF>("scene");
    QTest::addColumn<bool>("fillsWidth");
    QTest::newRow("wide scene fills the width") << QSizeF(2000, 500) << true;
    QTest::newRow("tall scene fills the height") << QSizeF(500, 2000) << false;
    QTest::newRow("square scene fills the height") << QSizeF(800, 800) << false;
    // 1000 / 900 is about 1.11, less than the page's 842 / 595 or about 1.42. The height therefore
    // limits the scale although the scene is wider than high.
    QTest::newRow("a scene wider than high but narrower than the page fills the height") << QSizeF(1000, 900)
                                                                                          << false;
    // 2000.9 by 500.9 counts as 2000 by 500, an aspect of exactly 4.
    QTest::newRow("fractions of the scene size are dropped") << QSizeF(2000.9, 500.9) << true;
}

// Exports one black box as large as the scene, reads the page back as a picture and measures where
// the box lies. The measured box shows both the scale chosen and the position.
void tst_TopologyDialogs::exportFit()
{
    if (!TopologyDialogsTest::pdfToolsPresent())
        QSKIP("pdfinfo and pdftoppm (poppler-utils) are not installed");
    QFETCH(QSizeF, scene);
    QFETCH(bool, fillsWidth);
    const auto graph = TopologyDialogsTest::filledScene(scene.width(), scene.height());
    // A dark background that the export has to turn white; the scene keeps the white brush
    // afterwards, as checked below.
    graph->setBackgroundBrush(QColor(20, 20, 20));
    const QString file = m_dir.filePath(QStringLiteral("fit.pdf"));
    // Every row writes the same name; without this a failed export could leave the previous row's
    // page to be measured.
    QFile::remove(file);
    ktExportImage page;
    page.setScene(graph.get());
    page.findChild<QLineEdit *>(QStringLiteral("m_pLinePath"))->setText(file);
    TopologyDialogsTest::click(&page, QStringLiteral("m_pBtnSave"));
    QCOMPARE(graph->backgroundBrush(), QBrush(QColor(255, 255, 255)));

    const TopologyDialogsTest::PdfPage pdf = TopologyDialogsTest::readPdf(file, m_dir.path());
    QCOMPARE(pdf.pages, 1);
    // A4 in landscape, in whole points.
    QCOMPARE(pdf.points.toSize(), QSize(842, 595));
    QVERIFY(!pdf.picture.isNull());
    // The scene starts at the writer's top-left margin and reaches the
    // opposite margin along the side the rule fits.
    const QRect dark = TopologyDialogsTest::darkArea(pdf.picture);
    const QSize page36 = pdf.picture.size();
    // The margin is taken from the picture, not assumed, and then expected on the opposite side
    // too. The next check keeps it plausible: under 20 pixels, or 40 points, and equal at left and
    // top within one pixel.
    const int margin = dark.x();
    QVERIFY2(margin < 20 && qAbs(dark.y() - margin) <= 1,
             qPrintable(QStringLiteral("%1,%2").arg(dark.x()).arg(dark.y())));
    // Both sides are cut to whole numbers first, as the export does, so the expected shape matches
    // the row with fractions.
    const qreal aspect = int(scene.width()) / qreal(int(scene.height()));
    // One side must fill the page between the margins and the other must follow from the aspect,
    // each within 2 pixels for rounding. For 2000 by 500 on a page 421 pixels wide with a margin
    // of 10, the box would be 401 wide and about 100 high.
    if (fillsWidth) {
        QVERIFY2(qAbs(dark.width() - (page36.width() - 2 * margin)) <= 2, qPrintable(QString::number(dark.width())));
        QVERIFY2(qAbs(dark.height() - dark.width() / aspect) <= 2, qPrintable(QString::number(dark.height())));
    } else {
        QVERIFY2(qAbs(dark.height() - (page36.height() - 2 * margin)) <= 2, qPrintable(QString::number(dark.height())));
        QVERIFY2(qAbs(dark.width() - dark.height() * aspect) <= 2, qPrintable(QString::number(dark.width())));
    }
    // Beyond the scene the page stays white.
    const QPoint corner(page36.width() - 1, page36.height() - 1);
    if (!dark.contains(corner))
        QCOMPARE(qGray(pdf.picture.pixel(corner)), 255);
}

void tst_TopologyDialogs::exportVeryWideScene()
{
    if (!TopologyDialogsTest::pdfToolsPresent())
        QSKIP("pdfinfo and pdftoppm (poppler-utils) are not installed");
    // Wider than any picture the machine could hold at 32 bits a pixel: a
    // whole-scene picture of it would fail and leave a blank page.
    const qreal width = 400000;
    // At four bytes a pixel, 400000 by 6000 would take 9.6 GB as one picture.
    const qreal height = 6000;
    QGraphicsScene graph(0, 0, width, height);
    // A band across the full width, there to be found on the reduced page. With some 400 pixels
    // for the width the whole scene is only about 6 high and the band about 4, still enough to
    // count as dark.
    graph.addRect(0, 2000, width, 4000, Qt::NoPen, QBrush(QColor(10, 40, 90)));
    for (int i = 0; i < 50; ++i) {
        auto *node = new ktRectItem(TopologySwitch, QStringLiteral("sw%1").arg(i), QStringLiteral("10.0.1.%1").arg(i),
                                    QStringLiteral("aa-%1").arg(i));
        // The nodes spread over the scene, the last at 200 + 49 * 8000 = 392200, inside the width
        // of 400000. The scene owns them once they are added.
        node->setPos(200 + i * 8000, 200);
        graph.addItem(node);
    }
    // Typed without a suffix, so the file to read back is wide.pdf.
    const QString file = m_dir.filePath(QStringLiteral("wide"));
    ktExportImage page;
    page.setScene(&graph);
    QSignalSpy done(&page, &Widget_DialogBase::doneRequest);
    page.findChild<QLineEdit *>(QStringLiteral("m_pLinePath"))->setText(file);
    TopologyDialogsTest::click(&page, QStringLiteral("m_pBtnSave"));
    QCOMPARE(done.size(), 1);
    QCOMPARE(TopologyDialogsTest::lastNotice(), QStringLiteral(" Export Success"));

    const TopologyDialogsTest::PdfPage pdf = TopologyDialogsTest::readPdf(file + QStringLiteral(".pdf"), m_dir.path());
    QCOMPARE(pdf.pages, 1);
    QCOMPARE(pdf.points.toSize(), QSize(842, 595));
    const QRect dark = TopologyDialogsTest::darkArea(pdf.picture);
    QVERIFY2(!dark.isNull(), "the page is blank");
    // The left margin is assumed on the right as well, with 2 pixels allowed for rounding.
    QVERIFY2(dark.width() >= pdf.picture.width() - 2 * dark.x() - 2, qPrintable(QString::number(dark.width())));

    // The page is read zoomed in: however small the nodes are drawn, each
    // keeps its name and address as text (a screen far out shows blocks).
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        return;
    QProcess text;
    // The "-" sends the text to standard output. Only what was drawn as text is found there; names
    // painted into a picture would be missing.
    text.start(QStringLiteral("pdftotext"), {file + QStringLiteral(".pdf"), QStringLiteral("-")});
    QVERIFY(text.waitForFinished(TestTimeScale::ms(30000)));
    const QString words = QString::fromUtf8(text.readAllStandardOutput());
    for (const QString &expected : {QStringLiteral("sw0"), QStringLiteral("sw49"), QStringLiteral("10.0.1.49")})
        QVERIFY2(words.contains(expected), qPrintable(expected));
}

void tst_TopologyDialogs::exportWithoutNameOrScene_data()
{
    QTest::addColumn<bool>("withScene");
    QTest::addColumn<QString>("typed");
    QTest::newRow("empty field") << true << "";
    QTest::newRow("no scene") << false << "unwritten";
}

// With nothing to write or nowhere to write it, Save still ends the dialog with 1, but leaves no
// file and raises no notice, neither success nor failure.
void tst_TopologyDialogs::exportWithoutNameOrScene()
{
    QFETCH(bool, withScene);
    QFETCH(QString, typed);
    QTemporaryDir dir(m_dir.filePath(QStringLiteral("emptyXXXXXX")));
    const auto scene = TopologyDialogsTest::filledScene(300, 300);
    scene->setBackgroundBrush(QColor(20, 20, 20));
    ktExportImage page;
    if (withScene)
        page.setScene(scene.get());
    QSignalSpy done(&page, &Widget_DialogBase::doneRequest);
    // The empty row must pass a truly empty text: filePath() of an empty name would give the
    // folder's own path.
    page.findChild<QLineEdit *>(QStringLiteral("m_pLinePath"))
        ->setText(typed.isEmpty() ? QString() : dir.filePath(typed));
    TopologyDialogsTest::click(&page, QStringLiteral("m_pBtnSave"));
    QCOMPARE(done.size(), 1);
    QCOMPARE(done.at(0).at(0).toInt(), 1);
    QVERIFY(QDir(dir.path()).isEmpty());
    QCOMPARE(TopologyDialogsTest::lastNotice(), QStringLiteral("-"));
    // The background turns white once a scene is there, written or not.
    QCOMPARE(scene->backgroundBrush().color(), withScene ? QColor(255, 255, 255) : QColor(20, 20, 20));
}

void tst_TopologyDialogs::exportFailures_data()
{
    QTest::addColumn<QString>("where");
    QTest::newRow("folder does not exist") << "missing/topology.pdf";
    QTest::newRow("the disk is full") << "full.pdf";
}

void tst_TopologyDialogs::exportFailures()
{
    QFETCH(QString, where);
    QTemporaryDir dir(m_dir.filePath(QStringLiteral("failXXXXXX")));
    if (where == QLatin1String("full.pdf")) {
        if (!QFile::exists(QStringLiteral("/dev/full")))
            QSKIP("no /dev/full on this machine");
        // The device /dev/full can be opened, but writing to it fails as on a full disk. The link
        // gives it an ordinary name in the test folder, so the error comes while writing and not
        // on opening.
        QVERIFY(QFile::link(QStringLiteral("/dev/full"), dir.filePath(where)));
    }
    const auto scene = TopologyDialogsTest::filledScene(1000, 500);
    ktExportImage page;
    page.setScene(scene.get());
    QSignalSpy done(&page, &Widget_DialogBase::doneRequest);
    auto *field = page.findChild<QLineEdit *>(QStringLiteral("m_pLinePath"));
    field->setText(dir.filePath(where));
    TopologyDialogsTest::click(&page, QStringLiteral("m_pBtnSave"));
    QCOMPARE(TopologyDialogsTest::lastNotice(), QStringLiteral(" Export fail"));
    // A failed export does not end the dialog, and the path stays in the field, so the operator
    // can correct it and try again.
    QCOMPARE(done.size(), 0);
    QCOMPARE(field->text(), dir.filePath(where));
    // isFile() follows links and is true for regular files only. It is false both for the missing
    // folder and for the link to the device, so one check serves both rows.
    QVERIFY(!QFileInfo(dir.filePath(where)).isFile());
}

void tst_TopologyDialogs::exportChooseFile()
{
    ktExportImage page;
    auto *field = page.findChild<QLineEdit *>(QStringLiteral("m_pLinePath"));
    field->setText(QStringLiteral("typed before"));
    const QString settingsFolder = QFileInfo(getUserIniFileName()).absolutePath();
    // The folder has to exist, or the dialog could not open in it and the start folder compared
    // below would be another one.
    QVERIFY(QDir().mkpath(settingsFolder));
    const QString chosen = m_dir.filePath(QStringLiteral("chosen.pdf"));

    // Answers the save dialog once it is up: accepts with a name or cancels.
    // A dialog that stays up after the answer is cancelled, so a fault fails
    // the checks below instead of hanging the test.
    const auto answer = [&](bool accept) {
        QString startFolder;
        QString caption;
        QStringList filters;
        bool answered = false;
        // The click does not return while the file dialog is open, so the answer has to come from
        // a timer running in the dialog's own event loop. The locals captured by reference stay
        // alive, as this function is waiting in the click.
        QTimer poll;
        poll.setInterval(10);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            QFileDialog *dialog = nullptr;
            for (QWidget *window : QApplication::topLevelWidgets()) {
                if (auto *files = qobject_cast<QFileDialog *>(window); files != nullptr && files->isVisible())
                    dialog = files;
            }
            // Not up yet: the next tick, 10 ms later, looks again.
            if (dialog == nullptr)
                return;
            if (answered) {
                dialog->reject();
                return;
            }
            // Set before answering, because accept() may open an event loop of its own for a
            // message, and the timer would then fire again in the middle of the answer.
            answered = true;
            startFolder = dialog->directory().absolutePath();
            caption = dialog->windowTitle();
            filters = dialog->nameFilters();
            if (accept) {
                // Typed into the name field, as the operator would.
                auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
                QVERIFY(name != nullptr);
                name->setText(chosen);
                // QFileDialog declares accept() protected, while it is public in QDialog. The call
                // is virtual, so the file dialog's own handling still runs.
                static_cast<QDialog *>(dialog)->accept();
            } else {
                dialog->reject();
            }
        });
        poll.start();
        TopologyDialogsTest::click(&page, QStringLiteral("m_pBtnSelectFile"));
        // Compared after the click has returned. If no dialog came up, these are still empty and
        // the checks fail.
        QCOMPARE(startFolder, settingsFolder);
        QCOMPARE(caption, QStringLiteral("Open File"));
        QCOMPARE(filters, QStringList{QStringLiteral("PDF Files(*.pdf)")});
    };

    // Cancelling keeps the text typed before and raises a notice.
    answer(false);
    QCOMPARE(field->text(), QStringLiteral("typed before"));
    QCOMPARE(TopologyDialogsTest::lastNotice(), LanguageTable::text(1420));
    // The chosen file need not exist; its full path replaces what was in the field.
    answer(true);
    QCOMPARE(field->text(), chosen);
}

QTEST_MAIN(tst_TopologyDialogs)
#include "tst_topologydialogs.moc"
