// The face event player against a simulated recorder on 127.0.0.1, through
// the real device sessions, network and play libraries: the event's window is
// searched and played and Stop closes the stream on the recorder; a channel
// without recordings shows the notice and plays nothing; deleting the
// recorder while it plays closes the stream and leaves the player without
// the channel.
#include "ai/faces/ktfacepicwidget.h"
#include "ai/faces/ktfaceplaybackwidget.h"

#include "../../playback/playbackdevsimfixture.h"

namespace faceplaybackdevsim {

const char kPassword[] = "Replay#2024";

QJsonObject recorderConfig()
{
    // Channels 1 and 2 recorded today from 08:00 to 12:00; channel 3 never.
    const QJsonArray spans{
        QJsonObject{{"begin", "08:00:00"}, {"end", "12:00:00"}, {"type", 1}, {"file_seconds", 1800}}};
    return QJsonObject{
        {"id", "facenvr"},
        {"name", "Face NVR"},
        {"class", "nvr"},
        {"channels", 3},
        {"media", PlaybackDevsimFixture::media({{"loop_seconds", 60}, {"playback_limit", 16}})},
        {"http_port", -1},
        {"recordings",
         QJsonArray{QJsonObject{{"days", QJsonArray{0}}, {"channels", QJsonArray{1, 2}}, {"spans", spans}}}},
        {"users", QJsonArray{DevsimProcess::user("admin", kPassword)}}};
}

} // namespace faceplaybackdevsim

class tst_KTFacePlaybackWidgetDevsim : public QObject, public PlaybackDevsimFixture
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void eventWindowPlaysAndStopCloses();
    void channelWithoutRecordsShowsNotice();
    // Deletes the recorder: runs last.
    void deletingTheRecorderStopsAndForgets();

private:
    QDateTime played(KTFacePlaybackWidget *widget) const;
};

void tst_KTFacePlaybackWidgetDevsim::initTestCase()
{
    Options options;
    options.recorder = faceplaybackdevsim::recorderConfig();
    options.stored.password = QString::fromLatin1(faceplaybackdevsim::kPassword);
    options.stored.groupId = 320;
    options.stored.name = QStringLiteral("Face NVR");
    start(options);
}

void tst_KTFacePlaybackWidgetDevsim::cleanupTestCase()
{
    finish();
}

QDateTime tst_KTFacePlaybackWidgetDevsim::played(KTFacePlaybackWidget *widget) const
{
    if (widget->deviceObject() == nullptr || widget->playbackHandle() == nullptr)
        return QDateTime();
    char text[64] = {};
    if (widget->deviceObject()->getPlayedTimeText(widget->playbackHandle(), text, int(sizeof text)) < 0)
        return QDateTime();
    return QDateTime::fromString(QString::fromLatin1(text).left(19), QStringLiteral("yyyy-MM-dd hh:mm:ss"));
}

void tst_KTFacePlaybackWidgetDevsim::eventWindowPlaysAndStopCloses()
{
    KTFacePlaybackWidget widget;
    widget.resize(400, 232);
    widget.show();
    QVERIFY(QTest::qWaitForWindowExposed(&widget));
    const QDateTime event(m_today, QTime(10, 5, 0));
    widget.setPlaybackParam(channel(1), event, event.addSecs(10), QByteArray("jpeg"));
    widget.OnPlayBtnClick();
    QTRY_VERIFY_WITH_TIMEOUT(widget.isPlaying(), TestTimeScale::ms(60000));
    QTRY_COMPARE_WITH_TIMEOUT(recordPlays(), 1, TestTimeScale::ms(60000));
    // The recorder plays the event's window, grown to 30 seconds.
    QTRY_VERIFY_WITH_TIMEOUT(played(&widget).isValid(), TestTimeScale::ms(60000));
    const QDateTime at = played(&widget);
    QVERIFY2(at >= event && at <= event.addSecs(30), qPrintable(at.toString()));
    QVERIFY(!widget.findChild<KTFacePicWidget *>()->isVisible());

    widget.OnStopBtnClick();
    QVERIFY(!widget.isPlaying());
    QVERIFY(widget.playbackHandle() == nullptr);
    QTRY_COMPARE_WITH_TIMEOUT(recordPlays(), 0, TestTimeScale::ms(60000));
    QVERIFY(widget.findChild<KTFacePicWidget *>()->isVisible());
}

void tst_KTFacePlaybackWidgetDevsim::channelWithoutRecordsShowsNotice()
{
    clearNotice();
    KTFacePlaybackWidget widget;
    const QDateTime event(m_today, QTime(10, 5, 0));
    widget.setPlaybackParam(channel(2), event, event.addSecs(10), QByteArray("jpeg"));
    widget.OnPlayBtnClick();
    QTRY_COMPARE_WITH_TIMEOUT(noticeText(), LanguageTable::text(154), TestTimeScale::ms(60000));
    QVERIFY(!widget.isPlaying());
    QCOMPARE(recordPlays(), 0);
}

void tst_KTFacePlaybackWidgetDevsim::deletingTheRecorderStopsAndForgets()
{
    KTFacePlaybackWidget widget;
    const QDateTime event(m_today, QTime(9, 0, 0));
    widget.setPlaybackParam(channel(0), event, event.addSecs(30), QByteArray("jpeg"));
    widget.OnPlayBtnClick();
    QTRY_VERIFY_WITH_TIMEOUT(widget.isPlaying(), TestTimeScale::ms(60000));
    QTRY_COMPARE_WITH_TIMEOUT(recordPlays(), 1, TestTimeScale::ms(60000));

    Model_ServiceLocator::getEquipmentModel()->deleteDevice(m_deviceId, nullptr);
    QVERIFY(!widget.isPlaying());
    QVERIFY(widget.channel() == nullptr);
    QVERIFY(widget.deviceObject() == nullptr);
    QTRY_COMPARE_WITH_TIMEOUT(recordPlays(), 0, TestTimeScale::ms(60000));
    // Play has nothing left to reach.
    widget.OnPlayBtnClick();
    QVERIFY(!widget.isPlaying());
}

QTEST_MAIN(tst_KTFacePlaybackWidgetDevsim)
#include "tst_ktfaceplaybackwidget_devsim.moc"
