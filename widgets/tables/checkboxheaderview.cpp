/*
 * Keeps a check-all state beside the normal header behaviour. A press in the box area changes the
 * state and emits both signals, while setCheckState emits checkState only on a real change, so
 * handing back the same state ends the exchange.
 */
#include "widgets/tables/checkboxheaderview.h"

#include "widgets/tables/headerviewrules.h"

#include <QCheckBox>
#include <QMouseEvent>

CheckBoxHeaderView::CheckBoxHeaderView(Qt::Orientation orientation, QWidget *parent)
    : QHeaderView(orientation, parent)
{
    // Created without a parent, hence the delete in the destructor.
    m_painterBox = new QCheckBox();
    m_painterBox->setObjectName(QStringLiteral("HeadercheckBox"));
}

CheckBoxHeaderView::~CheckBoxHeaderView()
{
    delete m_painterBox;
}

void CheckBoxHeaderView::setCheckState(Qt::CheckState state)
{
    if (m_checkState == state)
        return;
    m_checkState = state;
    if (m_checkColumn >= 0)
        updateSection(m_checkColumn);
    emit checkState(state);
}

QRect CheckBoxHeaderView::checkBoxRect() const
{
    int sectionStart = 0;
    for (int i = 0; i < m_checkColumn; ++i)
        sectionStart += sectionSize(i);
    return HeaderViewRules::checkBoxRect(HeaderViewRules::checkBoxX(sectionStart));
}

void CheckBoxHeaderView::mousePressEvent(QMouseEvent *event)
{
    const int visual = visualIndexAt(event->pos().x());
    // visualIndexAt gives -1 past the last section, which would equal an unset check column; the
    // first test keeps that case out.
    if (m_checkColumn < 0 || visual != m_checkColumn) {
        QHeaderView::mousePressEvent(event);
        return;
    }
    if (checkBoxRect().contains(event->pos())) {
        // The base class does not see this press, so it starts no section click or resize.
        m_checkState = HeaderViewRules::pressedCheckState(m_checkState);
        updateSection(m_checkColumn);
    } else {
        QHeaderView::mousePressEvent(event);
    }
    emit checkStateChange(Qt::CheckState(m_checkState));
    emit checkState(Qt::CheckState(m_checkState));
}
