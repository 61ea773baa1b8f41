#pragma once

// The environment of a settings page test: the program names, the English UI
// texts, a "base" database with one logged-in account, the service locator's
// core objects (toasts, account list) and no large graphics adapter.

#include "core/languagetable.h"
#include "core/model_servicelocator.h"
#include "settings/widget_config_general.h"
#include "storage/databasewrap.h"
#include "storage/ktuser.h"
#include "storage/ktusertable.h"
#include "storage/localconfig.h"
#include "storage/sqlcipher/sqlcipherdriver.h"
#include "support/basequeries.h"
#include "widgets/dialogs/model_msghelper.h"
#include "widgets/dialogs/widget_popup.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace SettingsTestEnv {

inline void setNames()
{
    getCompanyName() = QStringLiteral("quillon");
    getAppBaseName() = QStringLiteral("Zelvo Pro");
    getSettingsAppName() = QStringLiteral("Zelvo Pro/zelvo pro");
    getStatusConfigName() = QStringLiteral("Zelvo Pro/statusConfig");
    LanguageTable::load(qEnvironmentVariable("ZELVO_BIN_DIR") + QStringLiteral("/Language/ENU.xml"));
}

// Starts "base" in dir, adds the account "operator" (auto-login off) and makes
// it the logged-in user. False when any step fails.
inline bool startWithAccount(const QTemporaryDir &dir, Model_ServiceLocator *locator)
{
    registerSqlCipherDriver();
    if (!BaseQueries::startFromTemplate(QStringLiteral("base"), dir.filePath(QStringLiteral("base.db"))))
        return false;
    // The later right columns of TUser, as start-up adds them.
    BaseQueries::base()->sendSql([](ktDataBase *db) {
        QSqlQuery query(db->db);
        KTUserTable::repairUserTable(&query);
    });
    Model_ServiceLocator::createCoreObjects(locator);
    Widget_Config_General::setVideoMemoryProbe([] { return false; });
    Model_MsgHelper::instance()->setShowTimes(60000, 60000);
    auto *user = new KTUser;
    user->Name = QStringLiteral("operator");
    user->Type = 1;
    user->setPassword(QStringLiteral("Secret#2024"));
    user->AutoLogin = false;
    KTUserTable table;
    if (!table.insertUser(user))
        return false;
    Model_ServiceLocator::setCurrentUser(user);
    return true;
}

// The AutoLogin column of the logged-in account as TUser holds it.
inline QVariant storedAutoLogin()
{
    const KTUser *user = Model_ServiceLocator::getCurrentUser();
    if (!user)
        return QVariant();
    return BaseQueries::column(QStringLiteral("SELECT AutoLogin FROM TUser WHERE ID = %1").arg(user->ID))
        .value(0);
}

// The text of the notice on screen ("" when none was shown yet).
inline QString noticeText()
{
    Widget_Popup *popup = Model_MsgHelper::instance()->popupWindow();
    return popup ? popup->textLabel()->text() : QString();
}

// A notice that marks "nothing new was shown".
inline void markNotice()
{
    Model_MsgHelper::instance()->showMessage(QStringLiteral("-- marker --"), NoticeKind::Information);
}

// The settings file as it stands on disk, read apart from the store: every
// QSettings of a process on one path shares the store's data, so a copy is read.
inline std::unique_ptr<QSettings> savedFile()
{
    static int copies = 0;
    syncUserSettings();
    const QString copy =
        QDir::temp().filePath(QStringLiteral("saved-%1.ini").arg(++copies));
    QFile::remove(copy);
    QFile::copy(getUserIniFileName(), copy);
    return std::make_unique<QSettings>(copy, QSettings::IniFormat);
}

inline QByteArray iniBytes()
{
    syncUserSettings();
    QFile file(getUserIniFileName());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Empties the user settings file.
inline void clearSettings()
{
    getUserSettings()->clear();
    syncUserSettings();
}

} // namespace SettingsTestEnv
