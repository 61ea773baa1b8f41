/*
 * Builds a three-page stack for a firmware upgrade and moves between the pages as the operator and
 * the device respond. The constructor adds the pages in a fixed order, and the other methods
 * switch by position: 0 offers the new version, 1 reports the latest version, 2 shows progress.
 * Yes starts the upgrade, either straight on the logged-in device or through a signal, and turns
 * to the progress page. Status reports then change the text there until a report of 0 uncovers the
 * OK button. No and OK close nothing themselves; they emit doneRequest with different results.
 */
#include "devices/ktdeviceupdatewidget.h"

#include "comm/deviceiteminfo.h"
#include "core/languagetable.h"
#include "core/model_servicelocator.h"
#include "storage/localconfig.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpacerItem>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace DeviceUpdateWidget {

// Texts from the device (model, versions, notes) are shown as they stand.
QLabel *plainLabel(const QString &name, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setObjectName(name);
    // By default QLabel guesses the format, so a device text that holds HTML tags would be
    // rendered as rich text.
    label->setTextFormat(Qt::PlainText);
    return label;
}

QPushButton *dialogButton(const QString &name, int textId, QWidget *parent)
{
    auto *button = new QPushButton(parent);
    button->setObjectName(name);
    button->setMinimumWidth(80);
    button->setText(LanguageTable::text(textId));
    return button;
}

// A row with an expanding spacer before the buttons.
QHBoxLayout *buttonRow(const QString &name, const QList<QPushButton *> &buttons)
{
    // The row has no parent yet. The constructor passes it to addLayout, and from then on the
    // page's layout owns the row and its spacer.
    auto *row = new QHBoxLayout;
    row->setObjectName(name);
    row->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    for (QPushButton *button : buttons)
        row->addWidget(button);
    return row;
}

} // namespace DeviceUpdateWidget

// Any non-zero mode is kept as true, so 2 is stored like 1 and mode() gives back 1.
KTDeviceUpdateWidget::KTDeviceUpdateWidget(int mode, QWidget *parent)
    : Widget_DialogBase(parent)
    , m_mode(mode != 0)
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("KTDeviceUpdateWidget"));
    resize(284, 178);
    auto *layout = new QVBoxLayout(this);
    layout->setObjectName(QStringLiteral("verticalLayout"));
    m_pages = new QStackedWidget(this);
    m_pages->setObjectName(QStringLiteral("stackedWidget"));
    layout->addWidget(m_pages);

    // The object names do not follow the stack positions: page is 0, page_3 is 1 and page_2 is 2.
    // Page switches go by position, so the addWidget calls must keep this order.
    auto *newVersion = new QWidget(m_pages);
    newVersion->setObjectName(QStringLiteral("page"));
    auto *newLayout = new QVBoxLayout(newVersion);
    newLayout->setObjectName(QStringLiteral("verticalLayout_2"));
    m_typeLabel = DeviceUpdateWidget::plainLabel(QStringLiteral("m_LabDevType"), newVersion);
    m_oldLabel = DeviceUpdateWidget::plainLabel(QStringLiteral("m_LabOldVer"), newVersion);
    m_newLabel = DeviceUpdateWidget::plainLabel(QStringLiteral("m_LabNewVer"), newVersion);
    m_noteLabel = DeviceUpdateWidget::plainLabel(QStringLiteral("m_LabNote"), newVersion);
    m_noteLabel->setWordWrap(true);
    for (QLabel *label : {m_typeLabel, m_oldLabel, m_newLabel, m_noteLabel})
        newLayout->addWidget(label);
    m_yesButton = DeviceUpdateWidget::dialogButton(QStringLiteral("m_BtnYes"), 762, newVersion);
    m_noButton = DeviceUpdateWidget::dialogButton(QStringLiteral("m_BtnNo"), 763, newVersion);
    newLayout->addLayout(DeviceUpdateWidget::buttonRow(QStringLiteral("horizontalLayout"), {m_yesButton, m_noButton}));
    m_pages->addWidget(newVersion);

    auto *latest = new QWidget(m_pages);
    latest->setObjectName(QStringLiteral("page_3"));
    auto *latestLayout = new QVBoxLayout(latest);
    latestLayout->setObjectName(QStringLiteral("verticalLayout_4"));
    m_latestLabel = DeviceUpdateWidget::plainLabel(QStringLiteral("m_LabLatest"), latest);
    latestLayout->addWidget(m_latestLabel);
    m_latestOkButton = DeviceUpdateWidget::dialogButton(QStringLiteral("m_BtnLatestOK"), 754, latest);
    latestLayout->addLayout(DeviceUpdateWidget::buttonRow(QStringLiteral("horizontalLayout_3"), {m_latestOkButton}));
    m_pages->addWidget(latest);

    auto *progress = new QWidget(m_pages);
    progress->setObjectName(QStringLiteral("page_2"));
    auto *progressLayout = new QVBoxLayout(progress);
    progressLayout->setObjectName(QStringLiteral("verticalLayout_6"));
    auto *centre = new QVBoxLayout;
    centre->setObjectName(QStringLiteral("verticalLayout_5"));
    // This spacer and the one below the tip expand alike, which keeps the text in the vertical
    // middle.
    centre->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));
    auto *tipLayout = new QVBoxLayout;
    tipLayout->setObjectName(QStringLiteral("verticalLayout_3"));
    m_tipLabel = DeviceUpdateWidget::plainLabel(QStringLiteral("m_LabTip"), progress);
    tipLayout->addWidget(m_tipLabel);
    centre->addLayout(tipLayout);
    centre->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));
    progressLayout->addLayout(centre);
    m_okButton = DeviceUpdateWidget::dialogButton(QStringLiteral("m_BtnOK"), 754, progress);
    progressLayout->addLayout(DeviceUpdateWidget::buttonRow(QStringLiteral("horizontalLayout_2"), {m_okButton}));
    m_pages->addWidget(progress);

    // The style sheet selects the dialog buttons by this name.
    for (QPushButton *button : {m_yesButton, m_noButton, m_latestOkButton, m_okButton})
        button->setObjectName(QStringLiteral("tablebtn"));
    // upgradeStatusResp shows this button at status 0, and nothing hides it again afterwards.
    m_okButton->hide();
    m_pages->setCurrentIndex(0);

    connect(m_yesButton, &QPushButton::clicked, this, &KTDeviceUpdateWidget::OnBtnYesClicked);
    connect(m_noButton, &QPushButton::clicked, this, &KTDeviceUpdateWidget::OnBtnNoClicked);
    connect(m_okButton, &QPushButton::clicked, this, &KTDeviceUpdateWidget::OnBtnOKClicked);
    connect(m_latestOkButton, &QPushButton::clicked, this, &KTDeviceUpdateWidget::OnBtnOKClicked);
    // The login device is looked up once, here. If there is none at this moment, no report is
    // connected, and upgradeStatusResp runs only when other code calls or connects it.
    if (DeviceIteminfo *loginDevice = Model_ServiceLocator::getLoginDevice())
        connect(loginDevice, &DeviceIteminfo::updateProcessBar, this, &KTDeviceUpdateWidget::upgradeStatusResp);
}

void KTDeviceUpdateWidget::showLatest(const QString &text)
{
    m_latestLabel->setText(text);
    m_pages->setCurrentIndex(1);
}

// Fills page 0 without switching to it: that page is in front from construction until showLatest
// or Yes turns away from it.
void KTDeviceUpdateWidget::setVersionInfo(const QString &typeLine, const QString &oldLine,
                                          const QString &newLine, const QString &note)
{
    m_typeLabel->setText(typeLine);
    m_oldLabel->setText(oldLine);
    m_newLabel->setText(newLine);
    m_noteLabel->setText(note);
}

int KTDeviceUpdateWidget::currentPage() const
{
    return m_pages->currentIndex();
}

void KTDeviceUpdateWidget::OnBtnYesClicked()
{
    // In login mode 1 the device object is told directly. In other modes the upgrade depends on a
    // receiver connected to postUpgradeToDev. Both ways pass on m_mode.
    if (deviceLoginMode == 1) {
        if (DeviceIteminfo *device = Model_ServiceLocator::getLoginDevice())
            device->upgradeDevice(m_mode);
    } else {
        emit postUpgradeToDev(m_mode);
    }
    // The page turns without waiting for an answer, and text 517 stands until a status report
    // replaces it.
    m_pages->setCurrentIndex(2);
    m_tipLabel->setText(LanguageTable::text(517));
}

void KTDeviceUpdateWidget::OnBtnNoClicked()
{
    emit doneRequest(ResultCancelled, nullptr);
}

void KTDeviceUpdateWidget::OnBtnOKClicked()
{
    // Serves the OK buttons of both the latest-version and the progress page, so the result does
    // not tell which one was pressed.
    emit doneRequest(ResultConfirmed, nullptr);
}

void KTDeviceUpdateWidget::upgradeStatusResp(QJsonObject obj)
{
    // A status that is not a number reads as 0, as the device's own pages do.
    const int status = obj.value(QStringLiteral("UpgradeStatus")).toInt();
    // Reports of 3, 2, 1 and 0 show texts 518, 519, 1025 and 520 in turn. Another number, such as
    // 4, leaves the last text standing.
    switch (status) {
    case 3:
        m_tipLabel->setText(LanguageTable::text(518));
        break;
    case 2:
        m_tipLabel->setText(LanguageTable::text(519));
        break;
    case 1:
        m_tipLabel->setText(LanguageTable::text(1025));
        break;
    case 0:
        m_tipLabel->setText(LanguageTable::text(520));
        m_okButton->show();
        break;
    default:
        break;
    }
}
