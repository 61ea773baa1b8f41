/*
 * Draws a pie with an optional legend and lets the user switch between total and average figures.
 * It holds two data sets: m_data is what is painted, m_sourceData is what the two mode buttons go
 * back to. setPieData fills the first and, with keepSource, the second; in average mode it then
 * emits getAverage, leaving the calculation to the receiver. Painting derives slices and legend
 * from m_data each time and finally places the title and the buttons for the current size.
 */
#include "widgets/charts/kthollowpiechart.h"

#include "core/languagetable.h"
#include "storage/brands.h"
#include "storage/localconfig.h"

#include <QGridLayout>
#include <QLabel>
#include <QPainter>
#include <QPalette>
#include <QRadioButton>
#include <QVBoxLayout>

namespace HollowPieChart {

// QPainter measures pie angles in sixteenths of a degree: 360 x 16 = 5760.
constexpr int fullCircle = 5760;
// The title and legend boxes are at least this wide, more when their text needs it.
constexpr int textBoxWidth = 90;

// A slice value as the pie counts it: truncated toward zero, negative and
// unreadable values as 0, so no sum or span can run backwards or overflow.
qint64 countOf(double value)
{
    // Written as a negated comparison so that NaN, for which every comparison is false, also ends
    // up as 0.
    if (!(value > 0))
        return 0;
    // Converting a double beyond the range of qint64 is undefined, so huge values and infinity are
    // cut off before the cast.
    if (value >= 9.0e15)
        return qint64(9.0e15);
    return qint64(value);
}

QColor sliceColor(const QList<QColor> &colors, int index)
{
    return index < colors.size() ? colors.at(index) : QColor(66, 233, 125);
}

const QColor emptyDisc(102, 102, 153);

} // namespace HollowPieChart

ktHollowPieChart::ktHollowPieChart(QWidget *parent)
    : QWidget(parent)
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("ktHollowPieChart"));
    resize(449, 305);
    setWindowTitle(QStringLiteral("Form"));

    auto *layout = new QGridLayout(this);
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);
    m_pPieChart = new QWidget(this);
    m_pPieChart->setObjectName(QStringLiteral("m_pPieChart"));
    m_pPieChart->setAttribute(Qt::WA_TranslucentBackground);
    layout->addWidget(m_pPieChart, 0, 0);

    m_widget = new QWidget(m_pPieChart);
    m_widget->setObjectName(QStringLiteral("m_widget"));
    m_widget->setGeometry(90, 100, 101, 52);
    auto *buttonGrid = new QGridLayout(m_widget);
    buttonGrid->setHorizontalSpacing(0);
    buttonGrid->setContentsMargins(0, 0, 0, 0);
    auto *buttons = new QVBoxLayout;
    m_pBtnTotal = new QRadioButton(m_widget);
    m_pBtnTotal->setObjectName(QStringLiteral("m_pBtnTotal"));
    m_pBtnTotal->setText(LanguageTable::text(1683));
    // Both buttons have the parent m_widget, which makes them exclusive: checking one unchecks the
    // other.
    m_pBtnTotal->setChecked(true);
    m_pBtnAverage = new QRadioButton(m_widget);
    m_pBtnAverage->setObjectName(QStringLiteral("m_pBtnAverage"));
    m_pBtnAverage->setText(LanguageTable::text(1684));
    buttons->addWidget(m_pBtnTotal);
    buttons->addWidget(m_pBtnAverage);
    buttonGrid->addLayout(buttons, 0, 0);

    m_pLabTitle = new QLabel(m_pPieChart);
    m_pLabTitle->setObjectName(QStringLiteral("m_pLabTitle"));
    m_pLabTitle->setGeometry(0, 0, 90, 41);
    m_pLabTitle->setMinimumWidth(90);
    m_pLabTitle->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_pLabTitle->setStyleSheet(QStringLiteral("font-size: 25px;"));

    QColor background(245, 247, 248);
    if (Brands::darkStyle())
        background = QColor(119, 119, 119);
    else if (Brands::greyStyle())
        background = QColor(185, 185, 185);
    QPalette pal = palette();
    pal.setColor(QPalette::All, QPalette::Window, background);
    setPalette(pal);
    // A child widget does not paint its palette's window colour unless this is set.
    setAutoFillBackground(true);

    connect(m_pBtnTotal, &QRadioButton::clicked, this, &ktHollowPieChart::onTotalClicked);
    connect(m_pBtnAverage, &QRadioButton::clicked, this, &ktHollowPieChart::onAverageClicked);
}

ktHollowPieChart::~ktHollowPieChart() = default;

QRect ktHollowPieChart::pieRect(const QRect &chart, bool legend)
{
    const int w = chart.width();
    const int h = chart.height();
    // The pie keeps to the chart's height too: a short row of pies would
    // otherwise cut every disc at its top and bottom.
    const int d = qMax(0, qMin(w >= 500 ? 300 : 200, h - 2 * pieMargin));
    // Given enough height, a 600 pixel wide chart has a 300 pixel pie at x = 150, or at x = 75
    // with a legend to leave room on the right. At 400 pixels the pie is 200 wide and sits at 100
    // or 25.
    int x = (w - d) / 2;
    if (legend)
        x = w >= 500 ? (w - d) / 4 : (w - d) / 8;
    return QRect(chart.x() + x, chart.y() + (h - d) / 2, d, d);
}

qint64 ktHollowPieChart::integerTotal(const QMap<quint64, double> &data)
{
    qint64 total = 0;
    for (double value : data)
        total += HollowPieChart::countOf(value);
    return total;
}

// Each span is rounded down, so the slices together cannot exceed the circle. Counts 1, 1 and 5
// give spans 822, 822 and 4114 starting at 0, 822 and 1644. The list is empty when no value counts
// as at least 1.
QList<ktHollowPieChart::Sector> ktHollowPieChart::sectors(const QMap<quint64, double> &data)
{
    QList<Sector> result;
    const qint64 total = integerTotal(data);
    if (total <= 0)
        return result;
    qint64 angle = 0;
    int index = 0;
    for (double value : data) {
        const qint64 v = HollowPieChart::countOf(value);
        if (v != 0) {
            // In 64 bits: a year's counts times 5760 pass 2^31.
            const qint64 span = v * HollowPieChart::fullCircle / total;
            result.append(Sector{int(angle), int(span), index});
            angle += span;
        }
        // Advances for zero values too, so a slice keeps the colour of its legend line, which is
        // numbered over all entries.
        ++index;
    }
    return result;
}

QString ktHollowPieChart::legendText(quint64 key, double value)
{
    // Keys start at 0 but are shown from 1, and the value is truncated as in the pie: key 0 with
    // 12.7 reads "1(12)".
    return QStringLiteral("%1(%2)").arg(key + 1).arg(HollowPieChart::countOf(value));
}

void ktHollowPieChart::setPieData(QMap<quint64, double> data, double total, bool keepSource)
{
    // Empty data changes nothing, so the previous pie stays on display.
    if (data.isEmpty())
        return;
    // The painted total is summed from the data; the total argument is merely stored and handed on
    // with getAverage.
    m_total = integerTotal(data);
    m_data = data;
    update();
    if (!keepSource)
        return;
    m_sourceData = data;
    m_sourceTotal = total;
    if (!m_pBtnAverage->isChecked())
        return;
    // The nested call passes false and so ends there. A receiver of getAverage that answers
    // through setPieData must pass false as well, or the averages would overwrite the source and
    // the signal would be emitted again.
    if (m_pBtnTotal->isHidden())
        setPieData(m_sourceData, m_sourceTotal, false);
    else
        emit getAverage(m_sourceData, m_sourceTotal);
}

void ktHollowPieChart::setColors(const QList<QColor> &colors)
{
    // No repaint is requested here or in setLegendVisible; the new setting shows at the next
    // paint.
    if (!colors.isSharedWith(m_colors))
        m_colors = colors;
}

void ktHollowPieChart::setTitle(const QString &title)
{
    m_pLabTitle->setText(title);
    fitTitle();
}

// Polishing comes first because the size hint depends on the style sheet's font, which is not
// applied until then.
void ktHollowPieChart::fitTitle()
{
    // At 25 pixels a caption such as "Entered" is wider than the box.
    m_pLabTitle->ensurePolished();
    m_pLabTitle->resize(qMax(HollowPieChart::textBoxWidth, m_pLabTitle->sizeHint().width()), m_pLabTitle->height());
}

void ktHollowPieChart::setLegendVisible(bool visible)
{
    m_legendVisible = visible;
}

void ktHollowPieChart::hideModeButtons()
{
    m_pBtnTotal->hide();
    m_pBtnAverage->hide();
}

void ktHollowPieChart::hideTotalAverageSwitch()
{
    m_pBtnTotal->hide();
    // setChecked does not emit clicked, so onAverageClicked does not run here; the checked state
    // takes effect at the next setPieData that keeps its source.
    m_pBtnAverage->setChecked(true);
}

void ktHollowPieChart::onTotalClicked()
{
    setPieData(m_sourceData, m_sourceTotal, false);
}

void ktHollowPieChart::onAverageClicked()
{
    if (m_pBtnTotal->isHidden())
        setPieData(m_sourceData, m_sourceTotal, false);
    else
        emit getAverage(m_sourceData, m_sourceTotal);
}

// Runs at the end of each paint. Moving or resizing a widget to the geometry it already has does
// nothing, so the repaints this may cause stop once the places are right.
void ktHollowPieChart::setMovepos()
{
    m_widget->move(m_pPieChart->width() - m_widget->width(), m_pPieChart->height() - m_widget->height());
    m_pLabTitle->move(m_pPieChart->x() + 5, m_pPieChart->y());
    fitTitle();
}

void ktHollowPieChart::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QRect r = rect();
    const QRect pie = pieRect(r, m_legendVisible);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);

    bool drewSector = false;
    if (m_total != 0 || !m_data.isEmpty()) {
        if (m_legendVisible) {
            // Lines are 20 pixels apart, and starting 10 pixels per entry above the middle centres
            // the block: three entries at height 305 start at 122, 142 and 162.
            int lineY = r.y() + r.height() / 2 - 10 * m_data.size();
            int index = 0;
            for (auto it = m_data.cbegin(); it != m_data.cend(); ++it, ++index) {
                // QRect::right() is the last column inside the rectangle, hence the extra 1 before
                // the gap of 10.
                painter.fillRect(QRect(pie.right() + 1 + 10, lineY, 10, 10),
                                 HollowPieChart::sliceColor(m_colors, index));
                painter.setPen(Qt::black);
                const QString text = m_legendPrefix + legendText(it.key(), it.value());
                const int width = qMax(HollowPieChart::textBoxWidth, painter.fontMetrics().horizontalAdvance(text) + 2);
                painter.drawText(QRect(pie.right() + 1 + 22, lineY, width, 16), Qt::AlignLeft | Qt::AlignTop, text);
                // Without this reset the following swatches and slices would get a black outline.
                painter.setPen(Qt::NoPen);
                lineY += 20;
            }
        }
        for (const Sector &sector : sectors(m_data)) {
            painter.setBrush(HollowPieChart::sliceColor(m_colors, sector.colorIndex));
            painter.drawPie(pie, sector.start, sector.span);
            drewSector = true;
        }
    }
    // Also reached when all values count as 0: the legend still lists them beside the plain disc.
    if (!drewSector) {
        painter.setBrush(HollowPieChart::emptyDisc);
        painter.drawEllipse(pie);
    }
    setMovepos();
}
