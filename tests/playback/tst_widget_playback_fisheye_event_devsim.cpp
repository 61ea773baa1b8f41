// The single playback window of an event card against a simulated recorder on
// 127.0.0.1, on the real play clock: the window is made hidden, searches the
// event's span, and is run in a modal dialog from the event loop once records
// are found, as the face cards do. An event of a moment ago and one two hours back
// both play on: the played time moves and the pictures fill the window's pane
// at the size the dialog gave it, not the size of the window before it was
// laid out.
#include "playback/widget_playback_fisheye.h"
#include "playback/widget_playback_videos.h"
#include "widgets/dialogs/dialog_base.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QTimer>

#include "playbackdevsimfixture.h"

namespace fisheyeevent {

const char kPassword[] = "Replay#2024";

QJsonObject recorderConfig()
{
    const QJsonArray spans{
        QJsonObject{{"begin", "00:00:00"}, {"end", "24:00:00"}, {"type", 1}, {"file_seconds", 3600}}};
    return QJsonObject{
        {"id", "nvr1"},
        {"name", "Gate NVR"},
        {"class", "nvr"},
        {"channels", 1},
        {"media", PlaybackDevsimFixture::media({{"loop_seconds", 60}, {"playback_limit", 16}})},
        {"http_port", -1},
        {"recordings", QJsonArray{QJsonObject{{"days", QJsonArray{0, 1}}, {"spans", spans}}}},
        {"users", QJsonArray{DevsimProcess::user("admin", kPassword)}}};
}

// The event card's way: the answer is queued, and the window is run in a
// modal dialog that takes it. The dialog's own event loop watches the pane
// until it played on (its played time moved past its first and the picture
// covers it) or the wait ran out, then closes.
class CardPlayer : public QObject
{
public:
    void play(ktChannelData *channel, const QDateTime &begin, const QDateTime &end)
    {
        auto *player = new Widget_Playback_Fisheye(nullptr, true);
        player->setFixedSize(1027, 768);
        window = player;
        QObject::connect(
            player, &Widget_Playback_Fisheye::getRecSuccess, this,
            [this, player](bool found) {
                reports << found;
                if (found)
                    runDialog(player);
                else
                    delete player;
                closed = true;
            },
            Qt::QueuedConnection);
        player->searchRecFile(channel, 0, begin, end);
    }

    QPointer<Widget_Playback_Fisheye> window;
    QList<bool> reports;
    bool closed = false;
    QDateTime firstPlayed;
    QDateTime lastPlayed;
    QString label;
    bool covered = false;

private:
    void runDialog(Widget_Playback_Fisheye *player)
    {
        Dialog_Base dialog(player, LanguageTable::text(427), nullptr, true, 0);
        Widget_Playback_Video *pane = player->pane();
        QElapsedTimer waited;
        waited.start();
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, &dialog, [&] {
            const QDateTime played = PlaybackDevsimFixture::playedTime(pane);
            if (played.isValid() && !firstPlayed.isValid())
                firstPlayed = played;
            lastPlayed = played;
            label = pane->dateTimeText();
            covered = PlaybackDevsimFixture::shownCode(pane).channel == 1;
            const bool playedOn = firstPlayed.isValid() && lastPlayed > firstPlayed;
            const bool labelled = label != QLatin1String("0000-00-00 00:00:00");
            if ((playedOn && labelled && covered) || waited.elapsed() > TestTimeScale::ms(30000))
                dialog.done(0);
        });
        poll.start(50);
        dialog.exec();
    }
};

} // namespace fisheyeevent

class tst_WidgetPlaybackFisheyeEventDevsim : public QObject, public PlaybackDevsimFixture
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void eventPlaysOn_data();
    void eventPlaysOn();
};

void tst_WidgetPlaybackFisheyeEventDevsim::initTestCase()
{
    Options options;
    options.recorder = fisheyeevent::recorderConfig();
    options.stored.password = QString::fromLatin1(fisheyeevent::kPassword);
    options.stored.groupId = 311;
    options.stored.name = QStringLiteral("Gate NVR");
    start(options);
}

void tst_WidgetPlaybackFisheyeEventDevsim::cleanupTestCase()
{
    finish();
}

void tst_WidgetPlaybackFisheyeEventDevsim::eventPlaysOn_data()
{
    QTest::addColumn<int>("secondsBack");
    QTest::newRow("now") << 0;
    QTest::newRow("two hours back") << 7200;
}

void tst_WidgetPlaybackFisheyeEventDevsim::eventPlaysOn()
{
    QFETCH(int, secondsBack);
    // A card's event is an instant in UTC; its search covers the least span
    // from it.
    const QDateTime event = QDateTime::fromSecsSinceEpoch(QDateTime::currentSecsSinceEpoch() - secondsBack, Qt::UTC);
    fisheyeevent::CardPlayer card;
    card.play(channel(0), event, event);
    QTRY_VERIFY_WITH_TIMEOUT(card.closed, TestTimeScale::ms(120000));
    QCOMPARE(card.reports, QList<bool>{true});
    // The played time reached the event's span and went on; the label shows
    // it and the picture covers the pane as laid out in the dialog.
    QVERIFY2(card.firstPlayed.isValid(), qPrintable(card.label));
    QVERIFY(card.firstPlayed >= event.toLocalTime().addSecs(-2));
    QVERIFY2(card.lastPlayed > card.firstPlayed, qPrintable(card.lastPlayed.toString()));
    QVERIFY2(card.label != QLatin1String("0000-00-00 00:00:00"), qPrintable(card.label));
    QVERIFY(card.covered);
    QTRY_COMPARE_WITH_TIMEOUT(recordPlays(), 0, TestTimeScale::ms(60000));
}

QTEST_MAIN(tst_WidgetPlaybackFisheyeEventDevsim)
#include "tst_widget_playback_fisheye_event_devsim.moc"
