#include "app/kthomepage.h"

#include "accounts/ktaccounttablemodel.h"
#include "app/pagerights.h"
#include "core/languagetable.h"
#include "core/model_servicelocator.h"
#include "core/skinresource.h"
#include "storage/brands.h"
#include "storage/localconfig.h"
#include "widgets/buttons/hometoolbutton.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QSpacerItem>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

struct HomePageTile
{
    const char *objectName;
    int page;
    int textId;
    int infoId;
    const char *image;
    bool operationRow;
};

const HomePageTile kHomeTiles[] = {
    {"m_pBtnPreview", 0, 647, 657, "01_MainView", true},
    {"m_pBtnRemotePlayBack", 1, 648, 658, "02_RemotePB", true},
    {"m_pBtnLocalPlayBack", 2, 649, 659, "03_LocalPB", true},
    {"m_pBtnLocalLog", 3, 744, 660, "04_Log", true},
    {"m_pBtnFaceID", 5, 651, 662, "06_Face", true},
    {"m_pBtnTopology", 21, 1851, 1852, "22_Topology", true},
    {"m_pFaceAttendance", 16, 1269, 1271, "17_Attendance", true},
    {"m_pBtnAISearch", 15, 1677, 1680, "19_AI_Search", true},
    {"m_pDataAnalysis", 19, 1678, 1681, "20_Data_Analysis", true},
    {"m_pBtnScene", 20, 1679, 1682, "21_Scene", true},
    {"m_pBtnDeviceManege", 6, 919, 663, "07_Device", false},
    {"m_pBtnAlarmConfig", 7, 652, 664, "08_AlarmConfig", false},
    {"m_pBtnCruiseSetting", 8, 653, 665, "09_Cruise", false},
    {"m_pBtnAccountManege", 9, 654, 666, "10_Account", false},
    {"m_pBtnLocalRecord", 10, 1152, 667, "11_Record", false},
    {"m_pBtnFileManege", 4, 650, 661, "05_File", false},
    {"m_pBtnSystemConfig", 11, 655, 668, "12_Config", false},
    {"m_pBtnIntelligentSearch", 12, 656, 669, "13_Intelligent", false},
    {"m_pBtnEmap", 13, 1236, 1237, "14_Map", false},
    {"m_pBtnFaceConfig", 18, 1523, 1304, "16_AISearch", false},
};

QFrame *makeHomeRowFrame(QWidget *parent, const QString &formName)
{
    auto *frame = new QFrame(parent);
    frame->setObjectName(formName);
    frame->setFrameShape(QFrame::StyledPanel);
    frame->setFrameShadow(QFrame::Raised);
    frame->setMinimumHeight(200);
    return frame;
}

} // namespace

KTHomepage::KTHomepage(QWidget *parent)
    : QWidget(parent)
{
    setWindowTitle(QStringLiteral("Form"));
    setMinimumWidth(1000);
    resize(1251, 592);

    auto *layout = new QVBoxLayout(this);
    layout->setSpacing(20);
    layout->setContentsMargins(10, 10, 10, 10);

    m_pFrameOperation = makeHomeRowFrame(this, QStringLiteral("m_pFrameOperation"));
    m_pFrameConfig = makeHomeRowFrame(this, QStringLiteral("m_pFrameConfig"));
    m_pOperationTitleLab = new QLabel(m_pFrameOperation);
    m_pOperationTitleLab->setObjectName(QStringLiteral("m_pOperationTitleLab"));
    m_pConfigTitleLab = new QLabel(m_pFrameConfig);
    m_pConfigTitleLab->setObjectName(QStringLiteral("m_pConfigTitleLab"));

    QWidget *rows[2] = {m_pFrameOperation, m_pFrameConfig};
    QLabel *titles[2] = {m_pOperationTitleLab, m_pConfigTitleLab};
    QHBoxLayout *tileLines[2] = {nullptr, nullptr};
    for (int r = 0; r < 2; ++r) {
        auto *rowLayout = new QVBoxLayout(rows[r]);
        rowLayout->setContentsMargins(0, 0, 0, 0);
        rowLayout->setSpacing(r == 0 ? 6 : 3);
        auto *titleLine = new QHBoxLayout;
        titleLine->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
        titleLine->addWidget(titles[r]);
        titleLine->addItem(new QSpacerItem(418, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
        rowLayout->addLayout(titleLine);
        tileLines[r] = new QHBoxLayout;
        tileLines[r]->setSpacing(16);
        tileLines[r]->setContentsMargins(0, 15, 0, 25);
        tileLines[r]->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
        rowLayout->addLayout(tileLines[r]);
    }

    m_pInfoBottom = new QFrame(this);
    m_pInfoBottom->setObjectName(QStringLiteral("m_pInfoBottom"));
    m_pInfoBottom->setFrameShape(QFrame::StyledPanel);
    m_pInfoBottom->setFrameShadow(QFrame::Raised);
    m_pInfoBottom->setMinimumSize(740, 52);
    auto *infoOuter = new QHBoxLayout(m_pInfoBottom);
    infoOuter->setSpacing(2);
    infoOuter->setContentsMargins(3, 3, 3, 3);
    auto *infoInner = new QHBoxLayout;
    infoInner->setSpacing(10);
    infoInner->setContentsMargins(3, 3, 3, 3);
    m_pBtnMenuInfo = new QToolButton(m_pInfoBottom);
    m_pBtnMenuInfo->setObjectName(QStringLiteral("m_pBtnMenuInfo"));
    m_pBtnMenuInfo->setFixedSize(27, 27);
    m_pInfoBottomLab = new QLabel(m_pInfoBottom);
    m_pInfoBottomLab->setObjectName(QStringLiteral("m_pInfoBottomLab"));
    infoInner->addWidget(m_pBtnMenuInfo);
    infoInner->addWidget(m_pInfoBottomLab, 1);
    // Icon and description show together, once a tile is under the mouse.
    m_pBtnMenuInfo->hide();
    m_pInfoBottomLab->hide();
    infoOuter->addLayout(infoInner);

    layout->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));
    layout->addWidget(m_pFrameOperation);
    layout->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));
    layout->addWidget(m_pFrameConfig);
    layout->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));
    layout->addWidget(m_pInfoBottom);
    layout->addItem(new QSpacerItem(20, 1, QSizePolicy::Minimum, QSizePolicy::Expanding));

    for (const HomePageTile &entry : kHomeTiles) {
        auto *tileButton = new HomeToolButton(entry.operationRow ? m_pFrameOperation : m_pFrameConfig);
        tileButton->setObjectName(QString::fromLatin1(entry.objectName));
        if (entry.page == 13)
            tileButton->setFixedSize(112, 136);
        else {
            tileButton->setMinimumSize(112, 136);
            tileButton->setMaximumSize(116, 136);
        }
        tileLines[entry.operationRow ? 0 : 1]->addWidget(tileButton);
        m_tiles.append(tileButton);
    }
    for (QHBoxLayout *line : tileLines)
        line->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));

    // Styling and filling.
    setObjectName(QStringLiteral("KTHomepage"));
    setAutoFillBackground(true);
    QColor background(245, 247, 248);
    if (Brands::darkStyle())
        background = QColor(119, 119, 119);
    else if (Brands::greyStyle())
        background = QColor(185, 185, 185);
    else if (Brands::orangeStyle())
        background = QColor(236, 236, 236);
    QPalette palette = this->palette();
    palette.setBrush(QPalette::All, QPalette::Window, background);
    setPalette(palette);
    // The skin's style sheet paints the page itself.
    setAttribute(Qt::WA_StyledBackground, true);

    m_pOperationTitleLab->setObjectName(QStringLiteral("HomepageTitleLabe"));
    m_pConfigTitleLab->setObjectName(QStringLiteral("HomepageTitleLabe"));
    m_pFrameOperation->setObjectName(QStringLiteral("HomepageOperationFrame"));
    m_pFrameConfig->setObjectName(QStringLiteral("HomepageOperationFrame"));
    m_pInfoBottom->setObjectName(QStringLiteral("HomepageBottomFrame"));
    m_pBtnMenuInfo->setObjectName(QStringLiteral("HomepageMenuInfo"));
    m_pInfoBottomLab->setObjectName(QStringLiteral("HomepageBottomLabe"));
    m_pOperationTitleLab->setText(LanguageTable::text(817));
    m_pConfigTitleLab->setText(LanguageTable::text(818));
    m_pBtnMenuInfo->setIconSize(QSize(27, 27));
    m_pBtnMenuInfo->setIcon(QIcon(skinImagePath(QStringLiteral("home/controlPanel/MenuInfo"), true,
                                                 QStringLiteral("svg"))));

    for (int i = 0; i < m_tiles.size(); ++i) {
        const HomePageTile &entry = kHomeTiles[i];
        const QString base = QStringLiteral("home/controlPanel/") + QLatin1String(entry.image);
        m_tiles.at(i)->setText(LanguageTable::text(entry.textId), entry.page);
        m_tiles.at(i)->setImages(skinImagePath(base, true, QStringLiteral("svg")),
                                 skinImagePath(base + QStringLiteral("_hover"), true,
                                               QStringLiteral("svg")),
                                 QString(), QString());
    }

    updateButtonVisibility();

    for (HomeToolButton *tileButton : m_tiles) {
        connect(tileButton, &HomeToolButton::mouseEnter, this, &KTHomepage::showInfo);
        connect(tileButton, &HomeToolButton::mouseLeave, this, &KTHomepage::clearInfo);
        connect(tileButton, &HomeToolButton::mouseClicked, this, &KTHomepage::openPage);
    }
    if (ktAccountTableModel *accounts = Model_ServiceLocator::getAccountTableModel())
        connect(accounts, &ktAccountTableModel::curUserChangeSingal, this,
                &KTHomepage::OnUserChangeResponse);
}

KTHomepage::~KTHomepage() = default;

HomeToolButton *KTHomepage::tile(int page) const
{
    for (HomeToolButton *tileButton : m_tiles) {
        if (tileButton->id() == page)
            return tileButton;
    }
    return nullptr;
}

int KTHomepage::infoTextId(int page)
{
    for (const HomePageTile &entry : kHomeTiles) {
        if (entry.page == page)
            return entry.infoId;
    }
    return 0;
}

QString KTHomepage::infoText() const
{
    return m_pInfoBottomLab->text();
}

bool KTHomepage::isInfoShown() const
{
    return !m_pInfoBottomLab->isHidden() && !m_pBtnMenuInfo->isHidden();
}

void KTHomepage::setButtonsLocked(bool locked)
{
    for (HomeToolButton *tileButton : m_tiles)
        tileButton->setLocked(locked);
}

void KTHomepage::updateButtonVisibility()
{
    const KTCurUserRight *rights = Model_ServiceLocator::getCurrentUserRight();
    // In the order the rule is applied; the tiles marked "always" are never touched.
    const int ruled[] = {7, 3, 15, 20, 19, 21, 16, 18, 13, 6};
    for (int page : ruled) {
        if (HomeToolButton *tileButton = tile(page))
            tileButton->setVisible(canOpenPage(page, rights));
    }
    tile(12)->setVisible(false);
    if (Brands::redStyle() || Brands::greenStyle() || Brands::customer413())
        tile(13)->setVisible(false);
    tile(5)->setVisible(false);
}

void KTHomepage::openPage(int page)
{
    emit openPageRequest(page);
}

void KTHomepage::showInfo(int page)
{
    m_pInfoBottomLab->setText(LanguageTable::text(infoTextId(page)));
    m_pBtnMenuInfo->setVisible(true);
    m_pInfoBottomLab->setVisible(true);
}

void KTHomepage::clearInfo(int)
{
    m_pBtnMenuInfo->setVisible(false);
    m_pInfoBottomLab->setVisible(false);
}

void KTHomepage::OnUserChangeResponse()
{
    updateButtonVisibility();
}

void KTHomepage::resizeBtnsRsp(int height)
{
    const int side = height * 140 / 768;
    for (HomeToolButton *tileButton : m_tiles) {
        const int page = tileButton->id();
        if (page == 16 || page == 19 || page == 20 || page == 18)
            continue;
        tileButton->setFixedSize(side, side);
    }
}
