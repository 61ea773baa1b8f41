#include "preview/ktpreviewui.h"

#include "comm/deviceiteminfo.h"
#include "comm/ktdevparamwrap.h"
#include "preview/ktpreview.h"
#include "preview/panels/previewtree.h"
#include "preview/ptz/previewptz.h"
#include "preview/ptz/ptzcontrolwidget.h"
#include "preview/views/previewtreelist.h"
#include "widgets/buttons/sstoolbutton.h"
#include "widgets/inputs/ktxpcombobox.h"
#include "widgets/inputs/previewdevlist.h"
#include "widgets/video/ktvolumewidget.h"

#include <QFont>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSortFilterProxyModel>
#include <QSpacerItem>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace KTPreviewUiForm {

// A bottom-bar button: 48 x 48 with a 48 x 48 icon.
SSToolButton *barButton(QWidget *parent, const char *name, bool checkable = false,
                        bool withIconSize = true)
{
    auto *button = new SSToolButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setMinimumSize(QSize(48, 48));
    button->setMaximumSize(QSize(48, 48));
    if (withIconSize)
        button->setIconSize(QSize(48, 48));
    button->setCheckable(checkable);
    return button;
}

QRadioButton *tabButton(QWidget *parent, const char *name)
{
    auto *button = new QRadioButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setIconSize(QSize(32, 32));
    return button;
}

QToolButton *streamButton(QWidget *parent, const char *name)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setMinimumWidth(100);
    button->setMaximumHeight(32);
    button->setIconSize(QSize(32, 32));
    button->setCheckable(true);
    return button;
}

KtVolumeWidget *popupRow(QWidget *parent, const char *name)
{
    auto *row = new KtVolumeWidget(parent);
    row->setObjectName(QString::fromLatin1(name));
    row->setFixedSize(250, 22);
    return row;
}

} // namespace KTPreviewUiForm

void KTPreviewUi::setupUi(KTPreview *page)
{
    if (page->objectName().isEmpty())
        page->setObjectName(QStringLiteral("KTPreview"));
    page->resize(1375, 754);

    auto *horizontalLayout_9 = new QHBoxLayout(page);
    horizontalLayout_9->setObjectName(QStringLiteral("horizontalLayout_9"));
    horizontalLayout_9->setSpacing(2);
    horizontalLayout_9->setContentsMargins(4, 4, 4, 0);

    // Left panel.
    m_pLeftWidget = new QWidget(page);
    m_pLeftWidget->setObjectName(QStringLiteral("m_pLeftWidget"));
    m_pLeftWidget->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Ignored);
    auto *verticalLayout_7 = new QVBoxLayout(m_pLeftWidget);
    verticalLayout_7->setObjectName(QStringLiteral("verticalLayout_7"));
    verticalLayout_7->setSpacing(0);
    verticalLayout_7->setContentsMargins(0, 0, 0, 0);
    auto *verticalLayout_6 = new QVBoxLayout();
    verticalLayout_6->setObjectName(QStringLiteral("verticalLayout_6"));
    verticalLayout_6->setSpacing(0);
    verticalLayout_6->setContentsMargins(0, 16, 0, 16);
    auto *horizontalLayout_2 = new QHBoxLayout();
    horizontalLayout_2->setObjectName(QStringLiteral("horizontalLayout_2"));
    horizontalLayout_2->setSpacing(5);
    m_pBtnGroup = KTPreviewUiForm::tabButton(m_pLeftWidget, "m_pBtnGroup");
    m_pBtnGroup->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_pBtnGroup->setLayoutDirection(Qt::RightToLeft);
    m_pBtnGroup->setAutoRepeatDelay(300);
    m_pBtnView = KTPreviewUiForm::tabButton(m_pLeftWidget, "m_pBtnView");
    m_pBtnPTZ = KTPreviewUiForm::tabButton(m_pLeftWidget, "m_pBtnPTZ");
    horizontalLayout_2->addWidget(m_pBtnGroup);
    horizontalLayout_2->addWidget(m_pBtnView);
    horizontalLayout_2->addWidget(m_pBtnPTZ);
    // The three tabs sit together at the left.
    horizontalLayout_2->addStretch(1);
    verticalLayout_6->addLayout(horizontalLayout_2);
    verticalLayout_7->addLayout(verticalLayout_6);

    m_pStackLeft = new QStackedWidget(m_pLeftWidget);
    m_pStackLeft->setObjectName(QStringLiteral("m_pStackLeft"));
    m_pStackLeft->setMinimumWidth(240);

    m_pWidgetGroup = new QWidget();
    m_pWidgetGroup->setObjectName(QStringLiteral("m_pWidgetGroup"));
    auto *verticalLayout_5 = new QVBoxLayout(m_pWidgetGroup);
    verticalLayout_5->setObjectName(QStringLiteral("verticalLayout_5"));
    verticalLayout_5->setSpacing(0);
    verticalLayout_5->setContentsMargins(0, 0, 0, 0);
    m_pListCh = new PreviewDevList(m_pWidgetGroup);
    m_pListCh->setObjectName(QStringLiteral("m_pListCh"));
    m_pListCh->setMinimumWidth(200);
    verticalLayout_5->addWidget(m_pListCh);
    m_FilterEdit = new QLineEdit(m_pWidgetGroup);
    m_FilterEdit->setObjectName(QStringLiteral("m_FilterEdit"));
    verticalLayout_5->addWidget(m_FilterEdit);
    m_pGroupTree = new PreviewTree(m_pWidgetGroup);
    m_pGroupTree->setObjectName(QStringLiteral("m_pGroupTree"));
    m_pGroupTree->setMinimumWidth(200);
    m_pGroupTree->setTextElideMode(Qt::ElideNone);
    m_pGroupTree->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_pGroupTree->setHeaderHidden(true);
    m_pGroupTree->header()->setStretchLastSection(false);
    verticalLayout_5->addWidget(m_pGroupTree);
    m_pStackLeft->addWidget(m_pWidgetGroup);

    m_pWidgetView = new QWidget();
    m_pWidgetView->setObjectName(QStringLiteral("m_pWidgetView"));
    auto *viewLayout = new QVBoxLayout(m_pWidgetView);
    viewLayout->setContentsMargins(0, 0, 0, 0);
    m_pListView = new previewtreelist(m_pWidgetView);
    m_pListView->setObjectName(QStringLiteral("m_pListView"));
    m_pListView->setMinimumWidth(240);
    QFont viewFont = m_pListView->font();
    viewFont.setPointSize(9);
    m_pListView->setFont(viewFont);
    m_pListView->setSizeAdjustPolicy(QAbstractScrollArea::AdjustToContents);
    m_pListView->setHeaderHidden(true);
    viewLayout->addWidget(m_pListView);
    m_pStackLeft->addWidget(m_pWidgetView);

    m_pWidgetPTZ = new QWidget();
    m_pWidgetPTZ->setObjectName(QStringLiteral("m_pWidgetPTZ"));
    auto *ptzLayout = new QVBoxLayout(m_pWidgetPTZ);
    ptzLayout->setContentsMargins(0, 0, 0, 0);
    m_pPtzControl = new PTZControlWidget(m_pWidgetPTZ);
    m_pPtzControl->setObjectName(QStringLiteral("m_pPtzControl"));
    m_pPtzControl->setMinimumWidth(200);
    ptzLayout->addWidget(m_pPtzControl);
    m_pPtzNewIPCControl = new previewPTZ(m_pWidgetPTZ);
    m_pPtzNewIPCControl->setObjectName(QStringLiteral("m_pPtzNewIPCControl"));
    m_pPtzNewIPCControl->setMinimumWidth(200);
    ptzLayout->addWidget(m_pPtzNewIPCControl);
    m_pStackLeft->addWidget(m_pWidgetPTZ);
    verticalLayout_7->addWidget(m_pStackLeft);
    horizontalLayout_9->addWidget(m_pLeftWidget, 2);

    m_pBtnShow = new QToolButton(page);
    m_pBtnShow->setObjectName(QStringLiteral("m_pBtnShow"));
    m_pBtnShow->setMaximumWidth(10);
    m_pBtnShow->setIconSize(QSize(16, 16));
    m_pBtnShow->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    horizontalLayout_9->addWidget(m_pBtnShow);

    // Right column.
    auto *verticalLayout_2 = new QVBoxLayout();
    verticalLayout_2->setObjectName(QStringLiteral("verticalLayout_2"));
    verticalLayout_2->setSpacing(4);
    verticalLayout_2->setContentsMargins(0, 0, 0, 0);

    frame = new QFrame(page);
    frame->setObjectName(QStringLiteral("frame"));
    frame->setMinimumHeight(60);
    frame->setFrameShape(QFrame::StyledPanel);
    frame->setFrameShadow(QFrame::Raised);
    auto *streamRow = new QHBoxLayout(frame);
    m_pBtnMainStream = KTPreviewUiForm::streamButton(frame, "m_pBtnMainStream");
    m_pBtnSubStream = KTPreviewUiForm::streamButton(frame, "m_pBtnSubStream");
    m_pBtnMobileStream = KTPreviewUiForm::streamButton(frame, "m_pBtnMobileStream");
    streamRow->addWidget(m_pBtnMainStream);
    streamRow->addWidget(m_pBtnSubStream);
    streamRow->addWidget(m_pBtnMobileStream);
    streamRow->addStretch(1);
    verticalLayout_2->addWidget(frame);

    m_pStackRight = new QStackedWidget(page);
    m_pStackRight->setObjectName(QStringLiteral("m_pStackRight"));
    m_pStackRight->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    m_pStackRight->setFrameShape(QFrame::NoFrame);
    verticalLayout_2->addWidget(m_pStackRight, 1);

    m_pControlBar = new QFrame(page);
    m_pControlBar->setObjectName(QStringLiteral("m_pControlBar"));
    m_pControlBar->setMinimumHeight(55);
    m_pControlBar->setFrameShape(QFrame::StyledPanel);
    m_pControlBar->setFrameShadow(QFrame::Raised);
    auto *bar = new QHBoxLayout(m_pControlBar);
    bar->setContentsMargins(4, 0, 4, 0);

    m_pBtnVolume = KTPreviewUiForm::barButton(m_pControlBar, "m_pBtnVolume");
    m_pBtnOpenAll = KTPreviewUiForm::barButton(m_pControlBar, "m_pBtnOpenAll");
    m_pBtnStopAll = KTPreviewUiForm::barButton(m_pControlBar, "m_pBtnStopAll");
    m_pBtnRBLight = KTPreviewUiForm::barButton(m_pControlBar, "m_pBtnRBLight", true);
    m_pBtnLight = KTPreviewUiForm::barButton(m_pControlBar, "m_pBtnLight", true);
    m_pBtnBuzzer = KTPreviewUiForm::barButton(m_pControlBar, "m_pBtnBuzzer", true);
    m_pBtnDevTalk = KTPreviewUiForm::barButton(m_pControlBar, "m_pBtnDevTalk", false, false);
    for (QWidget *button : {static_cast<QWidget *>(m_pBtnVolume), static_cast<QWidget *>(m_pBtnOpenAll),
                            static_cast<QWidget *>(m_pBtnStopAll), static_cast<QWidget *>(m_pBtnRBLight),
                            static_cast<QWidget *>(m_pBtnLight), static_cast<QWidget *>(m_pBtnBuzzer),
                            static_cast<QWidget *>(m_pBtnDevTalk)})
        bar->addWidget(button);

    m_pComSwitch = new KTXPComboBox(m_pControlBar);
    m_pComSwitch->setObjectName(QStringLiteral("m_pComSwitch"));
    m_pComSwitch->setMinimumSize(QSize(100, 32));
    m_pComSwitch->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto *tourRow = new QHBoxLayout();
    tourRow->setContentsMargins(4, 0, 0, 0);
    tourRow->addWidget(m_pComSwitch);
    m_pBtnAutoSwitchScreen = KTPreviewUiForm::barButton(m_pControlBar, "m_pBtnAutoSwitchScreen");
    tourRow->addWidget(m_pBtnAutoSwitchScreen);
    bar->addLayout(tourRow);

    m_pBtnPrve = KTPreviewUiForm::barButton(m_pControlBar, "m_pBtnPrve");
    m_pEditPage = new QLineEdit(m_pControlBar);
    m_pEditPage->setObjectName(QStringLiteral("m_pEditPage"));
    m_pEditPage->setFixedWidth(50);
    m_pEditPage->setMinimumHeight(32);
    m_pEditPage->setMaxLength(3);
    m_pLabPage = new QLabel(m_pControlBar);
    m_pLabPage->setObjectName(QStringLiteral("m_pLabPage"));
    m_pLabPage->setFixedWidth(20);
    m_pBtnNext = KTPreviewUiForm::barButton(m_pControlBar, "m_pBtnNext");
    bar->addWidget(m_pBtnPrve, 1);
    bar->addWidget(m_pEditPage, 1);
    bar->addWidget(m_pLabPage, 1);
    bar->addWidget(m_pBtnNext, 1);
    bar->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));

    auto *modeRow = new QHBoxLayout();
    modeRow->setSpacing(11);
    m_peasyMode = KTPreviewUiForm::barButton(m_pControlBar, "m_peasyMode");
    m_pComSwitchScale = new KTXPComboBox(m_pControlBar);
    m_pComSwitchScale->setObjectName(QStringLiteral("m_pComSwitchScale"));
    m_pComSwitchScale->setMinimumSize(QSize(100, 32));
    modeRow->addWidget(m_peasyMode);
    modeRow->addWidget(m_pComSwitchScale);
    bar->addLayout(modeRow);

    auto *viewRow = new QHBoxLayout();
    viewRow->setSpacing(4);
    m_pBtnLayout = KTPreviewUiForm::barButton(m_pControlBar, "m_pBtnLayout");
    m_pBtnSaveView = KTPreviewUiForm::barButton(m_pControlBar, "m_pBtnSaveView");
    m_pBtnFullScreen = KTPreviewUiForm::barButton(m_pControlBar, "m_pBtnFullScreen");
    viewRow->addWidget(m_pBtnLayout);
    viewRow->addWidget(m_pBtnSaveView);
    viewRow->addWidget(m_pBtnFullScreen);
    bar->addLayout(viewRow);
    bar->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    verticalLayout_2->addWidget(m_pControlBar);

    m_pvolControl = new QFrame(page);
    m_pvolControl->setObjectName(QStringLiteral("m_pvolControl"));
    m_pvolControl->setFixedHeight(32);
    m_pvolControl->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    m_pvolControl->setFrameShape(QFrame::StyledPanel);
    m_pvolControl->setFrameShadow(QFrame::Raised);
    auto *popupLayout = new QHBoxLayout(m_pvolControl);
    popupLayout->setContentsMargins(20, 0, 20, 10);
    popupLayout->setSpacing(0);
    m_volWid = KTPreviewUiForm::popupRow(m_pvolControl, "m_volWid");
    m_LightWid = KTPreviewUiForm::popupRow(m_pvolControl, "m_LightWid");
    m_AudioAlarmWid = KTPreviewUiForm::popupRow(m_pvolControl, "m_AudioAlarmWid");
    popupLayout->addWidget(m_volWid);
    popupLayout->addWidget(m_LightWid);
    popupLayout->addWidget(m_AudioAlarmWid);
    popupLayout->addStretch(1);
    verticalLayout_2->addWidget(m_pvolControl);
    horizontalLayout_9->addLayout(verticalLayout_2, 8);

    m_pShowFace = new QToolButton(page);
    m_pShowFace->setObjectName(QStringLiteral("m_pShowFace"));
    m_pShowFace->setMaximumWidth(10);
    m_pShowFace->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    horizontalLayout_9->addWidget(m_pShowFace);

    // Keyboard focus order.
    const QList<QWidget *> focusOrder = {
        m_pBtnOpenAll, m_pListCh,  m_pListView,   m_pGroupTree,           m_pBtnShow,
        m_pBtnVolume,  m_pBtnView, m_pBtnPTZ,     m_pBtnGroup,            m_pBtnStopAll,
        m_pComSwitch,  m_pBtnAutoSwitchScreen,    m_pBtnPrve,             m_pEditPage,
        m_pBtnNext,    m_pComSwitchScale,         m_pBtnLayout,           m_pBtnSaveView,
        m_pBtnFullScreen};
    for (int i = 1; i < focusOrder.size(); ++i)
        QWidget::setTabOrder(focusOrder.at(i - 1), focusOrder.at(i));

    retranslateUi(page);
    m_pStackLeft->setCurrentIndex(0);
    QMetaObject::connectSlotsByName(page);
}

void KTPreviewUi::retranslateUi(KTPreview *page)
{
    page->setWindowTitle(QStringLiteral("Form"));
    m_pBtnMainStream->setText(QStringLiteral("MainStream"));
    m_pBtnSubStream->setText(QStringLiteral("SubStream"));
    m_pBtnMobileStream->setText(QStringLiteral("MobileStream"));
    m_pComSwitchScale->clear();
    m_pComSwitchScale->addItems({QStringLiteral("Stretch"), QStringLiteral("Original"),
                                 QStringLiteral("4:3"), QStringLiteral("16:9")});
    m_pShowFace->setText(QStringLiteral("..."));
}
