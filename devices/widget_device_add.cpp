#include "devices/widget_device_add.h"

#include "comm/devicebrandconfig.h"
#include "comm/deviceiteminfo.h"
#include "core/languagetable.h"
#include "core/model_servicelocator.h"
#include "core/skinresource.h"
#include "devices/credentialfieldvalidator.h"
#include "services/devicepassword/deviceloginid.h"
#include "services/ktequipmentmodel.h"
#include "storage/brands.h"
#include "storage/localconfig.h"
#include "storage/passwordcipher.h"
#include "widgets/dialogs/model_msghelper.h"
#include "widgets/inputs/ktlineedit.h"
#include "widgets/inputs/ktxpcombobox.h"

#include <QAction>
#include <QGridLayout>
#include <QIntValidator>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpacerItem>
#include <QTimer>
#include <QToolTip>

#include <limits>

namespace DeviceAddForm {

QLabel *label(const char *objectName, int textId, QWidget *parent)
{
    auto *label = new QLabel(LanguageTable::text(textId), parent);
    label->setObjectName(QLatin1String(objectName));
    return label;
}

// The fields of a session the form shows and writes.
void copyFormFields(const DeviceIteminfo &from, DeviceIteminfo &to)
{
    to.ID = from.ID;
    to.Name = from.Name;
    to.Address = from.Address;
    to.P2PID = from.P2PID;
    to.Port = from.Port;
    to.User = from.User;
    to.Password = from.Password;
    to.FactoryType = from.FactoryType;
    to.AgreementType = from.AgreementType;
    to.EquipmentType = from.EquipmentType;
    to.LoginType = from.LoginType;
    to.m_bHasP2PID = from.m_bHasP2PID;
    to.m_DdnsServer = from.m_DdnsServer;
    to.m_LoginStatus = from.m_LoginStatus;
    to.GroupID = from.GroupID;
}

} // namespace DeviceAddForm

Widget_Device_Add::Widget_Device_Add(DeviceIteminfo *device, QWidget *parent)
    : Widget_DialogBase(parent)
    , m_device(device)
    , m_modify(device != nullptr)
{
    buildForm();
    if (m_modify) {
        // The form works on a copy: the live session changes only when the
        // opener stores the accepted result.
        m_session = new DeviceIteminfo(false);
        DeviceAddForm::copyFormFields(*device, *m_session);
    } else {
        m_session = new DeviceIteminfo(true);
    }
    m_countDown = new QTimer(this);
    m_countDown->setInterval(1000);
    m_showHide = m_plinepassword->addAction(QIcon(skinSvgPath(QStringLiteral("login/Invisible"))),
                                            QLineEdit::TrailingPosition);
    m_plinepassword->setEchoMode(QLineEdit::Password);
    connect(m_plinepassword, &QLineEdit::textEdited, this, &Widget_Device_Add::OnDevicePwdEdit);
    connect(m_showHide, &QAction::triggered, this, &Widget_Device_Add::ShowpassWord);

    m_pLoginType->addItem(LanguageTable::text(788));
    m_pLoginType->addItem(LanguageTable::text(580));
    m_pAgreementType->addItem(LanguageTable::text(584), 0);
    if (!Brands::greyStyle() && !Brands::customer006())
        m_pAgreementType->addItem(LanguageTable::text(586), 2);
    m_pAgreementType->addItem(LanguageTable::text(587), 3);
    m_pAgreementType->setCurrentIndex(0);
    labIp->setText(LanguageTable::text(m_modify ? 582 : 769));
    m_pPort->setValidator(new QIntValidator(0, 65535, m_pPort));
    // Stored credentials hold 32 bytes: the fields take no more.
    m_credentialLimit = new CredentialFieldValidator(PasswordCipher::MaxPlainBytes, this);
    m_pUserName->setValidator(m_credentialLimit);
    // A stored password is replaced by the first key typed, so in modify mode
    // the limit applies from the first edit on; the field's own cut at 32
    // characters would undo that replacement and is left to the byte limit.
    m_plinepassword->setPwdMaxLength(std::numeric_limits<int>::max());
    if (!m_modify)
        m_plinepassword->setValidator(m_credentialLimit);

    if (m_modify) {
        m_showHide->setVisible(false);
        m_firstEdit = false;
    } else {
        m_firstEdit = true;
    }
    m_pUserName->installEventFilter(this);
    if (m_modify)
        fillFromSession();
    else {
        labLoginStatus->hide();
        m_pDevLoginStatus->hide();
    }
    Creatconnect();
}

Widget_Device_Add::~Widget_Device_Add()
{
    m_countDown->stop();
    // A session not handed to the opener dies with the dialog.
    if (!m_handedOver)
        delete m_session;
}

void Widget_Device_Add::buildForm()
{
    setObjectName(QStringLiteral("Mydialogwidget"));
    resize(470, 468);
    setMinimumSize(470, 440);
    auto *box = new QWidget(this);
    box->setGeometry(80, 0, 299, 445);
    auto *grid = new QGridLayout(box);
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(12);
    grid->setContentsMargins(0, 0, 0, 6);

    m_pDeviceName = new QLineEdit(box);
    m_pDeviceName->setObjectName(QStringLiteral("m_pDeviceName"));
    m_pLoginType = new KTXPComboBox(box);
    m_pLoginType->setObjectName(QStringLiteral("m_pLoginType"));
    m_pIpAddress = new QLineEdit(box);
    m_pIpAddress->setObjectName(QStringLiteral("m_pIpAddress"));
    m_pAgreementType = new KTXPComboBox(box);
    m_pAgreementType->setObjectName(QStringLiteral("m_pAgreementType"));
    m_pPort = new QLineEdit(box);
    m_pPort->setObjectName(QStringLiteral("m_pPort"));
    m_pUserName = new QLineEdit(box);
    m_pUserName->setObjectName(QStringLiteral("m_pUserName"));
    m_plinepassword = new ktLineEdit(box);
    m_plinepassword->setObjectName(QStringLiteral("m_plinepassword"));
    m_pDevLoginStatus = new QLabel(box);
    m_pDevLoginStatus->setObjectName(QStringLiteral("m_pDevLoginStatus"));
    m_pDevLoginStatus->setWordWrap(true);
    m_pDevLoginStatus->setMinimumHeight(70);
    for (QWidget *field : std::initializer_list<QWidget *>{m_pDeviceName, m_pLoginType, m_pIpAddress,
                                                         m_pAgreementType, m_pPort, m_pUserName,
                                                         m_plinepassword})
        field->setMinimumHeight(35);

    labIp = DeviceAddForm::label("labIp", 769, box);
    labPort = DeviceAddForm::label("labPort", 1909, box);
    labLoginStatus = DeviceAddForm::label("labLoginStatus", 770, box);
    grid->addWidget(DeviceAddForm::label("labDevice", 581, box), 0, 0);
    grid->addWidget(m_pDeviceName, 0, 1);
    grid->addWidget(DeviceAddForm::label("labLogin", 583, box), 1, 0);
    grid->addWidget(m_pLoginType, 1, 1);
    grid->addWidget(labIp, 2, 0);
    grid->addWidget(m_pIpAddress, 2, 1);
    grid->addWidget(DeviceAddForm::label("labAgreenment", 588, box), 3, 0);
    grid->addWidget(m_pAgreementType, 3, 1);
    grid->addWidget(labPort, 4, 0);
    grid->addWidget(m_pPort, 4, 1);
    grid->addWidget(DeviceAddForm::label("labUser", 809, box), 5, 0);
    grid->addWidget(m_pUserName, 5, 1);
    grid->addWidget(DeviceAddForm::label("labPwd", 589, box), 6, 0);
    grid->addWidget(m_plinepassword, 6, 1);
    grid->addWidget(labLoginStatus, 7, 0);
    grid->addWidget(m_pDevLoginStatus, 7, 1);

    auto *buttons = new QHBoxLayout;
    m_pAddDevice = new QPushButton(LanguageTable::text(m_modify ? 140 : 767), box);
    m_pAddDevice->setObjectName(QStringLiteral("tablebtn"));
    m_pCancel = new QPushButton(LanguageTable::text(28), box);
    m_pCancel->setObjectName(QStringLiteral("tablebtn"));
    m_pAddDevice->setMinimumSize(75, 25);
    m_pCancel->setMinimumSize(75, 25);
    buttons->addWidget(m_pAddDevice);
    buttons->addItem(new QSpacerItem(13, 17, QSizePolicy::Expanding, QSizePolicy::Minimum));
    buttons->addWidget(m_pCancel);
    grid->addLayout(buttons, 8, 0, 1, 2);

    setTabOrder(m_pDeviceName, m_pLoginType);
    setTabOrder(m_pLoginType, m_pIpAddress);
    setTabOrder(m_pIpAddress, m_pAgreementType);
    setTabOrder(m_pAgreementType, m_pPort);
    setTabOrder(m_pPort, m_pUserName);
    setTabOrder(m_pUserName, m_plinepassword);
    setTabOrder(m_plinepassword, m_pAddDevice);
    setTabOrder(m_pAddDevice, m_pCancel);
}

void Widget_Device_Add::fillFromSession()
{
    const DeviceIteminfo &s = *m_session;
    m_pDeviceName->setText(s.Name);
    m_pLoginType->setCurrentIndex(s.LoginType != 0 ? 1 : 0);
    m_pIpAddress->setText(s.LoginType != 0 ? s.P2PID : s.Address);
    m_pPort->setText(QString::number(s.Port));
    m_pAgreementType->setCurrentIndex(m_pAgreementType->findData(s.FactoryType));
    m_pUserName->setText(s.User);
    m_plinepassword->setText(s.Password);
    labIp->setText(LanguageTable::text(m_pLoginType->currentIndex() == 1 ? 597 : 582));
    labPort->setText(LanguageTable::text(s.FactoryType == 3 ? 598 : 1909));
    if (m_device->m_LoginStatus == 12) {
        m_device->stopDevLockTimedown();
        m_countDown->start();
    } else {
        m_pDevLoginStatus->setText(m_device->loginStatusText());
    }
}

void Widget_Device_Add::Creatconnect()
{
    connect(m_pAddDevice, &QPushButton::clicked, this, &Widget_Device_Add::addDevice);
    connect(m_pCancel, &QPushButton::clicked, this, &Widget_Device_Add::Canceladd);
    connect(m_pLoginType, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &Widget_Device_Add::ModifyLoginType);
    connect(m_pAgreementType, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &Widget_Device_Add::ModifyAgreementType);
    connect(m_countDown, &QTimer::timeout, this, &Widget_Device_Add::countDownStep);
    for (QLineEdit *field : {m_pUserName, static_cast<QLineEdit *>(m_plinepassword)}) {
        // A key past the limit, or a pasted text that does not fit, is refused.
        connect(field, &QLineEdit::inputRejected, this,
                [this, field] { refuseAt(field, LanguageTable::text(599)); });
    }
}

void Widget_Device_Add::countDownStep()
{
    m_pDevLoginStatus->setText(LanguageTable::text(1302).arg(m_device->m_LoginLimitCount, m_device->m_LockRemain));
    bool ok = false;
    const int remaining = m_device->m_LockRemain.toInt(&ok);
    // A text that is no number, zero or negative ends the count-down.
    if (!ok || remaining <= 0) {
        m_countDown->stop();
        return;
    }
    m_device->m_LockRemain = QString::number(remaining - 1);
}

void Widget_Device_Add::focusDeviceName()
{
    m_pDeviceName->setFocus(Qt::OtherFocusReason);
}

void Widget_Device_Add::ModifyLoginType(int index)
{
    if (index != 0) {
        if (m_modify)
            m_pIpAddress->setText(m_session->P2PID);
        labIp->setText(LanguageTable::text(597));
        m_pAgreementType->setCurrentIndex(0);
        m_pAgreementType->setEnabled(false);
    } else {
        if (m_modify) {
            m_pIpAddress->setText(m_session->Address);
            m_pAgreementType->setCurrentIndex(m_pAgreementType->findData(m_session->FactoryType));
        }
        labIp->setText(LanguageTable::text(582));
        m_pAgreementType->setEnabled(true);
    }
}

void Widget_Device_Add::ModifyAgreementType(int index)
{
    labPort->setText(LanguageTable::text(m_pAgreementType->itemData(index).toInt() == 3 ? 598 : 1909));
}

void Widget_Device_Add::OnDevicePwdEdit(const QString &text)
{
    if (!m_firstEdit) {
        // The stored password can be kept or replaced, never read back or extended.
        m_firstEdit = true;
        if (text.size() > m_session->Password.size())
            m_plinepassword->setText(text.right(1));
        else
            m_plinepassword->clear();
        m_plinepassword->setValidator(m_credentialLimit);
    }
    m_showHide->setVisible(true);
}

void Widget_Device_Add::ShowpassWord()
{
    if (m_plinepassword->echoMode() == QLineEdit::Password) {
        m_plinepassword->setEchoMode(QLineEdit::Normal);
        m_showHide->setIcon(QIcon(skinSvgPath(QStringLiteral("login/Visible"))));
    } else if (m_plinepassword->echoMode() == QLineEdit::Normal) {
        m_plinepassword->setEchoMode(QLineEdit::Password);
        m_showHide->setIcon(QIcon(skinSvgPath(QStringLiteral("login/Invisible"))));
    }
}

bool Widget_Device_Add::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_pUserName && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Tab && m_pUserName->hasFocus()) {
        focusNextChild();
        m_plinepassword->setFocus(Qt::OtherFocusReason);
        m_plinepassword->setCursorPosition(m_plinepassword->text().length());
        return true;
    }
    return Widget_DialogBase::eventFilter(watched, event);
}

void Widget_Device_Add::refuseAt(QWidget *field, const QString &text)
{
    m_lastMessage = text;
    field->setFocus(Qt::OtherFocusReason);
    QToolTip::showText(field->mapToGlobal(QPoint(0, 0)), text, field);
}

bool Widget_Device_Add::checkDeviceInput()
{
    m_lastMessage.clear();
    const qulonglong except = m_modify ? m_session->ID : static_cast<qulonglong>(-1);
    const QString name = m_pDeviceName->text();
    if (name != m_session->Name)
        m_nameChanged = true;
    if (name.isEmpty()) {
        refuseAt(m_pDeviceName, LanguageTable::text(590));
        return false;
    }
    if (m_pIpAddress->text().isEmpty()) {
        refuseAt(m_pIpAddress, LanguageTable::text(591));
        return false;
    }
    if (m_pUserName->text().isEmpty()) {
        refuseAt(m_pUserName, LanguageTable::text(593));
        return false;
    }
    if (name.contains(QLatin1Char('\''))) {
        m_lastMessage = LanguageTable::text(594);
        if (Model_MsgHelper *toast = Model_MsgHelper::instance())
            toast->showResultMessage(m_lastMessage, NoticeKind::Failure);
        return false;
    }
    int p2pType = 0;
    QString address = m_pIpAddress->text();
    if (m_pLoginType->currentIndex() == 1) {
        int scratchPort = 0;
        classifyDeviceLoginId(address, scratchPort, p2pType);
    }
    // A port is stored in 16 bits: one out of range is refused, never cut.
    // A device reached by its P2P id may leave it empty.
    bool portIsNumber = false;
    const int port = m_pPort->text().trimmed().toInt(&portIsNumber);
    const bool noPort = m_pPort->text().trimmed().isEmpty() || (portIsNumber && port == 0);
    if (noPort ? p2pType == 0 : (!portIsNumber || port < 1 || port > 65535)) {
        refuseAt(m_pPort, LanguageTable::text(592));
        return false;
    }
    // Credentials are never stored cut.
    for (QLineEdit *field : {m_pUserName, static_cast<QLineEdit *>(m_plinepassword)}) {
        if (!m_credentialLimit->fits(field->text())) {
            refuseAt(field, LanguageTable::text(599));
            return false;
        }
    }

    // The form goes into the session the dialog owns (a new one or the copy).
    DeviceIteminfo &s = *m_session;
    if (m_pAgreementType->currentIndex() >= 0) {
        s.FactoryType = m_pAgreementType->currentData().toInt();
        s.AgreementType = m_pAgreementType->currentText();
    }
    // Without a protocol entry the device keeps the vendor type it has.
    s.m_DdnsServer = DeviceBrandConfig::defaultDdnsServer();
    s.Name = name;
    s.LoginType = p2pType;
    s.EquipmentType.clear();
    s.Port = static_cast<quint16>(noPort ? 0 : port);
    s.User = m_pUserName->text();
    s.Password = m_plinepassword->text();
    s.m_bOnline = false;
    s.m_bFirstLogin = false;
    if (p2pType == 0) {
        s.Address = address;
        s.m_bHasP2PID = false;
    } else {
        s.P2PID = address;
        s.m_bHasP2PID = true;
    }

    KTEquipmentModel *devices = Model_ServiceLocator::getEquipmentModel();
    if (devices == nullptr)
        return true;
    if (devices->isNameUsed(&except, s.Name) != 0) {
        refuseAt(m_pDeviceName, LanguageTable::text(595));
        return false;
    }
    QString owner;
    if (!s.Address.isEmpty() && devices->findAddressPortOwner(&except, s.Address, s.Port, owner) != 0) {
        refuseAt(m_pIpAddress, QStringLiteral("%1%2").arg(owner, LanguageTable::text(596)));
        return false;
    }
    if (s.m_bHasP2PID && devices->findP2pIdOwner(&except, s.P2PID, owner) != 0) {
        refuseAt(m_pIpAddress, QStringLiteral("%1%2").arg(owner, LanguageTable::text(596)));
        return false;
    }
    return true;
}

void Widget_Device_Add::addDevice()
{
    if (!checkDeviceInput())
        return;
    m_handedOver = true;
    emit doneRequest(ResultAccepted, m_session);
}

void Widget_Device_Add::Canceladd()
{
    emit doneRequest(ResultCancelled, nullptr);
}
