/*
 * Builds the start-up window in its constructor: layout, animation, optional logo, then the
 * background picture. Afterwards two slots drive the repair progress line.
 * updateRepairLocalRecFiles has to come first with a positive total, because it stores the total
 * and reveals the label that updateCurRepairLocalRecFile then rewrites.
 */
#include "app/ktsplashscreen.h"

#include "core/languagetable.h"
#include "core/skinresource.h"
#include "storage/brands.h"
#include "storage/localconfig.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMovie>
#include <QPixmap>
#include <QSvgWidget>
#include <QVBoxLayout>

namespace {

bool brandShowsSplashLogo()
{
    return Brands::svgLogo();
}

QHBoxLayout *leftAlignedRow(QWidget *widget)
{
    auto *row = new QHBoxLayout;
    row->addWidget(widget);
    row->addStretch();
    return row;
}

} // namespace

KtSplashScreen::KtSplashScreen(QWidget *parent)
    : QSplashScreen(QPixmap(), Qt::WindowFlags())
{
    // Passing the present flags keeps this a window of its own; setParent without flags would turn
    // it into an embedded child.
    if (parent)
        setParent(parent, windowFlags());
    setObjectName(QStringLiteral("KtSplashScreen"));

    m_animation = new QMovie(skinGifPath(QStringLiteral("splash/splash_load"), true), QByteArray(),
                             this);
    // Has no parent yet; adding its row to the window's layout below gives it one.
    m_animationLabel = new QLabel;
    m_animationLabel->setObjectName(QStringLiteral("m_LabelLoading"));
    m_animationLabel->setMovie(m_animation);

    m_progressLabel = new QLabel(this);
    m_progressLabel->setObjectName(QStringLiteral("m_LabelRepairProgress"));
    m_progressLabel->hide();
    // The text is expected to hold two place markers, filled with the current file and the total.
    m_progressFormat = LanguageTable::text(1163);

    if (brandShowsSplashLogo()) {
        m_logo = new QSvgWidget(this);
        m_logo->setObjectName(QStringLiteral("m_SvgLogo"));
        m_logo->load(skinSvgPath(QStringLiteral("login/Logo"), true));
    }

    auto *layout = new QVBoxLayout(this);
    layout->addStretch(0);
    layout->setContentsMargins(0, 100, 0, 0);
    if (m_logo)
        layout->addLayout(leftAlignedRow(m_logo));
    // This stretch takes the spare height, which keeps the logo at the top and the progress and
    // animation at the bottom.
    layout->addStretch(100);
    layout->addLayout(leftAlignedRow(m_progressLabel));
    layout->addSpacing(2);
    layout->addLayout(leftAlignedRow(m_animationLabel));
    layout->addSpacing(6);

    m_animation->start();

    const bool ownPicture = Brands::customer001();
    setPixmap(QPixmap(skinImagePath(ownPicture ? QStringLiteral("splash/splash_brand001")
                                               : QStringLiteral("splash/splash"),
                                    true, QStringLiteral("png"))));
}

KtSplashScreen::~KtSplashScreen()
{
    delete m_animation;
    m_animation = nullptr;
}

void KtSplashScreen::updateRepairLocalRecFiles(int total)
{
    m_total = total;
    if (total <= 0)
        return;
    // Starts at file 1, so a total of 5 fills the markers with 1 and 5 before any progress
    // arrives.
    m_progressLabel->setText(m_progressFormat.arg(1).arg(total));
    m_progressLabel->show();
}

void KtSplashScreen::updateCurRepairLocalRecFile(int current)
{
    // isHidden tells whether the label itself was hidden, so updates count even while the splash
    // window is not on screen yet.
    if (m_progressLabel->isHidden())
        return;
    m_progressLabel->setText(m_progressFormat.arg(current).arg(m_total));
}
