#include "localrecord/recording/localrecordschedulewidget.h"

#include "widgets/waitingdialog.h"

localrecordscheduleWidget::localrecordscheduleWidget(QWidget *parent)
    : QWidget(parent)
{
}

localrecordscheduleWidget::~localrecordscheduleWidget() = default;

int localrecordscheduleWidget::strategyNumber(const QString &name)
{
    Q_UNUSED(name);
    return 0;
}

int localrecordscheduleWidget::nextStrategyNumber(const QStringList &names)
{
    Q_UNUSED(names);
    return 1;
}

WaitingDialog *localrecordscheduleWidget::waiting() const
{
    return waitingDialog;
}

void localrecordscheduleWidget::clickTreeItemRes(QModelIndex index)
{
    Q_UNUSED(index);
}

void localrecordscheduleWidget::itemClickRes(QListWidgetItem *pItem)
{
    Q_UNUSED(pItem);
}

void localrecordscheduleWidget::addStrategy() {}
void localrecordscheduleWidget::delStraTegy() {}
void localrecordscheduleWidget::SaveConcreteStrategy() {}
void localrecordscheduleWidget::RecordNormal() {}
void localrecordscheduleWidget::RecordAlarm() {}
void localrecordscheduleWidget::ClearSchedule() {}

void localrecordscheduleWidget::StopWaiting(int type, bool ok)
{
    Q_UNUSED(type);
    Q_UNUSED(ok);
}

void localrecordscheduleWidget::SearchFilter() {}

void localrecordscheduleWidget::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
}

void localrecordscheduleWidget::setupUi() {}
void localrecordscheduleWidget::retranslateUi() {}
void localrecordscheduleWidget::repaintTree() {}

void localrecordscheduleWidget::showIntervalHint(int textId)
{
    Q_UNUSED(textId);
}
