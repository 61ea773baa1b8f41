#include "ai/library/ktchangegroupface_form.h"

#include "ai/faces/ktsearchpicwidget.h"
#include "ai/library/ktpicselwidget.h"
#include "core/languagetable.h"
#include "widgets/buttons/sstoolbutton.h"
#include "widgets/inputs/ktxpcombobox.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSpacerItem>
#include <QTableView>
#include <QTextEdit>
#include <QVBoxLayout>

namespace {

QLabel *makeFormLabel(QWidget *parent, const char *name)
{
    auto *label = new QLabel(parent);
    label->setObjectName(QLatin1String(name));
    label->setMinimumHeight(25);
    return label;
}

QLineEdit *makeFormLine(QWidget *parent, const char *name)
{
    auto *line = new QLineEdit(parent);
    line->setObjectName(QLatin1String(name));
    return line;
}

SSToolButton *makePageButton(QWidget *parent, const char *name)
{
    auto *button = new SSToolButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setFixedSize(16, 16);
    return button;
}

} // namespace

void ktChangeGroupFaceForm::setupUi(QWidget *page)
{
    if (page->objectName().isEmpty())
        page->setObjectName(QStringLiteral("ktChangeGroupFace"));
    page->resize(1238, 895);
    gridLayout = new QGridLayout(page);
    gridLayout->setObjectName(QStringLiteral("gridLayout"));

    // Left cell: the face grid with its tools and pager.
    verticalLayout = new QVBoxLayout();
    verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    auto *toolRow = new QHBoxLayout();
    toolRow->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    m_pChkAll = new QCheckBox(page);
    m_pChkAll->setObjectName(QStringLiteral("m_pChkAll"));
    toolRow->addWidget(m_pChkAll);
    m_pBtnRefresh = new QPushButton(page);
    m_pBtnRefresh->setObjectName(QStringLiteral("m_pBtnRefresh"));
    toolRow->addWidget(m_pBtnRefresh);
    m_pBtnDelete = new QPushButton(page);
    m_pBtnDelete->setObjectName(QStringLiteral("m_pBtnDelete"));
    toolRow->addWidget(m_pBtnDelete);
    verticalLayout->addLayout(toolRow);

    scrollArea = new QScrollArea(page);
    scrollArea->setObjectName(QStringLiteral("scrollArea"));
    scrollArea->setMinimumSize(790, 760);
    scrollArea->setWidgetResizable(true);
    scrollAreaWidgetContents = new QWidget();
    scrollAreaWidgetContents->setObjectName(QStringLiteral("scrollAreaWidgetContents"));
    scrollAreaWidgetContents->setGeometry(0, 0, 790, 790);
    auto *gridBox = new QVBoxLayout(scrollAreaWidgetContents);
    gridBox->setSpacing(0);
    gridBox->setContentsMargins(0, 0, 0, 0);
    picwidget = new KTSearchPicWidget(scrollAreaWidgetContents);
    picwidget->setObjectName(QStringLiteral("picwidget"));
    picwidget->setMinimumSize(790, 750);
    picwidget->setMaximumWidth(790);
    gridBox->addWidget(picwidget);
    scrollArea->setWidget(scrollAreaWidgetContents);
    verticalLayout->addWidget(scrollArea);

    auto *pagerRow = new QHBoxLayout();
    pagerRow->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    m_pBtnFirst = makePageButton(page, "m_pBtnFirst");
    pagerRow->addWidget(m_pBtnFirst);
    m_pBtnPrev = makePageButton(page, "m_pBtnPrev");
    pagerRow->addWidget(m_pBtnPrev);
    m_pEditPage = makeFormLine(page, "m_pEditPage");
    m_pEditPage->setMinimumSize(100, 23);
    m_pEditPage->setMaximumWidth(100);
    pagerRow->addWidget(m_pEditPage);
    m_pLabPage = makeFormLabel(page, "m_pLabPage");
    pagerRow->addWidget(m_pLabPage);
    m_pBtnNext = makePageButton(page, "m_pBtnNext");
    pagerRow->addWidget(m_pBtnNext);
    m_pBtnLast = makePageButton(page, "m_pBtnLast");
    pagerRow->addWidget(m_pBtnLast);
    verticalLayout->addLayout(pagerRow);
    gridLayout->addLayout(verticalLayout, 0, 0);

    // Right cell: the edit panel.
    widget = new QWidget(page);
    widget->setObjectName(QStringLiteral("widget"));
    widget->setMinimumWidth(375);
    auto *panel = new QVBoxLayout(widget);
    panel->setContentsMargins(0, 0, 0, 0);
    m_labInformation = makeFormLabel(widget, "m_labInformation");
    panel->addWidget(m_labInformation);

    auto *groupRow = new QHBoxLayout();
    m_pLabGroup = makeFormLabel(widget, "m_pLabGroup");
    groupRow->addWidget(m_pLabGroup);
    m_pComGroup = new KTXPComboBox(widget);
    m_pComGroup->setObjectName(QStringLiteral("m_pComGroup"));
    groupRow->addWidget(m_pComGroup);
    groupRow->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    panel->addLayout(groupRow);

    gridLayout_3 = new QGridLayout();
    gridLayout_3->setObjectName(QStringLiteral("gridLayout_3"));
    m_labMname = makeFormLabel(widget, "m_labMname");
    m_pLineName = makeFormLine(widget, "m_pLineName");
    m_labMsex = makeFormLabel(widget, "m_labMsex");
    m_pComboSexEditPage = new KTXPComboBox(widget);
    m_pComboSexEditPage->setObjectName(QStringLiteral("m_pComboSexEditPage"));
    m_labMage = makeFormLabel(widget, "m_labMage");
    m_pLineAge = makeFormLine(widget, "m_pLineAge");
    m_labMcountry = makeFormLabel(widget, "m_labMcountry");
    m_pLineCountry = makeFormLine(widget, "m_pLineCountry");
    m_labMnation = makeFormLabel(widget, "m_labMnation");
    m_pLineNation = makeFormLine(widget, "m_pLineNation");
    m_labMnative = makeFormLabel(widget, "m_labMnative");
    m_pLineNative = makeFormLine(widget, "m_pLineNative");
    const QList<QPair<QWidget *, QWidget *>> upper = {
        {m_labMname, m_pLineName},     {m_labMsex, m_pComboSexEditPage}, {m_labMage, m_pLineAge},
        {m_labMcountry, m_pLineCountry}, {m_labMnation, m_pLineNation},  {m_labMnative, m_pLineNative}};
    for (int row = 0; row < upper.size(); ++row) {
        gridLayout_3->addWidget(upper.at(row).first, row, 0);
        gridLayout_3->addWidget(upper.at(row).second, row, 1);
    }
    panel->addLayout(gridLayout_3);

    gridLayout_4 = new QGridLayout();
    gridLayout_4->setObjectName(QStringLiteral("gridLayout_4"));
    gridLayout_4->setVerticalSpacing(5);
    m_labMidcode = makeFormLabel(widget, "m_labMidcode");
    m_pLineIDcode = makeFormLine(widget, "m_pLineIDcode");
    m_labMoccupation = makeFormLabel(widget, "m_labMoccupation");
    m_pLineOccupation = makeFormLine(widget, "m_pLineOccupation");
    m_labMphone = makeFormLabel(widget, "m_labMphone");
    m_pLinePhone = makeFormLine(widget, "m_pLinePhone");
    m_labMemail = makeFormLabel(widget, "m_labMemail");
    m_pLineEmail = makeFormLine(widget, "m_pLineEmail");
    m_labMresidence = makeFormLabel(widget, "m_labMresidence");
    m_pLineResidence = makeFormLine(widget, "m_pLineResidence");
    const QList<QPair<QWidget *, QWidget *>> lower = {{m_labMidcode, m_pLineIDcode},
                                                      {m_labMoccupation, m_pLineOccupation},
                                                      {m_labMphone, m_pLinePhone},
                                                      {m_labMemail, m_pLineEmail},
                                                      {m_labMresidence, m_pLineResidence}};
    for (int row = 0; row < lower.size(); ++row) {
        gridLayout_4->addWidget(lower.at(row).first, row, 0);
        gridLayout_4->addWidget(lower.at(row).second, row, 1);
    }
    m_labMremark = makeFormLabel(widget, "m_labMremark");
    gridLayout_4->addWidget(m_labMremark, 5, 0, 1, 2);
    m_pTextRemark = new QTextEdit(widget);
    m_pTextRemark->setObjectName(QStringLiteral("m_pTextRemark"));
    m_pTextRemark->setMaximumHeight(70);
    gridLayout_4->addWidget(m_pTextRemark, 6, 0, 1, 2);
    m_pLabAddFace = makeFormLabel(widget, "m_pLabAddFace");
    gridLayout_4->addWidget(m_pLabAddFace, 7, 0, 1, 2);
    m_pAddPicEditPage = new ktPicSelwidget(widget);
    m_pAddPicEditPage->setObjectName(QStringLiteral("m_pAddPicEditPage"));
    m_pAddPicEditPage->setMinimumHeight(220);
    gridLayout_4->addWidget(m_pAddPicEditPage, 8, 0, 1, 2);
    m_pLabSynctoDev = makeFormLabel(widget, "m_pLabSynctoDev");
    gridLayout_4->addWidget(m_pLabSynctoDev, 9, 0, 1, 2);
    m_pTableDev = new QTableView(widget);
    m_pTableDev->setObjectName(QStringLiteral("m_pTableDev"));
    gridLayout_4->addWidget(m_pTableDev, 10, 0, 1, 2);
    panel->addLayout(gridLayout_4);

    auto *saveRow = new QHBoxLayout();
    saveRow->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    m_pBtnSave = new QPushButton(widget);
    m_pBtnSave->setObjectName(QStringLiteral("m_pBtnSave"));
    saveRow->addWidget(m_pBtnSave);
    panel->addLayout(saveRow);
    panel->addItem(new QSpacerItem(20, 36, QSizePolicy::Minimum, QSizePolicy::Expanding));

    gridLayout->addWidget(widget, 0, 1);
    gridLayout->setColumnMinimumWidth(1, 1);

    retranslateUi(page);
}

void ktChangeGroupFaceForm::retranslateUi(QWidget *page)
{
    page->setWindowTitle(QStringLiteral("Form"));
    m_pChkAll->setText(LanguageTable::text(1468));
    m_pBtnRefresh->setText(LanguageTable::text(1342));
    m_pBtnDelete->setText(LanguageTable::text(54));
    // The form's placeholder until the first search answers.
    m_pLabPage->setText(QStringLiteral("/6"));
    m_pLabGroup->setText(LanguageTable::text(1031) + QLatin1Char(' ') + LanguageTable::text(1034));
    m_labMname->setText(LanguageTable::text(761));
    m_labMsex->setText(LanguageTable::text(1035));
    m_labMage->setText(LanguageTable::text(1036));
    m_labMcountry->setText(LanguageTable::text(1037));
    m_labMnation->setText(LanguageTable::text(1038));
    m_labMnative->setText(LanguageTable::text(1039));
    m_labMidcode->setText(LanguageTable::text(1041));
    m_labMoccupation->setText(LanguageTable::text(1042));
    m_labMphone->setText(LanguageTable::text(1040));
    m_labMemail->setText(LanguageTable::text(907));
    m_labMresidence->setText(LanguageTable::text(1346));
    m_labMremark->setText(LanguageTable::text(1044));
    m_pLabAddFace->setText(LanguageTable::text(1046));
    m_pLabSynctoDev->setText(LanguageTable::text(1693));
    m_pBtnSave->setText(LanguageTable::text(224));
}
