#pragma once

#include <QStyledItemDelegate>

// The section list of a switch's status page: each row's text (role 257)
// indented 20 pixels, and a red bar along the left edge of the row the user
// pressed last (row 0 until then).
class ktDeviceStatusDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    explicit ktDeviceStatusDelegate(QObject *parent = nullptr);
    ~ktDeviceStatusDelegate() override;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override;

    int markedRow() const { return m_MarkedRow; }

signals:
    void sendPressRowSig(int row);

private:
    int m_MarkedRow = 0;
};
