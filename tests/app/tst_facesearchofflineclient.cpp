// The real client's face search page (page 5) when a recorder stops
// answering or goes away, on two recorders of devsim: "A" answers over its
// HTTP side, "B" has none and is asked over the SDK's face parameter
// channels. The reply time-outs are scaled down (ZELVO_REPLY_TIMEOUT_PERCENT)
// so the page's 20 s per request pass in 4. A search that one recorder never
// answers shows that it waits and ends in time with a failure notice naming
// it, and that recorder's
// tab (and the grid, when its tab is the selected one) is marked as not the
// answer; the next answered search takes the marks away. A recorder taken
// away through devsim's control port gets its tab and the grid marked
// offline, its channels in the page's tree stop looking online, a search
// meanwhile fails at once as offline; back, the marks go by themselves and a
// search works again.
#include "core/languagetable.h"
#include "storage/sqlcipher/sqlcipherdriver.h"
#include "support/clientdriver.h"
#include "support/clientscreen.h"
#include "support/democonfig.h"
#include "support/demoinstall.h"
#include "support/devsimprocess.h"
#include "support/privatexdisplay.h"
#include "support/testtimescale.h"
#include "support/widgetprobeclient.h"

#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QtTest>

namespace {

const QString offlineClientPassword = QStringLiteral("Faces#2026");
const QString offlineDevicePassword = QStringLiteral("Admin#2026");
// Of every device wait the client waits this share.
const int replyTimeoutPercent = 20;
const QString faceSearchPath = QStringLiteral("/API/AI/SnapedFaces/Search");

QJsonObject offlineNetwork()
{
    const QJsonArray users{DevsimProcess::user(QStringLiteral("admin"), offlineDevicePassword)};
    // Faces of today early in the morning: the page's default span holds them.
    const auto snapshots = [](int faces) {
        return QJsonObject{{"snapshots", QJsonObject{{"channels", QJsonArray{1, 2}},
                                                     {"store", QJsonObject{{"faces", faces}, {"objects", 0},
                                                                           {"begin", "00:30:00"}, {"end", "02:00:00"}}}}}};
    };
    return QJsonObject{
        {"devices",
         QJsonArray{QJsonObject{{"id", "nvra"}, {"name", "A"}, {"class", "nvr"}, {"channels", 4}, {"ai", snapshots(200)},
                                {"device_info", QJsonObject{{"support_face_config", true}}},
                                {"users", users}},
                    QJsonObject{{"id", "nvrb"}, {"name", "B"}, {"class", "nvr"}, {"channels", 4}, {"http_port", -1},
                                {"capabilities", QJsonObject{{"ControlBitArray", QJsonArray{0xC0, 0x01, 0, 0, 0, 0, 0, 0}}}},
                                {"ai", snapshots(90)}, {"users", users}}}}};
}

} // namespace

class tst_FaceSearchOfflineClient : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void cleanup();
    void searchShowsBothRecorders();
    void silentRecorderEndsTheSearchInTime_data();
    void silentRecorderEndsTheSearchInTime();
    void droppedRecorderIsMarkedAndComesBack();

private:
    bool startClient();
    QImage shot(const QString &name) const { return m_screen.grab(QStringLiteral("facesearch-") + name); }
    bool click(const QString &path)
    {
        const QJsonObject widget = m_probe.widget(path);
        return widget.value("visible").toBool() && m_screen.click(WidgetProbeClient::rectOf(widget).center());
    }
    QJsonObject treeRow(const QString &text);
    QList<QJsonObject> channelRows(const QString &device);
    // The tab buttons left to right: caption and whether it is marked.
    QList<QPair<QString, bool>> tabs();
    QStringList captions()
    {
        QStringList out;
        for (const auto &tab : tabs())
            out << tab.first;
        return out;
    }
    bool tabMarked(int index) { return tabs().value(index).second; }
    // The grid's not-current caption; empty while it is not marked.
    QString gridMark()
    {
        const QJsonObject caption = m_probe.widget(QStringLiteral("Face_ID/scrollArea_Search/notCurrentCaption"));
        return caption.value("visible").toBool() ? caption.value("text").toString() : QString();
    }
    int devsimCount(const QString &device)
    {
        const QJsonObject search =
            m_devsim.control({{"cmd", "ai_store"}, {"device", device}}).value("face_search").toObject();
        return search.value("open").toBool() ? search.value("count").toInt() : -1;
    }
    int visibleTiles()
    {
        int shown = 0;
        for (const QJsonValue &tile : m_probe.widgets(QStringLiteral("Face_ID/KTFaceImageWidget")))
            shown += tile.toObject().value("visible").toBool() ? 1 : 0;
        return shown;
    }
    bool waitGone()
    {
        return QTest::qWaitFor([&] { return !m_probe.visible(QStringLiteral("*"), QStringLiteral("WaitingDialog")); },
                               TestTimeScale::ms(60000));
    }
    // The icon a channel row of the tree shows, as the screen shows it.
    QImage channelIcon(const QJsonObject &row);
    // A search both recorders answer: both tabs carry devsim's counts.
    bool searchAnswered();

    QTemporaryDir m_dir;
    PrivateXDisplay m_x;
    ClientDriver m_driver{m_x};
    ClientScreen m_screen{m_driver, m_x, m_dir.path()};
    WidgetProbeClient m_probe{m_dir.filePath(QStringLiteral("probe"))};
    DevsimProcess m_devsim;
    QProcess m_client;
    bool m_searched = false;
};

void tst_FaceSearchOfflineClient::initTestCase()
{
    if (!ClientDriver::toolsAvailable())
        QSKIP("needs Xvfb and xdotool");
    QVERIFY(m_dir.isValid());
    LanguageTable::load(qEnvironmentVariable("ZELVO_SOURCE_DIR") + QStringLiteral("/resources/Language/ENU.xml"));
    registerSqlCipherDriver();
    const QJsonObject config = offlineNetwork();
    QVERIFY2(m_devsim.start(config), qPrintable(m_devsim.errorText()));
    QString error;
    QVERIFY2(DemoConfig::installDevices(m_devsim, config, m_dir.filePath(QStringLiteral("faces.json")), &error),
             qPrintable(error));
    QVERIFY(m_x.start(QSize(1920, 1080)));
    QVERIFY(startClient());
    WAIT_VERIFY(m_probe.invoke(QStringLiteral("*"), QStringLiteral("MainWindow"), QStringLiteral("openSubWindow"), 5),
                30000);
    WAIT_VERIFY(m_probe.visible(QStringLiteral("Face_ID/m_pGrpTree")), 30000);
    WAIT_VERIFY(!treeRow(QStringLiteral("Devices")).isEmpty(), 30000);
    QVERIFY(m_screen.doubleClick(WidgetProbeClient::rectOf(treeRow(QStringLiteral("Devices"))).center()));
    WAIT_VERIFY(!treeRow(QStringLiteral("A")).isEmpty() && !treeRow(QStringLiteral("B")).isEmpty(), 20000);
    // Both logged in, B's face parameter channel open.
    WAIT_VERIFY(m_devsim.control({{"cmd", "sessions"}, {"device", "nvra"}}).value("web_sessions").toInt() > 0, 60000);
    WAIT_VERIFY(m_devsim.control({{"cmd", "sessions"}, {"device", "nvrb"}}).value("logins").toInt() > 0, 60000);
}

bool tst_FaceSearchOfflineClient::startClient()
{
    QProcessEnvironment env = m_probe.probeEnvironment();
    env.insert(QStringLiteral("ZELVO_REPLY_TIMEOUT_PERCENT"), QString::number(replyTimeoutPercent));
    // A recorder that turned the client away is tried again soon after it
    // lets it in.
    env.insert(QStringLiteral("ZELVO_KTNET_RETRY_MAX_MS"), QStringLiteral("300"));
    if (!m_driver.start(m_client, {QStringLiteral("scale:1")}, env))
        return false;
    if (!m_driver.typeRegistration(offlineClientPassword) || !m_driver.typeLogin(offlineClientPassword))
        return false;
    return QTest::qWaitFor([&] { return !m_driver.findWindow("1920x10").isEmpty(); }, TestTimeScale::ms(60000));
}

void tst_FaceSearchOfflineClient::cleanupTestCase()
{
    ClientDriver::stop(m_client);
    m_x.stop();
}

void tst_FaceSearchOfflineClient::cleanup()
{
    m_screen.grabOnFailure();
    m_devsim.control({{"cmd", "refuse"}, {"device", "nvra"}, {"on", false}});
    m_devsim.control({{"cmd", "script_http"}, {"device", "nvra"}, {"path", faceSearchPath}, {"clear", true}});
    m_devsim.control({{"cmd", "face_param"}, {"device", "nvrb"}, {"fault", "none"}});
}

QJsonObject tst_FaceSearchOfflineClient::treeRow(const QString &text)
{
    for (const QJsonValue &row : m_probe.treeCells(QStringLiteral("Face_ID/m_pGrpTree"))) {
        const QJsonObject cell = row.toArray().at(0).toObject();
        if (cell.value("text").toString() == text)
            return cell;
    }
    return QJsonObject();
}

QList<QJsonObject> tst_FaceSearchOfflineClient::channelRows(const QString &device)
{
    QList<QJsonObject> rows;
    bool under = false;
    for (const QJsonValue &row : m_probe.treeCells(QStringLiteral("Face_ID/m_pGrpTree"))) {
        const QJsonObject cell = row.toArray().at(0).toObject();
        if (cell.value("text").toString() == device)
            under = true;
        else if (under && cell.value("depth").toInt() >= 2)
            rows << cell;
        else
            under = false;
    }
    return rows;
}

QList<QPair<QString, bool>> tst_FaceSearchOfflineClient::tabs()
{
    // Buttons and their captions, each by its place along the bar.
    QMap<int, bool> marked;
    for (const QJsonValue &value : m_probe.widgets(QStringLiteral("Face_ID/faceDevBtn"))) {
        const QJsonObject button = value.toObject();
        if (button.value("visible").toBool())
            marked.insert(WidgetProbeClient::rectOf(button).left(), button.value("property.notCurrent").toBool());
    }
    QMap<int, QString> captions;
    for (const QJsonValue &value : m_probe.widgets(QStringLiteral("Face_ID/faceDevBtn/m_pLabName"))) {
        const QJsonObject label = value.toObject();
        if (label.value("visible").toBool())
            captions.insert(WidgetProbeClient::rectOf(label).left(), label.value("text").toString());
    }
    QList<QPair<QString, bool>> out;
    const QList<bool> marks = marked.values();
    const QList<QString> texts = captions.values();
    for (int i = 0; i < marks.size(); ++i)
        out << qMakePair(texts.value(i), marks.at(i));
    return out;
}

QImage tst_FaceSearchOfflineClient::channelIcon(const QJsonObject &row)
{
    // The row: check box, then the 16 px icon, then the text.
    const QRect rect = WidgetProbeClient::rectOf(row);
    return m_screen.grab().copy(QRect(rect.left() + 22, rect.top() + (rect.height() - 16) / 2, 16, 16));
}

bool tst_FaceSearchOfflineClient::searchAnswered()
{
    m_devsim.control({{"cmd", "ai_requests"}, {"device", "nvra"}, {"clear", true}});
    if (!click(QStringLiteral("Face_ID/m_pBtnSearch")))
        return false;
    int countA = -1;
    int countB = -1;
    if (!QTest::qWaitFor([&] { return (countA = devsimCount(QStringLiteral("nvra"))) > 0
                                    && (countB = devsimCount(QStringLiteral("nvrb"))) > 0; },
                         TestTimeScale::ms(60000))) {
        qWarning("devsim counts: A %d, B %d; captions %s", countA, countB, qPrintable(captions().join(QLatin1Char(','))));
        shot(QStringLiteral("off-failed-search"));
        return false;
    }
    const QStringList expected{QStringLiteral("A[%1]").arg(countA), QStringLiteral("B[%1]").arg(countB)};
    if (!QTest::qWaitFor([&] { return captions() == expected && visibleTiles() > 0; }, TestTimeScale::ms(60000))) {
        qWarning("captions %s", qPrintable(captions().join(QLatin1Char(','))));
        return false;
    }
    return waitGone();
}

// A channel of each recorder: two tabs; a search shows both counts and A's
// first page.
void tst_FaceSearchOfflineClient::searchShowsBothRecorders()
{
    for (const QString &device : {QStringLiteral("A"), QStringLiteral("B")})
        QVERIFY(m_screen.doubleClick(WidgetProbeClient::rectOf(treeRow(device)).center()));
    QList<QJsonObject> rowsA, rowsB;
    WAIT_VERIFY((rowsA = channelRows(QStringLiteral("A"))).size() == 4 && (rowsB = channelRows(QStringLiteral("B"))).size() == 4,
                30000);
    for (const QJsonObject &row : {rowsA.first(), rowsB.first()}) {
        const QRect rect = WidgetProbeClient::rectOf(row);
        QVERIFY(m_screen.click(QPoint(rect.left() + 10, rect.center().y())));
    }
    WAIT_COMPARE(captions(), (QStringList{QStringLiteral("A"), QStringLiteral("B")}), 30000);
    QVERIFY(searchAnswered());
    QVERIFY(!tabMarked(0) && !tabMarked(1));
    QVERIFY(gridMark().isEmpty());
    shot(QStringLiteral("off-a-answered"));
    m_searched = true;
}

void tst_FaceSearchOfflineClient::silentRecorderEndsTheSearchInTime_data()
{
    QTest::addColumn<QString>("device");
    QTest::addColumn<QJsonObject>("silence");
    QTest::addColumn<int>("tab");
    // A's tab is the selected one: the grid shows A's earlier results.
    QTest::newRow("A over HTTP, its tab on show")
        << QStringLiteral("A")
        << QJsonObject{{"cmd", "script_http"}, {"device", "nvra"}, {"path", faceSearchPath}, {"delay_ms", "none"}} << 0;
    QTest::newRow("B over the SDK, behind its tab")
        << QStringLiteral("B")
        << QJsonObject{{"cmd", "face_param"}, {"device", "nvrb"}, {"fault", "drop"}, {"count", 0}} << 1;
}

// The recorder takes the search and never answers: the waiting dialog shows
// meanwhile, also once the other recorder's results are in; within the
// scaled wait (4 s, far below the waiting dialog's own minute and the HTTP
// route's 20 s) a failure notice names it and says why, the wait ends, and
// its tab (and the grid, when its tab is
// the one on show) says its results are not the answer. The other recorder's
// answer comes as before. Answered again, the marks go.
void tst_FaceSearchOfflineClient::silentRecorderEndsTheSearchInTime()
{
    if (!m_searched)
        QSKIP("needs the first search");
    QFETCH(QString, device);
    QFETCH(QJsonObject, silence);
    QFETCH(int, tab);
    QVERIFY(m_devsim.control(silence).value("ok").toBool());
    m_probe.clearNotices();
    QElapsedTimer waited;
    waited.start();
    QVERIFY(click(QStringLiteral("Face_ID/m_pBtnSearch")));
    WAIT_VERIFY(m_probe.visible(QStringLiteral("*"), QStringLiteral("WaitingDialog")), 10000);
    shot(QStringLiteral("off-b-waiting-") + device);
    const QString expected = LanguageTable::text(2033).arg(LanguageTable::text(2132).arg(device), LanguageTable::text(2031));
    // The wait's 4 s, with room for a busy machine; the dialog's own limit
    // is a minute and the HTTP route's 20 s.
    WAIT_VERIFY(m_probe.failureNotices().contains(expected), 15000);
    QVERIFY2(waited.elapsed() < TestTimeScale::ms(18000), qPrintable(QString::number(waited.elapsed())));
    WAIT_VERIFY(!m_probe.visible(QStringLiteral("*"), QStringLiteral("WaitingDialog")), 10000);
    WAIT_VERIFY(tabMarked(tab), 10000);
    QVERIFY(!tabMarked(1 - tab));
    if (tab == 0)
        WAIT_COMPARE(gridMark(), LanguageTable::text(2134), 10000);
    else
        QVERIFY(gridMark().isEmpty());
    shot(QStringLiteral("off-b-silent-") + device);

    // The recorder answers again: the next search takes the mark away.
    QVERIFY(m_devsim.control(silence.value("cmd").toString() == QLatin1String("script_http")
                                 ? QJsonObject{{"cmd", "script_http"}, {"device", "nvra"}, {"path", faceSearchPath}, {"clear", true}}
                                 : QJsonObject{{"cmd", "face_param"}, {"device", "nvrb"}, {"fault", "none"}})
                .value("ok")
                .toBool());
    QVERIFY(searchAnswered());
    WAIT_VERIFY(!tabMarked(tab), 10000);
    QVERIFY(gridMark().isEmpty());
}

// A refuses the client and drops its links: A's tab and the grid (A's tab is
// on show) say A is offline since when, A's channels in the tree no longer
// show the online icon, and a search meanwhile fails at once for A as
// offline while B answers. A back, the marks go by themselves, the page on
// show is asked for again without a click, the icons are the online ones
// again, and a search shows A's results.
void tst_FaceSearchOfflineClient::droppedRecorderIsMarkedAndComesBack()
{
    if (!m_searched)
        QSKIP("needs the first search");
    const QImage online = channelIcon(channelRows(QStringLiteral("A")).first());
    QCOMPARE(channelIcon(channelRows(QStringLiteral("B")).first()), online);
    QVERIFY(m_devsim.control({{"cmd", "refuse"}, {"device", "nvra"}, {"on", true}}).value("ok").toBool());
    QVERIFY(m_devsim.control({{"cmd", "drop"}, {"device", "nvra"}}).value("ok").toBool());
    WAIT_VERIFY(tabMarked(0), 30000);
    QVERIFY(!tabMarked(1));
    const QString offlinePrefix = LanguageTable::text(2035).section(QLatin1Char('%'), 0, 0);
    WAIT_VERIFY(gridMark().startsWith(offlinePrefix), 10000);
    QVERIFY(visibleTiles() > 0);
    WAIT_VERIFY(channelIcon(channelRows(QStringLiteral("A")).first()) != online, 30000);
    QCOMPARE(channelIcon(channelRows(QStringLiteral("B")).first()), online);
    shot(QStringLiteral("off-c-dropped"));

    m_probe.clearNotices();
    QVERIFY(click(QStringLiteral("Face_ID/m_pBtnSearch")));
    const QString offline = LanguageTable::text(2033).arg(LanguageTable::text(2132).arg(QStringLiteral("A")), LanguageTable::text(2030));
    WAIT_VERIFY(m_probe.failureNotices().contains(offline), 10000);
    QVERIFY(waitGone());
    shot(QStringLiteral("off-d-search-offline"));

    m_devsim.control({{"cmd", "ai_requests"}, {"device", "nvra"}, {"clear", true}});
    QVERIFY(m_devsim.control({{"cmd", "refuse"}, {"device", "nvra"}, {"on", false}}).value("ok").toBool());
    WAIT_VERIFY(!tabMarked(0), 60000);
    // The page on show is read again without a click.
    const auto askedForThePage = [&] {
        for (const QJsonValue &r : m_devsim.control({{"cmd", "ai_requests"}, {"device", "nvra"}}).value("requests").toArray()) {
            if (r.toObject().value("msgType").toString() == QLatin1String("AI_getSnapedFacesById"))
                return true;
        }
        return false;
    };
    WAIT_VERIFY(askedForThePage(), 30000);
    WAIT_VERIFY(gridMark().isEmpty(), 10000);
    WAIT_VERIFY(channelIcon(channelRows(QStringLiteral("A")).first()) == online, 30000);
    WAIT_VERIFY(m_devsim.control({{"cmd", "sessions"}, {"device", "nvra"}}).value("web_sessions").toInt() > 0, 30000);
    QVERIFY(searchAnswered());
    QVERIFY(!tabMarked(0) && gridMark().isEmpty());
    shot(QStringLiteral("off-e-back"));
}

QTEST_MAIN(tst_FaceSearchOfflineClient)
#include "tst_facesearchofflineclient.moc"
