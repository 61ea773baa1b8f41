#include "ai/attendance/ktholidaysetupheaderview.h"

#include "widgets/tables/headerviewrules.h"

#include <QApplication>
#include <QCheckBox>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionButton>

KTHolidaySetupHeaderView::KTHolidaySetupHeaderView(Qt::Orientation orientation, QWidget *parent)
    : QHeaderView(orientation, parent)
{
    m_painterBox = new QCheckBox();
    m_painterBox->setObjectName(QStringLiteral("HeadercheckBox"));
}

KTHolidaySetupHeaderView::~KTHolidaySetupHeaderView()
{
    delete m_painterBox;
}

void KTHolidaySetupHeaderView::onCheckStateChangeToTable(Qt::CheckState state)
{
    m_checkState = state;
    updateSection(0);
}

void KTHolidaySetupHeaderView::mousePressEvent(QMouseEvent *event)
{
    if (visualIndexAt(event->pos().x()) != 0) {
        QHeaderView::mousePressEvent(event);
        return;
    }
    if (HeaderViewRules::checkBoxRect(HeaderViewRules::checkBoxX(0)).contains(event->pos())) {
        m_checkState = HeaderViewRules::pressedCheckState(m_checkState);
        updateSection(0);
    } else {
        QHeaderView::mousePressEvent(event);
    }
    emit checkStateChange(Qt::CheckState(m_checkState));
}

void KTHolidaySetupHeaderView::paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const
{
    painter->save();
    if (logicalIndex == 0) {
        QStyleOptionButton option;
        option.state = QStyle::State_Enabled;
        option.rect = HeaderViewRules::checkBoxRect(HeaderViewRules::checkBoxX(0));
        if (m_checkState == Qt::Unchecked)
            option.state |= QStyle::State_Off;
        else if (m_checkState == Qt::PartiallyChecked)
            option.state |= QStyle::State_NoChange;
        else
            option.state |= QStyle::State_On;
        QApplication::style()->drawControl(QStyle::CE_CheckBox, &option, painter, m_painterBox);
    } else {
        QHeaderView::paintSection(painter, rect, logicalIndex);
    }
    painter->restore();
}
