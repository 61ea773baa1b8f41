#include "widgets/inputs/widget_cipherstrength.h"

#include <QLineEdit>
#include <QtTest>

// The bars' style sheets are the widget's only state: each case reads the
// colours of the three bars, left to right.
class tst_Widget_CipherStrength : public QObject
{
    Q_OBJECT

private slots:
    void buildsThreeGreyBars();
    void coloursBarsByStrength_data();
    void coloursBarsByStrength();
    void followsTheCurrentTextOnly();

private:
    static QStringList barColours(const Widget_CipherStrength &widget);
};

QStringList tst_Widget_CipherStrength::barColours(const Widget_CipherStrength &widget)
{
    QStringList colours;
    const auto bars = widget.findChildren<QWidget *>(QStringLiteral("Widget_Password_Level"),
                                                      Qt::FindDirectChildrenOnly);
    for (const QWidget *bar : bars) {
        const QString sheet = bar->styleSheet();
        if (sheet == QLatin1String("QWidget#Widget_Password_Level{ background-color:rgb(80,198,100);  border-radius: 10px;}"))
            colours << QStringLiteral("green");
        else if (sheet == QLatin1String("QWidget#Widget_Password_Level{ background-color:rgb(255,210,55);  border-radius: 10px;}"))
            colours << QStringLiteral("yellow");
        else if (sheet == QLatin1String("QWidget#Widget_Password_Level{ background-color:rgb(228,51,51);  border-radius: 10px;}"))
            colours << QStringLiteral("red");
        else if (sheet == QLatin1String("QWidget#Widget_Password_Level{ background-color:rgb(231,233,234);  border-radius: 10px;}"))
            colours << QStringLiteral("grey");
        else
            colours << QStringLiteral("unknown: ") + sheet;
    }
    return colours;
}

void tst_Widget_CipherStrength::buildsThreeGreyBars()
{
    Widget_CipherStrength widget;
    widget.resize(272, 38);
    widget.show();
    QVERIFY(QTest::qWaitForWindowExposed(&widget));

    QCOMPARE(barColours(widget), QStringList({"grey", "grey", "grey"}));
    const auto bars = widget.findChildren<QWidget *>(QStringLiteral("Widget_Password_Level"),
                                                      Qt::FindDirectChildrenOnly);
    QCOMPARE(bars.size(), 3);
    for (int i = 0; i < bars.size(); ++i) {
        QCOMPARE(bars[i]->minimumWidth(), 40);
        QCOMPARE(bars[i]->height(), 10);
        if (i > 0)
            QVERIFY(bars[i]->geometry().left() > bars[i - 1]->geometry().right());
    }
    QCOMPARE(bars.first()->geometry().left(), 0);
}

void tst_Widget_CipherStrength::coloursBarsByStrength_data()
{
    QTest::addColumn<QString>("password");
    QTest::addColumn<QStringList>("colours");

    const QStringList empty{"grey", "grey", "grey"};
    const QStringList weak{"red", "grey", "grey"};
    const QStringList medium{"yellow", "yellow", "grey"};
    const QStringList strong{"green", "green", "green"};

    QTest::newRow("empty") << QString() << empty;
    QTest::newRow("one character") << QStringLiteral("a") << weak;
    QTest::newRow("seven characters of all four classes") << QStringLiteral("aB3$xY9") << weak;
    QTest::newRow("eight lower-case letters") << QStringLiteral("abcdefgh") << weak;
    QTest::newRow("eight lower-case letters and a digit") << QStringLiteral("abcdefgh1") << medium;
    QTest::newRow("upper, lower and digits") << QStringLiteral("Abcdefg1") << strong;
    QTest::newRow("all four classes") << QStringLiteral("Abcdef1!") << strong;
    QTest::newRow("eight letters outside A to Z") << QStringLiteral("éàüöçñßø") << weak;
    QTest::newRow("eight digits") << QStringLiteral("12345678") << weak;
    QTest::newRow("seven digits and a punctuation mark") << QStringLiteral("1234567.") << medium;
    QTest::newRow("upper case and blank") << QStringLiteral("ABCD EFG") << medium;
    // A digit of another script is a digit and, outside 0-9, also "anything else".
    QTest::newRow("lower case and Arabic-Indic digit") << QStringLiteral("abcdefg\u0663") << strong;
    // Length counts UTF-16 units: four emoji are eight units.
    QTest::newRow("four emoji") << QStringLiteral("\U0001F600\U0001F600\U0001F600\U0001F600") << weak;
    QTest::newRow("three emoji and a digit") << QStringLiteral("\U0001F600\U0001F600\U0001F6001a") << strong;
}

void tst_Widget_CipherStrength::coloursBarsByStrength()
{
    QFETCH(QString, password);
    QFETCH(QStringList, colours);

    Widget_CipherStrength widget;
    widget.onPasswordEditTextChange(password);
    QCOMPARE(barColours(widget), colours);
}

void tst_Widget_CipherStrength::followsTheCurrentTextOnly()
{
    QLineEdit edit;
    Widget_CipherStrength widget;
    QObject::connect(&edit, &QLineEdit::textChanged, &widget, &Widget_CipherStrength::onPasswordEditTextChange);

    edit.setText(QStringLiteral("Abcdef1!"));
    QCOMPARE(barColours(widget), QStringList({"green", "green", "green"}));
    edit.setText(QStringLiteral("abcdefgh1"));
    QCOMPARE(barColours(widget), QStringList({"yellow", "yellow", "grey"}));
    edit.setText(QStringLiteral("abc"));
    QCOMPARE(barColours(widget), QStringList({"red", "grey", "grey"}));
    edit.clear();
    QCOMPARE(barColours(widget), QStringList({"grey", "grey", "grey"}));
}

QTEST_MAIN(tst_Widget_CipherStrength)
#include "tst_widget_cipherstrength.moc"
