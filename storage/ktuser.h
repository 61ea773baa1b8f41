#pragma once

#include <QObject>
#include <QString>

// One client account. Password holds the stored form (a salted hash), never the
// password itself; LastLoginPwd holds the scrambled password of the last login,
// which the login dialog may fill in again while it still matches.
class KTUser : public QObject
{
    Q_OBJECT
public:
    explicit KTUser(QObject *parent = nullptr);
    KTUser(const KTUser &other);
    KTUser &operator=(const KTUser &) = delete;
    ~KTUser() override;

    // Sets a new password: its hash and its length in characters. The password
    // may be given as typed or in scrambled form (encryptPasswordText).
    void setPassword(const QString &password);
    // Whether the password (as typed or scrambled) is this account's.
    bool checkPassword(const QString &password) const;
    bool isAdmin() const { return Type == 0; }

    qint64 ID = 0;
    quint8 Type = 1;
    quint64 LoginTimes = 0;
    QString Name;
    QString Password;
    QString LastLoginTime;
    bool AutoLogin = false;
    bool RememberPwd = false;
    int PwdLength = 0;
    QString LastLoginPwd;
    bool VehicleOP = true;
    bool FaceOP = true;
    bool GroupOP = true;
    bool LogOP = true;
    bool EmapOP = true;
    bool DeviceOP = true;
    bool LocalRecScheOP = true;
    bool AlarmConfig = true;
    bool GetReportOP = true;
    bool AISearchOP = true;
    bool DataAnalyzeOP = true;
    bool TopologyOP = true;
    bool AttendanceOP = true;
    bool AISceneOP = true;
    bool AIConfigOP = true;
    // The account table's check mark; never stored.
    int rowCheckState = 0;

    // The password as typed when given in scrambled form, else unchanged.
    static QString typedPassword(const QString &given);
};
