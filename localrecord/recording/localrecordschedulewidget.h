#pragma once

#include "widgets/dialogs/dialog_base.h"

#include <QModelIndex>
#include <QPointer>
#include <QWidget>

class KTAlarmConfigDelege;
class KTLocalRecordStrategy;
class KTXPComboBox;
class KtTreeView;
class LocalRecShowModel;
class QAction;
class QFrame;
class QGridLayout;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTableView;
class QTimer;
class QVBoxLayout;
class WaitingDialog;
class ktScheduleFrame;
class ktTreeModelProxy;

// The strategy editor of the local recording page: up to ten named weekly
// recording strategies, the plan, stream and file-switch interval of the one
// selected, and the channels it records, checked in the channel tree.
class localrecordscheduleWidget : public QWidget
{
    Q_OBJECT
public:
    explicit localrecordscheduleWidget(QWidget *parent = nullptr);
    ~localrecordscheduleWidget() override;

    // Tests answer the delete question in place of the operator.
    void setDialogRunner(const DialogRunner &runner) { m_runDialog = runner; }
    // How long a save waits for the schedule rows to be written before it
    // gives up and reports the save as failed (30 s by default).
    void setSaveTimeout(int ms) { m_saveTimeoutMs = ms; }
    int saveTimeout() const { return m_saveTimeoutMs; }

    KTLocalRecordStrategy *strategy() const { return currentStrategy; }
    // The save's waiting dialog while it is open, else null.
    WaitingDialog *waiting() const;

public slots:
    void clickTreeItemRes(QModelIndex index);
    void itemClickRes(QListWidgetItem *pItem);
    void addStrategy();
    void delStraTegy();
    void SaveConcreteStrategy();
    void RecordNormal();
    void RecordAlarm();
    void ClearSchedule();
    void StopWaiting(int type, bool ok);
    void SearchFilter();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void setupUi();
    void retranslateUi();
    void repaintTree();
    void showIntervalHint(int textId);
    // Column 0 40 pixels, the others share the width, none narrower than its title.
    void sizeColumns();

    // The form.
    QGridLayout *gridLayout = nullptr;
    QVBoxLayout *verticalLayout_3 = nullptr;
    QHBoxLayout *horizontalLayout_2 = nullptr;
    QLineEdit *m_FilterEdit = nullptr;
    KtTreeView *m_plocalrecordTreeView = nullptr;
    QVBoxLayout *verticalLayout = nullptr;
    QListWidget *listWidget = nullptr;
    QHBoxLayout *horizontalLayout = nullptr;
    QPushButton *m_pNewStartrgy = nullptr;
    QPushButton *m_pDelStrategy = nullptr;
    QVBoxLayout *verticalLayout_2 = nullptr;
    QHBoxLayout *horizontalLayout_4 = nullptr;
    QLabel *m_pSwitchVideoNotify = nullptr;
    QSpinBox *m_pSwitchVideoTime = nullptr;
    QLabel *m_pMinute = nullptr;
    QHBoxLayout *horizontalLayout_3 = nullptr;
    QLabel *label_2 = nullptr;
    KTXPComboBox *m_ComStream = nullptr;
    QHBoxLayout *horizontalLayout_5 = nullptr;
    QRadioButton *radioNormal = nullptr;
    QRadioButton *radioAlarm = nullptr;
    ktScheduleFrame *Schedulesframe = nullptr;
    QHBoxLayout *horizontalLayout_6 = nullptr;
    QPushButton *m_strategyClear = nullptr;
    QPushButton *m_strategySave = nullptr;
    QFrame *frame = nullptr;
    QTableView *m_pTableInfoShow = nullptr;

    ktTreeModelProxy *treeProxy = nullptr;
    KTAlarmConfigDelege *treeDelegate = nullptr;
    KTLocalRecordStrategy *currentStrategy = nullptr;
    QPointer<WaitingDialog> waitingDialog;
    LocalRecShowModel *showModel = nullptr;
    qulonglong currentStrategyId = 0;
    QAction *searchAction = nullptr;

    DialogRunner m_runDialog;
    int m_saveTimeoutMs = 30000;
    QTimer *m_saveTimer = nullptr;
};
