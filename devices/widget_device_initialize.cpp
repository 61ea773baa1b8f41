#include "devices/widget_device_initialize.h"

#include "core/languagetable.h"
#include "services/dev_info_s.h"
#include "widgets/buttons/ktalarmconfigbtn.h"
#include "widgets/dialogs/model_msghelper.h"
#include "widgets/inputs/widget_cipherstrength.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpacerItem>

namespace DeviceInitializeForm {

QLabel *label(const char *objectName, const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(objectName));
    label->setMinimumHeight(23);
    return label;
}

QLineEdit *field(const char *objectName, QWidget *parent)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(QLatin1String(objectName));
    edit->setMinimumHeight(23);
    return edit;
}

void toast(const QString &text)
{
    if (Model_MsgHelper *notices = Model_MsgHelper::instance())
        notices->showTypedMessage(text, NoticeContent::Text, NoticeKind::Failure);
}

} // namespace DeviceInitializeForm

widget_Device_Initialize::widget_Device_Initialize(QWidget *parent)
    : Widget_DialogBase(parent)
{
    setObjectName(QStringLiteral("Mydialogwidget"));
    resize(266, 267);
    setMaximumWidth(266);

    auto *grid = new QGridLayout(this);
    m_pLabUser = DeviceInitializeForm::label("m_pLabUser", LanguageTable::text(303), this);
    m_pLineUser = DeviceInitializeForm::field("m_pLineUser", this);
    m_pLineUser->setReadOnly(true);
    m_pLabPassword = DeviceInitializeForm::label("m_pLabPassword", LanguageTable::text(177), this);
    m_pLinePassword = DeviceInitializeForm::field("m_pLinePassword", this);
    m_pLinePassword->setEchoMode(QLineEdit::Password);
    m_pWidStrength = new Widget_CipherStrength(this);
    m_pWidStrength->setObjectName(QStringLiteral("m_pWidStrength"));
    m_pWidStrength->setMinimumHeight(23);
    m_pLabconfirm = DeviceInitializeForm::label("m_pLabconfirm", LanguageTable::text(912), this);
    m_pLineConfirm = DeviceInitializeForm::field("m_pLineConfirm", this);
    m_pLineConfirm->setEchoMode(QLineEdit::Password);
    m_pWidswitch = new KTAlarmConfigBtn(this);
    m_pWidswitch->setObjectName(QStringLiteral("m_pWidswitch"));
    m_pLabIp = DeviceInitializeForm::label("m_pLabIp", LanguageTable::text(776), this);
    m_pLabIp->setMinimumWidth(80);
    m_pLineIp = DeviceInitializeForm::field("m_pLineIp", this);
    m_pLabMask = DeviceInitializeForm::label("m_pLabMask", LanguageTable::text(779), this);
    m_pLineMask = DeviceInitializeForm::field("m_pLineMask", this);
    m_pLabGateway = DeviceInitializeForm::label("m_pLabGateway", LanguageTable::text(774), this);
    m_pLineGateway = DeviceInitializeForm::field("m_pLineGateway", this);
    m_pBtnModify = new QPushButton(LanguageTable::text(224), this);
    m_pBtnModify->setObjectName(QStringLiteral("tablebtn"));
    m_pBtnModify->setMinimumHeight(23);

    grid->addWidget(m_pLabUser, 0, 0);
    grid->addWidget(m_pLineUser, 0, 1);
    grid->addWidget(m_pLabPassword, 1, 0);
    grid->addWidget(m_pLinePassword, 1, 1);
    grid->addWidget(m_pWidStrength, 2, 1);
    grid->addWidget(m_pLabconfirm, 3, 0);
    grid->addWidget(m_pLineConfirm, 3, 1);
    auto *switchRow = new QHBoxLayout;
    switchRow->addWidget(m_pWidswitch);
    m_switchSpacer = new QSpacerItem(310, 20, QSizePolicy::Expanding, QSizePolicy::Minimum);
    switchRow->addItem(m_switchSpacer);
    grid->addLayout(switchRow, 5, 0, 1, 2);
    grid->addWidget(m_pLabIp, 6, 0);
    grid->addWidget(m_pLineIp, 6, 1);
    grid->addWidget(m_pLabMask, 7, 0);
    grid->addWidget(m_pLineMask, 7, 1);
    grid->addWidget(m_pLabGateway, 8, 0);
    grid->addWidget(m_pLineGateway, 8, 1);
    auto *buttonRow = new QHBoxLayout;
    buttonRow->addItem(new QSpacerItem(289, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    buttonRow->addWidget(m_pBtnModify);
    grid->addLayout(buttonRow, 9, 0, 1, 2);

    m_pLineUser->setText(QStringLiteral("admin"));
    m_pWidswitch->setStatus(false);
    setDisabledNet(false);

    connect(m_pWidswitch, &KTAlarmConfigBtn::statusChange, this, &widget_Device_Initialize::setDisabledNet);
    connect(m_pLinePassword, &QLineEdit::textChanged, m_pWidStrength,
            &Widget_CipherStrength::onPasswordEditTextChange);
    connect(m_pBtnModify, &QPushButton::clicked, this, &widget_Device_Initialize::onModifyClicked);
}

void widget_Device_Initialize::setDevInfo(DEV_INFO_S *record)
{
    m_record = record;
    if (m_record == nullptr)
        return;
    m_policy.setFromFoundDevice(*m_record);
    m_pLabPassword->setText(LanguageTable::text(177));
    m_pLineIp->setText(m_record->ip);
    m_pLineMask->setText(m_record->netmask);
    m_pLineGateway->setText(m_record->gateway);
    const QString rules = m_policy.ruleText();
    m_pLinePassword->setToolTip(rules);
    m_pLineConfirm->setToolTip(rules);
}

void widget_Device_Initialize::hideNetSettings()
{
    m_pWidswitch->hide();
    m_pLabIp->hide();
    m_pLineIp->hide();
    m_pLabMask->hide();
    m_pLineMask->hide();
    m_pLabGateway->hide();
    m_pLineGateway->hide();
    collapseSwitchRow();
}

void widget_Device_Initialize::setActivatedMode()
{
    setDisabledNet(true);
    m_pLabPassword->setText(LanguageTable::text(912));
    m_pWidswitch->setStatus(true);
    m_pWidswitch->hide();
    m_pWidStrength->hide();
    m_pLineConfirm->hide();
    m_pLabconfirm->hide();
    collapseSwitchRow();
}

// With the switch hidden its row would still take the spacer's height, and
// the form's spare height with it: a hole between the password and the
// network rows. The form shrinks to the rows left instead.
void widget_Device_Initialize::collapseSwitchRow()
{
    m_switchSpacer->changeSize(0, 0, QSizePolicy::Expanding, QSizePolicy::Fixed);
    layout()->invalidate();
    resize(width(), layout()->sizeHint().height());
}

void widget_Device_Initialize::getInputInfo(QString &user, QString &password, DEV_INFO_S *&record,
                                            bool &changeNetwork) const
{
    user = m_pLineUser->text();
    password = m_pLinePassword->text();
    record = m_record;
    changeNetwork = m_pWidswitch->getStatus();
}

void widget_Device_Initialize::setDisabledNet(bool b)
{
    for (QWidget *widget : {static_cast<QWidget *>(m_pLabIp), static_cast<QWidget *>(m_pLineIp),
                            static_cast<QWidget *>(m_pLabMask), static_cast<QWidget *>(m_pLineMask),
                            static_cast<QWidget *>(m_pLabGateway), static_cast<QWidget *>(m_pLineGateway)})
        widget->setEnabled(b);
}

void widget_Device_Initialize::onModifyClicked()
{
    if (m_record == nullptr)
        return;
    const QString password = m_pLinePassword->text();
    if (m_pLineUser->text().isEmpty() || password.isEmpty()) {
        DeviceInitializeForm::toast(LanguageTable::text(2005));
        return;
    }
    if (!m_record->activated) {
        const QString confirm = m_pLineConfirm->text();
        if (confirm.isEmpty()) {
            DeviceInitializeForm::toast(LanguageTable::text(2006));
            return;
        }
        if (password != confirm) {
            DeviceInitializeForm::toast(LanguageTable::text(934));
            return;
        }
        // Makes it the password under check; the page seals it again when it sends.
        m_policy.encryptPassword(password);
        QString message;
        if (!m_policy.check(message)) {
            DeviceInitializeForm::toast(message);
            return;
        }
    }
    if (m_pWidswitch->getStatus()) {
        const QString ip = m_pLineIp->text();
        const QString mask = m_pLineMask->text();
        const QString gateway = m_pLineGateway->text();
        if (ip.isEmpty() || mask.isEmpty() || gateway.isEmpty()) {
            DeviceInitializeForm::toast(LanguageTable::text(2007));
            return;
        }
        m_record->ip = ip;
        m_record->netmask = mask;
        m_record->gateway = gateway;
    }
    emit doneRequest(ResultAccepted, this);
}
