// The real client's AI configuration window (page 18) on devsim's recorder
// "A" (HTTP side, "Group 1" of six faces), driven with the real pointer
// where the operator meets a refusal or a device that goes away: a face
// database file A refuses is reported as a failed import, not as a full bar;
// faces deleted in the group face editor leave the grid at once with one
// success notice and are not deleted twice; a delete while A drops off, and
// an import A never answers, end with one failure within the request's
// time-out, shortened here to a tenth (ZELVO_REPLY_TIMEOUT_PERCENT).
#include "core/languagetable.h"
#include "storage/sqlcipher/sqlcipherdriver.h"
#include "support/clientdriver.h"
#include "support/clientscreen.h"
#include "support/demoinstall.h"
#include "support/devsimprocess.h"
#include "support/probedinput.h"
#include "support/privatexdisplay.h"
#include "support/testtimescale.h"
#include "support/widgetprobeclient.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>

namespace {

const QString dbDeleteClientPassword = QStringLiteral("Library#2044");
const QString dbDeleteDevicePassword = QStringLiteral("Admin#2044");
const QString dbDeleteEditor = QStringLiteral("ktChangeGroupFace");
const QString dbDeleteDialog = QStringLiteral("KTFaceConfigDeviceDialog");
const QString dbTransferDialog = QStringLiteral("KTFaceConfigBackupDataBaseDialog");

// The notice of a failed wait, as the client words it ("Delete failed. The
// device is offline.").
QString dbDeleteFailureText(const QString &what, int reasonId)
{
    return LanguageTable::text(2033).arg(what, LanguageTable::text(reasonId));
}

QJsonObject dbDeleteNetwork()
{
    const QJsonObject ai{{"groups", QJsonArray{QJsonObject{{"Id", 1}, {"Name", "Group 1"}, {"Policy", 0},
                                                           {"CanDel", 1}, {"Enabled", 1}, {"faces", 6}}}}};
    return QJsonObject{
        {"devices",
         QJsonArray{QJsonObject{{"id", "nvra"}, {"name", "A"}, {"class", "nvr"}, {"channels", 2}, {"ai", ai},
                                {"device_info", QJsonObject{{"support_face_config", true}}},
                                {"users", QJsonArray{DevsimProcess::user(QStringLiteral("admin"),
                                                                         dbDeleteDevicePassword)}}}}}};
}

} // namespace

class tst_FaceDbDeleteClient : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void cleanup();
    void refusedImportIsAFailedImport();
    void editorDeleteRemovesTheFacesOnce();
    void deleteWhileTheDeviceDropsFailsOnce();
    void importTheDeviceNeverAnswersFailsInTime();

private:
    bool startClient();
    QImage shot(const QString &name) const { return m_screen.grab(QStringLiteral("facedb-") + name); }
    bool clickWidget(const QJsonObject &widget) const
    {
        return widget.value("visible").toBool() && m_screen.click(WidgetProbeClient::rectOf(widget).center());
    }
    bool waitGone()
    {
        return QTest::qWaitFor([&] { return !m_probe.visible(QStringLiteral("*"), QStringLiteral("WaitingDialog")); },
                               TestTimeScale::ms(30000));
    }
    bool closeDialog(const QString &title)
    {
        for (const QJsonValue &button : m_probe.widgets(QStringLiteral("dialog_titlebar/toolbutton"))) {
            const QJsonObject b = button.toObject();
            if (b.value("visible").toBool() && b.value("window").toString() == title)
                return clickWidget(b);
        }
        return false;
    }
    QList<QJsonObject> pageButtons();
    QStringList listNames();
    bool clickListEntry(const QString &name);
    // The database page's cell of A's two buttons, once A shows logged in.
    QJsonObject databaseCellOfA();
    // Opens the import of the database page for A and gives it the file.
    bool importIntoA(const QString &file);
    QList<qint64> heldFaceIds();
    int removalsHeard();
    QList<QRect> faceTiles();
    QJsonArray deleteRowOfA();
    bool aLoggedIn()
    {
        const QJsonObject s = m_devsim.control({{"cmd", "sessions"}, {"device", "nvra"}});
        return s.value("logins").toInt() > 0 && s.value("web_sessions").toInt() > 0;
    }

    QTemporaryDir m_dir;
    PrivateXDisplay m_x;
    ClientDriver m_driver{m_x};
    ClientScreen m_screen{m_driver, m_x, m_dir.path()};
    WidgetProbeClient m_probe{m_dir.filePath(QStringLiteral("probe"))};
    DevsimProcess m_devsim;
    QProcess m_client;
    bool m_editorOpen = false;
};

void tst_FaceDbDeleteClient::initTestCase()
{
    if (!ClientDriver::toolsAvailable())
        QSKIP("needs Xvfb and xdotool");
    QVERIFY(m_dir.isValid());
    LanguageTable::load(qEnvironmentVariable("ZELVO_SOURCE_DIR") + QStringLiteral("/resources/Language/ENU.xml"));
    registerSqlCipherDriver();
    const QJsonObject config = dbDeleteNetwork();
    QVERIFY2(m_devsim.start(config), qPrintable(m_devsim.errorText()));
    QString error;
    QVERIFY2(DemoConfig::installDevices(m_devsim, config, m_dir.filePath(QStringLiteral("facedb.json")), &error),
             qPrintable(error));
    QVERIFY(m_x.start(QSize(1920, 1080)));
    QVERIFY(startClient());
    WAIT_VERIFY(aLoggedIn(), 60000);
    WAIT_VERIFY(m_probe.invoke(QStringLiteral("*"), QStringLiteral("MainWindow"), QStringLiteral("openSubWindow"), 18),
                30000);
    WAIT_VERIFY(m_probe.visible(QStringLiteral("ktRecognition/m_pListGroup")), 30000);
    WAIT_COMPARE(listNames(), QStringList{QStringLiteral("A")}, 30000);
    QVERIFY(clickListEntry(QStringLiteral("A")));
    WAIT_VERIFY(m_probe.visible(QStringLiteral("ktRecognition/m_pModelView")), 30000);
    QVERIFY(waitGone());
}

bool tst_FaceDbDeleteClient::startClient()
{
    QProcessEnvironment env = m_probe.probeEnvironment();
    // Every wait on a device answer lasts a tenth of its time-out; a dropped
    // device is logged in again soon after it takes connections again.
    env.insert(QStringLiteral("ZELVO_REPLY_TIMEOUT_PERCENT"), QStringLiteral("10"));
    env.insert(QStringLiteral("ZELVO_KTNET_RETRY_MAX_MS"), QStringLiteral("300"));
    if (!m_driver.start(m_client, {QStringLiteral("scale:1")}, env))
        return false;
    if (!m_driver.typeRegistration(dbDeleteClientPassword) || !m_driver.typeLogin(dbDeleteClientPassword))
        return false;
    return QTest::qWaitFor([&] { return !m_driver.findWindow("1920x10").isEmpty(); }, TestTimeScale::ms(60000));
}

void tst_FaceDbDeleteClient::cleanupTestCase()
{
    ClientDriver::stop(m_client);
    m_x.stop();
}

void tst_FaceDbDeleteClient::cleanup()
{
    m_screen.grabOnFailure();
    for (const char *path : {"/API/AI/Faces/Remove", "/API/AI/MaintainDB/Config"})
        m_devsim.control({{"cmd", "script_http"}, {"device", "nvra"}, {"path", path}, {"clear", true}});
    m_devsim.control({{"cmd", "refuse"}, {"device", "nvra"}, {"on", false}});
    m_devsim.control({{"cmd", "maintain"}, {"device", "nvra"}, {"clear", true}});
}

QList<QJsonObject> tst_FaceDbDeleteClient::pageButtons()
{
    QList<QJsonObject> buttons;
    for (const QJsonValue &button : m_probe.widgets(QStringLiteral("ktRecognition/tabbutton"))) {
        if (button.toObject().value("visible").toBool())
            buttons << button.toObject();
    }
    std::sort(buttons.begin(), buttons.end(), [](const QJsonObject &a, const QJsonObject &b) {
        return WidgetProbeClient::rectOf(a).top() < WidgetProbeClient::rectOf(b).top();
    });
    return buttons;
}

QStringList tst_FaceDbDeleteClient::listNames()
{
    QStringList names;
    for (const QJsonValue &row : m_probe.cells(QStringLiteral("ktRecognition/m_pListGroup")))
        names << row.toArray().at(0).toObject().value("text").toString();
    return names;
}

bool tst_FaceDbDeleteClient::clickListEntry(const QString &name)
{
    for (const QJsonValue &row : m_probe.cells(QStringLiteral("ktRecognition/m_pListGroup"))) {
        const QJsonObject cell = row.toArray().at(0).toObject();
        if (cell.value("text").toString() == name)
            return m_screen.click(WidgetProbeClient::rectOf(cell).center());
    }
    return false;
}

QJsonObject tst_FaceDbDeleteClient::databaseCellOfA()
{
    for (const QJsonValue &row : m_probe.cells(QStringLiteral("ktRecognition/m_pDataView"))) {
        const QJsonArray cells = row.toArray();
        if (cells.at(1).toObject().value("text").toString() == QLatin1String("A")
            && cells.at(2).toObject().value("text").toString() == QLatin1String("1")
            && WidgetProbeClient::rectOf(cells.at(3).toObject()).width() > 60)
            return cells.at(3).toObject();
    }
    return QJsonObject();
}

bool tst_FaceDbDeleteClient::importIntoA(const QString &file)
{
    const QList<QJsonObject> buttons = pageButtons();
    if (buttons.size() != 3 || !clickWidget(buttons.at(2)))
        return false;
    QJsonObject cell;
    if (!QTest::qWaitFor([&] { return !(cell = databaseCellOfA()).isEmpty(); }, TestTimeScale::ms(30000)))
        return false;
    // The row's two buttons, 25 px wide and 5 apart, centred: the left one
    // imports.
    const QRect rect = WidgetProbeClient::rectOf(cell);
    const int left = rect.left() + (rect.width() - 55) / 2;
    if (!m_screen.click(QPoint(left + 12, rect.center().y())))
        return false;
    const QString select = dbTransferDialog + QStringLiteral("/compareOPBtn");
    if (!QTest::qWaitFor([&] { return m_probe.visible(select); }, TestTimeScale::ms(30000))
        || !m_screen.click(m_probe.centre(select)))
        return false;
    if (!QTest::qWaitFor([&] { return m_probe.visible(QStringLiteral("fileNameEdit")); }, TestTimeScale::ms(30000))
        || !typeTextInto(m_probe, m_screen, m_driver, QStringLiteral("fileNameEdit"), file))
        return false;
    m_probe.clearNotices();
    m_devsim.control({{"cmd", "ai_requests"}, {"device", "nvra"}, {"clear", true}});
    return m_driver.key(QStringLiteral("Return"));
}

QList<qint64> tst_FaceDbDeleteClient::heldFaceIds()
{
    QList<qint64> held;
    for (const QJsonValue &face : m_devsim.control({{"cmd", "ai_store"}, {"device", "nvra"}}).value("faces").toArray())
        held << face.toObject().value("Id").toVariant().toLongLong();
    std::sort(held.begin(), held.end());
    return held;
}

int tst_FaceDbDeleteClient::removalsHeard()
{
    int removals = 0;
    for (const QJsonValue &r : m_devsim.control({{"cmd", "ai_requests"}, {"device", "nvra"}}).value("requests").toArray())
        removals += r.toObject().value("msgType").toString() == QLatin1String("AI_deleteFaces") ? 1 : 0;
    return removals;
}

QList<QRect> tst_FaceDbDeleteClient::faceTiles()
{
    QList<QRect> rects;
    for (const QJsonValue &tile :
         m_probe.widgets(dbDeleteEditor + QStringLiteral("/picwidget/*"), QStringLiteral("KTFaceImageWidget"))) {
        if (tile.toObject().value("visible").toBool())
            rects << WidgetProbeClient::rectOf(tile.toObject());
    }
    std::sort(rects.begin(), rects.end(), [](const QRect &a, const QRect &b) {
        return a.top() != b.top() ? a.top() < b.top() : a.left() < b.left();
    });
    // The add tile leads.
    return rects.mid(1);
}

QJsonArray tst_FaceDbDeleteClient::deleteRowOfA()
{
    for (const QJsonValue &row : m_probe.cells(dbDeleteDialog + QStringLiteral("/m_pViewDev"))) {
        if (row.toArray().at(1).toObject().value("text").toString() == QLatin1String("A"))
            return row.toArray();
    }
    return QJsonArray();
}

// A file that is no face database of A's kind goes over whole, and A says no
// at the end: the operator reads a failure, the bar does not stand full and
// green, the select button is back for another file; A's store stays.
void tst_FaceDbDeleteClient::refusedImportIsAFailedImport()
{
    const QString foreign = m_dir.filePath(QStringLiteral("foreign.db"));
    QFile file(foreign);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QVERIFY(file.write(QByteArray(700000, '\x5a')) == 700000);
    file.close();
    const QList<qint64> before = heldFaceIds();
    QVERIFY(importIntoA(foreign));
    WAIT_VERIFY(m_probe.failureNotices().contains(LanguageTable::text(1966)), 60000);
    const QJsonObject bar = m_probe.widget(dbTransferDialog + QStringLiteral("/m_ProgressBar"));
    shot(QStringLiteral("a-import-refused"));
    // The dialog tells the refusal; the face hub, which screened it, adds no
    // notice of its own.
    QCOMPARE(m_probe.failureNotices(), QStringList{LanguageTable::text(1966)});
    QVERIFY(bar.value("visible").toBool());
    QCOMPARE(bar.value("property.failed").toBool(), true);
    QCOMPARE(bar.value("text").toString(), QStringLiteral("0"));
    QVERIFY(m_probe.enabled(dbTransferDialog + QStringLiteral("/compareOPBtn")));
    QVERIFY(!m_probe.enabled(dbTransferDialog + QStringLiteral("/m_pBtnCancel")));
    QVERIFY2(!m_probe.noticeKinds().contains(QStringLiteral("success")), qPrintable(m_probe.notices().join('|')));
    const QJsonObject held = m_devsim.control({{"cmd", "maintain"}, {"device", "nvra"}});
    QCOMPARE(held.value("imports").toInt(), 0);
    QVERIFY(!held.value("last_refusal").toString().isEmpty());
    QCOMPARE(heldFaceIds(), before);
    QVERIFY(closeDialog(LanguageTable::text(1361)));
    WAIT_VERIFY(!m_probe.visible(dbTransferDialog + QStringLiteral("/m_ProgressBar")), 30000);
}

// Two of the six faces checked and deleted through the delete dialog: A
// hears one removal, the dialog closes by itself with one success notice and
// the grid, read again, shows the four left.
void tst_FaceDbDeleteClient::editorDeleteRemovesTheFacesOnce()
{
    const QList<QJsonObject> buttons = pageButtons();
    QCOMPARE(buttons.size(), 3);
    QVERIFY(clickWidget(buttons.at(1)));
    QJsonArray rows;
    WAIT_VERIFY((rows = m_probe.cells(QStringLiteral("ktRecognition/m_pFaceView"))).size() == 1, 30000);
    QVERIFY(waitGone());
    QVERIFY(m_screen.click(WidgetProbeClient::rectOf(rows.at(0).toArray().at(3).toObject()).center()));
    WAIT_COMPARE(m_probe.text(dbDeleteEditor + QStringLiteral("/m_pLabPage")), QStringLiteral("/1"), 30000);
    QList<QRect> tiles;
    WAIT_VERIFY((tiles = faceTiles()).size() == 6, 30000);
    QVERIFY(waitGone());
    m_editorOpen = true;
    const QList<qint64> ids = heldFaceIds();
    QCOMPARE(ids.size(), 6);
    // Each tile's check box sits at the right end of its title bar.
    for (int i = 0; i < 2; ++i)
        QVERIFY(m_screen.click(QPoint(tiles.at(i).right() - 12, tiles.at(i).top() + 30)));
    QVERIFY(clickWidget(m_probe.widgetShowing(dbDeleteEditor + QStringLiteral("/tablebtn"), LanguageTable::text(54))));
    WAIT_VERIFY(m_probe.visible(dbDeleteDialog + QStringLiteral("/m_pViewDev")), 30000);
    WAIT_VERIFY(!deleteRowOfA().isEmpty(), 30000);
    m_devsim.control({{"cmd", "ai_requests"}, {"device", "nvra"}, {"clear", true}});
    m_probe.clearNotices();
    QVERIFY(clickWidget(m_probe.widgetShowing(dbDeleteDialog + QStringLiteral("/tablebtn"), LanguageTable::text(754))));

    WAIT_VERIFY(!m_probe.visible(dbDeleteDialog + QStringLiteral("/m_pViewDev")), 30000);
    WAIT_COMPARE(faceTiles().size(), 4, 30000);
    QVERIFY(waitGone());
    shot(QStringLiteral("b-deleted"));
    QCOMPARE(heldFaceIds(), ids.mid(2));
    QCOMPARE(removalsHeard(), 1);
    QCOMPARE(m_probe.notices(), QStringList{LanguageTable::text(2161)});
    QCOMPARE(m_probe.noticeKinds(), QStringList{QStringLiteral("success")});
}

// One face checked, A takes the removal without answering and then drops
// off: the wait ends with one failure that says A went offline, A's row
// reads "Delete failed", the face is still shown and held.
void tst_FaceDbDeleteClient::deleteWhileTheDeviceDropsFailsOnce()
{
    if (!m_editorOpen)
        QSKIP("needs the group face editor");
    QList<QRect> tiles;
    WAIT_VERIFY((tiles = faceTiles()).size() == 4, 30000);
    const QList<qint64> ids = heldFaceIds();
    QVERIFY(m_screen.click(QPoint(tiles.at(0).right() - 12, tiles.at(0).top() + 30)));
    QVERIFY(clickWidget(m_probe.widgetShowing(dbDeleteEditor + QStringLiteral("/tablebtn"), LanguageTable::text(54))));
    WAIT_VERIFY(!deleteRowOfA().isEmpty(), 30000);
    QVERIFY(m_devsim.control({{"cmd", "script_http"}, {"device", "nvra"}, {"path", "/API/AI/Faces/Remove"},
                              {"delay_ms", "none"}})
                .value("ok")
                .toBool());
    m_devsim.control({{"cmd", "ai_requests"}, {"device", "nvra"}, {"clear", true}});
    m_probe.clearNotices();
    QVERIFY(clickWidget(m_probe.widgetShowing(dbDeleteDialog + QStringLiteral("/tablebtn"), LanguageTable::text(754))));
    WAIT_COMPARE(removalsHeard(), 1, 30000);
    m_devsim.control({{"cmd", "refuse"}, {"device", "nvra"}, {"on", true}});
    m_devsim.control({{"cmd", "drop"}, {"device", "nvra"}});

    const QString failure = dbDeleteFailureText(LanguageTable::text(54), 2030);
    WAIT_VERIFY(m_probe.failureNotices().contains(failure), 30000);
    WAIT_COMPARE(deleteRowOfA().at(3).toObject().value("text").toString(), QStringLiteral("Delete failed"), 30000);
    // A's online mark follows A off.
    WAIT_COMPARE(deleteRowOfA().at(2).toObject().value("text").toString(), QStringLiteral("0"), 30000);
    QVERIFY(waitGone());
    shot(QStringLiteral("c-delete-dropped"));
    QCOMPARE(m_probe.failureNotices(), QStringList{failure});
    QVERIFY(!m_probe.noticeKinds().contains(QStringLiteral("success")));
    QVERIFY(m_probe.visible(dbDeleteDialog + QStringLiteral("/m_pViewDev")));
    QCOMPARE(heldFaceIds(), ids);

    // A back: the dialog closed by its frame, the editor reads the group
    // again and still shows the face.
    m_devsim.control({{"cmd", "script_http"}, {"device", "nvra"}, {"path", "/API/AI/Faces/Remove"}, {"clear", true}});
    m_devsim.control({{"cmd", "refuse"}, {"device", "nvra"}, {"on", false}});
    WAIT_VERIFY(aLoggedIn(), 60000);
    // ... and on again once A is back.
    WAIT_COMPARE(deleteRowOfA().at(2).toObject().value("text").toString(), QStringLiteral("1"), 30000);
    shot(QStringLiteral("c-delete-back"));
    // The removal's HTTP request went down with A's link: its end reached
    // the face hub long ago, which told nothing more.
    QCOMPARE(m_probe.failureNotices(), QStringList{failure});
    QVERIFY(closeDialog(LanguageTable::text(54)));
    WAIT_VERIFY(!m_probe.visible(dbDeleteDialog + QStringLiteral("/m_pViewDev")), 30000);
    WAIT_COMPARE(faceTiles().size(), 4, 30000);
    // The editor's own device table no longer shows the delete's outcome.
    WAIT_VERIFY(([&] {
                    for (const QJsonValue &row : m_probe.cells(dbDeleteEditor + QStringLiteral("/m_pTableDev"))) {
                        if (!row.toArray().at(3).toObject().value("text").toString().isEmpty())
                            return false;
                    }
                    return true;
                }()),
                30000);
    QVERIFY(waitGone());
    QCOMPARE(heldFaceIds(), ids);
    // The reload's wait may still come and go: the frame closes once it is
    // clicked with nothing modal over it.
    WAIT_VERIFY(!m_probe.visible(dbDeleteEditor + QStringLiteral("/m_pLabPage"))
                    || (waitGone() && closeDialog(QStringLiteral("Group 1")) && false),
                30000);
    m_editorOpen = false;
}

// A takes the import's announcement and never answers: the import ends
// within a tenth of the request's 20 s, as a failure that says so.
void tst_FaceDbDeleteClient::importTheDeviceNeverAnswersFailsInTime()
{
    if (m_editorOpen)
        QVERIFY(closeDialog(QStringLiteral("Group 1")));
    const QString small = m_dir.filePath(QStringLiteral("small.db"));
    QFile file(small);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QVERIFY(file.write(QByteArray(3000, '\x21')) == 3000);
    file.close();
    QVERIFY(m_devsim.control({{"cmd", "script_http"}, {"device", "nvra"}, {"path", "/API/AI/MaintainDB/Config"},
                              {"delay_ms", "none"}})
                .value("ok")
                .toBool());
    QVERIFY(importIntoA(small));
    const QString failure = dbDeleteFailureText(LanguageTable::text(2156), 2031);
    WAIT_VERIFY(m_probe.failureNotices().contains(failure), 30000);
    shot(QStringLiteral("d-import-silent"));
    // The wait ended it, not the HTTP client's own 20 s, whose notice would
    // come first otherwise.
    QCOMPARE(m_probe.failureNotices(), QStringList{failure});
    const QJsonObject bar = m_probe.widget(dbTransferDialog + QStringLiteral("/m_ProgressBar"));
    QCOMPARE(bar.value("property.failed").toBool(), true);
    QVERIFY(m_probe.enabled(dbTransferDialog + QStringLiteral("/compareOPBtn")));
    QVERIFY(closeDialog(LanguageTable::text(1361)));
    WAIT_VERIFY(!m_probe.visible(dbTransferDialog + QStringLiteral("/m_ProgressBar")), 30000);
}

QTEST_MAIN(tst_FaceDbDeleteClient)
#include "tst_facedbdeleteclient.moc"
