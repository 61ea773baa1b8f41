#pragma once

#include <QString>
#include <QWidget>

// Adapts the client to the machine: the display scale of the primary screen
// and whether a graphics adapter with a large video memory is present.
class KTSizeWidget : public QWidget
{
    Q_OBJECT
public:
    static KTSizeWidget *instance();

    double computeDisplayScale() const;
    // The scale value a restart for the factor x passes, fitted to the first screen.
    double restartValue(double x) const;
    // Starts the program again with the scale argument for x; the caller then
    // ends. False, and nothing started, when the value is 1: the new program
    // would not apply it, so a restart would change nothing.
    bool restartWithDisplayScale(double x) const;
    bool hasLargeVideoMemoryAdapter() const;

    // The arithmetic, apart from the screen, for a screen of w x h pixels.
    static double displayScaleFor(int width, int height, double physicalDpiY);
    static double restartScaleValue(double x, bool haveScreen, int width, int height);
    static QString scaleArgument(double value);

    // Reads the dedicated video memory of each DRM device under root
    // ("/sys/class/drm" by default). No DRM folder at all counts as a large adapter,
    // as a machine whose adapters cannot be listed does.
    static bool hasLargeVideoMemoryAdapterIn(const QString &drmRoot);
    static void setDrmRootForTest(const QString &root);

private:
    KTSizeWidget() = default;
};
