// The real client's live view when a recorder goes, in the default look and
// in the dark brand build (BRAND_200): the four channels of recorder
// "Yard NVR" play in the live page's four cells (the block strip of a grab
// names each cell's channel). The recorder then turns every connection away
// and drops those it had (devsim's control port): each cell lets its stream
// go and shows, instead of a dark box, its channel's name, that the device
// is offline and since when; the alarm dock's row of the loss reads whole
// (the device by its name, each cell's tool tip holding its text). Once the
// recorder takes connections again, every cell plays its channel again by
// itself. What a cell says is read through the widget probe.
#include "core/languagetable.h"
#include "storage/sqlcipher/sqlcipherdriver.h"
#include "support/blockstripreader.h"
#include "support/clientdriver.h"
#include "support/clientscreen.h"
#include "support/democonfig.h"
#include "support/demoinstall.h"
#include "support/devsimprocess.h"
#include "support/livetreeclient.h"
#include "support/privatexdisplay.h"
#include "support/testtimescale.h"
#include "support/widgetprobeclient.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>

namespace {

const QString clientPassword = QStringLiteral("Offline#2026");
const QString devicePassword = QStringLiteral("Admin#2058");
const QString recorder = QStringLiteral("nvr4");
const QString recorderName = QStringLiteral("Yard NVR");
const int channels = 4;

QJsonObject recorderConfig()
{
    const QJsonObject picture{{"width", 320}, {"height", 180}};
    return QJsonObject{{"id", recorder},
                       {"name", recorderName},
                       {"class", "nvr"},
                       {"channels", channels},
                       {"media", QJsonObject{{"main", picture}, {"sub", picture}, {"loop_seconds", 2}}},
                       {"users", QJsonArray{DevsimProcess::user(QStringLiteral("admin"), devicePassword)}}};
}

// The name the client gives a recorder's channel that came without one.
QString channelName(int channel)
{
    return LanguageTable::text(1162) + QString::number(channel + 1) + QLatin1Char('_') + recorderName;
}

} // namespace

class tst_LiveOfflineClient : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void cleanup();
    void cellsShowTheLossAndPlayAgain_data();
    void cellsShowTheLossAndPlayAgain();

private:
    // A live cell of the grid as the probe and the screen show it.
    struct Cell
    {
        QRect rect;
        QString caption;
        bool deviceOffline = false;
        // The channel its picture shows (from 0); -1 when none is read.
        int shownChannel = -1;
    };

    // What the cells showed, for a failure's message.
    static QString describe(const QList<Cell> &cells)
    {
        QStringList lines;
        for (const Cell &cell : cells)
            lines << QStringLiteral("[%1%2, channel %3] %4")
                         .arg(cell.rect.x())
                         .arg(cell.deviceOffline ? QStringLiteral(" offline") : QString())
                         .arg(cell.shownChannel)
                         .arg(QString(cell.caption).replace(QLatin1Char('\n'), QStringLiteral(" | ")));
        return lines.isEmpty() ? QStringLiteral("no cell") : lines.join(QStringLiteral("; "));
    }

    bool startClient(const QString &program);
    bool menuEntry(const QPoint &at, const QString &text);
    bool openRecorderChannels();
    // The grid's shown cells, top to bottom and left to right.
    QList<Cell> cells(bool readPictures);
    bool allPlaying(QList<Cell> *seen = nullptr);
    // The alarm table's rows: each cell's text and tool tip.
    QJsonArray alarmRows() { return m_probe.roleCells(QStringLiteral("alarmTable"), {Qt::DisplayRole, Qt::ToolTipRole}); }
    QJsonArray lossRow();

    QTemporaryDir m_dir;
    PrivateXDisplay m_x;
    ClientDriver m_driver{m_x};
    ClientScreen m_screen{m_driver, m_x, m_dir.path()};
    WidgetProbeClient m_probe{m_dir.filePath(QStringLiteral("probe"))};
    DevsimProcess m_devsim;
    QProcess m_client;
    QString m_configPath;
};

void tst_LiveOfflineClient::initTestCase()
{
    if (!ClientDriver::toolsAvailable())
        QSKIP("needs Xvfb and xdotool");
    QVERIFY(m_dir.isValid());
    LanguageTable::load(qEnvironmentVariable("ZELVO_SOURCE_DIR") + QStringLiteral("/resources/Language/ENU.xml"));
    registerSqlCipherDriver();
    const QJsonObject config{{"devices", QJsonArray{recorderConfig()}}};
    QVERIFY2(m_devsim.start(config), qPrintable(m_devsim.errorText()));
    m_configPath = m_dir.filePath(QStringLiteral("offline.json"));
    QString error;
    QVERIFY2(DemoConfig::installDevices(m_devsim, config, m_configPath, &error), qPrintable(error));
    QVERIFY(m_x.start(QSize(1920, 1080)));
}

void tst_LiveOfflineClient::cleanupTestCase()
{
    ClientDriver::stop(m_client);
    m_x.stop();
}

void tst_LiveOfflineClient::cleanup()
{
    m_screen.grabOnFailure();
    m_devsim.control({{"cmd", "refuse"}, {"device", recorder}, {"on", false}});
    ClientDriver::stop(m_client);
}

bool tst_LiveOfflineClient::startClient(const QString &program)
{
    m_probe.reset();
    QProcessEnvironment env = m_probe.probeEnvironment();
    // A recorder that turned the client away is tried again soon after it
    // lets it in.
    env.insert(QStringLiteral("ZELVO_KTNET_RETRY_MAX_MS"), QStringLiteral("300"));
    if (!m_driver.startProgram(m_client, program, {QStringLiteral("scale:1")}, env))
        return false;
    const bool asked = QTest::qWaitFor(
        [&] {
            return !m_driver.findWindow(ClientDriver::registrationDialog).isEmpty()
                   || !m_driver.findWindow(ClientDriver::loginDialog).isEmpty();
        },
        TestTimeScale::ms(30000));
    if (!asked)
        return false;
    if (!m_driver.findWindow(ClientDriver::registrationDialog).isEmpty() && !m_driver.typeRegistration(clientPassword))
        return false;
    return m_driver.typeLogin(clientPassword)
           && QTest::qWaitFor([&] { return !m_driver.findWindow("1920x10").isEmpty(); }, TestTimeScale::ms(60000));
}

bool tst_LiveOfflineClient::menuEntry(const QPoint &at, const QString &text)
{
    if (!m_driver.xdotool({QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y()),
                           QStringLiteral("click"), QStringLiteral("3")}))
        return false;
    QRect entry;
    const auto entryShown = [&] {
        for (const QJsonValue &menu : m_probe.widgets(QStringLiteral("*"), QStringLiteral("QMenu"))) {
            if (!menu.toObject().value("visible").toBool())
                continue;
            for (const QJsonValue &action : menu.toObject().value("actions").toArray()) {
                const QJsonObject a = action.toObject();
                if (a.value("visible").toBool() && a.value("text").toString() == text)
                    entry = WidgetProbeClient::rectOf(a);
            }
        }
        return entry.isValid();
    };
    return QTest::qWaitFor(entryShown, TestTimeScale::ms(30000)) && m_screen.click(entry.center());
}

// The live page (F3); the tree's root opened shows the recorder, whose menu
// opens all its channels. A click before the rows are laid out is lost, so
// the arrow is clicked again.
bool tst_LiveOfflineClient::openRecorderChannels()
{
    if (m_driver.waitForFocus("1920x10").isEmpty() || !m_driver.key(QStringLiteral("F3")))
        return false;
    if (!QTest::qWaitFor([&] { return liveTreeRowCount(m_screen) == 1; }, TestTimeScale::ms(30000)))
        return false;
    bool opened = false;
    for (int attempt = 0; attempt < 3 && !opened; ++attempt) {
        if (!m_screen.click(liveArrow(0, 0)))
            return false;
        opened = QTest::qWaitFor([&] { return liveTreeRowCount(m_screen) == 2; }, TestTimeScale::ms(10000));
    }
    return opened && m_screen.click(liveLabel(1, 1)) && menuEntry(liveLabel(1, 1), LanguageTable::text(163));
}

QList<tst_LiveOfflineClient::Cell> tst_LiveOfflineClient::cells(bool readPictures)
{
    QList<Cell> found;
    for (const QJsonValue &value : m_probe.widgets(QStringLiteral("*"), QStringLiteral("PreviewVideo"))) {
        const QJsonObject info = value.toObject();
        // The alarm pop-up's panes are cells too; they are not shown here.
        if (!info.value("visible").toBool())
            continue;
        Cell cell;
        cell.rect = WidgetProbeClient::rectOf(info);
        cell.caption = info.value("property.caption").toString();
        cell.deviceOffline = info.value("property.deviceOffline").toBool();
        found << cell;
    }
    std::sort(found.begin(), found.end(), [](const Cell &a, const Cell &b) {
        return a.rect.y() != b.rect.y() ? a.rect.y() < b.rect.y() : a.rect.x() < b.rect.x();
    });
    if (readPictures) {
        const QImage screen = m_screen.grab();
        for (Cell &cell : found) {
            BlockStripCode code;
            if (BlockStripReader::read(screen.copy(cell.rect), &code))
                cell.shownChannel = code.channel - 1;
        }
    }
    return found;
}

// Every cell shows its own channel's picture and no caption.
bool tst_LiveOfflineClient::allPlaying(QList<Cell> *seen)
{
    const QList<Cell> shown = cells(true);
    if (seen != nullptr)
        *seen = shown;
    if (shown.size() != channels)
        return false;
    for (int n = 0; n < channels; ++n) {
        const Cell &cell = shown.at(n);
        if (cell.shownChannel != n || !cell.caption.isEmpty() || cell.deviceOffline)
            return false;
    }
    return true;
}

// The dock's row of the loss: "Urgent alarm" and "Device disconnected".
QJsonArray tst_LiveOfflineClient::lossRow()
{
    for (const QJsonValue &row : alarmRows()) {
        const QJsonArray cells = row.toArray();
        if (cells.at(2).toObject().value("text").toString() == LanguageTable::text(60)
            && cells.at(3).toObject().value("text").toString() == LanguageTable::text(376))
            return cells;
    }
    return QJsonArray();
}

void tst_LiveOfflineClient::cellsShowTheLossAndPlayAgain_data()
{
    QTest::addColumn<QByteArray>("brand");
    QTest::newRow("default") << QByteArray();
    QTest::newRow("BRAND_200") << QByteArray("BRAND_200");
}

void tst_LiveOfflineClient::cellsShowTheLossAndPlayAgain()
{
    QFETCH(QByteArray, brand);
    const QString skin = brand.isEmpty() ? QStringLiteral("default") : QString::fromLatin1(brand);
    QString program = ClientDriver::program();
    if (!brand.isEmpty()) {
        QString error;
        program = DemoConfig::brandProgram(m_dir.filePath(skin), brand, &error);
        QVERIFY2(!program.isEmpty(), qPrintable(error));
        // A brand keeps a home of its own: the recorder goes into its database too.
        QVERIFY2(DemoConfig::storeDevices(m_configPath, program, &error), qPrintable(error));
    }
    QVERIFY(startClient(program));
    QVERIFY(openRecorderChannels());
    WAIT_VERIFY(m_devsim.mediaSessions(recorder) >= channels, 60000);
    QList<Cell> seen;
    QVERIFY2(QTest::qWaitFor([&] { return allPlaying(&seen); }, TestTimeScale::ms(60000)), qPrintable(describe(seen)));
    // The alarm dock opened under the cells.
    QVERIFY(m_screen.click(m_probe.centre(QStringLiteral("tablebtn"))));
    WAIT_VERIFY(m_probe.visible(QStringLiteral("alarmTable")), 30000);
    m_screen.grab(QStringLiteral("live-playing-") + skin);

    // The recorder goes: it drops what it had and turns every new connection away.
    QVERIFY(m_devsim.control({{"cmd", "refuse"}, {"device", recorder}, {"on", true}}).value("ok").toBool());
    QVERIFY(m_devsim.control({{"cmd", "drop"}, {"device", recorder}}).value("ok").toBool());
    WAIT_COMPARE(m_devsim.mediaSessions(recorder), 0, 30000);
    const QStringList sinceParts = LanguageTable::text(2036).split(QStringLiteral("%1"));
    QCOMPARE(sinceParts.size(), 2);
    const QRegularExpression since(QStringLiteral("^") + QRegularExpression::escape(sinceParts.at(0))
                                   + QStringLiteral("\\d\\d:\\d\\d:\\d\\d")
                                   + QRegularExpression::escape(sinceParts.at(1)) + QStringLiteral("$"));
    QVERIFY(since.isValid());
    const auto showsLoss = [&](const Cell &cell, int n) {
        const QStringList lines = cell.caption.split(QLatin1Char('\n'));
        return cell.deviceOffline && lines.size() == 3 && lines.at(0) == channelName(n)
               && lines.at(1) == LanguageTable::text(2034) && since.match(lines.at(2)).hasMatch()
               && cell.shownChannel < 0;
    };
    const auto allShowLoss = [&] {
        seen = cells(true);
        if (seen.size() != channels)
            return false;
        for (int n = 0; n < channels; ++n) {
            if (!showsLoss(seen.at(n), n))
                return false;
        }
        return true;
    };
    QVERIFY2(QTest::qWaitFor(allShowLoss, TestTimeScale::ms(60000)), qPrintable(describe(seen)));

    // The dock's row of the loss names the recorder and reads whole: each
    // cell's tool tip holds its text.
    QJsonArray row;
    WAIT_VERIFY(!(row = lossRow()).isEmpty(), 30000);
    QCOMPARE(row.at(1).toObject().value("text").toString(), recorderName);
    for (const QJsonValue &value : row) {
        const QJsonObject cell = value.toObject();
        QCOMPARE(cell.value("roles").toObject().value(QString::number(Qt::ToolTipRole)).toString(),
                 cell.value("text").toString());
    }
    // The information column is not cut to "Device …".
    QVERIFY(WidgetProbeClient::rectOf(row.at(3).toObject()).width() > 130);
    m_screen.grab(QStringLiteral("live-offline-") + skin);

    // Back: the cells play their channels again, with nothing clicked.
    QVERIFY(m_devsim.control({{"cmd", "refuse"}, {"device", recorder}, {"on", false}}).value("ok").toBool());
    WAIT_VERIFY(m_devsim.mediaSessions(recorder) >= channels, 60000);
    QVERIFY2(QTest::qWaitFor([&] { return allPlaying(&seen); }, TestTimeScale::ms(60000)), qPrintable(describe(seen)));
    m_screen.grab(QStringLiteral("live-back-") + skin);
}

QTEST_MAIN(tst_LiveOfflineClient)
#include "tst_liveofflineclient.moc"
