#pragma once

#include "storage/configitem.h"

#include <QString>
#include <QStringList>

// What the device sessions send or compare per customer brand: the P2P and oem
// words of the login request, the DDNS servers, the model names of BRAND_001's
// relay-mode rule and the factory password of BRAND_001 devices. Hosts and the
// password are user settings with these defaults, so a deployment can change
// them without a new build.
class DeviceBrandConfig
{
public:
    // The login request's "p2p type" words, indexed by the session's LoginType.
    static QStringList p2pTypeWords();
    // The login request's "oem type" words, indexed by the session's m_OemType.
    static QStringList oemTypeWords();
    // Brand switch of the build that sends oem word 7.
    static QString oemEntry7Brand();
    // Index into oemTypeWords for the running build; 0 for builds of no listed brand.
    static int oemTypeForBuild();

    // Safe on any thread.
    static QString defaultDdnsServer();
    // Used instead of the default in BRAND_003 builds.
    static QString brand003DdnsServer();
    // The eight-character password BRAND_001 devices leave the factory with.
    static QString factoryPassword();

    // BRAND_001 devices of these product names keep their main stream in relay mode.
    static QStringList relayMainStreamModels();

    static const ConfigItem &ddnsServerItem();
    static const ConfigItem &brand003DdnsServerItem();
    static const ConfigItem &factoryPasswordItem();
};
