#pragma once

#include <QList>
#include <QWidget>

class KTAlarmConfigDelege;
class KtTreeView;
class QAction;
class QCheckBox;
class QLineEdit;
class QPushButton;
class QTreeView;
class ktChannelData;
class ktDevTreeView;
class ktTreeModelProxy;

// The custom channel-group tab of device management (builds with custom
// groups only): the device tree with a check box per channel on the left, the
// custom groups on the right, buttons to create, rename and delete custom
// groups, and ">>", which copies the checked device channels into the custom
// group selected on the right: into that group itself, or into one sub-group
// per device ("One group per device"). Copies join the tree when the database
// reports them stored, with full rights for every account and the default
// alarm linkage.
class CustomGroupWidget : public QWidget
{
    Q_OBJECT
public:
    explicit CustomGroupWidget(QWidget *parent = nullptr);
    ~CustomGroupWidget() override;

    KtTreeView *sourceTree() const { return m_SourceTree; }
    ktDevTreeView *customTree() const { return m_CustomTree; }
    ktTreeModelProxy *sourceProxy() const { return m_sourceProxy; }
    ktTreeModelProxy *customProxy() const { return m_customProxy; }
    QCheckBox *byGroupCheck() const { return m_chk_group; }
    QPushButton *addGroupButton() const { return m_pBtnaddGroup; }
    QPushButton *modifyButton() const { return m_pBtnModify; }
    QPushButton *deleteButton() const { return m_pBtnDelete; }
    QPushButton *exportButton() const { return m_pbtnExportChn; }
    QLineEdit *deviceFilter() const { return m_FilterDev; }
    QLineEdit *groupFilter() const { return m_FilterGroup; }

public slots:
    void ExportChannels();
    void SearchDevFilter();
    void SearchGroupFilter();
    void getCurGroupChannel(QList<ktChannelData *> chList);
    void StateChangeRsp(int state);

signals:
    void StartWaitForDialgRequest(int x, int y);
    void StopWaitForDialgRequest();

protected:
    void customEvent(QEvent *event) override;

private:
    void buildForm();
    static void setUpTree(QTreeView *view);
    void copiesStored();

    ktTreeModelProxy *m_customProxy = nullptr;
    ktTreeModelProxy *m_sourceProxy = nullptr;
    KTAlarmConfigDelege *m_sourceDelegate = nullptr;
    QAction *m_devSearchAction = nullptr;
    QAction *m_groupSearchAction = nullptr;
    QCheckBox *m_chk_group = nullptr;
    QPushButton *m_pBtnaddGroup = nullptr;
    QPushButton *m_pBtnModify = nullptr;
    QPushButton *m_pBtnDelete = nullptr;
    QLineEdit *m_FilterDev = nullptr;
    QLineEdit *m_FilterGroup = nullptr;
    KtTreeView *m_SourceTree = nullptr;
    QPushButton *m_pbtnExportChn = nullptr;
    ktDevTreeView *m_CustomTree = nullptr;
    // Checked channels of the last copy that never reached the database (their
    // sub-group could not be stored); told with those the database refused.
    int m_notCopied = 0;
};
