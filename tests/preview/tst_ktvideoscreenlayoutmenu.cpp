#include "preview/ktvideoscreenlayoutmenu.h"

#include <QGridLayout>
#include <QSignalSpy>
#include <QToolButton>
#include <QtTest>

// The pop-up of split layout buttons.
class tst_KTVideoScreenLayoutMenu : public QObject
{
    Q_OBJECT

private slots:
    void presetAnnouncesIndex_data();
    void presetAnnouncesIndex();
    void customEntriesHidden();
    void maxScreenCount_data();
    void maxScreenCount();

private:
    static QToolButton *buttonAt(KTVideoScreenLayoutMenu &menu, int row, int column);
    static QStringList visiblePresets(KTVideoScreenLayoutMenu &menu);
};

QToolButton *tst_KTVideoScreenLayoutMenu::buttonAt(KTVideoScreenLayoutMenu &menu, int row, int column)
{
    auto *grid = qobject_cast<QGridLayout *>(menu.layout());
    QLayoutItem *item = grid != nullptr ? grid->itemAtPosition(row, column) : nullptr;
    return item != nullptr ? qobject_cast<QToolButton *>(item->widget()) : nullptr;
}

QStringList tst_KTVideoScreenLayoutMenu::visiblePresets(KTVideoScreenLayoutMenu &menu)
{
    QStringList texts;
    for (int position = 0; position < 19; ++position) {
        QToolButton *button = buttonAt(menu, position / 6, position % 6);
        if (!button->isHidden())
            texts.append(button->text());
    }
    return texts;
}

void tst_KTVideoScreenLayoutMenu::presetAnnouncesIndex_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("index");

    const QStringList texts = {"1", "4", "6", "8", "9", "10", "10", "13", "13", "14",
                               "16", "17", "19", "22", "25", "32", "48", "64", "128"};
    const QStringList names = {"1", "4", "6", "8", "9", "10", "101", "13", "131", "14",
                               "16", "17", "19", "22", "25", "32", "48", "64", "128"};
    for (int position = 0; position < 19; ++position) {
        QTest::addRow("button %s announces %d", qPrintable(names[position]), position)
            << position / 6 << position % 6 << texts[position] << position;
    }
}

void tst_KTVideoScreenLayoutMenu::presetAnnouncesIndex()
{
    QFETCH(int, row);
    QFETCH(int, column);
    QFETCH(QString, text);
    QFETCH(int, index);

    KTVideoScreenLayoutMenu menu;
    QToolButton *button = buttonAt(menu, row, column);
    QVERIFY(button != nullptr);
    QCOMPARE(button->text(), text);
    QCOMPARE(button->objectName(), QStringLiteral("toolbutton"));
    QCOMPARE(button->iconSize(), QSize(36, 36));
    QSignalSpy announced(&menu, &KTVideoScreenLayoutMenu::currentIndexChanged);
    button->click();
    QCOMPARE(announced.count(), 1);
    QCOMPARE(announced.first().first().toInt(), index);
}

void tst_KTVideoScreenLayoutMenu::customEntriesHidden()
{
    KTVideoScreenLayoutMenu menu;
    QCOMPARE(menu.objectName(), QStringLiteral("KTVideoScreenLayoutMenu"));
    QVERIFY(menu.windowFlags().testFlag(Qt::Popup));
    menu.showCustomButtons();
    for (int column = 0; column < 6; ++column) {
        QToolButton *button = buttonAt(menu, 4, column);
        QVERIFY(button != nullptr);
        QVERIFY(button->isHidden());
    }
    QCOMPARE(visiblePresets(menu).size(), 19);
}

void tst_KTVideoScreenLayoutMenu::maxScreenCount_data()
{
    QTest::addColumn<QList<int>>("limits");
    QTest::addColumn<QStringList>("visible");
    QTest::addColumn<QSize>("size");

    QTest::newRow("up to 9") << QList<int>{9} << QStringList{"1", "4", "6", "8", "9"} << QSize(245, 110);
    QTest::newRow("up to 16")
        << QList<int>{16}
        << QStringList{"1", "4", "6", "8", "9", "10", "10", "13", "13", "14", "16"} << QSize(290, 180);
    QTest::newRow("up to 128 on a fresh panel")
        << QList<int>{128}
        << QStringList{"1", "4", "6", "8", "9", "10", "10", "13", "13", "14",
                       "16", "17", "19", "22", "25", "32", "48", "64", "128"}
        << QSize(290, 320);
    QTest::newRow("128 after 9 shows no more buttons")
        << QList<int>{9, 128} << QStringList{"1", "4", "6", "8", "9"} << QSize(290, 320);
    QTest::newRow("up to 0 hides every preset") << QList<int>{0} << QStringList{} << QSize(20, 110);
}

void tst_KTVideoScreenLayoutMenu::maxScreenCount()
{
    QFETCH(QList<int>, limits);
    QFETCH(QStringList, visible);
    QFETCH(QSize, size);

    KTVideoScreenLayoutMenu menu;
    for (int most : limits)
        menu.setMaxScreenCount(most);
    QCOMPARE(visiblePresets(menu), visible);
    QCOMPARE(menu.minimumSize(), size);
    QCOMPARE(menu.maximumSize(), size);
}

QTEST_MAIN(tst_KTVideoScreenLayoutMenu)
#include "tst_ktvideoscreenlayoutmenu.moc"
