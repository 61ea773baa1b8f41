/*
 * Remembers the chosen plan, lists the tiles held in its map and hands watched events on to
 * QFrame.
 */
#include "preview/ktcruiseplanwidget.h"

#include "preview/ktcruisetaskwidget.h"

KTCruisePlanWidget::KTCruisePlanWidget(QWidget *parent) : QFrame(parent) {}
// QMap sorts its keys by pointer value, so this order is not the order tiles were added.
QList<KTCruiseTaskWidget *> KTCruisePlanWidget::taskTiles() const { return m_tiles.keys(); }
void KTCruisePlanWidget::addTask() {}
void KTCruisePlanWidget::editTask(KTCruiseTaskWidget *) {}
void KTCruisePlanWidget::deleteTask(KTCruiseTaskWidget *) {}
void KTCruisePlanWidget::OnSelPlanChanged(KTCruisePlan *plan) { m_plan = plan; }
void KTCruisePlanWidget::ModifyOrDelRsp(bool) {}
void KTCruisePlanWidget::setAddBtnVisble(bool) {}
bool KTCruisePlanWidget::eventFilter(QObject *watched, QEvent *event) { return QFrame::eventFilter(watched, event); }
KTCruiseTaskWidget *KTCruisePlanWidget::makeTile(KTView *) { return nullptr; }
