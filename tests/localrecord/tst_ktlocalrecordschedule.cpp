// The local recording page: its two tabs, and the recording hot key, which
// checks and starts every listed channel, stops them at the next press, and
// alone moves the page's recording state.

#include "core/languagetable.h"
#include "core/model_servicelocator.h"
#include "localrecord/recording/ktlocalrecmanger.h"
#include "localrecord/recording/ktlocalrecordschedule.h"
#include "localrecord/recording/localrecoperatmodel.h"
#include "localrecord/recording/localrecordschedulewidget.h"
#include "model/ktchanneldata.h"
#include "storage/ktuser.h"
#include "storage/sqlcipher/sqlcipherdriver.h"
#include "widgets/dialogs/model_msghelper.h"
#include "widgets/dialogs/widget_popup.h"

#include "support/basequeries.h"

#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

// The tests run in the order declared, and that order counts. Channels listed by listChannels()
// stay in the shared LocalRecOperatModel until cleanupTestCase(), so the test that needs an empty
// list comes before those that fill it.
class tst_KtLocalRecordSchedule : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();
    void opensWithTwoTabs();
    void hotKeyWithoutChannelsOnlyTells();
    void hotKeyStartsThenStopsEveryChannel();
    void recordingStateFollowsOnlyTheHotKey();

private:
    QPushButton *managerButton(ktLocalRecordSchedule &page, int textId) const;
    QString lastNotice() const;
    void listChannels();

    QTemporaryDir m_dir;
    std::unique_ptr<Model_ServiceLocator> m_locator;
    QList<ktChannelData *> m_channels;
};

void tst_KtLocalRecordSchedule::initTestCase()
{
    QVERIFY(m_dir.isValid());
    LanguageTable::load(qEnvironmentVariable("ZELVO_SOURCE_DIR") + QStringLiteral("/resources/Language/ENU.xml"));
    // Buttons and notices are recognised by these texts. With an empty one, managerButton() could
    // match a button without a caption and a notice check could pass on two empty strings.
    for (int id : {1069, 1070, 1149, 1150, 1486})
        QVERIFY2(!LanguageTable::text(id).isEmpty(), qPrintable(QString::number(id)));
    registerSqlCipherDriver();
    QVERIFY(BaseQueries::startFromTemplate(QStringLiteral("Local"), m_dir.filePath(QStringLiteral("Local.db"))));
    m_locator = std::make_unique<Model_ServiceLocator>();
    Model_ServiceLocator::createCoreObjects(m_locator.get());
    Model_ServiceLocator::createObjects(m_locator.get());
    // A minute of show time keeps a notice up until lastNotice() has read it.
    Model_MsgHelper::instance()->setShowTimes(60000, 60000);
    qRegisterMetaType<ktChannelData *>();
    auto *user = new KTUser;
    user->ID = 1;
    user->Type = 0;
    QVERIFY(Model_ServiceLocator::setCurrentUser(user) != nullptr);
}

// Runs before each test and replaces the current notice with "-", so lastNotice() cannot pick up
// one left by the test before.
void tst_KtLocalRecordSchedule::init()
{
    Model_MsgHelper::instance()->showMessage(QStringLiteral("-"), NoticeKind::Information);
}

// The model holds plain pointers to the channels, so they are taken out of it before they are
// deleted.
void tst_KtLocalRecordSchedule::cleanupTestCase()
{
    for (ktChannelData *channel : qAsConst(m_channels))
        LocalRecOperatModel::instance()->removeChannel(channel);
    qDeleteAll(m_channels);
    Model_ServiceLocator::setCurrentUser(nullptr);
}

// Searches the recording manager's whole widget tree, not the strategy tab, and returns the first
// button with that text, or nullptr if none has it.
QPushButton *tst_KtLocalRecordSchedule::managerButton(ktLocalRecordSchedule &page, int textId) const
{
    for (QPushButton *button : page.recordManager()->findChildren<QPushButton *>()) {
        if (button->text() == LanguageTable::text(textId))
            return button;
    }
    return nullptr;
}

QString tst_KtLocalRecordSchedule::lastNotice() const
{
    Widget_Popup *popup = Model_MsgHelper::instance()->popupWindow();
    return popup != nullptr ? popup->textLabel()->text() : QString();
}

// Two channels with a strategy, unchecked and switched off, in the manager's table.
void tst_KtLocalRecordSchedule::listChannels()
{
    // The channels are made once and kept for later tests, without a parent, so cleanupTestCase()
    // deletes them. Ids 201 and 202 become "Dock 1" and "Dock 2".
    if (m_channels.isEmpty()) {
        for (qulonglong id : {201ULL, 202ULL}) {
            auto *channel = new ktChannelData(nullptr);
            channel->m_id = id;
            channel->setName(QStringLiteral("Dock %1").arg(id - 200));
            channel->m_recordStrategyId = 1;
            m_channels << channel;
            // Setting a status is what lists the channel in the model; no other call here adds it.
            LocalRecOperatModel::instance()->setStatus(channel, 10);
        }
    }
    // Done on every call, since a start in an earlier test leaves the channels checked.
    for (ktChannelData *channel : qAsConst(m_channels)) {
        channel->m_localRecordState = 0;
        channel->m_localRecordFlag = false;
    }
}

void tst_KtLocalRecordSchedule::opensWithTwoTabs()
{
    ktLocalRecordSchedule page;
    QCOMPARE(page.objectName(), QStringLiteral("ktLocalRecordSchedule"));
    QTabWidget *tabs = page.findChild<QTabWidget *>(QStringLiteral("tabWidget"));
    QVERIFY(tabs != nullptr);
    QCOMPARE(tabs->count(), 2);
    QCOMPARE(tabs->widget(0), static_cast<QWidget *>(page.recordManager()));
    QCOMPARE(tabs->widget(1), static_cast<QWidget *>(page.strategyEditor()));
    QCOMPARE(tabs->tabText(0), LanguageTable::text(1149));
    QCOMPARE(tabs->tabText(1), LanguageTable::text(1150));
    QCOMPARE(tabs->tabBar()->objectName(), QStringLiteral("tabbar"));
    // Checked before the style sheet is applied, so this is the colour the page sets by itself.
    QCOMPARE(page.palette().color(QPalette::Window), QColor(245, 247, 248));
    QVERIFY(!page.isRecording());

    // As the program shows it: under its style sheet.
    QFile qss(QStringLiteral(":/qss/res/darkgreen/Quillon_gray1.qss"));
    QVERIFY(qss.open(QIODevice::ReadOnly));
    qApp->setStyleSheet(QString::fromUtf8(qss.readAll()));
    page.resize(1045, 697);
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    tabs->setCurrentIndex(1);
    const QString path = qEnvironmentVariable("ZELVO_SCREENSHOT");
    if (!path.isEmpty())
        QVERIFY(page.grab().save(path));
    // The style sheet belongs to the whole application, so it is taken off again for the tests
    // that follow.
    qApp->setStyleSheet(QString());
}

void tst_KtLocalRecordSchedule::hotKeyWithoutChannelsOnlyTells()
{
    // Once channels are listed, the empty case can no longer be shown, so the test is skipped
    // rather than failed.
    if (!m_channels.isEmpty())
        QSKIP("runs before any channel is listed");
    ktLocalRecordSchedule page;
    QVERIFY(!page.recordManager()->hasChannels());
    page.toggleRecording();
    QCOMPARE(lastNotice(), LanguageTable::text(1486));
    QVERIFY(!page.isRecording());
}

// Follows one full cycle: the first press checks and starts, the second sends the stop and locks
// both buttons, and the completion signal unlocks them.
void tst_KtLocalRecordSchedule::hotKeyStartsThenStopsEveryChannel()
{
    listChannels();
    ktLocalRecordSchedule page;
    QVERIFY(page.recordManager()->hasChannels());
    QPushButton *start = managerButton(page, 1070);
    QPushButton *stop = managerButton(page, 1069);
    QVERIFY(start != nullptr && stop != nullptr);

    page.toggleRecording();
    QVERIFY(page.isRecording());
    // Every listed channel is checked for the start, whether or not a record
    // disk lets it start now.
    for (ktChannelData *channel : qAsConst(m_channels))
        QCOMPARE(channel->m_localRecordState, 2);
    QVERIFY(start->isEnabled());

    page.toggleRecording();
    QVERIFY(!page.isRecording());
    // The stop is on its way to the recorder: the buttons wait for it.
    QVERIFY(!start->isEnabled());
    QVERIFY(!stop->isEnabled());
    // The test gives the recorder's answer itself by emitting the signal, so the unlocking is
    // checked without waiting for a real recording to end.
    emit LocalRecOperatModel::instance()->StopRecordComplete();
    QVERIFY(start->isEnabled());
}

// The buttons work on the channels but leave isRecording() alone. After a click on the start
// button the next hot key press therefore still counts as a start, and after a click on the stop
// button the page still says it is recording.
void tst_KtLocalRecordSchedule::recordingStateFollowsOnlyTheHotKey()
{
    listChannels();
    {
        ktLocalRecordSchedule page;
        managerButton(page, 1070)->click();
        QVERIFY(!page.isRecording());
        page.toggleRecording();
        QVERIFY(page.isRecording());
        managerButton(page, 1069)->click();
        QVERIFY(page.isRecording());
        // Completes the stop just clicked, before the page goes away at the end of the block.
        emit LocalRecOperatModel::instance()->StopRecordComplete();
    }
    // A page opened again starts from not recording.
    ktLocalRecordSchedule again;
    QVERIFY(!again.isRecording());
    again.toggleRecording();
    QVERIFY(again.isRecording());
}

QTEST_MAIN(tst_KtLocalRecordSchedule)
#include "tst_ktlocalrecordschedule.moc"
