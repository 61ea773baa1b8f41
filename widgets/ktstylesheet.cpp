#include "widgets/ktstylesheet.h"

#include "storage/brands.h"
#include "storage/localconfig.h"
#include "widgets/dialogs/dialog_titlebar.h"

#include <QPushButton>

KTStyleSheet::KTStyleSheet(QObject *parent)
    : QObject(parent)
{
}

KTStyleSheet::~KTStyleSheet() = default;

QString KTStyleSheet::titleBarStyle(int kind)
{
    if (Brands::redStyle()) {
        switch (kind) {
        case 0:
        case 2:
        case 3:
            return QStringLiteral("background: rgb(151,27,47);color: white;");
        case 1:
            return QStringLiteral("background: rgb(151,27,47);font-size:20px;color: white;");
        default:
            return QString();
        }
    }

    switch (kind) {
    case 1:
        return QStringLiteral("background: rgb(228, 51, 51);font-size:20px;color: white;");
    case 3:
        return QStringLiteral("background: rgb(228, 51, 51);color: white;");
    case 0:
    case 2:
        break;
    default:
        return QString();
    }

    if (Brands::customer195or176())
        return QStringLiteral("background: rgb(23,23,23);color: white;");
    if (Brands::greenColours())
        return QStringLiteral("background: rgb(0, 180, 80);color: white;");
    if (Brands::darkStyle())
        return QStringLiteral("background: rgb(27, 32, 38);color: white;");
    if (Brands::greyStyle())
        return QStringLiteral("background: rgb(0,0,0);color: white;");
    if (Brands::orangeStyle())
        return QStringLiteral("background: rgb(74,74,74);color: white;");
    if (Brands::customer100())
        return QStringLiteral("background: rgb(51,51,51);color: white;");
    if (Brands::customer104())
        return QStringLiteral("background: rgb(255, 109, 0);color: white;");
    // No brand colour: an empty sheet leaves the title bar to the skin.
    return QStringLiteral("");
}

QString KTStyleSheet::pushButtonStyle(const QString &state, int type)
{
    if (state == QLatin1String("select_true")) {
        switch (type) {
        case 0:
            if (Brands::redStyle())
                return QStringLiteral("QPushButton{border-color:rgb(135,135,135);border-radius:4px; color:black;}QPushButton:hover{background-color: rgb(203,163,168);}QPushButton:disabled{color:rgb(129,120,137)}");
            if (Brands::customer195or176())
                return QStringLiteral("QPushButton{border-color:rgb(135,135,135);border-radius:4px; color:black;}QPushButton:hover{color: rgb(255,255,255);background-color: rgb(29,98,175);}QPushButton:disabled{color:rgb(129,120,137)}");
            if (Brands::greenColours())
                return QStringLiteral("QPushButton{border-color:rgb(135,135,135);border-radius:4px; color:black;}QPushButton:hover{background-color: rgb(211, 229, 218);}QPushButton:disabled{color:rgb(129,120,137)}");
            if (Brands::darkStyle())
                return QStringLiteral("QPushButton{border-color:rgb(135,135,135);border-radius:4px; color:white;}QPushButton:hover{background-color: rgb(65, 67, 69);}QPushButton:disabled{color:rgb(195, 195, 195)}");
            return QStringLiteral("QPushButton{border-color:rgb(135,135,135);border-radius:4px; color:black;}QPushButton:hover{background-color: rgb(172, 203, 219);}QPushButton:disabled{color:rgb(129,120,137)}");
        case 1:
            if (Brands::customer195or176())
                return QStringLiteral("QPushButton{border-color:rgb(135,135,135);border-radius:4px;color:red;}QPushButton:hover{background-color: rgb(29,98,175);}QPushButton:disabled{color:rgb(129,120,137)}");
            if (Brands::greenColours())
                return QStringLiteral("QPushButton{border-color:rgb(135,135,135);border-radius:4px;color:red;}QPushButton:hover{background-color: rgb(211, 229, 218);}QPushButton:disabled{color:rgb(129,120,137)}");
            if (Brands::darkStyle())
                return QStringLiteral("QPushButton{border-color:rgb(135,135,135);border-radius:4px; color:red;}QPushButton:hover{background-color: rgb(65, 67, 69);}QPushButton:disabled{color:rgb(27, 32, 38)}");
            return QStringLiteral("QPushButton{border-color:rgb(135,135,135);border-radius:4px;color:red;}QPushButton:hover{background-color: rgb(172, 203, 219);}QPushButton:disabled{color:rgb(129,120,137)}");
        case 2:
            if (Brands::redStyle())
                return QStringLiteral("QPushButton{border-color:rgb(135,135,135);border-radius:4px;background-color: rgb(152,27,47);color:rgb(255,255,255);}QPushButton:disabled{color:rgb(0,0,0)}");
            if (Brands::customer195or176())
                return QStringLiteral("QPushButton{border-color:rgb(135,135,135);border-radius:4px;background-color: rgb(29,98,175);color:rgb(255,255,255);}QPushButton:disabled{color:rgb(0,0,0)}");
            if (Brands::greenColours())
                return QStringLiteral("QPushButton{border-color:rgb(135,135,135);border-radius:4px;background-color: rgb(0,180,80);color:rgb(255,255,255);}QPushButton:disabled{color:rgb(0,0,0)}");
            if (Brands::darkStyle())
                return QStringLiteral("QPushButton{border-color:rgb(135,135,135);border-radius:4px;background-color: rgb(27, 32, 38);color:rgb(255,255,255);}QPushButton:disabled{color:rgb(65, 67, 69)}");
            if (Brands::customer003())
                return QStringLiteral("QPushButton{border-color:rgb(135,135,135);border-radius:4px;background-color: rgb(22, 39, 47);color:rgb(255,255,255);}QPushButton:disabled{color:rgb(65, 67, 69)}");
            return QStringLiteral("QPushButton{border-color:rgb(135,135,135);border-radius:4px;background-color: rgb(59,146,201);color:rgb(255,255,255);}QPushButton:disabled{color:rgb(0,0,0)}");
        case 3:
            if (Brands::darkStyle())
                return QStringLiteral("QPushButton{border-color:rgb(135,135,135);border-radius:4px;color:rgb(195, 195, 195);}QPushButton:disabled{color:rgb(195, 195, 195)}");
            return QStringLiteral("QPushButton{border-color:rgb(135,135,135);border-radius:4px;color:rgb(129,120,137);}QPushButton:disabled{color:rgb(129,120,137)}");
        default:
            return QLatin1String("");
        }
    }

    if (state == QLatin1String("select_false")) {
        switch (type) {
        case 0:
        case 1:
            return QStringLiteral("QPushButton{border-color:rgb(255,255,255);border-radius:1px;background-color: rgb(0,174,151);color:white}QPushButton:hover{background-color: rgb(255,128,0)}QPushButton:disabled{color:white}");
        case 2:
            return QStringLiteral("QPushButton{border-color:rgb(255,255,255);border-radius:1px;background-color: rgb(255,128,0);color:rgb(129,120,137);}QPushButton:disabled{color:rgb(129,120,137)}");
        case 3:
            return QStringLiteral("QPushButton{border-color:rgb(255,255,255);border-radius:1px;background-color: rgb(0,174,151);color:rgb(129,120,137);}QPushButton:disabled{color:rgb(129,120,137)}");
        default:
            return QLatin1String("");
        }
    }
    return QString();
}

QString KTStyleSheet::dayButtonStyle(const QString &state, int type)
{
    if (state != QLatin1String("select_true"))
        return QString();
    switch (type) {
    case 0:
    case 1:
        return QStringLiteral("QPushButton{background-color: rgb(255,255,255);border: 1px solid rgb(231,239,244);border-radius:0px; color:black;}QPushButton:hover{border-color: rgb(255,85,0);}QPushButton:pressed{margin: 0px;border-color: rgb(255,85,0);}");
    case 2:
        return QStringLiteral("QPushButton{border: 0px;color:black;border-radius:0px;background-color: rgb(51,110,211);}QPushButton:pressed{margin: 0px;}");
    case 3:
        return QStringLiteral("QPushButton{background-color: rgb(255,255,255);border: 1px solid rgb(231,239,244);border-radius:0px; color:rgb(129,120,137);}QPushButton:hover{border-color: rgb(255,85,0);}QPushButton:pressed{margin: 0px;border-color: rgb(255,85,0);}");
    default:
        return QLatin1String("");
    }
}

void KTStyleSheet::setTitleBarStyle(const QString &operation, QWidget *titleBar)
{
    if (operation != QLatin1String("SetStyle") || !titleBar)
        return;
    auto *bar = qobject_cast<Dialog_TitleBar *>(titleBar);
    if (!bar)
        return;
    const QString style = titleBarStyle(bar->titleKind());
    if (!style.isNull())
        titleBar->setStyleSheet(style);
}

void KTStyleSheet::setPushButtonStyle(const QString &state, QPushButton *button, int type)
{
    const QString style = pushButtonStyle(state, type);
    if (button && !style.isNull())
        button->setStyleSheet(style);
}

void KTStyleSheet::setDayButtonStyle(const QString &state, QPushButton *button, int type)
{
    const QString style = dayButtonStyle(state, type);
    if (button && !style.isNull())
        button->setStyleSheet(style);
}
