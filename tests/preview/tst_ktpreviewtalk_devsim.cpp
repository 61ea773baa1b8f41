// Device talk and the USB mobile-device switch of the live page, from the
// device menu of the live tree, against a simulated camera through the real
// device object, network and play libraries: devsim sees the talk, its
// "talk busy" or "talk close" ends it, a refused open tells the user, a
// logout ends it; the USB request follows the state the tree read and asks
// for the device's password first.
#include "comm/deviceiteminfo.h"
#include "core/languagetable.h"
#include "core/model_servicelocator.h"
#include "model/ktgroupdata.h"
#include "model/kttreemodel.h"
#include "preview/checkcurrentpassword.h"
#include "preview/ktpreview.h"
#include "preview/ktpreviewui.h"
#include "preview/livetreefixture.h"
#include "preview/panels/previewtree.h"
#include "preview/previewvideo/previewvideo.h"
#include "services/ktequipmentmodel.h"
#include "storage/localconfig.h"
#include "core/skinresource.h"
#include "storage/sqlcipher/sqlcipherdriver.h"
#include "support/testtimescale.h"
#include "widgets/buttons/sstoolbutton.h"
#include "widgets/dialogs/model_msghelper.h"
#include "widgets/dialogs/widget_dialogbase.h"
#include "widgets/dialogs/widget_popup.h"

#include <QAction>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QSortFilterProxyModel>
#include <QTemporaryDir>
#include <QtTest>

#include "support/basequeries.h"
#include "support/devsimprocess.h"
#include "support/pulsenullsink.h"

#include <memory>

namespace tsttalkdevsim {

// The simulated camera's account, both device logins and the prompt's default answer use this one
// value. If they differed, the logins would fail and the USB request would never be sent.
const char kPassword[] = "Talk#2024";

} // namespace tsttalkdevsim

// The simulator, the sound sink, the service objects and the logged-in camera live for the whole
// run, while init() builds a new page for each test. A test must therefore leave m_camera logged
// in and without a talk, or the tests after it start from the wrong state.
class tst_KTPreviewTalkDevsim : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void treeEntryStartsAndStopsTheTalk();
    void treeEntryWaitsWhileAnotherTalkRuns();
    void runningTalkIsMarkedInTheBottomBar();
    void deviceStatusEndsTheTalk_data();
    void deviceStatusEndsTheTalk();
    void refusedOpenTellsTheUser();
    void usbRequestFollowsTheTreeState_data();
    void usbRequestFollowsTheTreeState();
    void wrongPasswordSendsNothing();
    void deletedSessionEndsTheTalk();
    void logoutEndsTheTalk();

private:
    // The index belongs to the source model. Map it through the page tree's proxy before selecting
    // it there.
    QModelIndex cameraNode() const;
    // Prepares the page tree's menu for the camera node, as a right click does.
    void openCameraMenu();
    // A "talk" command with only the device asks for the state. An added "status" pushes that
    // status to the running talks, and "refuse_next" turns down the next open.
    QJsonObject talkState();
    // Counts the USB set requests the camera has received since it started, not since the test
    // began. Compare it with a value read earlier in the same test.
    int usbSets();
    QString noticeText() const;
    PreviewTree *pageTree() const { return m_page->ui()->m_pGroupTree; }

    // Members are destroyed in reverse order, so a page or locator still alive after an aborted
    // run goes before the simulator and the folder holding the database.
    QTemporaryDir m_dir;
    DevsimProcess m_devsim;
    PulseNullSink m_sound;
    std::unique_ptr<Model_ServiceLocator> m_locator;
    std::unique_ptr<KTPreview> m_page;
    // Not owned here: the device list took it in initTestCase() and deletes it when the locator
    // goes.
    DeviceIteminfo *m_camera = nullptr;
    // The dialog runner reads this when the prompt appears, so a test can change the answer
    // between two triggers.
    QString m_typedPassword;
};

void tst_KTPreviewTalkDevsim::initTestCase()
{
    using namespace tsttalkdevsim;
    QVERIFY(m_dir.isValid());
    LanguageTable::load(qEnvironmentVariable("ZELVO_SOURCE_DIR") + QStringLiteral("/resources/Language/ENU.xml"));
    // The driver has to be registered before the database made from the template is opened.
    registerSqlCipherDriver();
    QVERIFY(BaseQueries::startFromTemplate(QStringLiteral("base"), m_dir.filePath(QStringLiteral("base.db"))));
    deviceLoginMode = 0;
    // The talk plays the device's audio; without a sound server it runs silent.
    if (PulseNullSink::available())
        m_sound.start();
    m_locator = std::make_unique<Model_ServiceLocator>();
    Model_ServiceLocator::createCoreObjects(m_locator.get());
    Model_ServiceLocator::createObjects(m_locator.get());
    // Long show times, because tests read the popup's text after waiting for the camera, and a
    // notice that had gone by then could not be checked.
    Model_MsgHelper::instance()->setShowTimes(60000, 60000);
    LiveTreeFixture::load(*Model_ServiceLocator::getTreeModel());
    Model_ServiceLocator::getTreeModel()->findGroup(LiveTreeFixture::RecorderGroup)->m_state = 0;

    const QJsonObject camera{{"id", "cam"},
                             {"class", "ipc"},
                             {"channels", 1},
                             {"device_info", QJsonObject{{"talkback", "TalkHalf"}, {"sound", true}}},
                             {"lights", QJsonObject{{"usb", "0"}}},
                             {"users", QJsonArray{DevsimProcess::user("admin", kPassword)}}};
    // The simulator must be running before devicePort() is asked for below.
    QVERIFY2(m_devsim.start(QJsonObject{{"devices", QJsonArray{camera}}}), qPrintable(m_devsim.errorText()));

    m_camera = new DeviceIteminfo(true);
    m_camera->ID = 5;
    m_camera->GroupID = qint64(LiveTreeFixture::RecorderGroup);
    m_camera->Name = QStringLiteral("cam");
    m_camera->Address = QStringLiteral("127.0.0.1");
    m_camera->Port = quint16(m_devsim.devicePort("cam"));
    m_camera->User = QStringLiteral("admin");
    m_camera->Password = QString::fromLatin1(kPassword);
    m_camera->FactoryType = 0;
    m_camera->ChannelNum = 1;
    // From here on the list owns the device, so it is never deleted by hand.
    Model_ServiceLocator::getEquipmentModel()->addDevice(m_camera, false);
    m_camera->login(0, 1, QString());
    // Login finishes over the network. Both conditions are awaited because the tests open the
    // device menu at once and need the parameter object as well as the status.
    QTRY_VERIFY_WITH_TIMEOUT(m_camera->m_LoginStatus == 1 && m_camera->m_ParamWrap != nullptr,
                             TestTimeScale::ms(60000));

    // Stands in for the modal dialog loop, which would block the test. It captures this, so
    // cleanupTestCase() must take it away again.
    KTPreview::setDialogRunner([this](QWidget *content, const QString &) {
        auto *prompt = qobject_cast<CheckCurrentPassword *>(content);
        // Any other dialog is answered with yes, so that only the password prompt can stop an
        // action.
        if (prompt == nullptr)
            return int(ResultConfirmed);
        // The spy is set up before the click because an accepted password emits doneRequest during
        // click(). An empty spy afterwards means the prompt refused the input and is still open.
        QSignalSpy done(prompt, &Widget_DialogBase::doneRequest);
        prompt->lineEdit()->setText(m_typedPassword);
        prompt->okButton()->click();
        // A wrong password keeps the prompt open; the user then cancels.
        return done.isEmpty() ? -1 : int(ResultAccepted);
    });
}

void tst_KTPreviewTalkDevsim::init()
{
    // wrongPasswordSendsNothing() changes this, so each test starts again with the right password.
    m_typedPassword = QString::fromLatin1(tsttalkdevsim::kPassword);
    channelTalkCount = 0;
    // The USB entry is offered by BRAND_010 builds only.
    const bool usb = QByteArray(QTest::currentTestFunction()).contains("usb")
                     || QByteArray(QTest::currentTestFunction()).contains("Password");
    // The brand is applied before the page is built. The choice goes by the test's name, so a new
    // USB test needs "usb" or "Password" in its name, or it runs with an empty brand and finds no
    // USB entry.
    LocalConfig::instance()->applyBrandDefaults(usb ? QStringLiteral("BRAND_010") : QString(), QString(), false,
                                                false);
    m_page = std::make_unique<KTPreview>();
    m_page->resize(1200, 800);
    m_page->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_page.get()));
    // A known last notice lets a test prove that nothing was shown: noticeText() then still
    // returns the marker.
    Model_MsgHelper::instance()->showMessage(QStringLiteral("-- marker --"), NoticeKind::Information);
}

void tst_KTPreviewTalkDevsim::cleanup()
{
    // The page ends its talk as it goes.
    m_page.reset();
    // Checked after each test, so a talk that outlives its page is reported by the test that
    // started it.
    QCOMPARE(m_camera->m_DevTalkHandle, nullptr);
    QVERIFY(!deviceTalkActive);
    // The local handle is cleared at once, but the camera learns of the close over the network, so
    // its session count has to be polled.
    QTRY_COMPARE_WITH_TIMEOUT(talkState().value("sessions").toInt(), 0, TestTimeScale::ms(30000));
    channelTalkCount = 0;
    LocalConfig::instance()->applyBrandDefaults(QString(), QString(), false, false);
}

void tst_KTPreviewTalkDevsim::cleanupTestCase()
{
    KTPreview::setDialogRunner(nullptr);
    // Logs out while the device object still exists; the reset below deletes it.
    m_camera->logout(true);
    // The device list owns the session.
    m_locator.reset();
    m_camera = nullptr;
}

QModelIndex tst_KTPreviewTalkDevsim::cameraNode() const
{
    ktTreeModel *tree = Model_ServiceLocator::getTreeModel();
    return tree->indexForItem(tree->findGroup(LiveTreeFixture::RecorderGroup));
}

// Tests call this again after each change of talk state, because the entry's text and enabled
// state are set when the menu is prepared.
void tst_KTPreviewTalkDevsim::openCameraMenu()
{
    QVERIFY(pageTree()->prepareGroupMenu(cameraNode()));
    QCOMPARE(pageTree()->menuDevice(), m_camera);
}

QJsonObject tst_KTPreviewTalkDevsim::talkState()
{
    return m_devsim.control(QJsonObject{{"cmd", "talk"}, {"device", "cam"}});
}

int tst_KTPreviewTalkDevsim::usbSets()
{
    // A reply without the field gives -1, which cannot be taken for a real count.
    return m_devsim.control(QJsonObject{{"cmd", "lights"}, {"device", "cam"}}).value("usb_sets").toInt(-1);
}

QString tst_KTPreviewTalkDevsim::noticeText() const
{
    Widget_Popup *popup = Model_MsgHelper::instance()->popupWindow();
    // Without a popup the text is empty, which differs from both the marker and the expected
    // texts.
    return popup != nullptr ? popup->textLabel()->text() : QString();
}

// Text 266 is the entry's label while the camera is idle and 273 while its talk runs. The same
// action starts and stops the talk, so the label is what tells the user which of the two will
// happen.
void tst_KTPreviewTalkDevsim::treeEntryStartsAndStopsTheTalk()
{
    openCameraMenu();
    QAction *talk = pageTree()->talkAction();
    QVERIFY(talk->isVisible());
    QVERIFY(talk->isEnabled());
    QCOMPARE(talk->text(), LanguageTable::text(266));

    talk->trigger();
    // The handle and the global flag are set before trigger() returns, while the session at the
    // camera shows up later.
    QVERIFY(m_camera->m_DevTalkHandle != nullptr);
    QVERIFY(deviceTalkActive);
    QTRY_COMPARE_WITH_TIMEOUT(talkState().value("sessions").toInt(), 1, TestTimeScale::ms(30000));
    // The camera was configured with "TalkHalf" talkback, for which the page opens the talk in
    // "old mode".
    QCOMPARE(talkState().value("mode").toString(), QStringLiteral("old mode"));

    openCameraMenu();
    QVERIFY(talk->isEnabled());
    QCOMPARE(talk->text(), LanguageTable::text(273));
    talk->trigger();
    QCOMPARE(m_camera->m_DevTalkHandle, nullptr);
    QVERIFY(!deviceTalkActive);
    QTRY_COMPARE_WITH_TIMEOUT(talkState().value("sessions").toInt(), 0, TestTimeScale::ms(30000));
    openCameraMenu();
    QCOMPARE(talk->text(), LanguageTable::text(266));
}

void tst_KTPreviewTalkDevsim::treeEntryWaitsWhileAnotherTalkRuns()
{
    QAction *talk = pageTree()->talkAction();
    // The two globals are set by hand to imitate a talk elsewhere, first one and then the other,
    // to show that either alone disables the entry.
    channelTalkCount = 1;
    openCameraMenu();
    QVERIFY(talk->isVisible());
    QVERIFY(!talk->isEnabled());
    channelTalkCount = 0;
    deviceTalkActive = true;
    openCameraMenu();
    QVERIFY(!talk->isEnabled());
    deviceTalkActive = false;
    openCameraMenu();
    QVERIFY(talk->isEnabled());

    // Its own talk stays stoppable whatever else talks.
    talk->trigger();
    QVERIFY(m_camera->m_DevTalkHandle != nullptr);
    // The count is 1 as in the first step, but now this camera has a talk of its own, so the entry
    // must stay enabled and offer the stop text. The talk is left running for cleanup() to end
    // with the page.
    channelTalkCount = 1;
    openCameraMenu();
    QVERIFY(talk->isEnabled());
    QCOMPARE(talk->text(), LanguageTable::text(273));
}

void tst_KTPreviewTalkDevsim::runningTalkIsMarkedInTheBottomBar()
{
    SSToolButton *button = m_page->ui()->m_pBtnDevTalk;
    const QString on = skinImagePath(QStringLiteral("preview/DevTalkOn"), true, QStringLiteral("svg"));
    // Without a talk the button is hidden, so it never offers to stop something that is not
    // running.
    QVERIFY(!button->isVisible());

    // A talk from the tree is seen on the page while it runs, whichever way
    // it ends.
    openCameraMenu();
    pageTree()->talkAction()->trigger();
    QVERIFY(m_camera->m_DevTalkHandle != nullptr);
    QTRY_COMPARE_WITH_TIMEOUT(talkState().value("sessions").toInt(), 1, TestTimeScale::ms(30000));
    QVERIFY(button->isVisible());
    QCOMPARE(button->stateImage(), on);
    // First ending: the camera closes the talk itself, and the button has to follow without any
    // click on the page.
    m_devsim.control(QJsonObject{{"cmd", "talk"}, {"device", "cam"}, {"status", "talk close"}});
    QTRY_COMPARE_WITH_TIMEOUT(m_camera->m_DevTalkHandle, nullptr, TestTimeScale::ms(30000));
    QVERIFY(!button->isVisible());
    // The image must change back too, or the next showing could start from a stale mark.
    QVERIFY(button->stateImage() != on);

    // The marked button ends the talk it shows.
    openCameraMenu();
    pageTree()->talkAction()->trigger();
    QVERIFY(button->isVisible());
    // Second ending: the click acts locally, so handle, flag and button are checked at once, and
    // only the camera's count is polled.
    button->click();
    QCOMPARE(m_camera->m_DevTalkHandle, nullptr);
    QVERIFY(!deviceTalkActive);
    QVERIFY(!button->isVisible());
    QTRY_COMPARE_WITH_TIMEOUT(talkState().value("sessions").toInt(), 0, TestTimeScale::ms(30000));
}

void tst_KTPreviewTalkDevsim::deviceStatusEndsTheTalk_data()
{
    QTest::addColumn<QString>("status");
    QTest::addColumn<bool>("notice");
    QTest::newRow("talk busy: notice 169") << "talk busy" << true;
    QTest::newRow("talk close: no notice") << "talk close" << false;
    QTest::newRow("another status changes nothing") << "talk ready" << false;
}

void tst_KTPreviewTalkDevsim::deviceStatusEndsTheTalk()
{
    QFETCH(QString, status);
    QFETCH(bool, notice);
    openCameraMenu();
    pageTree()->talkAction()->trigger();
    QVERIFY(m_camera->m_DevTalkHandle != nullptr);
    // The push needs an open session at the camera. Sent any earlier it could reach none, and the
    // count checked below would be 0.
    QTRY_COMPARE_WITH_TIMEOUT(talkState().value("sessions").toInt(), 1, TestTimeScale::ms(30000));

    const QJsonObject pushed = m_devsim.control(QJsonObject{{"cmd", "talk"}, {"device", "cam"}, {"status", status}});
    QCOMPARE(pushed.value("pushed").toInt(), 1);
    // An ignored status leaves nothing to wait for. The statuses are sent in order, so once "talk
    // close" has ended the talk, "talk ready" has been handled too, and the marker shows it raised
    // no notice.
    if (status == QLatin1String("talk ready")) {
        // A later "talk close" shows the first status was taken and ignored.
        m_devsim.control(QJsonObject{{"cmd", "talk"}, {"device", "cam"}, {"status", "talk close"}});
        QTRY_COMPARE_WITH_TIMEOUT(m_camera->m_DevTalkHandle, nullptr, TestTimeScale::ms(30000));
        QCOMPARE(noticeText(), QStringLiteral("-- marker --"));
        return;
    }
    QTRY_COMPARE_WITH_TIMEOUT(m_camera->m_DevTalkHandle, nullptr, TestTimeScale::ms(30000));
    QVERIFY(!deviceTalkActive);
    QCOMPARE(noticeText(), notice ? LanguageTable::text(169) : QStringLiteral("-- marker --"));
    QTRY_COMPARE_WITH_TIMEOUT(talkState().value("sessions").toInt(), 0, TestTimeScale::ms(30000));
}

void tst_KTPreviewTalkDevsim::refusedOpenTellsTheUser()
{
    // Arms the refusal at the camera before the menu action, which then fails while opening.
    QVERIFY(m_devsim.control(QJsonObject{{"cmd", "talk"}, {"device", "cam"}, {"refuse_next", true}})
                .value("ok")
                .toBool());
    openCameraMenu();
    pageTree()->talkAction()->trigger();
    QCOMPARE(m_camera->m_DevTalkHandle, nullptr);
    QVERIFY(!deviceTalkActive);
    // A refused open and a "talk busy" status give the user the same notice, 169.
    QCOMPARE(noticeText(), LanguageTable::text(169));

    // The refusal was for one open only.
    pageTree()->talkAction()->trigger();
    QVERIFY(m_camera->m_DevTalkHandle != nullptr);
}

void tst_KTPreviewTalkDevsim::usbRequestFollowsTheTreeState_data()
{
    QTest::addColumn<QString>("deviceState");
    QTest::addColumn<int>("entryText");
    QTest::addColumn<QString>("requested");
    QTest::addColumn<int>("doneText");
    QTest::addColumn<int>("failedText");
    // With the camera at "0" the entry reads 1257 and asks for "1". Success shows 1259 and failure
    // 1262, while the other row pairs 1260 with 1261, so the failure texts run in the opposite
    // order to the success texts.
    QTest::newRow("off: enable, 1259") << "0" << 1257 << "1" << 1259 << 1262;
    QTest::newRow("on: disable, 1260") << "1" << 1258 << "0" << 1260 << 1261;
}

void tst_KTPreviewTalkDevsim::usbRequestFollowsTheTreeState()
{
    QFETCH(QString, deviceState);
    QFETCH(int, entryText);
    QFETCH(QString, requested);
    QFETCH(int, doneText);
    QFETCH(int, failedText);
    // The camera's state is set before the menu opens, because opening it is what makes the tree
    // read the state.
    QVERIFY(m_devsim.control(QJsonObject{{"cmd", "lights"}, {"device", "cam"}, {"usb", deviceState}})
                .value("ok")
                .toBool());
    openCameraMenu();
    QAction *usb = pageTree()->usbAction();
    // The entry stays disabled until the camera's answer arrives. Its text is meaningful only
    // after that.
    QTRY_VERIFY_WITH_TIMEOUT(usb->isEnabled(), TestTimeScale::ms(30000));
    QCOMPARE(usb->text(), LanguageTable::text(entryText));

    const QModelIndex node = pageTree()->proxyModel()->mapFromSource(cameraNode());
    QVERIFY(node.isValid());
    // A real right click would also select the node. Here only the menu was prepared, so the
    // selection is made by hand.
    pageTree()->setCurrentIndex(node);
    // The counter carries over from earlier rows and tests, so only the growth by one is checked.
    const int sets = usbSets();
    usb->trigger();
    // The runner answers the password prompt inside trigger(), so the requested value is already
    // known here, before the camera replies.
    QCOMPARE(m_page->requestedMobileDevState(), requested);
    QTRY_COMPARE_WITH_TIMEOUT(usbSets(), sets + 1, TestTimeScale::ms(30000));
    QCOMPARE(m_devsim.control(QJsonObject{{"cmd", "lights"}, {"device", "cam"}}).value("usb").toString(), requested);
    QTRY_COMPARE_WITH_TIMEOUT(noticeText(), LanguageTable::text(doneText), TestTimeScale::ms(30000));
    // A negative answer names the same request as failed.
    m_page->setUsbJsonRes(false);
    QCOMPARE(noticeText(), LanguageTable::text(failedText));
}

void tst_KTPreviewTalkDevsim::wrongPasswordSendsNothing()
{
    openCameraMenu();
    QTRY_VERIFY_WITH_TIMEOUT(pageTree()->usbAction()->isEnabled(), TestTimeScale::ms(30000));
    pageTree()->setCurrentIndex(pageTree()->proxyModel()->mapFromSource(cameraNode()));
    const int sets = usbSets();
    m_typedPassword = QStringLiteral("not-the-password");
    pageTree()->usbAction()->trigger();
    // Nothing may be remembered as requested after a refused password, or a later answer would be
    // reported for a request never sent.
    QVERIFY(m_page->requestedMobileDevState().isEmpty());

    // The right password then sends exactly one request.
    m_typedPassword = QString::fromLatin1(tsttalkdevsim::kPassword);
    pageTree()->usbAction()->trigger();
    QTRY_COMPARE_WITH_TIMEOUT(usbSets(), sets + 1, TestTimeScale::ms(30000));
    // Waits for the camera's answer and then counts again, so a duplicate, or a late request from
    // the refused attempt, would make it sets + 2 and fail.
    QTRY_VERIFY_WITH_TIMEOUT(noticeText() != QLatin1String("-- marker --"), TestTimeScale::ms(30000));
    QCOMPARE(usbSets(), sets + 1);
}

void tst_KTPreviewTalkDevsim::deletedSessionEndsTheTalk()
{
    // A second session to the same camera that is never given to the device list, so the test owns
    // it and may delete it during a talk.
    auto *second = new DeviceIteminfo(true);
    second->ID = 6;
    second->Address = QStringLiteral("127.0.0.1");
    second->Port = quint16(m_devsim.devicePort("cam"));
    second->User = QStringLiteral("admin");
    second->Password = QString::fromLatin1(tsttalkdevsim::kPassword);
    second->FactoryType = 0;
    second->ChannelNum = 1;
    second->login(0, 1, QString());
    QTRY_VERIFY_WITH_TIMEOUT(second->m_LoginStatus == 1, TestTimeScale::ms(60000));
    // This device has no node in the tree, so the talk is started on the page directly instead of
    // through the menu.
    m_page->toggleDeviceTalk(second);
    QVERIFY(second->m_DevTalkHandle != nullptr);
    QVERIFY(deviceTalkActive);
    QTRY_COMPARE_WITH_TIMEOUT(talkState().value("sessions").toInt(), 1, TestTimeScale::ms(30000));
    // Deleting the device during its talk must clear the global flag at once. A flag left behind
    // would disable the talk entry of all other devices.
    delete second;
    QVERIFY(!deviceTalkActive);
    QTRY_COMPARE_WITH_TIMEOUT(talkState().value("sessions").toInt(), 0, TestTimeScale::ms(30000));
    // The tree entry of the remaining device is offered again.
    openCameraMenu();
    QVERIFY(pageTree()->talkAction()->isEnabled());
}

void tst_KTPreviewTalkDevsim::logoutEndsTheTalk()
{
    openCameraMenu();
    pageTree()->talkAction()->trigger();
    QVERIFY(m_camera->m_DevTalkHandle != nullptr);
    QTRY_COMPARE_WITH_TIMEOUT(talkState().value("sessions").toInt(), 1, TestTimeScale::ms(30000));
    // The logout has to end the talk before it returns, since the connection the talk uses goes
    // with it.
    m_camera->logout(false);
    QCOMPARE(m_camera->m_DevTalkHandle, nullptr);
    QVERIFY(!deviceTalkActive);
    QTRY_COMPARE_WITH_TIMEOUT(talkState().value("sessions").toInt(), 0, TestTimeScale::ms(30000));
    // The camera is shared by all tests, so it is logged in again before this one ends.
    m_camera->login(0, 1, QString());
    QTRY_VERIFY_WITH_TIMEOUT(m_camera->m_LoginStatus == 1, TestTimeScale::ms(60000));
}

QTEST_MAIN(tst_KTPreviewTalkDevsim)
#include "tst_ktpreviewtalk_devsim.moc"
