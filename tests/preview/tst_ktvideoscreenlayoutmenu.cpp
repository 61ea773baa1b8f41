#include "core/languagetable.h"
#include "widgets/inputs/ktxpcombobox.h"
#include "widgets/layouts/ktcustomcutwidget.h"
#include "widgets/layouts/ktcustomscreen.h"
#include "widgets/layouts/ktvideoscreenlayout.h"
#include "widgets/layouts/ktvideoscreenlayoutmanager.h"
#include "widgets/layouts/ktvideoscreenlayoutmenu.h"

#include <QFile>
#include <QGridLayout>
#include <QSignalSpy>
#include <QToolButton>
#include <QtTest>

// The pop-up of split layout buttons.
class tst_KTVideoScreenLayoutMenu : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void presetAnnouncesIndex_data();
    void presetAnnouncesIndex();
    void customEntriesHiddenUntilShown();
    void customButtonsFollowTheLayouts_data();
    void customButtonsFollowTheLayouts();
    void customButtonInstallsItsLayout();
    void closingTheEditorStoresAndSaves();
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

void tst_KTVideoScreenLayoutMenu::initTestCase()
{
    LanguageTable::load(qEnvironmentVariable("ZELVO_SOURCE_DIR") + QStringLiteral("/resources/Language/ENU.xml"));
    QVERIFY(!LanguageTable::text(1284).isEmpty());
}

void tst_KTVideoScreenLayoutMenu::cleanup()
{
    qDeleteAll(customLayoutList);
    customLayoutList.clear();
}

void tst_KTVideoScreenLayoutMenu::customEntriesHiddenUntilShown()
{
    KTVideoScreenLayoutMenu menu;
    QCOMPARE(menu.objectName(), QStringLiteral("KTVideoScreenLayoutMenu"));
    QVERIFY(menu.windowFlags().testFlag(Qt::Popup));
    for (int column = 0; column < 6; ++column) {
        QToolButton *button = buttonAt(menu, 4, column);
        QVERIFY(button != nullptr);
        QVERIFY(button->isHidden());
    }
    QCOMPARE(visiblePresets(menu).size(), 19);
}

void tst_KTVideoScreenLayoutMenu::customButtonsFollowTheLayouts_data()
{
    QTest::addColumn<int>("layouts");

    QTest::newRow("no custom layout: Edit alone") << 0;
    QTest::newRow("three custom layouts") << 3;
    QTest::newRow("five custom layouts") << 5;
}

void tst_KTVideoScreenLayoutMenu::customButtonsFollowTheLayouts()
{
    QFETCH(int, layouts);

    for (int n = 0; n < layouts; ++n) {
        auto *layout = new ktCustomScreen;
        layout->setName(QStringLiteral("C%1").arg(n + 1));
        customLayoutList.append(layout);
    }
    KTVideoScreenLayoutMenu menu;
    menu.showCustomButtons();
    QToolButton *edit = buttonAt(menu, 4, 0);
    QVERIFY(!edit->isHidden());
    QCOMPARE(edit->text(), LanguageTable::text(1010));
    for (int n = 0; n < 5; ++n) {
        QToolButton *button = buttonAt(menu, 4, n + 1);
        QCOMPARE(button->isHidden(), n >= layouts);
        if (n < layouts) {
            QCOMPARE(button->text(), QStringLiteral("C%1").arg(n + 1));
            QCOMPARE(button->toolTip(), QStringLiteral("C%1").arg(n + 1));
        }
    }
    QCOMPARE(visiblePresets(menu).size(), 19);

    // A layout deleted meanwhile loses its button at the next showing.
    if (layouts > 0) {
        delete customLayoutList.takeLast();
        menu.showCustomButtons();
        QVERIFY(buttonAt(menu, 4, layouts)->isHidden());
    }
    menu.hideCustomButtons();
    for (int n = 1; n <= 5; ++n)
        QVERIFY(buttonAt(menu, 4, n)->isHidden());
    QVERIFY(!edit->isHidden());
}

void tst_KTVideoScreenLayoutMenu::customButtonInstallsItsLayout()
{
    auto *plain = new ktCustomScreen;
    plain->fitPicture();
    plain->setName(QStringLiteral("Nine"));
    plain->setGridSize(0);
    customLayoutList.append(plain);
    auto *merged = new ktCustomScreen;
    merged->fitPicture();
    merged->setGridSize(1);
    CustomScreenMerge block;
    block.leftTop = 0;
    block.rightBottom = 5;
    QVector<CustomScreenCell> cells = merged->cells();
    for (int index : {1, 4, 5})
        cells[index].value = 0;
    cells[0].rowSpan = 2;
    cells[0].columnSpan = 2;
    merged->loadLayout(cells, QStringLiteral("Big"), 4, 4, {block});
    customLayoutList.append(merged);

    KTVideoScreenLayoutMenu menu;
    menu.showCustomButtons();
    QSignalSpy announced(&menu, &KTVideoScreenLayoutMenu::currentIndexChanged);
    buttonAt(menu, 4, 2)->click();
    QCOMPARE(announced.count(), 1);
    QCOMPARE(announced.first().first().toInt(), 22);
    KTVideoScreenLayout *slot = KTVideoScreenLayoutManager::instance()->layoutAt(22);
    QVERIFY(slot->isCustom());
    quint8 rows = 0;
    quint8 columns = 0;
    slot->gridSize(rows, columns);
    QCOMPARE(int(rows), 4);
    QCOMPARE(int(columns), 4);
    QCOMPARE(slot->windowCount(), 13);
    QCOMPARE(slot->customRowSpan(0, 0), 2);

    // A position without a layout does nothing.
    emit menu.CustomLayRes(3);
    QCOMPARE(announced.count(), 1);
}

void tst_KTVideoScreenLayoutMenu::closingTheEditorStoresAndSaves()
{
    auto *layout = new ktCustomScreen;
    layout->fitPicture();
    layout->setName(QStringLiteral("A"));
    layout->setGridSize(0);
    customLayoutList.append(layout);
    QFile::remove(customLayoutFilePath());

    KTVideoScreenLayoutMenu menu;
    menu.show();
    QStringList titles;
    menu.setDialogRunner([&titles](QWidget *content, const QString &title) {
        titles.append(title);
        auto *editor = qobject_cast<ktcustomcutwidget *>(content);
        if (editor) {
            // 4*4, then the top-left 2 x 2 made one window; closed, not saved by hand.
            editor->gridSizeBox()->setCurrentIndex(1);
            ktCustomScreen *grid = editor->grid();
            QTest::mousePress(grid, Qt::LeftButton, Qt::NoModifier, grid->cells().at(0).rect.center());
            QTest::mouseRelease(grid, Qt::LeftButton, Qt::NoModifier, grid->cells().at(5).rect.center());
            editor->mergeButton()->click();
        }
        return -1;
    });
    buttonAt(menu, 4, 0)->click();

    QCOMPARE(titles, QStringList{LanguageTable::text(1284)});
    QVERIFY(menu.isHidden());
    int rows = 0;
    customLayoutList.first()->gridSize(&rows, nullptr);
    QCOMPARE(rows, 4);
    QCOMPARE(customLayoutList.first()->merges().size(), 1);
    QFile file(customLayoutFilePath());
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray saved = file.readAll();
    QVERIFY(saved.contains("row=\"4\""));
    QVERIFY(saved.contains("<elementSelScreen SelRect_left_top=\"0\" SelRect_right_bottom=\"5\"/>"));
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
