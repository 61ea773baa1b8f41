#include "comm/devicebrandconfig.h"

#include "storage/brands.h"
#include "storage/localconfig.h"

#include <QSettings>

QStringList DeviceBrandConfig::p2pTypeWords()
{
    return {QStringLiteral("ip"),          QStringLiteral("id"),       QStringLiteral("tutk"),
            QStringLiteral("brand001"),    QStringLiteral("vv"),       QStringLiteral("ktvv"),
            QStringLiteral("brand081"),    QStringLiteral("brand003 ur"), QStringLiteral("brand148"),
            QStringLiteral("shangyun v2"), QStringLiteral("brand011"), QStringLiteral("kt")};
}

QStringList DeviceBrandConfig::oemTypeWords()
{
    return {QStringLiteral("default"),  QStringLiteral("brand901"), QStringLiteral("brand232"),
            QStringLiteral("brand080"), QStringLiteral("brand124"), QStringLiteral("brand072"),
            QStringLiteral("brand127"), QStringLiteral("brand902"), QStringLiteral("brand242")};
}

QString DeviceBrandConfig::oemEntry7Brand()
{
    return QString::fromLatin1(Brands::token::oem902);
}

int DeviceBrandConfig::oemTypeForBuild()
{
    const LocalConfig *config = LocalConfig::instance();
    // Tested in this order; the last that holds wins.
    int type = 0;
    if (Brands::oem127())
        type = 6;
    if (config->isBrand(oemEntry7Brand()))
        type = 7;
    if (Brands::oem242())
        type = 8;
    if (Brands::oem124())
        type = 4;
    return type;
}

const ConfigItem &DeviceBrandConfig::ddnsServerItem()
{
    static const ConfigItem item(QStringLiteral("brand/ddnsServer"), QStringLiteral("ddns.zelvo.example"));
    return item;
}

const ConfigItem &DeviceBrandConfig::brand003DdnsServerItem()
{
    static const ConfigItem item(QStringLiteral("brand/ddnsServerBrand003"),
                                 QStringLiteral("ddns.brand003.example"));
    return item;
}

const ConfigItem &DeviceBrandConfig::factoryPasswordItem()
{
    static const ConfigItem item(QStringLiteral("brand/factoryPassword"), QStringLiteral("12345678"));
    return item;
}

QString DeviceBrandConfig::defaultDdnsServer()
{
    // Every new session reads it, also those the device table makes on its
    // database thread: through a settings object of the calling thread.
    const ConfigItem &item = ddnsServerItem();
    QSettings settings(getUserIniFileName(), QSettings::IniFormat);
    return settings.value(item.key, item.defaultValue).toString();
}

QString DeviceBrandConfig::brand003DdnsServer()
{
    return getSettingString(brand003DdnsServerItem());
}

QString DeviceBrandConfig::factoryPassword()
{
    return getSettingString(factoryPasswordItem());
}

QStringList DeviceBrandConfig::relayMainStreamModels()
{
    return {QStringLiteral("BR001-NVR8"), QStringLiteral("BR001-NVR16")};
}
