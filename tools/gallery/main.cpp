// zelvo-gallery: photographs the shared widgets in their telling states.
//
//   zelvo-gallery [--only TEXT] [--no-xvfb] OUTPUT_FOLDER
//   zelvo-gallery --list
//
// Starts its own Xvfb (unless --no-xvfb: then the current QT_QPA_PLATFORM and
// DISPLAY are used), loads the program's style sheet and English UI texts as
// start-up does, and writes one PNG per shot and "index.tsv" into
// OUTPUT_FOLDER. Exit codes: 0 every picture written, 1 a shot failed or
// wrong usage, 77 Xvfb not installed.

#include "gallery.h"
#include "galleryareas.h"
#include "privatexvfb.h"

#include "core/languagetable.h"
#include "core/model_servicelocator.h"

#include <QApplication>
#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <cstring>

namespace galleryMain {

int usage()
{
    std::fprintf(stderr, "usage: zelvo-gallery [--only TEXT] [--no-xvfb] OUTPUT_FOLDER\n"
                         "       zelvo-gallery --list\n");
    return 1;
}

// Settings, databases and the home folder that the widgets may touch go to a
// throw-away folder, never into the developer's own.
void usePrivateHome(const QString &folder)
{
    const QByteArray base = folder.toLocal8Bit();
    qputenv("HOME", base + "/home");
    qputenv("XDG_CONFIG_HOME", base + "/config");
    qputenv("XDG_DATA_HOME", base + "/data");
    qputenv("XDG_CACHE_HOME", base + "/cache");
}

} // namespace galleryMain

int main(int argc, char *argv[])
{
    bool list = false;
    bool useXvfb = true;
    QString only;
    QString folder;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--list") == 0)
            list = true;
        else if (std::strcmp(argv[i], "--no-xvfb") == 0)
            useXvfb = false;
        else if (std::strcmp(argv[i], "--only") == 0 && i + 1 < argc)
            only = QString::fromLocal8Bit(argv[++i]);
        else if (argv[i][0] != '-' && folder.isEmpty())
            folder = QString::fromLocal8Bit(argv[i]);
        else
            return galleryMain::usage();
    }

    Gallery gallery;
    addGalleryAreas(gallery);
    if (list) {
        for (const QString &name : gallery.names())
            std::printf("%s\n", qPrintable(name));
        return 0;
    }
    if (folder.isEmpty())
        return galleryMain::usage();

    QTemporaryDir privateHome;
    if (!privateHome.isValid())
        return 1;
    galleryMain::usePrivateHome(privateHome.path());

    PrivateXvfb xvfb;
    if (useXvfb) {
        if (!PrivateXvfb::available()) {
            std::fprintf(stderr, "zelvo-gallery: Xvfb is not installed\n");
            return 77;
        }
        const QString display = xvfb.start(1280, 800);
        if (display.isEmpty()) {
            std::fprintf(stderr, "zelvo-gallery: Xvfb did not start\n");
            return 1;
        }
        qputenv("DISPLAY", display.toLocal8Bit());
        qputenv("QT_QPA_PLATFORM", "xcb");
    }

    QApplication app(argc, argv);
    QFile style(QStringLiteral(":/qss/res/darkgreen/Quillon_gray1.qss"));
    if (style.open(QIODevice::ReadOnly))
        app.setStyleSheet(QString::fromUtf8(style.readAll()));
    LanguageTable::load(QCoreApplication::applicationDirPath() + QStringLiteral("/Language/ENU.xml"));

    int failures = 0;
    {
        Model_ServiceLocator locator;
        Model_ServiceLocator::createCoreObjects(&locator);
        failures = gallery.photograph(folder, only);
    }
    return failures == 0 ? 0 : 1;
}
