#include "remote/ktwebpage.h"

void ktWebPage::remoteTest(QJsonObject)
{
}

void ktWebPage::handleUpgradeRequest(Json::Value &, const Json::Value &, int)
{
}

int ktWebPage::chooseLocalFile(QString &path, const QString &)
{
    path = QStringLiteral("-1");
    return -1;
}

QString ktWebPage::upgradeFileTypeName(int)
{
    return QStringLiteral("normal");
}

void ktWebPage::exportExcel(Json::Value &, int)
{
}

void ktWebPage::startJsonQuery(Json::Value &)
{
}
