// The real client on the demo devices, driven as an operator drives remote
// playback: F4 opens the playback page as its own tab, with its search button
// and its video tree; ticking four channels of the recorder marks the days with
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
#include "support/playbackcalendar.h"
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

// The page's side panel: its video tree is the long dark panel down the
// column x = 352, right of its rows' arrows and names (the filter box above
// it is short); its rows lie 26 pixels apart from the first, branch arrows 20
// pixels apart per level; the recorder is the last of the four devices, its
// channels' check boxes below it. Then the search button (the search
// period's calendar in PlaybackCalendar).
constexpr int treeColumn = 352;
constexpr int treeRowHeight = 26;
constexpr int recorderRow = 4;
const QPoint searchButton(195, 1030);
// The button bar under the grid: play and stop.
const QPoint playButton(583, 869);
const QPoint stopButton(630, 869);
// The window grid in the four-window layout: the picture of window 0.
const QRect quarterPicture(420, 95, 735, 352);

// The grid in the eight-window layout, four by four cells of 373 x 211
// pixels: window 0 over three by three cells, windows 1 to 3 down the right
// column, 4 to 7 along the bottom row. The picture of a window lies below
// its title line.
QRect eightLayoutPicture(int window)
{
    const QPoint cell = window == 0 ? QPoint(0, 0) : window <= 3 ? QPoint(3, window - 1) : QPoint(window - 4, 3);
    const int span = window == 0 ? 3 : 1;
    const QRect box(414 + 373 * cell.x(), 70 + 211 * cell.y(), 373 * span, 211 * span);
    return box.adjusted(5, 25, -5, -5);
}

// A colour of a grab near enough to the one painted.
bool near(const QColor &c, int r, int g, int b)
{
    return qAbs(c.red() - r) < 24 && qAbs(c.green() - g) < 24 && qAbs(c.blue() - b) < 24;
}

// The timeline under the bar at its first zoom level: the whole day from
// 00:00 at x 534 to 24:00 at x 1818, the bare track of its rows in a light
// blue grey.
int timelineX(double hour)
{
    return 534 + int(hour * 1284 / 24);
}
bool isTrack(const QColor &c)
{
    return near(c, 199, 214, 222);
}

// The middle of each row of the timeline, top to bottom: runs of the bare
// track down the line of 07:00, where the recorder recorded nothing.
QVector<int> timelineRows(const QImage &image)
{
    QVector<int> rows;
    const int x = timelineX(7.0);
    int run = 0;
    for (int y = image.height() / 2; y < image.height(); ++y) {
        if (isTrack(image.pixelColor(x, y))) {
            ++run;
            continue;
        }
        if (run >= 10)
            rows.append(y - (run + 1) / 2);
        run = 0;
    }
    return rows;
}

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

// The days of this month on which one of the recorder's first four channels
// recorded, from the configuration's days before today.
QSet<int> recordedDaysThisMonth(const QJsonObject &config)
{
    QSet<int> days;
    const QDate today = QDate::currentDate();
    const QJsonArray devices = config.value(QLatin1String("devices")).toArray();
    const QJsonObject device = devices.at(DemoConfig::deviceIndex(config, recorder)).toObject();
    for (const QJsonValue &block : device.value(QLatin1String("recordings")).toArray()) {
        const QJsonArray channels = block.toObject().value(QLatin1String("channels")).toArray();
        if (!channels.contains(1) && !channels.contains(2) && !channels.contains(3) && !channels.contains(4))
            continue;
        for (const QJsonValue &back : block.toObject().value(QLatin1String("days")).toArray()) {
            const QDate day = today.addDays(-back.toInt());
            if (day.month() == today.month() && day.year() == today.year())
                days.insert(day.day());
        }
    }
    return days;
}

} // namespace

class tst_PlaybackClient : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void cleanup();
    void pageOpensInItsOwnTab();
    void checkedChannelsMarkTheCalendar();
    void searchFillsTheTimelineRows();
    void playShowsChannelOneInWindowZero();
    void hoverBarShowsOverThePlayingWindow();
    void recorderDroppedFillsEightWindows();
    void droppedShownChannelStartsNoDaySearch();

private:
    // Opens the tree's root and then the recorder; false when an arrow did
    // not open its rows.
    bool openRecorderInTree() const;
    // The channels (from 1) of the recorder's requests of one kind.
    QSet<int> requestedChannels(const QString &kind);
    // Finds the video tree on the page shown; false when there is none.
    bool locateTree();
    QPoint treeArrow(int row, int level) const
    {
        return QPoint(38 + 20 * level, m_treeFirstRow + treeRowHeight * row);
    }
    QPoint treeLabel(int row, int level) const
    {
        return QPoint(130 + 20 * level, m_treeFirstRow + treeRowHeight * row);
    }
    QPoint channelBox(int channel) const
    {
        return QPoint(98, m_treeFirstRow + treeRowHeight * (recorderRow + channel));
    }
    // Clicks the tree's box of the recorder's channel (from 1) until it shows
    // ticked or not; false when it did not.
    bool tickBox(int channel, bool ticked) const;
    // Whether the tree's box of the recorder's channel shows its tick.
    bool boxTicked(const QImage &image, int channel) const
    {
        // Ticked: a white mark on green, greener than the selected row's shade.
        const QRect box(channelBox(channel) - QPoint(6, 6), QSize(13, 13));
        return pixelsOf(image, box, [](const QColor &c) { return c.green() > c.red() + 90; }) > 20
            && pixelsOf(image, box, [](const QColor &c) { return qGray(c.rgb()) > 230; }) > 2;
    }
    // Whether rows 0 to 3 of the timeline show the recorder's day.
    bool rowsShowTheDay(const QImage &image) const;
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
    // The middle of the tree's first row and the area of its rows.
    int m_treeFirstRow = 0;
    QRect m_treeArea;
    // The middle of each row of the timeline.
    QVector<int> m_timelineRows;
};

void tst_PlaybackClient::initTestCase()
{
    if (!ClientDriver::toolsAvailable())
        QSKIP("needs Xvfb and xdotool");
    if (QStandardPaths::findExecutable(QStringLiteral("import")).isEmpty())
        QSKIP("needs ImageMagick's import");
    QVERIFY(m_dir.isValid());
    QVERIFY(DemoConfig::deviceIndex(m_demo, recorder) >= 0);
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
// shows its search button and, in its side panel, the tree of the devices
// with its root closed.
void tst_PlaybackClient::pageOpensInItsOwnTab()
{
    QVERIFY(m_driver.key(QStringLiteral("F4")));
    // The tip shows for a few seconds when the pointer comes onto the tab;
    // one that went before a grab read it is called again.
    bool named = false;
    for (int attempt = 0; attempt < 3 && !named; ++attempt) {
        QVERIFY(restPointer());
        const QStringList known = m_driver.clientWindows();
        QVERIFY(m_screen.moveTo(pageTab));
        QString tip;
        if (!QTest::qWaitFor([&] { return !(tip = m_screen.newWindow(known)).isEmpty(); }, TestTimeScale::ms(30000)))
            continue;
        // "Remote Playback" in the tip's font; a one-word title is half as wide.
        named = QTest::qWaitFor(
            [&] {
                const QRect text = m_screen.windowRect(tip).adjusted(2, 2, -2, -2);
                if (!text.isValid())
                    return false;
                const QList<TextBand> bands = textBands(screen(QStringLiteral("playback-tab")), text);
                return bands.size() == 1 && qAbs(bands.first().width() - 110) <= 8;
            },
            TestTimeScale::ms(10000));
    }
    QVERIFY2(named, "the new tab shows no tip with the page's title");
    QVERIFY(restPointer());
    WAIT_VERIFY(locateTree(), 30000);
    QCOMPARE(textBands(screen(), m_treeArea).size(), 1);
    QCOMPARE(textBands(screen(QStringLiteral("playback-page")), QRect(searchButton - QPoint(60, 10), QSize(120, 20))).size(),
             1);
}

// Ticking four of the recorder's channels in the video tree (real clicks on
// their boxes) starts each one's month search; the search period's calendar
// then marks this month's days that hold recordings, and no other.
void tst_PlaybackClient::checkedChannelsMarkTheCalendar()
{
    QVERIFY(m_client.state() == QProcess::Running);
    m_devsim.recordRequests(recorder, true);
    QVERIFY(openRecorderInTree());
    for (int channel = 1; channel <= 4; ++channel)
        QVERIFY(tickBox(channel, true));
    QVERIFY(restPointer());
    WAIT_COMPARE(recorderRequests(QStringLiteral("search month")).size(), 4, 30000);
    screen(QStringLiteral("playback-ticked"));

    QVERIFY(m_screen.click(PlaybackCalendar::periodDropDown));
    QString popup;
    WAIT_VERIFY(!(popup = m_driver.findWindow(PlaybackCalendar::periodPopup)).isEmpty(), 30000);
    const QPoint at = m_screen.windowPosition(popup);
    const QSet<int> expected = recordedDaysThisMonth(m_demo);
    QVERIFY(!expected.isEmpty());
    WAIT_COMPARE(PlaybackCalendar::markedDays(screen(), at), expected, 30000);
    screen(QStringLiteral("playback-calendar"));
    // The press on the drop-down closes the pop-up again.
    QVERIFY(m_screen.click(PlaybackCalendar::periodDropDown));
    QVERIFY(m_driver.waitGone(popup));
}

// The search button searches today's recordings of the four channels, one day
// search each, and fills the timeline rows of windows 0 to 3 with bars in the
// colours of the recorder's record types, where the day's hours put them.
void tst_PlaybackClient::searchFillsTheTimelineRows()
{
    QVERIFY(m_client.state() == QProcess::Running);
    // The four-window layout shows four rows.
    m_timelineRows = timelineRows(screen());
    QCOMPARE(m_timelineRows.size(), 4);
    m_devsim.recordRequests(recorder, true);
    QVERIFY(m_screen.click(searchButton));
    QVERIFY(restPointer());
    WAIT_COMPARE(requestedChannels(QStringLiteral("search day")), (QSet<int>{1, 2, 3, 4}), 30000);
    WAIT_VERIFY(rowsShowTheDay(screen()), 30000);
    screen(QStringLiteral("playback-searched"));
}

// Play opens the record stream of window 0, the current one: its picture
// is the recorder's first channel.
void tst_PlaybackClient::playShowsChannelOneInWindowZero()
{
    QVERIFY(m_client.state() == QProcess::Running);
    QVERIFY(m_screen.click(playButton));
    QVERIFY(restPointer());
    WAIT_COMPARE(m_devsim.recordSessions(recorder).value(QLatin1String("plays")).toInt(), 1, 30000);
    WAIT_COMPARE(BlockStripReader::shownChannel(screen().copy(quarterPicture)), qMakePair(DemoConfig::deviceIndex(m_demo, recorder), 1), 30000);
    screen(QStringLiteral("playback-playing"));
}

// The pointer on the playing window brings its hover bar, a window of its
// own 30 pixels high along the bottom of window 0; with the pointer off the
// grid again the bar goes.
void tst_PlaybackClient::hoverBarShowsOverThePlayingWindow()
{
    QVERIFY(m_client.state() == QProcess::Running);
    QVERIFY(restPointer());
    const QStringList known = m_driver.clientWindows();
    const auto newBar = [&] {
        for (const QString &id : m_driver.clientWindows()) {
            if (!known.contains(id) && m_screen.windowRect(id).height() == 30)
                return id;
        }
        return QString();
    };
    QVERIFY(m_screen.moveTo(quarterPicture.center()));
    QString bar;
    WAIT_VERIFY(!(bar = newBar()).isEmpty(), 30000);
    const QRect shape = m_screen.windowRect(bar);
    QVERIFY2(shape.left() >= quarterPicture.left() - 12 && shape.right() <= quarterPicture.right() + 12,
             qPrintable(QStringLiteral("%1,%2 %3x%4").arg(shape.x()).arg(shape.y()).arg(shape.width()).arg(shape.height())));
    QVERIFY2(qAbs(shape.bottom() - quarterPicture.bottom()) <= 12,
             qPrintable(QStringLiteral("bottom %1").arg(shape.bottom())));
    QVERIFY(shape.width() > quarterPicture.width() - 24);
    screen(QStringLiteral("playback-hoverbar"));
    QVERIFY(restPointer());
    QVERIFY(m_driver.waitGone(bar));
}

// The recorder's row dragged from the tree onto the grid with the real
// pointer opens its eight channels in windows 0 to 7, each playing, and the
// grid switches to the eight-window layout.
void tst_PlaybackClient::recorderDroppedFillsEightWindows()
{
    QVERIFY(m_client.state() == QProcess::Running);
    XTestPointer pointer;
    QVERIFY(pointer.isValid());
    // A channel that plays keeps the whole device from opening: stop it.
    QVERIFY(m_screen.click(stopButton));
    WAIT_COMPARE(m_devsim.recordSessions(recorder).value(QLatin1String("plays")).toInt(), 0, 30000);

    m_devsim.recordRequests(recorder, true);
    QVERIFY(dragWithPointer(m_driver, m_screen, pointer, treeLabel(recorderRow, 1), quarterPicture.center()));
    QVERIFY(restPointer());
    WAIT_COMPARE(m_devsim.recordSessions(recorder).value(QLatin1String("plays")).toInt(), recorderChannels, 120000);
    // Windows 0 to 3 still hold channels 1 to 4 from the search and play them
    // again; only the four others are searched into the free windows.
    QCOMPARE(requestedChannels(QStringLiteral("search day")), (QSet<int>{5, 6, 7, 8}));
    // The big window over three by three cells, three beside it, four below:
    // window i shows channel i + 1.
    for (int window = 0; window < recorderChannels; ++window)
        WAIT_COMPARE(BlockStripReader::shownChannel(screen().copy(eightLayoutPicture(window))),
                     qMakePair(DemoConfig::deviceIndex(m_demo, recorder), window + 1), 30000);
    screen(QStringLiteral("playback-dropped"));
}

// The recorder's first channel, which window 0 shows, dropped onto window 1
// asks for its month's days but starts no day search, and window 1 keeps
// its channel. A day search of the drop would follow its month search before
// the busy dialog lets a click through; the last channel's box, unticked and
// ticked again after it, sends a month search on the same connection behind
// anything the drop sent.
void tst_PlaybackClient::droppedShownChannelStartsNoDaySearch()
{
    QVERIFY(m_client.state() == QProcess::Running);
    XTestPointer pointer;
    QVERIFY(pointer.isValid());
    m_devsim.recordRequests(recorder, true);
    QVERIFY(dragWithPointer(m_driver, m_screen, pointer, treeLabel(recorderRow + 1, 2),
                            eightLayoutPicture(1).center()));
    QVERIFY(restPointer());
    WAIT_COMPARE(recorderRequests(QStringLiteral("search month")).size(), 1, 30000);

    QVERIFY(tickBox(recorderChannels, false));
    QVERIFY(tickBox(recorderChannels, true));
    WAIT_COMPARE(recorderRequests(QStringLiteral("search month")).size(), 2, 30000);
    QCOMPARE(recorderRequests(QStringLiteral("search day")).size(), 0);
    QCOMPARE(BlockStripReader::shownChannel(screen(QStringLiteral("playback-redropped")).copy(eightLayoutPicture(1))),
             qMakePair(DemoConfig::deviceIndex(m_demo, recorder), 2));
}

bool tst_PlaybackClient::locateTree()
{
    const QImage image = screen();
    // The panel's top: where 300 dark rows begin below the title bar.
    int top = -1;
    int run = 0;
    for (int y = 60; y < image.height() && top < 0; ++y) {
        run = qGray(image.pixel(treeColumn, y)) < 50 ? run + 1 : 0;
        if (run == 300)
            top = y - 299;
    }
    if (top < 0)
        return false;
    // The first line of text in it: the root row.
    const QList<TextBand> rows = textBands(image, QRect(30, top + 2, 330, 2 * treeRowHeight));
    if (rows.isEmpty())
        return false;
    m_treeFirstRow = rows.first().centre();
    m_treeArea = QRect(30, top + 2, 330, 600);
    return true;
}

bool tst_PlaybackClient::tickBox(int channel, bool ticked) const
{
    // A click that reaches the tree while a busy dialog runs is lost: a box
    // that stayed as it was is clicked again.
    for (int attempt = 0; attempt < 5; ++attempt) {
        if (!m_screen.click(channelBox(channel)) || !restPointer())
            return false;
        if (QTest::qWaitFor([&] { return boxTicked(screen(), channel) == ticked; }, TestTimeScale::ms(5000)))
            return true;
    }
    return false;
}

bool tst_PlaybackClient::openRecorderInTree() const
{
    const struct
    {
        QPoint arrow;
        int rows;
    } steps[] = {{treeArrow(0, 0), 5}, {treeArrow(recorderRow, 1), 5 + recorderChannels}};
    // A click that reaches the tree before its rows are laid out is lost, so
    // an arrow that did not open is clicked again.
    for (const auto &step : steps) {
        bool opened = false;
        for (int attempt = 0; attempt < 3 && !opened; ++attempt) {
            if (!m_screen.click(step.arrow))
                return false;
            opened = QTest::qWaitFor([&] { return textBands(screen(), m_treeArea).size() == step.rows; },
                                     TestTimeScale::ms(10000));
        }
        if (!opened)
            return false;
    }
    return true;
}

QSet<int> tst_PlaybackClient::requestedChannels(const QString &kind)
{
    QSet<int> channels;
    for (const QJsonValue &request : recorderRequests(kind))
        channels.insert(request.toObject().value(QLatin1String("channel")).toInt(-1));
    return channels;
}

bool tst_PlaybackClient::rowsShowTheDay(const QImage &image) const
{
    // The recorder's day, as its catalogue lists it: what a moment of it
    // shows in the type colours of the records (normal 1, motion 2, 4, 8),
    // or the bare track where it recorded nothing.
    const struct
    {
        double hour;
        int red, green, blue;
    } moments[] = {{3.0, 0, 128, 0},   {7.0, 199, 214, 222},  {10.0, 0, 128, 0},  {12.2, 255, 255, 0},
                   {14.6, 0, 255, 0},  {16.0, 199, 214, 222}, {18.75, 255, 55, 55}, {21.0, 0, 128, 0}};
    for (int row = 0; row < 4; ++row) {
        for (const auto &moment : moments) {
            const QPoint at(timelineX(moment.hour), m_timelineRows.at(row));
            if (!near(image.pixelColor(at), moment.red, moment.green, moment.blue))
                return false;
        }
    }
    return true;
}

QTEST_GUILESS_MAIN(tst_PlaybackClient)
#include "tst_playbackclient.moc"
