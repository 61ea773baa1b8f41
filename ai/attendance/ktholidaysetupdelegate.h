#pragma once

#include <QStyledItemDelegate>

class CellButtonHover;
class SSPushButton;

// Delegate of the holiday table: a check box in column 0 drawn from role 257
// (a bool), and an edit button in column 6 whose click names the row's
// holiday (column 1), since the page finds holidays by their unique names.
class KTHolidaySetupDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    static constexpr int CheckRole = Qt::UserRole + 1;
    static constexpr int EditColumn = 6;
    static constexpr int ButtonSize = 25;

    explicit KTHolidaySetupDelegate(QObject *parent = nullptr);
    ~KTHolidaySetupDelegate() override;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override;

    // The edit button's box in a cell of column 6.
    static QRect buttonRect(const QRect &cell);

signals:
    void modifyHoliday(QString name);

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override;

private:
    SSPushButton *m_editButton = nullptr;
    CellButtonHover *m_hover = nullptr;
};
