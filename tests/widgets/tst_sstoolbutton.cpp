/*
 * Checks how a sprite, one picture holding several button states side by side, becomes a style
 * sheet. spriteStateInsets first cuts the picture into states and writes their border insets as
 * one string, with colons between the states. spriteStateStyle then deals these out to the rules
 * for normal, hover, pressed, checked and disabled, depending on a type number. The last test goes
 * through setStateImage of the real buttons and checks that a type they do not support leaves the
 * sheet untouched.
 */
#include "widgets/buttons/sspushbutton.h"
#include "widgets/buttons/sstoolbutton.h"

#include <QSize>
#include <QtTest>

class tst_SSToolButton : public QObject
{
    Q_OBJECT

private slots:
    void insets_data();
    void insets();
    void style_data();
    void style();
    void unknownTypeKeepsStyle_data();
    void unknownTypeKeepsStyle();
};

void tst_SSToolButton::insets_data()
{
    QTest::addColumn<QSize>("image");
    QTest::addColumn<int>("direction");
    QTest::addColumn<int>("slice");
    QTest::addColumn<QString>("insets");

    // Each group holds the pixels to cut off at the top, right, bottom and left. In a picture 64
    // wide with slices of 16, the second state loses 16 on the left and 64 - 32 = 32 on the right.
    QTest::newRow("four horizontal states from the left")
        << QSize(64, 16) << 3 << 16 << "0 48 0 0:0 32 0 16:0 16 0 32:0 0 0 48";
    // Only whole slices count: 64 / 20 gives three states, and the remaining 4 pixels are cut off
    // on the right of the last one.
    QTest::newRow("slice 20 of 64 gives three states") << QSize(64, 16) << 3 << 20 << "0 44 0 0:0 24 0 20:0 4 0 40";
    // Counting from the right, the first state is the rightmost slice, so it is the left side that
    // loses 16.
    QTest::newRow("horizontal from the right") << QSize(32, 16) << 4 << 16 << "0 0 0 16:0 16 0 0";
    QTest::newRow("vertical from the top") << QSize(16, 32) << 1 << 16 << "0 0 16 0:16 0 0 0";
    QTest::newRow("vertical from the bottom") << QSize(16, 32) << 2 << 16 << "16 0 0 0:0 0 16 0";
    QTest::newRow("direction 0 is one whole state") << QSize(64, 16) << 0 << 16 << "0 0 0 0";
    // A slice of 0 cannot divide the picture, so the whole of it is used as one state.
    QTest::newRow("slice 0 is one whole state") << QSize(64, 16) << 3 << 0 << "0 0 0 0";
}

void tst_SSToolButton::insets()
{
    QFETCH(QSize, image);
    QFETCH(int, direction);
    QFETCH(int, slice);
    QFETCH(QString, insets);
    QCOMPARE(spriteStateInsets(image, direction, slice), insets);
}

void tst_SSToolButton::style_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("start");
    QTest::addColumn<QString>("insets");
    QTest::addColumn<QString>("style");

    // Letters stand in for real insets, so the expected sheets show which state ended up in which
    // rule.
    const QString four = QStringLiteral("a:b:c:d");
    // The start index picks the state: 1 selects the second, b.
    QTest::newRow("type 0 normal only") << 0 << 1 << four << "QToolButton{border-image:url(p) b;}";
    QTest::newRow("type 6 four states")
        << 6 << 0 << four
        << "QToolButton{border-image:url(p) a;}QToolButton:hover{border-image:url(p) b;}"
           "QToolButton:pressed{border-image:url(p) c; padding: 1px; margin: 1px;}"
           "QToolButton:disabled{border-image:url(p) d;}";
    // The fourth state is missing, but its rule is still written, with the url and nothing after
    // it.
    QTest::newRow("type 6 with three states leaves disabled without insets")
        << 6 << 0 << "a:b:c"
        << "QToolButton{border-image:url(p) a;}QToolButton:hover{border-image:url(p) b;}"
           "QToolButton:pressed{border-image:url(p) c; padding: 1px; margin: 1px;}"
           "QToolButton:disabled{border-image:url(p) ;}";
    // The checked rule shares the third state with pressed, but without the padding and margin.
    QTest::newRow("type 7 checkable")
        << 7 << 0 << four
        << "QToolButton{border-image:url(p) a;}QToolButton:unchecked{border-image:url(p) a;}"
           "QToolButton:hover{border-image:url(p) b;}"
           "QToolButton:pressed{border-image:url(p) c; padding: 1px; margin: 1px;}"
           "QToolButton:checked{border-image:url(p) c;}QToolButton:disabled{border-image:url(p) d;}";
    // Normal takes c and disabled takes d even though the start index is 0.
    QTest::newRow("type 10 from the third state")
        << 10 << 0 << four << "QToolButton{border-image:url(p) c;}QToolButton:disabled{border-image:url(p) d;}";
}

void tst_SSToolButton::style()
{
    QFETCH(int, type);
    QFETCH(int, start);
    QFETCH(QString, insets);
    QFETCH(QString, style);
    QCOMPARE(spriteStateStyle(QStringLiteral("QToolButton"), QStringLiteral("p"), insets, type, start, true), style);
}

void tst_SSToolButton::unknownTypeKeepsStyle_data()
{
    QTest::addColumn<bool>("toolButton");
    QTest::addColumn<int>("type");
    QTest::newRow("tool button type 9") << true << 9;
    QTest::newRow("tool button negative type") << true << -1;
    // Types 7 and 10 produce rules for a tool button in style_data, but a push button must ignore
    // them.
    QTest::newRow("push button type 7") << false << 7;
    QTest::newRow("push button type 8") << false << 8;
    QTest::newRow("push button type 10") << false << 10;
}

void tst_SSToolButton::unknownTypeKeepsStyle()
{
    QFETCH(bool, toolButton);
    QFETCH(int, type);
    const QString sprite = QStringLiteral(":/png/res/darkgreen/png/login/Close.svg");

    if (toolButton) {
        SSToolButton button;
        // Type 6 is supported, so this gives the button a sheet that the next call could damage.
        button.setStateImage(sprite, 3, 40, 6, 0);
        const QString before = button.styleSheet();
        // Makes sure the sprite was really measured: a right inset of 120 next to a slice of 40
        // means a width of 160. An unreadable picture could not give this number.
        QVERIFY(before.contains(QStringLiteral("0 120 0 0")));
        button.setStateImage(sprite, 3, 40, type, 0);
        QCOMPARE(button.styleSheet(), before);
    } else {
        SSPushButton button;
        button.setStateImage(sprite, 3, 40, 6, 0);
        const QString before = button.styleSheet();
        // The push button's rules must be written for its own class name, or they would not match
        // it.
        QVERIFY(before.startsWith(QStringLiteral("QPushButton{")));
        button.setStateImage(sprite, 3, 40, type, 0);
        QCOMPARE(button.styleSheet(), before);
    }
}

QTEST_MAIN(tst_SSToolButton)
#include "tst_sstoolbutton.moc"
