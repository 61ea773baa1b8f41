#pragma once

#include "simconfig.h"

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

class SimDevice;

// A device's own password: its first-login state, the rules a new password
// must meet, the keys and salt it hands out for encrypted passwords and
// hashed answers, and the recovery means it keeps (questions with their
// answers, an exported certificate, its super code). Serves the HTTP
// password paths; the multicast requests use the same rules and state.
class DevicePasswords
{
public:
    DevicePasswords(SimDevice *device, const SimPasswordConfig &config);
    ~DevicePasswords();
    DevicePasswords(const DevicePasswords &) = delete;
    DevicePasswords &operator=(const DevicePasswords &) = delete;

    bool activated() const { return m_activated; }
    bool firstLogin() const { return m_firstLogin; }
    const SimPasswordConfig &config() const { return m_config; }

    // True when the password meets the rules for the user; else the reason.
    bool meetsRules(const QString &password, const QString &user, QString &reason) const;
    // The administrator's password becomes this one; the device is
    // activated and leaves its first-login state.
    void setPassword(const QString &password);

    // Whether the path is one of the password paths that answer without a
    // web session (the probe, the keys, the rules and the reset).
    static bool answersWithoutSession(const QByteArray &path);
    // A request body for the request list: cipher texts, certificates and
    // every member the log mask knows as a secret replaced by "***".
    static QByteArray maskedBody(const QByteArray &body);
    // Answers a password path: false when the path is none of them. Paths
    // that change the recovery means need a session (session true).
    bool handle(const QByteArray &path, const QByteArray &body, bool session, int &status, QByteArray &reply);

    // The "password" control command: states and flags, never a secret.
    QJsonObject stateJson() const;

    // Whether a means of recovery is held ("use_recover_password").
    bool recoveryHeld() const { return m_answerFlag || m_certificateFlag || m_superCodeFlag; }
    // The data of "/API/Login/Range", which SDK logins carry too.
    QJsonObject loginRange() const;

    // The login lock. A wrong password counts, a right one clears the count;
    // at the limit the device locks for the configured time.
    void noteLoginResult(int status);
    // Seconds the lock still runs (rounded up), 0 when not locked.
    int lockSecondsLeft() const;
    int lockLimit() const { return m_config.lockLimit; }
    // Locks now for seconds (0 unlocks); a limit above 0 also becomes the
    // count of wrong passwords that locks, and switches the lock on.
    void setLock(int seconds, int limit);
    QJsonObject lockJson() const;

    // The P2P id exchange: the current id of a uid, empty when unknown; an
    // empty id removes the uid.
    QString exchangedId(const QString &uid) const { return m_config.p2pExchange.value(uid); }
    void setExchangedId(const QString &uid, const QString &id);

private:
    QJsonObject rulesJson() const;
    QJsonObject transKey(const QJsonObject &data);
    // The plain text of a cipher sealed for the key of seq by peerKey.
    bool open(const QJsonObject &sealed, QString &plain) const;
    QJsonObject firstLoginSet(const QJsonObject &data);
    QJsonObject recoverySet(const QJsonObject &data);
    QJsonObject authorizationRange() const;
    QJsonObject authorizationSet(const QJsonObject &data);
    QStringList resetModes() const;
    QString answerHash(const QString &answer) const;

    SimDevice *m_device;
    SimPasswordConfig m_config;
    bool m_activated;
    bool m_firstLogin;
    // Key pairs handed out, by their sequence number (the newest few).
    QMap<int, void *> m_keys;
    int m_nextSeq = 1;
    QByteArray m_salt;
    int m_saltSeq = 1;
    // Recovery means held.
    bool m_answerFlag = false;
    bool m_certificateFlag = false;
    bool m_superCodeFlag = false;
    QList<int> m_questions;
    QStringList m_answers;
    QString m_certificate; // the last exported certificate text
    int m_passwordSets = 0;
    int m_resetsRefused = 0;
    // The login lock: wrong passwords in a row, and the end of a running
    // lock on the monotonic clock (0: none).
    int m_failures = 0;
    qint64 m_lockedUntilMs = 0;
};
