#include "ai/occupancy/scenemenuheaderview.h"

#include "widgets/tables/headerviewrules.h"

#include <QAction>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOption>

SceneMenuHeaderView::SceneMenuHeaderView(Qt::Orientation orientation, const QStringList &titles, QWidget *parent)
    : QHeaderView(orientation, parent)
    , m_titles(titles)
{
    setStretchLastSection(true);
    setSectionResizeMode(QHeaderView::Stretch);
}

void SceneMenuHeaderView::setSectionMenu(int section, QMenu *menu)
{
    m_menus.insert(section, menu);
}

void SceneMenuHeaderView::pairChoices(QAction *first, QAction *second, const std::function<void()> &firstChosen,
                                      const std::function<void()> &secondChosen)
{
    first->setCheckable(true);
    second->setCheckable(true);
    connect(first, &QAction::triggered, this, [second, firstChosen](bool checked) {
        if (!checked)
            return;
        second->setChecked(false);
        firstChosen();
    });
    connect(second, &QAction::triggered, this, [first, secondChosen](bool checked) {
        if (!checked)
            return;
        first->setChecked(false);
        secondChosen();
    });
}

void SceneMenuHeaderView::mousePressEvent(QMouseEvent *event)
{
    const int section = logicalIndexAt(event->pos());
    QMenu *menu = m_menus.value(section);
    if (!menu || section >= m_titles.size())
        return;
    const QRect arrow = m_arrowRects.value(section);
    if (!arrow.contains(event->pos()))
        return;
    menu->exec(mapToGlobal(HeaderViewRules::menuAnchor(arrow)));
}

void SceneMenuHeaderView::paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const
{
    if (logicalIndex < 0 || logicalIndex >= m_titles.size())
        return;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setRenderHint(QPainter::TextAntialiasing);
    const QString &text = m_titles.at(logicalIndex);
    const QRect bounds = QFontMetrics(painter->font()).boundingRect(text);
    const int baseline = HeaderViewRules::titleBaseline(rect, bounds.height());
    if (m_menus.contains(logicalIndex)) {
        painter->drawText(HeaderViewRules::dropDownTitleX(rect, bounds.width()), baseline, text);
        QStyleOption option;
        option.initFrom(this);
        option.rect = HeaderViewRules::dropDownArrowRect(rect, bounds.width());
        style()->drawPrimitive(QStyle::PE_IndicatorSpinDown, &option, painter, this);
        m_arrowRects.insert(logicalIndex, option.rect);
    } else {
        painter->drawText(HeaderViewRules::centredTitleX(rect, bounds.width()), baseline, text);
    }
    painter->restore();
}
