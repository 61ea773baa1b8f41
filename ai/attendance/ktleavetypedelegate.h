#pragma once

#include <QPoint>
#include <QStyledItemDelegate>

class SSPushButton;

// Delegate of the leave sub-type table: a check box in column 0 drawn from
// role 1280, the name in column 1 with a line editor, and in column 2 an edit
// button that asks the page to open the editor of column 1. The cell of the
// last request is kept, so that any later left click closes that editor.
class ktLeaveTypeDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    static constexpr int CheckRole = Qt::UserRole + 1024;
    static constexpr int EditColumn = 2;

    explicit ktLeaveTypeDelegate(QObject *parent = nullptr);
    ~ktLeaveTypeDelegate() override;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override;

    // Button i of the action cell, centred as a row.
    QRect buttonRect(const QRect &cell, int i = 0) const;

signals:
    void Modifyitemindex(int row, int column);
    void closeTypeEditor(int row, int column);

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override;

private:
    QPoint m_lastMousePos{-1, -1};
    int m_editRow = -1;
    int m_editColumn = -1;
    SSPushButton *m_editButton = nullptr;
    int m_buttonWidth = 20;
    int m_buttonHeight = 20;
    int m_buttonCount = 1;
    int m_buttonSpacing = 3;
    int m_pressState = -1;
    bool m_result = false;
};
