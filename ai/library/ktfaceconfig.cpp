#include "ai/library/ktfaceconfig.h"

#include "ai/alarms/ktalarmwidget.h"
#include "ai/attendance/ktattendancewidget.h"
#include "ai/library/ktrecognition.h"
#include "ai/setup/ktsetupwidget.h"
#include "core/languagetable.h"
#include "storage/brands.h"
#include "storage/localconfig.h"

#include <QHBoxLayout>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

KTFaceConfig::KTFaceConfig(QWidget *parent)
    : QFrame(parent)
{
    buildForm();

    const bool brand200 = Brands::darkStyle();
    const bool brand010 = Brands::greyStyle();
    QPalette pal = palette();
    pal.setColor(QPalette::All, QPalette::Window, backgroundColour(brand200, brand010));
    setPalette(pal);
    setAutoFillBackground(true);

    m_tabWidget->setStyleSheet(QStringLiteral("QTabBar::tab{width:200}"));
    m_tabWidget->tabBar()->setObjectName(QStringLiteral("tabbar"));
    m_tabWidget->setTabText(RecognitionTab, LanguageTable::text(1363));
    m_tabWidget->setTabText(SetupTab, LanguageTable::text(1646));
    m_tabWidget->setTabText(AlarmTab, LanguageTable::text(1));
    m_tabWidget->setTabText(AttendanceTab, LanguageTable::text(1747));

    connect(m_tabWidget, &QTabWidget::currentChanged, this, &KTFaceConfig::onTabWidgetChange);
    // Tab 0 is current already, so the signal does not build its page.
    onTabWidgetChange(RecognitionTab);
}

KTFaceConfig::~KTFaceConfig() = default;

QColor KTFaceConfig::backgroundColour(bool brand200, bool brand010)
{
    if (brand200)
        return QColor(119, 119, 119);
    if (brand010)
        return QColor(185, 185, 185);
    return QColor(245, 247, 248);
}

void KTFaceConfig::buildForm()
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("KTFaceConfig"));
    resize(888, 642);
    setWindowTitle(QStringLiteral("Form"));
    m_layout = new QHBoxLayout(this);
    m_layout->setObjectName(QStringLiteral("horizontalLayout"));
    m_layout->setSpacing(6);
    m_layout->setContentsMargins(2, 4, 2, 2);
    m_tabWidget = new QTabWidget(this);
    m_tabWidget->setObjectName(QStringLiteral("tabWidget"));
    const char *names[] = {"tab_edit", "tab_alarm", "tab_setup", "tab_attendanceManagement"};
    for (const char *name : names) {
        auto *page = new QWidget;
        page->setObjectName(QLatin1String(name));
        m_tabWidget->addTab(page, QString());
    }
    m_layout->addWidget(m_tabWidget);
    m_tabWidget->setCurrentIndex(RecognitionTab);
}

void KTFaceConfig::placePage(int index, QWidget *page)
{
    QWidget *host = m_tabWidget->widget(index);
    auto *layout = new QVBoxLayout;
    layout->addWidget(page);
    host->setLayout(layout);
}

void KTFaceConfig::onTabWidgetChange(int index)
{
    switch (index) {
    case RecognitionTab:
        if (m_Recognition == nullptr) {
            m_Recognition = new ktRecognition(this);
            placePage(index, m_Recognition);
        }
        break;
    case SetupTab:
        if (m_SetupWidget == nullptr) {
            m_SetupWidget = new ktSetupWidget(this);
            placePage(index, m_SetupWidget);
        }
        break;
    case AlarmTab:
        if (m_AlarmWidget == nullptr) {
            m_AlarmWidget = new ktAlarmWidget(this);
            placePage(index, m_AlarmWidget);
        }
        break;
    case AttendanceTab:
        if (m_AttendanceWidget == nullptr) {
            m_AttendanceWidget = new ktAttendanceWidget(this);
            placePage(index, m_AttendanceWidget);
        }
        break;
    default:
        break;
    }
}

void KTFaceConfig::quickOpenPage()
{
    onTabWidgetChange(AttendanceTab);
    m_tabWidget->setCurrentIndex(AttendanceTab);
    m_AttendanceWidget->OnPersonnelPageClick();
}

void KTFaceConfig::saveAttendancePage()
{
    if (m_AttendanceWidget != nullptr)
        m_AttendanceWidget->insertHolidayData();
}

void KTFaceConfig::openPersonnelForDevice(DeviceIteminfo *dev)
{
    if (m_AttendanceWidget != nullptr)
        m_AttendanceWidget->openPersonnelForDevice(dev);
}
