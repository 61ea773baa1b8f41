// Smart search of the remote playback page in-process against a simulated
// recorder on 127.0.0.1, through the real device sessions, network and play
// libraries. Channel 1's recordings carry motion in two places of the
// picture: the top-left cells at 10:00-10:20 and the bottom-right cell at
// 12:00-12:10; the rest of the day has none. The page goes to one window,
// finds and plays only the motion recordings, in one colour; a region drawn
// on the played picture narrows them to that region; a surface too small for
// a cell searches the whole picture.
#include "playback/widget_playback_smartrect.h"
#include "playback/widget_playback_timectrl.h"
#include "widgets/buttons/sstoolbutton.h"

#include <QMouseEvent>
#include <QSignalSpy>
#include <QToolButton>

#include "playbackdevsimfixture.h"

namespace smartdevsim {

const char kPassword[] = "Motion#2024";
const int kChannels = 4;
const quint32 kBottomRightCell = 1u << 21; // row 14

QJsonArray motionTopLeft()
{
    return QJsonArray{7};
}

QJsonArray motionBottomRight()
{
    QJsonArray rows;
    for (int row = 0; row < 14; ++row)
        rows.append(0);
    rows.append(double(kBottomRightCell));
    return rows;
}

QJsonObject recorderConfig()
{
    const QJsonArray spans{
        QJsonObject{{"begin", "08:00:00"}, {"end", "09:00:00"}, {"type", 1}, {"file_seconds", 1800}},
        QJsonObject{{"begin", "10:00:00"}, {"end", "10:20:00"}, {"type", 1}, {"file_seconds", 600},
                    {"motion_cells", motionTopLeft()}},
        QJsonObject{{"begin", "12:00:00"}, {"end", "12:10:00"}, {"type", 1}, {"file_seconds", 600},
                    {"motion_cells", motionBottomRight()}},
        QJsonObject{{"begin", "14:00:00"}, {"end", "15:00:00"}, {"type", 1}, {"file_seconds", 1800}}};
    const QJsonObject media = PlaybackDevsimFixture::media({{"loop_seconds", 60}});
    // Control bit 28: the recorder keeps smart (motion) records.
    return QJsonObject{{"id", "nvr4"},
                       {"name", "Yard NVR"},
                       {"class", "nvr"},
                       {"channels", kChannels},
                       {"media", media},
                       {"http_port", -1},
                       {"capabilities", QJsonObject{{"ControlBit", double(1u << 28)}, {"ControlBit2", 386}}},
                       {"recordings", QJsonArray{QJsonObject{{"days", QJsonArray{0}},
                                                             {"channels", QJsonArray{1}},
                                                             {"spans", spans}}}},
                       {"users", QJsonArray{DevsimProcess::user("admin", kPassword)}}};
}

void sendMouse(QWidget *target, QEvent::Type type, const QPoint &pos, Qt::MouseButtons held)
{
    QMouseEvent event(type, pos, target->mapToGlobal(pos), Qt::LeftButton, held, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &event);
}

void dragOn(QWidget *target, const QPoint &a, const QPoint &b)
{
    sendMouse(target, QEvent::MouseButtonPress, a, Qt::LeftButton);
    sendMouse(target, QEvent::MouseMove, b, Qt::LeftButton);
    sendMouse(target, QEvent::MouseButtonRelease, b, Qt::NoButton);
}

} // namespace smartdevsim

class tst_WidgetPlaybackSmartDevsim : public QObject, public PlaybackDevsimFixture
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void smartSearchFindsAndPlaysOnlyTheMotion();

private:
    // The spans of the window's row as "hh:mm:ss-hh:mm:ss #colour".
    QStringList shownSpans(int windowIndex) const;
    // The region words of the last day search the recorder received; empty
    // when it held no smart search.
    QVector<quint32> lastSearchRegion();
    // The window plays channel 1: its strip names the channel and its played
    // time is one of the given hours.
    bool playsChannel1Within(Widget_Playback_Video *video, const QList<int> &hours);
};

void tst_WidgetPlaybackSmartDevsim::initTestCase()
{
    using namespace smartdevsim;
    Options options;
    options.recorder = recorderConfig();
    options.stored.password = QString::fromLatin1(kPassword);
    options.stored.name = QStringLiteral("Yard NVR");
    options.shortLoginRetry = false;
    options.onlineChannels = 1;
    start(options);
    if (QTest::currentTestFailed())
        return;
    startNotices();
    openPage();
}

void tst_WidgetPlaybackSmartDevsim::cleanupTestCase()
{
    if (m_page != nullptr)
        m_page->stopAll();
    finish();
}

QStringList tst_WidgetPlaybackSmartDevsim::shownSpans(int windowIndex) const
{
    QStringList spans;
    for (const RecordSpan *span : m_page->timeline()->recordSpans(windowIndex)) {
        const DevTime &b = span->record.begin;
        const DevTime &e = span->record.end;
        spans << QStringLiteral("%1-%2 %3")
                     .arg(QTime(b.hour, b.minute, b.second).toString(QStringLiteral("hh:mm:ss")),
                          QTime(e.hour, e.minute, e.second).toString(QStringLiteral("hh:mm:ss")),
                          span->color.name().toUpper());
    }
    return spans;
}

QVector<quint32> tst_WidgetPlaybackSmartDevsim::lastSearchRegion()
{
    QJsonObject last;
    for (const QJsonValue &value : m_devsim.recordRequests(QStringLiteral("nvr4"))) {
        if (value.toObject().value(QStringLiteral("message")).toString() == QLatin1String("search day"))
            last = value.toObject();
    }
    QVector<quint32> words;
    if (last.value(QStringLiteral("smart")).toInt() != 1)
        return words;
    for (const QJsonValue &word : last.value(QStringLiteral("smart_region")).toArray())
        words.append(quint32(word.toDouble()));
    return words;
}

bool tst_WidgetPlaybackSmartDevsim::playsChannel1Within(Widget_Playback_Video *video, const QList<int> &hours)
{
    return QTest::qWaitFor(
        [&] {
            const QDateTime played = playedTime(video);
            return played.date() == m_today && hours.contains(played.time().hour()) && shownCode(video).channel == 1;
        },
        TestTimeScale::ms(60000));
}

void tst_WidgetPlaybackSmartDevsim::smartSearchFindsAndPlaysOnlyTheMotion()
{
    using namespace smartdevsim;
    Ui::Widget_Playback *form = m_page->form();
    const int gridLayout = m_page->currentLayout();
    QVERIFY(gridLayout != 0);
    QSignalSpy playSignals(m_page, &Widget_Playback::smartPlayBackSig);

    // Into the mode: one window, the region tools instead of the grid's.
    form->m_pBtnSmartSearch->click();
    QVERIFY(m_page->smartSearch);
    QCOMPARE(m_page->currentLayout(), 0);
    QVERIFY(form->smarttoolbtn->isVisibleTo(m_page));
    QVERIFY(form->ClearToolbtn->isVisibleTo(m_page));
    for (QWidget *button : {static_cast<QWidget *>(form->m_pBtnPlayAll), static_cast<QWidget *>(form->m_pBtnStopAll),
                            static_cast<QWidget *>(form->m_pBtnDownload),
                            static_cast<QWidget *>(form->m_pBtnFullScreen)})
        QVERIFY(!button->isVisibleTo(m_page));
    QVERIFY(!form->m_pBtnPlaySmart->isEnabled());
    Widget_Playback_Video *video = m_page->currentVideo;
    QVERIFY(video != nullptr);

    // Channel 1 checked and today searched: the whole picture is asked
    // about, and only the motion recordings come back, all in one colour.
    ktTreeModel *tree = Model_ServiceLocator::getTreeModel();
    QVERIFY(tree->setData(tree->indexOf(channel(0)), 2, ktTreeModel::RemotePlaybackCheckRole));
    searchCalendar()->setSelectedDate(m_today);
    const QStringList motion{QStringLiteral("10:00:00-10:10:00 #0055FF"), QStringLiteral("10:10:00-10:20:00 #0055FF"),
                             QStringLiteral("12:00:00-12:10:00 #0055FF")};
    QTRY_COMPARE_WITH_TIMEOUT(shownSpans(video->index()), motion, TestTimeScale::ms(60000));
    QCOMPARE(lastSearchRegion(), QVector<quint32>(smartregion::kWords, 4294967295u));

    // Played, the overlay covers the picture and the bottom dock is told.
    m_page->playVideo();
    QVERIFY(playsChannel1Within(video, {10}));
    widget_playback_SmartRect *overlay = widget_playback_SmartRect::of(video);
    QVERIFY(overlay != nullptr);
    QTRY_VERIFY(overlay->isVisible());
    QVERIFY(!playSignals.isEmpty());
    QCOMPARE(playSignals.last().first().toBool(), true);

    // While a window plays the mode stays.
    m_notices->clear();
    form->m_pBtnSmartSearch->click();
    QVERIFY(m_page->smartSearch);
    QCOMPARE(m_notices->texts(), QStringList{LanguageTable::text(823)});

    // The bottom-right cell drawn and searched: only the noon recording,
    // which then plays.
    const smartregion::CellGeometry g = overlay->geometryOfCells();
    QVERIFY(g.hasCells());
    const QPoint cell(21 * g.cellWidth + 2, 14 * g.cellHeight + 2);
    dragOn(overlay, cell, cell + QPoint(3, 3));
    QCOMPARE(overlay->region()[14], kBottomRightCell);
    form->smarttoolbtn->click();
    QCOMPARE(shownSpans(video->index()), QStringList{QStringLiteral("12:00:00-12:10:00 #0055FF")});
    QVector<quint32> bottomRight(smartregion::kWords, 0);
    bottomRight[14] = kBottomRightCell;
    QCOMPARE(lastSearchRegion(), bottomRight);
    QVERIFY(video->isPlaying());
    QVERIFY(playsChannel1Within(video, {12}));
    QVERIFY(!searchCalendar()->isEnabled());

    // Clear empties the drawn region; the recording keeps playing.
    form->ClearToolbtn->click();
    QCOMPARE(overlay->region(), smartregion::Words{});
    QVERIFY(video->isPlaying());

    // A surface too small for a cell: a drag marks nothing and the search
    // asks about the whole picture again.
    video->setFixedSize(20, 60);
    auto *surface = video->findChild<Widget_Video *>();
    QTRY_VERIFY(!overlay->geometryOfCells().hasCells() && overlay->areaSize() == surface->size());
    dragOn(overlay, QPoint(0, 0), QPoint(overlay->width(), overlay->height()));
    QCOMPARE(overlay->region(), smartregion::Words{});
    form->smarttoolbtn->click();
    QCOMPARE(shownSpans(video->index()), motion);
    QCOMPARE(lastSearchRegion(), QVector<quint32>(smartregion::kWords, 4294967295u));
    QVERIFY(video->isPlaying());
    video->setMinimumSize(0, 0);
    video->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);

    // Stopped, the mode ends: the grid comes back as it was.
    m_page->stopAll();
    QTRY_VERIFY(!overlay->isVisible());
    QCOMPARE(playSignals.last().first().toBool(), false);
    form->m_pBtnSmartSearch->click();
    QVERIFY(!m_page->smartSearch);
    QCOMPARE(m_page->currentLayout(), gridLayout);
    QVERIFY(!form->smarttoolbtn->isVisibleTo(m_page));
    QVERIFY(form->m_pBtnPlayAll->isVisibleTo(m_page));
    QVERIFY(form->m_pBtnPlaySmart->isEnabled());
    QVERIFY(!tree->singleChannelPlayback());
    QCOMPARE(int(channel(0)->m_checkRemotePlayback), 0);
}

QTEST_MAIN(tst_WidgetPlaybackSmartDevsim)
#include "tst_widget_playback_smart_devsim.moc"
