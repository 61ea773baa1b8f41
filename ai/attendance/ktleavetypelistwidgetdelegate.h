#pragma once

#include <QPixmap>
#include <QStyledItemDelegate>

class SSPushButton;

// Delegate of the leave type list: each row shows the holiday picture and the
// name (role 257); the selected and the hovered row are lit, the selected one
// with a red bar, the hovered one with an edit button at its right end whose
// release asks the page for the row's name editor.
class ktLeaveTypeListWidgetDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    static constexpr int NameRole = Qt::UserRole + 1;

    explicit ktLeaveTypeListWidgetDelegate(QObject *parent = nullptr);
    ~ktLeaveTypeListWidgetDelegate() override;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;
    void updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option,
                              const QModelIndex &index) const override;
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override;

    // The row marked selected (-1 none); the search result after a search.
    void setSelectedRow(int row);
    // The leave page's name for the same call.
    void setItemCount(int row) { setSelectedRow(row); }
    int selectedRow() const { return m_selectedRow; }
    int hoveredRow() const { return m_hoveredRow; }

    // Where a release opens the row's name editor.
    static QRect editBox(const QRect &cell);

signals:
    void openPersistentEditorReq(int row);
    void getCurrentIndex(QModelIndex index);
    void updateListWidget();
    void closeEditor();

private:
    int m_selectedRow = -1;
    int m_hoveredRow = -1;
    QPixmap m_picture;
    SSPushButton *m_editButton = nullptr;
};
