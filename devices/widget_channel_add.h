#pragma once

#include "widgets/dialogs/widget_dialogbase.h"

class KtTreeView;
class QPushButton;
class ktTreeModelProxy;
class ktaddChannelTreeView;

// The channel-add dialog of the groups tab: every configured device with its
// channels as check boxes on the left, the groups and channels of the tree on
// the right, and a button between them that copies the ticked channels into
// the group selected on the right. The copies join the tree when the database
// reports them stored; copies it could not store are dropped and counted in a
// notice.
class widget_channel_add : public Widget_DialogBase
{
    Q_OBJECT
public:
    explicit widget_channel_add(QWidget *parent = nullptr);
    ~widget_channel_add() override;

    KtTreeView *sourceTree() const { return m_SourceTree; }
    ktaddChannelTreeView *destTree() const { return m_DestTree; }
    QPushButton *addButton() const { return m_ImportChannels; }
    ktTreeModelProxy *sourceProxy() const { return m_sourceProxy; }
    ktTreeModelProxy *destProxy() const { return m_destProxy; }

signals:
    void StartWaitForDialgRequest(int x, int y);
    void StopWaitForDialgRequest();

protected:
    void customEvent(QEvent *event) override;

private:
    void buildForm();

    KtTreeView *m_SourceTree = nullptr;
    QPushButton *m_ImportChannels = nullptr;
    ktaddChannelTreeView *m_DestTree = nullptr;
    ktTreeModelProxy *m_sourceProxy = nullptr;
    ktTreeModelProxy *m_destProxy = nullptr;
};
