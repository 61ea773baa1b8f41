#pragma once

#include "widgets/tables/hovercursordelegate.h"

#include <QStyledItemDelegate>

class CellButtonHover;
class SSPushButton;

// Delegate of the occupancy set-up's group table: column 1 the add-camera
// picture (a press on it reports the row at once), columns 2 to 6 the
// switch, capacity, start and end time and object type editors, column 7 the
// alarm button (reported when the left button goes up inside).
class ktSceneGroupDelegate : public QStyledItemDelegate, public HoverCursorDelegate
{
    Q_OBJECT

public:
    static constexpr int ButtonSize = 25;

    ktSceneGroupDelegate();
    ~ktSceneGroupDelegate() override;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;
    void updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option,
                              const QModelIndex &index) const override;
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override;
    bool restoreCursor() override;

    // Where the add-camera picture is drawn and pressed.
    QRect cameraRect(const QRect &cell) const;
    static QRect buttonRect(const QRect &cell);

signals:
    void groupAddCamera(int row);
    void groupAlarmSetup(int row);

private:
    SSPushButton *m_settingButton = nullptr;
    QPixmap *m_cameraPicture = nullptr;
    CellButtonHover *m_hover = nullptr;
};
