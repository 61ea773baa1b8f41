#pragma once

#include <QObject>

// One schedule row of a channel that records locally: its recording strategy
// and whether it is checked in the recording manager and switched on. The
// channels with alarm or manual recordings use the same record without a
// strategy. The tree applies these rows at start-up, so the record sits at the
// tree's layer.
class KTLocalRecordPlan : public QObject
{
    Q_OBJECT
public:
    explicit KTLocalRecordPlan(QObject *parent = nullptr);

    qulonglong ChannelID = 0;
    // The strategy's ID; -1 for none (alarm and manual rows).
    qlonglong StrategyID = -1;
    bool IsChecked = false;
    bool IsStart = false;
};
