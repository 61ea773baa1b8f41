#pragma once

#include <QString>

class QIcon;

// Paths of the skin's images and style sheets in the program's resources.
// Short names such as "home/Header/TitleBar_bk" are looked up in the folder of
// the current skin; the branding pictures may be overridden by files in the
// "skin" folder beside the executable.

enum SkinResourceKind {
    SkinPicture = 0,
    SkinIcon = 1,
    SkinStyle = 2,
    SkinAnimation = 3,
    SkinBitmap = 4,
    SkinVector = 5
};

// The skin folder name, fixed for the life of the process.
QString skinName();

// The folder of the kind followed by the name, and the kind's extension when
// withExtension is set; empty for an unknown kind.
QString skinResourcePath(const QString &name, int kind, bool withExtension = true);

// A picture: SVG when format contains "svg", otherwise PNG.
QString skinImagePath(const QString &name, bool withExtension = true,
                      const QString &format = QStringLiteral("png"));

QString skinSvgPath(const QString &name, bool withExtension = true);
QString skinGifPath(const QString &name, bool withExtension = true);
QString skinBmpPath(const QString &name, bool withExtension = true);

// The program-wide style sheet of the skin, with the additions of the brand
// whose pages stand on another ground ("Quillon_gray1_<brand>.qss" beside the
// skin's sheet) when the brand has them; empty when the skin's sheet is missing.
QString skinStyleSheet(const QString &brandIdentity);

// The file of that name in the "skin" folder beside the executable when it
// exists, else the picture of that name (no extension added).
QString skinFilePath(const QString &name);
QIcon skinIcon(const QString &name);
