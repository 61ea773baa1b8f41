#include "storage/localconfig.h"
#include "widgets/dialogs/dialog_titlebar.h"
#include "widgets/ktstylesheet.h"

#include <QPushButton>
#include <QtTest>

// Rows run in order: the brand of a row stays set for the rows after it.
class tst_KTStyleSheet : public QObject
{
    Q_OBJECT

private slots:
    void titleBar_data();
    void titleBar();
    void calendarButtons_data();
    void calendarButtons();
};

void tst_KTStyleSheet::titleBar_data()
{
    QTest::addColumn<QString>("brand");
    QTest::addColumn<QString>("operation");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("style");

    QTest::newRow("default theme, ordinary dialog left to the skin") << "" << "SetStyle" << 0 << "";
    QTest::newRow("default theme, kind 2 left to the skin") << "" << "SetStyle" << 2 << "";
    QTest::newRow("default theme, alarm list dialog")
        << "" << "SetStyle" << 1 << "background: rgb(228, 51, 51);font-size:20px;color: white;";
    QTest::newRow("default theme, kind 3 light red") << "" << "SetStyle" << 3 << "background: rgb(228, 51, 51);color: white;";
    QTest::newRow("kind above 3 unchanged") << "" << "SetStyle" << 4 << "keep";
    QTest::newRow("other operation unchanged") << "" << "setStyle" << 0 << "keep";
    QTest::newRow("green brand") << "BRAND_281" << "SetStyle" << 2 << "background: rgb(0, 180, 80);color: white;";
    QTest::newRow("BRAND_214 kind 3 dark red without large font")
        << "BRAND_214" << "SetStyle" << 3 << "background: rgb(151,27,47);color: white;";
    QTest::newRow("BRAND_214 kind 1") << "BRAND_214" << "SetStyle" << 1
                                      << "background: rgb(151,27,47);font-size:20px;color: white;";
}

void tst_KTStyleSheet::titleBar()
{
    QFETCH(QString, brand);
    QFETCH(QString, operation);
    QFETCH(int, kind);
    QFETCH(QString, style);

    if (!brand.isEmpty())
        LocalConfig::instance()->applyBrandDefaults(brand, QStringLiteral("1.0.0"), false, false);
    Dialog_TitleBar bar(kind, nullptr);
    bar.setStyleSheet(QStringLiteral("keep"));
    KTStyleSheet styles;
    styles.setTitleBarStyle(operation, &bar);
    QCOMPARE(bar.styleSheet(), style);
}

void tst_KTStyleSheet::calendarButtons_data()
{
    QTest::addColumn<bool>("dayButton");
    QTest::addColumn<QString>("state");
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("style");

    QTest::newRow("month calendar type 4 clears in select_true") << false << "select_true" << 4 << "";
    QTest::newRow("month calendar type 4 clears in select_false") << false << "select_false" << 4 << "";
    QTest::newRow("month calendar unknown state unchanged") << false << "select" << 0 << "keep";
    QTest::newRow("month calendar select_false type 2")
        << false << "select_false" << 2
        << "QPushButton{border-color:rgb(255,255,255);border-radius:1px;background-color: rgb(255,128,0);"
           "color:rgb(129,120,137);}QPushButton:disabled{color:rgb(129,120,137)}";
    QTest::newRow("holiday calendar select_false unchanged") << true << "select_false" << 0 << "keep";
    QTest::newRow("holiday calendar type -1 clears") << true << "select_true" << -1 << "";
    QTest::newRow("holiday calendar type 2")
        << true << "select_true" << 2
        << "QPushButton{border: 0px;color:black;border-radius:0px;background-color: rgb(51,110,211);}"
           "QPushButton:pressed{margin: 0px;}";
}

void tst_KTStyleSheet::calendarButtons()
{
    QFETCH(bool, dayButton);
    QFETCH(QString, state);
    QFETCH(int, type);
    QFETCH(QString, style);

    QPushButton button;
    button.setStyleSheet(QStringLiteral("keep"));
    KTStyleSheet styles;
    if (dayButton)
        styles.setDayButtonStyle(state, &button, type);
    else
        styles.setPushButtonStyle(state, &button, type);
    QCOMPARE(button.styleSheet(), style);
}

QTEST_MAIN(tst_KTStyleSheet)
#include "tst_ktstylesheet.moc"
