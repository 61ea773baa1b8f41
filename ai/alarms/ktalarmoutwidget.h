#pragma once

#include "widgets/dialogs/widget_dialogbase.h"

#include <QList>
#include <QStringList>

class QCheckBox;
class QGridLayout;
class QPushButton;

// Check list of alarm outputs (or channels) under a select-all box; OK ends
// with 0, Cancel with -1. Up to 16 names lie in 4 columns, more in 8.
class ktAlarmOutWidget : public Widget_DialogBase
{
    Q_OBJECT

public:
    ktAlarmOutWidget(const QStringList &outputs, const QStringList &checkedOutputs, bool whiteText,
                     QWidget *parent = nullptr);

    QStringList getCheckedAlarmOuts() const;

    // Grid place (row, column) of output i among count outputs.
    static QPoint gridPlace(int i, int count);
    // Style sheet of OK and Cancel for the running brand.
    static QString buttonStyle();

    QCheckBox *selectAllBox() const { return m_selectAll; }
    QList<QCheckBox *> outputBoxes() const { return m_boxes; }
    QGridLayout *grid() const { return m_grid; }
    QPushButton *okButton() const { return m_ok; }
    QPushButton *cancelButton() const { return m_cancel; }

private:
    void onBoxStateChanged(int state);
    void onSelectAllChanged(int state);

    int m_checkedCount = 0;
    QList<QCheckBox *> m_boxes;
    QCheckBox *m_selectAll = nullptr;
    QGridLayout *m_grid = nullptr;
    QPushButton *m_ok = nullptr;
    QPushButton *m_cancel = nullptr;
};
