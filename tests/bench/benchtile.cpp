#include "benchtile.h"

BenchTile::BenchTile(QWidget *parent)
    : QWidget(parent)
{
}

void BenchTile::paintEvent(QPaintEvent *)
{
    // The play library has painted the picture in its event filter, before
    // this handler runs.
    ++m_paints;
    m_lastPaint = std::chrono::steady_clock::now();
}
