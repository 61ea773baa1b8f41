#include "ai/statistics/ktheatmapviewer.h"

#include "core/languagetable.h"

#include <QBoxLayout>
#include <QImage>
#include <QLabel>
#include <QPainter>

#include <algorithm>

ktHeatMapViewer::ktHeatMapViewer(QWidget *parent)
    : QWidget(parent)
{
    initLegend();
}

ktHeatMapViewer::~ktHeatMapViewer() = default;

QColor ktHeatMapViewer::gradientColor(int column)
{
    column = std::clamp(column, 0, gradientWidth - 1);
    const int c = int(column * 512.0 / gradientWidth);
    const int red = std::max(c - 255, 0);
    const int green = c <= 255 ? c : 510 - c;
    const int blue = std::max(255 - c, 0);
    return QColor(red, green, blue, 160);
}

QColor ktHeatMapViewer::cellColor(quint8 value)
{
    if (value <= 12)
        return QColor(0, 0, 0, 0);
    return gradientColor(int(value) * gradientWidth / 256);
}

bool ktHeatMapViewer::gridMatches(qint64 width, qint64 height, qint64 count)
{
    // The sizes come from the device: a product in 32 bits could wrap onto
    // the data length and paint garbage.
    return width > 0 && height > 0 && count > 0 && width * height == count;
}

void ktHeatMapViewer::initLegend()
{
    auto *row = new QHBoxLayout;
    row->setSpacing(10);
    row->addWidget(new QLabel(LanguageTable::text(1485), this));
    row->addSpacing(10);
    row->addWidget(new QLabel(QStringLiteral("L"), this));
    m_pGradientLabel = new QLabel(this);
    m_pGradientLabel->setScaledContents(true);
    m_pGradientLabel->setMinimumSize(260, 20);
    row->addWidget(m_pGradientLabel);
    row->addWidget(new QLabel(QStringLiteral("H"), this));
    row->addStretch();
    auto *column = new QVBoxLayout(this);
    column->addStretch();
    column->addLayout(row);

    QImage bar(gradientWidth, gradientHeight, QImage::Format_ARGB32);
    for (int x = 0; x < gradientWidth; ++x) {
        const QRgb rgba = gradientColor(x).rgba();
        for (int y = 0; y < gradientHeight; ++y)
            bar.setPixel(x, y, rgba);
    }
    m_gradient = QPixmap::fromImage(bar);
    m_pGradientLabel->setPixmap(m_gradient);
}

void ktHeatMapViewer::setBackground(const QPixmap &background)
{
    if (background.isNull())
        return;
    m_background = background;
    update(m_drawRect);
}

void ktHeatMapViewer::setMapSize(int width, int height)
{
    m_mapWidth = width;
    m_mapHeight = height;
}

void ktHeatMapViewer::setHeatData(const QVector<quint8> &data)
{
    if (!gridMatches(m_mapWidth, m_mapHeight, data.size())) {
        m_heatMap = QPixmap();
        return;
    }
    QImage image(m_mapWidth, m_mapHeight, QImage::Format_ARGB32);
    const quint8 *cell = data.constData();
    for (int y = 0; y < m_mapHeight; ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < m_mapWidth; ++x)
            line[x] = cellColor(*cell++).rgba();
    }
    m_heatMap = QPixmap::fromImage(image);
    update(m_drawRect);
}

void ktHeatMapViewer::paintEvent(QPaintEvent *event)
{
    Q_UNUSED(event)
    QPainter painter(this);
    if (m_background.isNull())
        painter.fillRect(m_drawRect, QColor(245, 247, 248));
    else
        painter.drawPixmap(m_drawRect, m_background);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    if (!m_heatMap.isNull())
        painter.drawPixmap(m_drawRect, m_heatMap);
}

void ktHeatMapViewer::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_drawRect = QRect(0, 2, width(), height() - 42);
}
