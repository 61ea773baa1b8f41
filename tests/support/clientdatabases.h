#pragma once

// Reads a running client's databases, each query on a connection of its own:
// "base.db" (encrypted with the key of the settings file beside it, opened
// with the key derived once per salt, SqlCipherKey) and the plain ones
// ("Alarm.db", "Local.db"). Needs the SQLCipher driver registered.

#include "storage/localconfig.h"
#include "support/clientdriver.h"
#include "support/sqlcipherkey.h"
#include "support/testtimescale.h"

#include <QList>
#include <QProcess>
#include <QSettings>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariant>

class ClientDatabases
{
public:
    // The client keeps its databases in the settings folder of its brand.
    explicit ClientDatabases(const QString &folder = ClientDriver::settingsFolder())
        : m_folder(folder)
    {
    }
    void setFolder(const QString &folder) { m_folder = folder; }

    // The values of the first column, empty when the database did not answer.
    QList<QVariant> column(const QString &file, const QString &sql, const QVariantList &values = {}) const
    {
        QList<QVariant> result;
        const QString name = QStringLiteral("clientdatabases-%1").arg(++m_connections);
        {
            const bool base = file == QLatin1String("base.db");
            QSqlDatabase db =
                QSqlDatabase::addDatabase(base ? QStringLiteral("SQLITECIPHER") : QStringLiteral("QSQLITE"), name);
            const QString path = m_folder + QLatin1Char('/') + file;
            db.setDatabaseName(path);
            QString passphrase;
            if (base) {
                const ConfigItem &key = LocalConfig::instance()->databaseKey;
                QSettings settings(m_folder + QStringLiteral("/zelvo pro.ini"), QSettings::IniFormat);
                passphrase = settings.value(key.key, key.defaultValue).toString();
                db.setPassword(SqlCipherKey::openingKey(path, passphrase));
            }
            bool open = db.open();
            if (!open && base && db.password() != passphrase) {
                // The derived key did not open it: the passphrase decides.
                SqlCipherKey::forget(path, passphrase);
                db.setPassword(passphrase);
                open = db.open();
            }
            if (open) {
                QSqlQuery query(db);
                query.prepare(sql);
                for (const QVariant &value : values)
                    query.addBindValue(value);
                if (query.exec()) {
                    while (query.next())
                        result.append(query.value(0));
                }
            }
            db.close();
        }
        QSqlDatabase::removeDatabase(name);
        return result;
    }

    // The first value as a number, -1 when the database did not answer.
    qlonglong number(const QString &file, const QString &sql, const QVariantList &values = {}) const
    {
        const QList<QVariant> first = column(file, sql, values);
        return first.isEmpty() ? -1 : first.first().toLongLong();
    }

    // One answer of a plain database as the sqlite3 program prints it,
    // trimmed; empty when it failed. Reads what the client wrote even while
    // the client holds the database open.
    QString printed(const QString &file, const QString &sql) const
    {
        QProcess sqlite;
        sqlite.start(QStringLiteral("sqlite3"), {m_folder + QLatin1Char('/') + file, sql});
        if (!sqlite.waitForFinished(TestTimeScale::ms(30000)) || sqlite.exitCode() != 0)
            return QString();
        return QString::fromUtf8(sqlite.readAllStandardOutput()).trimmed();
    }

private:
    QString m_folder;
    mutable int m_connections = 0;
};
