#include "widgets/video/ktfisheyemodewidget.h"

#include "core/languagetable.h"
#include "core/skinresource.h"
#include "widgets/buttons/ssradiobutton.h"
#include "widgets/buttons/sstoolbutton.h"

#include <QBoxLayout>
#include <QButtonGroup>
#include <QGridLayout>
#include <QSpacerItem>
#include <QStackedWidget>

namespace ktfisheyemodewidgetdetail {

const char kModeProperty[] = "fisheyeMode";

struct ModeButton
{
    int page;
    FISHEYE_COMB_TYPE_E mode;
    const char *objectName;
    const char *icon;
    int row;
    int column;
    int toolTip;
};

// Each page's buttons in reading order of its grid (row by row), which is
// not the order of the values: the grid groups the modes by kind.
const ModeButton kModeButtons[] = {
    {KTFisheyeModeWidget::CeilingPage, FISH_CEILING_EYE, "m_pBtnCeil1", "fisheye/Fisheye", 0, 0, 1396},
    {KTFisheyeModeWidget::CeilingPage, FISH_CEILING_VR, "m_pBtnCeil2", "fisheye/VR", 0, 1, 1397},
    {KTFisheyeModeWidget::CeilingPage, FISH_CEILING_CYLIND3D, "m_pBtnCeil3", "fisheye/Cylinder", 0, 2, 1398},
    {KTFisheyeModeWidget::CeilingPage, FISH_CEILING_2PTZ, "m_pBtnCeil4", "fisheye/2ptz", 1, 0, 1399},
    {KTFisheyeModeWidget::CeilingPage, FISH_CEILING_4PTZ, "m_pBtnCeil5", "fisheye/4ptz", 1, 1, 1400},
    {KTFisheyeModeWidget::CeilingPage, FISH_CEILING_CYLIND180, "m_pBtnCeil6", "fisheye/panorama180", 1, 2, 1402},
    {KTFisheyeModeWidget::CeilingPage, FISH_CEILING_CYLIND360, "m_pBtnCeil7", "fisheye/panorama360", 2, 0, 1405},
    {KTFisheyeModeWidget::CeilingPage, FISH_CEILING_CYLIND360_1PTZ, "m_pBtnCeil8", "fisheye/360_ptz", 2, 1, 1406},
    {KTFisheyeModeWidget::CeilingPage, FISH_CEILING_CYLIND360_3PTZ, "m_pBtnCeil9", "fisheye/360_3ptz", 2, 2, 1407},
    {KTFisheyeModeWidget::CeilingPage, FISH_CEILING_CYLIND360_6PTZ, "m_pBtnCeil10", "fisheye/360_6ptz", 3, 0, 1408},
    {KTFisheyeModeWidget::CeilingPage, FISH_CEILING_CYLIND360_8PTZ, "m_pBtnCeil11", "fisheye/360_8ptz", 3, 1, 1409},
    {KTFisheyeModeWidget::CeilingPage, FISH_CEILING_EYE_3PTZ, "m_pBtnCeil12", "fisheye/3ptz", 3, 2, 1410},
    {KTFisheyeModeWidget::CeilingPage, FISH_CEILING_EYE_8PTZ, "m_pBtnCeil13", "fisheye/8ptz", 4, 0, 1411},

    {KTFisheyeModeWidget::WallPage, FISH_WALL_EYE, "m_pBtnWall1", "fisheye/Fisheye", 0, 0, 1396},
    {KTFisheyeModeWidget::WallPage, FISH_WALL_VR, "m_pBtnWall2", "fisheye/VR", 0, 1, 1397},
    {KTFisheyeModeWidget::WallPage, FISH_WALL_NORMAL, "m_pBtnWall3", "fisheye/panorama", 0, 2, 1401},
    {KTFisheyeModeWidget::WallPage, FISH_WALL_4PTZ, "m_pBtnWall4", "fisheye/4ptz", 1, 0, 1400},
    {KTFisheyeModeWidget::WallPage, FISH_WALL_NORMAL_3PTZ, "m_pBtnWall5", "fisheye/panorama180_3ptz", 1, 1, 1403},
    {KTFisheyeModeWidget::WallPage, FISH_WALL_NORMAL_8PTZ, "m_pBtnWall6", "fisheye/panorama180_8ptz", 1, 2, 1404},
    {KTFisheyeModeWidget::WallPage, FISH_WALL_EYE_3PTZ, "m_pBtnWall7", "fisheye/3ptz", 2, 0, 1410},
    {KTFisheyeModeWidget::WallPage, FISH_WALL_EYE_8PTZ, "m_pBtnWall8", "fisheye/8ptz", 2, 1, 1411},

    {KTFisheyeModeWidget::DesktopPage, FISH_DESKTOP_EYE, "m_pBtnDesktop1", "fisheye/Fisheye", 0, 0, 1396},
    {KTFisheyeModeWidget::DesktopPage, FISH_DESKTOP_VR, "m_pBtnDesktop2", "fisheye/VR", 0, 1, 1397},
    {KTFisheyeModeWidget::DesktopPage, FISH_DESKTOP_CYLIND3D, "m_pBtnDesktop3", "fisheye/Cylinder", 0, 2, 1398},
    {KTFisheyeModeWidget::DesktopPage, FISH_DESKTOP_4PTZ, "m_pBtnDesktop4", "fisheye/4ptz", 1, 0, 1400},
    {KTFisheyeModeWidget::DesktopPage, FISH_DESKTOP_CYLIND180, "m_pBtnDesktop5", "fisheye/panorama180", 1, 1, 1402},
    {KTFisheyeModeWidget::DesktopPage, FISH_DESKTOP_CYLIND360, "m_pBtnDesktop6", "fisheye/panorama360", 1, 2, 1405},
    {KTFisheyeModeWidget::DesktopPage, FISH_DESKTOP_CYLIND360_1PTZ, "m_pBtnDesktop7", "fisheye/360_ptz", 2, 0, 1406},
    {KTFisheyeModeWidget::DesktopPage, FISH_DESKTOP_CYLIND360_3PTZ, "m_pBtnDesktop8", "fisheye/360_3ptz", 2, 1, 1407},
    {KTFisheyeModeWidget::DesktopPage, FISH_DESKTOP_CYLIND360_6PTZ, "m_pBtnDesktop9", "fisheye/360_6ptz", 2, 2, 1408},
    {KTFisheyeModeWidget::DesktopPage, FISH_DESKTOP_CYLIND360_8PTZ, "m_pBtnDesktop10", "fisheye/360_8ptz", 3, 0, 1409},
    {KTFisheyeModeWidget::DesktopPage, FISH_DESKTOP_EYE_3PTZ, "m_pBtnDesktop11", "fisheye/3ptz", 3, 1, 1410},
    {KTFisheyeModeWidget::DesktopPage, FISH_DESKTOP_EYE_8PTZ, "m_pBtnDesktop12", "fisheye/8ptz", 3, 2, 1411},

    {KTFisheyeModeWidget::TiltPage, FISH_TILT_EYE, "m_pBtnTilt1", "fisheye/Fisheye", 0, 0, 1396},
    {KTFisheyeModeWidget::TiltPage, FISH_TILT_VR, "m_pBtnTilt2", "fisheye/VR", 0, 1, 1397},
    {KTFisheyeModeWidget::TiltPage, FISH_TILT_NORMAL, "m_pBtnTilt3", "fisheye/panorama", 0, 2, 1401},
    {KTFisheyeModeWidget::TiltPage, FISH_TILT_4PTZ, "m_pBtnTilt4", "fisheye/4ptz", 1, 0, 1400},
    {KTFisheyeModeWidget::TiltPage, FISH_TILT_NORMAL_3PTZ, "m_pBtnTilt5", "fisheye/panorama180_3ptz", 1, 1, 1403},
    {KTFisheyeModeWidget::TiltPage, FISH_TILT_NORMAL_8PTZ, "m_pBtnTilt6", "fisheye/panorama180_8ptz", 1, 2, 1404},
    {KTFisheyeModeWidget::TiltPage, FISH_TILT_EYE_3PTZ, "m_pBtnTilt7", "fisheye/3ptz", 2, 0, 1410},
    {KTFisheyeModeWidget::TiltPage, FISH_TILT_EYE_8PTZ, "m_pBtnTilt8", "fisheye/8ptz", 2, 1, 1411},
};

struct Mount
{
    const char *buttonName;
    const char *pageName;
    const char *picture;
    const char *checkedPicture;
    int toolTip;
};

// In the order of the row and of the pages.
const Mount kMounts[KTFisheyeModeWidget::PageCount] = {
    {"m_pBtnCeil", "m_pCeilWidget", "fisheye/ceil", "fisheye/ceil_on", 1392},
    {"m_pBtnWall", "m_pWallWidget", "fisheye/wall", "fisheye/wall_on", 1394},
    {"m_pBtnDesktop", "m_pDesktopWidget", "fisheye/desktop", "fisheye/desktop_on", 1393},
    {"m_pBtnTilt", "m_pTileWidget", "fisheye/tile", "fisheye/tile_on", 1395},
};

// The order in which a reset checks the pages' fisheye-picture buttons.
const int kResetPageOrder[KTFisheyeModeWidget::PageCount] = {
    KTFisheyeModeWidget::CeilingPage, KTFisheyeModeWidget::DesktopPage, KTFisheyeModeWidget::TiltPage,
    KTFisheyeModeWidget::WallPage};

} // namespace ktfisheyemodewidgetdetail

KTFisheyeModeWidget::KTFisheyeModeWidget(QWidget *parent)
    : QWidget(parent)
{
    namespace d = ktfisheyemodewidgetdetail;
    qRegisterMetaType<FISHEYE_COMB_TYPE_E>("FISHEYE_COMB_TYPE_E");
    setObjectName(QStringLiteral("KTFisheyeModeWidget"));
    resize(237, 373);

    auto *outerLayout = new QVBoxLayout(this);
    outerLayout->setSpacing(0);
    outerLayout->setContentsMargins(0, 0, 0, 0);
    auto *inner = new QWidget(this);
    inner->setObjectName(QStringLiteral("m_pFisheyeWidget"));
    outerLayout->addWidget(inner);
    auto *innerLayout = new QVBoxLayout(inner);
    innerLayout->setSpacing(0);
    innerLayout->setContentsMargins(0, 0, 0, 0);

    auto *mountRow = new QHBoxLayout();
    mountRow->setSpacing(16);
    for (const d::Mount &mount : d::kMounts) {
        auto *button = new SSRadioButton(inner);
        button->setObjectName(QLatin1String(mount.buttonName));
        button->setText(QString());
        button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        button->setMinimumSize(32, 32);
        button->setIconSize(QSize(32, 32));
        button->setToolTip(LanguageTable::text(mount.toolTip));
        mountRow->addWidget(button);
        m_mountButtons << button;
    }
    innerLayout->addLayout(mountRow);

    m_pStackedWidget = new QStackedWidget(inner);
    m_pStackedWidget->setObjectName(QStringLiteral("stackedWidget"));
    m_pStackedWidget->setMinimumSize(200, 0);
    for (int page = 0; page < PageCount; ++page) {
        auto *pageWidget = new QWidget();
        pageWidget->setObjectName(QLatin1String(d::kMounts[page].pageName));
        buildPage(page, pageWidget);
        m_pStackedWidget->addWidget(pageWidget);
    }
    innerLayout->addWidget(m_pStackedWidget);
    m_pStackedWidget->setCurrentIndex(CeilingPage);

    // The default choice is clicked before anything is connected, so building
    // the panel announces nothing.
    for (int page = 0; page < PageCount; ++page) {
        const d::Mount &mount = d::kMounts[page];
        setRadioIndicatorStyle(m_mountButtons[page], skinImagePath(QLatin1String(mount.picture), true, "svg"),
                               QString(), skinImagePath(QLatin1String(mount.checkedPicture), true, "svg"),
                               QString(), 32);
    }
    m_pMountGroup = new QButtonGroup(this);
    m_pMountGroup->setExclusive(true);
    for (SSRadioButton *button : qAsConst(m_mountButtons))
        m_pMountGroup->addButton(button);
    m_mountButtons[CeilingPage]->click();
    for (int page : d::kResetPageOrder)
        m_pageButtons[page].first()->click();
    for (int page = 0; page < PageCount; ++page) {
        m_pPageGroups[page] = new QButtonGroup(this);
        m_pPageGroups[page]->setExclusive(true);
        for (QAbstractButton *button : qAsConst(m_pageButtons[page]))
            m_pPageGroups[page]->addButton(button);
    }

    for (int page = 0; page < PageCount; ++page) {
        connect(m_mountButtons[page], &QAbstractButton::clicked, this, [this, page] { switchMount(page); });
        for (QAbstractButton *button : qAsConst(m_pageButtons[page])) {
            const auto mode = FISHEYE_COMB_TYPE_E(button->property(d::kModeProperty).toInt());
            connect(button, &QAbstractButton::clicked, this, [this, mode] { emit setFisheyeModeReq(mode); });
        }
    }
}

void KTFisheyeModeWidget::buildPage(int page, QWidget *pageWidget)
{
    namespace d = ktfisheyemodewidgetdetail;
    auto *pageLayout = new QVBoxLayout(pageWidget);
    pageLayout->setSpacing(0);
    auto *grid = new QGridLayout();
    grid->setSpacing(16);
    // -1 keeps the default bottom margin.
    grid->setContentsMargins(24, 24, 24, -1);
    int lastRow = 0;
    for (const d::ModeButton &entry : d::kModeButtons) {
        if (entry.page != page)
            continue;
        auto *button = new SSToolButton(pageWidget);
        button->setObjectName(QLatin1String(entry.objectName));
        button->setCheckable(true);
        button->setIconSize(QSize(40, 40));
        button->setText(QString());
        button->setToolTip(LanguageTable::text(entry.toolTip));
        button->setStateImage(skinImagePath(QLatin1String(entry.icon), true, "svg"), 3, 48, 7, 0);
        button->setProperty(d::kModeProperty, int(entry.mode));
        grid->addWidget(button, entry.row, entry.column);
        lastRow = qMax(lastRow, entry.row);
        m_pageButtons[page] << button;
    }
    grid->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding), lastRow + 1, 0);
    pageLayout->addLayout(grid);
}

const QList<QAbstractButton *> &KTFisheyeModeWidget::modeButtons(int page) const
{
    return page >= 0 && page < PageCount ? m_pageButtons[page] : m_noButtons;
}

int KTFisheyeModeWidget::modeOf(QAbstractButton *button) const
{
    if (button == nullptr)
        return -1;
    const QVariant mode = button->property(ktfisheyemodewidgetdetail::kModeProperty);
    return mode.isValid() ? mode.toInt() : -1;
}

void KTFisheyeModeWidget::switchMount(int page)
{
    m_pStackedWidget->setCurrentIndex(page);
    // One button of the page is on: clicking it announces the page's mode.
    for (QAbstractButton *button : qAsConst(m_pageButtons[page])) {
        if (button->isChecked())
            button->click();
    }
}

void KTFisheyeModeWidget::resetModes()
{
    for (int page = 0; page < PageCount; ++page)
        m_pageButtons[page].first()->setChecked(true);
    m_mountButtons[CeilingPage]->click();
}

void KTFisheyeModeWidget::resetModesSilently()
{
    const auto clickQuietly = [](QAbstractButton *button) {
        const bool wasBlocked = button->blockSignals(true);
        button->click();
        button->blockSignals(wasBlocked);
    };
    clickQuietly(m_mountButtons[CeilingPage]);
    for (int page : ktfisheyemodewidgetdetail::kResetPageOrder)
        clickQuietly(m_pageButtons[page].first());
    m_pStackedWidget->setCurrentIndex(CeilingPage);
}
