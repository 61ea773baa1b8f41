#pragma once

#include "core/noticekind.h"

#include "widgets/dialogs/dialog_base.h"

#include <QFrame>
#include <QMap>

class KTCruisePlan;
class KTCruiseTaskWidget;
class KTFlowlayout;
class KTView;

// The tasks of the chosen tour plan as tiles that flow and wrap, after an
// add tile. Adding and editing open the view builder on a view record and
// keep the stored rows, the plan's views and the tiles in step.
class KTCruisePlanWidget : public QFrame
{
    Q_OBJECT
public:
    explicit KTCruisePlanWidget(QWidget *parent = nullptr);

    // Tests answer the builder, confirm and notice dialogs here.
    void setDialogRunner(const DialogRunner &runner) { m_runner = runner; }
    KTCruiseTaskWidget *addTile() const { return m_addTile; }
    // The task tiles in flow order.
    QList<KTCruiseTaskWidget *> taskTiles() const;
    KTView *viewOf(KTCruiseTaskWidget *tile) const { return m_tiles.value(tile); }
    KTCruisePlan *currentPlan() const { return m_plan; }

    // Most tasks a plan holds: 64 in the BRAND_200 build, else 16.
    static int taskLimit();

    // The three flows, as the add tile, a tile's buttons and a double click
    // start them.
    void addTask();
    void editTask(KTCruiseTaskWidget *tile);
    void deleteTask(KTCruiseTaskWidget *tile);

signals:
    void removeTaskWidget(QWidget *widget);

public slots:
    void OnSelPlanChanged(KTCruisePlan *plan);
    void ModifyOrDelRsp(bool bMod);
    void setAddBtnVisble(bool visible);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private slots:
    void destroyTaskWidget(QWidget *widget);

private:
    KTCruiseTaskWidget *makeTile(KTView *view);
    // The builder on view, titled by UI text titleId; its result.
    int runBuilder(KTView *view, const QStringList &takenNames, int titleId);
    QStringList namesExcept(const KTCruiseTaskWidget *tile) const;
    // True (after telling the user) when the live page tours the current plan.
    bool refuseWhileTouring() const;
    static void notify(int textId, NoticeKind kind);

    KTFlowlayout *m_flow = nullptr;
    KTCruiseTaskWidget *m_addTile = nullptr;
    QMap<KTCruiseTaskWidget *, KTView *> m_tiles;
    KTCruisePlan *m_plan = nullptr;
    DialogRunner m_runner;
};
