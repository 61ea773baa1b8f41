/*
 * Works out how far the interface should be enlarged and whether a graphics adapter has plenty of
 * memory. The static functions hold the arithmetic and take plain numbers or a folder; the const
 * methods feed them the first screen or the DRM folder. A restart passes the fitted scale to a new
 * process as an argument.
 */
#include "app/ktsizewidget.h"

#include "app/applogging.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QScreen>

namespace {
const int kReferenceWidth = 1280;
const int kReferenceHeight = 800;
const double kReferenceDpi = 96.0;
const qint64 kLargeVideoMemoryMiB = 6000;
QString g_drmRootOverride;
} // namespace

// Created on first use and not deleted here. It is a QWidget, so the QApplication must exist
// before the first call.
KTSizeWidget *KTSizeWidget::instance()
{
    static KTSizeWidget *widget = new KTSizeWidget;
    return widget;
}

double KTSizeWidget::displayScaleFor(int w, int h, double physicalDpiY)
{
    // Both sides must reach 1920 x 1080, or both lie below 1024 x 768; sizes between keep 1.
    if ((w >= 1920 && h >= 1080) || (w < 1024 && h < 768)) {
        double x = physicalDpiY / kReferenceDpi;
        // At 192 dpi x is 2, and 2 * 1280 = 2560 does not fit a width of 1920, so the result
        // becomes 1920 / 1280 - 0.05 = 1.45. At 144 dpi, 1.5 just fits and stays.
        if (x * kReferenceWidth > w)
            x = double(w) / kReferenceWidth - 0.05;
        return x;
    }
    return 1.0;
}

double KTSizeWidget::computeDisplayScale() const
{
    const auto screens = QGuiApplication::screens();
    if (screens.isEmpty() || !screens.first())
        return 1.0;
    const QScreen *screen = screens.first();
    const QRect g = screen->geometry();
    return displayScaleFor(g.width(), g.height(), screen->physicalDotsPerInchY());
}

double KTSizeWidget::restartScaleValue(double x, bool haveScreen, int w, int h)
{
    if (haveScreen) {
        if (x * kReferenceWidth > w)
            x = w / kReferenceWidth;
        if (x * kReferenceHeight > h)
            x = h / kReferenceHeight;
    }
    // The factor is turned into a fixed step: 1.8 on a 2560 x 1600 screen fits both ways and gives
    // 1.75.
    double s = 1.25;
    if (x > 1.5 && x < 1.75)
        s = 1.5;
    else if (x >= 1.75 && x < 2)
        s = 1.75;
    else if (x >= 2)
        s = 2;
    if (x >= 0.1 && x <= 0.8)
        s = x >= 0.5 ? 0.75 : 0.5;
    return qMax(1.0, s);
}

QString KTSizeWidget::scaleArgument(double value)
{
    return QStringLiteral("scale:%1").arg(value, 0, 'g', 6);
}

double KTSizeWidget::restartValue(double x) const
{
    const auto screens = QGuiApplication::screens();
    const bool haveScreen = !screens.isEmpty() && screens.first();
    const QRect g = haveScreen ? screens.first()->geometry() : QRect();
    return restartScaleValue(x, haveScreen, g.width(), g.height());
}

bool KTSizeWidget::restartWithDisplayScale(double x) const
{
    const double value = restartValue(x);
    // Exact comparison works because restartScaleValue returns only steps that a double holds
    // exactly.
    if (value == 1.0)
        return false;
    const QString program = QCoreApplication::applicationFilePath();
    const QString argument = scaleArgument(value);
    QProcess::startDetached(program, QStringList{argument});
    qCDebug(lcApp) << "resetWnd:" << program << argument;
    return true;
}

bool KTSizeWidget::hasLargeVideoMemoryAdapterIn(const QString &drmRoot)
{
    QDir root(drmRoot);
    if (!root.exists())
        return true;
    const QStringList cards = root.entryList(QStringList{QStringLiteral("card*")}, QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString &card : cards) {
        if (card.contains(QLatin1Char('-')))
            continue; // a connector (card0-HDMI-A-1), not an adapter
        QFile vram(root.filePath(card + QStringLiteral("/device/mem_info_vram_total")));
        // An adapter whose driver offers no such file is passed over and does not count as large.
        if (!vram.open(QIODevice::ReadOnly))
            continue;
        bool ok = false;
        const qint64 bytes = vram.readAll().trimmed().toLongLong(&ok);
        // The shift turns bytes into MiB: 8 GiB gives 8192 and passes, 4 GiB gives 4096 and does
        // not.
        if (ok && (bytes >> 20) > kLargeVideoMemoryMiB)
            return true;
    }
    return false;
}

// An empty root brings the standard folder back.
void KTSizeWidget::setDrmRootForTest(const QString &root)
{
    g_drmRootOverride = root;
}

bool KTSizeWidget::hasLargeVideoMemoryAdapter() const
{
    return hasLargeVideoMemoryAdapterIn(g_drmRootOverride.isEmpty() ? QStringLiteral("/sys/class/drm") : g_drmRootOverride);
}
