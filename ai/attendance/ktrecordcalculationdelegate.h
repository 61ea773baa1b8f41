#pragma once

#include <QPoint>
#include <QStyledItemDelegate>

class SSPushButton;

// Delegate of the attendance result tables: the check box of column 0 and
// one icon button, the replay button of a clock-in record (mode 0, column 5)
// or the detail button of a calculated day (mode 1, column 11). Letting the
// left button go over the icon reports the row.
class KTRecordCalculationDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    static constexpr int RecordMode = 0;
    static constexpr int CalculationMode = 1;
    static constexpr int PlayColumn = 5;
    static constexpr int DetailColumn = 11;
    static constexpr int BoxSize = 25;
    // How long the icon's tool tip stays.
    static constexpr int ToolTipMs = 5000;

    KTRecordCalculationDelegate(int mode, QObject *parent = nullptr);
    ~KTRecordCalculationDelegate() override;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override;

    int mode() const { return m_mode; }
    // The column of this mode's icon.
    int buttonColumn() const;
    // The icon's box in a cell of that column.
    static QRect iconRect(const QRect &cell);

signals:
    void playVideo(int row);
    void detailinfo(int row);

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override;

private:
    bool checkColumnEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                          const QModelIndex &index);
    bool iconEvent(QEvent *event, const QStyleOptionViewItem &option, const QModelIndex &index);

    int m_mode;
    SSPushButton *m_playButton = nullptr;
    SSPushButton *m_detailButton = nullptr;
    // -1 none, 1 pressed on the icon, 0 the pointer moved over it.
    int m_pressState = -1;
    QPoint m_lastMousePos{-1, -1};
};
