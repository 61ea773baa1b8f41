#include "localrecord/files/widget_filemanagement.h"

#include "core/languagetable.h"
#include "core/model_servicelocator.h"
#include "core/skinresource.h"
#include "localrecord/files/filemanagementwork.h"
#include "localrecord/files/widget_filesearch_picture.h"
#include "localrecord/files/widget_filesearch_video.h"
#include "model/kttreemodel.h"
#include "model/kttreemodelproxy.h"
#include "storage/brands.h"
#include "storage/localconfig.h"
#include "widgets/buttons/sstoolbutton.h"
#include "widgets/tables/devicetreefilter.h"
#include "widgets/tables/ktitemdelegate.h"
#include "widgets/tables/kttreeview.h"

#include <QAction>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIcon>
#include <QLineEdit>
#include <QPushButton>
#include <QSet>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

QIcon svgIcon(const char *name)
{
    return QIcon(skinImagePath(QString::fromLatin1(name), true, QStringLiteral("svg")));
}

SSToolButton *footButton(QWidget *parent, const char *name, const char *image, int tipId)
{
    auto *button = new SSToolButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setMinimumSize(32, 32);
    button->setIconSize(QSize(32, 32));
    button->setToolTip(LanguageTable::text(tipId));
    button->setStateImage(skinImagePath(QString::fromLatin1(image), true, QStringLiteral("svg")), 3, 48, 6, 0);
    return button;
}

} // namespace

Widget_FileManagement::Widget_FileManagement(QWidget *parent)
    : QFrame(parent)
    , hostWidget(parent)
{
    buildForm();

    QPalette look = palette();
    look.setColor(QPalette::All, QPalette::Window, fileManagementWindowColour(QColor(119, 119, 119)));
    setPalette(look);
    setAutoFillBackground(true);

    filterAction = setUpTreeFilterField(m_FilterEdit);

    m_pBtnShow->setIcon(svgIcon("preview/hide"));
    m_pBtnShow->setObjectName(QStringLiteral("showorhide"));
    QString showStyle = QStringLiteral("background-color: rgb(166, 191, 205); border:0px;");
    if (Brands::greenColours())
        showStyle = QStringLiteral("background-color: rgb(161, 196, 174); border:0px;");
    else if (fileManagementDarkLook())
        showStyle = QStringLiteral("background-color: rgb(65, 67, 69); border:0px;");
    else if (Brands::orangeStyle())
        showStyle = QStringLiteral("background-color: rgb(135,135,135); border:0px;");
    m_pBtnShow->setStyleSheet(showStyle);

    treeView = new KtTreeView(this);
    treeView->setAnimated(true);
    treeView->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    treeView->setHeaderHidden(true);
    treeView->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    treeView->header()->setStretchLastSection(false);
    treeView->setFocusPolicy(Qt::NoFocus);
    treeView->setIconSize(QSize(25, 25));
    treeView->setItemDelegate(new KtItemDelegate(treeView));
    treeProxy = attachDeviceTree(treeView, this);
    auto *treeBox = m_pGroupTreeWidget->findChild<QVBoxLayout *>(QStringLiteral("m_pGroupLayout"));
    treeBox->addWidget(treeView, 1);
    treeBox->setSpacing(3);

    work = new FileManagementWork(this);
    videoTab = new Widget_FileSearch_Video(this);
    pictureTab = new Widget_FileSearch_Picture(this);
    m_tabWidget->addTab(pictureTab, LanguageTable::text(638));
    m_tabWidget->addTab(videoTab, LanguageTable::text(306));

    connect(m_pBtnShow, &QPushButton::clicked, this, &Widget_FileManagement::showOrHideWidget);
    connect(m_pDeleteBtn, &QToolButton::clicked, this, &Widget_FileManagement::deleteFiles);
    connect(m_pSaveAsBtn, &QToolButton::clicked, this, &Widget_FileManagement::savaAs);
    connect(treeView, &QAbstractItemView::clicked, this, [this](const QModelIndex &index) {
        const QModelIndex source = treeProxy != nullptr ? treeProxy->mapToSource(index) : QModelIndex();
        pictureTab->doTreeItemClicked(source);
        videoTab->doTreeItemClicked(source);
    });
    connectTab(pictureTab);
    connectTab(videoTab);
    connect(videoTab, &Widget_FileSearch_Video::openRecordFile, this, &Widget_FileManagement::openRecordFile);
    connect(work, &FileManagementWork::searchFinishedRequest, this, &Widget_FileManagement::searchFinishedRespone);
    connect(work, &FileManagementWork::removeFileFinished, this, &Widget_FileManagement::removeFileFinishedRespone);
    connect(m_tabWidget, &QTabWidget::currentChanged, this, &Widget_FileManagement::enableTreeForTab);
    connect(filterAction, &QAction::triggered, this, &Widget_FileManagement::SearchFilter);
}

Widget_FileManagement::~Widget_FileManagement() = default;

void Widget_FileManagement::buildForm()
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("Widget_FileManagement"));
    resize(630, 496);
    setStyleSheet(QString());
    setWindowTitle(QStringLiteral("Form"));

    m_pGroupTreeWidget = new QFrame(this);
    m_pGroupTreeWidget->setObjectName(QStringLiteral("m_pGroupTreeWidget"));
    m_pGroupTreeWidget->setFrameShape(QFrame::StyledPanel);
    m_pGroupTreeWidget->setFrameShadow(QFrame::Raised);
    // Wide enough for a channel named after its recorder ("IP Camera 16_Warehouse NVR").
    m_pGroupTreeWidget->setFixedWidth(310);
    auto *treeGrid = new QGridLayout(m_pGroupTreeWidget);
    treeGrid->setObjectName(QStringLiteral("gridLayout"));
    treeGrid->setSpacing(0);
    treeGrid->setContentsMargins(0, 0, 0, 0);
    auto *filterRow = new QHBoxLayout;
    filterRow->setObjectName(QStringLiteral("horizontalLayout"));
    m_FilterEdit = new QLineEdit(m_pGroupTreeWidget);
    m_FilterEdit->setObjectName(QStringLiteral("m_FilterEdit"));
    filterRow->addWidget(m_FilterEdit);
    treeGrid->addLayout(filterRow, 0, 0);
    auto *treeBox = new QVBoxLayout;
    treeBox->setObjectName(QStringLiteral("m_pGroupLayout"));
    treeGrid->addLayout(treeBox, 1, 0);

    m_pBtnShow = new QPushButton(this);
    m_pBtnShow->setObjectName(QStringLiteral("m_pBtnShow"));
    m_pBtnShow->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Expanding);
    m_pBtnShow->setMaximumWidth(10);
    m_pBtnShow->setIconSize(QSize(8, 8));

    m_tabWidget = new QTabWidget(this);
    m_tabWidget->setObjectName(QStringLiteral("tabWidget"));

    auto *top = new QHBoxLayout;
    top->setObjectName(QStringLiteral("horizontalLayout_2"));
    top->setSpacing(0);
    top->addWidget(m_pGroupTreeWidget);
    top->addWidget(m_pBtnShow);
    top->addWidget(m_tabWidget, 1);

    auto *foot = new QFrame(this);
    foot->setObjectName(QStringLiteral("frame"));
    foot->setFrameShape(QFrame::StyledPanel);
    foot->setFrameShadow(QFrame::Raised);
    auto *footGrid = new QGridLayout(foot);
    footGrid->setObjectName(QStringLiteral("gridLayout_2"));
    footGrid->setHorizontalSpacing(20);
    footGrid->setVerticalSpacing(5);
    footGrid->setContentsMargins(0, 0, 0, 0);
    m_pDeleteBtn = footButton(foot, "m_pDeleteBtn", "preview/Delete", 54);
    m_pSaveAsBtn = footButton(foot, "m_pSaveAsBtn", "preview/SaveView", 224);
    footGrid->addItem(new QSpacerItem(247, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 0, 0);
    footGrid->addWidget(m_pDeleteBtn, 0, 1);
    footGrid->addWidget(m_pSaveAsBtn, 0, 2);
    footGrid->addItem(new QSpacerItem(247, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 0, 3);

    auto *grid = new QGridLayout(this);
    grid->setObjectName(QStringLiteral("gridLayout_3"));
    grid->setVerticalSpacing(0);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->addLayout(top, 0, 0);
    grid->addWidget(foot, 1, 0);
    grid->setRowStretch(0, 1);
}

void Widget_FileManagement::connectTab(Widget_FileSearch *tab)
{
    connect(tab, &Widget_FileSearch::searchFileRequest, this, &Widget_FileManagement::doSearchFiles);
    connect(tab, &Widget_FileSearch::searchDelItemRequest, this, &Widget_FileManagement::searchDelItemRespone);
    connect(tab, &Widget_FileSearch::copySelectFiles, this, &Widget_FileManagement::savaAs);
    connect(tab, &Widget_FileSearch::deleteSelectFiles, this, &Widget_FileManagement::deleteFiles);
}

Widget_FileSearch *Widget_FileManagement::currentSearchTab() const
{
    QWidget *current = m_tabWidget->currentWidget();
    if (current == pictureTab)
        return pictureTab;
    if (current == videoTab)
        return videoTab;
    return nullptr;
}

void Widget_FileManagement::enableTreeForTab(int index)
{
    // The work's deleted-channel mode follows the search-in choice alone.
    bool deleted = false;
    if (index == 0)
        deleted = pictureTab->searchingDeleted();
    else if (index == 1)
        deleted = videoTab->searchingDeleted();
    treeView->setEnabled(!deleted);
}

void Widget_FileManagement::showOrHideWidget()
{
    if (m_pGroupTreeWidget->isHidden()) {
        m_pBtnShow->setIcon(svgIcon("preview/hide"));
        m_pGroupTreeWidget->show();
    } else {
        m_pBtnShow->setIcon(svgIcon("preview/show"));
        m_pGroupTreeWidget->hide();
    }
}

void Widget_FileManagement::SearchFilter()
{
    applyTreeFilter(treeProxy, treeView, m_FilterEdit->text());
}

void Widget_FileManagement::deleteFiles()
{
    Widget_FileSearch *tab = currentSearchTab();
    if (tab == nullptr || !tab->hasSelectedFiles())
        return;
    tab->prepareDeleteList();
    const QStringList files = tab->fileList();
    if (files.isEmpty())
        return;
    deletingTab = tab;
    // Records take their ".png" pictures with them.
    work->removeFiles(files, tab == videoTab);
}

void Widget_FileManagement::savaAs()
{
    Widget_FileSearch *tab = currentSearchTab();
    if (tab == nullptr || !tab->hasSelectedFiles())
        return;
    tab->prepareSaveAs();
    const QStringList files = tab->fileList();
    if (files.isEmpty())
        return;
    if (tab == videoTab) {
        work->setConversionGroup(videoTab->selectedGroup());
        // The tab that saves decides, not the one last switched.
        work->setDeletedChannelsMode(videoTab->searchingDeleted());
    }
    work->copyFiles(files, tab == videoTab);
}

QVector<quint64> Widget_FileManagement::treeChannelIds()
{
    QVector<quint64> ids;
    ktTreeModel *tree = Model_ServiceLocator::getTreeModel();
    if (tree == nullptr)
        return ids;
    const QMap<qulonglong, ktChannelData *> channels = tree->channelMap();
    ids.reserve(channels.size());
    for (auto it = channels.cbegin(); it != channels.cend(); ++it)
        ids.append(it.key());
    return ids;
}

void Widget_FileManagement::doSearchFiles(KTFileSearch search)
{
    updateWaitingCenter();
    if (search.searchIn == 1)
        search.channelIds = treeChannelIds();
    searchingTab = qobject_cast<Widget_FileSearch *>(sender());
    if (searchingTab.isNull())
        searchingTab = currentSearchTab();
    work->searchFiles(search);
}

void Widget_FileManagement::searchFinishedRespone(const QStringList &paths)
{
    Widget_FileSearch *tab = searchingTab.isNull() ? currentSearchTab() : searchingTab.data();
    searchingTab.clear();
    if (tab != nullptr)
        tab->updatePicureView(paths);
}

void Widget_FileManagement::removeFileFinishedRespone(const QStringList &removed)
{
    Widget_FileSearch *tab = deletingTab.isNull() ? currentSearchTab() : deletingTab.data();
    deletingTab.clear();
    if (tab != nullptr)
        tab->removeListedPictures(removed);
}

void Widget_FileManagement::searchDelItemRespone(bool deleted)
{
    treeView->setEnabled(!deleted);
    work->setDeletedChannelsMode(deleted);
}

void Widget_FileManagement::updateWaitingCenter()
{
    if (work == nullptr)
        return;
    const QPoint corner = m_tabWidget->mapToGlobal(QPoint(0, 0));
    work->setWaitingCenter(corner + QPoint(m_tabWidget->width() / 2, m_tabWidget->height() / 2));
}

void Widget_FileManagement::resizeEvent(QResizeEvent *event)
{
    updateWaitingCenter();
    QFrame::resizeEvent(event);
}
