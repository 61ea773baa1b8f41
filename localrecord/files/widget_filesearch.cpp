#include "localrecord/files/widget_filesearch.h"

#include "core/languagetable.h"
#include "core/model_servicelocator.h"
#include "core/skinresource.h"
#include "localrecord/files/ktpictureview.h"
#include "localrecord/files/widget_filesearch_paging.h"
#include "model/ktchanneldata.h"
#include "model/ktgroupdata.h"
#include "model/kttreemodel.h"
#include "services/filenaming.h"
#include "storage/brands.h"
#include "storage/devtime.h"
#include "storage/localconfig.h"
#include "widgets/dialogs/ktfiledialog.h"
#include "widgets/dialogs/model_msghelper.h"
#include "widgets/inputs/ktdatetimeedit.h"
#include "widgets/inputs/ktxpcombobox.h"

#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpacerItem>
#include <QVBoxLayout>

namespace {

void notify(int textId, NoticeKind kind)
{
    if (Model_MsgHelper *notices = Model_MsgHelper::instance())
        notices->showMessage(LanguageTable::text(textId), kind);

}

QLabel *formLabel(QWidget *parent, const char *name, int textId, const QSize &minimum)
{
    auto *label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setMinimumSize(minimum);
    if (textId >= 0)
        label->setText(LanguageTable::text(textId));
    return label;
}

KTXPComboBox *formCombo(QWidget *parent, const char *name)
{
    auto *combo = new KTXPComboBox(parent);
    combo->setObjectName(QString::fromLatin1(name));
    combo->setMinimumSize(150, 23);
    return combo;
}

KtDateTimeEdit *formTimeEdit(QWidget *parent, const char *name, const QString &time)
{
    auto *edit = new KtDateTimeEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setMinimumSize(150, 23);
    edit->setLocale(QLocale(QLocale::English, QLocale::UnitedStates));
    edit->setCalendarPopup(true);
    edit->setDisplayFormat(QStringLiteral("yyyy/MM/dd HH:mm:ss"));
    edit->setDateTime(QDateTime(QDate::currentDate(), QTime::fromString(time, QStringLiteral("hh:mm:ss"))));
    return edit;
}

QHBoxLayout *row(const char *name, QWidget *first, QWidget *second)
{
    auto *box = new QHBoxLayout;
    box->setObjectName(QString::fromLatin1(name));
    box->addWidget(first);
    if (second != nullptr)
        box->addWidget(second);
    return box;
}

QString devTimeText(const QDateTime &time)
{
    return time.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
}

} // namespace

bool fileManagementDarkLook()
{
    return Brands::darkStyle() || skinName().startsWith(QLatin1String("dark"));
}

QColor fileManagementWindowColour(const QColor &dark)
{
    if (fileManagementDarkLook())
        return dark;
    if (Brands::greyStyle())
        return QColor(185, 185, 185);
    return QColor(245, 247, 248);
}

Widget_FileSearch::Widget_FileSearch(QWidget *parent)
    : QWidget(parent)
{
    buildForm();
    QPalette look = palette();
    look.setColor(QPalette::All, QPalette::Window, fileManagementWindowColour(QColor(129, 130, 132)));
    setPalette(look);
    setAutoFillBackground(true);

    m_pComSearch->addItem(LanguageTable::text(639), 0);
    m_pComSearch->addItem(LanguageTable::text(640), 1);
    m_pComSearch->setCurrentIndex(0);
    m_pBtnSearch->setObjectName(QStringLiteral("tablebtn"));

    connect(m_pPaging, &Widget_FileSearch_Paging::openPage, m_pPictureView, &KTPictureView::setCurPage);
    connect(m_pPictureView, &KTPictureView::pageCountChanged, m_pPaging, &Widget_FileSearch_Paging::setPages);
    connect(m_pComSearch, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &Widget_FileSearch::searchInCurIndexChanged);
    connect(m_pBtnSearch, &QPushButton::clicked, this, &Widget_FileSearch::doBtnSearchClicked);
    connect(m_pPictureView, &KTPictureView::mouseDoubleClicked, this, [this](const QString &path) { openFile(path); });
    connect(m_pPictureView, &KTPictureView::ActionDelFileTrigger, this, &Widget_FileSearch::deleteSelectFiles);
    connect(m_pPictureView, &KTPictureView::ActionCopyFileTrigger, this, &Widget_FileSearch::copySelectFiles);
}

Widget_FileSearch::~Widget_FileSearch() = default;

void Widget_FileSearch::buildForm()
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("Widget_FileSearch"));
    resize(773, 493);
    setWindowTitle(QStringLiteral("Form"));

    m_pLabSearchIn = formLabel(this, "m_pLabSearchIn", 805, QSize(75, 23));
    m_pComSearch = formCombo(this, "m_pComSearch");
    m_pLabStartTime = formLabel(this, "m_pLabStartTime", 798, QSize(0, 0));
    m_pDateTimeEditStart = formTimeEdit(this, "m_pDateTimeEditStart", QStringLiteral("00:00:00"));
    m_pBtnSearch = new QPushButton(LanguageTable::text(764), this);
    m_pBtnSearch->setMinimumSize(125, 23);
    m_pLabSearchIn_2 = formLabel(this, "m_pLabSearchIn_2", 793, QSize(75, 23));
    m_pComSearchType = formCombo(this, "m_pComSearchType");
    m_pLabEndTime = formLabel(this, "m_pLabEndTime", 799, QSize(0, 0));
    m_pDateTimeEditEnd = formTimeEdit(this, "m_pDateTimeEditEnd", QStringLiteral("23:59:59"));
    m_pLabTab = formLabel(this, "m_pLabTab", -1, QSize(125, 23));
    m_pLabDevice = formLabel(this, "m_pLabDevice", 807, QSize(125, 23));
    m_pLabChannel = formLabel(this, "m_pLabChannel", 808, QSize(125, 23));
    m_pPictureView = new KTPictureView(this);
    m_pPictureView->setObjectName(QStringLiteral("m_pPictureView"));
    m_pPictureView->setMinimumSize(500, 300);
    m_pPaging = new Widget_FileSearch_Paging(this);
    m_pPaging->setObjectName(QStringLiteral("m_pPaging"));

    auto *fields = new QGridLayout;
    fields->setObjectName(QStringLiteral("gridLayout"));
    fields->addLayout(row("horizontalLayout", m_pLabSearchIn, m_pComSearch), 0, 0);
    fields->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 0, 1);
    fields->addLayout(row("horizontalLayout_2", m_pLabStartTime, m_pDateTimeEditStart), 0, 2);
    fields->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 0, 3);
    fields->addWidget(m_pBtnSearch, 0, 4);
    fields->addLayout(row("horizontalLayout_5", m_pLabSearchIn_2, m_pComSearchType), 1, 0);
    fields->addLayout(row("horizontalLayout_3", m_pLabEndTime, m_pDateTimeEditEnd), 1, 2);
    auto *pick = new QHBoxLayout;
    pick->setObjectName(QStringLiteral("horizontalLayout_4"));
    pick->addWidget(m_pLabTab);
    pick->addWidget(m_pLabDevice);
    pick->addWidget(m_pLabChannel);
    pick->addStretch(1);
    auto *top = new QVBoxLayout;
    top->setObjectName(QStringLiteral("verticalLayout"));
    top->addLayout(fields);
    top->addLayout(pick);

    auto *pager = new QHBoxLayout;
    pager->setObjectName(QStringLiteral("horizontalLayout_6"));
    pager->addStretch(1);
    pager->addWidget(m_pPaging);
    pager->addStretch(1);
    auto *results = new QVBoxLayout;
    results->setObjectName(QStringLiteral("verticalLayout_2"));
    results->addWidget(m_pPictureView, 1);
    results->addLayout(pager);

    auto *grid = new QGridLayout(this);
    grid->setObjectName(QStringLiteral("gridLayout_2"));
    grid->addLayout(top, 0, 0);
    grid->addLayout(results, 1, 0);
    grid->setRowStretch(1, 1);
}

void Widget_FileSearch::fillCategoryCombo()
{
    m_pComSearchType->clear();
    m_pComSearchType->addItem(LanguageTable::text(14), 0);
    m_pComSearchType->addItem(LanguageTable::text(133), 1);
    if (m_fileType == 1)
        m_pComSearchType->addItem(LanguageTable::text(73), 2);
    m_pComSearchType->addItem(LanguageTable::text(1), 3);
}

void Widget_FileSearch::setTabCaption(const QString &caption)
{
    m_pLabTab->setText(caption);
}

void Widget_FileSearch::clearPick()
{
    m_groupId = NoItem;
    m_channelId = NoItem;
    m_selectedGroup.clear();
    m_selectedChannel.clear();
}

void Widget_FileSearch::doTreeItemClicked(const QModelIndex &index)
{
    ktTreeModel *tree = Model_ServiceLocator::getTreeModel();
    ktItemData *item = index.isValid() && tree != nullptr ? tree->itemFromIndex(index) : nullptr;
    if (item == nullptr)
        return;
    clearPick();
    if (item->itemType() == 3) {
        m_selectedGroup = static_cast<ktGroupData *>(item);
        m_groupId = item->id();
        // No single channel: every channel of the device is searched.
        m_pLabChannel->setText(LanguageTable::text(1970));
        m_pLabDevice->setText(item->name());
    } else if (item->itemType() == 4) {
        auto *channel = static_cast<ktChannelData *>(item);
        m_selectedChannel = channel;
        m_groupId = channel->groupId();
        m_channelId = channel->id();
        m_selectedGroup = tree->findGroup(m_groupId);
        m_pLabChannel->setText(channel->name());
        m_pLabDevice->setText(channel->deviceName());
    } else {
        m_pLabDevice->setText(LanguageTable::text(807));
        m_pLabChannel->setText(LanguageTable::text(643));
    }
}

void Widget_FileSearch::searchInCurIndexChanged(int index)
{
    m_searchingDeleted = m_pComSearch->itemData(index).toUInt() != 0;
    emit searchDelItemRequest(m_searchingDeleted);
}

bool Widget_FileSearch::pickedChannelIds(QVector<quint64> &ids) const
{
    ktTreeModel *tree = Model_ServiceLocator::getTreeModel();
    if (tree == nullptr || (m_selectedChannel.isNull() && m_selectedGroup.isNull()))
        return false;
    if (m_channelId == NoItem && m_groupId == NoItem)
        return false;
    // A pick that left the tree since is no pick: the pointers are not read then.
    ktGroupData *group = m_groupId != NoItem ? tree->findGroup(m_groupId) : nullptr;
    ktChannelData *channel = m_channelId != NoItem ? tree->findChannel(m_channelId) : nullptr;
    if ((m_groupId != NoItem && group == nullptr) || (m_channelId != NoItem && channel == nullptr))
        return false;
    ids.clear();
    if (channel != nullptr) {
        ids.append(channel->id());
        return true;
    }
    const QList<ktChannelData *> below = tree->channelsUnder(group);
    ids.reserve(below.size());
    for (const ktChannelData *each : below)
        ids.append(each->id());
    return true;
}

void Widget_FileSearch::doBtnSearchClicked()
{
    const QDateTime end = m_pDateTimeEditEnd->dateTime();
    const QDateTime start = m_pDateTimeEditStart->dateTime();
    if (end < start) {
        notify(641, NoticeKind::Failure);
        return;
    }
    KTFileSearch search;
    search.fileType = m_fileType;
    search.searchIn = m_pComSearch->currentData().toInt();
    search.category = m_pComSearchType->currentData().toInt();
    m_lastCategory = search.category;
    search.endTime = dateTimeTextToDevTime(devTimeText(end));
    search.startTime = dateTimeTextToDevTime(devTimeText(start));
    // Deleted channels: the page lists the tree's channels.
    if (search.searchIn == 0 && !pickedChannelIds(search.channelIds)) {
        notify(485, NoticeKind::Failure);
        return;
    }
    m_pPictureView->clearPictures();
    m_pPaging->setPages(0);
    emit searchFileRequest(search);
}

void Widget_FileSearch::updatePicureView(const QStringList &paths)
{
    if (paths.isEmpty()) {
        notify(644, NoticeKind::Failure);
        return;
    }
    m_pPictureView->setDisplayMode(m_fileType == 1 ? 1 : 0, m_lastCategory);
    m_pPictureView->addPictures(paths);
}

bool Widget_FileSearch::hasSelectedFiles() const
{
    return !m_pPictureView->selectedPictures().isEmpty();
}

void Widget_FileSearch::prepareDeleteList()
{
    m_fileList = m_pPictureView->selectedPictures();
}

void Widget_FileSearch::prepareSaveAs()
{
    m_fileList.clear();
    const QStringList selected = m_pPictureView->selectedPictures();
    if (selected.isEmpty())
        return;
    KTFileDialog dialog;
    const QString first = selected.first();
    dialog.directory = first.left(first.lastIndexOf(QLatin1Char('/')));
    if (m_fileType == 1) {
        const QString own = Brands::customer001() ? QStringLiteral("*.lf") : QStringLiteral("*.rf");
        dialog.nameFilters = QStringList{own, QStringLiteral("*.mp4"), QStringLiteral("*.avi")};
    } else {
        dialog.nameFilters = QStringList{QStringLiteral("*.png"), QStringLiteral("*.bmp"), QStringLiteral("*.jpg"),
                                         QStringLiteral("*.tiff")};
    }
    if (selected.size() == 1)
        dialog.acceptMode = QFileDialog::AcceptSave;
    else
        dialog.fileMode = QFileDialog::Directory;
    if (m_chooseTarget)
        m_chooseTarget(dialog);
    else
        dialog.exec();
    const QString target = dialog.selectedFile;
    if (target.isEmpty())
        return;
    if (selected.size() == 1) {
        const bool fits = m_fileType == 1 ? isRecordFile(target) : isPictureFile(target);
        if (!fits) {
            notify(112, NoticeKind::Failure);
            return;
        }
        m_fileList = QStringList{first, target};
        return;
    }
    m_fileList = selected;
    m_fileList.append(target);
}

void Widget_FileSearch::removeListedPictures(const QStringList &removed)
{
    m_pPictureView->removePictures(removed);
}
