#pragma once

#include "localrecord/files/ktfilesearch.h"

#include <QFrame>
#include <QPointer>
#include <QStringList>

class FileManagementWork;
class KtTreeView;
class QAction;
class QLineEdit;
class QPushButton;
class QTabWidget;
class SSToolButton;
class Widget_FileSearch;
class Widget_FileSearch_Picture;
class Widget_FileSearch_Video;
class ktTreeModelProxy;

// Page 4, file management: the device tree with its filter on the left, the
// picture and record search tabs on the right, delete and save-as below. The
// disk work runs on the worker of the page's FileManagementWork.
class Widget_FileManagement : public QFrame
{
    Q_OBJECT

public:
    explicit Widget_FileManagement(QWidget *parent = nullptr);
    ~Widget_FileManagement() override;

    Widget_FileSearch_Picture *pictureSearch() const { return pictureTab; }
    Widget_FileSearch_Video *videoSearch() const { return videoTab; }
    KtTreeView *deviceTree() const { return treeView; }
    ktTreeModelProxy *deviceTreeProxy() const { return treeProxy; }
    FileManagementWork *fileWork() const { return work; }
    QTabWidget *tabs() const { return m_tabWidget; }
    QLineEdit *filterEdit() const { return m_FilterEdit; }

    // Every channel id of the device tree, none twice: a search of deleted
    // channels keeps the files of no other channel.
    static QVector<quint64> treeChannelIds();

public slots:
    void savaAs();
    void deleteFiles();
    void showOrHideWidget();
    void doSearchFiles(KTFileSearch search);
    void searchFinishedRespone(const QStringList &paths);
    void removeFileFinishedRespone(const QStringList &removed);
    void searchDelItemRespone(bool deleted);
    void SearchFilter();

signals:
    // A record file to play in the main window's record-file player.
    void openRecordFile(const QString &path);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void buildForm();
    void connectTab(Widget_FileSearch *tab);
    // The current tab when it is one of the two search tabs, else null.
    Widget_FileSearch *currentSearchTab() const;
    void enableTreeForTab(int index);
    void updateWaitingCenter();

    QWidget *hostWidget = nullptr;
    Widget_FileSearch_Video *videoTab = nullptr;
    Widget_FileSearch_Picture *pictureTab = nullptr;
    KtTreeView *treeView = nullptr;
    FileManagementWork *work = nullptr;
    ktTreeModelProxy *treeProxy = nullptr;
    QAction *filterAction = nullptr;
    // The tabs whose search and delete run: their results go back to them.
    QPointer<Widget_FileSearch> searchingTab;
    QPointer<Widget_FileSearch> deletingTab;

    QFrame *m_pGroupTreeWidget = nullptr;
    QLineEdit *m_FilterEdit = nullptr;
    QPushButton *m_pBtnShow = nullptr;
    QTabWidget *m_tabWidget = nullptr;
    SSToolButton *m_pDeleteBtn = nullptr;
    SSToolButton *m_pSaveAsBtn = nullptr;
};
