#pragma once

#include <QHeaderView>

class QCheckBox;

// Horizontal header of tables whose rows can be checked: one section shows a
// tri-state box instead of its label. A press on the box asks the owner to
// check or uncheck every row; the model reports the rows' tri-state back.
class KTEquipmentHeadView : public QHeaderView
{
    Q_OBJECT
public:
    KTEquipmentHeadView(int checkColumn, Qt::Orientation orientation, QWidget *parent = nullptr);
    ~KTEquipmentHeadView() override;

    int checkState() const { return m_checkState; }
    // The box in header coordinates: 3 px into the check section, 9 px down, 13 x 13.
    QRect checkBoxRect() const;
    // The width a section's label needs, and the room the sort arrow takes
    // beside it; the header's own size hint counts that room in every section.
    int labelWidth(int logicalIndex) const;
    int sortArrowRoom(int logicalIndex) const;

signals:
    // The box was pressed; the state after the press (0 or 2).
    void checkStateChange(int state);

public slots:
    void onCheckStateChangeToTable(int state);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const override;

private:
    int m_checkColumn = 0;
    QCheckBox *m_checkBox = nullptr;
    int m_checkState = 0;
};
