/*
 * Checks how KtVolumeWidget keeps its slider, label, button, stored level and on/off state in
 * step, and which changes it reports through SoundControlReq and setVolumeReq. Moves of the slider
 * and clicks on the button stand for the user and may report, while setSoundState and setOn must
 * change the widget silently. The light and siren types share the slider but follow another rule
 * for switching.
 */
#include "widgets/buttons/sstoolbutton.h"
#include "widgets/video/ktvolumewidget.h"

#include <QLabel>
#include <QSignalSpy>
#include <QSlider>
#include <QtTest>

class tst_KtVolumeWidget : public QObject
{
    Q_OBJECT

private slots:
    void newWidgetShows25Off();
    void sliderOfSound_data();
    void sliderOfSound();
    void setSoundStateNeverReports();
    void setStateAndValueRunsTheValueStep();
    void buttonSwitchesWithoutTouchingTheSlider();
    void lightLevelNeverSwitches_data();
    void lightLevelNeverSwitches();
};

void tst_KtVolumeWidget::newWidgetShows25Off()
{
    KtVolumeWidget widget;
    QCOMPARE(widget.valueLabel()->text(), QStringLiteral("25"));
    QCOMPARE(widget.slider()->value(), 25);
    QCOMPARE(widget.volume, 25);
    QVERIFY(!widget.soundOn);
    QVERIFY(!widget.shown);
    QVERIFY(!widget.button()->icon().isNull());
    QCOMPARE(widget.offIcon, QStringLiteral("preview/soundOff"));
}

void tst_KtVolumeWidget::sliderOfSound_data()
{
    QTest::addColumn<bool>("startOn");
    QTest::addColumn<int>("value");
    QTest::addColumn<QStringList>("reports");
    QTest::addColumn<bool>("endOn");

    // The order in the list matters: a muted widget must ask for sound before it sends the level.
    QTest::newRow("muted, raised: on, then the level")
            << false << 40 << QStringList{"sound true", "volume 40"} << true;
    QTest::newRow("on, moved: the level only") << true << 60 << QStringList{"volume 60"} << true;
    // Level 0 counts as switching off, so it is not sent as a volume.
    QTest::newRow("on, to 0: off, no level 0") << true << 0 << QStringList{"sound false"} << false;
}

void tst_KtVolumeWidget::sliderOfSound()
{
    QFETCH(bool, startOn);
    QFETCH(int, value);
    QFETCH(QStringList, reports);
    QFETCH(bool, endOn);

    KtVolumeWidget widget;
    // Set before the signals are connected, so the preparation leaves nothing in seen. The start
    // value 25 differs from the value of each row, because a slider set to the value it already
    // has emits no change.
    widget.setSoundState(startOn, 25, 0, 100);
    QStringList seen;
    connect(&widget, &KtVolumeWidget::SoundControlReq, this,
            [&seen](bool on) { seen << QStringLiteral("sound %1").arg(on ? "true" : "false"); });
    connect(&widget, &KtVolumeWidget::setVolumeReq, this, [&seen](int v) { seen << QStringLiteral("volume %1").arg(v); });
    widget.slider()->setValue(value);
    QCOMPARE(seen, reports);
    QCOMPARE(widget.soundOn, endOn);
    // The stored level follows the slider down to 0 as well, though that 0 was not reported.
    QCOMPARE(widget.volume, value);
    QCOMPARE(widget.valueLabel()->text(), QString::number(value));
}

void tst_KtVolumeWidget::setSoundStateNeverReports()
{
    KtVolumeWidget widget;
    QSignalSpy sound(&widget, &KtVolumeWidget::SoundControlReq);
    QSignalSpy level(&widget, &KtVolumeWidget::setVolumeReq);
    widget.setSoundState(true, 80, 0, 100);
    widget.setSoundState(false, 0, 0, 100);
    QCOMPARE(sound.count(), 0);
    QCOMPARE(level.count(), 0);
    QCOMPARE(widget.slider()->value(), 0);
    QCOMPARE(widget.valueLabel()->text(), QStringLiteral("0"));
    // The slider went to 80 and then to 0, but the stored level is still the initial 25:
    // setSoundState updates what is displayed and leaves volume alone.
    QCOMPARE(widget.volume, 25);
}

void tst_KtVolumeWidget::setStateAndValueRunsTheValueStep()
{
    KtVolumeWidget widget;
    QSignalSpy sound(&widget, &KtVolumeWidget::SoundControlReq);
    QSignalSpy level(&widget, &KtVolumeWidget::setVolumeReq);
    // Unlike setSoundState, this call reports: moving from 25 to 70 gives one switch signal and
    // one level signal.
    widget.setStateAndValue(false, 70);
    QCOMPARE(sound.count(), 1);
    QCOMPARE(level.count(), 1);
    QCOMPARE(level.at(0).at(0).toInt(), 70);
}

void tst_KtVolumeWidget::buttonSwitchesWithoutTouchingTheSlider()
{
    KtVolumeWidget widget;
    widget.show();
    QSignalSpy sound(&widget, &KtVolumeWidget::SoundControlReq);
    QSignalSpy level(&widget, &KtVolumeWidget::setVolumeReq);
    // The new widget is off, so the first click asks for on. The level stays at 25 and is not sent
    // again.
    QTest::mouseClick(widget.button(), Qt::LeftButton);
    QCOMPARE(sound.count(), 1);
    QCOMPARE(sound.at(0).at(0).toBool(), true);
    QVERIFY(widget.soundOn);
    QCOMPARE(level.count(), 0);
    QCOMPARE(widget.slider()->value(), 25);

    // In sprite mode the button draws from a state image and its icon is cleared, so the two ways
    // of drawing never overlap.
    widget.setSpriteMode(true);
    QVERIFY(widget.button()->icon().isNull());
    QVERIFY(widget.button()->stateImage().contains(QLatin1String("Controlbar_mute")));
    widget.setOn(true);
    QVERIFY(widget.button()->stateImage().contains(QLatin1String("Controlbar_volume")));
    // Still the one report from the click: setOn changes the picture and the state without asking
    // for anything.
    QCOMPARE(sound.count(), 1);
}

void tst_KtVolumeWidget::lightLevelNeverSwitches_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("offIcon");

    QTest::newRow("light") << int(KtVolumeWidget::Light) << "preview/Light_off";
    QTest::newRow("siren") << int(KtVolumeWidget::Siren) << "preview/Buzzer_off";
}

void tst_KtVolumeWidget::lightLevelNeverSwitches()
{
    QFETCH(int, type);
    QFETCH(QString, offIcon);

    KtVolumeWidget widget;
    widget.setType(type);
    QCOMPARE(widget.offIcon, offIcon);
    QSignalSpy sound(&widget, &KtVolumeWidget::SoundControlReq);
    QSignalSpy level(&widget, &KtVolumeWidget::setVolumeReq);
    // Raising the slider of a light or siren that is off neither turns it on nor sends the level;
    // with sound the same move would do both.
    widget.slider()->setValue(60);
    QVERIFY(!widget.soundOn);
    QCOMPARE(level.count(), 0);
    widget.setOn(true);
    // Once on, going from 60 to 0 sends 0 as an ordinary level and leaves the state on, where
    // sound would switch off.
    widget.slider()->setValue(0);
    QVERIFY(widget.soundOn);
    QCOMPARE(level.count(), 1);
    QCOMPARE(level.at(0).at(0).toInt(), 0);
    QCOMPARE(sound.count(), 0);
}

QTEST_MAIN(tst_KtVolumeWidget)
#include "tst_ktvolumewidget.moc"
