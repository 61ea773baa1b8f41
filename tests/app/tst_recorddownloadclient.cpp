// The real client's record download by file on devsim, driven as an operator
// drives it: channel 1 of recorder "Yard NVR" ticked in the remote playback
// page's tree and searched today (three 20-second files), the page's download
// button opens the dialog, every file checked and downloaded. The recorder
// breaks the first download off after 100 pictures: its row says "Failed"
// with the percent it reached, a failure notice says the device ended the
// download, the part lies under a partial name and nothing under the record's
// own, the other two land under theirs. Downloaded again while the recorder
// turns the client away: the row fails again and the notice says the device
// is offline. Once it is back, a start it leaves unanswered ends within the
// start's time-out (shortened) with a notice that it did not answer. The
// failed rows are saved as screens.
#include "core/languagetable.h"
#include "model/kttreemodel.h"
#include "storage/sqlcipher/sqlcipherdriver.h"
#include "support/clientdriver.h"
#include "support/clientscreen.h"
#include "support/demoinstall.h"
#include "support/devsimprocess.h"
#include "support/privatexdisplay.h"
#include "support/testtimescale.h"
#include "support/widgetprobeclient.h"

#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

namespace {

const QString clientPassword = QStringLiteral("Download#2026");
const QString devicePassword = QStringLiteral("Admin#3091");
const QString recorderId = QStringLiteral("nvrd");
const QString dialogName = QStringLiteral("Widget_Playback_DownloadRecord_File");

QJsonObject recorder()
{
    // Channel 1 recorded today from 10:00:00 to 10:01:00 in three files.
    const QJsonArray spans{
        QJsonObject{{"begin", "10:00:00"}, {"end", "10:01:00"}, {"type", 1}, {"file_seconds", 20}}};
    const QJsonArray recordings{QJsonObject{{"days", QJsonArray{0}}, {"channels", QJsonArray{1}}, {"spans", spans}}};
    const QJsonObject media{
        {"main", QJsonObject{{"codec", "h264"}, {"width", 320}, {"height", 180}, {"bitrate", 200000}}},
        {"sub", QJsonObject{{"codec", "h264"}, {"width", 160}, {"height", 96}, {"bitrate", 100000}}},
        {"loop_seconds", 60}};
    return QJsonObject{{"id", recorderId},
                       {"name", "Yard NVR"},
                       {"class", "nvr"},
                       {"channels", 4},
                       {"media", media},
                       {"recordings", recordings},
                       {"users", QJsonArray{DevsimProcess::user(QStringLiteral("admin"), devicePassword)}}};
}

QString compact(const QJsonValue &value)
{
    if (value.isObject())
        return QString::fromUtf8(QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact));
    if (value.isArray())
        return QString::fromUtf8(QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact));
    return value.toVariant().toString();
}

} // namespace

class tst_RecordDownloadClient : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void cleanup();
    void searchedChannelOpensTheDownloadDialog();
    void brokenDownloadShowsFailedAndKeepsItsPartAside();
    void downloadWhileTheRecorderIsAwayFailsAsOffline();
    void unansweredStartEndsWithinItsTimeOut();

private:
    bool startClient();
    bool clickWidget(const QJsonObject &widget) const
    {
        return widget.value("visible").toBool() && m_screen.click(WidgetProbeClient::rectOf(widget).center());
    }
    bool restPointer() const { return m_screen.moveTo(QPoint(1900, 1060)); }
    QImage shot(const QString &name) const { return m_screen.grab(QStringLiteral("download-") + name); }
    // The playback tree's rows (the one tree shown), expanded ones after
    // their parent, with their check.
    QJsonArray deepTreeRows()
    {
        return m_probe.call({{"cmd", "cells"},
                             {"path", "*"},
                             {"class", "KtTreeView"},
                             {"deep", true},
                             {"roles", QJsonArray{ktTreeModel::RemotePlaybackCheckRole}}})
            .value("rows")
            .toArray();
    }
    // Expands the tree row showing text (a click on its branch arrow).
    bool expandRow(const QString &text);
    QJsonObject treeCell(const QString &text);
    // The download table's rows: each cell's "text" and "rect".
    QJsonArray tableRows() { return m_probe.cells(dialogName + QStringLiteral("/tableWiew")); }
    QString rowState(int row) { return tableRows().at(row).toArray().at(4).toObject().value("text").toString(); }
    QJsonObject dialogButton(const QString &text)
    {
        return m_probe.widgetShowing(dialogName + QStringLiteral("/tablebtn"), text, QStringLiteral("QPushButton"));
    }
    bool idle() { return dialogButton(LanguageTable::text(833)).value("enabled").toBool(); }
    QString recordFolderToday() const
    {
        return QDir::homePath() + QStringLiteral("/Zelvo Pro/video/Download Record/")
            + QDate::currentDate().toString(QStringLiteral("yyyyMMdd"));
    }
    QStringList filesToday(const QString &pattern) const
    {
        return QDir(recordFolderToday()).entryList({pattern}, QDir::Files, QDir::Name);
    }

    QTemporaryDir m_dir;
    PrivateXDisplay m_x;
    ClientDriver m_driver{m_x};
    ClientScreen m_screen{m_driver, m_x, m_dir.path()};
    WidgetProbeClient m_probe{m_dir.filePath(QStringLiteral("probe"))};
    DevsimProcess m_devsim;
    QProcess m_client;
    QJsonObject m_config;
    // The first file's record name, downloaded in the second case.
    QString m_firstRecord;
};

void tst_RecordDownloadClient::initTestCase()
{
    if (!ClientDriver::toolsAvailable())
        QSKIP("needs Xvfb and xdotool");
    QVERIFY(m_dir.isValid());
    LanguageTable::load(qEnvironmentVariable("ZELVO_SOURCE_DIR") + QStringLiteral("/resources/Language/ENU.xml"));
    registerSqlCipherDriver();
    m_config = QJsonObject{{"devices", QJsonArray{recorder()}}};
    QVERIFY2(m_devsim.start(m_config), qPrintable(m_devsim.errorText()));
    QString error;
    QVERIFY2(DemoConfig::installDevices(m_devsim, m_config, m_dir.filePath(QStringLiteral("download.json")), &error),
             qPrintable(error));
    QVERIFY(m_x.start(QSize(1920, 1080)));
    QVERIFY(startClient());
    WAIT_VERIFY(m_devsim.control({{"cmd", "sessions"}, {"device", recorderId}}).value("logins").toInt() > 0, 60000);
}

bool tst_RecordDownloadClient::startClient()
{
    QProcessEnvironment env = m_probe.probeEnvironment();
    // A recorder that turned the client away is tried again soon after it
    // lets it in.
    env.insert(QStringLiteral("ZELVO_KTNET_RETRY_MAX_MS"), QStringLiteral("300"));
    // The download start's 30 s wait becomes 3 s, well before the network
    // library's own 10 s for the answer.
    env.insert(QStringLiteral("ZELVO_REPLY_TIMEOUT_PERCENT"), QStringLiteral("10"));
    if (!m_driver.start(m_client, {QStringLiteral("scale:1")}, env))
        return false;
    if (!m_driver.typeRegistration(clientPassword) || !m_driver.typeLogin(clientPassword))
        return false;
    return QTest::qWaitFor([&] { return !m_driver.findWindow("1920x10").isEmpty(); }, TestTimeScale::ms(60000));
}

void tst_RecordDownloadClient::cleanupTestCase()
{
    ClientDriver::stop(m_client);
    m_x.stop();
}

void tst_RecordDownloadClient::cleanup()
{
    m_screen.grabOnFailure();
}

QJsonObject tst_RecordDownloadClient::treeCell(const QString &text)
{
    for (const QJsonValue &row : deepTreeRows()) {
        const QJsonObject cell = row.toArray().at(0).toObject();
        if (cell.value("text").toString() == text)
            return cell;
    }
    return QJsonObject();
}

bool tst_RecordDownloadClient::expandRow(const QString &text)
{
    for (int attempt = 0; attempt < 3; ++attempt) {
        const int before = deepTreeRows().size();
        const QJsonObject cell = treeCell(text);
        if (cell.isEmpty())
            return false;
        const QRect rect = WidgetProbeClient::rectOf(cell);
        // The branch arrow sits in the indentation left of the row.
        if (!m_screen.click(QPoint(rect.left() - 10, rect.center().y())) || !restPointer())
            return false;
        if (QTest::qWaitFor([&] { return deepTreeRows().size() > before; }, TestTimeScale::ms(10000)))
            return true;
    }
    return false;
}

// Remote playback (F4): the recorder's channel 1 ticked and searched today;
// the page's download button opens the dialog on its three files.
void tst_RecordDownloadClient::searchedChannelOpensTheDownloadDialog()
{
    QVERIFY(!m_driver.waitForFocus("1920x10").isEmpty());
    QVERIFY(m_driver.key(QStringLiteral("F4")));
    QVERIFY(restPointer());
    WAIT_VERIFY(!deepTreeRows().isEmpty(), 30000);
    QJsonArray rows = deepTreeRows();
    const QString root = rows.at(0).toArray().at(0).toObject().value("text").toString();
    if (rows.size() == 1)
        QVERIFY(expandRow(root));
    WAIT_VERIFY(!treeCell(QStringLiteral("Yard NVR")).isEmpty(), 30000);
    if (treeCell(QStringLiteral("Yard NVR")).value("depth").toInt() >= 0 && deepTreeRows().size() < 4)
        QVERIFY(expandRow(QStringLiteral("Yard NVR")));
    // The recorder's first channel: the row after the recorder's.
    QString channelText;
    WAIT_VERIFY(
        [&] {
            rows = deepTreeRows();
            for (int i = 0; i + 1 < rows.size(); ++i) {
                if (rows.at(i).toArray().at(0).toObject().value("text").toString() == QLatin1String("Yard NVR")) {
                    channelText = rows.at(i + 1).toArray().at(0).toObject().value("text").toString();
                    return rows.at(i + 1).toArray().at(0).toObject().value("depth").toInt()
                        > rows.at(i).toArray().at(0).toObject().value("depth").toInt();
                }
            }
            return false;
        }(),
        30000);
    const auto checked = [&] {
        const QJsonObject cell = treeCell(channelText);
        return cell.value("roles").toObject().value(QString::number(ktTreeModel::RemotePlaybackCheckRole)).toInt() == 2;
    };
    // The check box is drawn at the row's start; a click that reaches the
    // tree while its busy dialog runs is lost.
    for (int attempt = 0; attempt < 5 && !checked(); ++attempt) {
        const QRect rect = WidgetProbeClient::rectOf(treeCell(channelText));
        QVERIFY(m_screen.click(QPoint(rect.left() + 10, rect.center().y())) && restPointer());
        if (QTest::qWaitFor(checked, TestTimeScale::ms(5000)))
            break;
    }
    QVERIFY2(checked(), qPrintable(compact(treeCell(channelText))));

    // The page's search button goes by the style sheet's name for its buttons.
    QVERIFY(clickWidget(m_probe.widgetShowing(QStringLiteral("tablebtn"), LanguageTable::text(764),
                                              QStringLiteral("QPushButton")))
            && restPointer());
    WAIT_COMPARE(m_devsim.control({{"cmd", "record_requests"}, {"device", recorderId}})
                     .value("requests")
                     .toArray()
                     .size()
                     > 0,
                 true, 30000);
    // Download once the search has put the files on the window's timeline
    // (before, the page says the window has no record).
    WAIT_VERIFY(
        [&] {
            if (m_probe.visible(dialogName))
                return true;
            if (!clickWidget(m_probe.widget(QStringLiteral("m_pBtnDownload"))) || !restPointer())
                return false;
            return QTest::qWaitFor([&] { return m_probe.visible(dialogName); }, TestTimeScale::ms(3000));
        }(),
        60000);
    WAIT_COMPARE(tableRows().size(), 3, 30000);
    for (int row = 0; row < 3; ++row)
        QCOMPARE(rowState(row), LanguageTable::text(835));
    shot(QStringLiteral("dialog"));
}

// The recorder closes the first download after 100 pictures (4 of its 20
// seconds): the row says it failed with the percent it reached, the notice
// says why in the failure look; the part lies under a partial name, nothing
// under the record's own, and the two whole files under theirs.
void tst_RecordDownloadClient::brokenDownloadShowsFailedAndKeepsItsPartAside()
{
    QVERIFY(m_probe.visible(dialogName));
    QVERIFY(clickWidget(m_probe.widget(dialogName + QStringLiteral("/tableWiew/*"), QStringLiteral("QCheckBox"))));
    QVERIFY(restPointer());
    WAIT_VERIFY(rowState(0) == LanguageTable::text(836) && rowState(2) == LanguageTable::text(836), 30000);
    const QJsonObject armed = m_devsim.control(
        {{"cmd", "record_drop"}, {"device", recorderId}, {"kind", "download"}, {"after_frames", 100}});
    QVERIFY2(armed.contains("applied"), qPrintable(compact(armed)));
    m_probe.clearNotices();
    m_probe.watch(dialogName + QStringLiteral("/tableWiew"));
    QVERIFY(clickWidget(dialogButton(LanguageTable::text(833))) && restPointer());
    WAIT_VERIFY(!idle(), 30000);
    WAIT_VERIFY(idle(), 120000);

    const QString failed = rowState(0);
    QVERIFY2(failed.startsWith(QLatin1String("Failed (")) && failed.endsWith(QLatin1String("%)"))
                 && failed != QLatin1String("Failed (0%)") && failed != QLatin1String("Failed (100%)"),
             qPrintable(failed));
    QCOMPARE(rowState(1), LanguageTable::text(838));
    QCOMPARE(rowState(2), LanguageTable::text(838));
    QCOMPARE(m_probe.failureNotices(), QStringList{QStringLiteral("Download failed. The device ended the download.")});
    QCOMPARE(m_probe.notices(), m_probe.failureNotices());
    QVERIFY(m_probe.enabled(dialogName + QStringLiteral("/tableWiew/*")));
    shot(QStringLiteral("failed-row-device-ended"));

    // On disk: two whole records and one partial file, not under its record's name.
    const QStringList whole = filesToday(QStringLiteral("*.rf"));
    const QStringList partial = filesToday(QStringLiteral("*.part"));
    QCOMPARE(whole.size(), 2);
    QCOMPARE(partial.size(), 1);
    m_firstRecord = recordFolderToday() + QLatin1Char('/') + partial.first().chopped(5);
    QVERIFY2(m_firstRecord.endsWith(QLatin1String("100000.rf")), qPrintable(m_firstRecord));
    QVERIFY(!QFileInfo::exists(m_firstRecord));
    QVERIFY(QFileInfo(recordFolderToday() + QLatin1Char('/') + partial.first()).size() > 0);
}

// Downloaded again while the recorder is away (its links closed, new ones
// refused): the file fails at once, the notice says the device is offline,
// and the dialog is ready again; nothing takes the record's name. Once the
// recorder is back the failed file comes whole and takes its name.
void tst_RecordDownloadClient::downloadWhileTheRecorderIsAwayFailsAsOffline()
{
    QVERIFY(m_probe.visible(dialogName));
    QVERIFY(idle());
    QVERIFY(!m_devsim.control({{"cmd", "refuse"}, {"device", recorderId}, {"on", true}}).isEmpty());
    QVERIFY(!m_devsim.control({{"cmd", "drop"}, {"device", recorderId}}).isEmpty());
    const QString offline = QStringLiteral("Download failed. The device is offline.");
    // Pressed until the client has seen the recorder go (a press before that
    // fails on the refused link, as the device ending the download, or ends
    // as the device goes).
    WAIT_VERIFY(
        [&] {
            m_probe.clearNotices();
            if (!clickWidget(dialogButton(LanguageTable::text(833))) || !restPointer())
                return false;
            return QTest::qWaitFor([&] { return idle() && !m_probe.failureNotices().isEmpty(); },
                                   TestTimeScale::ms(15000))
                && m_probe.notices() == QStringList{offline} && m_probe.failureNotices() == QStringList{offline}
                && rowState(0) == QLatin1String("Failed (0%)");
        }(),
        120000);
    QCOMPARE(rowState(1), LanguageTable::text(838));
    shot(QStringLiteral("failed-row-offline"));
    QVERIFY(!QFileInfo::exists(m_firstRecord));
    QCOMPARE(filesToday(QStringLiteral("*.rf")).size(), 2);

    // The recorder lets the client in again.
    QVERIFY(!m_devsim.control({{"cmd", "refuse"}, {"device", recorderId}, {"on", false}}).isEmpty());
    WAIT_VERIFY(
        [&] {
            if (!clickWidget(dialogButton(LanguageTable::text(833))) || !restPointer())
                return false;
            return QTest::qWaitFor([&] { return idle() && rowState(0) != LanguageTable::text(836); },
                                   TestTimeScale::ms(15000))
                && rowState(0) == LanguageTable::text(838);
        }(),
        120000);
    QVERIFY(QFileInfo(m_firstRecord).size() > 0);
    QVERIFY(filesToday(QStringLiteral("*.part")).isEmpty());
    QCOMPARE(filesToday(QStringLiteral("*.rf")).size(), 3);
    shot(QStringLiteral("all-done"));
}

// The recorder holds back its answer to the start of a download: the row
// fails within the start's time-out and the notice says the device did not
// answer in time; nothing is left waiting.
void tst_RecordDownloadClient::unansweredStartEndsWithinItsTimeOut()
{
    QVERIFY(m_probe.visible(dialogName));
    QVERIFY(idle());
    // The first file unchecked and checked again: waiting once more.
    const auto checkFirst = [&] {
        const QRect cell = WidgetProbeClient::rectOf(tableRows().at(0).toArray().at(0).toObject());
        // The box sits a quarter of the way across the cell.
        return m_screen.click(QPoint(cell.left() + cell.width() / 4, cell.center().y())) && restPointer();
    };
    QVERIFY(checkFirst());
    WAIT_COMPARE(rowState(0), LanguageTable::text(835), 30000);
    QVERIFY(checkFirst());
    WAIT_COMPARE(rowState(0), LanguageTable::text(836), 30000);

    m_devsim.control({{"cmd", "record_delay"}, {"device", recorderId}, {"ms", 600000}});
    m_probe.clearNotices();
    QVERIFY(clickWidget(dialogButton(LanguageTable::text(833))) && restPointer());
    WAIT_VERIFY(!idle(), 30000);
    WAIT_COMPARE(m_devsim.recordSessions(recorderId).value("downloads").toInt(), 1, 30000);
    WAIT_VERIFY(idle(), 60000);
    m_devsim.control({{"cmd", "record_delay"}, {"device", recorderId}, {"ms", 0}});
    QCOMPARE(rowState(0), QStringLiteral("Failed (0%)"));
    QCOMPARE(m_probe.failureNotices(), QStringList{QStringLiteral("Download failed. The device did not answer in time.")});
    QCOMPARE(m_probe.notices(), m_probe.failureNotices());
    shot(QStringLiteral("failed-row-no-answer"));
    // The download was given back to the recorder.
    WAIT_COMPARE(m_devsim.recordSessions(recorderId).value("downloads").toInt(), 0, 30000);
}

QTEST_GUILESS_MAIN(tst_RecordDownloadClient)
#include "tst_recorddownloadclient.moc"
