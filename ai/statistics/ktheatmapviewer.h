#pragma once

#include <QColor>
#include <QPixmap>
#include <QRect>
#include <QVector>
#include <QWidget>

class QLabel;

// Shows a space heat map: the channel's background picture with a
// see-through overlay coloured from blue (few) through green to red (many),
// one overlay pixel per grid cell, stretched over the picture; a legend row
// with the colour bar at the bottom.
class ktHeatMapViewer : public QWidget
{
public:
    explicit ktHeatMapViewer(QWidget *parent = nullptr);
    ~ktHeatMapViewer() override;

    // A null picture keeps the one shown.
    void setBackground(const QPixmap &background);
    // The grid size the next heat data is read with.
    void setMapSize(int width, int height);
    // Row by row from the top left; data that does not fill the grid exactly
    // removes the overlay.
    void setHeatData(const QVector<quint8> &data);

    const QPixmap &gradient() const { return m_gradient; }
    const QPixmap &heatMap() const { return m_heatMap; }
    const QPixmap &background() const { return m_background; }
    QRect drawRect() const { return m_drawRect; }

    // The colour bar's column, 0 to 199.
    static QColor gradientColor(int column);
    // The overlay colour of a cell value: see-through up to 12.
    static QColor cellColor(quint8 value);
    // Whether a grid of this size holds exactly count cells.
    static bool gridMatches(qint64 width, qint64 height, qint64 count);

    static constexpr int gradientWidth = 200;
    static constexpr int gradientHeight = 10;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void initLegend();

    QPixmap m_gradient;
    QPixmap m_heatMap;
    QPixmap m_background;
    QRect m_drawRect;
    QLabel *m_pGradientLabel = nullptr;
    int m_mapWidth = 0;
    int m_mapHeight = 0;
};
