#pragma once

#include "widgets/dialogs/dialog_base.h"

#include <QListWidget>
#include <QMap>
#include <QPointer>
#include <QWidget>

class KTCruisePlan;
class KTCruisePlans;
class KTCruisePlanListItem;
class QCheckBox;
class QLabel;
class SSToolButton;

// The tour plans of the tour settings page, one row per plan with a tick box
// (none on the default plan's row). Adds, renames and deletes plans through
// the application's plan list and keeps its rows in step with it.
class KTCruisePlanList : public QListWidget
{
    Q_OBJECT
public:
    // Over the application's plan list.
    explicit KTCruisePlanList(QWidget *parent = nullptr);
    KTCruisePlanList(KTCruisePlans *plans, QWidget *parent);

    // Tests answer the name dialog here.
    void setDialogRunner(const DialogRunner &runner) { m_runner = runner; }

    KTCruisePlanListItem *addRow(const QString &name, bool bDefault);
    void addPlan();
    void deleteTickedPlans();
    // False, after the notice, when a ticked plan is being toured.
    bool noTickedPlanTouring();
    void setAllTicked(bool ticked);
    KTCruisePlan *currentPlan() const;

    KTCruisePlanListItem *rowAt(int row) const;
    KTCruisePlan *planOf(KTCruisePlanListItem *row) const { return m_rows.value(row); }
    // Rows that can be ticked: every row but the default plan's.
    int tickableRowCount() const;

signals:
    void switchCruisePlan(KTCruisePlan *plan);
    void StateChangeReq(int state);
    // A plan's name was stored; the page's title follows it.
    void planNameChanged(KTCruisePlan *plan);

public slots:
    // The rename flow for row; a null row means the row that sent the request.
    void ModifyItemRsp(KTCruisePlanListItem *row = nullptr);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QStringList namesExcept(const KTCruisePlan *plan) const;

    QPointer<KTCruisePlans> m_plans;
    QMap<KTCruisePlanListItem *, KTCruisePlan *> m_rows;
    DialogRunner m_runner;
};

// One row of the plan list: tick box, name and an edit button shown while
// the pointer is over the row.
class KTCruisePlanListItem : public QWidget
{
    Q_OBJECT
public:
    KTCruisePlanListItem(const QString &name, QListWidgetItem *item, QWidget *parent = nullptr,
                         bool bDefault = false);

    // Does nothing on the default plan's row, which has no tick box.
    void setTicked(bool ticked);
    bool isTicked() const;
    void setModifyVisible(bool visible);
    void setName(const QString &name);

    QString name() const;
    bool isDefault() const { return m_bDefault; }
    QListWidgetItem *item() const { return m_item; }
    QCheckBox *tickBox() const { return m_pChkSel; }
    SSToolButton *modifyButton() const { return m_pBtnModify; }

signals:
    void modifyItemReq(KTCruisePlanListItem *row);
    void stateChangeReq(int state);

private:
    QListWidgetItem *m_item = nullptr;
    bool m_bDefault = false;
    QCheckBox *m_pChkSel = nullptr;
    QLabel *label = nullptr;
    QLabel *m_pLabName = nullptr;
    SSToolButton *m_pBtnModify = nullptr;
};
