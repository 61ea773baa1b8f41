// The chart elements of the statistics pages: the bucket axis labels, the
// labelled bar and its colour per value column, the hollow pie's geometry,
// sectors and Total/Average switch, and its legend rows.
#include "core/languagetable.h"
#include "widgets/charts/kthollowpiechart.h"
#include "widgets/charts/ktpieproportionitem.h"
#include "widgets/charts/statisticschart.h"

#include <qwt_column_symbol.h>
#include <qwt_text.h>

#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QRadioButton>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

namespace {

using Slices = QMap<quint64, double>;

// The widget is shown first, so that its pending resize and show events are handled before the
// pixels are read.
QImage grab(QWidget &widget)
{
    widget.show();
    return widget.grab().toImage();
}

// Dark means a grey value below 80. The green bar colour used here, 65, 240, 133, has a grey value
// of 163, so the bar is not mistaken for text. Both borders of the area are included, and points
// outside the image are skipped.
int blackPixels(const QImage &image, const QRect &area)
{
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            if (image.rect().contains(x, y) && qGray(image.pixel(x, y)) < 80)
                ++count;
        }
    }
    return count;
}

} // namespace

// Static helpers such as textRect, pieRect, sectors and legendText are tested on plain numbers,
// and the charts are then painted and sampled pixel by pixel at places derived from the same
// helpers.
class tst_StatisticsCharts : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this slot by its name once, before all the others.
    void initTestCase();
    void axisLabels_data();
    void axisLabels();
    void valueStrip_data();
    void valueStrip();
    void barValueWrittenOnlyWhenNotZero();
    void barColoursAndValuesFromTheCopy();
    void pieGeometry_data();
    void pieGeometry();
    void titleKeepsItsWholeText();
    void sectors_data();
    void sectors();
    void truncatedToZeroPaintsThePlainDisc();
    void legendLinesAndFallbackColour();
    void averageModeAsksTheOwner();
    void hiddenTotalShowsTheSource();
    void emptyDataIsIgnored();
    void legendRows();
};

void tst_StatisticsCharts::initTestCase()
{
    // The path is built from an environment variable, which must point to the source tree for the
    // English texts to be found.
    LanguageTable::load(qEnvironmentVariable("ZELVO_SOURCE_DIR") + QStringLiteral("/resources/Language/ENU.xml"));
    // QSignalSpy keeps signal arguments as QVariants, which needs the map type registered under
    // the name it has in the signal. averageModeAsksTheOwner reads such an argument back.
    qRegisterMetaType<Slices>("QMap<quint64,double>");
}

void tst_StatisticsCharts::axisLabels_data()
{
    QTest::addColumn<double>("position");
    QTest::addColumn<QString>("label");
    // The label is that of the nearest index, with halves going up: 2.4 gives index 2, c, and 2.5
    // gives index 3, d.
    QTest::newRow("2.4 rounds down") << 2.4 << "c";
    QTest::newRow("2.5 rounds up") << 2.5 << "d";
    // Halves go up for negative positions too, so -0.5 becomes 0. Rounding away from zero would
    // give -1 and an empty label.
    QTest::newRow("-0.5 rounds up to the first") << -0.5 << "a";
    QTest::newRow("-1 is before the labels") << -1.0 << "";
    QTest::newRow("last label") << 3.0 << "d";
    QTest::newRow("past the labels") << 4.0 << "";
}

void tst_StatisticsCharts::axisLabels()
{
    QFETCH(double, position);
    QFETCH(QString, label);
    const DistroScaleDraw draw(QStringList{"a", "b", "c", "d"});
    QCOMPARE(draw.label(position).text(), label);
    // No tick marks and no axis line: the labels are all that the axis shows.
    QCOMPARE(draw.tickLength(QwtScaleDiv::MajorTick), 0.0);
    QVERIFY(!draw.hasComponent(QwtAbstractScaleDraw::Backbone));
}

// The strip for the number is 10 high, starts 13 above the bar's top (80 - 13 = 67) and is 4 wider
// than the bar, but at least 50. A bar 20 wide at 100 would get 24 pixels with their centre at
// 112, so the 50 wide strip starts at 112 - 25 = 87.
void tst_StatisticsCharts::valueStrip_data()
{
    QTest::addColumn<QRectF>("bar");
    QTest::addColumn<QRect>("strip");
    // Narrower than 46: 50 wide, centred where the 4-wider strip stood.
    QTest::newRow("narrow bar") << QRectF(100, 80, 20, 40) << QRect(87, 67, 50, 10);
    // 46 + 4 is exactly the minimum of 50, so the strip begins at the bar's left edge without
    // being moved.
    QTest::newRow("46 wide") << QRectF(100, 80, 46, 40) << QRect(100, 67, 50, 10);
    QTest::newRow("wide bar") << QRectF(100, 80, 60, 40) << QRect(100, 67, 64, 10);
}

void tst_StatisticsCharts::valueStrip()
{
    QFETCH(QRectF, bar);
    QFETCH(QRect, strip);
    QCOMPARE(selfColumnSymbol::textRect(bar), strip);
}

void tst_StatisticsCharts::barValueWrittenOnlyWhenNotZero()
{
    // Covers the strip of the bar below with room to spare: for a bar from 90 to 110 with its top
    // at 80, the strip starts at 77, 67 and is 50 by 10.
    const QRect stripArea(60, 60, 80, 20);
    for (int value : {0, 7}) {
        QImage image(200, 200, QImage::Format_RGB32);
        image.fill(Qt::white);
        {
            // The inner block ends the painter before the image is read.
            QPainter painter(&image);
            selfColumnSymbol symbol(QColor(65, 240, 133), value);
            QwtColumnRect rect;
            rect.hInterval = QwtInterval(90, 110);
            rect.vInterval = QwtInterval(80, 180);
            rect.direction = QwtColumnRect::BottomToTop;
            symbol.draw(&painter, rect);
        }
        QCOMPARE(image.pixelColor(100, 150), QColor(65, 240, 133));
        // The bar is painted for 0 as well, but no number is written above it.
        QCOMPARE(blackPixels(image, stripArea) > 0, value != 0);
    }
}

void tst_StatisticsCharts::barColoursAndValuesFromTheCopy()
{
    selfMultiBarChart chart;
    chart.m_colors = {QColor(65, 240, 133), QColor(88, 145, 231), QColor(209, 169, 83)};
    chart.m_values = {{0}, {12.9, 3, 4, 5}};
    const auto symbolOf = [&chart](int sample, int column) {
        // specialSymbol hands a newly made symbol to its caller, so each one is put into a
        // unique_ptr to be freed after the check.
        return std::unique_ptr<selfColumnSymbol>(static_cast<selfColumnSymbol *>(chart.specialSymbol(sample, column)));
    };
    // The value is cut to a whole number, not rounded: 12.9 becomes 12.
    QCOMPARE(symbolOf(1, 0)->value(), 12);
    QCOMPARE(symbolOf(1, 0)->color(), QColor(65, 240, 133));
    QCOMPARE(symbolOf(1, 2)->color(), QColor(209, 169, 83));
    // A fourth column has no colour of its own.
    QCOMPARE(symbolOf(1, 3)->color(), QColor(240, 240, 240));
    QCOMPARE(symbolOf(1, 3)->value(), 5);
    // Pairs the copy does not hold read 0.
    QCOMPARE(symbolOf(0, 1)->value(), 0);
    // The copy holds samples 0 and 1, so 2 and -1 lie just outside at either end. Sample 0 has a
    // single value, which is why its column 1 above is missing too.
    QCOMPARE(symbolOf(2, 0)->value(), 0);
    QCOMPARE(symbolOf(-1, 0)->value(), 0);
    QCOMPARE(symbolOf(1, 0)->style(), QwtColumnSymbol::Box);
    QCOMPARE(symbolOf(1, 0)->lineWidth(), 0);
}

void tst_StatisticsCharts::pieGeometry_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<bool>("legend");
    QTest::addColumn<QRect>("pie");
    // The disc is 200 across below a width of 500 and 300 from there on, but at most the height
    // less 4. It is centred vertically: (305 - 200) / 2 = 52. With a legend it moves left of the
    // centred position to make room, here to 37 instead of 149.
    QTest::newRow("499 wide, legend") << 499 << 305 << true << QRect(37, 52, 200, 200);
    QTest::newRow("500 wide, legend") << 500 << 305 << true << QRect(50, 2, 300, 300);
    QTest::newRow("499 wide, centred") << 499 << 305 << false << QRect(149, 52, 200, 200);
    QTest::newRow("500 wide, centred") << 500 << 305 << false << QRect(100, 2, 300, 300);
    // A row of three pies on a 1080-line screen: the disc keeps inside the chart.
    QTest::newRow("534 x 284, legend") << 534 << 284 << true << QRect(63, 2, 280, 280);
    // The height of 150 limits the disc to 146, which puts it at (499 - 146) / 2 = 176.
    QTest::newRow("499 x 150, centred") << 499 << 150 << false << QRect(176, 2, 146, 146);
}

void tst_StatisticsCharts::pieGeometry()
{
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(bool, legend);
    QFETCH(QRect, pie);
    QCOMPARE(ktHollowPieChart::pieRect(QRect(0, 0, width, height), legend), pie);

    ktHollowPieChart chart;
    chart.setLegendVisible(legend);
    chart.setColors({QColor(255, 0, 0)});
    // The last argument marks the data as the source for the Total view, in contrast to an average
    // sent back by the owner.
    chart.setPieData(Slices{{0, 5.0}}, 5, true);
    chart.resize(width, height);
    const QImage image = grab(chart);
    // The one slice fills the pie; just outside it the background shows.
    QCOMPARE(image.pixelColor(pie.center()), QColor(255, 0, 0));
    // The samples lie two pixels outside and three inside, which keeps them clear of the disc's
    // edge.
    QCOMPARE(image.pixelColor(pie.left() - 2, pie.center().y()), QColor(245, 247, 248));
    QCOMPARE(image.pixelColor(pie.left() + 3, pie.center().y()), QColor(255, 0, 0));
    // Top and bottom of the disc lie inside the chart.
    QCOMPARE(image.pixelColor(pie.center().x(), pie.top() + 3), QColor(255, 0, 0));
    QCOMPARE(image.pixelColor(pie.center().x(), pie.bottom() - 3), QColor(255, 0, 0));
    QVERIFY(chart.rect().contains(pie));
}

void tst_StatisticsCharts::titleKeepsItsWholeText()
{
    ktHollowPieChart chart;
    chart.resize(449, 305);
    chart.setTitle(QStringLiteral("Entered"));
    QLabel *title = chart.titleLabel();
    // The 25-pixel caption is wider than the 90-pixel box it starts in.
    QVERIFY(title->fontMetrics().horizontalAdvance(title->text()) > 90);
    QVERIFY(title->width() >= title->fontMetrics().horizontalAdvance(title->text()));
    chart.setTitle(QStringLiteral("In"));
    // The label shrinks again for a short text, but not below the 90 pixels it started with.
    QCOMPARE(title->width(), 90);
}

void tst_StatisticsCharts::sectors_data()
{
    QTest::addColumn<Slices>("values");
    QTest::addColumn<QList<int>>("startsAndSpans");
    // The list holds start and span in turn, in sixteenths of a degree as Qt's painter takes them,
    // so a full circle is 5760. Of a total of 6, the value 1 gets 5760 / 6 = 960, and each sector
    // starts where the one before ended.
    QTest::newRow("1, 2, 3") << Slices{{1, 1.0}, {2, 2.0}, {3, 3.0}} << QList<int>{0, 960, 960, 1920, 2880, 2880};
    // Spans are cut to whole units: 5760 / 7 gives 822 and 6 * 5760 / 7 gives 4937. Together that
    // is 5759, so one sixteenth of a degree stays unpainted.
    QTest::newRow("remainder unpainted") << Slices{{0, 1.0}, {1, 6.0}} << QList<int>{0, 822, 822, 4937};
    QTest::newRow("zero slice has no sector") << Slices{{0, 0.0}, {1, 2.0}} << QList<int>{0, 5760};
    // A year's counts: the product passes 32 bits.
    QTest::newRow("year counts") << Slices{{0, 400000.0}, {1, 1200000.0}} << QList<int>{0, 1440, 1440, 4320};
    // The negative value does not lower the total either: 5 of 5 fills the circle.
    QTest::newRow("negative counts as 0") << Slices{{0, -50.0}, {1, 5.0}} << QList<int>{0, 5760};
}

void tst_StatisticsCharts::sectors()
{
    QFETCH(Slices, values);
    QFETCH(QList<int>, startsAndSpans);
    QList<int> painted;
    for (const ktHollowPieChart::Sector &sector : ktHollowPieChart::sectors(values))
        painted << sector.start << sector.span;
    QCOMPARE(painted, startsAndSpans);
}

void tst_StatisticsCharts::truncatedToZeroPaintsThePlainDisc()
{
    ktHollowPieChart chart;
    chart.setColors({QColor(255, 0, 0), QColor(0, 0, 255)});
    chart.setPieData(Slices{{0, 0.4}, {1, 0.6}}, 1.0, true);
    // The total follows from the truncated values, 0 + 0, and not from the 1.0 passed in. With a
    // total of 0 there is nothing to divide the circle by, so no sectors are made and a plain disc
    // is painted instead.
    QCOMPARE(chart.total(), 0);
    QVERIFY(ktHollowPieChart::sectors(chart.shownData()).isEmpty());
    QCOMPARE(ktHollowPieChart::legendText(1, 0.6), QStringLiteral("2(0)"));
    chart.resize(449, 305);
    const QImage image = grab(chart);
    QCOMPARE(image.pixelColor(ktHollowPieChart::pieRect(chart.rect(), true).center()), QColor(102, 102, 153));
}

void tst_StatisticsCharts::legendLinesAndFallbackColour()
{
    QCOMPARE(ktHollowPieChart::legendText(1, 1.0), QStringLiteral("2(1)"));
    // The first number is the key plus one and the second the truncated value, so key 3 with 3.9
    // reads 4(3).
    QCOMPARE(ktHollowPieChart::legendText(3, 3.9), QStringLiteral("4(3)"));
    ktHollowPieChart chart;
    chart.setColors({QColor(255, 0, 0), QColor(0, 0, 255), QColor(0, 0, 0)});
    // Four equal slices: the fourth, beyond the three colours, is the default green.
    chart.setPieData(Slices{{0, 1.0}, {1, 1.0}, {2, 1.0}, {3, 1.0}}, 4, true);
    chart.resize(449, 305);
    const QImage image = grab(chart);
    const QRect pie = ktHollowPieChart::pieRect(chart.rect(), true);
    // The last quarter runs from 270 to 360 degrees: below right of the centre.
    QCOMPARE(image.pixelColor(pie.center() + QPoint(40, 40)), QColor(66, 233, 125));
    // Sectors start at three o'clock and run counter-clockwise, so the first quarter lies above
    // right of the centre.
    QCOMPARE(image.pixelColor(pie.center() + QPoint(40, -40)), QColor(255, 0, 0));
    // Four legend squares beside the pie, the fourth green as well.
    const int lineY = 305 / 2 - 10 * 4;
    // The lines are 20 apart, and the block begins 10 per line above the middle: 152 - 40 = 112.
    // The fourth line is then at 172, and 5 further down hits its square. The 1 is added because
    // QRect::right() is the last column inside the rectangle.
    QCOMPARE(image.pixelColor(pie.right() + 1 + 15, lineY + 3 * 20 + 5), QColor(66, 233, 125));
}

void tst_StatisticsCharts::averageModeAsksTheOwner()
{
    ktHollowPieChart chart;
    QSignalSpy asked(&chart, &ktHollowPieChart::getAverage);
    // Switching to Average asks the owner even before any data has been set.
    chart.averageButton()->click();
    QCOMPARE(asked.count(), 1);
    // New source data arriving in Average mode asks again, and passes on the values and their
    // total for the owner to work with.
    chart.setPieData(Slices{{0, 48.0}}, 48, true);
    QCOMPARE(asked.count(), 2);
    QCOMPARE(asked.last().at(0).value<Slices>(), (Slices{{0, 48.0}}));
    QCOMPARE(asked.last().at(1).toDouble(), 48.0);
    // The owner's answer is shown and asks nothing more.
    chart.setPieData(Slices{{0, 2.0}}, 2, false);
    QCOMPARE(asked.count(), 2);
    QCOMPARE(chart.shownData(), (Slices{{0, 2.0}}));
    // Total brings back the source of 48, which was kept while the average was on display.
    chart.totalButton()->click();
    QCOMPARE(chart.shownData(), (Slices{{0, 48.0}}));
    QCOMPARE(asked.count(), 2);
}

void tst_StatisticsCharts::hiddenTotalShowsTheSource()
{
    ktHollowPieChart chart;
    // isVisible() is true only when the parents are shown too, so the chart has to be shown before
    // the button is checked for it.
    chart.show();
    QSignalSpy asked(&chart, &ktHollowPieChart::getAverage);
    // Average is left as the one button, and it is checked, but in this mode it stands for the
    // source data. Neither new data nor a click on it may send getAverage.
    chart.hideTotalAverageSwitch();
    QVERIFY(chart.totalButton()->isHidden());
    QVERIFY(chart.averageButton()->isVisible());
    QVERIFY(chart.averageButton()->isChecked());
    chart.setPieData(Slices{{2, 7.0}}, 7, true);
    chart.averageButton()->click();
    QCOMPARE(chart.shownData(), (Slices{{2, 7.0}}));
    QCOMPARE(asked.count(), 0);
}

void tst_StatisticsCharts::emptyDataIsIgnored()
{
    ktHollowPieChart chart;
    chart.setPieData(Slices{{0, 3.0}}, 3, true);
    // An empty map is dropped, so both the slices and the total of the earlier call remain.
    chart.setPieData(Slices(), 0, true);
    QCOMPARE(chart.shownData(), (Slices{{0, 3.0}}));
    QCOMPARE(chart.total(), 3);
}

void tst_StatisticsCharts::legendRows()
{
    // The share is given as a fraction and written as a percentage with two decimals: 0.125
    // becomes 12.50%.
    KTPieProportionItem full(QColor(0, 155, 255), QStringLiteral("Gate"), 0.125, 3);
    QCOMPARE(full.labColor->styleSheet(), QStringLiteral("background-color:rgb(0,155,255);"));
    QCOMPARE(full.labGroupName->text(), QStringLiteral("Gate"));
    QCOMPARE(full.labPercentage->text(), QStringLiteral("12.50%"));
    QCOMPARE(full.labCount->text(), QStringLiteral("3"));
    QCOMPARE(full.maximumWidth(), 300);
    // Without a share and a count the row consists of the colour square and the name, and the
    // other two labels are hidden.
    KTPieProportionItem nameOnly(QColor(65, 240, 133), QStringLiteral("In"));
    nameOnly.show();
    QVERIFY(nameOnly.labPercentage->isHidden());
    QVERIFY(nameOnly.labCount->isHidden());
    QCOMPARE(nameOnly.labColor->size(), QSize(25, 25));
}

QTEST_MAIN(tst_StatisticsCharts)
#include "tst_statisticscharts.moc"
