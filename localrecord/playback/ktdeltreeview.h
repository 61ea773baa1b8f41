#pragma once

#include "widgets/tables/kttreeview.h"

#include <QList>
#include <QPointer>

class ktChannelData;
class ktDelTreeModel;

// Shows one of the two trees of deleted devices' channels (type 1 the log
// page's, type 2 the local playback page's) and relays the month-search
// requests of its rows to the page.
class KTDelTreeView : public KtTreeView
{
    Q_OBJECT
public:
    explicit KTDelTreeView(QWidget *parent = nullptr);
    ~KTDelTreeView() override;

    // 1 shows the locator's first model in mode 1, 2 the second in mode 2;
    // another type is only remembered.
    void setModelType(int type);
    int modelType() const { return m_type; }
    // Shows the model in the mode of the type (setModelType passes the
    // locator's models here).
    void bindModel(ktDelTreeModel *model, int type);

    // Unticks every row of the model of its type (no change notification).
    void clearModel();
    // The ticked kept channels of the model of its type; empty for another type.
    QList<ktChannelData *> checkedChannels() const;

    // The row of a kept channel, for callers that tick one.
    QModelIndex indexOfChannel(const ktChannelData *channel) const;

signals:
    void localPbMonthSearchReqsig(ktChannelData *ch, bool update);

public slots:
    void localPbMonthSearch(ktChannelData *ch, bool up);

private:
    void relayRequests(ktDelTreeModel *model);

    QPointer<ktDelTreeModel> m_model;
    int m_type = 0;
};
