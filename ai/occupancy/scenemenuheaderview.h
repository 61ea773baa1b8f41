#pragma once

#include <QHeaderView>
#include <QMap>
#include <QStringList>

#include <functional>

class QAction;
class QMenu;

// Shared part of the occupancy scene tables' headers: every section shows its
// title centred; a drop-down section shows title, a 5-pixel gap and a
// 20-pixel arrow centred together, and a press on the arrow opens the
// section's menu below the arrow's centre. A press anywhere else does nothing
// (the header neither sorts nor selects). Sections beyond the titles are
// painted without a title and have no menu.
class SceneMenuHeaderView : public QHeaderView
{
    Q_OBJECT

public:
    // Where the section's arrow was last painted; empty before the first paint.
    QRect arrowRect(int section) const { return m_arrowRects.value(section); }
    QString title(int section) const { return m_titles.value(section); }

protected:
    SceneMenuHeaderView(Qt::Orientation orientation, const QStringList &titles, QWidget *parent);

    // Makes section a drop-down section that opens menu.
    void setSectionMenu(int section, QMenu *menu);
    // Two checkable entries of one menu that untick each other: checking one
    // unchecks the other and runs its choice; unchecking the checked entry
    // runs nothing.
    void pairChoices(QAction *first, QAction *second, const std::function<void()> &firstChosen,
                     const std::function<void()> &secondChosen);

    void mousePressEvent(QMouseEvent *event) override;
    void paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const override;

private:
    QStringList m_titles;
    QMap<int, QMenu *> m_menus;
    mutable QMap<int, QRect> m_arrowRects;
};
