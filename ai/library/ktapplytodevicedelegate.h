#pragma once

#include <QIcon>
#include <QSize>
#include <QStyledItemDelegate>

#include <memory>

class QPushButton;

// Draws the apply-to-device list: column 0 as a tick box (from the model's
// checked role) with the row number beside it, column 2 as an online or
// offline icon button; a left press in the tick box, or the double-click
// that stands for a quick second press, flips the row's tick.
class KTApplyToDeviceDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    static constexpr int IconButtonSize = 25;
    static constexpr int TickIconSize = 14;
    // Width of the row number beside the tick box and its gap to the box.
    static constexpr int RowNumberWidth = 50;
    static constexpr int RowNumberGap = 5;

    // parent: the table the delegate serves.
    explicit KTApplyToDeviceDelegate(QObject *parent = nullptr);
    ~KTApplyToDeviceDelegate() override;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override;

    // Where column 2's icon button sits in a cell.
    static QRect iconButtonRect(const QRect &cell);
    // Where column 0's row number is written, beside the tick box.
    static QRect rowNumberRect(const QStyleOptionViewItem &option);

private:
    QIcon m_OfflineIcon;
    QIcon m_OnlineIcon;
    QIcon m_TickedIcon;
    QIcon m_UntickedIcon;
    // Carries the transparent style the icon button is drawn with; never shown.
    std::unique_ptr<QPushButton> m_StyleButton;
    QSize m_ButtonSize{IconButtonSize, IconButtonSize};
};
