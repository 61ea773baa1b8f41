#include "devices/ktequipmentheadview.h"

#include <QApplication>
#include <QCheckBox>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionButton>

KTEquipmentHeadView::KTEquipmentHeadView(int checkColumn, Qt::Orientation orientation, QWidget *parent)
    : QHeaderView(orientation, parent)
    , m_checkColumn(checkColumn)
{
    // Never shown: it lets the style sheet's "HeadercheckBox" rules reach the box.
    m_checkBox = new QCheckBox;
    m_checkBox->setObjectName(QStringLiteral("HeadercheckBox"));
    setSortIndicatorShown(true);
    setSectionsClickable(true);
}

KTEquipmentHeadView::~KTEquipmentHeadView()
{
    delete m_checkBox;
}

QRect KTEquipmentHeadView::checkBoxRect() const
{
    int x = 3;
    for (int section = 0; section < m_checkColumn; ++section)
        x += sectionSize(section);
    return QRect(x, 9, 13, 13);
}

void KTEquipmentHeadView::mousePressEvent(QMouseEvent *event)
{
    if (logicalIndexAt(event->pos()) != m_checkColumn) {
        QHeaderView::mousePressEvent(event);
        return;
    }
    // Only a press on the box itself checks or unchecks every row; a press
    // elsewhere in the section is the header's own (sorting), or it would
    // overwrite each row's check with the header's state.
    if (!checkBoxRect().contains(event->pos())) {
        QHeaderView::mousePressEvent(event);
        return;
    }
    m_checkState = m_checkState == 2 ? 0 : 2;
    updateSection(m_checkColumn);
    emit checkStateChange(m_checkState);
}

void KTEquipmentHeadView::onCheckStateChangeToTable(int state)
{
    m_checkState = state;
    updateSection(m_checkColumn);
}

void KTEquipmentHeadView::paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const
{
    painter->save();
    if (logicalIndex == m_checkColumn) {
        QStyleOptionButton option;
        option.rect = checkBoxRect();
        option.state = QStyle::State_Enabled;
        if (m_checkState == 0)
            option.state |= QStyle::State_Off;
        else if (m_checkState == 1)
            option.state |= QStyle::State_NoChange;
        else
            option.state |= QStyle::State_On;
        QApplication::style()->drawControl(QStyle::CE_CheckBox, &option, painter, m_checkBox);
    } else {
        QHeaderView::paintSection(painter, rect, logicalIndex);
    }
    painter->restore();
}
