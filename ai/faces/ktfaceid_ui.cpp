// The widget tree of the face search page, its designer texts, and the slots
// that put a device's results on screen.
#include "ai/faces/ktfaceid.h"

#include "ai/faces/ktcomparepicwidget.h"
#include "ai/faces/ktfacepicwidget.h"
#include "ai/faces/ktfaceplaybackwidget.h"
#include "ai/faces/ktsearchpicwidget.h"
#include "comm/deviceiteminfo.h"
#include "widgets/buttons/ktfacedevbtn.h"
#include "widgets/buttons/sstoolbutton.h"
#include "widgets/inputs/ktdatetimeedit.h"
#include "widgets/inputs/ktxpcombobox.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QSlider>
#include <QStackedWidget>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>

namespace {

// Margins as the designer writes them: -1 keeps the style's default side.
void setMargins(QLayout *layout, int left, int top, int right, int bottom)
{
    // Qt reads a negative side as unset: a layout set directly on a widget then takes the style's
    // margin, while a layout nested in another takes 0. The layouts passed in below are nested
    // ones.
    layout->setContentsMargins(left, top, right, bottom);
}

// Hands the object back with its own type, so a widget can be created, named and assigned in one
// expression. The name has uses at run time: connectSlotsByName finds children by it, and style
// sheets can select on it.
template <typename T>
T *named(T *object, const char *name)
{
    object->setObjectName(QLatin1String(name));
    return object;
}

// The width is a size hint, not a limit: the Expanding policy lets the spacer take free room and
// push its neighbours apart. The item has no parent; the layout that receives it through addItem
// owns it.
QSpacerItem *hSpacer(int width)
{
    return new QSpacerItem(width, 20, QSizePolicy::Expanding, QSizePolicy::Minimum);
}

// The upright counterpart of hSpacer: it takes up spare height, so what stands before it moves to
// the top and what follows it to the bottom.
QSpacerItem *vSpacer()
{
    return new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding);
}

// Starts from the application's default font and changes size and weight. 75 is the value of
// QFont::Bold on the weight scale in use, so setWeight agrees with setBold; a different number
// there would override it.
QFont headingFont()
{
    QFont font;
    font.setPointSize(10);
    font.setBold(true);
    font.setWeight(75);
    return font;
}

// A field label and its read-only line of a detail page.
void addDetailField(QVBoxLayout *column, QWidget *parent, QLabel *&label, const char *labelName, QLineEdit *&edit,
                    const char *editName)
{
    // The label and edit parameters are references to the page's member pointers, so this call is
    // what fills them. The label is added first and so stands above its line.
    label = named(new QLabel(parent), labelName);
    label->setMaximumWidth(150);
    column->addWidget(label);
    edit = named(new QLineEdit(parent), editName);
    // Read-only stops typing, but clear and setText still work from code, which is how the search
    // slots empty these lines.
    edit->setReadOnly(true);
    edit->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    edit->setMinimumHeight(23);
    column->addWidget(edit);
}

SSToolButton *pagerButton(QWidget *parent, const char *name)
{
    auto *button = named(new SSToolButton(parent, false), name);
    // A maximum, not a fixed size: a tight row can still shrink the button. m_pBtnFirst below uses
    // setFixedSize instead.
    button->setMaximumSize(16, 16);
    return button;
}

void setupDateEdit(KtDateTimeEdit *edit)
{
    edit->setMinimumSize(180, 20);
    // A fixed English locale keeps the month and day names of the calendar the same whatever
    // language the system runs in.
    edit->setLocale(QLocale(QLocale::English, QLocale::World));
    edit->setCalendarPopup(true);
}

} // namespace

// Fills the member pointers, so it has to run before initMode and before any slot that touches a
// widget. Widgets either get a parent at once or are created without one and taken over by a stack
// or scroll area, so page ends up owning the whole tree and nothing is deleted by hand. The order
// of the add calls fixes the indexes that initMode and the setStretch calls count on.
void KTFaceID::setupUi(QWidget *page)
{
    // A name given by the caller is kept, as lookups or style sheets may depend on it.
    if (page->objectName().isEmpty())
        page->setObjectName(QStringLiteral("KTFaceID"));
    page->resize(1059, 789);

    // Passing page to the constructor installs the layout on it. Layouts made without an argument
    // get their parent when addLayout nests them.
    horizontalLayout_10 = named(new QHBoxLayout(page), "horizontalLayout_10");
    horizontalLayout_10->setSpacing(6);
    horizontalLayout_10->setContentsMargins(6, 2, 2, 2);

    // Left column: tree, time span, the mode's search controls.
    verticalLayout = named(new QVBoxLayout(), "verticalLayout");
    verticalLayout->setSpacing(4);
    setMargins(verticalLayout, -1, 6, -1, -1);
    horizontalLayout_14 = named(new QHBoxLayout(), "horizontalLayout_14");
    m_FilterEdit = named(new QLineEdit(page), "m_FilterEdit");
    horizontalLayout_14->addWidget(m_FilterEdit);
    verticalLayout->addLayout(horizontalLayout_14);
    m_pGrpTree = named(new QTreeView(page), "m_pGrpTree");
    // Sets the least width of the left column. That column has stretch 0 against 2 for the right
    // one, so extra window width goes to the results.
    m_pGrpTree->setMinimumWidth(330);
    verticalLayout->addWidget(m_pGrpTree);

    // Each row holds a caption, a date box and a button. initMode hides both buttons outside face
    // mode, and the third column then closes up, since hidden widgets take no room in a layout.
    gridLayout = named(new QGridLayout(), "gridLayout");
    m_pLabStartTime = named(new QLabel(page), "m_pLabStartTime");
    gridLayout->addWidget(m_pLabStartTime, 0, 0);
    m_pDateStart = named(new KtDateTimeEdit(page), "m_pDateStart");
    setupDateEdit(m_pDateStart);
    gridLayout->addWidget(m_pDateStart, 0, 1);
    m_pBtnAlarmGrp = named(new QPushButton(page), "m_pBtnAlarmGrp");
    m_pBtnAlarmGrp->setMinimumHeight(25);
    gridLayout->addWidget(m_pBtnAlarmGrp, 0, 2);
    m_pLabEndTime = named(new QLabel(page), "m_pLabEndTime");
    gridLayout->addWidget(m_pLabEndTime, 1, 0);
    m_pDateEnd = named(new KtDateTimeEdit(page), "m_pDateEnd");
    setupDateEdit(m_pDateEnd);
    gridLayout->addWidget(m_pDateEnd, 1, 1);
    m_pBtnAttributes = named(new QPushButton(page), "m_pBtnAttributes");
    m_pBtnAttributes->setMinimumSize(0, 24);
    // Together with the minimum of 24 this fixes the height, while QWIDGETSIZE_MAX leaves the
    // width unbounded.
    m_pBtnAttributes->setMaximumSize(QWIDGETSIZE_MAX, 24);
    gridLayout->addWidget(m_pBtnAttributes, 1, 2);
    verticalLayout->addLayout(gridLayout);

    // The face page has to be added first and the human/vehicle page second, because initMode
    // selects them as index 0 and 1. The pages are created without a parent; addWidget makes the
    // stack their owner.
    stackedWidget = named(new QStackedWidget(page), "stackedWidget");

    // Face page: the compare strip with its pager, similarity and Search.
    m_pPageFace = named(new QWidget(), "m_pPageFace");
    verticalLayout_6 = named(new QVBoxLayout(m_pPageFace), "verticalLayout_6");
    verticalLayout_6->setSpacing(0);
    verticalLayout_6->setContentsMargins(0, 0, 0, 0);
    m_pFrameComparePic = named(new QFrame(m_pPageFace), "m_pFrameComparePic");
    m_pFrameComparePic->setFrameShape(QFrame::StyledPanel);
    m_pFrameComparePic->setFrameShadow(QFrame::Raised);
    verticalLayout_8 = named(new QVBoxLayout(m_pFrameComparePic), "verticalLayout_8");
    verticalLayout_8->setSpacing(2);
    verticalLayout_8->setContentsMargins(0, 0, 0, 0);

    horizontalLayout_3 = named(new QHBoxLayout(), "horizontalLayout_3");
    m_pChkAll = named(new QCheckBox(m_pFrameComparePic), "m_pChkAll");
    horizontalLayout_3->addWidget(m_pChkAll);
    m_pBtnAdd = named(new QToolButton(m_pFrameComparePic), "m_pBtnAdd");
    m_pBtnAdd->setMinimumWidth(40);
    m_pBtnAdd->setMaximumHeight(24);
    m_pBtnAdd->setIconSize(QSize(24, 24));
    horizontalLayout_3->addWidget(m_pBtnAdd);
    m_pBtnDel = named(new QToolButton(m_pFrameComparePic), "m_pBtnDel");
    m_pBtnDel->setMinimumSize(40, 24);
    m_pBtnDel->setMaximumHeight(24);
    m_pBtnDel->setIconSize(QSize(24, 24));
    horizontalLayout_3->addWidget(m_pBtnDel);
    m_pBtnChannels = named(new QPushButton(m_pFrameComparePic), "m_pBtnChannels");
    m_pBtnChannels->setMinimumHeight(25);
    horizontalLayout_3->addWidget(m_pBtnChannels);
    // Last in the row, so the controls stay on the left. In the strip's pager row below the spacer
    // comes first and sends the buttons to the right.
    horizontalLayout_3->addItem(hSpacer(40));
    verticalLayout_8->addLayout(horizontalLayout_3);

    scrollArea = named(new QScrollArea(m_pFrameComparePic), "scrollArea");
    // The area stretches a resizable content widget to the viewport and scrolls once its minimum
    // size no longer fits, so the geometry set below is just a starting value.
    scrollArea->setWidgetResizable(true);
    scrollAreaWidgetContents = named(new QWidget(), "scrollAreaWidgetContents");
    scrollAreaWidgetContents->setGeometry(QRect(0, 0, 326, 220));
    verticalLayout_5 = named(new QVBoxLayout(scrollAreaWidgetContents), "verticalLayout_5");
    verticalLayout_5->setSpacing(0);
    verticalLayout_5->setContentsMargins(0, 0, 0, 0);
    m_pComparePic = named(new KTComparePicWidget(scrollAreaWidgetContents), "m_pComparePic");
    verticalLayout_5->addWidget(m_pComparePic);
    // Comes after the content has its layout: Qt wants the layout in place when setWidget is
    // called, or the content may not show. The scroll area becomes the owner of the content.
    scrollArea->setWidget(scrollAreaWidgetContents);
    verticalLayout_8->addWidget(scrollArea);

    horizontalLayout_17 = named(new QHBoxLayout(), "horizontalLayout_17");
    horizontalLayout_17->addItem(hSpacer(40));
    m_pBtnFirst_3 = pagerButton(m_pFrameComparePic, "m_pBtnFirst_3");
    horizontalLayout_17->addWidget(m_pBtnFirst_3);
    m_pBtnPrev_3 = pagerButton(m_pFrameComparePic, "m_pBtnPrev_3");
    horizontalLayout_17->addWidget(m_pBtnPrev_3);
    m_pLinePage_2 = named(new QLineEdit(m_pFrameComparePic), "m_pLinePage_2");
    m_pLinePage_2->setMinimumSize(0, 0);
    m_pLinePage_2->setMaximumWidth(40);
    horizontalLayout_17->addWidget(m_pLinePage_2);
    m_pLabPage_3 = named(new QLabel(m_pFrameComparePic), "m_pLabPage_3");
    horizontalLayout_17->addWidget(m_pLabPage_3);
    m_pBtnNext_3 = pagerButton(m_pFrameComparePic, "m_pBtnNext_3");
    horizontalLayout_17->addWidget(m_pBtnNext_3);
    m_pBtnLast_3 = pagerButton(m_pFrameComparePic, "m_pBtnLast_3");
    horizontalLayout_17->addWidget(m_pBtnLast_3);
    verticalLayout_8->addLayout(horizontalLayout_17);

    horizontalLayout = named(new QHBoxLayout(), "horizontalLayout");
    m_pLabSimilarity = named(new QLabel(m_pFrameComparePic), "m_pLabSimilarity");
    horizontalLayout->addWidget(m_pLabSimilarity);
    m_pSliderSimilarity = named(new QSlider(Qt::Horizontal, m_pFrameComparePic), "m_pSliderSimilarity");
    // This range is also the check on typed values: the event filter from initMode moves the
    // slider for 1 to 100 and leaves a number outside it, such as 150 or the 0 that toInt gives
    // for plain letters, in the box.
    m_pSliderSimilarity->setRange(1, 100);
    horizontalLayout->addWidget(m_pSliderSimilarity);
    m_pEditSimilarity = named(new QLineEdit(m_pFrameComparePic), "m_pEditSimilarity");
    m_pEditSimilarity->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    m_pEditSimilarity->setMinimumHeight(23);
    m_pEditSimilarity->setMaximumWidth(60);
    horizontalLayout->addWidget(m_pEditSimilarity);
    verticalLayout_8->addLayout(horizontalLayout);

    horizontalLayout_2 = named(new QHBoxLayout(), "horizontalLayout_2");
    m_pBtnSearch = named(new QPushButton(m_pFrameComparePic), "m_pBtnSearch");
    m_pBtnSearch->setMinimumSize(100, 35);
    horizontalLayout_2->addWidget(m_pBtnSearch);
    m_pBtnCompare = named(new QPushButton(m_pFrameComparePic), "m_pBtnCompare");
    m_pBtnCompare->setMinimumSize(100, 35);
    horizontalLayout_2->addWidget(m_pBtnCompare);
    verticalLayout_8->addLayout(horizontalLayout_2);
    verticalLayout_6->addWidget(m_pFrameComparePic);
    stackedWidget->addWidget(m_pPageFace);

    // Human/vehicle page: source, kinds, Search.
    m_pPageHuman = named(new QWidget(), "m_pPageHuman");
    verticalLayout_10 = named(new QVBoxLayout(m_pPageHuman), "verticalLayout_10");
    verticalLayout_10->setSpacing(2);
    verticalLayout_10->setContentsMargins(2, 2, 2, 2);
    // First in the column, so the source, kind and Search controls sit at the bottom of the page.
    verticalLayout_10->addItem(vSpacer());
    verticalLayout_19 = named(new QVBoxLayout(), "verticalLayout_19");
    // The three radio buttons share a parent, so Qt makes them exclusive: checking radioPD in
    // initMode unchecks the others. From top to bottom they stand for search types 2, 1 and 0.
    radioLCD = named(new QRadioButton(m_pPageHuman), "radioLCD");
    verticalLayout_19->addWidget(radioLCD);
    radioPID = named(new QRadioButton(m_pPageHuman), "radioPID");
    verticalLayout_19->addWidget(radioPID);
    radioPD = named(new QRadioButton(m_pPageHuman), "radioPD");
    verticalLayout_19->addWidget(radioPD);
    verticalLayout_10->addLayout(verticalLayout_19);
    horizontalLayout_8 = named(new QHBoxLayout(), "horizontalLayout_8");
    setMargins(horizontalLayout_8, -1, 0, -1, 0);
    // Unlike the radio buttons, the two kinds can be ticked together. With neither ticked,
    // OnHVSearchBtnClick refuses the search.
    m_pChkHuman = named(new QCheckBox(m_pPageHuman), "m_pChkHuman");
    m_pChkHuman->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    horizontalLayout_8->addWidget(m_pChkHuman);
    m_pChkVehicle = named(new QCheckBox(m_pPageHuman), "m_pChkVehicle");
    m_pChkVehicle->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    horizontalLayout_8->addWidget(m_pChkVehicle);
    verticalLayout_10->addLayout(horizontalLayout_8);
    m_pBtnSearchHV = named(new QPushButton(m_pPageHuman), "m_pBtnSearchHV");
    m_pBtnSearchHV->setMinimumHeight(35);
    verticalLayout_10->addWidget(m_pBtnSearchHV);
    stackedWidget->addWidget(m_pPageHuman);
    verticalLayout->addWidget(stackedWidget);
    horizontalLayout_10->addLayout(verticalLayout);

    // Right column: tab bar, result grid with its pager, detail and player.
    verticalLayout_3 = named(new QVBoxLayout(), "verticalLayout_3");
    verticalLayout_3->setSpacing(4);
    setMargins(verticalLayout_3, -1, 0, -1, 4);
    m_pDevBtnFrame = named(new QFrame(page), "m_pDevBtnFrame");
    m_pDevBtnFrame->setMinimumHeight(36);
    m_pDevBtnFrame->setFrameShape(QFrame::StyledPanel);
    m_pDevBtnFrame->setFrameShadow(QFrame::Raised);
    // Four fixed items belong here: label, combo box, spacer and backup button. rebuildDevTabs
    // inserts a tab at count() - 4, so the first goes to 4 - 4 = 0 and the second to 5 - 4 = 1,
    // both ahead of the label. Adding or removing a fixed item means changing that 4 too, or tabs
    // land in the wrong place.
    m_pDevBtnHBox = named(new QHBoxLayout(m_pDevBtnFrame), "m_pDevBtnHBox");
    m_pDevBtnHBox->setSpacing(1);
    m_pDevBtnHBox->setContentsMargins(10, 0, 10, 0);
    label = named(new QLabel(m_pDevBtnFrame), "label");
    m_pDevBtnHBox->addWidget(label);
    // The code reads the index, not the text: sortByStartTime takes 0 as oldest first and 1 as
    // newest first, and pageSlice counts from the end for 1. The entries have to be added in that
    // order.
    m_pSortComboBox = named(new KTXPComboBox(m_pDevBtnFrame), "m_pSortComboBox");
    m_pDevBtnHBox->addWidget(m_pSortComboBox);
    m_pDevBtnHBox->addItem(hSpacer(40));
    m_pBtnBackup = named(new QToolButton(m_pDevBtnFrame), "m_pBtnBackup");
    m_pBtnBackup->setMinimumSize(40, 24);
    m_pBtnBackup->setMaximumSize(24, 24);
    m_pBtnBackup->setIconSize(QSize(24, 24));
    m_pDevBtnHBox->addWidget(m_pBtnBackup);
    verticalLayout_3->addWidget(m_pDevBtnFrame);

    verticalLayout_4 = named(new QVBoxLayout(), "verticalLayout_4");
    verticalLayout_4->setSpacing(0);
    setMargins(verticalLayout_4, -1, -1, -1, 0);
    scrollArea_Search = named(new QScrollArea(page), "scrollArea_Search");
    scrollArea_Search->setWidgetResizable(true);
    scrollAreaWidgetContents_3 = named(new QWidget(), "scrollAreaWidgetContents_3");
    scrollAreaWidgetContents_3->setGeometry(QRect(0, 0, 707, 450));
    verticalLayout_7 = named(new QVBoxLayout(scrollAreaWidgetContents_3), "verticalLayout_7");
    verticalLayout_7->setSpacing(0);
    verticalLayout_7->setContentsMargins(0, 0, 0, 0);
    m_pSearchPic = named(new KTSearchPicWidget(scrollAreaWidgetContents_3), "m_pSearchPic");
    m_pSearchPic->setStyleSheet(QString());
    verticalLayout_7->addWidget(m_pSearchPic);
    scrollArea_Search->setWidget(scrollAreaWidgetContents_3);
    // The pager frame is added to this layout without a factor, so spare height goes to the grid
    // and the pager row stays low.
    verticalLayout_4->addWidget(scrollArea_Search, 4);

    m_pPageBtnFrame = named(new QFrame(page), "m_pPageBtnFrame");
    m_pPageBtnFrame->setMinimumHeight(35);
    m_pPageBtnFrame->setFrameShape(QFrame::StyledPanel);
    m_pPageBtnFrame->setFrameShadow(QFrame::Raised);
    verticalLayout_2 = named(new QVBoxLayout(m_pPageBtnFrame), "verticalLayout_2");
    verticalLayout_2->setSpacing(0);
    verticalLayout_2->setContentsMargins(0, 0, 0, 0);
    horizontalLayout_6 = named(new QHBoxLayout(), "horizontalLayout_6");
    setMargins(horizontalLayout_6, 10, -1, -1, -1);
    horizontalLayout_6->addItem(hSpacer(40));
    m_pBtnMCompare = named(new QPushButton(m_pPageBtnFrame), "m_pBtnMCompare");
    m_pBtnMCompare->setMinimumHeight(25);
    horizontalLayout_6->addWidget(m_pBtnMCompare);
    horizontalLayout_6->addItem(hSpacer(5));
    m_pChkAllEx = named(new QCheckBox(m_pPageBtnFrame), "m_pChkAllEx");
    horizontalLayout_6->addWidget(m_pChkAllEx);
    horizontalLayout_6->addItem(hSpacer(40));
    m_pBtnFirst = named(new SSToolButton(m_pPageBtnFrame, false), "m_pBtnFirst");
    m_pBtnFirst->setFixedSize(16, 16);
    horizontalLayout_6->addWidget(m_pBtnFirst);
    m_pBtnPrev = pagerButton(m_pPageBtnFrame, "m_pBtnPrev");
    horizontalLayout_6->addWidget(m_pBtnPrev);
    m_pEditPage = named(new QLineEdit(m_pPageBtnFrame), "m_pEditPage");
    m_pEditPage->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    m_pEditPage->setMinimumSize(100, 23);
    // Equal to the minimum width, so the page box stays 100 wide while the spacers at both ends of
    // the row share what is left.
    m_pEditPage->setMaximumWidth(100);
    horizontalLayout_6->addWidget(m_pEditPage);
    m_pLabPage = named(new QLabel(m_pPageBtnFrame), "m_pLabPage");
    m_pLabPage->setMinimumHeight(25);
    horizontalLayout_6->addWidget(m_pLabPage);
    m_pBtnNext = pagerButton(m_pPageBtnFrame, "m_pBtnNext");
    horizontalLayout_6->addWidget(m_pBtnNext);
    m_pBtnLast = pagerButton(m_pPageBtnFrame, "m_pBtnLast");
    horizontalLayout_6->addWidget(m_pBtnLast);
    horizontalLayout_6->addItem(hSpacer(40));
    verticalLayout_2->addLayout(horizontalLayout_6);
    verticalLayout_4->addWidget(m_pPageBtnFrame);
    verticalLayout_3->addLayout(verticalLayout_4);

    horizontalLayout_4 = named(new QHBoxLayout(), "horizontalLayout_4");
    horizontalLayout_4->setSpacing(2);
    // Kept in step with stackedWidget: face detail at index 0, human/vehicle detail at index 1,
    // since initMode gives both stacks the same index.
    m_pInfoStacked = named(new QStackedWidget(page), "m_pInfoStacked");
    m_pInfoStacked->setMinimumHeight(245);

    // Face detail.
    m_pFaceInfo = named(new QWidget(), "m_pFaceInfo");
    verticalLayout_9 = named(new QVBoxLayout(m_pFaceInfo), "verticalLayout_9");
    verticalLayout_9->setSpacing(0);
    verticalLayout_9->setContentsMargins(0, 0, 0, 0);
    groupBox = named(new QGroupBox(m_pFaceInfo), "groupBox");
    verticalLayout_16 = named(new QVBoxLayout(groupBox), "verticalLayout_16");
    verticalLayout_16->setSpacing(2);
    verticalLayout_16->setContentsMargins(2, 2, 2, 2);
    verticalLayout_17 = named(new QVBoxLayout(), "verticalLayout_17");
    verticalLayout_17->setSpacing(2);
    horizontalLayout_12 = named(new QHBoxLayout(), "horizontalLayout_12");
    m_pLabFaceInfo = named(new QLabel(groupBox), "m_pLabFaceInfo");
    m_pLabFaceInfo->setFont(headingFont());
    horizontalLayout_12->addWidget(m_pLabFaceInfo);
    // The heading row has factor 1 and the body below it 4, so the fields and the picture get most
    // of the box's height.
    verticalLayout_17->addLayout(horizontalLayout_12, 1);
    horizontalLayout_13 = named(new QHBoxLayout(), "horizontalLayout_13");
    horizontalLayout_13->setSpacing(2);
    verticalLayout_13 = named(new QVBoxLayout(), "verticalLayout_13");
    // searchFaces and OnHVSearchBtnClick list these four lines by name to clear them. A field
    // added here has to join both lists, or its old text stays on screen during a new search.
    addDetailField(verticalLayout_13, groupBox, m_pLabDevNameEx, "m_pLabDevNameEx", m_pEditDevNameEx,
                   "m_pEditDevNameEx");
    addDetailField(verticalLayout_13, groupBox, m_pLabChEx, "m_pLabChEx", m_pEditChEx, "m_pEditChEx");
    addDetailField(verticalLayout_13, groupBox, m_pLabStartEx, "m_pLabStartEx", m_pEditStartEx, "m_pEditStartEx");
    addDetailField(verticalLayout_13, groupBox, m_pLabSimi, "m_pLabSimi", m_pEditSimi, "m_pEditSimi");
    horizontalLayout_13->addLayout(verticalLayout_13, 1);
    verticalLayout_11 = named(new QVBoxLayout(), "verticalLayout_11");
    verticalLayout_11->setSpacing(2);
    verticalLayout_11->setContentsMargins(2, 2, 2, 2);
    m_pFacePicWidget = named(new KTFacePicWidget(groupBox), "m_pFacePicWidget");
    m_pFacePicWidget->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    m_pFacePicWidget->setMaximumWidth(200);
    m_pFacePicWidget->setStyleSheet(QString());
    verticalLayout_11->addWidget(m_pFacePicWidget, 4);
    horizontalLayout_13->addLayout(verticalLayout_11, 1);
    verticalLayout_17->addLayout(horizontalLayout_13, 4);
    verticalLayout_16->addLayout(verticalLayout_17);
    verticalLayout_9->addWidget(groupBox);
    m_pInfoStacked->addWidget(m_pFaceInfo);

    // Human/vehicle detail.
    m_pHumanInfo = named(new QWidget(), "m_pHumanInfo");
    horizontalLayout_7 = named(new QHBoxLayout(m_pHumanInfo), "horizontalLayout_7");
    horizontalLayout_7->setSpacing(0);
    horizontalLayout_7->setContentsMargins(0, 0, 0, 0);
    groupBox_2 = named(new QGroupBox(m_pHumanInfo), "groupBox_2");
    verticalLayout_18 = named(new QVBoxLayout(groupBox_2), "verticalLayout_18");
    verticalLayout_18->setSpacing(2);
    verticalLayout_18->setContentsMargins(2, 2, 2, 2);
    verticalLayout_12 = named(new QVBoxLayout(), "verticalLayout_12");
    verticalLayout_12->setSpacing(2);
    setMargins(verticalLayout_12, -1, -1, -1, 0);
    horizontalLayout_9 = named(new QHBoxLayout(), "horizontalLayout_9");
    setMargins(horizontalLayout_9, -1, 10, -1, 10);
    m_pLabSnapInfo = named(new QLabel(groupBox_2), "m_pLabSnapInfo");
    m_pLabSnapInfo->setFont(headingFont());
    horizontalLayout_9->addWidget(m_pLabSnapInfo);
    verticalLayout_12->addLayout(horizontalLayout_9, 1);
    horizontalLayout_11 = named(new QHBoxLayout(), "horizontalLayout_11");
    horizontalLayout_11->setSpacing(2);
    setMargins(horizontalLayout_11, -1, -1, 0, -1);
    verticalLayout_14 = named(new QVBoxLayout(), "verticalLayout_14");
    verticalLayout_14->setSpacing(2);
    verticalLayout_14->setContentsMargins(2, 2, 2, 2);
    // OnHVSearchBtnClick clears these five along with the four of the face page; searchFaces
    // leaves them alone, as they are hidden in face mode.
    addDetailField(verticalLayout_14, groupBox_2, m_pLabDevName, "m_pLabDevName", m_pEditDevName, "m_pEditDevName");
    addDetailField(verticalLayout_14, groupBox_2, m_pLabCh, "m_pLabCh", m_pEditCh, "m_pEditCh");
    addDetailField(verticalLayout_14, groupBox_2, m_pLabStart, "m_pLabStart", m_pEditStart, "m_pEditStart");
    addDetailField(verticalLayout_14, groupBox_2, m_pLabID, "m_pLabID", m_pEditID, "m_pEditID");
    addDetailField(verticalLayout_14, groupBox_2, m_pLabType, "m_pLabType", m_pEditType, "m_pEditType");
    // Holds the five fields together at the top; without it the column would spread them over the
    // full height.
    verticalLayout_14->addItem(vSpacer());
    horizontalLayout_11->addLayout(verticalLayout_14, 1);
    verticalLayout_15 = named(new QVBoxLayout(), "verticalLayout_15");
    verticalLayout_15->setContentsMargins(2, 2, 2, 2);
    m_pHVPicWidget = named(new KTFacePicWidget(groupBox_2), "m_pHVPicWidget");
    m_pHVPicWidget->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    m_pHVPicWidget->setStyleSheet(QString());
    verticalLayout_15->addWidget(m_pHVPicWidget, 3);
    horizontalLayout_11->addLayout(verticalLayout_15, 1);
    verticalLayout_12->addLayout(horizontalLayout_11, 4);
    verticalLayout_18->addLayout(verticalLayout_12);
    horizontalLayout_7->addWidget(groupBox_2);
    m_pInfoStacked->addWidget(m_pHumanInfo);
    horizontalLayout_4->addWidget(m_pInfoStacked, 1);

    // Stands beside the detail stack, not inside it, so both modes share the one player. Equal
    // factors of 1 split the row evenly between detail and player, as far as their minimum sizes
    // allow.
    m_pVideo = named(new KTFacePlaybackWidget(page), "m_pVideo");
    m_pVideo->setStyleSheet(QString());
    horizontalLayout_4->addWidget(m_pVideo, 1);
    verticalLayout_3->addLayout(horizontalLayout_4);
    // The indexes follow the order of insertion: 0 is the tab bar, 1 the grid with its pager, 2
    // the row with detail and player. The bar gets no extra height and the other two share it 2 to
    // 1, so of 300 spare pixels about 200 go to the grid.
    verticalLayout_3->setStretch(0, 0);
    verticalLayout_3->setStretch(1, 2);
    verticalLayout_3->setStretch(2, 1);

    horizontalLayout_10->addLayout(verticalLayout_3);
    // Index 0 is the left column and 1 the right. A widget or layout added before them would shift
    // both numbers.
    horizontalLayout_10->setStretch(0, 0);
    horizontalLayout_10->setStretch(1, 2);

    // Has to follow the construction above, because it dereferences the member pointers.
    retranslateUi(page);
    // Starting pages only: initMode later sets both stacks to the index of the mode in use.
    stackedWidget->setCurrentIndex(0);
    m_pInfoStacked->setCurrentIndex(1);
    // Connects signals to slots of page named after the pattern on_object_signal, so it comes
    // last, when the children are named and in the tree. Slots such as OnSearchBtnClick do not fit
    // that pattern and need a connect of their own.
    QMetaObject::connectSlotsByName(page);
}

// Creates nothing, so it can run again. A repeat does put the page label back to "/1" while
// m_pageCount keeps its value, so updatePageCountRsp would have to follow it.
void KTFaceID::retranslateUi(QWidget *page)
{
    page->setWindowTitle(QStringLiteral("Form"));
    // HH is the 24-hour form and agrees with the hh of the search's time text. Seconds are shown,
    // so the operator sees the span just as it is sent.
    m_pDateStart->setDisplayFormat(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    m_pDateEnd->setDisplayFormat(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    const struct {
        // The base class pointer lets labels and buttons share one table; the loop below finds out
        // which of the two an entry is.
        QWidget *widget;
        const char *text;
    } texts[] = {
        {m_pLabStartTime, ""},
        {m_pBtnAlarmGrp, ""},
        {m_pLabEndTime, ""},
        {m_pBtnAttributes, ""},
        {m_pChkAll, "Select All"},
        {m_pBtnAdd, ""},
        {m_pBtnDel, ""},
        {m_pBtnChannels, ""},
        {m_pBtnFirst_3, ""},
        {m_pBtnPrev_3, ""},
        {m_pLabPage_3, "/1"},
        {m_pBtnNext_3, ""},
        {m_pBtnLast_3, ""},
        {m_pLabSimilarity, "Similarity"},
        {m_pBtnSearch, "Search"},
        {m_pBtnCompare, "Compare"},
        {radioLCD, ""},
        {radioPID, ""},
        {radioPD, ""},
        {m_pChkHuman, ""},
        {m_pChkVehicle, ""},
        {m_pBtnSearchHV, ""},
        {label, "Sort by"},
        {m_pBtnBackup, ""},
        {m_pBtnMCompare, "Manual Compare"},
        {m_pChkAllEx, "Select All"},
        {m_pBtnFirst, ""},
        {m_pBtnPrev, ""},
        {m_pLabPage, "/1"},
        {m_pBtnNext, ""},
        {m_pBtnLast, ""},
        {m_pLabFaceInfo, "Information"},
        {m_pLabDevNameEx, "Device"},
        {m_pLabChEx, "Channel"},
        {m_pLabStartEx, "Time"},
        {m_pLabSimi, "Similarity"},
        {m_pLabSnapInfo, "Snapped Information"},
        {m_pLabDevName, "Device"},
        {m_pLabCh, "Channel"},
        {m_pLabStart, "Start Time"},
        {m_pLabID, "ID"},
        {m_pLabType, "Type"},
    };
    for (const auto &entry : texts) {
        // Each char is read as one Latin-1 character, so UTF-8 text in the table would come out
        // garbled.
        const QString text = QString::fromLatin1(entry.text);
        // QWidget has no setText, and QLabel and QAbstractButton each bring their own, so the cast
        // picks the right one. The second cast covers push buttons, tool buttons, check boxes and
        // radio buttons; an entry that is neither is passed over.
        if (auto *labelWidget = qobject_cast<QLabel *>(entry.widget))
            labelWidget->setText(text);
        else if (auto *button = qobject_cast<QAbstractButton *>(entry.widget))
            button->setText(text);
    }
    groupBox->setTitle(QString());
    groupBox_2->setTitle(QString());
}

// Rounds up: 2 * PageSize records give 2 pages, one record more gives 2 + 1 = 3. No records still
// count as one page, so the label reads "/1". Testing the remainder, rather than adding PageSize -
// 1 before the division, cannot overflow.
qint64 KTFaceID::pageCountFor(qint64 total)
{
    if (total <= 0)
        return 1;
    return total / PageSize + (total % PageSize != 0 ? 1 : 0);
}

// Also goes back to page 1, so a caller who wants another page has to set it afterwards, as
// onSwitchDevBtn does with the page remembered for a tab. Set before this call, it would be lost.
void KTFaceID::updatePageCountRsp(int total)
{
    m_pageCount = int(pageCountFor(total));
    m_pLabPage->setText(QStringLiteral("/") + QString::number(m_pageCount));
    // Number and box change together: the pager counts from m_curPage, while onSwitchDevBtn reads
    // the box to remember the page being left.
    m_curPage = 1;
    m_pEditPage->setText(QStringLiteral("1"));
}

// Redraws the grid if the given device belongs to the selected tab; null stands for whichever tab
// is selected. A call for a device in a background tab finds no match and leaves the grid as it
// is.
void KTFaceID::updatePicForPageRsp(DeviceIteminfo *device)
{
    DevTab *shown = nullptr;
    for (auto it = m_devTabs.constBegin(); it != m_devTabs.constEnd(); ++it) {
        if (it.key() == nullptr || it.value() == nullptr || !it.key()->isSelected())
            continue;
        if (device != nullptr && it.value()->device != device)
            continue;
        shown = it.value();
        break;
    }
    if (shown == nullptr)
        return;
    QList<QJsonObject> page;
    auto it = m_faceResults.constFind(shown->device);
    // The id has to match as well as the pointer: a set stored for an earlier device at the same
    // address would otherwise show its faces here. Without a match page stays empty and the grid
    // is cleared.
    if (it != m_faceResults.constEnd() && it->deviceId == shown->deviceId)
        page = it->page;
    // Works on a copy, so the stored page keeps its order. pageSlice decides which records a page
    // covers; this puts them in order within it.
    sortByStartTime(page, m_pSortComboBox->currentIndex());
    m_pSearchPic->showSnapedFacePics(page);
}

// Takes no device, unlike updatePicForPageRsp: it draws for the selected tab, whichever device
// prompted the call.
void KTFaceID::updateHVPicForPageRsp()
{
    DevTab *shown = nullptr;
    for (auto it = m_devTabs.constBegin(); it != m_devTabs.constEnd(); ++it) {
        if (it.key() == nullptr || it.value() == nullptr || !it.key()->isSelected())
            continue;
        // The current device follows the selected tab here, pointer and id together, even if the
        // hub test below fails and nothing is drawn. updatePicForPageRsp changes neither.
        m_curDev = it.value()->device;
        m_curDevId = it.value()->deviceId;
        if (m_curDev != nullptr && m_curDev->m_FaceOperate != nullptr) {
            shown = it.value();
            break;
        }
    }
    if (shown == nullptr)
        return;
    QList<QJsonObject> page;
    auto it = m_objectResults.constFind(shown->device);
    // The same id test as for faces; a missing or foreign set ends in an empty grid.
    if (it != m_objectResults.constEnd() && it->deviceId == shown->deviceId)
        page = it->page;
    sortByStartTime(page, m_pSortComboBox->currentIndex());
    m_pSearchPic->showObjectPics(page);
}

// Index 0 sorts oldest first and 1 newest first; another one, such as the -1 of a combo box
// without a selection, leaves the order alone. The work grows with the square of the length, which
// suits one page better than a whole result set. With index 0, [30, 10, 20] becomes [10, 30, 20]
// in the first pass and [10, 20, 30] in the second.
void KTFaceID::sortByStartTime(QList<QJsonObject> &records, int sortIndex)
{
    if (sortIndex != 0 && sortIndex != 1)
        return;
    auto secondsOf = [](const QJsonObject &record) {
        // Going through QVariant accepts a number as well as a string of digits. A missing or
        // unreadable time counts as 0, and a value above 32 bits keeps its low 32.
        return quint32(record.value(QLatin1String("StartTime")).toVariant().toULongLong());
    };
    // Exchange order: equal times are never swapped with each other.
    for (int i = 0; i < records.size(); ++i) {
        // When this loop ends, place i holds the earliest of the records from i on, or the latest
        // for index 1, and is not touched again.
        for (int j = i + 1; j < records.size(); ++j) {
            // The subtraction wraps in 32 bits and is then read as signed: 10 - 20 gives
            // 4294967286, which as qint32 is -10. The sign is right as long as the two times lie
            // less than 2147483648 seconds, about 68 years, apart.
            const qint32 difference = qint32(secondsOf(records.at(i)) - secondsOf(records.at(j)));
            const bool exchange = sortIndex == 0 ? difference > 0 : difference < 0;
            if (exchange)
                records.swapItemsAt(i, j);
        }
    }
}
