#pragma once

// Includes Qwt's headers: a client source that includes this one is named in
// zelvo_qwt_sources (its folder's CMakeLists.txt), a test links zelvo_qwt_headers.

#include <qwt_column_symbol.h>
#include <qwt_plot_multi_barchart.h>
#include <qwt_scale_draw.h>

#include <QColor>
#include <QList>
#include <QStringList>
#include <QVector>

// The left axis of every statistics chart: 0 to top in steps of step, top
// two to three steps above the largest count, steps of 2, 5 or 10 times a
// power of ten so the labels stay round.
struct ChartAxisScale
{
    int top = 1;
    int steps = 1;
    int step = 1;
};
ChartAxisScale chartAxisScale(qint64 largest);

// The bottom axis of the statistics charts: axis position k shows the page's
// bucket label k (an hour, a day, a month); the axis itself draws no ticks
// and no backbone.
class DistroScaleDraw : public QwtScaleDraw
{
public:
    explicit DistroScaleDraw(const QStringList &labels);
    ~DistroScaleDraw() override;

    QwtText label(double value) const override;

    // The label index of an axis position: rounded to the nearest integer,
    // halves upward (also below 0); -1 when no label stands there.
    static int labelIndex(double value, int labelCount);

private:
    QStringList m_labels;
};

// One bar of the statistics bar charts: a flat box in the bar's colour with
// its value written in a strip just above it (nothing for 0).
class selfColumnSymbol : public QwtColumnSymbol
{
public:
    selfColumnSymbol(const QColor &color, int value);
    // The form the occupancy search uses; the first argument is not read.
    selfColumnSymbol(int unused, int value, const QColor &color);
    ~selfColumnSymbol() override;

    void draw(QPainter *painter, const QwtColumnRect &rect) const override;

    QColor color() const { return m_color; }
    int value() const { return m_value; }

    // The strip the value is written in, from the bar's rectangle: 10 high,
    // just above the bar, 4 units wider than the bar and at least 50 wide,
    // centred where the narrower strip stood.
    static QRect textRect(const QRectF &bar);

private:
    QColor m_color;
    int m_value = 0;
};

// The bar chart item of the statistics pages: every bar is drawn with a
// selfColumnSymbol coloured by its value column and labelled with its value.
// The owner keeps the value copy equal to the samples it last gave the chart.
class selfMultiBarChart : public QwtPlotMultiBarChart
{
public:
    explicit selfMultiBarChart(const QString &title = QString());
    ~selfMultiBarChart() override;

    // Colour k for value column k; light grey beyond the list.
    QList<QColor> m_colors;
    // The samples last given to the chart, sample by sample.
    QVector<QVector<double>> m_values;

    // Public for the page tests: the symbol a bar is drawn with (owned by the caller).
    QwtColumnSymbol *specialSymbol(int sampleIndex, int valueIndex) const override;
};
