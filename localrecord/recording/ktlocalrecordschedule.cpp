/*
 * Builds a page of two tabs, the recording manager first and the strategy editor second, and turns
 * repeated key presses into alternating start and stop. The on/off state is the page's own flag,
 * passed to the manager as one value for all its channels and not read back from them.
 */
#include "localrecord/recording/ktlocalrecordschedule.h"

#include "core/languagetable.h"
#include "localrecord/recording/ktlocalrecmanger.h"
#include "localrecord/recording/localrecordschedulewidget.h"
#include "storage/brands.h"
#include "widgets/dialogs/model_msghelper.h"
#include "widgets/pagebackground.h"

#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

ktLocalRecordSchedule::ktLocalRecordSchedule(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("ktLocalRecordSchedule"));
    resize(1045, 697);
    setWindowTitle(QStringLiteral("Form"));
    verticalLayout = new QVBoxLayout(this);
    verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    verticalLayout->setSpacing(2);
    verticalLayout->setContentsMargins(2, 2, 2, 2);
    tabWidget = new QTabWidget(this);
    tabWidget->setObjectName(QStringLiteral("tabWidget"));
    verticalLayout->addWidget(tabWidget);

    QTabBar *bar = tabWidget->tabBar();
    bar->setStyleSheet(QStringLiteral("QTabBar::tab{width:200}"));
    bar->setObjectName(QStringLiteral("tabbar"));
    // Parented to the tab widget, so Qt's object tree deletes both pages and the destructor has
    // nothing to do.
    m_recordManager = new ktLocalRecManger(tabWidget);
    tabWidget->addTab(m_recordManager, LanguageTable::text(1149));
    m_strategyEditor = new localrecordscheduleWidget(tabWidget);
    tabWidget->addTab(m_strategyEditor, LanguageTable::text(1150));

    fillPageBackground(this, Brands::token::greyRecordSchedule);
}

ktLocalRecordSchedule::~ktLocalRecordSchedule() = default;

void ktLocalRecordSchedule::toggleRecording()
{
    // Tested before the flag flips: a press without channels leaves it unchanged, so the first
    // press with channels still starts.
    if (!m_recordManager->hasChannels()) {
        if (Model_MsgHelper *notices = Model_MsgHelper::instance())
            notices->showMessage(LanguageTable::text(1486), NoticeKind::Failure);
        return;
    }
    recording = !recording;
    m_recordManager->setAllRecording(recording);
}
