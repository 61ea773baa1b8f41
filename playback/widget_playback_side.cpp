/*
 * Builds and drives the side panel of the playback page: channel trees or, in a device login,
 * channel check boxes, along with the filter fields, the search settings panel and the record type
 * pop-up. buildSidePanel picks the layout from the login mode, the brand and embeddedOption, and
 * deviceLoginLayout keeps part of that choice for showView. Each tree attached here looks at one
 * shared tree model through a proxy of its own, so a clicked index is mapped back to the model
 * before its row is judged. treeKind holds the tab in use and is also written by the smart and tag
 * searches.
 */
#include "playback/widget_playback.h"

#include "comm/deviceiteminfo.h"
#include "core/languagetable.h"
#include "core/model_servicelocator.h"
#include "core/skinresource.h"
#include "model/ktchanneldata.h"
#include "model/kttreemodel.h"
#include "model/kttreemodelproxy.h"
#include "playback/checkcombobox.h"
#include "playback/ktrecordtypewidget.h"
#include "playback/widget_playback_searchconfig.h"
#include "playback/widget_playback_ui.h"
#include "playback/widget_searchbox.h"
#include "storage/brands.h"
#include "storage/localconfig.h"
#include "widgets/buttons/sstoolbutton.h"
#include "widgets/dialogs/widget_dialogbase.h"
#include "widgets/inputs/ktcalendar.h"
#include "widgets/tables/devicetreefilter.h"
#include "widgets/tables/ktplaybackmodeldelege.h"
#include "widgets/tables/kttreeview.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QCursor>
#include <QDebug>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QModelIndex>
#include <QPushButton>
#include <QScrollArea>
#include <QSortFilterProxyModel>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

// Debug messages of this category stay off until a logging rule enables them, as its level starts
// at warning.
Q_LOGGING_CATEGORY(lcPlaybackSide, "zelvo.playback.side", QtWarningMsg)

void Widget_Playback::buildSidePanel()
{
    // One of three panels results: calendar and check boxes for a device login of the brand, tree
    // and check boxes for other device logins, the tree alone otherwise. Parts inserted at index 0
    // push the earlier ones down, so the check boxes, inserted last, end up on top.
    QVBoxLayout *options = ui->verticalLayout_6;
    const bool loginMode = deviceLoginMode != 0;

    if (loginMode && Brands::customer001()) {
        deviceLoginLayout = true;
        options->insertWidget(0, calendar);
        if (embeddedOption) {
            options->addSpacing(5);
            // The compact panel sits in the side panel here, not as a pop-up.
            searchOption->setWindowFlags(Qt::Widget);
            options->insertWidget(1, searchOption);
            // setWindowFlags hides the widget it is called on, so the panel needs this show()
            // after it.
            searchOption->show();
            searchOption->updateStreamTypeVisibility();
            ui->m_pSearchConfigLab->hide();
            ui->m_pBtnSearchConfig->hide();
        } else {
            // removeItem does not delete the layout but leaves its ownership to the caller, so the
            // frame becomes its parent. Taking out a layout hides no widgets either, hence the
            // loop below.
            options->removeItem(ui->verticalLayout_4);
            ui->verticalLayout_4->setParent(ui->m_pLeftFrame);
            for (QWidget *w : {static_cast<QWidget *>(ui->label_4), static_cast<QWidget *>(ui->combo_StreamType),
                               static_cast<QWidget *>(ui->label_5), static_cast<QWidget *>(ui->combo_RecordType),
                               static_cast<QWidget *>(ui->othersButton), static_cast<QWidget *>(ui->label_6),
                               static_cast<QWidget *>(ui->periodLineEdit)})
                w->hide();
        }
        buildChannelCheckBoxes();
        return;
    }

    auto *treeBox = new QVBoxLayout;
    treeBox->setContentsMargins(0, 0, 0, 0);
    treeBox->addWidget(searchBox);
    searchBox->hide();
    treeBox->addSpacing(3);
    treeBox->addWidget(treeView, 1);
    treeBox->addSpacing(3);
    options->insertLayout(0, treeBox);
    searchOption->setFixedWidth(260);
    ui->m_pBtnSlower->show();
    ui->m_pBtnFaster->show();
    ui->m_pBtnPlayControl->hide();
    ui->combo_StreamType->addItem(QStringLiteral("MainStream"));
    ui->combo_StreamType->addItem(QStringLiteral("SubStream"));
    ui->m_pSearchConfigLab->hide();
    ui->m_pBtnSearchConfig->hide();
    // This has to follow the button calls above: buildChannelCheckBoxes hides slower and faster
    // again and brings the play control back.
    if (loginMode) {
        deviceLoginLayout = true;
        buildChannelCheckBoxes();
    }
}

// Also switches the play buttons to the device login set. Without a login device the list is
// empty, but the frame and the buttons are set up all the same.
void Widget_Playback::buildChannelCheckBoxes()
{
    auto *boxes = new QGridLayout;
    boxes->setContentsMargins(0, 0, 0, 0);
    if (DeviceIteminfo *login = Model_ServiceLocator::getLoginDevice()) {
        const QList<ktChannelData *> channels = login->m_ChnList;
        for (ktChannelData *channel : channels) {
            if (channel == nullptr)
                continue;
            auto *box = new QCheckBox(channel->name(), this);
            box->setChecked(false);
            // clicked comes from the operator, not from setChecked, so code that unticks the
            // boxes, as OnSmartSearch does, never lands in this handler.
            connect(box, &QAbstractButton::clicked, this, [this] {
                if (auto *clicked = qobject_cast<QCheckBox *>(sender()))
                    onChannelCheckBoxClicked(clicked);
            });
            // The position counts the boxes made so far, not the channels, so a skipped null
            // channel leaves no gap. Two boxes go in a row: the fourth has j = 3 and lands in row
            // 1, column 1.
            const int j = channelCheckBoxes.size();
            boxes->addWidget(box, j / 2, j % 2);
            channelCheckBoxes.append(box);
        }
    }

    channelCheckFrame = new QFrame;
    auto *frameBox = new QVBoxLayout(channelCheckFrame);
    frameBox->setSpacing(0);
    frameBox->setContentsMargins(5, 3, 0, 0);
    frameBox->addLayout(boxes);
    frameBox->addStretch();
    auto *scroll = new QScrollArea;
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    scroll->setWidgetResizable(true);
    scroll->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    // The scroll area takes ownership of the frame here. Being resizable, it stretches the frame
    // to the viewport, and the stretch at the frame's end keeps the boxes at the top.
    scroll->setWidget(channelCheckFrame);

    QVBoxLayout *options = ui->verticalLayout_6;
    options->setContentsMargins(0, 0, 0, 0);
    options->addSpacing(10);
    options->insertWidget(0, scroll, 1);
    options->addStretch();

    ui->m_pBtnSlower->hide();
    ui->m_pBtnFaster->hide();
    ui->m_pBtnReverse->hide();
    ui->m_pBtnPlayControl->show();
}

// The proxy filters for this tree alone while rows and their data stay shared through the source
// model. It is returned so that the caller can set a filter on it later.
ktTreeModelProxy *Widget_Playback::attachChannelTree(KtTreeView *tree, int delegateMode)
{
    auto *proxy = new ktTreeModelProxy(1);
    proxy->setFilterType(ktTreeModelProxy::REXTYPE_TREE);
    proxy->setSourceModel(Model_ServiceLocator::getTreeModel());
    // Rows are filtered and sorted again whenever the source model changes, not just when the
    // filter does.
    proxy->setDynamicSortFilter(true);
    tree->setModel(proxy);
    tree->setProxyModel(proxy);
    tree->setItemDelegate(new KTPlayBackModelDelege(delegateMode, tree));
    tree->setFocusPolicy(Qt::NoFocus);
    tree->setIconSize(QSize(24, 24));
    return proxy;
}

// The two arrays run in parallel, so their order must match. tagFilterAction has to be set before
// buildTagTable runs, which connects it only when it is not null.
void Widget_Playback::setUpFilterBoxes()
{
    QAction **actions[] = {&channelFilterAction, &picFilterAction, &tagFilterAction};
    QLineEdit *fields[] = {ui->m_fiterChannel, ui->m_PicFilter, ui->m_TagFilter};
    for (int i = 0; i < 3; ++i)
        *actions[i] = setUpTreeFilterField(fields[i]);
}

// kind is 0 for video, 1 for pictures and 2 for tags, and indexes both arrays. Any other value
// returns before treeKind or the pages change.
void Widget_Playback::showView(int kind)
{
    QWidget *const sides[] = {ui->m_pVideoBack, ui->m_pPicBack, ui->m_pTagBack};
    QWidget *const mains[] = {ui->m_pVideoWidget, ui->m_pPicWidget, ui->m_pTagWidget};
    if (kind < 0 || kind > 2)
        return;
    treeKind = kind;
    // The compact panel of the BRAND_001 device layout replaces the search settings button.
    const bool configShown = kind == 1 && !(deviceLoginLayout && embeddedOption);
    ui->m_pSearchConfigLab->setVisible(configShown);
    ui->m_pBtnSearchConfig->setVisible(configShown);
    ui->m_ptreestackedwidget->setCurrentWidget(sides[kind]);
    ui->m_pshowstackedwidget->setCurrentWidget(mains[kind]);
}

// index belongs to the tree's own model, usually a proxy. Expanding needs that index, while the
// item type is asked of the source model with the mapped one; mixing them up would address the
// wrong row or none.
void Widget_Playback::toggleTreeRow(KtTreeView *tree, const QModelIndex &index)
{
    if (!index.isValid())
        return;
    QModelIndex source = index;
    if (auto *proxy = qobject_cast<const QSortFilterProxyModel *>(index.model()))
        source = proxy->mapToSource(index);
    ktTreeModel *model = Model_ServiceLocator::getTreeModel();
    if (model == nullptr)
        return;
    const int type = model->itemTypeOf(source);
    // Rows of these two item types are never expanded or collapsed.
    if (type == 4 || type == 9)
        return;
    if (tree->isExpanded(index))
        tree->collapse(index);
    else
        tree->expand(index);
}

void Widget_Playback::onTreeViewDoubleClicked(const QModelIndex &index)
{
    toggleTreeRow(treeView, index);
}

void Widget_Playback::onImageDoubleClicked(const QModelIndex &index)
{
    toggleTreeRow(picTreeView, index);
}

void Widget_Playback::onTagDoubleClicked(const QModelIndex &index)
{
    toggleTreeRow(ui->m_pTagTreeView, index);
}

// Works as a toggle. The panel is placed at the left edge of the main area with its bottom level
// with the button's: a button at y 700, 30 high, and a panel 400 high give y = 330.
void Widget_Playback::openSearchConfig()
{
    searchOptionShown = searchOption->isVisible();
    const int x = ui->m_pshowstackedwidget->mapToGlobal(QPoint(0, 0)).x();
    const QPoint buttonTop = ui->m_pBtnSearchConfig->mapToGlobal(QPoint(0, 0));
    const int y = buttonTop.y() + ui->m_pBtnSearchConfig->height() - searchOption->height();
    searchOption->move(x, y);
    if (searchOptionShown) {
        searchOption->hide();
    } else {
        searchOption->updateStreamTypeVisibility();
        searchOption->show();
    }
    // Read back from the widget, so the flag follows what really happened.
    searchOptionShown = searchOption->isVisible();
}

void Widget_Playback::OnBtnShowOrHide()
{
    // isHidden tells whether the panel itself was hidden; isVisible would also be false while only
    // the page around it is not shown.
    const bool showPanel = ui->m_pLayoutLeft->isHidden();
    ui->m_pLayoutLeft->setVisible(showPanel);
    const QString icon = showPanel ? QStringLiteral("preview/hide") : QStringLiteral("preview/show");
    ui->m_pBtnShow->setIcon(QIcon(skinImagePath(icon, true, QStringLiteral("svg"))));
}

// Puts the pop-up 5 pixels right of the button, or flush with the limit if it would cross it. With
// a width of 300, a right edge of 1500 gives 1505, while 1700 gives 1705 + 300 = 2005, so x
// becomes 1620.
int Widget_Playback::recordTypePopupX(int buttonRight, int popupWidth)
{
    // A fixed desktop width, as the pop-up has always been placed.
    const int x = buttonRight + 5;
    return x + popupWidth > 1920 ? 1920 - popupWidth : x;
}

void Widget_Playback::connectRecordTypePopup()
{
    ktRecordTYpeWidget *popup = m_DetailRecordTypePage;
    connect(ui->othersButton, &QAbstractButton::clicked, this, [this, popup] {
        // open can still be set when the pop-up has just closed under this very click. The click
        // then only clears the flag, so the button closes the pop-up instead of showing it again
        // at once.
        if (popup->open) {
            popup->open = false;
            return;
        }
        QPushButton *button = ui->othersButton;
        const QPoint topLeft = ui->m_pLeftFrame->mapToGlobal(button->geometry().topLeft());
        const int right = topLeft.x() + button->width();
        // The pop-up stands above the button, its bottom edge at the button's top.
        popup->move(recordTypePopupX(right, popup->width()), topLeft.y() - popup->height());
        popup->show();
        popup->open = true;
        qCDebug(lcPlaybackSide) << "m_DetailRecordTypePage size:" << popup->size();
    });
    connect(popup, &ktRecordTYpeWidget::pageClose, this, [this, popup] {
        QPushButton *button = ui->othersButton;
        const QRect area(button->mapToGlobal(QPoint(0, 0)), button->size());
        // With the cursor on the button, the flag is left for the click handler above to clear.
        if (!area.contains(QCursor::pos()))
            popup->open = false;
    });
    connect(popup, &Widget_DialogBase::doneRequest, this, [popup] { popup->hide(); });
    connect(popup, &ktRecordTYpeWidget::chkChange, this, [this](uint mask, bool ipc) {
        // The flag tells which side changed the types last: true for the pop-up, false for the
        // combo box. Each side passes its mask to the other, so both show the same selection.
        recordTypeChanged = true;
        ui->combo_RecordType->setRecordTypeMask(mask, ipc);
    });
    connect(ui->combo_RecordType, &CheckComboBox::chkChange, ui->combo_RecordType, [this, popup](uint mask) {
        recordTypeChanged = false;
        popup->setRecordTypeMask(int(mask), false);
    });
}
