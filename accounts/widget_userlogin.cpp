#include "accounts/widget_userlogin.h"

#include "accounts/ktaccounttablemodel.h"
#include "accounts/ktcombobox.h"
#include "accounts/ktdevforcmslogin.h"
#include "accounts/ktdevforcmslogins.h"
#include "accounts/ktp2pidexchange.h"
#include "comm/deviceiteminfo.h"
#include "comm/httparam.h"
#include "comm/ktdevwrap.h"
#include "core/languagetable.h"
#include "core/model_servicelocator.h"
#include "core/skinresource.h"
#include "services/devicepassword/devicepasswordpolicy.h"
#include "services/devicepassword/devicepasswordsecurity.h"
#include "services/devicepassword/devicerecoverycontext.h"
#include "storage/brands.h"
#include "storage/ktuser.h"
#include "storage/ktuserforcmslogintable.h"
#include "storage/ktusertable.h"
#include "storage/localconfig.h"
#include "storage/passwordcipher.h"
#include "widgets/buttons/sstoolbutton.h"
#include "widgets/dialogs/widget_changepwd.h"

#include <QAction>
#include <QCheckBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QIcon>
#include <QIntValidator>
#include <QJsonObject>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QSettings>
#include <QStackedWidget>
#include <QSvgWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// A link's colour is its label's, from the style sheet (rich text paints an
// anchor in the palette's link colour, which a sheet cannot reach); the
// brand with its own orange keeps it.
QString loginLinkText(QLabel *label, const QString &text)
{
    label->ensurePolished();
    QString colour = label->palette().color(QPalette::WindowText).name();
    if (Brands::orangeStyle())
        colour = QStringLiteral("#FA4616");
    return QStringLiteral("<style>a{text-decoration:none;}</style><a href=\"#\" style=\"color:%1;\"> %2</a>")
        .arg(colour, text.toHtmlEscaped());
}

QLineEdit *loginField(QWidget *parent, const char *objectName, int height)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(QLatin1String(objectName));
    edit->setMinimumSize(280, height);
    return edit;
}

// A password field: at most 32 characters, bullets, and a hidden trailing eye
// action that shows or hides the text.
QAction *makePasswordField(QLineEdit *edit)
{
    edit->setMaxLength(32);
    edit->setEchoMode(QLineEdit::Password);
    edit->setContextMenuPolicy(Qt::NoContextMenu);
    edit->addAction(QIcon(skinSvgPath(QStringLiteral("login/Password"))), QLineEdit::LeadingPosition);
    QAction *eye = edit->addAction(QIcon(skinSvgPath(QStringLiteral("login/Invisible"))),
                                   QLineEdit::TrailingPosition);
    eye->setVisible(false);
    return eye;
}

KTComboBox *loginCombo(QWidget *parent, const char *objectName, int height, const char *icon)
{
    auto *combo = new KTComboBox(parent);
    combo->setObjectName(QLatin1String(objectName));
    combo->setEditable(true);
    combo->setDuplicatesEnabled(true);
    combo->setInsertPolicy(QComboBox::NoInsert);
    // Rows show their text in a row widget: completing against the empty
    // item texts would only blank the field.
    combo->setCompleter(nullptr);
    combo->setMinimumSize(280, height);
    combo->lineEdit()->addAction(QIcon(skinSvgPath(QLatin1String(icon))), QLineEdit::LeadingPosition);
    return combo;
}

} // namespace

Widget_UserLogin::Widget_UserLogin(QWidget *parent, bool switchUser)
    : Widget_DialogBase(parent)
    , m_switchUser(switchUser)
    , m_passwordPolicy(std::make_unique<DevicePasswordPolicy>())
    , m_recoveryContext(std::make_unique<DeviceRecoveryContext>())
    , m_passwordSecurity(std::make_unique<DevicePasswordSecurity>())
{
    buildForm();

    KTUserTable table(nullptr);
    m_accounts = table.getAllUsers();
    if (const KTUser *current = Model_ServiceLocator::getCurrentUser())
        m_currentAccount = new KTUser(*current);
    initDeviceTimers();
    m_history = Model_ServiceLocator::getDevLoginHistory();
    m_loginDevice = Model_ServiceLocator::getLoginDevice();

    initWidgets();
    initConnections();
    connectLoginDeviceSignals();
    fillLoginLists();
}

Widget_UserLogin::~Widget_UserLogin()
{
    // First of all: no exchange answer may reach a dialog being torn down.
    stopGetP2P();
    if (m_lockTimer->isActive()) {
        m_lockTimer->stop();
        qCDebug(lcDeviceLogin) << "Widget_UserLogin::~Widget_UserLogin" << 73 << "----:" << "stop";
    }
    if (ktDevWrap *requests = ktDevWrap::existingInstance())
        requests->unregisterReceiver(this);
    if (m_companion) {
        // The companion may stop what it started for this dialog. The poster
        // outlives the dialog until its answer or its time-out.
        auto *stopper = new Httparam(nullptr);
        QObject::connect(stopper, &Httparam::HttpResp, stopper, &QObject::deleteLater);
        if (!stopper->postJson(QStringLiteral("http://127.0.0.1:%1/Stop").arg(companionPort()), QJsonObject(),
                               stopper, 2147483647))
            stopper->deleteLater();
    }
    qDeleteAll(m_accounts);
    delete m_currentAccount;
}

void Widget_UserLogin::buildForm()
{
    setObjectName(QStringLiteral("Widget_UserLogin"));
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
    setMinimumSize(720, 480);
    setMaximumHeight(480);
    resize(720, 480);

    m_loginFrame = new QFrame(this);
    m_loginFrame->setObjectName(QStringLiteral("LoginFrame"));
    m_loginFrame->setFrameShape(QFrame::StyledPanel);
    m_loginFrame->setFrameShadow(QFrame::Raised);
    m_loginFrame->setLineWidth(1);
    m_loginFrame->setMinimumWidth(240);
    m_loginFrame->setMaximumWidth(240);

    auto *logo = new QSvgWidget(m_loginFrame);
    logo->setObjectName(QStringLiteral("m_pLabWhiteLogo"));
    logo->setFixedSize(240, 128);
    logo->load(skinSvgPath(QStringLiteral("login/Logo")));
    m_pLabLogo = new QLabel(m_loginFrame);
    m_pLabLogo->setObjectName(QStringLiteral("m_pLabLogo"));
    m_pLabLogo->setMinimumSize(240, 128);
    m_pLabLogo->hide();

    m_LBtnAcountLogin = new QPushButton(m_loginFrame);
    m_LBtnAcountLogin->setObjectName(QStringLiteral("m_LBtnAcountLogin"));
    m_LBtnAcountLogin->setMinimumSize(172, 40);
    m_LBtnDeviceLogin = new QPushButton(m_loginFrame);
    m_LBtnDeviceLogin->setObjectName(QStringLiteral("m_LBtnDeviceLogin"));
    m_LBtnDeviceLogin->setMinimumSize(172, 40);
    m_productLabel = new QLabel(m_loginFrame);
    m_productLabel->setObjectName(QStringLiteral("label"));
    m_productLabel->setAlignment(Qt::AlignCenter);
    m_productLabel->setWordWrap(true);
    m_productLabel->setStyleSheet(QStringLiteral("font:bold 12px;\ncolor:white;"));

    auto *frameLayout = new QVBoxLayout(m_loginFrame);
    frameLayout->setContentsMargins(0, 0, 0, 12);
    frameLayout->addSpacing(74);
    frameLayout->addWidget(logo, 0, Qt::AlignHCenter);
    frameLayout->addWidget(m_pLabLogo, 0, Qt::AlignHCenter);
    frameLayout->addSpacing(75);
    auto *switchButtons = new QVBoxLayout();
    switchButtons->setSpacing(24);
    switchButtons->setContentsMargins(34, 0, 34, 0);
    switchButtons->addWidget(m_LBtnAcountLogin);
    switchButtons->addWidget(m_LBtnDeviceLogin);
    frameLayout->addLayout(switchButtons);
    frameLayout->addStretch();
    frameLayout->addWidget(m_productLabel);

    m_pBtnClose = new SSToolButton(this);
    m_pBtnClose->setObjectName(QStringLiteral("m_pBtnClose"));
    m_pBtnClose->setFixedSize(40, 40);
    m_pBtnClose->setIconSize(QSize(40, 40));
    m_pBtnClose->setFocusPolicy(Qt::NoFocus);
    m_pBtnClose->setStateImage(skinImagePath(QStringLiteral("login/Close"), true, QStringLiteral("svg")), 3, 40, 6, 0);

    m_loginStackedWidget = new QStackedWidget(this);
    m_loginStackedWidget->setObjectName(QStringLiteral("loginStackedWidget"));
    m_loginStackedWidget->addWidget(buildAccountPage());
    m_loginStackedWidget->addWidget(buildDevicePage());
    // Page 2: the new password of a device that still has its default one.
    m_changePwdPage = new widget_ChangePwd(this);
    m_loginStackedWidget->addWidget(m_changePwdPage);

    auto *right = new QVBoxLayout();
    right->setContentsMargins(0, 0, 0, 0);
    right->setSpacing(0);
    auto *closeRow = new QHBoxLayout();
    closeRow->addStretch();
    closeRow->addWidget(m_pBtnClose);
    right->addLayout(closeRow);
    right->addWidget(m_loginStackedWidget, 1);

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_loginFrame);
    layout->addLayout(right, 1);
}

QWidget *Widget_UserLogin::buildAccountPage()
{
    auto *page = new QWidget(this);
    page->setObjectName(QStringLiteral("page_3"));

    m_LabAccountLogin = new QLabel(page);
    QFont titleFont(QStringLiteral("Arial"));
    titleFont.setPointSize(12);
    m_LabAccountLogin->setFont(titleFont);
    m_EdtAccountName = loginCombo(page, "m_EdtAccountName", 46, "login/User");
    m_EdtAccountPwd = loginField(page, "m_EdtAccountPwd", 46);
    m_accountEyeAction = makePasswordField(m_EdtAccountPwd);
    m_pLabTips = new QLabel(page);
    m_pLabTips->setWordWrap(true);
    m_pChkRememberPwd = new QCheckBox(page);
    m_pChkAutoLogin = new QCheckBox(page);
    m_pBtnAccountLogin = new QPushButton(page);
    m_pBtnAccountLogin->setMinimumSize(280, 36);
    m_LabForgotPwd = new QLabel(page);
    m_LabForgotPwd->setObjectName(QStringLiteral("m_LabForgotPwd"));
    m_LabForgotPwd->setAlignment(Qt::AlignCenter);
    m_LabForgotPwd->setTextFormat(Qt::RichText);

    auto *layout = new QVBoxLayout(page);
    layout->setSpacing(25);
    layout->setContentsMargins(100, 0, 100, 45);
    auto *titleRow = new QHBoxLayout();
    titleRow->setContentsMargins(0, 24, 0, 15);
    titleRow->addWidget(m_LabAccountLogin);
    layout->addLayout(titleRow);
    layout->addWidget(m_EdtAccountName);
    layout->addWidget(m_EdtAccountPwd);
    auto *checkRow = new QHBoxLayout();
    checkRow->setContentsMargins(0, 0, 0, 15);
    checkRow->addWidget(m_pChkRememberPwd);
    checkRow->addStretch();
    checkRow->addWidget(m_pChkAutoLogin);
    layout->addLayout(checkRow);
    // The tip and the link sit close to the button, so that the page keeps
    // its height for the title and the fields.
    auto *loginColumn = new QVBoxLayout();
    loginColumn->setSpacing(8);
    loginColumn->addWidget(m_pLabTips);
    loginColumn->addWidget(m_pBtnAccountLogin);
    loginColumn->addWidget(m_LabForgotPwd);
    layout->addLayout(loginColumn);
    layout->addStretch();
    return page;
}

QWidget *Widget_UserLogin::buildDevicePage()
{
    auto *page = new QWidget(this);
    page->setObjectName(QStringLiteral("page_4"));

    m_LabDeviceLogin = new QLabel(page);
    m_EdtDeviceIP = loginCombo(page, "m_EdtDeviceIP", 42, "login/Device");
    m_EdtDevicePort = loginField(page, "m_EdtDevicePort", 42);
    m_EdtDevicePort->setValidator(new QIntValidator(0, 65535, m_EdtDevicePort));
    m_EdtDevicePort->addAction(QIcon(skinSvgPath(QStringLiteral("login/Port"))), QLineEdit::LeadingPosition);
    m_EdtDeviceName = loginField(page, "m_EdtDeviceName", 42);
    m_EdtDeviceName->addAction(QIcon(skinSvgPath(QStringLiteral("login/User"))), QLineEdit::LeadingPosition);
    m_EdtDevicePwd = loginField(page, "m_EdtDevicePwd", 42);
    m_deviceEyeAction = makePasswordField(m_EdtDevicePwd);
    m_pChkRemeber = new QCheckBox(page);
    m_pChkRemeber->setObjectName(QStringLiteral("m_pChkRemeber"));
    m_pLabDevTips = new QLabel(page);
    m_pLabDevTips->setWordWrap(true);
    m_pBtnDeviceLogin = new QPushButton(page);
    m_pBtnDeviceLogin->setMinimumSize(280, 36);
    m_pLabRecoverPwd = new QLabel(page);
    m_pLabRecoverPwd->setObjectName(QStringLiteral("m_pLabRecoverPwd"));
    m_pLabRecoverPwd->setAlignment(Qt::AlignCenter);
    m_pLabRecoverPwd->setTextFormat(Qt::RichText);

    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 40);
    auto *titleRow = new QHBoxLayout();
    titleRow->setContentsMargins(100, 9, 100, 35);
    titleRow->addWidget(m_LabDeviceLogin);
    layout->addLayout(titleRow);
    auto *centre = new QHBoxLayout();
    centre->addSpacerItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    auto *column = new QVBoxLayout();
    auto *fields = new QVBoxLayout();
    fields->setSpacing(20);
    fields->addWidget(m_EdtDeviceIP);
    fields->addWidget(m_EdtDevicePort);
    fields->addWidget(m_EdtDeviceName);
    fields->addWidget(m_EdtDevicePwd);
    column->addLayout(fields);
    auto *actions = new QVBoxLayout();
    actions->setSpacing(8);
    actions->addWidget(m_pChkRemeber);
    actions->addWidget(m_pLabDevTips);
    actions->addWidget(m_pBtnDeviceLogin);
    actions->addWidget(m_pLabRecoverPwd);
    column->addSpacing(8);
    column->addLayout(actions);
    centre->addLayout(column);
    centre->addSpacerItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    layout->addLayout(centre);
    layout->addStretch();
    return page;
}

void Widget_UserLogin::initWidgets()
{
    const LocalConfig *config = LocalConfig::instance();

    m_LBtnAcountLogin->setText(LanguageTable::text(969));
    m_LabAccountLogin->setText(LanguageTable::text(969));
    m_LBtnDeviceLogin->setText(LanguageTable::text(970));
    m_LabDeviceLogin->setText(LanguageTable::text(970));
    m_pChkRememberPwd->setText(LanguageTable::text(971));
    m_pChkRemeber->setText(LanguageTable::text(971));
    m_pChkAutoLogin->setText(LanguageTable::text(972));
    m_pBtnAccountLogin->setText(LanguageTable::text(973));
    m_pBtnDeviceLogin->setText(LanguageTable::text(973));
    m_productLabel->setText(LanguageTable::text(Brands::ownProductLabel() ? 1300 : 974));
    if (Brands::customer195or176())
        m_productLabel->hide();

    m_pChkRememberPwd->setObjectName(QStringLiteral("HeadercheckBox"));
    m_pChkAutoLogin->setObjectName(QStringLiteral("HeadercheckBox"));
    m_pLabTips->setObjectName(QStringLiteral("LabelRedTip"));
    m_pLabDevTips->setObjectName(QStringLiteral("LabelRedTip"));
    m_pBtnAccountLogin->setObjectName(QStringLiteral("LoginBtn"));
    m_pBtnDeviceLogin->setObjectName(QStringLiteral("LoginBtn"));
    m_LBtnAcountLogin->setObjectName(QStringLiteral("LBtnLogin"));
    m_LBtnDeviceLogin->setObjectName(QStringLiteral("LBtnLogin"));
    m_LabAccountLogin->setObjectName(QStringLiteral("LabLogin"));
    m_LabDeviceLogin->setObjectName(QStringLiteral("LabLogin"));
    // Return is the dialog's own key (keyPressEvent leaves it to the host
    // dialog): a button that once had the focus must not take it as the host's
    // default button, or the Return that starts a device login also clicks
    // the account page's switch, which the fields' disabling had focused.
    for (QPushButton *button : {m_LBtnAcountLogin, m_LBtnDeviceLogin, m_pBtnAccountLogin, m_pBtnDeviceLogin})
        button->setAutoDefault(false);

    if (m_switchUser || !config->completeVersion) {
        m_LBtnAcountLogin->hide();
        m_LBtnDeviceLogin->hide();
    }
    m_loginStackedWidget->setCurrentIndex(config->completeVersion ? 0 : 1);

    m_EdtAccountName->lineEdit()->setPlaceholderText(LanguageTable::text(303));
    m_EdtDeviceName->setPlaceholderText(LanguageTable::text(303));
    m_EdtAccountPwd->setPlaceholderText(LanguageTable::text(177));
    m_EdtDevicePwd->setPlaceholderText(LanguageTable::text(177));
    m_EdtDeviceIP->lineEdit()->setPlaceholderText(LanguageTable::text(65));
    m_EdtDevicePort->setPlaceholderText(LanguageTable::text(1844));
    if (Brands::orangeStyle()) {
        m_EdtAccountName->setStyleSheet(QStringLiteral("background-color:rgb(236, 236, 236);"));
        m_EdtAccountPwd->setStyleSheet(QStringLiteral("background-color:rgb(236, 236, 236);"));
    }

    m_LabForgotPwd->setText(loginLinkText(m_LabForgotPwd, LanguageTable::text(975)));
    m_pLabRecoverPwd->setText(loginLinkText(m_pLabRecoverPwd, LanguageTable::text(1915)));
    m_pLabRecoverPwd->hide();

    m_EdtAccountName->installEventFilter(this);
    m_EdtAccountName->lineEdit()->installEventFilter(this);
    m_EdtDeviceName->installEventFilter(this);
}

void Widget_UserLogin::initConnections()
{
    connect(m_pBtnAccountLogin, &QPushButton::clicked, this, &Widget_UserLogin::loginResponse);
    connect(m_pBtnDeviceLogin, &QPushButton::clicked, this, &Widget_UserLogin::loginResponse);
    connect(m_pBtnClose, &QToolButton::clicked, this, &Widget_UserLogin::cancelResponse);
    connect(m_LBtnAcountLogin, &QPushButton::clicked, this, &Widget_UserLogin::OnLoginTypeChange);
    connect(m_LBtnDeviceLogin, &QPushButton::clicked, this, &Widget_UserLogin::OnLoginTypeChange);
    connect(m_accountEyeAction, &QAction::triggered, this, &Widget_UserLogin::ShowpassWord);
    connect(m_deviceEyeAction, &QAction::triggered, this, &Widget_UserLogin::ShowpassWord);
    connect(m_EdtAccountName->lineEdit(), &QLineEdit::textEdited, this, &Widget_UserLogin::OnAccountNameChange);
    connect(m_EdtAccountName, qOverload<int>(&QComboBox::currentIndexChanged), this,
            &Widget_UserLogin::OnUserComboxIndexChange);
    connect(m_EdtAccountPwd, &QLineEdit::textEdited, this, &Widget_UserLogin::OnAccountPwdEdit);
    connect(m_LabForgotPwd, &QLabel::linkActivated, this, &Widget_UserLogin::openUrl);
    connect(m_pChkAutoLogin, &QCheckBox::stateChanged, this, [this](int state) {
        if (state == Qt::Checked)
            m_pChkRememberPwd->setChecked(true);
    });
    connect(m_EdtDeviceIP, &QComboBox::currentTextChanged, m_pLabRecoverPwd, &QLabel::hide);
    connect(m_EdtDeviceIP, qOverload<int>(&QComboBox::currentIndexChanged), this,
            &Widget_UserLogin::OnDevComboxIndexChange);
    connect(m_EdtDeviceIP, &KTComboBox::removeItemReq, this, &Widget_UserLogin::removeItemRspForDev);
    connect(m_EdtDevicePwd, &QLineEdit::textEdited, this, &Widget_UserLogin::OnDevicePwdChange);
    connect(m_pLabRecoverPwd, &QLabel::linkActivated, this, &Widget_UserLogin::OnRecoverPwdClicked);
    connect(m_changePwdPage, &widget_ChangePwd::changePwd, this, &Widget_UserLogin::recieveChangepwd);
    connect(m_changePwdPage, &widget_ChangePwd::encryChangePwd, this, &Widget_UserLogin::recvEncryPwdChange);
}

void Widget_UserLogin::fillLoginLists()
{
    refreshAccountFields();

    int lastDevice = 0;
    if (m_history) {
        {
            const QSignalBlocker blocker(m_EdtDeviceIP);
            const QList<KTDevForCMSLogin *> &entries = m_history->entries();
            for (int row = 0; row < entries.size(); ++row) {
                m_EdtDeviceIP->addEntry(entries.at(row)->IP, entries.at(row)->ID, true);
                m_EdtDeviceIP->setItemData(row, entries.at(row)->ID, Qt::UserRole);
                if (entries.at(row)->LastLogin)
                    lastDevice = row;
            }
        }
        m_EdtDeviceIP->setCurrentRow(-1);
        if (m_EdtDeviceIP->count() > 0)
            m_EdtDeviceIP->setCurrentRow(lastDevice);
    }

    const QString currentName = m_currentAccount ? m_currentAccount->Name : QString();
    int selected = 0;
    {
        const QSignalBlocker blocker(m_EdtAccountName);
        for (int row = 0; row < m_accounts.size(); ++row) {
            m_EdtAccountName->addEntry(m_accounts.at(row)->Name, row, false);
            if (m_accounts.at(row)->Name == currentName)
                selected = row;
        }
        m_EdtAccountName->setCurrentRow(-1);
    }
    if (m_EdtAccountName->count() > 0)
        m_EdtAccountName->setCurrentRow(selected);
}

void Widget_UserLogin::setCurrentAccount(KTUser *account)
{
    if (account == m_currentAccount)
        return;
    delete m_currentAccount;
    m_currentAccount = account;
}

void Widget_UserLogin::refreshAccountFields()
{
    if (!m_currentAccount) {
        m_pChkRememberPwd->setChecked(false);
        m_EdtAccountPwd->clear();
        return;
    }
    if (m_EdtAccountName->currentText() != m_currentAccount->Name)
        m_EdtAccountName->setEditText(m_currentAccount->Name);
    if (m_currentAccount->RememberPwd) {
        m_pChkRememberPwd->setChecked(true);
        m_EdtAccountPwd->setText(decryptPasswordText(m_currentAccount->LastLoginPwd));
        m_accountEyeAction->setIcon(QIcon(skinSvgPath(QStringLiteral("login/Invisible"))));
        m_accountEyeAction->setVisible(false);
        m_EdtAccountPwd->setEchoMode(QLineEdit::Password);
        m_accountPwdEdited = false;
    } else {
        m_pChkRememberPwd->setChecked(false);
        m_EdtAccountPwd->clear();
    }
}

void Widget_UserLogin::OnUserComboxIndexChange(int index)
{
    if (index < 0 || index >= m_EdtAccountName->count())
        return;
    const QString name = m_EdtAccountName->itemTextById(index);
    if (name.isEmpty())
        return;
    KTUserTable table(nullptr);
    if (KTUser *account = table.getUserByName(name))
        setCurrentAccount(account);
    refreshAccountFields();
}

void Widget_UserLogin::OnAccountNameChange(const QString &name)
{
    m_pLabTips->clear();
    KTUser *account = nullptr;
    for (const KTUser *candidate : qAsConst(m_accounts)) {
        if (candidate->Name == name) {
            account = new KTUser(*candidate);
            break;
        }
    }
    setCurrentAccount(account);
    refreshAccountFields();
}

void Widget_UserLogin::OnAccountPwdEdit(const QString &text)
{
    if (!m_currentAccount)
        return;
    if (!m_accountPwdEdited && m_currentAccount->RememberPwd) {
        // A remembered password is never edited in place: typing replaces it,
        // deleting clears it.
        m_accountPwdEdited = true;
        const QString remembered = decryptPasswordText(m_currentAccount->LastLoginPwd);
        if (remembered.size() < text.size())
            m_EdtAccountPwd->setText(text.right(1));
        else
            m_EdtAccountPwd->clear();
    }
    m_accountEyeAction->setVisible(true);
}

void Widget_UserLogin::loginResponse()
{
    // Page 2 has buttons of its own: Enter there starts no login.
    if (m_loginStackedWidget->currentWidget() == m_changePwdPage)
        return;
    m_newP2PID.clear();
    if (m_loginStackedWidget->currentIndex() == 0)
        AccountloginResponse();
    else
        startDeviceLogin();
}

void Widget_UserLogin::AccountloginResponse()
{
    if (QSettings *settings = getUserSettings())
        settings->setValue(QStringLiteral("Login/LastLoginType"), false);
    deviceLoginMode = 0;

    const QString name = m_EdtAccountName->currentText();
    const QString scrambled = encryptPasswordText(m_EdtAccountPwd->text());
    const bool autoLogin = m_pChkAutoLogin->isChecked();
    const bool remember = m_pChkRememberPwd->isChecked();

    if (!m_currentAccount) {
        m_pLabTips->setText(LanguageTable::text(977));
        return;
    }

    ktAccountTableModel *accounts = Model_ServiceLocator::getAccountTableModel();
    if (!m_accountPwdEdited && m_currentAccount->RememberPwd) {
        if (m_passwordWasReset || !accounts || !accounts->isRememberedPasswordValid(m_currentAccount)) {
            m_pLabTips->setText(LanguageTable::text(976));
            return;
        }
    }

    if (accounts && accounts->switchUser(name, scrambled, autoLogin, remember, m_switchUser)) {
        m_pLabTips->clear();
        emit doneRequest(ResultAccepted, nullptr);
        return;
    }
    m_pLabTips->setText(LanguageTable::text(978));
}

void Widget_UserLogin::cancelResponse()
{
    logoutLoginDevice();
    emit doneRequest(ResultCancelled, nullptr);
}

void Widget_UserLogin::OnLoginTypeChange()
{
    if (sender() == m_LBtnAcountLogin)
        m_loginStackedWidget->setCurrentIndex(0);
    else if (sender() == m_LBtnDeviceLogin)
        m_loginStackedWidget->setCurrentIndex(1);
}

void Widget_UserLogin::ShowpassWord()
{
    QAction *eye = qobject_cast<QAction *>(sender());
    QLineEdit *field = eye == m_accountEyeAction ? m_EdtAccountPwd
        : eye == m_deviceEyeAction               ? m_EdtDevicePwd
                                                 : nullptr;
    if (!field)
        return;
    if (field->echoMode() == QLineEdit::Password) {
        field->setEchoMode(QLineEdit::Normal);
        eye->setIcon(QIcon(skinSvgPath(QStringLiteral("login/Visible"))));
    } else {
        field->setEchoMode(QLineEdit::Password);
        eye->setIcon(QIcon(skinSvgPath(QStringLiteral("login/Invisible"))));
    }
}

void Widget_UserLogin::showDeviceLoginPage(bool show)
{
    if (show)
        m_loginStackedWidget->setCurrentIndex(1);
}

void Widget_UserLogin::focusFirstField()
{
    m_EdtAccountName->setFocus(Qt::OtherFocusReason);
}

void Widget_UserLogin::removeItemRspForUser(int index)
{
    if (index < 0 || index >= m_EdtAccountName->count())
        return;
    const QString name = m_EdtAccountName->itemTextById(index);
    m_EdtAccountName->removeItem(index);
    KTUserForCMSLoginTable table(nullptr);
    table.deleteUserByName(name);
}

void Widget_UserLogin::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        loginResponse();
    event->ignore();
}

bool Widget_UserLogin::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Tab) {
        QLineEdit *next = nullptr;
        if (m_EdtAccountName->hasFocus() || m_EdtAccountName->lineEdit()->hasFocus())
            next = m_EdtAccountPwd;
        else if (m_EdtDeviceName->hasFocus())
            next = m_EdtDevicePwd;
        if (next) {
            next->setFocus(Qt::TabFocusReason);
            next->end(false);
        }
        return true;
    }
    return Widget_DialogBase::eventFilter(watched, event);
}

void Widget_UserLogin::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        m_lastDragPoint = event->globalPos();
        m_dragging = true;
    }
    Widget_DialogBase::mousePressEvent(event);
}

void Widget_UserLogin::mouseMoveEvent(QMouseEvent *event)
{
    if (m_dragging) {
        const QPoint now = event->globalPos();
        emit moveMainWindowRequest(now - m_lastDragPoint);
        m_lastDragPoint = now;
    }
    event->ignore();
}

void Widget_UserLogin::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        m_dragging = false;
    Widget_DialogBase::mouseReleaseEvent(event);
}
