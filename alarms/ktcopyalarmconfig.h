#pragma once

#include "widgets/dialogs/widget_dialogbase.h"

class KTAlarmConfigDelege;
class KtTreeView;
class QPushButton;
class ktTreeModelProxy;

// Content of the copy dialog of the alarm configuration page: the channel
// tree with the copy check (role 363) on each channel. OK ends the dialog
// with 1, Cancel with -1; the page then reads and clears the checks.
class KTCopyAlarmConfig : public Widget_DialogBase
{
    Q_OBJECT
public:
    explicit KTCopyAlarmConfig(QWidget *parent = nullptr);
    ~KTCopyAlarmConfig() override;

    KtTreeView *treeView() const { return CopytreeView; }
    QPushButton *yesButton() const { return m_pbtnYes; }
    QPushButton *cancelButton() const { return m_pbtnCancel; }

public slots:
    void ConfirmCopyConfig();

private:
    KtTreeView *CopytreeView = nullptr;
    QPushButton *m_pbtnYes = nullptr;
    QPushButton *m_pbtnCancel = nullptr;
    ktTreeModelProxy *treeProxy = nullptr;
    KTAlarmConfigDelege *delegate = nullptr;
};
