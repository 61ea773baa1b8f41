#pragma once

#include "model/ktchanneldata.h"

#include <QObject>

class ktDiskWorkThreadWrap;

// The local recorder: starts and stops the recordings of the chosen channels on
// its own worker thread, which ticks every 10000 ms.
class KTLocalRecordOperator : public QObject
{
    Q_OBJECT
public:
    static KTLocalRecordOperator *instance();

    // Makes the worker (parent: owner, the recorder itself when null) unless
    // it exists, and starts it unless it runs.
    void startWorker(QObject *owner = nullptr);
    // Posts the stop-all to the worker. With the operation model and closing
    // 1 the worker then stops and the model emits recThreadStop(); with 0 the
    // model emits StopRecordComplete().
    void postRecordCommand(QObject *model, int closing);
    ktDiskWorkThreadWrap *worker() const { return m_worker; }
    // A channel the tree gives a recording strategy (state 10): announced to
    // the operation model unless it holds it, and to the status model.
    void addRecordChannel(ktChannelData *channel, int state);
    // The channel stops recording and leaves both models.
    void removeChannel(ktChannelData *channel);

signals:
    void InsertChannelInfo(ktChannelData *channel);
    void localRecordStatusChanegeReq(ktChannelData *channel, int result);

private:
    KTLocalRecordOperator();
    void tick();
    void stopAll(QObject *model, int closing);

    ktDiskWorkThreadWrap *m_worker = nullptr;
};
