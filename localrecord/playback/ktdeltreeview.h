#pragma once

#include "widgets/kttreeview.h"

#include <QList>
#include <QPointer>

class QStandardItemModel;
class ktChannelData;
class ktDelTreeModel;

// The tree of channels kept from deleted devices, grouped by the group they
// belonged to, each group and channel with a check box. It shows the channels
// of one of the two deleted-device models and follows that model's resets.
class KTDelTreeView : public KtTreeView
{
    Q_OBJECT
public:
    explicit KTDelTreeView(QWidget *parent = nullptr);
    ~KTDelTreeView() override;

    // 1 binds the log page's deleted-device model, 2 the local playback
    // page's; other types bind nothing.
    void setModelType(int type);
    int modelType() const { return m_type; }
    // Binds a model directly (the two of setModelType are the locator's).
    void bindModel(ktDelTreeModel *model, int type);

    // The ticked channels, in tree order.
    QList<ktChannelData *> checkedChannels() const;
    void checkedChannels(QList<ktChannelData *> *out) const;
    // Unticks everything.
    void clearModel();

    // The channel row of that record, for tests and callers that tick one.
    QModelIndex indexOfChannel(const ktChannelData *channel) const;

private:
    void rebuild();

    QStandardItemModel *m_items = nullptr;
    QPointer<ktDelTreeModel> m_source;
    int m_type = 0;
};
