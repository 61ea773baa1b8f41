#include "alarms/alarmlistdialog.h"
#include "alarms/dialog_alarm.h"
#include "alarms/dialog_alarmbar.h"
#include "app/devicesessionservices.h"
#include "comm/deviceiteminfo.h"
#include "core/languagetable.h"
#include "storage/databasewrap.h"
#include "storage/localconfig.h"
#include "storage/sqlcipher/sqlcipherdriver.h"
#include "widgets/dialogs/dialog_base.h"
#include "widgets/dialogs/dialog_titlebar.h"

#include <QApplication>
#include <QJsonArray>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

#include "comm/byteblock.h"
#include "support/basequeries.h"
#include "support/devsimprocess.h"
#include "support/recordingsessionlistener.h"
#include "support/testtimescale.h"

namespace {

const char kPassword[] = "Camera#2024";

// The session's services as the test needs them: recorded, except the
// urgent alarms, which go the client's own way to the pop-up.
class UrgentListener : public RecordingSessionListener
{
public:
    bool showUrgentAlarm(const QStringList &row) override { return m_services.showUrgentAlarm(row); }

private:
    DeviceSessionServices m_services;
};

// The recorder's disk record (message 213): status, serial, time.
QByteArray diskReport(int status, int second)
{
    return ByteBlock(44).u8(0, quint8(status)).text(4, "SN-7").time(36, 2024, 6, 3, 9, 8, second);
}

QStringList details(const Dialog_Alarm &popUp)
{
    QStringList texts;
    for (const UrgentAlarmRecord &record : popUp.pendingAlarms())
        texts << record.details;
    return texts;
}

} // namespace

// A recorder's disk alarms reach the urgent-alarm bar through a real session;
// the list closed by its close button acknowledges what it showed, not an
// alarm of the same disk that came while it was open.
class tst_UrgentAlarmDevsim : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void diskAlarmLightsTheBarAndTheListAcknowledgesWhatItShowed();

private:
    QTemporaryDir m_dir;
    DevsimProcess m_devsim;
};

void tst_UrgentAlarmDevsim::initTestCase()
{
    QVERIFY(m_dir.isValid());
    LanguageTable::load(qEnvironmentVariable("ZELVO_SOURCE_DIR") + QStringLiteral("/resources/Language/ENU.xml"));
    registerSqlCipherDriver();
    QVERIFY(BaseQueries::startFromTemplate(QStringLiteral("base"), m_dir.filePath(QStringLiteral("base.db"))));
    QVERIFY(BaseQueries::startFromTemplate(QStringLiteral("Alarm"), m_dir.filePath(QStringLiteral("Alarm.db"))));
    deviceLoginMode = 0;
    const QJsonObject device{{"id", "rec"},
                             {"class", "nvr"},
                             {"channels", 2},
                             {"users", QJsonArray{DevsimProcess::user("admin", kPassword)}}};
    QVERIFY2(m_devsim.start(QJsonObject{{"devices", QJsonArray{device}}}), qPrintable(m_devsim.errorText()));
}

void tst_UrgentAlarmDevsim::cleanupTestCase()
{
    for (const char *name : {"Alarm", "base"})
        DataBaseWrap::closeDataBase(QLatin1String(name));
}

void tst_UrgentAlarmDevsim::diskAlarmLightsTheBarAndTheListAcknowledgesWhatItShowed()
{
    UrgentListener listener;
    Dialog_Alarm popUp(LanguageTable::text(60));
    popUp.hide();
    DeviceIteminfo session(true, nullptr);
    session.ID = 5;
    session.Name = QStringLiteral("rec");
    session.Address = QStringLiteral("127.0.0.1");
    session.Port = static_cast<quint16>(m_devsim.devicePort("rec"));
    session.User = QStringLiteral("admin");
    session.Password = QString::fromLatin1(kPassword);
    session.login(0, 1, QString());
    QTRY_COMPARE_WITH_TIMEOUT(session.m_LoginStatus, 1, TestTimeScale::ms(60000));

    QCOMPARE(m_devsim.pushMessage("rec", 213, diskReport(4, 1)), 1);
    QTRY_VERIFY_WITH_TIMEOUT(popUp.isVisible(), TestTimeScale::ms(60000));
    QCOMPARE(popUp.pendingAlarms().size(), 1);
    const UrgentAlarmRecord shown = popUp.pendingAlarms().first();
    QCOMPARE(shown.deviceName, QStringLiteral("rec"));
    QCOMPARE(shown.kind, LanguageTable::text(71));
    QCOMPARE(shown.details, QStringLiteral("HddSN: SN-7 ") + LanguageTable::text(98));

    // While the list is open the disk's state changes again: the new alarm
    // takes the shown one's place at the end of the pending list.
    const QString later = QStringLiteral("HddSN: SN-7 ") + LanguageTable::text(26);
    bool listed = false;
    QTimer::singleShot(0, &popUp, [&] {
        auto *dialog = qobject_cast<Dialog_Base *>(QApplication::activeModalWidget());
        QVERIFY(dialog);
        auto *list = qobject_cast<AlarmListDialog *>(dialog->content());
        QVERIFY(list);
        listed = list->model()->rowCount() == 1 && list->model()->item(0, 4)->text() == shown.details;
        QCOMPARE(m_devsim.pushMessage("rec", 213, diskReport(5, 2)), 1);
        QVERIFY(QTest::qWaitFor([&] { return details(popUp) == QStringList{later}; }, TestTimeScale::ms(60000)));
        auto *close = dialog->titleBar()->findChild<QToolButton *>(QStringLiteral("toolbutton"));
        QVERIFY(close);
        close->click();
    });
    QTest::mouseClick(popUp.bar(), Qt::LeftButton);
    QVERIFY(listed);
    // The alarm that came meanwhile is still pending, and lit the bar again.
    QCOMPARE(details(popUp), QStringList{later});
    QVERIFY(popUp.isVisible());

    session.logout(false);
}

QTEST_MAIN(tst_UrgentAlarmDevsim)
#include "tst_urgentalarmdevsim.moc"
