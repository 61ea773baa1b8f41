#include "devices/widget_device_modify_new.h"

#include "comm/deviceaddress.h"
#include "core/languagetable.h"
#include "services/dev_info_s.h"
#include "widgets/dialogs/model_msghelper.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpacerItem>

namespace OnlineModifyForm {

QLabel *label(const char *objectName, int textId, QWidget *parent)
{
    auto *label = new QLabel(LanguageTable::text(textId), parent);
    label->setObjectName(QLatin1String(objectName));
    label->setMinimumSize(120, 23);
    return label;
}

QLineEdit *field(const char *objectName, QWidget *parent)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(QLatin1String(objectName));
    edit->setMinimumSize(180, 23);
    return edit;
}

// An empty field reads as 0; a text the validator would not let through
// (set from code) is no port at all.
bool readPort(const QString &text, quint16 &port)
{
    if (text.isEmpty()) {
        port = 0;
        return true;
    }
    bool ok = false;
    const uint value = text.toUInt(&ok);
    if (!ok || value > 65535)
        return false;
    port = quint16(value);
    return true;
}

} // namespace OnlineModifyForm

widget_device_modify_new::widget_device_modify_new(QWidget *parent, DEV_INFO_S *record)
    : Widget_DialogBase(parent), m_record(record)
{
    setObjectName(QStringLiteral("Mydialogwidget"));
    resize(330, 280);
    setMinimumSize(330, 280);
    // Eight rows of 23 fill the fixed form area; the skin's taller dialog
    // fields would push the last row out of it.
    setStyleSheet(QStringLiteral("QLineEdit { min-height: 15px; max-height: 15px; }"));

    auto *gridArea = new QWidget(this);
    gridArea->setGeometry(13, 13, 308, 228);
    auto *grid = new QGridLayout(gridArea);
    grid->setSpacing(6);
    grid->setContentsMargins(0, 0, 0, 0);

    checkBox = new QCheckBox(LanguageTable::text(772), gridArea);
    checkBox->setObjectName(QStringLiteral("checkBox"));
    checkBox->setMinimumSize(120, 23);
    ClientPortEdit = OnlineModifyForm::field("ClientPortEdit", gridArea);
    ClientPortEdit->setValidator(new QIntValidator(0, 65535, ClientPortEdit));
    HTTPPortEdit = OnlineModifyForm::field("HTTPPortEdit", gridArea);
    HTTPPortEdit->setValidator(new QIntValidator(0, 65535, HTTPPortEdit));
    IPAddressEdit = OnlineModifyForm::field("IPAddressEdit", gridArea);
    SubnetMaskEdit = OnlineModifyForm::field("SubnetMaskEdit", gridArea);
    GateWayEdit = OnlineModifyForm::field("GateWayEdit", gridArea);
    UserNameEdit = OnlineModifyForm::field("UserNameEdit", gridArea);
    PassWordEdit = OnlineModifyForm::field("PassWordEdit", gridArea);
    PassWordEdit->setEchoMode(QLineEdit::Password);

    grid->addWidget(checkBox, 0, 1);
    grid->addWidget(OnlineModifyForm::label("ClientPort", 773, gridArea), 1, 0);
    grid->addWidget(ClientPortEdit, 1, 1);
    grid->addWidget(OnlineModifyForm::label("HTTPPort", 775, gridArea), 2, 0);
    grid->addWidget(HTTPPortEdit, 2, 1);
    grid->addWidget(OnlineModifyForm::label("IPAddress", 776, gridArea), 3, 0);
    grid->addWidget(IPAddressEdit, 3, 1);
    grid->addWidget(OnlineModifyForm::label("SubnetMask", 779, gridArea), 4, 0);
    grid->addWidget(SubnetMaskEdit, 4, 1);
    grid->addWidget(OnlineModifyForm::label("GateWay", 774, gridArea), 5, 0);
    grid->addWidget(GateWayEdit, 5, 1);
    grid->addWidget(OnlineModifyForm::label("UserName", 778, gridArea), 6, 0);
    grid->addWidget(UserNameEdit, 6, 1);
    grid->addWidget(OnlineModifyForm::label("PassWord", 777, gridArea), 7, 0);
    grid->addWidget(PassWordEdit, 7, 1);

    auto *buttonArea = new QWidget(this);
    buttonArea->setGeometry(13, 247, 311, 25);
    auto *buttonRow = new QHBoxLayout(buttonArea);
    buttonRow->setContentsMargins(0, 0, 0, 0);
    buttonRow->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    OKButton = new QPushButton(LanguageTable::text(768), buttonArea);
    OKButton->setObjectName(QStringLiteral("tablebtn"));
    OKButton->setMinimumSize(80, 23);
    OKButton->setDefault(true);
    buttonRow->addWidget(OKButton);

    if (m_record != nullptr) {
        const bool dhcp = m_record->network_mode != QLatin1String("static");
        checkBox->setChecked(dhcp);
        OnChechBoxStateChanged(dhcp ? Qt::Checked : Qt::Unchecked);
        ClientPortEdit->setText(QString::number(m_record->media_port));
        HTTPPortEdit->setText(QString::number(m_record->web_port));
        GateWayEdit->setText(m_record->gateway);
        IPAddressEdit->setText(m_record->ip);
        SubnetMaskEdit->setText(m_record->netmask);
        // The page still reaches the device at the address it had before the edit.
        m_record->original_ip = m_record->ip;
    }
    UserNameEdit->setText(QStringLiteral("admin"));

    connect(OKButton, &QPushButton::clicked, this, &widget_device_modify_new::ModifyOnlineDevInfo);
    connect(checkBox, &QCheckBox::stateChanged, this, &widget_device_modify_new::OnChechBoxStateChanged);
}

void widget_device_modify_new::endDialog(int result, QObject *resultObject)
{
    emit doneRequest(result, resultObject);
}

void widget_device_modify_new::ModifyOnlineDevInfo()
{
    if (m_record == nullptr)
        return;
    const QString address = IPAddressEdit->text();
    if (!DeviceAddress::isIpv4(address))
        return;
    quint16 webPort = 0;
    quint16 mediaPort = 0;
    if (!OnlineModifyForm::readPort(HTTPPortEdit->text(), webPort)
        || !OnlineModifyForm::readPort(ClientPortEdit->text(), mediaPort))
        return;
    if (webPort == mediaPort) {
        if (Model_MsgHelper *toast = Model_MsgHelper::instance())
            toast->showTypedMessage(LanguageTable::text(2016), NoticeContent::Text, NoticeKind::Failure);
        return;
    }
    // Only an accepted form reaches the record: a refused one leaves it as the
    // search found it.
    m_record->network_mode = checkBox->isChecked() ? QStringLiteral("dhcp") : QStringLiteral("static");
    m_record->ip = address;
    m_record->web_port = webPort;
    m_record->media_port = mediaPort;
    m_record->user = UserNameEdit->text();
    m_record->password = PassWordEdit->text();
    m_record->gateway = GateWayEdit->text();
    m_record->netmask = SubnetMaskEdit->text();
    emit ModifyOnlineDevRequest(m_record);
}

void widget_device_modify_new::OnChechBoxStateChanged(int state)
{
    const bool enabled = state == Qt::Unchecked;
    IPAddressEdit->setEnabled(enabled);
    SubnetMaskEdit->setEnabled(enabled);
    GateWayEdit->setEnabled(enabled);
}
