// zelvo-demodevices --config demo.json --client "<folder>/Zelvo Pro"
//
// On a home whose client database holds no device, stores the devices of the
// devsim configuration (127.0.0.1, their fixed ports, user admin and the
// configuration's password) in the client's device table. Prints the user and
// password the demo devices take either way.
#include "demodeviceinstaller.h"

#include <QCommandLineParser>
#include <QGuiApplication>

#include <cstdio>

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Puts the demo devices into the client's device table"));
    parser.addHelpOption();
    const QCommandLineOption configOption(QStringLiteral("config"), QStringLiteral("devsim configuration"),
                                          QStringLiteral("file"));
    const QCommandLineOption clientOption(QStringLiteral("client"), QStringLiteral("the client program"),
                                          QStringLiteral("file"));
    parser.addOption(configOption);
    parser.addOption(clientOption);
    parser.process(app);
    if (!parser.isSet(configOption) || !parser.isSet(clientOption)) {
        std::fprintf(stderr, "zelvo-demodevices: --config and --client are required\n");
        return 2;
    }

    QList<DemoDeviceInstaller::Device> devices;
    QString error;
    if (!DemoDeviceInstaller::readDemoConfig(parser.value(configOption), devices, error)) {
        std::fprintf(stderr, "zelvo-demodevices: %s\n", qPrintable(error));
        return 1;
    }
    DemoDeviceInstaller installer(parser.value(clientOption));
    if (!installer.openClientDatabases(error)) {
        std::fprintf(stderr, "zelvo-demodevices: %s\n", qPrintable(error));
        return 1;
    }
    const int configured = installer.configuredDeviceCount();
    if (configured < 0) {
        std::fprintf(stderr, "zelvo-demodevices: the client's device table cannot be read\n");
        return 1;
    }
    if (configured > 0) {
        std::printf("The client already knows %d device(s); no demo device added.\n", configured);
    } else {
        if (!installer.addDevices(devices, error)) {
            std::fprintf(stderr, "zelvo-demodevices: %s\n", qPrintable(error));
            return 1;
        }
        std::printf("Demo devices added to the client:\n");
        for (const DemoDeviceInstaller::Device &device : qAsConst(devices))
            std::printf("  %-20s 127.0.0.1:%u, %d channel(s)\n", qPrintable(device.name), unsigned(device.port),
                        device.channels);
    }
    installer.closeDatabases();
    // The demo devices' own login (devsim's demo configuration), shown so the
    // operator can add them again by hand.
    const DemoDeviceInstaller::Device &first = devices.first();
    std::printf("Demo device user: %s\nDemo device password: %s\n", qPrintable(first.user),
                qPrintable(first.password));
    return 0;
}
