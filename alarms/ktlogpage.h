#pragma once

#include "comm/devicewatch.h"
#include "core/noticekind.h"
#include "services/boundedxmlreader.h"

#include "widgets/dialogs/savefilequestion.h"

#include <QFrame>
#include <QList>
#include <QMap>
#include <QPointer>
#include <QString>
#include <atomic>
#include <functional>
#include <memory>

class KTDelTreeView;
class KTLocalLogsModel;
class KTLogBaseClass;
class KTRemoteLogObj;
class KTXPComboBox;
class KtDateTimeEdit;
class KtTreeView;
class QAction;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QTabWidget;
class QTableView;
class QTimer;
class SSToolButton;
class WaitingDialog;
class DeviceIteminfo;
class ktChannelData;
class ktTreeModelProxy;

// The log page: searches the alarm, operation and system logs of the client
// and the log a device keeps, shows the result 30 rows a page, backs the whole
// result up to a workbook and imports rows from an XML file.
class KTLogPage : public QFrame
{
    Q_OBJECT
public:
    explicit KTLogPage(QWidget *parent = nullptr);
    ~KTLogPage() override;

    // The file dialogs and the overwrite question, replaceable by tests. A
    // chooser returns the chosen path, empty when the dialog was cancelled;
    // the question returns true when the file may be replaced.
    using FileChooser = SaveFileQuestion::FileChooser;
    using OverwriteQuestion = SaveFileQuestion::OverwriteQuestion;
    void setSaveFileChooser(FileChooser chooser) { m_backupFile.setChooser(std::move(chooser)); }
    void setOpenFileChooser(FileChooser chooser) { m_chooseOpenFile = std::move(chooser); }
    void setOverwriteQuestion(OverwriteQuestion question) { m_backupFile.setQuestion(std::move(question)); }
    // How long the waiting dialog waits for a result (30000 ms). A device
    // log search that gets no answer in this time ends with a failure notice.
    void setWaitTimeout(int ms);
    // The wait on the device of a device log search.
    const DeviceReplyWait *deviceWait() const { return &m_deviceWait; }

    // The file a backup writes for the chosen path: the file name is cut at
    // its first dot and ".xlsx" appended; dots of folders do not count.
    static QString backupFilePath(const QString &chosen);
    // An import file is being read (on a worker): the Import button waits.
    bool isImporting() const { return m_importing; }

    KTLocalLogsModel *logsModel() const { return m_model; }
    int currentPage() const { return m_currentPage; }
    int pageCount() const { return m_pageCount; }
    WaitingDialog *waitingDialog() const;
    // The text of the last notice the page showed.
    QString lastNotice() const { return m_lastNotice; }
    // The device a row of the remote device list stands for.
    DeviceIteminfo *deviceOfRow(int row) const;

public slots:
    void searchBtnOnClicked();
    void backupBtnOnClicked();
    void importBtnOnClicked();
    void logTypeCurrentIndexChangedRes(int index);
    void subTypeCurrentIndexChangedRes(int index);
    void nextPage();
    void prevPage();
    void firstPage();
    void lastPage();
    void InitRemoteLogDevList();
    void InitDeleteLogDevList();
    void startWaitForDialg(QWidget *pParent);
    void startWaitForDialg();
    void stopWaitForDialg();
    void SearchFilter();

protected:
    void customEvent(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void buildForm();
    void onTabBarClicked(int index);
    void fillTypeFilters(bool remote);
    bool searchTreeLogs();
    bool searchDeletedDeviceLogs();
    bool searchDeviceLogs();
    bool searchLocal(const QList<ktChannelData *> &channels, bool deletedDevices);
    void updatePaging();
    void goToPage(int page);
    void fitColumns();
    void showResult(const QList<KTLogBaseClass *> &rows);
    // The device log search ended without its rows: the wait ends with a
    // notice that says why, and what the device still sends is dropped.
    void deviceSearchFailed(DeviceFailure failure);
    bool writeBackup(const QString &path);
    // The rows an import read, or the failure notice of a refused file.
    void importRead(XmlRefusal refusal, const QList<KTLogBaseClass *> &rows);
    void notify(const QString &text, NoticeKind kind);
    bool deviceTreeTabCurrent() const;
    void setTabIcons(int current);

    KTXPComboBox *m_pComUser = nullptr;
    KTXPComboBox *m_pComMainType = nullptr;
    KTXPComboBox *m_pComSubType = nullptr;
    QLabel *m_pLabUser = nullptr;
    QLabel *m_pLabMainType = nullptr;
    QLabel *m_pLabSubType = nullptr;
    QLabel *m_pLabStart = nullptr;
    QLabel *m_pLabEnd = nullptr;
    KtDateTimeEdit *m_pDateStart = nullptr;
    KtDateTimeEdit *m_pDateEnd = nullptr;
    QPushButton *m_pBtnSearch = nullptr;
    QPushButton *m_pBtnBackup = nullptr;
    QPushButton *m_pBtnImport = nullptr;
    QTabWidget *m_pTabWidget = nullptr;
    QTabWidget *m_pSubTabs = nullptr;
    QLineEdit *m_FilterEdit = nullptr;
    KtTreeView *m_pTreeGrp = nullptr;
    KTDelTreeView *m_pTreeDelGrp = nullptr;
    QListWidget *m_pListDev = nullptr;
    QTableView *m_pTableLog = nullptr;
    QLabel *m_pLabItems = nullptr;
    SSToolButton *m_pBtnFrist = nullptr;
    SSToolButton *m_pBtnPrev = nullptr;
    SSToolButton *m_pBtnNext = nullptr;
    SSToolButton *m_pBtnLast = nullptr;
    QLineEdit *m_pEditPage = nullptr;
    QLabel *m_pLabPages = nullptr;

    KTLocalLogsModel *m_model = nullptr;
    KTRemoteLogObj *m_remoteLog = nullptr;
    QTimer *m_waitTimer = nullptr;
    DeviceReplyWait m_deviceWait;
    QPointer<WaitingDialog> m_waitDialog;
    QMap<QListWidgetItem *, DeviceIteminfo *> m_devices;
    ktTreeModelProxy *m_treeProxy = nullptr;
    QAction *m_filterAction = nullptr;
    int m_currentPage = 1;
    int m_rowsPerPage = 30;
    int m_pageCount = 0;
    int m_waitTimeoutMs = 30000;
    QString m_lastNotice;
    SaveFileQuestion m_backupFile;
    FileChooser m_chooseOpenFile;
    bool m_importing = false;
    // Set when the page goes: an import still read on its worker ends early.
    std::shared_ptr<std::atomic<bool>> m_stopImport = std::make_shared<std::atomic<bool>>(false);
};
