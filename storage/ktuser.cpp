#include "storage/ktuser.h"

#include "storage/accountpassword.h"
#include "storage/passwordcipher.h"

KTUser::KTUser(QObject *parent)
    : QObject(parent)
{
}

KTUser::KTUser(const KTUser &other)
    : QObject(nullptr),
      ID(other.ID),
      Type(other.Type),
      LoginTimes(other.LoginTimes),
      Name(other.Name),
      Password(other.Password),
      LastLoginTime(other.LastLoginTime),
      AutoLogin(other.AutoLogin),
      RememberPwd(other.RememberPwd),
      PwdLength(other.PwdLength),
      LastLoginPwd(other.LastLoginPwd),
      VehicleOP(other.VehicleOP),
      FaceOP(other.FaceOP),
      GroupOP(other.GroupOP),
      LogOP(other.LogOP),
      EmapOP(other.EmapOP),
      DeviceOP(other.DeviceOP),
      LocalRecScheOP(other.LocalRecScheOP),
      AlarmConfig(other.AlarmConfig),
      GetReportOP(other.GetReportOP),
      AISearchOP(other.AISearchOP),
      DataAnalyzeOP(other.DataAnalyzeOP),
      TopologyOP(other.TopologyOP),
      AttendanceOP(other.AttendanceOP),
      AISceneOP(other.AISceneOP),
      AIConfigOP(other.AIConfigOP),
      rowCheckState(0)
{
}

KTUser::~KTUser() = default;

QString KTUser::typedPassword(const QString &given)
{
    return plainPasswordText(given);
}

void KTUser::setPassword(const QString &password)
{
    const QString plain = typedPassword(password);
    Password = AccountPassword::hash(plain);
    PwdLength = plain.size();
}

bool KTUser::checkPassword(const QString &password) const
{
    if (AccountPassword::verify(password, Password))
        return true;
    const QString plain = typedPassword(password);
    return plain != password && AccountPassword::verify(plain, Password);
}
