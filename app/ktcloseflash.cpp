#include "app/ktcloseflash.h"

#include "core/languagetable.h"
#include "core/skinresource.h"
#include "storage/brands.h"
#include "storage/localconfig.h"

#include <QDebug>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMovie>
#include <QScreen>
#include <QSvgWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace {

bool closeFlashShowsLogo()
{
    return Brands::svgLogo();
}

QHBoxLayout *closeFlashCentredRow(QWidget *widget)
{
    auto *row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(widget);
    row->addStretch();
    return row;
}

} // namespace

KtCloseFlash::KtCloseFlash(QWidget *parent)
    : QFrame(parent, Qt::SplashScreen | Qt::WindowStaysOnTopHint)
{
    resize(598, 366);
    setWindowTitle(QStringLiteral("Form"));
    // No window manager places a splash window: it goes to the middle of the screen.
    if (QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());

    if (closeFlashShowsLogo()) {
        m_logo = new QSvgWidget(this);
        m_logo->load(skinSvgPath(QStringLiteral("login/Logo"), true));
    }
    m_LabText = new QLabel(this);
    m_LabText->setObjectName(QStringLiteral("m_LabText"));
    m_LabGif = new QLabel(this);
    m_LabGif->setObjectName(QStringLiteral("m_LabGif"));

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 100, 0, 0);
    layout->addStretch(0);
    if (m_logo)
        layout->addLayout(closeFlashCentredRow(m_logo));
    layout->addStretch(100);
    layout->addLayout(closeFlashCentredRow(m_LabText));
    layout->addSpacing(2);
    layout->addLayout(closeFlashCentredRow(m_LabGif));
    layout->addSpacing(6);

    m_LabText->setText(LanguageTable::text(1048));
    m_movie = new QMovie(skinGifPath(QStringLiteral("splash/splash_load"), true), QByteArray(), this);
    m_LabGif->setMovie(m_movie);
    m_movie->start();

    m_checkTimer = new QTimer;
    connect(m_checkTimer, &QTimer::timeout, this, &KtCloseFlash::checkThreadexit);
    m_checkTimer->start(checkIntervalMs);
    m_startTime.start();

    setObjectName(QStringLiteral("myframe"));
    const bool ownPicture = Brands::customer001();
    const QString picture = skinImagePath(ownPicture ? QStringLiteral("splash/splash_brand001")
                                                     : QStringLiteral("splash/splash"),
                                          true, QStringLiteral("png"));
    setStyleSheet(QStringLiteral("QFrame#myframe{border-image: url(%1);}").arg(picture));
}

KtCloseFlash::~KtCloseFlash()
{
    delete m_checkTimer;
    m_checkTimer = nullptr;
}

void KtCloseFlash::checkThreadexit()
{
    if (m_done)
        return;
    const QStringList running = m_runningCheck ? m_runningCheck() : QStringList();
    const qint64 elapsed = m_startTime.elapsed();
    if (!running.isEmpty()) {
        if (elapsed < m_waitLimitMs)
            return;
        qWarning() << "closing after" << elapsed << "ms while these still run:" << running;
    } else if (elapsed <= m_minimumShowMs) {
        return;
    }
    m_done = true;
    m_checkTimer->stop();
    emit closeMain();
    close();
}
