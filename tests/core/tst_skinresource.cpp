/*
 * Checks how a skin picture's short name becomes a path: by kind number, through the helpers for
 * the formats, and through a file placed beside the program. The first two groups compare strings
 * alone and need no such picture to exist, while the last asks whether a list of named pictures
 * can be found. overrideFile() writes to the program's own folder, which therefore has to be
 * writable.
 */
#include "core/skinresource.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QIcon>
#include <QtTest>

class tst_SkinResource : public QObject
{
    Q_OBJECT

private slots:
    void resourcePath_data();
    void resourcePath();
    void imagePath_data();
    void imagePath();
    void overrideFile();
    void skinImagesArePresent_data();
    void skinImagesArePresent();
};

void tst_SkinResource::resourcePath_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("withExtension");
    QTest::addColumn<QString>("path");

    QTest::newRow("picture") << 0 << true << ":/png/res/darkgreen/png/home/Header/TitleBar_bk.png";
    QTest::newRow("picture without extension") << 0 << false << ":/png/res/darkgreen/png/home/Header/TitleBar_bk";
    // The kind picks more than the ending: an icon has its own resource prefix and folder, and a
    // style has its own prefix and no folder named for its kind.
    QTest::newRow("icon") << 1 << true << ":/icon/res/darkgreen/icon/home/Header/TitleBar_bk.icon";
    QTest::newRow("style") << 2 << true << ":/qss/res/darkgreen/home/Header/TitleBar_bk.qss";
    QTest::newRow("animation") << 3 << true << ":/png/res/darkgreen/png/home/Header/TitleBar_bk.gif";
    QTest::newRow("bitmap") << 4 << true << ":/png/res/darkgreen/png/home/Header/TitleBar_bk.bmp";
    QTest::newRow("vector picture") << 5 << true << ":/png/res/darkgreen/png/home/Header/TitleBar_bk.svg";
    // A kind outside 0 to 5 gives an empty path and does not fall back to a picture.
    QTest::newRow("kind 6 is unknown") << 6 << true << "";
    QTest::newRow("negative kind is unknown") << -1 << false << "";
}

void tst_SkinResource::resourcePath()
{
    QFETCH(int, kind);
    QFETCH(bool, withExtension);
    QFETCH(QString, path);
    QCOMPARE(skinResourcePath(QStringLiteral("home/Header/TitleBar_bk"), kind, withExtension), path);
}

void tst_SkinResource::imagePath_data()
{
    QTest::addColumn<QString>("function");
    QTest::addColumn<bool>("withExtension");
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("path");

    QTest::newRow("image as svg") << "image" << true << "svg" << ":/png/res/darkgreen/png/login/Close.svg";
    QTest::newRow("image as svg without extension") << "image" << false << "svg" << ":/png/res/darkgreen/png/login/Close";
    QTest::newRow("image as png") << "image" << true << "png" << ":/png/res/darkgreen/png/login/Close.png";
    // The format is compared as it is written, so SVG does not count as svg and the path ends in
    // .png.
    QTest::newRow("format test is case-sensitive") << "image" << true << "SVG" << ":/png/res/darkgreen/png/login/Close.png";
    QTest::newRow("svg") << "svg" << true << "" << ":/png/res/darkgreen/png/login/Close.svg";
    QTest::newRow("gif") << "gif" << true << "" << ":/png/res/darkgreen/png/login/Close.gif";
    QTest::newRow("bmp") << "bmp" << true << "" << ":/png/res/darkgreen/png/login/Close.bmp";
    QTest::newRow("gif without extension") << "gif" << false << "" << ":/png/res/darkgreen/png/login/Close";
}

void tst_SkinResource::imagePath()
{
    QFETCH(QString, function);
    QFETCH(bool, withExtension);
    QFETCH(QString, format);
    QFETCH(QString, path);

    const QString name = QStringLiteral("login/Close");
    QString result;
    // format reaches skinImagePath() alone, so the other rows leave it empty. A function name that
    // matches none of the three tests ends up at skinBmpPath().
    if (function == QLatin1String("image"))
        result = skinImagePath(name, withExtension, format);
    else if (function == QLatin1String("svg"))
        result = skinSvgPath(name, withExtension);
    else if (function == QLatin1String("gif"))
        result = skinGifPath(name, withExtension);
    else
        result = skinBmpPath(name, withExtension);
    QCOMPARE(result, path);
}

void tst_SkinResource::overrideFile()
{
    // A deployment replaces a branding picture by a file of the same name in "skin".
    const QString name = QStringLiteral("override-%1.png").arg(QCoreApplication::applicationPid());
    // With no file of that name in place the resource path comes back, although no such resource
    // exists either: the function does not check. The process id keeps runs at the same time
    // apart.
    QCOMPARE(skinFilePath(name), QStringLiteral(":/png/res/darkgreen/png/") + name);

    const QString skinDir = QCoreApplication::applicationDirPath() + QStringLiteral("/skin");
    QVERIFY(QDir().mkpath(skinDir));
    const QString file = skinDir + QLatin1Char('/') + name;
    QImage image(8, 8, QImage::Format_ARGB32);
    image.fill(Qt::green);
    QVERIFY(image.save(file, "PNG"));

    // The same call gives another answer now, so the lookup has to be made anew and not remembered
    // from the call above.
    QCOMPARE(skinFilePath(name), file);
    QVERIFY(!skinIcon(name).isNull());
    QFile::remove(file);
    // rmdir() removes an empty folder alone, so a skin folder holding other files stays.
    QDir().rmdir(skinDir);
}

void tst_SkinResource::skinImagesArePresent_data()
{
    QTest::addColumn<QString>("path");
    QTest::newRow("window icon") << skinFilePath(QStringLiteral("app.png"));
    QTest::newRow("title-bar name picture") << skinFilePath(QStringLiteral("app_name.svg"));
    QTest::newRow("dialog close") << skinSvgPath(QStringLiteral("common/CustomDialog/dialog-closebutton"));
    QTest::newRow("dialog info") << skinSvgPath(QStringLiteral("common/CustomDialog/info"));
    QTest::newRow("waiting animation") << skinGifPath(QStringLiteral("common/CustomDialog/loading"));
    QTest::newRow("login logo") << skinSvgPath(QStringLiteral("login/Logo"));
    QTest::newRow("login close sprite") << skinImagePath(QStringLiteral("login/Close"), true, QStringLiteral("svg"));
}

void tst_SkinResource::skinImagesArePresent()
{
    QFETCH(QString, path);
    QVERIFY2(QFile::exists(path), qPrintable(path));
}

// skinIcon() makes a QIcon, which needs a GUI application; QTEST_MAIN creates one where the
// guiless macro would not.
QTEST_MAIN(tst_SkinResource)
#include "tst_skinresource.moc"
