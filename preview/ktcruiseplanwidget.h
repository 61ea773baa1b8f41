#pragma once

#include "widgets/dialog_base.h"

#include <QFrame>
#include <QMap>

class KTCruisePlan;
class KTCruiseTaskWidget;
class KTFlowlayout;
class KTView;

// The tasks of the chosen tour plan as tiles that flow and wrap, after an
// add tile.
class KTCruisePlanWidget : public QFrame
{
    Q_OBJECT
public:
    explicit KTCruisePlanWidget(QWidget *parent = nullptr);

    // Tests answer the builder, confirm and notice dialogs here.
    void setDialogRunner(const DialogRunner &runner) { m_runner = runner; }
    KTCruiseTaskWidget *addTile() const { return m_addTile; }
    QList<KTCruiseTaskWidget *> taskTiles() const;
    KTView *viewOf(KTCruiseTaskWidget *tile) const { return m_tiles.value(tile); }
    KTCruisePlan *currentPlan() const { return m_plan; }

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

private:
    KTCruiseTaskWidget *makeTile(KTView *view);

    KTFlowlayout *m_flow = nullptr;
    KTCruiseTaskWidget *m_addTile = nullptr;
    QMap<KTCruiseTaskWidget *, KTView *> m_tiles;
    KTCruisePlan *m_plan = nullptr;
    DialogRunner m_runner;
};
