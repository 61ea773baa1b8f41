#pragma once

#include "model/kttreemodel.h"

#include <QList>
#include <QObject>

// The local recording schedules and strategies of the channels.
class localrecordscheduleModelMng : public QObject
{
    Q_OBJECT
public:
    explicit localrecordscheduleModelMng(QObject *parent = nullptr);
    ~localrecordscheduleModelMng() override;

    // Reloads the schedules and strategies; posts 1046 to the receiver.
    void loadAll(QObject *receiver);
    // The rows the tree takes on event 1046: strategy rows (channel, strategy,
    // record flag, second flag) and recording rows (channel, strategy, flag).
    // Empty until the schedule tables are read.
    QList<ktTreeModel::StrategyRow> strategyRows() const { return m_strategyRows; }
    QList<ktTreeModel::RecordingRow> recordingRows() const { return m_recordingRows; }

private:
    QList<ktTreeModel::StrategyRow> m_strategyRows;
    QList<ktTreeModel::RecordingRow> m_recordingRows;
};
