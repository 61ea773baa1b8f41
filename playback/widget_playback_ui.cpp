/*
 * Builds the complete widget tree of the playback page and keeps a pointer to each created widget
 * and layout in the struct's members. Small templates create an object, name it and return it, so
 * setupUi reads from the outer containers to the inner fields. The page is split into a side panel
 * and a larger stack on its right; the panel's own stack and the right one both hold video,
 * pictures and tags, added in that order. retranslateUi sets the captions once everything exists,
 * and slots are matched to object names last. setupUi runs once per page, because a widget accepts
 * only one layout.
 */
#include "playback/widget_playback_ui.h"

#include "playback/checkcombobox.h"
#include "playback/ktpicplaybackwidget.h"
#include "playback/perioddatetimeedit.h"
#include "widgets/buttons/sstoolbutton.h"
#include "widgets/inputs/ktdatetimeedit.h"
#include "widgets/tables/kttreeview.h"
#include "widgets/video/ktvolumewidget.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace Ui {

namespace {

// The parent passed in owns the widget and deletes it. Stack pages and the contents of the scroll
// area are made with a null parent and get one when addWidget or setWidget takes them, so an early
// return between those two steps would leak them.
template <typename T>
T *playbackFormWidget(QWidget *parent, const char *name)
{
    auto *widget = new T(parent);
    widget->setObjectName(QLatin1String(name));
    return widget;
}

// Makes a layout that belongs to nothing yet. It has to be handed to addLayout of another layout,
// which becomes its parent. Widgets put into it are created with their final parent widget
// already, so nesting it later moves none of them.
template <typename L>
L *playbackFormLayout(const char *name)
{
    auto *layout = new L;
    layout->setObjectName(QLatin1String(name));
    return layout;
}

// Passing the owner to the constructor installs the layout on that widget at once. Qt refuses a
// second layout on the same widget with a warning, so an owner may be passed here only once.
template <typename L>
L *playbackFormLayout(QWidget *owner, const char *name)
{
    auto *layout = new L(owner);
    layout->setObjectName(QLatin1String(name));
    return layout;
}

// StyledPanel leaves the drawing of the border to the current style, so these frames change with
// it.
void playbackFormPanel(QFrame *frame)
{
    frame->setFrameShape(QFrame::StyledPanel);
    frame->setFrameShadow(QFrame::Raised);
}

} // namespace

// Containers come before their children, which need them as parents. The order of the addWidget
// and addLayout calls decides the place on screen in the box layouts and the page index in the
// stacks, so moving one of these calls changes what the user sees or which page an index selects.
void Widget_Playback::setupUi(QFrame *page)
{
    // A name set by the caller is kept, so style rules that select the page by that name go on
    // matching.
    if (page->objectName().isEmpty())
        page->setObjectName(QStringLiteral("Widget_Playback"));
    // Only a starting size; a layout around the page or a later resize overrides it.
    page->resize(1246, 572);
    // Clears the page's own style sheet; rules set on a parent or on the application still apply.
    page->setStyleSheet(QString());

    horizontalLayout = playbackFormLayout<QHBoxLayout>(page, "horizontalLayout");
    horizontalLayout->setSpacing(2);
    horizontalLayout->setContentsMargins(3, 3, 3, 3);

    // Side panel.
    m_pLayoutLeft = playbackFormWidget<QFrame>(page, "m_pLayoutLeft");
    // A floor under the panel's width, which holds even when its stretch share of a narrow page
    // would be less.
    m_pLayoutLeft->setMinimumWidth(210);
    m_pLayoutLeft->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    playbackFormPanel(m_pLayoutLeft);
    verticalLayout_2 = playbackFormLayout<QVBoxLayout>(m_pLayoutLeft, "verticalLayout_2");
    verticalLayout_2->setSpacing(3);
    verticalLayout_2->setContentsMargins(3, 3, 3, 3);

    // The three radio buttons share m_pLayoutLeft as parent, and Qt makes radio buttons with a
    // common parent exclusive by default, so they work as one group without a QButtonGroup. Giving
    // one of them another parent would break that. None is checked here.
    horizontalLayout_4 = playbackFormLayout<QHBoxLayout>("horizontalLayout_4");
    const QMargins defaultMargins = horizontalLayout_4->contentsMargins();
    horizontalLayout_4->setContentsMargins(defaultMargins.left(), 0, 0, 0);
    m_pRadioVideo = playbackFormWidget<QRadioButton>(m_pLayoutLeft, "m_pRadioVideo");
    m_pRadioImage = playbackFormWidget<QRadioButton>(m_pLayoutLeft, "m_pRadioImage");
    m_pRadioTag = playbackFormWidget<QRadioButton>(m_pLayoutLeft, "m_pRadioTag");
    for (QRadioButton *radio : {m_pRadioVideo, m_pRadioImage, m_pRadioTag}) {
        radio->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        horizontalLayout_4->addWidget(radio);
    }
    verticalLayout_2->addLayout(horizontalLayout_4);

    m_ptreestackedwidget = playbackFormWidget<QStackedWidget>(m_pLayoutLeft, "m_ptreestackedwidget");

    // Video view of the side panel.
    m_pVideoBack = playbackFormWidget<QWidget>(nullptr, "m_pVideoBack");
    // One column: the filter line in row 0 and the frame below it in row 1. Spacing 0 leaves no
    // gap between them. The picture view below is laid out the same way.
    gridLayout = playbackFormLayout<QGridLayout>(m_pVideoBack, "gridLayout");
    gridLayout->setSpacing(0);
    m_fiterChannel = playbackFormWidget<QLineEdit>(m_pVideoBack, "m_fiterChannel");
    gridLayout->addWidget(m_fiterChannel, 0, 0);
    m_pLeftFrame = playbackFormWidget<QFrame>(m_pVideoBack, "m_pLeftFrame");
    m_pLeftFrame->setMinimumSize(20, 50);
    playbackFormPanel(m_pLeftFrame);
    // verticalLayout_6 is the frame's own layout; verticalLayout_4 is nested in it and stacks each
    // caption directly above its field.
    verticalLayout_6 = playbackFormLayout<QVBoxLayout>(m_pLeftFrame, "verticalLayout_6");
    verticalLayout_4 = playbackFormLayout<QVBoxLayout>("verticalLayout_4");
    label_4 = playbackFormWidget<QLabel>(m_pLeftFrame, "label_4");
    verticalLayout_4->addWidget(label_4);
    combo_StreamType = playbackFormWidget<QComboBox>(m_pLeftFrame, "combo_StreamType");
    verticalLayout_4->addWidget(combo_StreamType);
    label_5 = playbackFormWidget<QLabel>(m_pLeftFrame, "label_5");
    verticalLayout_4->addWidget(label_5);
    horizontalLayout_3 = playbackFormLayout<QHBoxLayout>("horizontalLayout_3");
    combo_RecordType = playbackFormWidget<CheckComboBox>(m_pLeftFrame, "combo_RecordType");
    // Needed for the text set in retranslateUi: setCurrentText on an editable combo box writes
    // into the edit line, while on a fixed one it only selects an item that already exists, and
    // the list is still empty here.
    combo_RecordType->setEditable(true);
    // The width hint comes from the minimum contents length and not from the longest entry, so a
    // long entry does not widen the side panel.
    combo_RecordType->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    // Stretch 2 against 1 for the button beside it: of 180 pixels to share, the combo box gets 120
    // and the button 60, as far as their size hints allow.
    horizontalLayout_3->addWidget(combo_RecordType, 2);
    othersButton = playbackFormWidget<QPushButton>(m_pLeftFrame, "othersButton");
    horizontalLayout_3->addWidget(othersButton, 1);
    verticalLayout_4->addLayout(horizontalLayout_3);
    label_6 = playbackFormWidget<QLabel>(m_pLeftFrame, "label_6");
    verticalLayout_4->addWidget(label_6);
    periodLineEdit = playbackFormWidget<periodDateTimeEdit>(m_pLeftFrame, "periodLineEdit");
    verticalLayout_4->addWidget(periodLineEdit);
    verticalLayout_6->addLayout(verticalLayout_4);
    gridLayout->addWidget(m_pLeftFrame, 1, 0);
    m_ptreestackedwidget->addWidget(m_pVideoBack);

    // Picture view of the side panel.
    m_pPicBack = playbackFormWidget<QWidget>(nullptr, "m_pPicBack");
    gridLayout_3 = playbackFormLayout<QGridLayout>(m_pPicBack, "gridLayout_3");
    gridLayout_3->setSpacing(0);
    m_PicFilter = playbackFormWidget<QLineEdit>(m_pPicBack, "m_PicFilter");
    gridLayout_3->addWidget(m_PicFilter, 0, 0);
    m_pPicframe = playbackFormWidget<QFrame>(m_pPicBack, "m_pPicframe");
    m_pPicframe->setMinimumSize(20, 50);
    playbackFormPanel(m_pPicframe);
    // Nothing is added to this layout in setupUi. Without margins or spacing, a widget placed in
    // it later fills the frame up to its border.
    verticalLayout_5 = playbackFormLayout<QVBoxLayout>(m_pPicframe, "verticalLayout_5");
    verticalLayout_5->setSpacing(0);
    verticalLayout_5->setContentsMargins(0, 0, 0, 0);
    gridLayout_3->addWidget(m_pPicframe, 1, 0);
    m_ptreestackedwidget->addWidget(m_pPicBack);

    // Tag view of the side panel.
    m_pTagBack = playbackFormWidget<QWidget>(nullptr, "m_pTagBack");
    gridLayout_5 = playbackFormLayout<QGridLayout>(m_pTagBack, "gridLayout_5");
    gridLayout_5->setSpacing(0);
    m_TagFilter = playbackFormWidget<QLineEdit>(m_pTagBack, "m_TagFilter");
    gridLayout_5->addWidget(m_TagFilter, 0, 0);
    m_pTagTreeView = playbackFormWidget<KtTreeView>(m_pTagBack, "m_pTagTreeView");
    gridLayout_5->addWidget(m_pTagTreeView, 1, 0);
    // Rows 2 to 5 alternate caption and date field, and the keyword row follows in row 6.
    // Inserting a row here means renumbering those below it.
    label = playbackFormWidget<QLabel>(m_pTagBack, "label");
    gridLayout_5->addWidget(label, 2, 0);
    m_pDateStart = playbackFormWidget<KtDateTimeEdit>(m_pTagBack, "m_pDateStart");
    gridLayout_5->addWidget(m_pDateStart, 3, 0);
    label_2 = playbackFormWidget<QLabel>(m_pTagBack, "label_2");
    gridLayout_5->addWidget(label_2, 4, 0);
    m_pDateEnd = playbackFormWidget<KtDateTimeEdit>(m_pTagBack, "m_pDateEnd");
    gridLayout_5->addWidget(m_pDateEnd, 5, 0);
    // Both ends of the time range get the same settings. In the format MM is the month and mm the
    // minute, and HH counts from 00 to 23.
    for (KtDateTimeEdit *edit : {m_pDateStart, m_pDateEnd}) {
        edit->setMinimumSize(180, 20);
        edit->setCalendarPopup(true);
        edit->setDisplayFormat(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    }
    horizontalLayout_5 = playbackFormLayout<QHBoxLayout>("horizontalLayout_5");
    // The keyword's box keeps apart from its caption and from the end time.
    horizontalLayout_5->setSpacing(8);
    horizontalLayout_5->setContentsMargins(0, 4, 0, 0);
    label_3 = playbackFormWidget<QLabel>(m_pTagBack, "label_3");
    horizontalLayout_5->addWidget(label_3);
    m_pLinekeyword = playbackFormWidget<QLineEdit>(m_pTagBack, "m_pLinekeyword");
    horizontalLayout_5->addWidget(m_pLinekeyword);
    gridLayout_5->addLayout(horizontalLayout_5, 6, 0);
    m_ptreestackedwidget->addWidget(m_pTagBack);

    // The stack sits between the radio row and the search buttons, so switching the view leaves
    // both of these in place.
    verticalLayout_2->addWidget(m_ptreestackedwidget);

    verticalLayout = playbackFormLayout<QVBoxLayout>("verticalLayout");
    verticalLayout->setSpacing(10);
    horizontalLayout_31 = playbackFormLayout<QHBoxLayout>("horizontalLayout_31");
    m_pSearchConfigLab = playbackFormWidget<QLabel>(m_pLayoutLeft, "m_pSearchConfigLab");
    horizontalLayout_31->addWidget(m_pSearchConfigLab);
    m_pBtnSearchConfig = playbackFormWidget<QPushButton>(m_pLayoutLeft, "m_pBtnSearchConfig");
    m_pBtnSearchConfig->setMinimumHeight(25);
    m_pBtnSearchConfig->setIconSize(QSize(20, 20));
    horizontalLayout_31->addWidget(m_pBtnSearchConfig);
    verticalLayout->addLayout(horizontalLayout_31);
    m_pBtnSearch = playbackFormWidget<QPushButton>(m_pLayoutLeft, "m_pBtnSearch");
    m_pBtnSearch->setMinimumHeight(25);
    m_pBtnSearch->setIconSize(QSize(20, 20));
    verticalLayout->addWidget(m_pBtnSearch);
    verticalLayout_2->addLayout(verticalLayout);

    // Stretch 1 here and 4 for the right side. At the starting width of 1246, margins of 6 and
    // spacing of 2 leave 1238 pixels, so the panel would get about 247 and the right side about
    // 990, unless a size hint or minimum demands more.
    horizontalLayout->addWidget(m_pLayoutLeft, 1);

    // Right side: the windows with their button bar, the pictures, the tags.
    m_pshowstackedwidget = playbackFormWidget<QStackedWidget>(page, "m_pshowstackedwidget");
    m_pshowstackedwidget->setMinimumSize(0, 0);

    m_pVideoWidget = playbackFormWidget<QWidget>(nullptr, "m_pVideoWidget");
    gridLayout_2 = playbackFormLayout<QGridLayout>(m_pVideoWidget, "gridLayout_2");
    // A strip at most 10 pixels wide in column 0, left of the windows and the button bar in column
    // 1.
    m_pBtnShow = playbackFormWidget<QToolButton>(m_pVideoWidget, "m_pBtnShow");
    m_pBtnShow->setMaximumWidth(10);
    gridLayout_2->addWidget(m_pBtnShow, 0, 0);
    m_pLayoutRight = playbackFormLayout<QVBoxLayout>("m_pLayoutRight");
    m_pLayoutRight->setSpacing(0);
    const QMargins rightMargins = m_pLayoutRight->contentsMargins();
    m_pLayoutRight->setContentsMargins(rightMargins.left(), 0, rightMargins.right(), rightMargins.bottom());
    // Gets no pages in setupUi, so its currentIndex() is -1 until one is added.
    m_pVideosStackedWidget = playbackFormWidget<QStackedWidget>(m_pVideoWidget, "m_pVideosStackedWidget");
    m_pLayoutRight->addWidget(m_pVideosStackedWidget);
    m_pControlBar = playbackFormWidget<QFrame>(m_pVideoWidget, "m_pControlBar");
    // Equal minimum and maximum fix the bar's height at 60, so extra height goes to the windows
    // above it.
    m_pControlBar->setMinimumHeight(60);
    m_pControlBar->setMaximumHeight(60);
    m_pControlBar->setAutoFillBackground(true);
    playbackFormPanel(m_pControlBar);
    horizontalLayout_2 = playbackFormLayout<QHBoxLayout>(m_pControlBar, "horizontalLayout_2");
    horizontalLayout_2->setSpacing(0);
    horizontalLayout_2->setContentsMargins(0, 0, 0, 0);
    // Creates a button and appends it to the bar in one step, so the order of the calls below is
    // the order from left to right. It reads m_pControlBar and horizontalLayout_2 through this, so
    // both must be set before the first call.
    auto barButton = [this](const char *name) {
        auto *button = playbackFormWidget<SSToolButton>(m_pControlBar, name);
        horizontalLayout_2->addWidget(button);
        return button;
    };
    m_pBtnDownload = barButton("m_pBtnDownload");
    m_pBtnPlaySmart = barButton("m_pBtnPlaySmart");
    m_pBtnClipVideo = barButton("m_pBtnClipVideo");
    m_pBtnPlay = barButton("m_pBtnPlay");
    // A checkable button flips its checked state on every click. No button group ties it to the
    // other checkable ones, so checking one does not uncheck another here.
    m_pBtnPlay->setCheckable(true);
    m_pBtnStop = barButton("m_pBtnStop");
    m_pBtnStop->setCheckable(true);
    m_pBtnPlayControl = barButton("m_pBtnPlayControl");
    m_pBtnReverse = barButton("m_pBtnReverse");
    m_pBtnSlower = barButton("m_pBtnSlower");
    m_pBtnFaster = barButton("m_pBtnFaster");
    m_pBtnPlaySingle = barButton("m_pBtnPlaySingle");
    m_pBtnSound = barButton("m_pBtnSound");
    m_volWid = playbackFormWidget<KtVolumeWidget>(m_pControlBar, "m_volWid");
    horizontalLayout_2->addWidget(m_volWid);
    // This spacer and the two further on take up spare width and divide the bar into groups:
    // playback and volume, search and all-window buttons, layout and full screen, and the two
    // small buttons at the right end. They shrink to nothing when the bar is narrow.
    horizontalLayout_2->addStretch();
    m_pBtnSmartSearch = barButton("m_pBtnSmartSearch");
    m_pBtnPlayAll = barButton("m_pBtnPlayAll");
    m_pBtnStopAll = barButton("m_pBtnStopAll");
    m_pBtnStopAll->setCheckable(true);
    m_pBtnFisheye = barButton("m_pBtnFisheye");
    horizontalLayout_2->addStretch();
    m_pBtnLayoutMenu = barButton("m_pBtnLayoutMenu");
    m_pBtnFullScreen = barButton("m_pBtnFullScreen");
    horizontalLayout_2->addStretch();
    smarttoolbtn = playbackFormWidget<QToolButton>(m_pControlBar, "smarttoolbtn");
    smarttoolbtn->setMinimumSize(20, 20);
    smarttoolbtn->setMaximumSize(20, 20);
    horizontalLayout_2->addWidget(smarttoolbtn);
    ClearToolbtn = playbackFormWidget<QToolButton>(m_pControlBar, "ClearToolbtn");
    ClearToolbtn->setMinimumSize(20, 20);
    ClearToolbtn->setMaximumSize(20, 20);
    horizontalLayout_2->addWidget(ClearToolbtn);
    m_pLayoutRight->addWidget(m_pControlBar);
    gridLayout_2->addLayout(m_pLayoutRight, 0, 1);
    m_pshowstackedwidget->addWidget(m_pVideoWidget);

    m_pPicWidget = playbackFormWidget<QWidget>(nullptr, "m_pPicWidget");
    gridLayout_4 = playbackFormLayout<QGridLayout>(m_pPicWidget, "gridLayout_4");
    scrollArea_2 = playbackFormWidget<QScrollArea>(m_pPicWidget, "scrollArea_2");
    // Lets the scroll area resize its contents to the viewport; otherwise the contents would keep
    // their own size when the page grows.
    scrollArea_2->setWidgetResizable(true);
    scrollAreaWidgetContents_3 = playbackFormWidget<QWidget>(nullptr, "scrollAreaWidgetContents_3");
    // The layout has to be on the contents widget before setWidget is called below; QScrollArea
    // does not show contents whose layout is added afterwards.
    verticalLayout_7 = playbackFormLayout<QVBoxLayout>(scrollAreaWidgetContents_3, "verticalLayout_7");
    verticalLayout_7->setSpacing(0);
    verticalLayout_7->setContentsMargins(0, 0, 0, 0);
    m_pSearchPlayBackPic = playbackFormWidget<KTPicPlayBackWidget>(scrollAreaWidgetContents_3, "m_pSearchPlayBackPic");
    verticalLayout_7->addWidget(m_pSearchPlayBackPic);
    scrollArea_2->setWidget(scrollAreaWidgetContents_3);
    gridLayout_4->addWidget(scrollArea_2, 0, 0);
    // Three nested layouts form the bar in row 1 under the pictures; the controls themselves sit
    // in the innermost, horizontalLayout_6.
    horizontalLayout_7 = playbackFormLayout<QHBoxLayout>("horizontalLayout_7");
    horizontalLayout_7->setSpacing(3);
    verticalLayout_3 = playbackFormLayout<QVBoxLayout>("verticalLayout_3");
    verticalLayout_3->setSpacing(2);
    horizontalLayout_6 = playbackFormLayout<QHBoxLayout>("horizontalLayout_6");
    m_SelCheckAll = playbackFormWidget<QCheckBox>(m_pPicWidget, "m_SelCheckAll");
    horizontalLayout_6->addWidget(m_SelCheckAll);
    m_pBtnBackup = playbackFormWidget<SSToolButton>(m_pPicWidget, "m_pBtnBackup");
    m_pBtnBackup->setMinimumSize(24, 24);
    m_pBtnBackup->setMaximumSize(24, 24);
    horizontalLayout_6->addWidget(m_pBtnBackup);
    // Together with the stretch after m_pBtnLast this holds the paging controls in the middle of
    // the remaining width, with the check box and backup button at the left edge.
    horizontalLayout_6->addStretch();
    m_pBtnFirst = playbackFormWidget<QToolButton>(m_pPicWidget, "m_pBtnFirst");
    horizontalLayout_6->addWidget(m_pBtnFirst);
    m_pBtnPrev = playbackFormWidget<QToolButton>(m_pPicWidget, "m_pBtnPrev");
    horizontalLayout_6->addWidget(m_pBtnPrev);
    m_pEditPage = playbackFormWidget<QLineEdit>(m_pPicWidget, "m_pEditPage");
    m_pEditPage->setMinimumSize(100, 23);
    m_pEditPage->setMaximumWidth(100);
    horizontalLayout_6->addWidget(m_pEditPage);
    // Stands right after the page edit so that the two read as one: 2 in the edit and /5 here show
    // 2/5.
    m_pLabPage = playbackFormWidget<QLabel>(m_pPicWidget, "m_pLabPage");
    m_pLabPage->setMinimumHeight(25);
    horizontalLayout_6->addWidget(m_pLabPage);
    m_pBtnNext = playbackFormWidget<QToolButton>(m_pPicWidget, "m_pBtnNext");
    horizontalLayout_6->addWidget(m_pBtnNext);
    m_pBtnLast = playbackFormWidget<QToolButton>(m_pPicWidget, "m_pBtnLast");
    horizontalLayout_6->addWidget(m_pBtnLast);
    horizontalLayout_6->addStretch();
    verticalLayout_3->addLayout(horizontalLayout_6);
    horizontalLayout_7->addLayout(verticalLayout_3);
    gridLayout_4->addLayout(horizontalLayout_7, 1, 0);
    m_pshowstackedwidget->addWidget(m_pPicWidget);

    m_pTagWidget = playbackFormWidget<QWidget>(nullptr, "m_pTagWidget");
    gridLayout_6 = playbackFormLayout<QGridLayout>(m_pTagWidget, "gridLayout_6");
    tagTableView = playbackFormWidget<QTableView>(m_pTagWidget, "tagTableView");
    gridLayout_6->addWidget(tagTableView, 0, 0);
    m_pshowstackedwidget->addWidget(m_pTagWidget);

    horizontalLayout->addWidget(m_pshowstackedwidget, 4);

    // Must follow the creation of all widgets, since it dereferences their pointers without a
    // check.
    retranslateUi(page);
    m_ptreestackedwidget->setCurrentIndex(0);
    m_pshowstackedwidget->setCurrentIndex(0);
    // Connects slots of the page named on_objectName_signalName to the children with those names.
    // It searches the children present at this moment, so it has to come after every widget is
    // named and has its place under the page. Renaming a widget cuts such a connection without a
    // compile error.
    QMetaObject::connectSlotsByName(page);
}

// Can be called again after a change of language, but it also puts the record type back to the
// text for All and the page label back to /1, so a caller that shows other values has to set them
// again.
void Widget_Playback::retranslateUi(QFrame *page)
{
    // The context string has to match the one in the translation files; for a text without a
    // translation, translate returns the source text.
    auto tr = [](const char *text) { return QCoreApplication::translate("Widget_Playback", text); };
    page->setWindowTitle(tr("Form"));
    label_4->setText(tr("Stream Type"));
    label_5->setText(tr("Record Type"));
    combo_RecordType->setCurrentText(tr("All"));
    othersButton->setText(tr(">>"));
    label_6->setText(tr("Time"));
    label->setText(tr("Start Time"));
    label_2->setText(tr("End Time"));
    label_3->setText(tr("Keyword"));
    m_pSearchConfigLab->setText(tr("Search Config"));
    m_pBtnSearch->setText(tr("Search"));
    m_SelCheckAll->setText(tr("Select All"));
    m_pLabPage->setText(QStringLiteral("/1"));
}

} // namespace Ui
