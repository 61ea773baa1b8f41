// The form of the AI alarm tab, built in code with the object names that the
// style sheet and the page code refer to, and the texts of its widgets.
#include "ai/alarms/ktalarmwidget.h"

#include "core/languagetable.h"
#include "storage/brands.h"
#include "storage/localconfig.h"
#include "widgets/buttons/ktalarmconfigbtn.h"
#include "widgets/buttons/ktfacedevbtn.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTableView>
#include <QTimeEdit>
#include <QVBoxLayout>

namespace {

QSpacerItem *alarmHSpacer()
{
    return new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum);
}

QSpacerItem *alarmVSpacer()
{
    return new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding);
}

template<typename T>
T *alarmNamed(T *widget, const char *name)
{
    widget->setObjectName(QLatin1String(name));
    return widget;
}

QPushButton *alarmPageButton(QWidget *parent, const char *name)
{
    auto *button = alarmNamed(new QPushButton(parent), name);
    button->setMinimumSize(60, 25);
    return button;
}

} // namespace

void ktAlarmWidget::buildForm()
{
    setObjectName(QStringLiteral("ktAlarmWidget"));
    resize(1000, 700);
    Form &f = *m_ui;
    f.gridLayout_4 = alarmNamed(new QGridLayout(this), "gridLayout_4");
    f.gridLayout_4->setContentsMargins(0, 0, 0, 0);

    f.verticalLayout_10 = alarmNamed(new QVBoxLayout, "verticalLayout_10");
    f.verticalLayout_10->setSpacing(0);
    f.verticalLayout_10->setContentsMargins(-1, -1, -1, 0);
    f.m_pListGroup = alarmNamed(new QListWidget(this), "m_pListGroup");
    f.m_pListGroup->setStyleSheet(QStringLiteral("border:1px solid #9cb7c4;"));
    f.verticalLayout_10->addWidget(f.m_pListGroup);
    f.horizontalLayout_15 = alarmNamed(new QHBoxLayout, "horizontalLayout_15");
    f.horizontalLayout_15->setSpacing(6);
    f.horizontalLayout_15->addItem(alarmHSpacer());
    f.m_pBtnCopyDev = alarmNamed(new QPushButton(this), "m_pBtnCopyDev");
    f.m_pBtnCopyDev->setMinimumSize(70, 25);
    f.horizontalLayout_15->addWidget(f.m_pBtnCopyDev);
    f.verticalLayout_10->addLayout(f.horizontalLayout_15);
    f.gridLayout_4->addLayout(f.verticalLayout_10, 0, 0);

    f.verticalLayout = alarmNamed(new QVBoxLayout, "verticalLayout");
    f.gridLayout_3 = alarmNamed(new QGridLayout, "gridLayout_3");
    KTFaceDevBtn **buttons[] = {&f.m_pBtnFaceDetection, &f.m_pBtnAttrDetection, &f.m_pBtnHVDetection,
                                &f.m_pBtnPID,           &f.m_pBtnLCD,           &f.m_pBtnCrossCounting,
                                &f.m_pBtnFaceAttendance, &f.m_pBtnCD,           &f.m_pBtnQD,
                                &f.m_pBtnLPD,           &f.m_pBtnRSD,           &f.m_pBtnSOD};
    const char *names[] = {"m_pBtnFaceDetection", "m_pBtnAttrDetection", "m_pBtnHVDetection", "m_pBtnPID",
                           "m_pBtnLCD",           "m_pBtnCrossCounting", "m_pBtnFaceAttendance", "m_pBtnCD",
                           "m_pBtnQD",            "m_pBtnLPD",           "m_pBtnRSD",           "m_pBtnSOD"};
    for (int i = 0; i < 12; ++i) {
        *buttons[i] = alarmNamed(new KTFaceDevBtn(this), names[i]);
        if (i < 9)
            (*buttons[i])->setMinimumSize(75, 25);
        // Row 0 holds the first seven, row 1 the rest.
        f.gridLayout_3->addWidget(*buttons[i], i < 7 ? 0 : 1, i < 7 ? i : i - 7);
    }
    f.verticalLayout->addLayout(f.gridLayout_3);
    f.StackedWidget = alarmNamed(new QStackedWidget(this), "StackedWidget");
    buildFaceDetectionPage();
    buildSharedPage();
    buildAttendancePage();
    f.verticalLayout->addWidget(f.StackedWidget);
    f.gridLayout_4->addLayout(f.verticalLayout, 0, 1);
    f.gridLayout_4->setColumnStretch(1, 1);
    f.StackedWidget->setCurrentIndex(PageShared);
}

void ktAlarmWidget::buildFaceDetectionPage()
{
    Form &f = *m_ui;
    f.Facedetection = alarmNamed(new QWidget, "Facedetection");
    f.verticalLayout_11 = alarmNamed(new QVBoxLayout(f.Facedetection), "verticalLayout_11");
    f.verticalLayout_11->setContentsMargins(0, 1, 0, 0);
    f.m_FDwidget = alarmNamed(new QWidget(f.Facedetection), "m_FDwidget");
    f.verticalLayout_9 = alarmNamed(new QVBoxLayout(f.m_FDwidget), "verticalLayout_9");
    f.verticalLayout_9->setContentsMargins(0, 0, 0, 0);
    f.m_pLaNopermission = alarmNamed(new QLabel(f.m_FDwidget), "m_pLaNopermission");
    f.m_pLaNopermission->setStyleSheet(QStringLiteral("padding: 25px 0px 10px 15px;"));
    f.m_pLaNopermission->setMargin(0);
    f.verticalLayout_9->addWidget(f.m_pLaNopermission);
    f.m_pLaNoFunctions = alarmNamed(new QLabel(f.m_FDwidget), "m_pLaNoFunctions");
    f.m_pLaNoFunctions->setMargin(0);
    f.m_pLaNoFunctions->setWordWrap(true);
    f.m_pLaNoFunctions->hide();
    f.verticalLayout_9->addWidget(f.m_pLaNoFunctions);
    f.m_FDtabelView = alarmNamed(new QTableView(f.m_FDwidget), "m_FDtabelView");
    f.verticalLayout_9->addWidget(f.m_FDtabelView);
    f.horizontalLayout_14 = alarmNamed(new QHBoxLayout, "horizontalLayout_14");
    f.horizontalLayout_14->setContentsMargins(15, 3, -1, 3);
    f.m_pBtnFDSave = alarmPageButton(f.m_FDwidget, "m_pBtnFDSave");
    f.m_pBtnFDRefresh = alarmPageButton(f.m_FDwidget, "m_pBtnFDRefresh");
    f.horizontalLayout_14->addWidget(f.m_pBtnFDSave);
    f.horizontalLayout_14->addWidget(f.m_pBtnFDRefresh);
    f.horizontalLayout_14->addItem(alarmHSpacer());
    f.verticalLayout_9->addLayout(f.horizontalLayout_14);
    f.verticalLayout_9->addItem(alarmVSpacer());
    f.verticalLayout_11->addWidget(f.m_FDwidget);
    f.StackedWidget->addWidget(f.Facedetection);
}

void ktAlarmWidget::buildSharedPage()
{
    Form &f = *m_ui;
    f.sharedpage = alarmNamed(new QWidget, "sharedpage");
    f.verticalLayout_3 = alarmNamed(new QVBoxLayout(f.sharedpage), "verticalLayout_3");
    f.verticalLayout_3->setContentsMargins(0, 0, 0, 0);
    f.m_ScrollShared = alarmNamed(new QScrollArea(f.sharedpage), "m_ScrollShared");
    f.m_ScrollShared->setWidgetResizable(true);
    f.scrollArea_shared = alarmNamed(new QWidget, "scrollArea_shared");
    QWidget *host = f.scrollArea_shared;
    f.verticalLayout_2 = alarmNamed(new QVBoxLayout(host), "verticalLayout_2");
    f.verticalLayout_2->setContentsMargins(20, 15, -1, 20);
    f.gridLayout = alarmNamed(new QGridLayout, "gridLayout");
    f.gridLayout->setHorizontalSpacing(25);
    f.gridLayout->setVerticalSpacing(20);

    // A combo row: the combo in its own row layout, followed by a spacer.
    const auto comboRow = [&f, host](int row, QLabel **label, const char *labelName, QComboBox **combo,
                                     const char *comboName, bool wide) {
        *label = alarmNamed(new QLabel(host), labelName);
        f.gridLayout->addWidget(*label, row, 0);
        *combo = alarmNamed(new QComboBox(host), comboName);
        (*combo)->setMinimumSize(wide ? 100 : 60, 23);
        auto *line = new QHBoxLayout;
        line->addWidget(*combo);
        auto *spacer = alarmHSpacer();
        line->addItem(spacer);
        f.sharedRowSpacers.insert(row, spacer);
        f.gridLayout->addLayout(line, row, 2);
    };
    comboRow(0, &f.m_pLaChannel, "m_pLaChannel", &f.m_pComboxChannel, "m_pComboxChannel", true);
    comboRow(1, &f.m_pLaBuzzer, "m_pLaBuzzer", &f.m_pComboxBuzzer, "m_pComboxBuzzer", true);
    comboRow(2, &f.m_pLaLatchTime, "m_pLaLatchTime", &f.m_pComboxLatchTime, "m_pComboxLatchTime", true);
    comboRow(3, &f.m_pLaPostRecording, "m_pLaPostRecording", &f.m_pComboxPostRecording,
             "m_pComboxPostRecording", true);
    comboRow(4, &f.m_pLaAlarmType, "m_pLaAlarmType", &f.m_pComboxAlarmType, "m_pComboxAlarmType", false);

    const auto switchRow = [&f, host](int row, QLabel **label, const char *labelName, KTAlarmConfigBtn **button,
                                      const char *buttonName) {
        *label = alarmNamed(new QLabel(host), labelName);
        f.gridLayout->addWidget(*label, row, 0);
        *button = alarmNamed(new KTAlarmConfigBtn(host), buttonName);
        f.gridLayout->addWidget(*button, row, 2);
    };
    switchRow(5, &f.m_pLaSendEmail, "m_pLaSendEmail", &f.m_pBtnSendEmail, "m_pBtnSendEmail");
    switchRow(6, &f.m_pLaShowMessage, "m_pLaShowMessage", &f.m_pBtnShowMessage, "m_pBtnShowMessage");
    switchRow(7, &f.m_pLaFullScreen, "m_pLaFullScreen", &f.m_pBtnFullScreen, "m_pBtnFullScreen");
    switchRow(8, &f.m_pLaFTPpicture, "m_pLaFTPpicture", &f.m_pBtnFTPpicture, "m_pBtnFTPpicture");
    switchRow(9, &f.m_pLaFTPvideo, "m_pLaFTPvideo", &f.m_pBtnFTPvideo, "m_pBtnFTPvideo");
    switchRow(10, &f.m_pLaCloudPicture, "m_pLaCloudPicture", &f.m_pBtnCloudPicture, "m_pBtnCloudPicture");
    switchRow(11, &f.m_pLaCloudVideo, "m_pLaCloudVideo", &f.m_pBtnCloudVideo, "m_pBtnCloudVideo");
    switchRow(12, &f.m_pLaEnableRecord, "m_pLaEnableRecord", &f.m_pBtnEnableRecord, "m_pBtnEnableRecord");

    f.m_pLaRecordChannel = alarmNamed(new QLabel(host), "m_pLaRecordChannel");
    f.gridLayout->addWidget(f.m_pLaRecordChannel, 15, 0, Qt::AlignLeft | Qt::AlignTop);
    f.horizontalLayout_22 = alarmNamed(new QHBoxLayout, "horizontalLayout_22");
    f.horizontalLayout_22->setSpacing(10);
    auto *allColumn = new QVBoxLayout;
    f.m_pCboxAll = alarmNamed(new QCheckBox(host), "m_pCboxAll");
    f.m_pCboxAll->setTristate(false);
    allColumn->addWidget(f.m_pCboxAll);
    allColumn->addItem(alarmVSpacer());
    f.horizontalLayout_22->addLayout(allColumn);
    f.m_BtnLayout = alarmNamed(new QGridLayout, "m_BtnLayout");
    f.m_BtnLayout->setSpacing(2);
    // The buttons keep to the top left of their cell, eight a row.
    f.m_BtnLayout->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    f.horizontalLayout_22->addLayout(f.m_BtnLayout, 1);
    auto *recordSpacer = alarmHSpacer();
    f.sharedRowSpacers.insert(15, recordSpacer);
    f.horizontalLayout_22->addItem(recordSpacer);
    f.gridLayout->addLayout(f.horizontalLayout_22, 15, 2);
    f.verticalLayout_2->addLayout(f.gridLayout);

    f.horizontalLayout = alarmNamed(new QHBoxLayout, "horizontalLayout");
    f.horizontalLayout->setContentsMargins(-1, 10, -1, 10);
    f.m_pLaResHint = alarmNamed(new QLabel(host), "m_pLaResHint");
    f.m_pLaResHint->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    f.horizontalLayout->addWidget(f.m_pLaResHint);
    f.resHintSpacer = alarmHSpacer();
    f.horizontalLayout->addItem(f.resHintSpacer);
    f.verticalLayout_2->addLayout(f.horizontalLayout);

    f.horizontalLayout_3 = alarmNamed(new QHBoxLayout, "horizontalLayout_3");
    f.m_pBtnSharedSave = alarmPageButton(host, "m_pBtnSharedSave");
    f.m_pBtnSharedCopy = alarmPageButton(host, "m_pBtnSharedCopy");
    f.m_pBtnSharedRefresh = alarmPageButton(host, "m_pBtnSharedRefresh");
    f.m_pBtnSharedAlarmOut = alarmPageButton(host, "m_pBtnSharedAlarmOut");
    for (QPushButton *button : {f.m_pBtnSharedSave, f.m_pBtnSharedCopy, f.m_pBtnSharedRefresh, f.m_pBtnSharedAlarmOut})
        f.horizontalLayout_3->addWidget(button);
    f.horizontalLayout_3->addItem(alarmHSpacer());
    f.verticalLayout_2->addLayout(f.horizontalLayout_3);
    f.verticalLayout_2->addItem(alarmVSpacer());

    f.m_ScrollShared->setWidget(host);
    f.verticalLayout_3->addWidget(f.m_ScrollShared);
    f.StackedWidget->addWidget(f.sharedpage);
}

void ktAlarmWidget::buildAttendancePage()
{
    Form &f = *m_ui;
    f.faceAttendancePage = alarmNamed(new QWidget, "faceAttendancePage");
    f.verticalLayout_8 = alarmNamed(new QVBoxLayout(f.faceAttendancePage), "verticalLayout_8");
    f.verticalLayout_8->setContentsMargins(0, 0, 0, 0);
    f.m_ScrollFA = alarmNamed(new QScrollArea(f.faceAttendancePage), "m_ScrollFA");
    f.m_ScrollFA->setWidgetResizable(true);
    f.scrollArea_FA = alarmNamed(new QWidget, "scrollArea_FA");
    QWidget *host = f.scrollArea_FA;
    f.verticalLayout_7 = alarmNamed(new QVBoxLayout(host), "verticalLayout_7");
    f.verticalLayout_7->setContentsMargins(20, 15, -1, 20);
    f.gridLayout_2 = alarmNamed(new QGridLayout, "gridLayout_2");
    f.gridLayout_2->setHorizontalSpacing(40);
    f.gridLayout_2->setVerticalSpacing(25);
    f.gridLayout_2->setContentsMargins(0, -1, -1, 0);

    const auto label = [host, &f](int row, const char *name, bool top) {
        auto *result = alarmNamed(new QLabel(host), name);
        f.gridLayout_2->addWidget(result, row, 0, top ? Qt::AlignLeft | Qt::AlignTop : Qt::Alignment());
        return result;
    };
    const auto timeEdit = [host](const char *name) {
        auto *edit = alarmNamed(new QTimeEdit(host), name);
        edit->setDisplayFormat(QStringLiteral("HH:mm:ss"));
        edit->setAlignment(Qt::AlignCenter);
        return edit;
    };
    f.m_pLaEnable = label(1, "m_pLaEnable", false);
    f.m_pBtnEnable = alarmNamed(new KTAlarmConfigBtn(host), "m_pBtnEnable");
    f.gridLayout_2->addWidget(f.m_pBtnEnable, 1, 1);
    f.m_pLaEmailTime = label(3, "m_pLaEmailTime", false);
    f.m_pTeditSendEmail = timeEdit("m_pTeditSendEmail");
    f.gridLayout_2->addWidget(f.m_pTeditSendEmail, 3, 1, Qt::AlignLeft);
    f.m_pLaOnWork = label(4, "m_pLaOnWork", false);
    f.m_pTeditOnWork = timeEdit("m_pTeditOnWork");
    f.gridLayout_2->addWidget(f.m_pTeditOnWork, 4, 1, Qt::AlignLeft);
    f.m_pLaOffWork = label(5, "m_pLaOffWork", false);
    f.m_pTeditOffWork = timeEdit("m_pTeditOffWork");
    f.gridLayout_2->addWidget(f.m_pTeditOffWork, 5, 1, Qt::AlignLeft);

    f.m_pLaMode = label(6, "m_pLaMode", false);
    auto *modeRow = new QHBoxLayout;
    f.m_pComBoxMode = alarmNamed(new QComboBox(host), "m_pComBoxMode");
    f.m_pComBoxMode->setMinimumWidth(70);
    f.m_pComBoxSubMode = alarmNamed(new QComboBox(host), "m_pComBoxSubMode");
    f.m_pComBoxSubMode->setMinimumWidth(70);
    modeRow->addWidget(f.m_pComBoxMode);
    modeRow->addWidget(f.m_pComBoxSubMode);
    modeRow->addItem(alarmHSpacer());
    f.gridLayout_2->addLayout(modeRow, 6, 1);

    const auto boxColumn = [host, &f](int row, QCheckBox **all, const char *allName, QLayout *boxes) {
        auto *column = new QVBoxLayout;
        *all = alarmNamed(new QCheckBox(host), allName);
        (*all)->setTristate(false);
        column->addWidget(*all);
        column->addLayout(boxes);
        f.gridLayout_2->addLayout(column, row, 1);
    };
    f.m_pLaWorkingDays = label(7, "m_pLaWorkingDays", true);
    // Room between one box's text and the next box: run together, a day's
    // box reads as belonging to the day before it.
    constexpr int boxRowSpacing = 16;
    f.m_DaysLayout = alarmNamed(new QHBoxLayout, "m_DaysLayout");
    f.m_DaysLayout->setSpacing(boxRowSpacing);
    f.m_DaysLayout->addItem(alarmHSpacer());
    boxColumn(7, &f.m_pCboxAllDays, "m_pCboxAllDays", f.m_DaysLayout);
    f.m_pLaFAChannel = label(8, "m_pLaFAChannel", true);
    f.m_ChannelLayout = alarmNamed(new QGridLayout, "m_ChannelLayout");
    f.m_ChannelLayout->setContentsMargins(0, 0, -1, 0);
    boxColumn(8, &f.m_pCboxAllChannel, "m_pCboxAllChannel", f.m_ChannelLayout);
    f.m_pLaGroup = label(9, "m_pLaGroup", true);
    f.m_GroupLayout = alarmNamed(new QHBoxLayout, "m_GroupLayout");
    f.m_GroupLayout->setSpacing(boxRowSpacing);
    f.m_GroupLayout->addItem(alarmHSpacer());
    boxColumn(9, &f.m_pCboxAllGroup, "m_pCboxAllGroup", f.m_GroupLayout);
    f.verticalLayout_7->addLayout(f.gridLayout_2);

    f.horizontalLayout_12 = alarmNamed(new QHBoxLayout, "horizontalLayout_12");
    f.horizontalLayout_12->setContentsMargins(-1, 10, -1, 10);
    f.m_pLaFAResHint = alarmNamed(new QLabel(host), "m_pLaFAResHint");
    f.horizontalLayout_12->addWidget(f.m_pLaFAResHint);
    f.faResHintSpacer = alarmHSpacer();
    f.horizontalLayout_12->addItem(f.faResHintSpacer);
    f.verticalLayout_7->addLayout(f.horizontalLayout_12);

    f.horizontalLayout_13 = alarmNamed(new QHBoxLayout, "horizontalLayout_13");
    f.horizontalLayout_13->setContentsMargins(-1, -1, -1, 0);
    f.m_pBtnFASave = alarmPageButton(host, "m_pBtnFASave");
    f.m_pBtnFARefresh = alarmPageButton(host, "m_pBtnFARefresh");
    f.horizontalLayout_13->addWidget(f.m_pBtnFASave);
    f.horizontalLayout_13->addWidget(f.m_pBtnFARefresh);
    f.horizontalLayout_13->addItem(alarmHSpacer());
    f.verticalLayout_7->addLayout(f.horizontalLayout_13);
    f.verticalLayout_7->addItem(alarmVSpacer());

    f.m_ScrollFA->setWidget(host);
    f.verticalLayout_8->addWidget(f.m_ScrollFA);
    f.StackedWidget->addWidget(f.faceAttendancePage);
}

void ktAlarmWidget::setFormTexts()
{
    Form &f = *m_ui;
    const auto text = [](int id) { return LanguageTable::text(id); };
    f.m_pBtnCopyDev->setText(text(756));
    const struct
    {
        QLabel *label;
        int id;
    } labels[] = {
        {f.m_pLaNopermission, 1147}, {f.m_pLaChannel, 808},       {f.m_pLaBuzzer, 1051},
        {f.m_pLaLatchTime, 1575},    {f.m_pLaPostRecording, 1582}, {f.m_pLaAlarmType, 12},
        {f.m_pLaSendEmail, 1574},    {f.m_pLaShowMessage, 1585},  {f.m_pLaFullScreen, 99},
        {f.m_pLaFTPpicture, 1578},   {f.m_pLaFTPvideo, 1579},     {f.m_pLaCloudPicture, 1580},
        {f.m_pLaCloudVideo, 1581},   {f.m_pLaEnableRecord, 1584}, {f.m_pLaRecordChannel, 1559},
        {f.m_pLaEnable, 75},         {f.m_pLaEmailTime, 1574},    {f.m_pLaOnWork, 1340},
        {f.m_pLaOffWork, 1341},      {f.m_pLaMode, 868},          {f.m_pLaWorkingDays, 1324},
        {f.m_pLaFAChannel, 1572},    {f.m_pLaGroup, 1034},
    };
    for (const auto &entry : labels)
        entry.label->setText(text(entry.id));
    const struct
    {
        QAbstractButton *button;
        int id;
    } buttons[] = {
        {f.m_pBtnFDSave, 757},        {f.m_pBtnFDRefresh, 1342},     {f.m_pBtnSharedSave, 757},
        {f.m_pBtnSharedCopy, 756},    {f.m_pBtnSharedRefresh, 1342}, {f.m_pBtnSharedAlarmOut, 1562},
        {f.m_pBtnFASave, 757},        {f.m_pBtnFARefresh, 1342},     {f.m_pCboxAll, 729},
        {f.m_pCboxAllDays, 14},       {f.m_pCboxAllChannel, 14},     {f.m_pCboxAllGroup, 14},
    };
    for (const auto &entry : buttons)
        entry.button->setText(text(entry.id));
}

void ktAlarmWidget::applyPalette()
{
    setAutoFillBackground(true);
    QColor colour(214, 226, 236);
    if (Brands::darkStyle())
        colour = QColor(119, 119, 119);
    else if (Brands::greyStyle())
        colour = QColor(185, 185, 185);
    QPalette look = palette();
    look.setColor(QPalette::Window, colour);
    setPalette(look);
    m_ui->Facedetection->setPalette(look);
    // The look's label colour is made for the dark ground; on a light one the
    // text takes the dark colour of the attendance page's labels.
    QString hint = QStringLiteral("padding: 25px 0px 10px 15px;");
    if (!Brands::darkStyle())
        hint += QStringLiteral(" color: #2b353a;");
    m_ui->m_pLaNoFunctions->setStyleSheet(hint);
}
