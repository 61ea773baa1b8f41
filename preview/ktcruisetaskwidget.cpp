/*
 * Builds a tile whose name is stored only as its child label's text, which setName writes and name
 * reads back.
 */
#include "preview/ktcruisetaskwidget.h"

#include <QLabel>

KTCruiseTaskWidget::KTCruiseTaskWidget(const QString &, bool, QWidget *parent)
    : QFrame(parent), m_pLabName(new QLabel(this))
{
}
void KTCruiseTaskWidget::setPicture(const QString &) {}
void KTCruiseTaskWidget::setName(const QString &name) { m_pLabName->setText(name); }
void KTCruiseTaskWidget::setTileSize(const QSize &, bool) {}
QString KTCruiseTaskWidget::name() const { return m_pLabName->text(); }
