#pragma once

#include "widgets/dialogs/dialog_base.h"

#include <QFrame>

class KTCruisePlan;
class KTCruisePlanList;
class KTCruisePlans;
class KTCruisePlanWidget;
class QCheckBox;
class QLabel;
class QScrollArea;
class QToolButton;

// The view tour page: the tour plans with tick boxes on the left, the chosen
// plan's name and its tasks as tiles on the right.
class CruiseSetting : public QFrame
{
    Q_OBJECT
public:
    // Over the application's plan list.
    explicit CruiseSetting(QWidget *parent = nullptr);
    CruiseSetting(KTCruisePlans *plans, QWidget *parent);

    // Tests answer the page's dialogs (name, builder, confirm) here.
    void setDialogRunner(const DialogRunner &runner);

    KTCruisePlanList *planList() const { return m_pCruiseSettingList; }
    KTCruisePlanWidget *taskWidget() const { return m_pWidgetTask; }
    QCheckBox *selectAllBox() const { return m_pChkAll; }
    QLabel *planNameLabel() const { return m_pLabCruiseName; }
    QToolButton *addButton() const { return m_pBtnAdd; }
    QToolButton *deleteButton() const { return m_pBtnDel; }
    int tickedRowCount() const { return m_nTicked; }

public slots:
    void StateChangeRsp(int state);

private:
    void OnSelectAllClicked(bool ticked);
    void OnDeleteClicked();
    void OnCurrentPlanChanged();
    void OnPlanNameChanged(KTCruisePlan *plan);

    QFrame *m_pCuriseLeftFrame = nullptr;
    QCheckBox *m_pChkAll = nullptr;
    KTCruisePlanList *m_pCruiseSettingList = nullptr;
    QToolButton *m_pBtnAdd = nullptr;
    QToolButton *m_pBtnDel = nullptr;
    QLabel *m_pLabCruiseName = nullptr;
    QScrollArea *scrollArea = nullptr;
    KTCruisePlanWidget *m_pWidgetTask = nullptr;
    int m_nTicked = 0;
};
