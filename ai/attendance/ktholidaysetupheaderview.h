#pragma once

#include <QHeaderView>

class QCheckBox;

// Horizontal header whose section 0 shows only a check-all box. A press on the
// box flips it between unchecked and checked; every press in section 0 tells
// the owner the box's state, and the owner pushes the table's overall state
// back with onCheckStateChangeToTable. The box stays at x 3: it belongs to
// whichever section is shown at the left edge.
class KTHolidaySetupHeaderView : public QHeaderView
{
    Q_OBJECT

public:
    KTHolidaySetupHeaderView(Qt::Orientation orientation, QWidget *parent = nullptr);
    ~KTHolidaySetupHeaderView() override;

    Qt::CheckState currentCheckState() const { return Qt::CheckState(m_checkState); }

public slots:
    // The table's overall state; repaints the box and emits nothing.
    void onCheckStateChangeToTable(Qt::CheckState state);

signals:
    void checkStateChange(Qt::CheckState state);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const override;

private:
    int m_checkState = 0;
    // Never shown: the widget whose "HeadercheckBox" style-sheet rules draw the box.
    QCheckBox *m_painterBox = nullptr;
};
