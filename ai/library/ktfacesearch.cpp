#include "ai/library/ktfacesearch.h"

#include "ai/faces/ktfaceid.h"
#include "ai/statistics/ktdataanalysis.h"
#include "ai/visitors/ktrepeatvisitors.h"
#include "core/languagetable.h"
#include "core/skinresource.h"
#include "storage/brands.h"
#include "storage/localconfig.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIcon>
#include <QPushButton>
#include <QSpacerItem>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

// A stack page: an outer grid with the page's margins around the inner grid
// that receives the page content.
QWidget *makeStackPage(const QString &name, const QString &outerName, const QString &innerName,
                       QGridLayout *&outer, QGridLayout *&inner)
{
    auto *page = new QWidget;
    page->setObjectName(name);
    outer = new QGridLayout(page);
    outer->setSpacing(0);
    outer->setObjectName(outerName);
    outer->setContentsMargins(0, 0, 6, 0);
    inner = new QGridLayout;
    inner->setObjectName(innerName);
    outer->addLayout(inner, 0, 0, 1, 1);
    return page;
}

QPushButton *makeTabButton(QWidget *parent, const QString &name)
{
    auto *button = new QPushButton(parent);
    button->setObjectName(name);
    button->setMinimumSize(QSize(48, 48));
    return button;
}

} // namespace

void ktFaceSearch::Form::setupUi(QWidget *window)
{
    if (window->objectName().isEmpty())
        window->setObjectName(QStringLiteral("ktFaceSearch"));
    window->resize(1140, 710);
    gridLayout = new QGridLayout(window);
    gridLayout->setObjectName(QStringLiteral("gridLayout"));
    // Top and bottom stay at the style's default.
    gridLayout->setContentsMargins(9, -1, 0, -1);
    horizontalLayout = new QHBoxLayout;
    horizontalLayout->setSpacing(3);
    horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));

    verticalLayout = new QVBoxLayout;
    verticalLayout->setSpacing(6);
    verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    verticalLayout->setContentsMargins(-1, -1, -1, 6);
    m_pBtnFace = makeTabButton(window, QStringLiteral("m_pBtnFace"));
    verticalLayout->addWidget(m_pBtnFace);
    m_pBtnHumanVehicle = makeTabButton(window, QStringLiteral("m_pBtnHumanVehicle"));
    verticalLayout->addWidget(m_pBtnHumanVehicle);
    m_pBtnRepeatVisitors = makeTabButton(window, QStringLiteral("m_pBtnRepeatVisitors"));
    verticalLayout->addWidget(m_pBtnRepeatVisitors);
    verticalSpacer = new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding);
    verticalLayout->addItem(verticalSpacer);
    horizontalLayout->addLayout(verticalLayout);

    widget = new QWidget(window);
    widget->setObjectName(QStringLiteral("widget"));
    gridLayout_2 = new QGridLayout(widget);
    gridLayout_2->setSpacing(0);
    gridLayout_2->setObjectName(QStringLiteral("gridLayout_2"));
    gridLayout_2->setContentsMargins(0, 0, 0, 0);
    stackedWidget = new QStackedWidget(widget);
    stackedWidget->setObjectName(QStringLiteral("stackedWidget"));
    m_facePage = makeStackPage(QStringLiteral("m_facePage"), QStringLiteral("gridLayout_4"),
                               QStringLiteral("gridLayout_3"), gridLayout_4, gridLayout_3);
    stackedWidget->addWidget(m_facePage);
    m_HumanVehiclePage = makeStackPage(QStringLiteral("m_HumanVehiclePage"), QStringLiteral("gridLayout_6"),
                                       QStringLiteral("gridLayout_5"), gridLayout_6, gridLayout_5);
    stackedWidget->addWidget(m_HumanVehiclePage);
    m_RepeatVisitorsPage = makeStackPage(QStringLiteral("m_RepeatVisitorsPage"), QStringLiteral("gridLayout_8"),
                                         QStringLiteral("gridLayout_7"), gridLayout_8, gridLayout_7);
    stackedWidget->addWidget(m_RepeatVisitorsPage);
    gridLayout_2->addWidget(stackedWidget, 0, 0, 1, 1);
    horizontalLayout->addWidget(widget);
    horizontalLayout->setStretch(1, 1);
    gridLayout->addLayout(horizontalLayout, 0, 0, 1, 1);

    retranslateUi(window);
    stackedWidget->setCurrentIndex(1);
}

void ktFaceSearch::Form::retranslateUi(QWidget *window)
{
    window->setWindowTitle(QCoreApplication::translate("ktFaceSearch", "Form", nullptr));
}

ktFaceSearch::ktFaceSearch(QWidget *parent)
    : QWidget(parent)
    , ui(new Form)
{
    ui->setupUi(this);

    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setBrush(QPalette::All, QPalette::Window, QBrush(brandBackground()));
    setPalette(palette);

    const struct
    {
        QPushButton *button;
        int tipId;
    } tabs[] = {{ui->m_pBtnFace, 1431}, {ui->m_pBtnHumanVehicle, 1238}, {ui->m_pBtnRepeatVisitors, 1270}};
    for (const auto &tab : tabs) {
        tab.button->setToolTip(LanguageTable::text(tab.tipId));
        tab.button->setObjectName(QStringLiteral("tabbutton"));
        tab.button->setIconSize(QSize(48, 48));
    }

    connect(ui->stackedWidget, &QStackedWidget::currentChanged, this, &ktFaceSearch::stackedWidgetChange);
    connect(ui->m_pBtnFace, &QPushButton::clicked, this, &ktFaceSearch::onFaceBtnClicked);
    connect(ui->m_pBtnHumanVehicle, &QPushButton::clicked, this, &ktFaceSearch::onHumanVehicleBtnClicked);
    connect(ui->m_pBtnRepeatVisitors, &QPushButton::clicked, this, &ktFaceSearch::onRepeatVisitorsBtnClicked);

    // The form left the stack at index 1, so this change makes the face page
    // at once.
    showTab(FacePage);
}

ktFaceSearch::~ktFaceSearch()
{
    delete ui;
}

QColor ktFaceSearch::brandBackground()
{
    if (Brands::darkStyle())
        return QColor(119, 119, 119);
    if (Brands::greyStyle())
        return QColor(185, 185, 185);
    return QColor(214, 226, 236);
}

void ktFaceSearch::stackedWidgetChange(int index)
{
    switch (index) {
    case FacePage:
        if (m_faceWidget == nullptr) {
            m_faceWidget = new KTFaceID(true, nullptr, this);
            ui->gridLayout_3->addWidget(m_faceWidget);
        }
        break;
    case HumanVehiclePage:
        if (m_humanVehicleWidget == nullptr) {
            m_humanVehicleWidget = new KTFaceID(false, nullptr, this);
            ui->gridLayout_5->addWidget(m_humanVehicleWidget);
        }
        break;
    case RepeatVisitorsPage:
        if (m_repeatVisitorsWidget == nullptr) {
            m_repeatVisitorsWidget = new KTRepeatVisitors(this);
            ui->gridLayout_7->addWidget(m_repeatVisitorsWidget);
        }
        break;
    default:
        break;
    }
}

void ktFaceSearch::onFaceBtnClicked()
{
    ui->stackedWidget->setCurrentIndex(FacePage);
    // Off before on: a hub shared by both pages never reaches both.
    if (m_humanVehicleWidget != nullptr)
        m_humanVehicleWidget->connectFaceOperateSignals(false);
    if (m_faceWidget != nullptr)
        m_faceWidget->connectFaceOperateSignals(true);
    showTab(FacePage);
}

void ktFaceSearch::onHumanVehicleBtnClicked()
{
    ui->stackedWidget->setCurrentIndex(HumanVehiclePage);
    if (m_faceWidget != nullptr)
        m_faceWidget->connectFaceOperateSignals(false);
    if (m_humanVehicleWidget != nullptr)
        m_humanVehicleWidget->connectFaceOperateSignals(true);
    showTab(HumanVehiclePage);
}

void ktFaceSearch::onRepeatVisitorsBtnClicked()
{
    // The repeat-visitor page does not search snapshots: the snapshot pages
    // keep their hub connections as they are.
    ui->stackedWidget->setCurrentIndex(RepeatVisitorsPage);
    showTab(RepeatVisitorsPage);
}

void ktFaceSearch::showTab(int index)
{
    ui->stackedWidget->setCurrentIndex(index);
    const struct
    {
        QPushButton *button;
        const char *icon;
    } tabs[] = {{ui->m_pBtnFace, "faceID/Faceid"},
                {ui->m_pBtnHumanVehicle, "faceID/humanAndvehicle"},
                {ui->m_pBtnRepeatVisitors, "faceID/Repeat_Visitors"}};
    for (int i = 0; i < 3; ++i) {
        const bool selected = i == index;
        ktDataAnalysis::setBtnSelected(tabs[i].button, selected);
        const QString name = QLatin1String(tabs[i].icon) + (selected ? QLatin1String("_on") : QLatin1String("_off"));
        tabs[i].button->setIcon(QIcon(skinSvgPath(name)));
    }
}
