/*
 * Drives the object dialog, the hot region dialog and the object icon through real widgets, and
 * compares what they show, announce and return. Expected captions come from LanguageTable by text
 * id, so the checks hold on to ids and not to English wording. Colours cross these tests in three
 * forms: a stored name, an entry index and a UI text, with emapColorIndex and emapPaintColor
 * translating between them. The language table and the icons are loaded once before the first test
 * and shared by the rest, while the maps handed to the hot region dialog live for one test run.
 */
#include "core/languagetable.h"
#include "emap/emapcolor.h"
#include "emap/ktemap.h"
#include "emap/ktemapobject.h"
#include "emap/widget_emap_addhotregion.h"
#include "emap/widget_emap_modify_object.h"
#include "emap/widget_emap_object.h"
#include "model/iconhelper.h"
#include "widgets/inputs/ktxpcombobox.h"

#include <QComboBox>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

// ZELVO_SOURCE_DIR has to name the source root. Unset, it reads as an empty string and the path
// begins at the root of the file system.
QString englishFile()
{
    return qEnvironmentVariable("ZELVO_SOURCE_DIR") + QStringLiteral("/resources/Language/ENU.xml");
}

// The first pixel of an icon's swatch, to tell the seven swatches apart.
QRgb swatchOf(const QIcon &icon)
{
    // (8, 8) lies in the middle of the 16 x 16 pixmap asked for, so a frame around the swatch
    // would not decide the comparison.
    return icon.pixmap(16, 16).toImage().pixel(8, 8);
}

// The point is in viewport coordinates, because that is what visualRect gives. The table has to be
// shown and laid out first, or the rectangle does not match what a click would hit.
QPoint cellCentre(QTableWidget *table, int row, int column)
{
    return table->visualRect(table->model()->index(row, column)).center();
}

void clickCell(QTableWidget *table, int row, int column)
{
    // Item views receive mouse input through their viewport, so the event goes there and not to
    // the table itself.
    QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, cellCentre(table, row, column));
}

} // namespace

// Qt Test calls the private slots in the order of their declaration and pairs a function with its
// _data namesake, which runs it once per row. The dialogs are locals of the test functions, so
// they are gone before cleanup() frees the maps they point to.
class tst_EmapObjectDialogs : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    void storedColourReadsAsEntry_data();
    void storedColourReadsAsEntry();
    void entryGivesTheRecordName();
    void oldUiTextOfAnotherLanguageIsRead();

    void objectDialogStartsFromTheRecord_data();
    void objectDialogStartsFromTheRecord();
    void objectDialogReportsEveryChange();
    void objectDialogResults();

    void hotRegionTableStartsWithTheCandidates();
    void colourCellShowsTheFirstEntry();
    void chosenColourStaysInTheCell();
    void nameEditGoesIntoTheCell();
    void twoTickedRowsKeepTheirOwnValues();
    void hotRegionDialogResults();

private:
    QList<KTEmap *> makeMaps(const QStringList &names);
    // Owns the maps behind the bare pointers that makeMaps returns. A growing vector moves the
    // unique_ptrs but not the maps, so pointers handed out earlier stay valid until cleanup().
    std::vector<std::unique_ptr<KTEmap>> m_maps;
};

void tst_EmapObjectDialogs::initTestCase()
{
    // QSignalSpy keeps signal arguments as QVariants, which needs the type to be registered before
    // a spy records it.
    qRegisterMetaType<ResultType>("ResultType");
    LanguageTable::load(englishFile());
    createMapIconsAndImages();
    // Index 0 stands for the whole set here: without icons the swatch comparisons further down
    // would mean nothing.
    QVERIFY(!getEmapColorIcon(0).isNull());
}

// Runs after each test function and after each data row, so no map is carried over into the next
// run.
void tst_EmapObjectDialogs::cleanup()
{
    m_maps.clear();
}

// Creates one map per name, in the order given, so that the position in the list equals the row in
// the dialog's table. IDs count up from 10 in each call: "Yard" and "Hall" become 10 and 11.
QList<KTEmap *> tst_EmapObjectDialogs::makeMaps(const QStringList &names)
{
    QList<KTEmap *> maps;
    qulonglong id = 10;
    for (const QString &name : names) {
        m_maps.push_back(std::make_unique<KTEmap>());
        m_maps.back()->ID = id++;
        m_maps.back()->Name = name;
        maps << m_maps.back().get();
    }
    return maps;
}

// Names match whatever their case, and a name that is not known falls back to entry 0. Entry 0
// therefore does not prove that "red" was stored: "purple" and an empty name show it as well.
void tst_EmapObjectDialogs::storedColourReadsAsEntry_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<int>("entry");
    QTest::newRow("red") << "red" << 0;
    QTest::newRow("green") << "green" << 1;
    QTest::newRow("gray") << "gray" << 2;
    QTest::newRow("new-record default Black") << "Black" << 3;
    QTest::newRow("Yellow in any case") << "YeLLow" << 4;
    QTest::newRow("blue") << "blue" << 5;
    QTest::newRow("new-record default White") << "White" << 6;
    QTest::newRow("unknown name shows as the first entry") << "purple" << 0;
    QTest::newRow("empty shows as the first entry") << "" << 0;
}

void tst_EmapObjectDialogs::storedColourReadsAsEntry()
{
    QFETCH(QString, stored);
    QFETCH(int, entry);
    KTEmapObject record;
    record.Type = 1;
    record.ColorName = stored;
    // ColorName feeds the text colour box and Reserve4 the background box, so one stored value
    // checks both.
    record.Reserve4 = stored;
    Widget_emap_modify_object dialog(&record);
    QCOMPARE(dialog.m_comboBox->currentIndex(), entry);
    QCOMPARE(dialog.m_comboBoxBackGround->currentIndex(), entry);
}

void tst_EmapObjectDialogs::entryGivesTheRecordName()
{
    // Entry order, texts and swatches of both colour boxes, and the name a
    // record receives for each entry.
    const QStringList names = {"red", "green", "gray", "black", "yellow", "blue", "white"};
    // Runs parallel to names: entry 0 is red with text 1208, entry 1 is green with text 1206. The
    // ids do not follow the entry order, so neither can be computed from the other.
    const QList<int> textIds = {1208, 1206, 1210, 1212, 1209, 1211, 1207};
    KTEmapObject record;
    Widget_emap_modify_object dialog(&record);
    // Collects the swatches of both boxes, 14 insertions in all. A size of 7 at the end means that
    // the entries differ from one another and that both boxes use the same seven.
    QSet<QRgb> swatches;
    for (KTXPComboBox *box : {dialog.m_comboBox, dialog.m_comboBoxBackGround}) {
        QCOMPARE(box->count(), 7);
        for (int i = 0; i < 7; ++i) {
            QCOMPARE(box->itemText(i), LanguageTable::text(textIds.at(i)));
            QVERIFY(!box->itemText(i).isEmpty());
            QCOMPARE(box->itemData(i).toInt(), i);
            swatches.insert(swatchOf(box->itemIcon(i)));
        }
    }
    QCOMPARE(swatches.size(), 7);
    for (int i = 0; i < 7; ++i) {
        dialog.m_comboBox->setCurrentIndex(i);
        // The background runs backwards so that swapped getters would show: at i = 1 the text
        // colour is green and the background is names[5], blue. Only at i = 3 do both give black.
        dialog.m_comboBoxBackGround->setCurrentIndex(6 - i);
        QCOMPARE(dialog.textColorName(), names.at(i));
        QCOMPARE(dialog.backgroundColorName(), names.at(6 - i));
        // What is stored reads back as the same entry.
        QCOMPARE(emapColorIndex(dialog.textColorName()), i);
    }
    // Index -1 means that nothing is selected, and the getter then has to give an empty name
    // instead of reading past the list.
    dialog.m_comboBox->setCurrentIndex(-1);
    QCOMPARE(dialog.textColorName(), QString());
}

void tst_EmapObjectDialogs::oldUiTextOfAnotherLanguageIsRead()
{
    // Older versions stored a hot region's colour as its UI text: in another
    // language it still reads as that colour, on the icon and in the dialog.
    QFile english(englishFile());
    QVERIFY(english.open(QIODevice::ReadOnly));
    QString text = QString::fromUtf8(english.readAll());
    const QMap<int, QString> german = {{1206, "Grün"}, {1207, "Weiß"}, {1208, "Rot"}, {1209, "Gelb"},
                                       {1210, "Grau"}, {1211, "Blau"}, {1212, "Schwarz"}};
    // Swaps seven texts in a copy of the English table and leaves the rest as it is, so the result
    // still is a complete language file.
    for (auto it = german.cbegin(); it != german.cend(); ++it)
        text.replace(QRegularExpression(QStringLiteral("<string id=\"%1\">[^<]*</string>").arg(it.key())),
                     QStringLiteral("<string id=\"%1\">%2</string>").arg(it.key()).arg(it.value()));
    QTemporaryDir dir;
    QFile file(dir.filePath(QStringLiteral("DEU.xml")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(text.toUtf8());
    // Closing writes out what QFile has buffered; the load below opens the file anew by its name
    // and needs the full content.
    file.close();
    LanguageTable::load(file.fileName());
    // A pattern that matched nothing would leave the English text without any error, so this
    // proves that the replacement took effect.
    QCOMPARE(LanguageTable::text(1209), QStringLiteral("Gelb"));

    QCOMPARE(emapColorIndex(QStringLiteral("Gelb")), 4);
    // UI texts match whatever their case too, here with a letter outside ASCII.
    QCOMPARE(emapColorIndex(QStringLiteral("weiß")), 6);
    // The stored English names still have to be read while another language is loaded.
    QCOMPARE(emapColorIndex(QStringLiteral("yellow")), 4);

    KTEmapObject record;
    record.Type = 1;
    record.Name = QStringLiteral("To yard");
    record.ColorName = QStringLiteral("Gelb");
    record.Reserve4 = QStringLiteral("Schwarz");
    Widget_emap_modify_object dialog(&record);
    QCOMPARE(dialog.m_comboBox->currentIndex(), 4);
    // What comes out is the name that does not depend on the language: "Gelb" goes in and "yellow"
    // comes back.
    QCOMPARE(dialog.textColorName(), QStringLiteral("yellow"));
    QCOMPARE(dialog.backgroundColorName(), QStringLiteral("black"));
    Widget_emap_Object icon(&record);
    QCOMPARE(icon.textColor(), QColor("yellow"));
    QCOMPARE(icon.backgroundColor(), QColor("black"));

    // The table is shared by the whole process, so the English one goes back in for the tests that
    // follow.
    LanguageTable::load(englishFile());
}

// labels holds the text ids for the name, link, colour and background labels, in that order. An
// empty list means that the dialog leaves the placeholder "TextLabel" in place.
void tst_EmapObjectDialogs::objectDialogStartsFromTheRecord_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QList<int>>("labels");
    QTest::addColumn<bool>("pictureRow");
    QTest::newRow("channel") << 0 << QList<int>{1216, 1217, 1218, 1244} << true;
    QTest::newRow("hot region never shows the picture row") << 1 << QList<int>{1214, 1221, 1222, 1244} << false;
    QTest::newRow("other type keeps the layout texts") << 2 << QList<int>{} << false;
}

void tst_EmapObjectDialogs::objectDialogStartsFromTheRecord()
{
    QFETCH(int, type);
    QFETCH(QList<int>, labels);
    QFETCH(bool, pictureRow);
    KTEmapObject record;
    record.Type = quint8(type);
    record.Name = QStringLiteral("Gate 1");
    // A picType of 3 has to show as entry 1 below, so the stored number is not the index of the
    // box.
    record.picType = 3;
    Widget_emap_modify_object dialog(&record);
    dialog.show();
    // isVisible() is true only once the window itself is shown, and the label widths compared
    // further down are settled by the layout at that time.
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    const QList<QLabel *> shown = {dialog.m_objectNamelable, dialog.m_linkLanle, dialog.m_colorLable,
                                   dialog.m_backgroundlabel};
    for (int i = 0; i < shown.size(); ++i)
        QCOMPARE(shown.at(i)->text(), labels.isEmpty() ? QStringLiteral("TextLabel") : LanguageTable::text(labels.at(i)));
    QCOMPARE(dialog.m_picComBox->isVisible(), pictureRow);
    QCOMPARE(dialog.m_picLabel->isVisible(), pictureRow);
    // Type 2 leaves the name field empty although the record has a name; the list entry below
    // shows the name for each type.
    QCOMPARE(dialog.m_objectname_edit->text(), type <= 1 ? QStringLiteral("Gate 1") : QString());
    QCOMPARE(dialog.m_picComBox->currentIndex(), 1);
    QCOMPARE(dialog.listWidget->count(), 1);
    QListWidgetItem *item = dialog.listWidget->item(0);
    QCOMPARE(item->text(), QStringLiteral("Gate 1"));
    QCOMPARE(item->checkState(), Qt::Checked);
    // The entry is ticked but disabled, so the user sees the object and cannot untick it.
    QVERIFY(!(item->flags() & Qt::ItemIsEnabled));
    QCOMPARE(dialog.size(), QSize(400, 300));
    // Every label text fits its label.
    for (QLabel *label : shown)
        QVERIFY2(label->fontMetrics().horizontalAdvance(label->text()) <= label->width(), qPrintable(label->text()));
    // The picture is for looking at. The result of save() is ignored, so a path that cannot be
    // written does not fail the test.
    if (type == 0)
        dialog.grab().save(QStringLiteral("/tmp/emapw-modify-object.png"));
}

void tst_EmapObjectDialogs::objectDialogReportsEveryChange()
{
    KTEmapObject record;
    record.Type = 0;
    record.Name = QStringLiteral("Gate 1");
    record.ColorName = QStringLiteral("blue");
    Widget_emap_modify_object dialog(&record);
    // The spies attach after the constructor has run, so the count of zero below covers showing
    // the dialog and not building it.
    QSignalSpy colours(&dialog, &Widget_emap_modify_object::textColorChange);
    QSignalSpy backgrounds(&dialog, &Widget_emap_modify_object::backGroundColorChange);
    QSignalSpy names(&dialog, &Widget_emap_modify_object::objectNameChange);
    QSignalSpy pictures(&dialog, &Widget_emap_modify_object::picTypeChange);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    // Nothing is announced for the values the dialog starts with.
    QCOMPARE(colours.count() + backgrounds.count() + names.count() + pictures.count(), 0);

    // The record's blue starts the box at entry 5. A combo box signals nothing when the index
    // stays the same, so the new entry has to differ.
    dialog.m_comboBox->setCurrentIndex(4);
    dialog.m_comboBoxBackGround->setCurrentIndex(3);
    dialog.m_picComBox->setCurrentIndex(1);
    dialog.m_objectname_edit->setFocus();
    // With the old text selected, the first key replaces it. Typing then changes the field letter
    // by letter, which is why the last signal is the one compared with "Dock".
    dialog.m_objectname_edit->selectAll();
    QTest::keyClicks(dialog.m_objectname_edit, QStringLiteral("Dock"));
    QCOMPARE(colours.count(), 1);
    // The signal carries the UI text of the entry, not the name that textColorName() gives.
    QCOMPARE(colours.at(0).at(0).toString(), LanguageTable::text(1209));
    QCOMPARE(backgrounds.at(0).at(0).toString(), LanguageTable::text(1212));
    QCOMPARE(pictures.at(0).at(0).toInt(), 1);
    QCOMPARE(names.last().at(0).toString(), QStringLiteral("Dock"));
    // The canvas paints the announced text as a colour.
    QCOMPARE(emapPaintColor(colours.at(0).at(0).toString()), QColor("yellow"));
    QCOMPARE(dialog.editedName(), QStringLiteral("Dock"));
    // The dialog never writes the record.
    QCOMPARE(record.Name, QStringLiteral("Gate 1"));
    QCOMPARE(record.ColorName, QStringLiteral("blue"));
}

// The dialog is not shown: QTest delivers the clicks straight to the buttons. The second click
// also needs the dialog to outlive the first request, since emitting doneRequest must not destroy
// it.
void tst_EmapObjectDialogs::objectDialogResults()
{
    KTEmapObject record;
    Widget_emap_modify_object dialog(&record);
    QSignalSpy done(&dialog, &Widget_DialogBase::doneRequest);
    QTest::mouseClick(dialog.pushButton, Qt::LeftButton);
    QTest::mouseClick(dialog.pushButton_2, Qt::LeftButton);
    QCOMPARE(done.count(), 2);
    QCOMPARE(done.at(0).at(0).toInt(), 0);
    QCOMPARE(done.at(1).at(0).toInt(), -1);
}

void tst_EmapObjectDialogs::hotRegionTableStartsWithTheCandidates()
{
    const QList<KTEmap *> maps = makeMaps({"Yard", "Hall"});
    Widget_emap_addHotRegion dialog(nullptr, maps);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QTableWidget *table = dialog.mapsTable();
    // Same pointers in the same order, which lets a table row serve as an index into maps().
    QCOMPARE(dialog.maps(), maps);
    QCOMPARE(table->rowCount(), 2);
    QCOMPARE(table->columnCount(), 3);
    QCOMPARE(table->horizontalHeaderItem(0)->text(), LanguageTable::text(1213));
    QCOMPARE(table->horizontalHeaderItem(0)->checkState(), Qt::Unchecked);
    QCOMPARE(table->horizontalHeaderItem(1)->text(), LanguageTable::text(1214));
    QCOMPARE(table->horizontalHeaderItem(2)->text(), LanguageTable::text(1215));
    for (int row = 0; row < 2; ++row) {
        QCOMPARE(table->item(row, 0)->text(), maps.at(row)->Name);
        QCOMPARE(table->item(row, 0)->checkState(), Qt::Unchecked);
        QCOMPARE(table->item(row, 1)->text(), maps.at(row)->Name);
        QCOMPARE(table->item(row, 2)->text(), LanguageTable::text(1206));
        // Green is entry 1 in the icon order, although its text comes first in the colour list of
        // this table.
        QCOMPARE(swatchOf(table->item(row, 2)->icon()), swatchOf(getEmapColorIcon(1)));
        QCOMPARE(dialog.colorNameOfRow(row), QStringLiteral("green"));
    }
    QCOMPARE(dialog.width(), 480);
    dialog.grab().save(QStringLiteral("/tmp/emapw-addhotregion.png"));
}

void tst_EmapObjectDialogs::colourCellShowsTheFirstEntry()
{
    Widget_emap_addHotRegion dialog(nullptr, makeMaps({"Yard"}));
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QTableWidget *table = dialog.mapsTable();
    // Puts blue into the cell first, so that the change made by opening the editor can be seen.
    table->item(0, 2)->setText(LanguageTable::text(1211));
    clickCell(table, 0, 2);
    auto *combo = qobject_cast<QComboBox *>(table->cellWidget(0, 2));
    QVERIFY(combo);
    // This list follows the text ids: green, white, red, yellow, gray, blue, black. It differs
    // from the object dialog's order, so white is position 1 here but colour index 6.
    const QList<int> order = {1206, 1207, 1208, 1209, 1210, 1211, 1212};
    QCOMPARE(combo->count(), order.size());
    for (int i = 0; i < order.size(); ++i)
        QCOMPARE(combo->itemText(i), LanguageTable::text(order.at(i)));
    // Opening the editor already writes its first entry into the cell: the blue set above is
    // replaced by green before anything is chosen.
    QCOMPARE(table->item(0, 2)->text(), LanguageTable::text(1206));
    QCOMPARE(dialog.colorNameOfRow(0), QStringLiteral("green"));
}

void tst_EmapObjectDialogs::chosenColourStaysInTheCell()
{
    Widget_emap_addHotRegion dialog(nullptr, makeMaps({"Yard", "Hall"}));
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QTableWidget *table = dialog.mapsTable();
    clickCell(table, 0, 2);
    auto *combo = qobject_cast<QComboBox *>(table->cellWidget(0, 2));
    QVERIFY(combo);
    // Looks the entry up by its text, because a colour index would pick a different colour in this
    // box.
    combo->setCurrentIndex(combo->findText(LanguageTable::text(1207)));
    QCOMPARE(table->item(0, 2)->text(), LanguageTable::text(1207));
    // A click on another cell closes the open editor, so combo must not be used from here on. The
    // choice survives because it went into the item when the index changed.
    clickCell(table, 1, 1);
    QVERIFY(!table->cellWidget(0, 2));
    QCOMPARE(table->item(0, 2)->text(), LanguageTable::text(1207));
    QCOMPARE(swatchOf(table->item(0, 2)->icon()), swatchOf(getEmapColorIcon(6)));
    // What the record of the new hot region receives is the colour's name.
    QCOMPARE(dialog.colorNameOfRow(0), QStringLiteral("white"));
    QCOMPARE(dialog.colorNameOfRow(1), QStringLiteral("green"));
}

void tst_EmapObjectDialogs::nameEditGoesIntoTheCell()
{
    Widget_emap_addHotRegion dialog(nullptr, makeMaps({"Yard", "Hall"}));
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QTableWidget *table = dialog.mapsTable();
    clickCell(table, 0, 1);
    auto *edit = qobject_cast<QLineEdit *>(table->cellWidget(0, 1));
    QVERIFY(edit);
    QCOMPARE(edit->text(), QStringLiteral("Yard"));
    edit->selectAll();
    QTest::keyClicks(edit, QStringLiteral("To yard"));
    // The cell follows each keystroke, so neither Enter nor a change of focus is needed to keep
    // the name.
    QCOMPARE(table->item(0, 1)->text(), QStringLiteral("To yard"));
    clickCell(table, 1, 0);
    QVERIFY(!table->cellWidget(0, 1));
    QCOMPARE(table->item(0, 1)->text(), QStringLiteral("To yard"));
    // Column 0 opens no editor.
    QVERIFY(!table->cellWidget(1, 0));
}

void tst_EmapObjectDialogs::twoTickedRowsKeepTheirOwnValues()
{
    Widget_emap_addHotRegion dialog(nullptr, makeMaps({"Yard", "Hall", "Roof"}));
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QTableWidget *table = dialog.mapsTable();
    table->item(0, 0)->setCheckState(Qt::Checked);
    table->item(2, 0)->setCheckState(Qt::Checked);
    clickCell(table, 2, 2);
    auto *combo = qobject_cast<QComboBox *>(table->cellWidget(2, 2));
    QVERIFY(combo);
    combo->setCurrentIndex(combo->findText(LanguageTable::text(1209)));
    // Closes the colour editor of row 2. The click lands in the middle of the cell and not on the
    // check box, so row 0 stays ticked.
    clickCell(table, 0, 0);

    QStringList chosen;
    for (int row = 0; row < table->rowCount(); ++row) {
        // Each ticked row gives map name, region name and colour name, all found by the same row
        // number. Row 1 is unticked and drops out, and the yellow of row 2 must not reach row 0.
        if (table->item(row, 0)->checkState() == Qt::Checked)
            chosen << dialog.maps().at(row)->Name + '/' + table->item(row, 1)->text() + '/' + dialog.colorNameOfRow(row);
    }
    QCOMPARE(chosen, QStringList({"Yard/Yard/green", "Roof/Roof/yellow"}));
}

// m_pYes answers 1, whereas the first button of the object dialog answers 0, so a check of the
// result written for one dialog does not fit the other. Cancelling gives -1 here.
void tst_EmapObjectDialogs::hotRegionDialogResults()
{
    Widget_emap_addHotRegion dialog(nullptr, makeMaps({"Yard"}));
    QSignalSpy done(&dialog, &Widget_DialogBase::doneRequest);
    QTest::mouseClick(dialog.m_pYes, Qt::LeftButton);
    QTest::mouseClick(dialog.m_pCancel, Qt::LeftButton);
    QCOMPARE(done.count(), 2);
    QCOMPARE(done.at(0).at(0).toInt(), 1);
    QCOMPARE(done.at(1).at(0).toInt(), -1);
}

// Creates the application object that widgets need before running the slots. The class is declared
// in a .cpp file, so its moc output has to be included below it.
QTEST_MAIN(tst_EmapObjectDialogs)
#include "tst_emap_objectdialogs.moc"
