#pragma once

#include <QList>
#include <QPointer>
#include <QTreeWidget>

class ktTreeItem;

// The view list of the live page's left panel: one row per saved view. A
// double click opens the row's view.
class previewtreelist : public QTreeWidget
{
    Q_OBJECT
public:
    explicit previewtreelist(QWidget *parent = nullptr);
    ~previewtreelist() override;

    int viewCount() const { return m_items.size(); }
    ktTreeItem *viewAt(int row) const;
    // The view of the current row, or null.
    ktTreeItem *currentView() const;

signals:
    void openview(ktTreeItem *item);

public slots:
    // type 1 adds a view built by the view builder, type 2 adds the item as a
    // new view, type 3 changes the chosen view to the item's content; the list
    // takes the item.
    void addoralter(ktTreeItem *item, int type);

private slots:
    void rowDoubleClicked(QTreeWidgetItem *row, int column);

private:
    QList<ktTreeItem *> m_items;
};
