#pragma once

#include "localrecord/files/ktfilesearch.h"

#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <functional>

class KTFileDialog;
class QColor;
class KTPictureView;
class KTXPComboBox;
class KtDateTimeEdit;
class QLabel;
class QModelIndex;
class QPushButton;
class Widget_FileSearch_Paging;
class ktChannelData;
class ktGroupData;

// The file management page and its search forms take the dark look with the
// dark style's brand or a dark skin.
bool fileManagementDarkLook();
// Their window colour: the given grey with the dark look, BRAND_010's mid
// grey, else light.
QColor fileManagementWindowColour(const QColor &dark);

// The search form of a file management tab: current or deleted channels, a
// category, a time range and the device and channel picked in the page's tree;
// the results as thumbnail pages. Subclasses give the file type, their
// categories, their caption and how a double-clicked file opens.
class Widget_FileSearch : public QWidget
{
    Q_OBJECT

public:
    // The ids of no pick: tree ids are 64-bit, every value but this one is an id.
    static constexpr quint64 NoItem = ~quint64(0);

    // Asks for the save-as target: the default runs the dialog; tests answer it.
    using TargetChooser = std::function<void(KTFileDialog &dialog)>;

    explicit Widget_FileSearch(QWidget *parent = nullptr);
    ~Widget_FileSearch() override;

    // The grid has selected thumbnails.
    bool hasSelectedFiles() const;
    // The delete list: the grid's selected paths.
    void prepareDeleteList();
    // Asks for a target; the list is the sources followed by the target, or
    // empty when nothing was chosen or the single target is of another type.
    void prepareSaveAs();
    QStringList fileList() const { return m_fileList; }
    // Drops these paths from the grid (those of a delete that really went).
    void removeListedPictures(const QStringList &removed);

    bool searchingDeleted() const { return m_searchingDeleted; }
    ktGroupData *selectedGroup() const { return m_selectedGroup; }
    ktChannelData *selectedChannel() const { return m_selectedChannel; }
    quint64 pickedGroupId() const { return m_groupId; }
    quint64 pickedChannelId() const { return m_channelId; }
    int fileType() const { return m_fileType; }

    KTPictureView *pictureView() const { return m_pPictureView; }
    Widget_FileSearch_Paging *paging() const { return m_pPaging; }
    void setTargetChooser(const TargetChooser &chooser) { m_chooseTarget = chooser; }

    virtual void openFile(const QString &path) = 0;

public slots:
    void doBtnSearchClicked();
    // index: of the tree model itself (the page maps it from its proxy).
    void doTreeItemClicked(const QModelIndex &index);
    void updatePicureView(const QStringList &paths);
    void searchInCurIndexChanged(int index);

signals:
    void copySelectFiles();
    void deleteSelectFiles();
    void searchDelItemRequest(bool deleted);
    void searchFileRequest(KTFileSearch search);

protected:
    // Fills the category choice for the file type (records add "download").
    void fillCategoryCombo();
    void setTabCaption(const QString &caption);
    void setFileType(int type) { m_fileType = type; }

private:
    void buildForm();
    void clearPick();
    // The ids of the current pick, false when it is missing or left the tree.
    bool pickedChannelIds(QVector<quint64> &ids) const;

    bool m_searchingDeleted = false;
    quint64 m_groupId = NoItem;
    quint64 m_channelId = NoItem;
    int m_lastCategory = 1;
    int m_fileType = 0;
    QPointer<ktGroupData> m_selectedGroup;
    QPointer<ktChannelData> m_selectedChannel;
    QStringList m_fileList;
    TargetChooser m_chooseTarget;

    QLabel *m_pLabSearchIn = nullptr;
    KTXPComboBox *m_pComSearch = nullptr;
    QLabel *m_pLabStartTime = nullptr;
    KtDateTimeEdit *m_pDateTimeEditStart = nullptr;
    QPushButton *m_pBtnSearch = nullptr;
    QLabel *m_pLabSearchIn_2 = nullptr;
    KTXPComboBox *m_pComSearchType = nullptr;
    QLabel *m_pLabEndTime = nullptr;
    KtDateTimeEdit *m_pDateTimeEditEnd = nullptr;
    QLabel *m_pLabTab = nullptr;
    QLabel *m_pLabDevice = nullptr;
    QLabel *m_pLabChannel = nullptr;
    KTPictureView *m_pPictureView = nullptr;
    Widget_FileSearch_Paging *m_pPaging = nullptr;
};
