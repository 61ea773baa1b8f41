// The radio indicator's style sheet: its rules in their fixed order, a rule
// for each picture given and none for an empty one, and the pressed rule
// that keeps its padding without an on-picture.
#include "widgets/buttons/ssradiobutton.h"

#include <QtTest>

// The table tests compare the text built by radioIndicatorStyleSheet, and the last test checks
// that setRadioIndicatorStyle puts that same text on a button.
class tst_SSRadioButton : public QObject
{
    Q_OBJECT

private slots:
    void ruleOrder_data();
    void ruleOrder();
    void setsTheSheetOnTheButton();
};

void tst_SSRadioButton::ruleOrder_data()
{
    QTest::addColumn<QString>("unchecked");
    QTest::addColumn<QString>("hover");
    QTest::addColumn<QString>("on");
    QTest::addColumn<QString>("disabled");
    QTest::addColumn<int>("size");
    QTest::addColumn<QString>("expected");

    // The on-picture serves both the pressed and the checked rule. The order matters because,
    // among matching rules of equal weight, the later one wins in a style sheet: a checked button
    // under the mouse shows o.svg and not h.svg, and a disabled one shows d.svg whatever else
    // applies.
    QTest::newRow("every picture, 32 pixels")
        << "u.svg" << "h.svg" << "o.svg" << "d.svg" << 32
        << "QRadioButton::indicator { width: 32px;height: 32px; }"
           "QRadioButton::indicator:unchecked{image: url(u.svg);}"
           "QRadioButton::indicator:hover{image: url(h.svg);}"
           "QRadioButton::indicator:pressed{image: url(o.svg);padding: 1px; margin: 1px;}"
           "QRadioButton::indicator:checked{image: url(o.svg);}"
           "QRadioButton::indicator:disabled{image: url(d.svg);}";
    // An empty picture drops its rule entirely instead of writing an empty url().
    QTest::newRow("the mode chooser's mounts: no hover, no disabled")
        << ":/fisheye/ceil.svg" << "" << ":/fisheye/ceil_on.svg" << "" << 32
        << "QRadioButton::indicator { width: 32px;height: 32px; }"
           "QRadioButton::indicator:unchecked{image: url(:/fisheye/ceil.svg);}"
           "QRadioButton::indicator:pressed{image: url(:/fisheye/ceil_on.svg);padding: 1px; margin: 1px;}"
           "QRadioButton::indicator:checked{image: url(:/fisheye/ceil_on.svg);}";
    // With size 0 the rule for width and height is left out, so the indicator keeps the size it
    // has otherwise.
    QTest::newRow("size 0 leaves the size alone")
        << "u.svg" << "" << "o.svg" << "" << 0
        << "QRadioButton::indicator:unchecked{image: url(u.svg);}"
           "QRadioButton::indicator:pressed{image: url(o.svg);padding: 1px; margin: 1px;}"
           "QRadioButton::indicator:checked{image: url(o.svg);}";
    // Without an on-picture the checked rule disappears, while the pressed rule loses just its
    // image.
    QTest::newRow("without an on-picture the pressed rule keeps its padding")
        << "u.svg" << "h.svg" << "" << "d.svg" << 16
        << "QRadioButton::indicator { width: 16px;height: 16px; }"
           "QRadioButton::indicator:unchecked{image: url(u.svg);}"
           "QRadioButton::indicator:hover{image: url(h.svg);}"
           "QRadioButton::indicator:pressed{padding: 1px; margin: 1px;}"
           "QRadioButton::indicator:disabled{image: url(d.svg);}";
    // Even with nothing given the sheet is not empty, because the pressed rule is written in every
    // case.
    QTest::newRow("no picture at all")
        << "" << "" << "" << "" << 0 << "QRadioButton::indicator:pressed{padding: 1px; margin: 1px;}";
}

void tst_SSRadioButton::ruleOrder()
{
    QFETCH(QString, unchecked);
    QFETCH(QString, hover);
    QFETCH(QString, on);
    QFETCH(QString, disabled);
    QFETCH(int, size);
    QFETCH(QString, expected);
    // The sheets are compared as whole strings, so spacing counts as well as order. The missing
    // blank between "32px;" and "height" is part of the expected text.
    QCOMPARE(radioIndicatorStyleSheet(unchecked, hover, on, disabled, size), expected);
}

void tst_SSRadioButton::setsTheSheetOnTheButton()
{
    SSRadioButton button;
    // This earlier rule must be gone afterwards, which shows that the sheet is set anew and not
    // appended to.
    button.setStyleSheet(QStringLiteral("QRadioButton { color: red; }"));
    setRadioIndicatorStyle(&button, QStringLiteral("u.svg"), QString(), QStringLiteral("o.svg"), QString(), 24);
    // One call replaces the whole sheet.
    QCOMPARE(button.styleSheet(), radioIndicatorStyleSheet("u.svg", QString(), "o.svg", QString(), 24));
    // A null button has to be tolerated. There is nothing to compare, so the test passes if the
    // call returns.
    setRadioIndicatorStyle(nullptr, QStringLiteral("u.svg"), QString(), QString(), QString(), 24);
}

QTEST_MAIN(tst_SSRadioButton)
#include "tst_ssradiobutton.moc"
