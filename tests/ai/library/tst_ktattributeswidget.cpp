/*
 * Clicks the attribute filter's check boxes by object name and compares the two results of a
 * click: the three-way state of the "all" boxes and the index arrays handed to a search. The table
 * filterRows ties an "all" box to its members, and small helpers turn the widget's state into
 * short strings that the data tables can spell out. Separate tests cover the style change of a
 * selected tab button and the drawing of the SVG icons. A filter is built anew in each test that
 * needs one; the language table is shared and is loaded before the first of them.
 */
#include "ai/library/ktattributeswidget.h"
#include "ai/statistics/ktdataanalysis.h"
#include "core/languagetable.h"
#include "core/skinresource.h"

#include <QCheckBox>
#include <QFile>
#include <QJsonArray>
#include <QLabel>
#include <QToolButton>
#include <QSet>
#include <QSvgRenderer>
#include <QtTest>

namespace {

// The rows of the filter: their "all" box and their member boxes in the
// order of the indices they report.
struct FilterRow
{
    const char *all;
    // The position in this list is the index that getCheckedAttributes() reports, so the order
    // must not change: m_Che2630 is 2 in its row.
    QStringList members;
};
// The rows stand in the order of the five arrays of getCheckedAttributes(), which is also the
// order of the letters in allStates(). formTextsAndWindow() relies on the ages being at position
// 1.
const FilterRow filterRows[] = {
    {"m_CheGenderAll", {"m_CheMale", "m_CheFemale"}},
    {"m_CheAgeAll", {"m_CheUnder18", "m_Che1825", "m_Che2630", "m_Che3135", "m_Che3640", "m_Che4150", "m_CheOn51"}},
    {"m_CheMaskAll", {"m_CheNoMask", "m_CheExistMask"}},
    {"m_CheGlassesAll", {"m_CheNoGlasses", "m_CheExistGlasses"}},
    {"m_CheExpressAll", {"m_CheExpress", "m_CheSmile", "m_CheLaugh"}},
};

// Returns null when no check box has that name. clicks() tests for this; other callers use the
// result directly, so a name in filterRows must exist in the form.
QCheckBox *box(const KTAttributesWidget &filter, const QString &name)
{
    return filter.findChild<QCheckBox *>(name);
}

// The five arrays as the search sends them, each written "[i,j]".
QStringList checkedArrays(const KTAttributesWidget &filter)
{
    QJsonArray arrays[5];
    filter.getCheckedAttributes(arrays[0], arrays[1], arrays[2], arrays[3], arrays[4]);
    QStringList out;
    for (const QJsonArray &array : arrays) {
        QStringList values;
        // toInt() gives 0 for a value that is not a number, so an index sent as text would show up
        // as 0.
        for (const QJsonValue &value : array)
            values << QString::number(value.toInt());
        out << QLatin1Char('[') + values.join(QLatin1Char(',')) + QLatin1Char(']');
    }
    return out;
}

// The all boxes' states, one letter each: u unchecked, p partly, c checked.
QString allStates(const KTAttributesWidget &filter)
{
    // Female and glasses alone, for example, give "puupu": gender and glasses partly, the other
    // rows clear.
    QString states;
    for (const FilterRow &row : filterRows) {
        switch (box(filter, QLatin1String(row.all))->checkState()) {
        case Qt::Unchecked:
            states += QLatin1Char('u');
            break;
        case Qt::PartiallyChecked:
            states += QLatin1Char('p');
            break;
        case Qt::Checked:
            states += QLatin1Char('c');
            break;
        }
    }
    return states;
}

// Has to equal what checkedArrays() writes for an empty array.
const QString none = QStringLiteral("[]");

} // namespace

// The attribute filter popup of the snapshot searches: the rows' all boxes
// following their members and the reverse, the index arrays the search
// sends, its texts; the selected look of the face-search page buttons and
// the pictures of those buttons and of the pager.
class tst_KTAttributesWidget : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void clicks_data();
    void clicks();
    void formTextsAndWindow();
    void arraysAreAppendedTo();
    void tabButtonSelectedLook_data();
    void tabButtonSelectedLook();
    void pageIconsDraw_data();
    void pageIconsDraw();
};

void tst_KTAttributesWidget::initTestCase()
{
    // Loaded before any filter is built, because formTextsAndWindow() expects real texts on the
    // boxes and labels.
    LanguageTable::load(qEnvironmentVariable("ZELVO_SOURCE_DIR") + QStringLiteral("/resources/Language/ENU.xml"));
}

void tst_KTAttributesWidget::clicks_data()
{
    // Names are clicked from left to right, and a name given twice is clicked twice.
    QTest::addColumn<QStringList>("clicked");
    QTest::addColumn<QString>("states");
    QTest::addColumn<QStringList>("arrays");

    QTest::newRow("nothing checked") << QStringList{} << "uuuuu" << QStringList{none, none, none, none, none};
    QTest::newRow("male alone: gender partly")
        << QStringList{"m_CheMale"} << "puuuu" << QStringList{"[0]", none, none, none, none};
    QTest::newRow("male and female: gender all")
        << QStringList{"m_CheMale", "m_CheFemale"} << "cuuuu" << QStringList{"[0,1]", none, none, none, none};
    QTest::newRow("female on and off again")
        << QStringList{"m_CheFemale", "m_CheFemale"} << "uuuuu" << QStringList{none, none, none, none, none};
    // By itself a tristate QCheckBox goes from unchecked to partly checked on a click. The filter
    // is expected to go straight to checked and to take the seven members along.
    QTest::newRow("age all checks the seven bands")
        << QStringList{"m_CheAgeAll"} << "ucuuu" << QStringList{none, "[0,1,2,3,4,5,6]", none, none, none};
    QTest::newRow("age all twice clears them")
        << QStringList{"m_CheAgeAll", "m_CheAgeAll"} << "uuuuu" << QStringList{none, none, none, none, none};
    // The band switched off has index 2, which leaves the gap in the array and turns the "all" box
    // to partly.
    QTest::newRow("age all, then one band off: partly")
        << QStringList{"m_CheAgeAll", "m_Che2630"} << "upuuu" << QStringList{none, "[0,1,3,4,5,6]", none, none, none};
    // The first click makes the row partly checked with index 6; the second completes the row
    // instead of clearing it.
    QTest::newRow("partly checked all box checks the whole row")
        << QStringList{"m_CheOn51", "m_CheAgeAll"} << "ucuuu" << QStringList{none, "[0,1,2,3,4,5,6]", none, none, none};
    QTest::newRow("last age band alone") << QStringList{"m_CheOn51"} << "upuuu" << QStringList{none, "[6]", none, none, none};
    QTest::newRow("female wearing glasses")
        << QStringList{"m_CheFemale", "m_CheExistGlasses"} << "puupu" << QStringList{"[1]", none, none, "[1]", none};
    QTest::newRow("no mask, mask: mask all")
        << QStringList{"m_CheNoMask", "m_CheExistMask"} << "uucuu" << QStringList{none, none, "[0,1]", none, none};
    QTest::newRow("smile and laugh: expression partly")
        << QStringList{"m_CheSmile", "m_CheLaugh"} << "uuuup" << QStringList{none, none, none, none, "[1,2]"};
    // Arrives at the same end state as the case before, this time by removing index 0 from a full
    // row.
    QTest::newRow("expression all, then the first off")
        << QStringList{"m_CheExpressAll", "m_CheExpress"} << "uuuup" << QStringList{none, none, none, none, "[1,2]"};
    QTest::newRow("every all box")
        << QStringList{"m_CheGenderAll", "m_CheAgeAll", "m_CheMaskAll", "m_CheGlassesAll", "m_CheExpressAll"} << "ccccc"
        << QStringList{"[0,1]", "[0,1,2,3,4,5,6]", "[0,1]", "[0,1]", "[0,1,2]"};
}

void tst_KTAttributesWidget::clicks()
{
    QFETCH(QStringList, clicked);
    QFETCH(QString, states);
    QFETCH(QStringList, arrays);
    KTAttributesWidget filter;
    for (const QString &name : qAsConst(clicked)) {
        QCheckBox *target = box(filter, name);
        QVERIFY2(target, qPrintable(name));
        // click() acts like a user's click and sends the clicked signal, which setting the check
        // state in code would not do.
        target->click();
    }
    QCOMPARE(allStates(filter), states);
    QCOMPARE(checkedArrays(filter), arrays);
    // An all box that is checked or clear agrees with every member of its row.
    for (const FilterRow &row : filterRows) {
        const Qt::CheckState all = box(filter, QLatin1String(row.all))->checkState();
        // A partly checked box says nothing about a single member; the arrays compared above cover
        // that case.
        if (all == Qt::PartiallyChecked)
            continue;
        for (const QString &member : row.members)
            QCOMPARE(box(filter, member)->isChecked(), all == Qt::Checked);
    }
}

void tst_KTAttributesWidget::formTextsAndWindow()
{
    KTAttributesWidget filter;
    QCOMPARE(filter.objectName(), QStringLiteral("KTAttributesWidget"));
    QVERIFY(filter.windowFlags().testFlag(Qt::Popup));
    const QList<QCheckBox *> boxes = filter.findChildren<QCheckBox *>();
    // Five "all" boxes and 2 + 7 + 2 + 2 + 3 members make 21.
    QCOMPARE(boxes.size(), 21);
    for (QCheckBox *each : boxes) {
        // "CheckBox" is the text Qt Designer gives a new box, so a box whose text was never set is
        // caught too.
        QVERIFY2(!each->text().isEmpty() && each->text() != QLatin1String("CheckBox"), qPrintable(each->objectName()));
        const bool isAll = each->objectName().endsWith(QLatin1String("All"));
        // Just the "all" boxes may have the third state; a member is either on or off.
        QCOMPARE(each->isTristate(), isAll);
        QCOMPARE(each->checkState(), Qt::Unchecked);
    }
    const QList<QLabel *> labels = filter.findChildren<QLabel *>();
    QCOMPARE(labels.size(), 5);
    for (QLabel *label : labels)
        QVERIFY2(!label->text().isEmpty() && label->text() != QLatin1String("TextLabel"), qPrintable(label->objectName()));
    // The seven age bands read apart.
    QSet<QString> bands;
    // Equal texts would fall together in the set and bring its size below 7.
    for (const QString &name : filterRows[1].members)
        bands.insert(box(filter, name)->text());
    QCOMPARE(bands.size(), 7);
}

// getCheckedAttributes() adds to what the arrays already hold and does not clear them, so a caller
// who wants the current choice alone has to pass empty arrays. Here 7 stays and index 1, the
// smile, follows it.
void tst_KTAttributesWidget::arraysAreAppendedTo()
{
    KTAttributesWidget filter;
    box(filter, QStringLiteral("m_CheSmile"))->click();
    QJsonArray gender{9}, age, mask, glasses, expression{7};
    filter.getCheckedAttributes(gender, age, mask, glasses, expression);
    QCOMPARE(gender, (QJsonArray{9}));
    QCOMPARE(expression, (QJsonArray{7, 1}));
    QVERIFY(age.isEmpty() && mask.isEmpty() && glasses.isEmpty());
}

void tst_KTAttributesWidget::tabButtonSelectedLook_data()
{
    QTest::addColumn<QList<bool>>("steps");
    QTest::addColumn<QString>("background");
    QTest::newRow("never selected") << QList<bool>{} << "#000001";
    QTest::newRow("selected") << QList<bool>{true} << "#00ff00";
    QTest::newRow("selected, then not") << QList<bool>{true, false} << "#000001";
    QTest::newRow("selected twice") << QList<bool>{true, true} << "#00ff00";
}

void tst_KTAttributesWidget::tabButtonSelectedLook()
{
    QFETCH(QList<bool>, steps);
    QFETCH(QString, background);
    QWidget page;
    // The second rule applies when the property "selected" is true. Qt does not evaluate such a
    // rule again just because the property changes, so setBtnSelected() also has to renew the
    // button's style.
    page.setStyleSheet(QStringLiteral("QToolButton { background: #000001; border: none; }"
                                      "QToolButton[selected=\"true\"] { background: #00ff00; }"));
    auto *button = new QToolButton(&page);
    button->setGeometry(0, 0, 40, 20);
    page.ensurePolished();
    button->ensurePolished();
    for (bool selected : qAsConst(steps))
        ktDataAnalysis::setBtnSelected(button, selected);
    // With no steps the property was never set; the invalid QVariant then reads as false.
    QCOMPARE(button->property("selected").toBool(), !steps.isEmpty() && steps.last());
    // The look follows at once, without the button being polished again by anyone else.
    const QImage image = button->grab().toImage();
    // The point (20, 10) is the middle of the 40 x 20 button.
    QCOMPARE(image.pixelColor(20, 10).name(), background);
}

void tst_KTAttributesWidget::pageIconsDraw_data()
{
    QTest::addColumn<QString>("name");
    for (const char *name : {"faceID/first", "faceID/prev", "faceID/next", "faceID/last", "faceID/Faceid_on",
                             "faceID/Faceid_off", "faceID/humanAndvehicle_on", "faceID/humanAndvehicle_off",
                             "faceID/Repeat_Visitors_on", "faceID/Repeat_Visitors_off", "Equipmentmanagement/Export"})
        QTest::newRow(name) << QString::fromLatin1(name);
}

void tst_KTAttributesWidget::pageIconsDraw()
{
    QFETCH(QString, name);
    QSvgRenderer picture(skinSvgPath(name));
    // Fails for a file that is missing or cannot be read as SVG, before its size is used.
    QVERIFY(picture.isValid());
    QImage image(picture.defaultSize(), QImage::Format_ARGB32);
    // Undefined pixels could otherwise count as drawn.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    picture.render(&painter);
    painter.end();
    // Something is drawn, not an empty canvas.
    int drawn = 0;
    // Counts pixels that are not fully transparent, however faint. More than 10 are required, so a
    // valid file with next to nothing in it fails too.
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            drawn += qAlpha(image.pixel(x, y)) > 0 ? 1 : 0;
    QVERIFY(drawn > 10);
}

QTEST_MAIN(tst_KTAttributesWidget)
#include "tst_ktattributeswidget.moc"
