#include "switch/ktremoteswitchsettinguser.h"

#include "core/languagetable.h"
#include "switch/switchpagebuttons.h"
#include "widgets/dialogs/ktverifypassword.h"
#include "widgets/dialogs/model_msghelper.h"
#include "widgets/inputs/ktlineedit.h"
#include "widgets/inputs/widget_cipherstrength.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

struct UserPermission
{
    const char *key;
    const char *caption;
    const char *objectName;
};

const UserPermission UserPermissions[5] = {
    {"log_search", "Log permission", "m_pChkLogpermission"},
    {"parameter", "Parameter Setting permission", "m_pChkParameterpermission"},
    {"remote_reboot", "Reboot permission", "m_pChkRebootpermission"},
    {"remote_upgrade", "Upgrade permission", "m_pChkUpgradepermission"},
    {"remote_reset", "Reset permission", "m_pChkResetpermission"},
};

const char *const UserHeadingLineStyle = "border-top: 4px solid #336ed3; background-color: #336ed3;";

QWidget *userHeadingLine(QWidget *owner)
{
    auto *line = new QWidget(owner);
    line->setFixedHeight(4);
    line->setStyleSheet(QString::fromLatin1(UserHeadingLineStyle));
    return line;
}

// A permission as the switch sends it: a JSON boolean, or a number where
// anything but 0 grants it. Missing means not granted.
bool userPermissionGranted(const QJsonValue &value)
{
    return value.isBool() ? value.toBool() : value.toInt() != 0;
}

void userNotice(const QString &text, NoticeKind kind)
{
    if (Model_MsgHelper *helper = Model_MsgHelper::instance())
        helper->showMessage(text, kind);
}

} // namespace

ktRemoteSwitchSettingUser::ktRemoteSwitchSettingUser(QWidget *parent)
    : QWidget(parent)
{
    auto *outer = new QVBoxLayout(this);

    auto *heading = new QHBoxLayout();
    auto *title = new QLabel(LanguageTable::text(2025), this);
    title->setObjectName(QStringLiteral("label"));
    heading->addWidget(title);
    heading->addWidget(userHeadingLine(this), 1);
    outer->addLayout(heading);

    auto *grid = new QGridLayout();
    auto *userLabel = new QLabel(LanguageTable::text(303), this);
    userLabel->setObjectName(QStringLiteral("m_pLabUser"));
    m_pLineUser = new QLineEdit(this);
    m_pLineUser->setObjectName(QStringLiteral("m_pLineUser"));
    m_pLineUser->setReadOnly(true);
    grid->addWidget(userLabel, 0, 0);
    grid->addWidget(m_pLineUser, 0, 1);

    auto *passwordLabel = new QLabel(LanguageTable::text(177), this);
    passwordLabel->setObjectName(QStringLiteral("m_pLabPassword"));
    m_pLinePassword = new ktLineEdit(this);
    m_pLinePassword->setObjectName(QStringLiteral("m_pLinePassword"));
    m_pLinePassword->setEchoMode(QLineEdit::Password);
    grid->addWidget(passwordLabel, 1, 0);
    grid->addWidget(m_pLinePassword, 1, 1);

    auto *strength = new Widget_CipherStrength(this);
    strength->setObjectName(QStringLiteral("widget"));
    grid->addWidget(strength, 2, 1);
    connect(m_pLinePassword, &ktLineEdit::pwdChanged, strength,
            &Widget_CipherStrength::onPasswordEditTextChange);

    auto *confirmLabel = new QLabel(LanguageTable::text(912), this);
    confirmLabel->setObjectName(QStringLiteral("m_pLabConfirm"));
    m_pLineConfirm = new QLineEdit(this);
    m_pLineConfirm->setObjectName(QStringLiteral("m_pLineConfirm"));
    m_pLineConfirm->setEchoMode(QLineEdit::Password);
    grid->addWidget(confirmLabel, 3, 0);
    grid->addWidget(m_pLineConfirm, 3, 1);
    outer->addLayout(grid);

    auto *permissionHeading = new QHBoxLayout();
    m_permissionHeading = new QLabel(this);
    m_permissionHeading->setObjectName(QStringLiteral("label_2"));
    m_permissionLine = userHeadingLine(this);
    permissionHeading->addWidget(m_permissionHeading);
    permissionHeading->addWidget(m_permissionLine, 1);
    m_permissionHeading->hide();
    m_permissionLine->hide();
    outer->addLayout(permissionHeading);
    for (int i = 0; i < 5; ++i) {
        m_permissions[i] = new QCheckBox(QString::fromLatin1(UserPermissions[i].caption), this);
        m_permissions[i]->setObjectName(QString::fromLatin1(UserPermissions[i].objectName));
        outer->addWidget(m_permissions[i]);
    }
    outer->addStretch();

    const SwitchPageButtons buttons = switchPageButtons(this);
    m_pBtnSave = buttons.save;
    m_pBtnRefresh = buttons.refresh;
    outer->addLayout(buttons.row);

    connect(m_pBtnSave, &QPushButton::clicked, this, &ktRemoteSwitchSettingUser::onSaveClicked);
    connect(m_pBtnRefresh, &QPushButton::clicked, this, [this] {
        m_refreshPending = true;
        emit refreshUser();
    });
}

void ktRemoteSwitchSettingUser::setUserInfo(const QJsonObject &reply)
{
    if (reply.isEmpty())
        return;
    if (m_refreshPending) {
        m_refreshPending = false;
        userNotice(LanguageTable::text(1987), NoticeKind::Success);
    }
    const QJsonObject data = reply.value(QStringLiteral("data")).toObject();
    const QJsonObject user = data.value(QStringLiteral("user_info")).toObject();
    m_pLineUser->setText(user.value(QStringLiteral("username")).toString());
    m_currentPassword = user.value(QStringLiteral("password")).toString();
    m_pLinePassword->setText(m_currentPassword);
    m_pLineConfirm->setText(m_currentPassword);

    // The boxes are hidden: they hold the account's permissions as read, so a
    // save sends them back unchanged. A permission the reply lacks stays off.
    const QJsonObject permission = data.value(QStringLiteral("permission")).toObject();
    for (int i = 0; i < 5; ++i) {
        m_permissions[i]->setChecked(userPermissionGranted(permission.value(QString::fromLatin1(UserPermissions[i].key))));
        m_permissions[i]->hide();
    }
}

QString ktRemoteSwitchSettingUser::passwordText() const
{
    return m_pLinePassword->text();
}

bool ktRemoteSwitchSettingUser::confirmCurrentPassword()
{
    return ktVerifyPassWord::confirm(m_currentPassword, m_confirm);
}

void ktRemoteSwitchSettingUser::onSaveClicked()
{
    const QString password = m_pLinePassword->text();
    if (password != m_pLineConfirm->text()) {
        userNotice(LanguageTable::text(934), NoticeKind::Failure);
        return;
    }

    QJsonObject data;
    // Before the first read there is no current password, so nothing counts
    // as changed.
    const bool changed = !m_currentPassword.isEmpty() && m_currentPassword != password;
    if (changed) {
        if (!confirmCurrentPassword()) {
            userNotice(LanguageTable::text(936), NoticeKind::Failure);
            return;
        }
        data.insert(QStringLiteral("current_password"), m_currentPassword);
        data.insert(QStringLiteral("user_info"),
                    QJsonObject{{QStringLiteral("username"), m_pLineUser->text()},
                                {QStringLiteral("password"), password}});
    }

    QJsonObject permission;
    for (int i = 0; i < 5; ++i)
        permission.insert(QString::fromLatin1(UserPermissions[i].key), m_permissions[i]->isChecked());
    data.insert(QStringLiteral("permission"), permission);
    emit changeCurPassword(QJsonObject{{QStringLiteral("data"), data}});
}
