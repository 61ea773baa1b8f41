// The real client's AI configuration window (page 18) on four devices of
// devsim: recorders "A" and "B" answer over their HTTP side, recorder "S"
// has none (its face requests would go over the SDK's face parameter
// channels) and the camera "Cam" announces face configuration. The window's
// face recognition tab is driven as an operator drives it, with the real
// pointer: the device list, the model page's one-model rule and its save,
// the groups page's add, rename, save and delete, the group face editor's
// paging on a group of 31 faces, the face database backup into a file and
// the refusals the page reports. Widgets are found by their object names
// through the widget probe; what the devices received and hold is read from
// devsim's control port and, for the model settings, from A's HTTP side.
#include "core/languagetable.h"
#include "storage/sqlcipher/sqlcipherdriver.h"
#include "support/clientdriver.h"
#include "support/clientscreen.h"
#include "support/demoinstall.h"
#include "support/devsimprocess.h"
#include "support/facepicturecode.h"
#include "support/probedinput.h"
#include "support/privatexdisplay.h"
#include "support/testtimescale.h"
#include "support/widgetprobeclient.h"
#include "../devsim/httpconnection.h"
#include "../devsim/protocolclient.h"

#include <QCryptographicHash>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>

namespace {

const QString libraryClientPassword = QStringLiteral("Library#2026");
const QString libraryDevicePassword = QStringLiteral("Admin#2026");
// The face database travels in chunks of this size.
const qint64 libraryChunkBytes = 524288;

QJsonObject libraryModelRow(const QString &channel, const QString &model)
{
    return QJsonObject{{"channel", channel},
                       {"face_recognition", model},
                       {"face_detection", "D"},
                       {"enable_face_recognition", false}};
}

QJsonObject libraryGroup(int id, const QString &name, int faces)
{
    return QJsonObject{{"Id", id}, {"Name", name}, {"Policy", 0}, {"CanDel", 1}, {"Enabled", 1}, {"faces", faces}};
}

QJsonObject libraryNetwork()
{
    const QJsonArray users{DevsimProcess::user(QStringLiteral("admin"), libraryDevicePassword)};
    const QJsonObject faceConfig{{"support_face_config", true}};
    // A: "Group 1" of 31 faces (two editor pages), "Group 2" of 2; three
    // channels, two on model "A"; a feature index that makes the face
    // database three chunks long.
    const QJsonObject aiA{
        {"groups", QJsonArray{libraryGroup(1, "Group 1", 31), libraryGroup(2, "Group 2", 2)}},
        {"models", QJsonObject{{"rows", QJsonArray{libraryModelRow("CH1", "A"), libraryModelRow("CH2", "A"),
                                                   libraryModelRow("CH3", "B")}}}},
        {"database_index_bytes", 800000}};
    // B holds "Group 2" only.
    const QJsonObject aiB{{"groups", QJsonArray{libraryGroup(1, "Group 2", 1)}}};
    const QJsonObject aiOther{{"groups", QJsonArray{libraryGroup(1, "Group 1", 1)}}};
    return QJsonObject{
        {"devices",
         QJsonArray{QJsonObject{{"id", "nvra"}, {"name", "A"}, {"class", "nvr"}, {"channels", 3}, {"ai", aiA},
                                {"device_info", faceConfig}, {"users", users}},
                    QJsonObject{{"id", "nvrb"}, {"name", "B"}, {"class", "nvr"}, {"channels", 2}, {"ai", aiB},
                                {"device_info", faceConfig}, {"users", users}},
                    // No HTTP side: face ability announced in bit 6 of the
                    // first capability word.
                    QJsonObject{{"id", "nvrs"}, {"name", "S"}, {"class", "nvr"}, {"channels", 2}, {"http_port", -1},
                                {"capabilities", QJsonObject{{"ControlBitArray", QJsonArray{0x40, 0, 0, 0, 0, 0, 0, 0}}}},
                                {"ai", aiOther}, {"users", users}},
                    QJsonObject{{"id", "cam"}, {"name", "Cam"}, {"class", "ipc"}, {"channels", 1}, {"ai", aiOther},
                                {"device_info", faceConfig}, {"users", users}}}}};
}

} // namespace

class tst_FaceLibraryClient : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void cleanup();
    void opensOnTheRecognitionTabWithTheHttpRecorders();
    void modelSwitchesFollowTheOneModelRule();
    void groupsAddRenameSaveDelete();
    void groupFaceEditorPagesThroughThirtyOneFaces();
    void editorAddsAPersonToAAndB();
    void editorDeletesThreeCheckedFaces();
    void databaseBackupMatchesTheDevicesDigest_data();
    void databaseBackupMatchesTheDevicesDigest();
    void databaseImportReplacesBsStore();
    void refusedReadAndLoggedOutDevice();

private:
    bool startClient();
    QImage shot(const QString &name) const { return m_screen.grab(QStringLiteral("facelibrary-") + name); }
    bool clickWidget(const QJsonObject &widget) const
    {
        return widget.value("visible").toBool() && m_screen.click(WidgetProbeClient::rectOf(widget).center());
    }
    bool waitGone()
    {
        return QTest::qWaitFor([&] { return !m_probe.visible(QStringLiteral("*"), QStringLiteral("WaitingDialog")); },
                               TestTimeScale::ms(30000));
    }
    bool noticeSeen(int textId) { return m_probe.notices().contains(LanguageTable::text(textId)); }
    QStringList listNames();
    bool clickListEntry(const QString &name);
    // The tab's page buttons, top to bottom: models, groups, database.
    QList<QJsonObject> pageButtons();
    // The page's button showing the text of that id.
    QJsonObject tableButton(int textId) { return m_probe.widgetShowing(QStringLiteral("ktRecognition/tablebtn"), LanguageTable::text(textId)); }
    // The groups table's names, as their editors show them.
    QStringList groupRowNames();
    QJsonArray groupRows() { return m_probe.cells(QStringLiteral("ktRecognition/m_pFaceView")); }
    // The groups devsim holds for a device, by name.
    QMap<QString, QJsonObject> devsimGroups(const char *device);
    QStringList devsimGroupNames(const char *device) { return devsimGroups(device).keys(); }
    // A's model rows, read over its HTTP side as a client of its own.
    QJsonArray devsimModelRows(QString *problem);
    QStringList aiPaths(const char *device);
    // Where a switch's knob rests: 1 at the right (on), 0 at the left (off),
    // -1 when it is not found. The switch tells its owner only when the knob
    // has arrived.
    int knobSide(const QJsonObject &switchWidget)
    {
        const QRect track = WidgetProbeClient::rectOf(switchWidget);
        for (const QJsonValue &label : m_probe.widgets(QStringLiteral("*"), QStringLiteral("QLabel"))) {
            const QRect knob = WidgetProbeClient::rectOf(label.toObject());
            if (label.toObject().value("visible").toBool() && track.contains(knob) && knob.width() < track.width()) {
                if (knob.left() - track.left() <= 2)
                    return 0;
                if (track.right() - knob.right() <= 2)
                    return 1;
                return -1;
            }
        }
        return -1;
    }
    // Clicks the close button of the dialog frame with that title.
    bool closeDialog(const QString &title)
    {
        for (const QJsonValue &button : m_probe.widgets(QStringLiteral("dialog_titlebar/toolbutton"))) {
            const QJsonObject b = button.toObject();
            if (b.value("visible").toBool() && b.value("window").toString() == title)
                return clickWidget(b);
        }
        return false;
    }

    QTemporaryDir m_dir;
    PrivateXDisplay m_x;
    ClientDriver m_driver{m_x};
    ClientScreen m_screen{m_driver, m_x, m_dir.path()};
    WidgetProbeClient m_probe{m_dir.filePath(QStringLiteral("probe"))};
    DevsimProcess m_devsim;
    QProcess m_client;
    bool m_onA = false;
    bool m_editorOpen = false;
    QString m_backupFile;
};

void tst_FaceLibraryClient::initTestCase()
{
    if (!ClientDriver::toolsAvailable())
        QSKIP("needs Xvfb and xdotool");
    QVERIFY(m_dir.isValid());
    LanguageTable::load(qEnvironmentVariable("ZELVO_SOURCE_DIR") + QStringLiteral("/resources/Language/ENU.xml"));
    registerSqlCipherDriver();
    const QJsonObject config = libraryNetwork();
    QVERIFY2(m_devsim.start(config), qPrintable(m_devsim.errorText()));
    QString error;
    QVERIFY2(DemoConfig::installDevices(m_devsim, config, m_dir.filePath(QStringLiteral("library.json")), &error),
             qPrintable(error));
    QVERIFY(m_x.start(QSize(1920, 1080)));
    QVERIFY(startClient());
    // Every device logged in (A and B with their web sessions) before the
    // window opens: its device list is the first filling.
    const auto loggedIn = [&](const char *device, bool web) {
        const QJsonObject s = m_devsim.control({{"cmd", "sessions"}, {"device", device}});
        return s.value("logins").toInt() > 0 && (!web || s.value("web_sessions").toInt() > 0);
    };
    WAIT_VERIFY(loggedIn("nvra", true) && loggedIn("nvrb", true) && loggedIn("nvrs", false) && loggedIn("cam", true),
                60000);
    for (const char *device : {"nvra", "nvrb", "nvrs", "cam"}) {
        m_devsim.control({{"cmd", "ai_requests"}, {"device", device}, {"clear", true}});
        m_devsim.control({{"cmd", "http_requests"}, {"device", device}, {"clear", true}});
    }
    WAIT_VERIFY(m_probe.invoke(QStringLiteral("*"), QStringLiteral("MainWindow"), QStringLiteral("openSubWindow"), 18),
                30000);
    WAIT_VERIFY(m_probe.visible(QStringLiteral("ktRecognition/m_pListGroup")), 30000);
    shot(QStringLiteral("a-opened"));
}

bool tst_FaceLibraryClient::startClient()
{
    if (!m_driver.start(m_client, {QStringLiteral("scale:1")}, m_probe.probeEnvironment()))
        return false;
    if (!m_driver.typeRegistration(libraryClientPassword) || !m_driver.typeLogin(libraryClientPassword))
        return false;
    return QTest::qWaitFor([&] { return !m_driver.findWindow("1920x10").isEmpty(); }, TestTimeScale::ms(60000));
}

void tst_FaceLibraryClient::cleanupTestCase()
{
    ClientDriver::stop(m_client);
    m_x.stop();
}

void tst_FaceLibraryClient::cleanup()
{
    m_screen.grabOnFailure();
    for (const char *device : {"nvra", "nvrb"}) {
        m_devsim.control({{"cmd", "ai_fail"}, {"device", device}, {"clear", true}});
        m_devsim.control({{"cmd", "maintain"}, {"device", device}, {"clear", true}});
    }
    m_devsim.control({{"cmd", "script_http"}, {"device", "nvra"}, {"path", "/API/AI/FDGroup/Get"}, {"clear", true}});
}

QStringList tst_FaceLibraryClient::listNames()
{
    QStringList names;
    for (const QJsonValue &row : m_probe.cells(QStringLiteral("ktRecognition/m_pListGroup")))
        names << row.toArray().at(0).toObject().value("text").toString();
    return names;
}

bool tst_FaceLibraryClient::clickListEntry(const QString &name)
{
    for (const QJsonValue &row : m_probe.cells(QStringLiteral("ktRecognition/m_pListGroup"))) {
        const QJsonObject cell = row.toArray().at(0).toObject();
        if (cell.value("text").toString() == name)
            return m_screen.click(WidgetProbeClient::rectOf(cell).center());
    }
    return false;
}

QList<QJsonObject> tst_FaceLibraryClient::pageButtons()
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

QStringList tst_FaceLibraryClient::groupRowNames()
{
    QStringList names;
    for (const QJsonValue &row : groupRows())
        names << row.toArray().at(1).toObject().value("editor").toObject().value("text").toString();
    return names;
}

QMap<QString, QJsonObject> tst_FaceLibraryClient::devsimGroups(const char *device)
{
    QMap<QString, QJsonObject> groups;
    for (const QJsonValue &group : m_devsim.control({{"cmd", "ai_store"}, {"device", device}}).value("groups").toArray())
        groups.insert(group.toObject().value("Name").toString(), group.toObject());
    return groups;
}

QStringList tst_FaceLibraryClient::aiPaths(const char *device)
{
    QStringList paths;
    for (const QJsonValue &r : m_devsim.control({{"cmd", "ai_requests"}, {"device", device}}).value("requests").toArray())
        paths << r.toObject().value("path").toString() + QLatin1Char(' ') + r.toObject().value("msgType").toString();
    return paths;
}

QJsonArray tst_FaceLibraryClient::devsimModelRows(QString *problem)
{
    ProtocolClient sdk;
    if (!sdk.connectTo(m_devsim.devicePort(QStringLiteral("nvra")), TestTimeScale::ms(5000))) {
        *problem = QStringLiteral("no connection to A");
        return {};
    }
    const QJsonObject http = sdk.login(QStringLiteral("admin"), libraryDevicePassword).value("http").toObject();
    HttpConnection connection;
    if (!connection.open(m_devsim.httpPort(QStringLiteral("nvra")), false, TestTimeScale::ms(5000))) {
        *problem = QStringLiteral("no HTTP connection to A");
        return {};
    }
    const HttpConnection::Reply reply = connection.post(
        "/API/AI/Model/Get", QByteArrayLiteral("{\"version\":\"1.0\"}"),
        "X-csrftoken: " + http.value("token").toString().toLatin1() + "\r\nCookie: "
            + http.value("cookie").toString().toLatin1() + "\r\n",
        TestTimeScale::ms(10000));
    const QJsonArray rows = reply.json().value("data").toObject().value("rows").toArray();
    if (rows.isEmpty())
        *problem = QStringLiteral("A answered %1: %2").arg(reply.status).arg(QString::fromLatin1(reply.body.left(300)));
    return rows;
}

// The window opens on the face recognition tab and builds no other tab's
// page: no device hears an AI setup, alarm or attendance request. Its device
// list holds the two HTTP recorders: not the camera (the first filling
// leaves cameras out) and not the recorder without an HTTP side.
void tst_FaceLibraryClient::opensOnTheRecognitionTabWithTheHttpRecorders()
{
    QCOMPARE(m_probe.widget(QStringLiteral("KTFaceConfig/tabWidget")).value("currentIndex").toInt(), 0);
    for (const char *page : {"ktSetupWidget", "ktAlarmWidget", "ktAttendanceWidget"})
        QVERIFY2(m_probe.widgets(QStringLiteral("*"), QLatin1String(page)).isEmpty(), page);
    WAIT_COMPARE(listNames(), (QStringList{QStringLiteral("A"), QStringLiteral("B")}), 30000);
    for (const char *device : {"nvra", "nvrb", "nvrs", "cam"}) {
        QVERIFY2(aiPaths(device).isEmpty(), qPrintable(aiPaths(device).join(QLatin1Char(','))));
        for (const QJsonValue &r :
             m_devsim.control({{"cmd", "http_requests"}, {"device", device}}).value("requests").toArray()) {
            const QString path = r.toObject().value("path").toString();
            QVERIFY2(!path.contains(QLatin1String("Attendance"), Qt::CaseInsensitive)
                         && !path.contains(QLatin1String("Alarm"), Qt::CaseInsensitive)
                         && !path.startsWith(QLatin1String("/API/AI/")),
                     qPrintable(path));
        }
    }
    // Three page buttons; the model page shows.
    QCOMPARE(pageButtons().size(), 3);
    QCOMPARE(m_probe.widget(QStringLiteral("ktRecognition/stackedWidget")).value("currentIndex").toInt(), 0);
}

// A's channels 1 and 2 run model "A", channel 3 model "B", all off:
// switching channel 1 on switches channel 2 on and keeps 3 off, and only
// Save sends it; devsim then holds exactly those states.
void tst_FaceLibraryClient::modelSwitchesFollowTheOneModelRule()
{
    QVERIFY(clickListEntry(QStringLiteral("A")));
    QJsonArray rows;
    WAIT_VERIFY((rows = m_probe.cells(QStringLiteral("ktRecognition/m_pModelView"))).size() == 3
                    && rows.at(2).toArray().at(3).toObject().contains("editor"),
                30000);
    QVERIFY(waitGone());
    m_onA = true;
    QCOMPARE(aiPaths("nvra"), QStringList{QStringLiteral("/API/AI/Model/Get ")});
    QCOMPARE(rows.at(0).toArray().at(0).toObject().value("text").toString(), QStringLiteral("CH1"));
    m_devsim.control({{"cmd", "ai_requests"}, {"device", "nvra"}, {"clear", true}});

    QList<QJsonObject> switches;
    for (const QJsonValue &row : rows)
        switches << row.toArray().at(3).toObject().value("editor").toObject();
    for (const QJsonObject &knob : switches)
        QCOMPARE(knobSide(knob), 0);
    QVERIFY(clickWidget(switches.at(0)));
    // On screen: channel 2, of the same model, follows; channel 3 stays off.
    WAIT_VERIFY(knobSide(switches.at(0)) == 1 && knobSide(switches.at(1)) == 1, 30000);
    QCOMPARE(knobSide(switches.at(2)), 0);
    shot(QStringLiteral("b-switched"));
    // Nothing reaches the device before Save.
    QString problem;
    QJsonArray held = devsimModelRows(&problem);
    QVERIFY2(held.size() == 3, qPrintable(problem));
    for (const QJsonValue &row : held)
        QVERIFY(!row.toObject().value("enable_face_recognition").toBool());
    // That read was the test's own.
    m_devsim.control({{"cmd", "ai_requests"}, {"device", "nvra"}, {"clear", true}});

    m_probe.clearNotices();
    QVERIFY(clickWidget(tableButton(224)));
    WAIT_VERIFY(noticeSeen(1281), 30000);
    QVERIFY(waitGone());
    QCOMPARE(aiPaths("nvra"), QStringList{QStringLiteral("/API/AI/Model/Set ")});
    held = devsimModelRows(&problem);
    QVERIFY2(held.size() == 3, qPrintable(problem));
    QList<bool> states;
    for (const QJsonValue &row : held)
        states << row.toObject().value("enable_face_recognition").toBool();
    QCOMPARE(states, (QList<bool>{true, true, false}));
}

// "Group 1" and "Group 2": Add proposes "Group 3" and A holds it at once; a
// rename, a policy click and the enabled switch reach A only with Save
// (1281); Delete removes the group.
void tst_FaceLibraryClient::groupsAddRenameSaveDelete()
{
    if (!m_onA)
        QSKIP("needs A chosen");
    const QList<QJsonObject> buttons = pageButtons();
    QCOMPARE(buttons.size(), 3);
    QVERIFY(clickWidget(buttons.at(1)));
    WAIT_COMPARE(groupRowNames(), (QStringList{QStringLiteral("Group 1"), QStringLiteral("Group 2")}), 30000);
    QVERIFY(waitGone());
    shot(QStringLiteral("c-groups"));

    QVERIFY(clickWidget(tableButton(767)));
    WAIT_COMPARE(groupRowNames(),
                 (QStringList{QStringLiteral("Group 1"), QStringLiteral("Group 2"), QStringLiteral("Group 3")}), 30000);
    QVERIFY(waitGone());
    QCOMPARE(devsimGroupNames("nvra"),
             (QStringList{QStringLiteral("Group 1"), QStringLiteral("Group 2"), QStringLiteral("Group 3")}));

    // Rename "Group 2" in its editor: A keeps the old name until Save.
    const QJsonObject nameEditor = groupRows().at(1).toArray().at(1).toObject().value("editor").toObject();
    QVERIFY(m_screen.click(WidgetProbeClient::rectOf(nameEditor).center()));
    QVERIFY(m_driver.key(QStringLiteral("ctrl+a")));
    QVERIFY(m_driver.type(QStringLiteral("Visitors")));
    QVERIFY(m_driver.key(QStringLiteral("Return")));
    WAIT_COMPARE(groupRowNames().value(1), QStringLiteral("Visitors"), 30000);
    // Its policy square (allow to deny) and its switch (on to off) too.
    const QJsonArray second = groupRows().at(1).toArray();
    QVERIFY(m_screen.click(WidgetProbeClient::rectOf(second.at(0).toObject()).center()));
    QVERIFY(clickWidget(second.at(4).toObject().value("editor").toObject()));
    WAIT_COMPARE(knobSide(second.at(4).toObject().value("editor").toObject()), 0, 30000);
    const QJsonObject unsaved = devsimGroups("nvra").value(QStringLiteral("Group 2"));
    QCOMPARE(unsaved.value("Policy").toInt(), 0);
    QCOMPARE(unsaved.value("Enabled").toInt(), 1);
    m_probe.clearNotices();
    QVERIFY(clickWidget(tableButton(224)));
    WAIT_VERIFY(noticeSeen(1281), 30000);
    QVERIFY(waitGone());
    QCOMPARE(devsimGroupNames("nvra"),
             (QStringList{QStringLiteral("Group 1"), QStringLiteral("Group 3"), QStringLiteral("Visitors")}));
    const QJsonObject saved = devsimGroups("nvra").value(QStringLiteral("Visitors"));
    QCOMPARE(saved.value("Id").toInt(), 2);
    QCOMPARE(saved.value("Policy").toInt(), 1);
    QCOMPARE(saved.value("Enabled").toInt(), 0);
    // The others went back as they were.
    QCOMPARE(devsimGroups("nvra").value(QStringLiteral("Group 1")).value("Enabled").toInt(), 1);
    shot(QStringLiteral("d-renamed"));

    // Delete "Group 3" by its row's delete button.
    const QJsonArray rows = groupRows();
    int row = -1;
    for (int i = 0; i < rows.size(); ++i) {
        if (rows.at(i).toArray().at(1).toObject().value("editor").toObject().value("text").toString()
            == QLatin1String("Group 3"))
            row = i;
    }
    QVERIFY(row >= 0);
    QVERIFY(m_screen.click(WidgetProbeClient::rectOf(rows.at(row).toArray().at(2).toObject()).center()));
    WAIT_COMPARE(groupRowNames(), (QStringList{QStringLiteral("Group 1"), QStringLiteral("Visitors")}), 30000);
    QVERIFY(waitGone());
    QCOMPARE(devsimGroupNames("nvra"), (QStringList{QStringLiteral("Group 1"), QStringLiteral("Visitors")}));
}

// The editor of "Group 1" (31 faces) has two pages; the second shows the
// 31st face, whose picture devsim drew with its code.
void tst_FaceLibraryClient::groupFaceEditorPagesThroughThirtyOneFaces()
{
    if (!m_onA)
        QSKIP("needs A chosen");
    QJsonArray rows;
    WAIT_VERIFY((rows = groupRows()).size() >= 1, 30000);
    QCOMPARE(rows.at(0).toArray().at(1).toObject().value("editor").toObject().value("text").toString(),
             QStringLiteral("Group 1"));
    QList<qint64> ids;
    for (const QJsonValue &face : m_devsim.control({{"cmd", "ai_store"}, {"device", "nvra"}}).value("faces").toArray()) {
        if (face.toObject().value("GrpId").toInt() == 1)
            ids << face.toObject().value("Id").toVariant().toLongLong();
    }
    std::sort(ids.begin(), ids.end());
    QCOMPARE(ids.size(), 31);
    m_devsim.control({{"cmd", "ai_requests"}, {"device", "nvra"}, {"clear", true}});

    QVERIFY(m_screen.click(WidgetProbeClient::rectOf(rows.at(0).toArray().at(3).toObject()).center()));
    const QString editor = QStringLiteral("ktChangeGroupFace");
    WAIT_COMPARE(m_probe.text(editor + QStringLiteral("/m_pLabPage")), QStringLiteral("/2"), 30000);
    QVERIFY(waitGone());
    const auto tiles = [&] {
        QList<QRect> rects;
        for (const QJsonValue &tile : m_probe.widgets(editor + QStringLiteral("/picwidget/*"), QStringLiteral("KTFaceImageWidget"))) {
            if (tile.toObject().value("visible").toBool())
                rects << WidgetProbeClient::rectOf(tile.toObject());
        }
        std::sort(rects.begin(), rects.end(), [](const QRect &a, const QRect &b) {
            return a.top() != b.top() ? a.top() < b.top() : a.left() < b.left();
        });
        return rects;
    };
    // Each page starts with the add tile, then its faces.
    WAIT_COMPARE(tiles().size(), 31, 30000);
    shot(QStringLiteral("e-editor-page1"));
    // The enrolled faces' codes of the tiles the screen shows whole.
    const auto shownFaces = [&] {
        QList<qint64> faces;
        const QRect area = WidgetProbeClient::rectOf(m_probe.widget(editor + QStringLiteral("/scrollArea")));
        const QImage screen = m_screen.grab();
        for (const QRect &tile : tiles()) {
            FacePictureCode code;
            // The picture, 150 x 140, rests on the tile's 1 px bottom frame
            // (this kind has no bottom bar).
            const QRect picture(tile.left() + (tile.width() - 150) / 2, tile.bottom() - 140, 150, 140);
            if (area.contains(tile) && FacePictureCodeReader::readIn(screen, picture, &code)
                && code.kind == FacePictureCode::EnrolledFace)
                faces << code.id;
        }
        return faces;
    };
    QList<qint64> faces = shownFaces();
    QVERIFY2(faces.size() >= 8, qPrintable(QString::number(faces.size())));
    QCOMPARE(faces, ids.mid(0, faces.size()));

    QVERIFY(m_screen.click(m_probe.centre(editor + QStringLiteral("/m_pBtnNext"))));
    WAIT_COMPARE(tiles().size(), 2, 30000);
    QVERIFY(waitGone());
    WAIT_COMPARE(shownFaces(), QList<qint64>{ids.last()}, 30000);
    QCOMPARE(m_probe.text(editor + QStringLiteral("/m_pEditPage")), QStringLiteral("2"));
    shot(QStringLiteral("f-editor-page2"));
    // The second page asked A for the 31st face alone.
    bool asked = false;
    for (const QJsonValue &r : m_devsim.control({{"cmd", "ai_requests"}, {"device", "nvra"}}).value("requests").toArray()) {
        const QJsonObject data = r.toObject().value("data").toObject();
        if (data.contains("StartIndex"))
            asked = asked || (data.value("StartIndex").toInt() == 30 && data.value("Count").toInt() == 1);
    }
    QVERIFY2(asked, qPrintable(aiPaths("nvra").join(QLatin1Char(','))));
    m_editorOpen = true;
}

// In the open editor of "Group 1" a person is added from a local picture
// file to A and to B, which has no "Group 1": B gets the group first, then
// the face in the group's new Id; both rows read "Saved".
void tst_FaceLibraryClient::editorAddsAPersonToAAndB()
{
    if (!m_editorOpen)
        QSKIP("needs the group face editor");
    const QString editor = QStringLiteral("ktChangeGroupFace");
    QVERIFY(!devsimGroups("nvrb").contains(QStringLiteral("Group 1")));
    const QString picturePath = m_dir.filePath(QStringLiteral("person-905.jpg"));
    QFile picture(picturePath);
    QVERIFY(picture.open(QIODevice::WriteOnly));
    const QByteArray jpeg = FacePicture::jpeg(FacePictureCode{FacePictureCode::EnrolledFace, 905});
    QVERIFY(picture.write(jpeg) == jpeg.size());
    picture.close();
    for (const char *device : {"nvra", "nvrb"})
        m_devsim.control({{"cmd", "ai_requests"}, {"device", device}, {"clear", true}});

    // The picture's menu: a local file.
    QVERIFY(m_screen.click(m_probe.centre(editor + QStringLiteral("/m_PicWidEditPage"))));
    QJsonObject local;
    WAIT_VERIFY(([&] {
                    for (const QJsonValue &menu : m_probe.widgets(QStringLiteral("*"), QStringLiteral("ktPopMenuWidget"))) {
                        if (!menu.toObject().value("visible").toBool())
                            continue;
                        for (const QJsonValue &action : menu.toObject().value("actions").toArray()) {
                            if (action.toObject().value("text").toString() == LanguageTable::text(791))
                                local = action.toObject();
                        }
                    }
                    return !local.isEmpty();
                }()),
                30000);
    QVERIFY(m_screen.click(WidgetProbeClient::rectOf(local).center()));
    QVERIFY(chooseInFileDialog(m_probe, m_screen, m_driver, picturePath));

    QVERIFY(m_screen.click(m_probe.centre(editor + QStringLiteral("/m_pLineName"))));
    QVERIFY(m_driver.type(QStringLiteral("Visitor Nine")));
    QVERIFY(m_screen.click(m_probe.centre(editor + QStringLiteral("/m_pLineAge"))));
    QVERIFY(m_driver.type(QStringLiteral("30")));
    WAIT_COMPARE(m_probe.text(editor + QStringLiteral("/m_pLineAge")), QStringLiteral("30"), 30000);

    // A comes ticked (the editor's own device); B is ticked by its box.
    const auto deviceRow = [&](const QString &name) {
        for (const QJsonValue &row : m_probe.cells(editor + QStringLiteral("/m_pTableDev"))) {
            if (row.toArray().at(1).toObject().value("text").toString() == name)
                return row.toArray();
        }
        return QJsonArray();
    };
    const QRect boxCell = WidgetProbeClient::rectOf(deviceRow(QStringLiteral("B")).at(0).toObject());
    QVERIFY(!boxCell.isEmpty());
    QVERIFY(m_screen.click(QPoint(boxCell.left() + boxCell.width() / 4, boxCell.center().y())));
    shot(QStringLiteral("f1-add-person"));
    QVERIFY(clickWidget(m_probe.widgetShowing(editor + QStringLiteral("/tablebtn"), LanguageTable::text(224))));

    const auto faceIn = [&](const char *device, qint64 *group) {
        for (const QJsonValue &face : m_devsim.control({{"cmd", "ai_store"}, {"device", device}}).value("faces").toArray()) {
            if (face.toObject().value("Name").toString() == QLatin1String("Visitor Nine")) {
                *group = face.toObject().value("GrpId").toVariant().toLongLong();
                return true;
            }
        }
        return false;
    };
    qint64 groupA = -1;
    qint64 groupB = -1;
    WAIT_VERIFY(faceIn("nvra", &groupA) && faceIn("nvrb", &groupB), 60000);
    QCOMPARE(groupA, qint64(1));
    const QJsonObject newGroup = devsimGroups("nvrb").value(QStringLiteral("Group 1"));
    QVERIFY(!newGroup.isEmpty());
    QCOMPARE(groupB, newGroup.value("Id").toVariant().toLongLong());
    // B was asked to add the group before the face.
    QStringList kinds;
    for (const QJsonValue &r : m_devsim.control({{"cmd", "ai_requests"}, {"device", "nvrb"}}).value("requests").toArray()) {
        const QString type = r.toObject().value("msgType").toString();
        if (type == QLatin1String("AI_addGroup") || type == QLatin1String("AI_addFaces"))
            kinds << type;
    }
    QCOMPARE(kinds, (QStringList{QStringLiteral("AI_addGroup"), QStringLiteral("AI_addFaces")}));
    WAIT_VERIFY(deviceRow(QStringLiteral("A")).at(3).toObject().value("text").toString() == LanguageTable::text(1847)
                    && deviceRow(QStringLiteral("B")).at(3).toObject().value("text").toString()
                        == LanguageTable::text(1847),
                30000);
    QVERIFY(waitGone());
    shot(QStringLiteral("f2-saved"));
    // The saves read the group again: page 1 of 32 faces, the add tile and
    // 30 faces, under "1" of "/2".
    int shownTiles = 0;
    const bool reloaded = QTest::qWaitFor(
        [&] {
            shownTiles = 0;
            for (const QJsonValue &tile : m_probe.widgets(editor + QStringLiteral("/picwidget/*"), QStringLiteral("KTFaceImageWidget")))
                shownTiles += tile.toObject().value("visible").toBool() ? 1 : 0;
            return shownTiles == 31 && m_probe.text(editor + QStringLiteral("/m_pEditPage")) == QLatin1String("1")
                && m_probe.text(editor + QStringLiteral("/m_pLabPage")) == QLatin1String("/2");
        },
        TestTimeScale::ms(30000));
    shot(QStringLiteral("f3-reloaded"));
    QVERIFY2(reloaded, qPrintable(QStringLiteral("%1 tiles under page %2 %3")
                                      .arg(shownTiles)
                                      .arg(m_probe.text(editor + QStringLiteral("/m_pEditPage")))
                                      .arg(m_probe.text(editor + QStringLiteral("/m_pLabPage")))));
}

// Three faces checked on the editor's first page go from A through the
// delete dialog: A takes one removal, the dialog tells it once and closes,
// devsim no longer holds them and the editor, read again, has one page. A
// tile's menu then deletes its face at once.
void tst_FaceLibraryClient::editorDeletesThreeCheckedFaces()
{
    if (!m_editorOpen)
        QSKIP("needs the group face editor");
    const QString editor = QStringLiteral("ktChangeGroupFace");
    const auto faceTiles = [&] {
        QList<QRect> rects;
        for (const QJsonValue &tile : m_probe.widgets(editor + QStringLiteral("/picwidget/*"), QStringLiteral("KTFaceImageWidget"))) {
            if (tile.toObject().value("visible").toBool())
                rects << WidgetProbeClient::rectOf(tile.toObject());
        }
        std::sort(rects.begin(), rects.end(), [](const QRect &a, const QRect &b) {
            return a.top() != b.top() ? a.top() < b.top() : a.left() < b.left();
        });
        // The add tile leads.
        return rects.mid(1);
    };
    QList<QRect> tiles;
    WAIT_VERIFY((tiles = faceTiles()).size() == 30, 30000);
    QList<qint64> ids;
    for (const QJsonValue &face : m_devsim.control({{"cmd", "ai_store"}, {"device", "nvra"}}).value("faces").toArray()) {
        if (face.toObject().value("GrpId").toInt() == 1)
            ids << face.toObject().value("Id").toVariant().toLongLong();
    }
    std::sort(ids.begin(), ids.end());
    QCOMPARE(ids.size(), 32);
    // Each tile's check box sits at the right end of its 56 px title bar,
    // inside the 2 px frame.
    for (int i = 0; i < 3; ++i)
        QVERIFY(m_screen.click(QPoint(tiles.at(i).right() - 12, tiles.at(i).top() + 30)));
    shot(QStringLiteral("f4-checked"));
    QVERIFY(clickWidget(m_probe.widgetShowing(editor + QStringLiteral("/tablebtn"), LanguageTable::text(54))));
    const QString dialog = QStringLiteral("KTFaceConfigDeviceDialog");
    WAIT_VERIFY(m_probe.visible(dialog + QStringLiteral("/m_pViewDev")), 30000);
    const auto rowOf = [&](const QString &name) {
        for (const QJsonValue &row : m_probe.cells(dialog + QStringLiteral("/m_pViewDev"))) {
            if (row.toArray().at(1).toObject().value("text").toString() == name)
                return row.toArray();
        }
        return QJsonArray();
    };
    m_devsim.control({{"cmd", "ai_requests"}, {"device", "nvra"}, {"clear", true}});
    // The editor's device comes ticked, alone: the header box reads partly
    // checked. A click in A's box unticks it and a second ticks it again,
    // each seen in the header box before the next step.
    const auto headerState = [&] {
        return m_probe.widget(dialog + QStringLiteral("/m_HeaderCheck")).value("checkState").toInt(-1);
    };
    WAIT_COMPARE(headerState(), int(Qt::PartiallyChecked), 30000);
    const QRect box = WidgetProbeClient::rectOf(rowOf(QStringLiteral("A")).at(0).toObject());
    QVERIFY(!box.isEmpty());
    const QPoint boxCentre(box.left() + box.width() / 4, box.center().y());
    QVERIFY(m_screen.click(boxCentre));
    WAIT_COMPARE(headerState(), int(Qt::Unchecked), 30000);
    QVERIFY(m_screen.click(boxCentre));
    WAIT_COMPARE(headerState(), int(Qt::PartiallyChecked), 30000);
    m_probe.clearNotices();
    QVERIFY(clickWidget(m_probe.widgetShowing(dialog + QStringLiteral("/tablebtn"), LanguageTable::text(754))));
    // A took the deletion: the dialog says so once and closes by itself, and
    // the editor, read again, has one page.
    WAIT_VERIFY(!m_probe.visible(dialog + QStringLiteral("/m_pViewDev")), 30000);
    WAIT_COMPARE(m_probe.text(editor + QStringLiteral("/m_pLabPage")), QStringLiteral("/1"), 30000);
    WAIT_COMPARE(faceTiles().size(), 29, 30000);
    QVERIFY(waitGone());
    shot(QStringLiteral("f5-deleted"));
    QList<qint64> left;
    for (const QJsonValue &face : m_devsim.control({{"cmd", "ai_store"}, {"device", "nvra"}}).value("faces").toArray()) {
        if (face.toObject().value("GrpId").toInt() == 1)
            left << face.toObject().value("Id").toVariant().toLongLong();
    }
    std::sort(left.begin(), left.end());
    QCOMPARE(left, ids.mid(3));
    QCOMPARE(m_probe.notices(), QStringList{LanguageTable::text(2161)});
    QCOMPARE(m_probe.noticeKinds(), QStringList{QStringLiteral("success")});
    int removals = 0;
    for (const QJsonValue &r : m_devsim.control({{"cmd", "ai_requests"}, {"device", "nvra"}}).value("requests").toArray())
        removals += r.toObject().value("msgType").toString() == QLatin1String("AI_deleteFaces") ? 1 : 0;
    QCOMPARE(removals, 1);

    // A tile's own menu deletes its face at once.
    const QRect first = faceTiles().first();
    QVERIFY(m_driver.xdotool({QStringLiteral("mousemove"), QString::number(first.center().x()),
                              QString::number(first.center().y()), QStringLiteral("click"), QStringLiteral("3")}));
    QJsonObject remove;
    WAIT_VERIFY(([&] {
                    for (const QJsonValue &menu : m_probe.widgets(QStringLiteral("*"), QStringLiteral("ktPopMenuWidget"))) {
                        if (!menu.toObject().value("visible").toBool())
                            continue;
                        for (const QJsonValue &action : menu.toObject().value("actions").toArray()) {
                            if (action.toObject().value("text").toString() == LanguageTable::text(54))
                                remove = action.toObject();
                        }
                    }
                    return !remove.isEmpty();
                }()),
                30000);
    shot(QStringLiteral("f6-tile-menu"));
    QVERIFY(m_screen.click(WidgetProbeClient::rectOf(remove).center()));
    const auto heldIds = [&] {
        QList<qint64> held;
        for (const QJsonValue &face : m_devsim.control({{"cmd", "ai_store"}, {"device", "nvra"}}).value("faces").toArray()) {
            if (face.toObject().value("GrpId").toInt() == 1)
                held << face.toObject().value("Id").toVariant().toLongLong();
        }
        std::sort(held.begin(), held.end());
        return held;
    };
    WAIT_COMPARE(heldIds(), ids.mid(4), 30000);
    WAIT_COMPARE(faceTiles().size(), 28, 30000);
    QVERIFY(waitGone());
    QVERIFY(closeDialog(QStringLiteral("Group 1")));
    WAIT_VERIFY(!m_probe.visible(editor + QStringLiteral("/m_pLabPage")), 30000);
}

// The database page backs A's face database up into a file: three chunks,
// and the file's MD5 is the one devsim reports, also when A tells its digest
// in lower case.
void tst_FaceLibraryClient::databaseBackupMatchesTheDevicesDigest_data()
{
    QTest::addColumn<bool>("lowerCase");
    QTest::addColumn<QString>("fileName");
    QTest::newRow("upper-case digest") << false << QStringLiteral("a.db");
    QTest::newRow("lower-case digest") << true << QStringLiteral("a-lower.db");
}

void tst_FaceLibraryClient::databaseBackupMatchesTheDevicesDigest()
{
    QFETCH(bool, lowerCase);
    QFETCH(QString, fileName);
    // An editor a failed check left open goes first.
    if (m_probe.visible(QStringLiteral("ktChangeGroupFace/m_pLabPage")))
        QVERIFY(closeDialog(QStringLiteral("Group 1")));
    WAIT_VERIFY(!m_probe.visible(QStringLiteral("ktChangeGroupFace/m_pLabPage")), 30000);
    const QJsonObject before =
        m_devsim.control({{"cmd", "maintain"}, {"device", "nvra"}, {"clear", true}, {"lower_md5", lowerCase}});
    QCOMPARE(before.value("lower_md5").toBool(), lowerCase);
    const qint64 size = qint64(before.value("size").toDouble());
    QVERIFY2(size > 2 * libraryChunkBytes && size <= 3 * libraryChunkBytes, qPrintable(QString::number(size)));
    const QList<QJsonObject> buttons = pageButtons();
    QCOMPARE(buttons.size(), 3);
    QVERIFY(clickWidget(buttons.at(2)));
    QJsonObject cell;
    WAIT_VERIFY(([&] {
                    for (const QJsonValue &row : m_probe.cells(QStringLiteral("ktRecognition/m_pDataView"))) {
                        if (row.toArray().at(1).toObject().value("text").toString() == QLatin1String("A"))
                            cell = row.toArray().at(3).toObject();
                    }
                    return !cell.isEmpty() && WidgetProbeClient::rectOf(cell).width() > 60;
                }()),
                30000);
    shot(QStringLiteral("g-database"));
    // The row's two buttons, 25 px wide and 5 apart, centred: the right one
    // backs up.
    const QRect rect = WidgetProbeClient::rectOf(cell);
    const int left = rect.left() + (rect.width() - 55) / 2;
    QVERIFY(m_screen.click(QPoint(left + 30 + 12, rect.center().y())));
    WAIT_VERIFY(m_probe.visible(QStringLiteral("KTFaceConfigBackupDataBaseDialog/compareOPBtn")), 30000);
    shot(QStringLiteral("h-backup-dialog"));
    QVERIFY(m_screen.click(m_probe.centre(QStringLiteral("KTFaceConfigBackupDataBaseDialog/compareOPBtn"))));
    const QString target = m_dir.filePath(fileName);
    m_probe.clearNotices();
    QVERIFY(chooseInFileDialog(m_probe, m_screen, m_driver, target));

    // A complete backup closes the dialog and says so.
    WAIT_VERIFY(noticeSeen(1308), 60000);
    WAIT_VERIFY(!m_probe.visible(QStringLiteral("KTFaceConfigBackupDataBaseDialog/m_ProgressBar")), 30000);
    shot(QStringLiteral("i-backed-up-") + fileName);
    const QJsonObject after = m_devsim.control({{"cmd", "maintain"}, {"device", "nvra"}});
    QCOMPARE(after.value("backup").toObject().value("chunks").toInt(), 3);
    QFile file(target);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.size(), size);
    QCOMPARE(QString::fromLatin1(QCryptographicHash::hash(file.readAll(), QCryptographicHash::Md5).toHex()).toUpper(),
             after.value("md5").toString());
    if (!lowerCase)
        m_backupFile = target;
}

// The backup file imported into B replaces B's groups and faces with A's:
// devsim counts one import and B then holds what A held.
void tst_FaceLibraryClient::databaseImportReplacesBsStore()
{
    if (m_backupFile.isEmpty())
        QSKIP("needs the backup file");
    QJsonObject cell;
    WAIT_VERIFY(([&] {
                    for (const QJsonValue &row : m_probe.cells(QStringLiteral("ktRecognition/m_pDataView"))) {
                        if (row.toArray().at(1).toObject().value("text").toString() == QLatin1String("B"))
                            cell = row.toArray().at(3).toObject();
                    }
                    return !cell.isEmpty() && m_probe.visible(QStringLiteral("ktRecognition/m_pDataView"));
                }()),
                30000);
    QVERIFY(!devsimGroups("nvrb").contains(QStringLiteral("Visitors")));
    // The left of the row's two buttons imports.
    const QRect rect = WidgetProbeClient::rectOf(cell);
    const int left = rect.left() + (rect.width() - 55) / 2;
    QVERIFY(m_screen.click(QPoint(left + 12, rect.center().y())));
    WAIT_VERIFY(m_probe.visible(QStringLiteral("KTFaceConfigBackupDataBaseDialog/compareOPBtn")), 30000);
    QVERIFY(m_screen.click(m_probe.centre(QStringLiteral("KTFaceConfigBackupDataBaseDialog/compareOPBtn"))));
    m_probe.clearNotices();
    QVERIFY(chooseInFileDialog(m_probe, m_screen, m_driver, m_backupFile));
    WAIT_VERIFY(noticeSeen(1309), 60000);
    WAIT_VERIFY(!m_probe.visible(QStringLiteral("KTFaceConfigBackupDataBaseDialog/m_ProgressBar")), 30000);
    shot(QStringLiteral("i2-imported"));
    QCOMPARE(m_devsim.control({{"cmd", "maintain"}, {"device", "nvrb"}}).value("imports").toInt(), 1);
    QCOMPARE(devsimGroupNames("nvrb"), devsimGroupNames("nvra"));
    QCOMPARE(m_devsim.control({{"cmd", "ai_store"}, {"device", "nvrb"}}).value("faces").toArray().size(),
             m_devsim.control({{"cmd", "ai_store"}, {"device", "nvra"}}).value("faces").toArray().size());
}

// A read the device refuses ends the wait with 1527; a refused add, save
// and removal give 1529, 1171 and 1528 and change nothing; a body that is no
// JSON gives 1515; a device that is no longer logged in is not asked at
// all: 1310.
void tst_FaceLibraryClient::refusedReadAndLoggedOutDevice()
{
    if (!m_onA)
        QSKIP("needs A chosen");
    QList<QJsonObject> buttons = pageButtons();
    QCOMPARE(buttons.size(), 3);
    QVERIFY(clickWidget(buttons.at(1)));
    WAIT_VERIFY(groupRowNames().size() == 2, 30000);
    QVERIFY(waitGone());
    QVERIFY(m_devsim.control({{"cmd", "ai_fail"}, {"device", "nvra"}, {"path", "/API/AI/FDGroup/Get"}, {"Result", 1}})
                .value("ok")
                .toBool());
    m_probe.clearNotices();
    QVERIFY(clickWidget(tableButton(1342)));
    WAIT_VERIFY(noticeSeen(1527), 30000);
    QVERIFY(waitGone());
    shot(QStringLiteral("j-refused"));
    // Read again, then each change A refuses: its notice, and A unchanged.
    QVERIFY(clickListEntry(QStringLiteral("A")));
    WAIT_VERIFY(groupRowNames().size() == 2, 30000);
    QVERIFY(waitGone());
    const QStringList held = devsimGroupNames("nvra");
    struct Refusal {
        const char *path;
        int button; // 0 the table's delete button of row 1, else the text id of a page button
        int notice;
    };
    const Refusal refusals[] = {{"/API/AI/FDGroup/Add", 767, 1529},
                                {"/API/AI/FDGroup/Modify", 224, 1171},
                                {"/API/AI/FDGroup/Remove", 0, 1528}};
    for (const Refusal &refusal : refusals) {
        QVERIFY(m_devsim.control({{"cmd", "ai_fail"}, {"device", "nvra"}, {"path", refusal.path}, {"Result", 1}})
                    .value("ok")
                    .toBool());
        m_probe.clearNotices();
        if (refusal.button == 0)
            QVERIFY(m_screen.click(WidgetProbeClient::rectOf(groupRows().at(1).toArray().at(2).toObject()).center()));
        else
            QVERIFY(clickWidget(tableButton(refusal.button)));
        WAIT_VERIFY(noticeSeen(refusal.notice), 30000);
        QVERIFY2(waitGone(), refusal.path);
        QCOMPARE(devsimGroupNames("nvra"), held);
    }
    // A body that is no JSON ends the wait with 1515.
    QVERIFY(m_devsim.control({{"cmd", "script_http"}, {"device", "nvra"}, {"path", "/API/AI/FDGroup/Get"},
                              {"body", "<html>busy</html>"}})
                .value("ok")
                .toBool());
    m_probe.clearNotices();
    QVERIFY(clickListEntry(QStringLiteral("A")));
    WAIT_VERIFY(noticeSeen(1515), 30000);
    QVERIFY(waitGone());
    m_devsim.control({{"cmd", "script_http"}, {"device", "nvra"}, {"path", "/API/AI/FDGroup/Get"}, {"clear", true}});

    // A shuts the client out; the page sees it go (the database rows show it
    // offline) and asks nothing of it.
    QVERIFY(m_devsim.control({{"cmd", "block"}, {"device", "nvra"}, {"on", true}}).value("ok").toBool());
    WAIT_VERIFY(([&] {
                    for (const QJsonValue &row : m_probe.cells(QStringLiteral("ktRecognition/m_pDataView"))) {
                        if (row.toArray().at(1).toObject().value("text").toString() == QLatin1String("A"))
                            return row.toArray().at(2).toObject().value("text").toString() == QLatin1String("0");
                    }
                    return false;
                }()),
                60000);
    // The change of login state rebuilt the list: now with the camera, still
    // without the recorder that has no HTTP side.
    QCOMPARE(listNames(), (QStringList{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("Cam")}));
    m_devsim.control({{"cmd", "ai_requests"}, {"device", "nvra"}, {"clear", true}});
    m_probe.clearNotices();
    QVERIFY(clickListEntry(QStringLiteral("A")));
    WAIT_VERIFY(noticeSeen(1310), 30000);
    shot(QStringLiteral("k-logged-out"));
    QVERIFY(!m_probe.visible(QStringLiteral("*"), QStringLiteral("WaitingDialog")));
    QCOMPARE(aiPaths("nvra"), QStringList());
    m_devsim.control({{"cmd", "block"}, {"device", "nvra"}, {"on", false}});
}

QTEST_MAIN(tst_FaceLibraryClient)
#include "tst_facelibraryclient.moc"
