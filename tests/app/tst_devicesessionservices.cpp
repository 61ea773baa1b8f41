// What the sessions ask of the pages, carried out by DeviceSessionServices:
// the session's own channel records of device-login mode, their states and
// the live view's opening, the waiting dialog of a session request, the
// urgent alarm pop-up and the firmware-upgrade dialog.
#include "alarms/dialog_alarm.h"
#include "app/devicesessionservices.h"
#include "comm/deviceiteminfo.h"
#include "comm/ktdevparamwrap.h"
#include "core/languagetable.h"
#include "devices/ktdeviceupdatewidget.h"
#include "model/ktchanneldata.h"
#include "storage/databasewrap.h"
#include "storage/localconfig.h"
#include "widgets/dialogs/waitingdialog.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QtTest>

namespace SessionServicesTest {

// Builds the channel status answer that initChnStatus() is given. A state has no channel number of
// its own: its position in the list ties it to a channel, so {"Online", "Offline"} speaks for
// channels 0 and 1.
QJsonObject channelStates(const QStringList &states)
{
    QJsonArray items;
    for (const QString &state : states)
        items.append(QJsonObject{{"connect_status", state}});
    return QJsonObject{{"result", "success"},
                       {"data", QJsonObject{{"channel_param", QJsonObject{{"items", items}}}}}};
}

// Keeps the order of the list, so a comparison with the result checks the order of the records as
// well as which ones exist.
QList<int> numbersOf(const QList<ktChannelData *> &channels)
{
    QList<int> numbers;
    for (ktChannelData *channel : channels)
        numbers << static_cast<int>(channel->m_channelNo);
    return numbers;
}

// The upgrade dialog content shown now, or null.
KTDeviceUpdateWidget *openUpgradeWidget()
{
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        // A hidden window does not count as open, so the tests can also use a null result as proof
        // that the dialog has ended.
        if (!widget->isVisible())
            continue;
        if (auto *content = widget->findChild<KTDeviceUpdateWidget *>())
            return content;
    }
    return nullptr;
}

QString labelText(QWidget *widget, const char *name)
{
    auto *label = widget->findChild<QLabel *>(QLatin1String(name));
    return label != nullptr ? label->text() : QStringLiteral("<none>");
}

} // namespace SessionServicesTest

// Each test works on a fresh session made by init(). The login mode and the timer intervals live
// outside the session, so cleanup() has to set them again or one test would change the next.
class tst_DeviceSessionServices : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();
    void deviceLoginChannelRecordsFollowTheCount();
    void deviceLoginChannelStates_data();
    void deviceLoginChannelStates();
    void waitingDialogEndsAtItsLimit();
    void waitingDialogClosedByTheAnswer();
    void urgentAlarmPopUp();
    void upgradeDialogFollowsTheDevice();
    void latestVersionDialogConfirmedByTheDevice();

private:
    // Created without a parent and deleted in cleanup(), so the test object owns it; null between
    // tests.
    DeviceIteminfo *m_session = nullptr;
};

void tst_DeviceSessionServices::initTestCase()
{
    LanguageTable::load(qEnvironmentVariable("ZELVO_SOURCE_DIR") + QStringLiteral("/resources/Language/ENU.xml"));
    // Expected texts are looked up by number in this table. A wrong source folder has to stop the
    // run here, before comparisons of texts that were not loaded.
    QVERIFY(LanguageTable::count() > 1900);
    DeviceSessionServices::install();
}

void tst_DeviceSessionServices::init()
{
    deviceLoginMode = 0;
    m_session = new DeviceIteminfo(true, nullptr);
    // The channel records have to carry this number as their m_deviceId.
    m_session->ID = 5;
    m_session->Name = QStringLiteral("recorder");
    m_session->m_DevKind = 3;
}

void tst_DeviceSessionServices::cleanup()
{
    delete m_session;
    m_session = nullptr;
    deviceLoginMode = 0;
    // The intervals are static and outlive the session. Qt Test runs cleanup() after a failed test
    // too, so the 300 ms limit of the waiting test is followed by this call in either case.
    DeviceIteminfo::setTimerIntervals(3000, 3000, 1000);
}

void tst_DeviceSessionServices::cleanupTestCase()
{
    // Sessions that went with table tasks pending waited on "base".
    DataBaseWrap::closeDataBase(QStringLiteral("base"));
}

// Takes one session through growing, shrinking, meaningless and repeated counts. The lists
// compared hold pointers, so equality means the very same records were kept, not equal ones made
// anew.
void tst_DeviceSessionServices::deviceLoginChannelRecordsFollowTheCount()
{
    deviceLoginMode = 1;
    m_session->updateChannelCount(4, 0);
    QCOMPARE(m_session->ChannelNum, 4);
    QCOMPARE(SessionServicesTest::numbersOf(m_session->m_ChnList), (QList<int>{0, 1, 2, 3}));
    // Names count from 1 while channel numbers count from 0: with no analog channels, channel 2 is
    // named with "3".
    QCOMPARE(m_session->m_ChnList.at(2)->name(), LanguageTable::text(1162) + QStringLiteral("3"));
    QCOMPARE(m_session->m_ChnList.at(2)->parent(), m_session);
    QCOMPARE(m_session->m_ChnList.at(2)->m_deviceId, qulonglong(5));
    const QList<ktChannelData *> first = m_session->m_ChnList;
    // A name of its own shows later whether growing the count leaves an existing record's name
    // alone.
    first.at(1)->setName(QStringLiteral("Gate"));

    // More channels: the records kept, the missing ones added.
    m_session->updateChannelCount(6, 2);
    QCOMPARE(m_session->AnalogNum, 2);
    QCOMPARE(SessionServicesTest::numbersOf(m_session->m_ChnList), (QList<int>{0, 1, 2, 3, 4, 5}));
    QCOMPARE(m_session->m_ChnList.mid(0, 4), first);
    QCOMPARE(m_session->m_ChnList.at(1)->name(), QStringLiteral("Gate"));
    // With analog channels the number in the name starts again after them: channel 5 with 2 analog
    // channels gives 5 + 1 - 2 = 4.
    QCOMPARE(m_session->m_ChnList.at(5)->name(), LanguageTable::text(1162) + QStringLiteral("4"));

    // Fewer channels: the rest go.
    QPointer<ktChannelData> dropped(m_session->m_ChnList.at(3));
    m_session->updateChannelCount(2, 0);
    QCOMPARE(SessionServicesTest::numbersOf(m_session->m_ChnList), (QList<int>{0, 1}));
    // The copy in "first" still holds pointers to the two dropped records. From here on just its
    // first two entries may be used.
    QCOMPARE(m_session->m_ChnList, first.mid(0, 2));
    // Waits with the event loop running, so a record that is deleted later rather than at once
    // also passes.
    QTRY_VERIFY(dropped.isNull());

    // Counts that say nothing about the channels change nothing.
    m_session->updateChannelCount(0, 0);
    m_session->updateChannelCount(-1, -1);
    QCOMPARE(m_session->m_ChnList.size(), 2);
    QCOMPARE(m_session->ChannelNum, 2);

    // The same count again makes no second set.
    m_session->updateChannelCount(2, 0);
    QCOMPARE(m_session->m_ChnList, first.mid(0, 2));
}

// A chNo of -1 addresses all channels, and an "opened" list of {-1} means one signal with that
// argument, not one per channel. Online and Connect lead to preview status 1, Offline to 0 and
// Sleep to 6; a sleeping channel still counts as online.
void tst_DeviceSessionServices::deviceLoginChannelStates_data()
{
    QTest::addColumn<int>("chNo");
    QTest::addColumn<int>("type");
    QTest::addColumn<bool>("fromChannelStatus");
    QTest::addColumn<int>("connState");
    QTest::addColumn<QList<int>>("previewStatus");
    QTest::addColumn<QList<bool>>("online");
    QTest::addColumn<QList<int>>("opened");
    // The channels report Online, Offline, Sleep and Connect; every record
    // starts with preview status 4 and offline.
    QTest::newRow("connection states from the channels") << -1 << 0 << true << 0 << QList<int>{1, 0, 6, 1}
                                                         << QList<bool>{true, false, true, true} << QList<int>{-1};
    // Type 1 updates the online flags alone: the preview status stays at 4 in all four records,
    // yet the opening signal is still sent.
    QTest::newRow("alarm states leave the state machines alone") << -1 << 1 << true << 0 << QList<int>{4, 4, 4, 4}
                                                                 << QList<bool>{true, false, true, true}
                                                                 << QList<int>{-1};
    // Channel 2 reports Sleep, so it alone goes to 6 and online; the others keep their starting
    // values although states were reported for them too.
    QTest::newRow("one channel") << 2 << 0 << true << 0 << QList<int>{4, 4, 6, 4}
                                 << QList<bool>{false, false, true, false} << QList<int>{2};
    // The reported states are passed over here: channel 1 said Offline and still becomes 1 and
    // online, because the device's connection state decides for all.
    QTest::newRow("from the device's state: connected") << -1 << 0 << false << 0 << QList<int>{1, 1, 1, 1}
                                                        << QList<bool>{true, true, true, true} << QList<int>{-1};
    QTest::newRow("from the device's state: offline, nothing opened")
        << -1 << 0 << false << 2 << QList<int>{0, 0, 0, 0} << QList<bool>{false, false, false, false}
        << QList<int>();
}

void tst_DeviceSessionServices::deviceLoginChannelStates()
{
    QFETCH(int, chNo);
    QFETCH(int, type);
    QFETCH(bool, fromChannelStatus);
    QFETCH(int, connState);
    QFETCH(QList<int>, previewStatus);
    QFETCH(QList<bool>, online);
    QFETCH(QList<int>, opened);
    deviceLoginMode = 1;
    m_session->m_ParamWrap->init(3, QJsonObject{{"ChannelNum", 4}}, 0, true);
    m_session->m_ParamWrap->initChnStatus(
        SessionServicesTest::channelStates({"Online", "Offline", "Sleep", "Connect"}));
    m_session->updateChannelCount(4, 0);
    // No expected change leads to 4, so a record still at 4 was left untouched.
    for (ktChannelData *channel : qAsConst(m_session->m_ChnList))
        channel->m_previewStatus = 4;
    m_session->m_ConnState = connState;
    // The spy starts after the set-up, so signals from creating the records are not counted.
    QSignalSpy open(m_session, &DeviceIteminfo::openPreviewForDevLogin);
    m_session->updateChannelStates(chNo, type, fromChannelStatus);
    QList<int> statuses;
    QList<bool> onlines;
    for (ktChannelData *channel : qAsConst(m_session->m_ChnList)) {
        statuses << channel->m_previewStatus;
        onlines << channel->m_online;
    }
    QCOMPARE(statuses, previewStatus);
    QCOMPARE(onlines, online);
    QList<int> openedChannels;
    for (const QList<QVariant> &arguments : qAsConst(open))
        openedChannels << arguments.first().toInt();
    // Compares the whole list, so a missing, extra or repeated signal fails as well as a wrong
    // channel.
    QCOMPARE(openedChannels, opened);
}

// startWaitForDialg() returns only when the wait ends, so whatever is checked during the wait is
// scheduled beforehand and runs from the event loop inside that call.
void tst_DeviceSessionServices::waitingDialogEndsAtItsLimit()
{
    DeviceIteminfo::setTimerIntervals(3000, 3000, 1000, 300);
    bool sawDialog = false;
    // Stays at -1 if the scheduled check never ran, which the later range check then catches.
    qint64 secondCall = -1;
    QTimer::singleShot(50, this, [&] {
        WaitingDialog *dialog = m_session->m_WaitDialog;
        sawDialog = dialog != nullptr && dialog->isVisible() && !dialog->isStopped();
        // A second request while one waits returns at once.
        QElapsedTimer clock;
        clock.start();
        m_session->startWaitForDialg();
        secondCall = clock.elapsed();
        QCOMPARE(m_session->m_WaitDialog, dialog);
    });
    QElapsedTimer clock;
    clock.start();
    m_session->startWaitForDialg();
    // The limit is 300 ms; the lower bound leaves room for a timer that fires slightly early.
    QVERIFY(clock.elapsed() >= 250);
    QVERIFY(sawDialog);
    QVERIFY(secondCall >= 0 && secondCall < 250);
    QVERIFY(m_session->m_WaitDialog == nullptr);
    QVERIFY(!m_session->m_WaitTimer->isActive());
}

void tst_DeviceSessionServices::waitingDialogClosedByTheAnswer()
{
    auto *parent = new QWidget;
    QPointer<WaitingDialog> dialog;
    // The answer reports status 500, so an answer that tells of a failure has to end the wait too.
    QTimer::singleShot(50, this, [&] {
        dialog = m_session->m_WaitDialog;
        QCOMPARE(dialog->parentWidget(), parent);
        // The awaited answer arrives.
        m_session->recHttpResp(170, QJsonObject{{"htt_status", 500}}, 0);
    });
    QElapsedTimer clock;
    clock.start();
    m_session->startWaitForDialg(parent);
    // The answer comes after about 50 ms, so a return near this generous bound would mean it did
    // not end the wait.
    QVERIFY(clock.elapsed() < 10000);
    // Checked without waiting: the dialog must already be deleted when startWaitForDialg()
    // returns, not merely hidden.
    QVERIFY(dialog.isNull());
    QVERIFY(m_session->m_WaitDialog == nullptr);
    QVERIFY(parent->findChildren<WaitingDialog *>().isEmpty());
    delete parent;
    // Closing without a dialog does nothing.
    m_session->stopWaitForDialg();
}

// Calls the services directly, without a session. With no Dialog_Alarm in existence the alarm is
// turned down with false; the inner block gives the pop-up a limited life so that both ends can be
// checked.
void tst_DeviceSessionServices::urgentAlarmPopUp()
{
    DeviceSessionServices services;
    QVERIFY(!services.showUrgentAlarm({"t", "device", "kind", "content"}));
    {
        Dialog_Alarm popUp(LanguageTable::text(60));
        QCOMPARE(Dialog_Alarm::instance(), &popUp);
        // The second and third texts, device and kind, identify an alarm. "repeated" matches
        // "first" in both and replaces it, while "other kind" and "other device" each differ in
        // one, which leaves three entries from four calls.
        QVERIFY(services.showUrgentAlarm({"t1", "nvr", "Disk alarm", "first"}));
        QVERIFY(popUp.isVisible());
        QVERIFY(services.showUrgentAlarm({"t2", "nvr", "P2P ID conflict", "other kind"}));
        QVERIFY(services.showUrgentAlarm({"t3", "nvr", "Disk alarm", "repeated"}));
        QVERIFY(services.showUrgentAlarm({"t4", "dvr", "Disk alarm", "other device"}));
        QStringList details;
        for (const UrgentAlarmRecord &record : popUp.pendingAlarms())
            details << record.details;
        // One entry per device and kind; a repeated alarm moves to the end.
        QCOMPARE(details, (QStringList{"other kind", "repeated", "other device"}));
        popUp.closeDialog();
        QVERIFY(popUp.pendingAlarms().isEmpty());
        QVERIFY(!popUp.isVisible());
    }
    // Leaving the block destroyed the pop-up, which has to withdraw itself as the instance.
    QVERIFY(Dialog_Alarm::instance() == nullptr);
}

// recvUpgradeInfo() returns only after the dialog has ended. The zero timer therefore runs while
// the dialog is up and plays both sides: the user's consent, then the device's progress and its
// new login.
void tst_DeviceSessionServices::upgradeDialogFollowsTheDevice()
{
    m_session->m_IsHttps = 2;
    QStringList seen;
    QTimer::singleShot(0, this, [&] {
        KTDeviceUpdateWidget *content = SessionServicesTest::openUpgradeWidget();
        QVERIFY(content != nullptr);
        QCOMPARE(content->currentPage(), 0);
        QCOMPARE(content->mode(), 0);
        seen << SessionServicesTest::labelText(content, "m_LabDevType")
             << SessionServicesTest::labelText(content, "m_LabOldVer")
             << SessionServicesTest::labelText(content, "m_LabNewVer");
        // The model name "<N8>" looks like a tag; as rich text it would vanish from the label.
        QCOMPARE(content->findChild<QLabel *>("m_LabDevType")->textFormat(), Qt::PlainText);
        QSignalSpy consent(content, &KTDeviceUpdateWidget::postUpgradeToDev);
        QPushButton *yes = nullptr;
        // Several buttons can share this object name, so the right one is picked by its text.
        for (QPushButton *button : content->findChildren<QPushButton *>("tablebtn")) {
            if (button->text() == LanguageTable::text(762))
                yes = button;
        }
        QVERIFY(yes != nullptr);
        yes->click();
        QCOMPARE(consent.count(), 1);
        QCOMPARE(consent.first().first().toBool(), false);
        QCOMPARE(content->currentPage(), 2);
        QCOMPARE(SessionServicesTest::labelText(content, "m_LabTip"), LanguageTable::text(517));
        // The wrapper's progress reaches the page, once through the session's relay too.
        emit m_session->m_ParamWrap->updateUpgradeStatus(QJsonObject{{"UpgradeProcess", 40}, {"UpgradeStatus", 3}});
        // Read straight after the signal, so the page has to take progress in at once, without a
        // turn of the event loop.
        QCOMPARE(SessionServicesTest::labelText(content, "m_LabTip"), LanguageTable::text(518));
        emit m_session->m_ParamWrap->updateUpgradeStatus(QJsonObject{{"UpgradeProcess", 100}, {"UpgradeStatus", 0}});
        QCOMPARE(SessionServicesTest::labelText(content, "m_LabTip"), LanguageTable::text(520));
        // The device logs in again after its restart: the dialog ends.
        emit m_session->upgradeOnline();
    });
    m_session->recvUpgradeInfo(QJsonObject{{"OldVersion", "V5.2.1"}, {"NewVersion", "V5.3.0"}, {"model", "<N8>"}});
    // The texts were gathered while the dialog was open, since its labels are gone by now.
    QCOMPARE(seen, (QStringList{"The current device type is <N8>", LanguageTable::text(571).arg("V5.2.1"),
                                LanguageTable::text(572).arg("V5.3.0")}));
    QVERIFY(SessionServicesTest::openUpgradeWidget() == nullptr);
    // Progress after the dialog has gone reaches nothing.
    emit m_session->m_ParamWrap->updateUpgradeStatus(QJsonObject{{"UpgradeStatus", 2}});
}

// With NewFtpUpgradeFile at 0 the dialog opens on page 1 instead of the consent page 0. As above,
// the check runs inside the blocking call, and confirming is what lets that call return.
void tst_DeviceSessionServices::latestVersionDialogConfirmedByTheDevice()
{
    QString latest;
    QTimer::singleShot(0, this, [&] {
        KTDeviceUpdateWidget *content = SessionServicesTest::openUpgradeWidget();
        QVERIFY(content != nullptr);
        QCOMPARE(content->currentPage(), 1);
        latest = SessionServicesTest::labelText(content, "m_LabLatest");
        content->OnBtnOKClicked();
    });
    m_session->recvFtpUpgradeInfo(
        QJsonObject{{"msgType", "getFtpUpgradeInfo"}, {"data", QJsonObject{{"NewFtpUpgradeFile", 0}}}});
    QCOMPARE(latest, LanguageTable::text(549));
    QVERIFY(SessionServicesTest::openUpgradeWidget() == nullptr);
}

QTEST_MAIN(tst_DeviceSessionServices)
#include "tst_devicesessionservices.moc"
