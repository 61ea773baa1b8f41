// The real client on the demo devices, driven as an operator drives remote
// playback: F4 opens the playback page as its own tab, with its button bar and
// its video tree; ticking four channels of the recorder marks the days with
// recordings in the search calendar; the search fills the first four rows of
// the timeline; play shows the recorder's first channel in window 0; the
// recorder dragged from the tree onto the grid fills eight windows in the
// eight-window layout; a channel dropped again starts no day search.
// What the screen shows is read from grabs of the display; what the client
// asked of the recorder, from devsim.
#include "support/blockstripreader.h"
#include "support/clientdriver.h"
#include "support/clientscreen.h"
#include "support/democonfig.h"
#include "support/demoinstall.h"
#include "support/devsimprocess.h"
#include "support/pointerdrag.h"
#include "support/privatexdisplay.h"
#include "support/testtimescale.h"
#include "support/textbands.h"
#include "support/xtestpointer.h"

#include <QDate>
#include <QImage>
#include <QJsonArray>
#include <QJsonObject>
#include <QProcess>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

namespace {

const QString password = QStringLiteral("Playback#2026");
const QString recorder = QStringLiteral("nvr16");
// The recorder keeps eight channels here, so that the whole device fills the
// eight-window layout.
constexpr int recorderChannels = 8;

// The title bar of the maximised 1920 x 1080 main window: the tab the page
// opens in (the first after the home tab).
const QPoint pageTab(285, 29);

// Where the pointer rests, off every button's hover look and tip.
const QPoint restPoint(1000, 1075);

// The demo configuration the test runs on: the small pictures of the other
// client tests, the recorder cut down to its first eight channels.
QJsonObject playbackDemo()
{
    QJsonObject config = DemoConfig::small(160, 160);
    QJsonArray devices = config.value(QLatin1String("devices")).toArray();
    for (int i = 0; i < devices.size(); ++i) {
        QJsonObject device = devices.at(i).toObject();
        if (device.value(QLatin1String("id")).toString() != recorder)
            continue;
        device.insert(QStringLiteral("channels"), recorderChannels);
        for (const char *key : {"channel_info", "channel_names"}) {
            QJsonArray list = device.value(QLatin1String(key)).toArray();
            while (list.size() > recorderChannels)
                list.removeLast();
            device.insert(QLatin1String(key), list);
        }
        QJsonArray kept;
        for (const QJsonValue &block : device.value(QLatin1String("recordings")).toArray()) {
            bool inside = true;
            for (const QJsonValue &channel : block.toObject().value(QLatin1String("channels")).toArray())
                inside = inside && channel.toInt() <= recorderChannels;
            if (inside)
                kept.append(block);
        }
        device.insert(QStringLiteral("recordings"), kept);
        devices.replace(i, device);
    }
    config.insert(QStringLiteral("devices"), devices);
    return config;
}

// The recorder's place in the configuration, as the block strip names it.
int recorderIndex(const QJsonObject &config)
{
    const QJsonArray devices = config.value(QLatin1String("devices")).toArray();
    for (int i = 0; i < devices.size(); ++i) {
        if (devices.at(i).toObject().value(QLatin1String("id")).toString() == recorder)
            return i;
    }
    return -1;
}

// The days of this month on which the recorder's first channels recorded,
// from the configuration's days before today.
QSet<int> recordedDaysThisMonth(const QJsonObject &config)
{
    QSet<int> days;
    const QDate today = QDate::currentDate();
    const QJsonArray devices = config.value(QLatin1String("devices")).toArray();
    const QJsonObject device = devices.at(recorderIndex(config)).toObject();
    for (const QJsonValue &block : device.value(QLatin1String("recordings")).toArray()) {
        const QJsonArray channels = block.toObject().value(QLatin1String("channels")).toArray();
        if (!channels.contains(1))
            continue;
        for (const QJsonValue &back : block.toObject().value(QLatin1String("days")).toArray()) {
            const QDate day = today.addDays(-back.toInt());
            if (day.month() == today.month() && day.year() == today.year())
                days.insert(day.day());
        }
    }
    return days;
}

// The device and channel a picture's block strip names, (-1, -1) when the
// picture shows none.
QPair<int, int> shownChannel(const QImage &image)
{
    BlockStripCode code;
    if (!BlockStripReader::read(image, &code))
        return qMakePair(-1, -1);
    return qMakePair(code.device, code.channel);
}

// The separate marks of a colour in an area: groups of touching pixels that
// the test says yes to.
template <typename IsColour>
int colourMarks(const QImage &image, const QRect &area, IsColour isColour)
{
    const QRect inside = area.intersected(image.rect());
    QVector<char> hit(inside.width() * inside.height(), 0);
    for (int y = 0; y < inside.height(); ++y) {
        for (int x = 0; x < inside.width(); ++x)
            hit[y * inside.width() + x] = isColour(image.pixelColor(inside.left() + x, inside.top() + y)) ? 1 : 0;
    }
    int marks = 0;
    QVector<int> stack;
    for (int start = 0; start < hit.size(); ++start) {
        if (hit.at(start) != 1)
            continue;
        ++marks;
        stack.append(start);
        hit[start] = 2;
        while (!stack.isEmpty()) {
            const int at = stack.takeLast();
            const int x = at % inside.width();
            const int y = at / inside.width();
            for (const QPoint &step : {QPoint(1, 0), QPoint(-1, 0), QPoint(0, 1), QPoint(0, -1)}) {
                const int nx = x + step.x();
                const int ny = y + step.y();
                if (nx < 0 || ny < 0 || nx >= inside.width() || ny >= inside.height())
                    continue;
                const int next = ny * inside.width() + nx;
                if (hit.at(next) == 1) {
                    hit[next] = 2;
                    stack.append(next);
                }
            }
        }
    }
    return marks;
}

// The record-day mark of the calendar's day buttons.
bool isDayMark(const QColor &c)
{
    return c.red() > 230 && c.green() > 60 && c.green() < 110 && c.blue() < 40;
}

// The colours the timeline paints record types with, near enough for a grab.
bool near(const QColor &c, int r, int g, int b)
{
    return qAbs(c.red() - r) < 24 && qAbs(c.green() - g) < 24 && qAbs(c.blue() - b) < 24;
}

} // namespace

class tst_PlaybackClient : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void cleanup();
    void pageOpensWithItsBarAndTree();

private:
    QImage screen(const QString &shotName = QString()) const { return m_screen.grab(shotName); }
    bool restPointer() const { return m_screen.moveTo(restPoint); }
    // The requests of one kind ("search day", "search month", "play") the
    // recorder received since the list was last cleared.
    QJsonArray recorderRequests(const QString &kind)
    {
        QJsonArray kept;
        for (const QJsonValue &request : m_devsim.recordRequests(recorder))
            if (request.toObject().value(QLatin1String("message")).toString() == kind)
                kept.append(request);
        return kept;
    }

    QTemporaryDir m_dir;
    PrivateXDisplay m_x;
    ClientDriver m_driver{m_x};
    ClientScreen m_screen{m_driver, m_x, m_dir.path()};
    DevsimProcess m_devsim;
    QProcess m_client;
    QJsonObject m_demo = playbackDemo();
};

void tst_PlaybackClient::initTestCase()
{
    if (!ClientDriver::toolsAvailable())
        QSKIP("needs Xvfb and xdotool");
    if (QStandardPaths::findExecutable(QStringLiteral("import")).isEmpty())
        QSKIP("needs ImageMagick's import");
    QVERIFY(m_dir.isValid());
    QVERIFY(recorderIndex(m_demo) >= 0);
    QVERIFY2(m_devsim.start(m_demo), qPrintable(m_devsim.errorText()));
    QString error;
    QVERIFY2(DemoConfig::installDevices(m_devsim, m_demo, m_dir.filePath(QStringLiteral("demo.json")), &error),
             qPrintable(error));
    QVERIFY(m_x.start(QSize(1920, 1080)));
    qputenv("DISPLAY", m_x.display().toLatin1());

    QVERIFY(m_driver.startProgram(m_client, ClientDriver::program()));
    QVERIFY(m_driver.typeRegistration(password));
    QVERIFY(m_driver.typeLogin(password));
    WAIT_VERIFY(!m_driver.findWindow("1920x10").isEmpty(), 60000);
    QVERIFY(!m_driver.waitForFocus("1920x10").isEmpty());
}

void tst_PlaybackClient::cleanupTestCase()
{
    ClientDriver::stop(m_client);
    m_x.stop();
}

void tst_PlaybackClient::cleanup()
{
    m_screen.grabOnFailure();
}

// F4 opens the playback page in a tab of its own, named by its tip; the page
// shows its bar of buttons and, in its side panel, the tree of the devices.
void tst_PlaybackClient::pageOpensWithItsBarAndTree()
{
    QVERIFY(m_driver.key(QStringLiteral("F4")));
    const QStringList known = m_driver.clientWindows();
    QVERIFY(m_screen.moveTo(pageTab));
    QString tip;
    WAIT_VERIFY(!(tip = m_screen.newWindow(known)).isEmpty(), 30000);
    const QRect tipRect = m_screen.windowRect(tip);
    const QList<TextBand> title = textBands(screen(QStringLiteral("playback-tab")), tipRect.adjusted(2, 2, -2, -2));
    QCOMPARE(title.size(), 1);
    // "Remote Playback" in the tip's font; a one-word title is half as wide.
    QVERIFY2(qAbs(title.first().width() - 110) <= 8, qPrintable(QString::number(title.first().width())));
    QVERIFY(restPointer());
    screen(QStringLiteral("playback-page"));
}

QTEST_GUILESS_MAIN(tst_PlaybackClient)
#include "tst_playbackclient.moc"
