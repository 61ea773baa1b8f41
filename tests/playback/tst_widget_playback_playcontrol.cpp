// The speed strip: which code a click announces, which button stays checked,
// and how the page's view of the current speed is shown without a click.
#include "widgets/buttons/sstoolbutton.h"
#include "widgets/playback/widget_playback_playcontrol.h"

#include <QPixmap>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

// Exercises the strip through a fresh Widget_Playback_PlayControl in each test run, so no checked
// button or signal count carries over. The speed changes by two routes: a click on a button checks
// it and emits updatePlaySpeed with its code, while setSpeedChecked moves the check without a
// signal. Codes 1 to 9 run from the slowest button to the fastest with 5 as normal speed; other
// tested codes fall back to 5 when they are set or turned into a picture name.
class tst_Widget_Playback_PlayControl : public QObject
{
    Q_OBJECT

private slots:
    void formAndLook();
    void clickAnnouncesCode_data();
    void clickAnnouncesCode();
    void reclickAnnouncesAgain();
    void setSpeedCheckedIsSilent_data();
    void setSpeedCheckedIsSilent();
    void foreignSenderIgnored();
    void imageOfCode_data();
    void imageOfCode();
};

void tst_Widget_Playback_PlayControl::formAndLook()
{
    QWidget page;
    Widget_Playback_PlayControl strip(&page);
    QCOMPARE(strip.objectName(), QStringLiteral("Widget_Playback_PlayControl"));
    QVERIFY(strip.windowFlags() & Qt::Popup);
    QVERIFY(strip.isHidden());
    QCOMPARE(strip.size(), QSize(286, 38));

    // The order carries meaning: the name at index i belongs to code i + 1, so m_pBtnNormal at
    // index 4 is code 5 and m_pBtnFaster_16 at index 8 is code 9.
    const QStringList names{"m_pBtnSlower_16", "m_pBtnSlower_8", "m_pBtnSlower_4", "m_pBtnSlower_2", "m_pBtnNormal",
                            "m_pBtnFaster_2",  "m_pBtnFaster_4", "m_pBtnFaster_8", "m_pBtnFaster_16"};
    for (int i = 0; i < names.size(); ++i) {
        SSToolButton *button = strip.findChild<SSToolButton *>(names.at(i));
        QVERIFY2(button != nullptr, qPrintable(names.at(i)));
        QCOMPARE(strip.speedButton(uchar(i + 1)), button);
        QVERIFY(button->isCheckable());
        QCOMPARE(button->iconSize(), QSize(30, 30));
        QCOMPARE(button->minimumSize(), QSize(30, 30));
        QVERIFY(button->stateImage().endsWith(PlaybackSpeed::imageName(i + 1) + QStringLiteral(".svg")));
        // The picture exists in the skin, so the sprite is cut into its states.
        QVERIFY2(!QPixmap(button->stateImage()).isNull(), qPrintable(button->stateImage()));
    }
    QVERIFY(strip.speedButton(5)->isChecked());
    QCOMPARE(strip.checkedSpeed(), uchar(5));
    // Codes just outside 1 to 9 have no button and give null, so a caller has to test the pointer
    // before using it.
    QVERIFY(strip.speedButton(0) == nullptr);
    QVERIFY(strip.speedButton(10) == nullptr);
}

void tst_Widget_Playback_PlayControl::clickAnnouncesCode_data()
{
    QTest::addColumn<int>("code");
    for (int code = 1; code <= 9; ++code)
        QTest::addRow("code %d", code) << code;
}

void tst_Widget_Playback_PlayControl::clickAnnouncesCode()
{
    QFETCH(int, code);
    Widget_Playback_PlayControl strip;
    QSignalSpy spy(&strip, &Widget_Playback_PlayControl::updatePlaySpeed);
    // The button is checked by the time the page hears the code.
    connect(&strip, &Widget_Playback_PlayControl::updatePlaySpeed, this,
            [&strip](uchar speed) { QCOMPARE(strip.checkedSpeed(), speed); });
    strip.speedButton(uchar(code))->click();
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.at(0).at(0).value<uchar>(), uchar(code));
    // One button is checked at a time: after a click on code 3, button 3 is checked and the other
    // eight are not.
    for (int other = 1; other <= 9; ++other)
        QCOMPARE(strip.speedButton(uchar(other))->isChecked(), other == code);
}

// A second click on the checked button neither unchecks it nor stays silent. Four clicks give four
// signals, and signals 1 and 3, counted from 0, are the repeats of codes 8 and 5.
void tst_Widget_Playback_PlayControl::reclickAnnouncesAgain()
{
    Widget_Playback_PlayControl strip;
    QSignalSpy spy(&strip, &Widget_Playback_PlayControl::updatePlaySpeed);
    strip.speedButton(8)->click();
    strip.speedButton(8)->click();
    strip.speedButton(5)->click();
    strip.speedButton(5)->click();
    QCOMPARE(spy.count(), 4);
    QCOMPARE(spy.at(1).at(0).value<uchar>(), uchar(8));
    QCOMPARE(spy.at(3).at(0).value<uchar>(), uchar(5));
    QVERIFY(strip.speedButton(5)->isChecked());
}

// The last three rows hold codes without a button of their own; the single frame code 10, 0 and
// 200 leave normal speed (5) checked.
void tst_Widget_Playback_PlayControl::setSpeedCheckedIsSilent_data()
{
    QTest::addColumn<int>("speed");
    QTest::addColumn<int>("checked");
    QTest::newRow("1/16") << 1 << 1;
    QTest::newRow("1/2") << 4 << 4;
    QTest::newRow("normal") << 5 << 5;
    QTest::newRow("2x") << 6 << 6;
    QTest::newRow("16x") << 9 << 9;
    QTest::newRow("single frame") << 10 << 5;
    QTest::newRow("zero") << 0 << 5;
    QTest::newRow("unknown") << 200 << 5;
}

void tst_Widget_Playback_PlayControl::setSpeedCheckedIsSilent()
{
    QFETCH(int, speed);
    QFETCH(int, checked);
    Widget_Playback_PlayControl strip;
    // Starts from button 8, because a new strip has 5 checked already and the rows that expect 5
    // would pass even if setSpeedChecked did nothing. The spy is made after this click, so its
    // count covers setSpeedChecked alone.
    strip.speedButton(8)->click();
    QSignalSpy spy(&strip, &Widget_Playback_PlayControl::updatePlaySpeed);
    strip.setSpeedChecked(uchar(speed));
    QCOMPARE(strip.checkedSpeed(), uchar(checked));
    QVERIFY(strip.speedButton(uchar(checked))->isChecked());
    if (checked != 8)
        QVERIFY(!strip.speedButton(8)->isChecked());
    QCOMPARE(spy.count(), 0);
}

// The slot is reached in three ways that name no button of the strip: from a button of the same
// class, from one of another class, and by a direct call, where sender() is null. None may emit or
// move the check from 5.
void tst_Widget_Playback_PlayControl::foreignSenderIgnored()
{
    Widget_Playback_PlayControl strip;
    QSignalSpy spy(&strip, &Widget_Playback_PlayControl::updatePlaySpeed);
    SSToolButton stranger;
    QPushButton plain;
    connect(&stranger, &QAbstractButton::clicked, &strip, &Widget_Playback_PlayControl::onBtnClicked);
    connect(&plain, &QAbstractButton::clicked, &strip, &Widget_Playback_PlayControl::onBtnClicked);
    stranger.click();
    plain.click();
    strip.onBtnClicked();
    QCOMPARE(spy.count(), 0);
    QCOMPARE(strip.checkedSpeed(), uchar(5));
}

// The names count down to normal speed and up again: code 1 is slower_16, code 4 slower_2, code 6
// faster_2. Codes 10, 0 and 11 share the normal picture, so imageName gives a usable name for them
// too.
void tst_Widget_Playback_PlayControl::imageOfCode_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("image");
    QTest::newRow("1") << 1 << "playback/slower_16";
    QTest::newRow("2") << 2 << "playback/slower_8";
    QTest::newRow("3") << 3 << "playback/slower_4";
    QTest::newRow("4") << 4 << "playback/slower_2";
    QTest::newRow("5") << 5 << "playback/faster_nor";
    QTest::newRow("6") << 6 << "playback/faster_2";
    QTest::newRow("7") << 7 << "playback/faster_4";
    QTest::newRow("8") << 8 << "playback/faster_8";
    QTest::newRow("9") << 9 << "playback/faster_16";
    QTest::newRow("single frame") << 10 << "playback/faster_nor";
    QTest::newRow("0") << 0 << "playback/faster_nor";
    QTest::newRow("11") << 11 << "playback/faster_nor";
}

void tst_Widget_Playback_PlayControl::imageOfCode()
{
    QFETCH(int, code);
    QFETCH(QString, image);
    QCOMPARE(PlaybackSpeed::imageName(code), image);
}

QTEST_MAIN(tst_Widget_Playback_PlayControl)
#include "tst_widget_playback_playcontrol.moc"
