#include "widgets/tables/ktequipmentheadview.h"

#include <QApplication>
#include <QCheckBox>
#include <QFont>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>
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

int KTEquipmentHeadView::sortArrowRoom(int logicalIndex) const
{
    // From the arrow's left edge to the section's right edge, as the style
    // places the arrow in a section of this header's height.
    QStyleOptionHeader option;
    initStyleOption(&option);
    option.section = logicalIndex;
    option.sortIndicator = QStyleOptionHeader::SortDown;
    option.rect = QRect(0, 0, 400, qMax(height(), sizeHint().height()));
    const QRect arrow = style()->subElementRect(QStyle::SE_HeaderArrow, &option, this);
    return arrow.isValid() ? option.rect.right() - arrow.left() + 1 : 0;
}

int KTEquipmentHeadView::labelWidth(int logicalIndex) const
{
    // The header's own size hint keeps room for a sort arrow in every
    // section; this is the label alone.
    if (model() == nullptr)
        return 0;
    QStyleOptionHeader option;
    initStyleOption(&option);
    option.section = logicalIndex;
    const QVariant font = model()->headerData(logicalIndex, orientation(), Qt::FontRole);
    const QFont labelFont = font.isValid() && font.canConvert<QFont>() ? qvariant_cast<QFont>(font) : this->font();
    option.fontMetrics = QFontMetrics(labelFont);
    option.text = model()->headerData(logicalIndex, orientation(), Qt::DisplayRole).toString();
    option.sortIndicator = QStyleOptionHeader::None;
    return style()->sizeFromContents(QStyle::CT_HeaderSection, &option, QSize(), this).width();
}
