// The fisheye window against devsim's fisheye camera, end to end: devsim
// draws a fixed sky through a 180-degree equidistant lens, the real device,
// network and play libraries bring it to the window, and the operator's
// picks on the mode chooser must show that sky de-warped. The picture is read
// back from the window's video area and held against the drawn scene: in the
// ceiling's 360-degree panorama the azimuth lines stand as straight columns
// (the red 0-degree one a quarter across, the green 90-degree one at the
// seam) and the elevation rings lie as straight rows; in the four-view
// layout each view looks along its own azimuth line; a drag in a view turns
// that view only, its picture following the pointer; the wall's panorama
// puts the rings where its elevation scale says. The plain fisheye picture
// fails the same checks, so they tell a de-warped picture from a raw one.
#include "comm/deviceiteminfo.h"
#include "core/languagetable.h"
#include "core/model_servicelocator.h"
#include "model/iconhelper.h"
#include "model/ktchanneldata.h"
#include "preview/previewvideo/previewvideo.h"
#include "preview/ptz/fisheyewidget.h"
#include "storage/sqlcipher/sqlcipherdriver.h"
#include "devsimrecordersession.h"
#include "support/testtimescale.h"
#include "widgets/dialogs/dialog_base.h"

#include <ktplay/ktplay_testprobe.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QJsonArray>
#include <QMouseEvent>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTimer>
#include <QTransform>
#include <QtTest>

#include "support/basequeries.h"
#include "support/devsimprocess.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <vector>

namespace tstfisheyewindowdevsim {

const char kPassword[] = "Camera#2024";

DeviceIteminfo *&recorder()
{
    static DeviceIteminfo *session = nullptr;
    return session;
}

DeviceIteminfo *findRecorder(qulonglong deviceId)
{
    DeviceIteminfo *session = recorder();
    return session != nullptr && session->ID == deviceId ? session : nullptr;
}

// The scene's colours after coding, scaling and blending: red (220, 40, 40),
// green (40, 170, 40), the lines' dark grey (30, 30, 30) - told apart from
// the black outside the circle.
bool isRed(QRgb c)
{
    return qRed(c) >= 150 && qGreen(c) <= 110 && qBlue(c) <= 110 && qRed(c) - qGreen(c) >= 80;
}

bool isGreen(QRgb c)
{
    return qGreen(c) >= 110 && qRed(c) <= 110 && qBlue(c) <= 110 && qGreen(c) - qRed(c) >= 50;
}

bool isDark(QRgb c)
{
    const int lo = qMin(qRed(c), qMin(qGreen(c), qBlue(c)));
    const int hi = qMax(qRed(c), qMax(qGreen(c), qBlue(c)));
    return lo >= 14 && hi <= 60 && hi - lo <= 20;
}

using Colour = std::function<bool(QRgb)>;

// A band of one colour running down area near column expectedX (wrapping
// around the area's sides, as a 360-degree panorama does): per row the centre
// of its one run of pixels within window on either side of expectedX, then
// x = a + b * y fitted over those rows.
struct Band
{
    int rows = 0;
    double offset = 0.0;    // a, at the area's vertical middle
    double drift = 0.0;     // b * area height: how far it leans top to bottom
    double residual = 0.0;  // the largest distance of a row's mean from the fit
};

Band verticalBand(const QImage &image, const QRect &area, const Colour &colour, double expectedX, double window)
{
    std::vector<double> ys, xs;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        // The runs of the colour within the window, by their offsets.
        std::vector<std::pair<double, double>> runs;
        bool inRun = false;
        for (int i = int(std::floor(-window)); i <= int(std::ceil(window)); ++i) {
            const double d = std::floor(expectedX) + i + 0.5 - expectedX;
            int x = int(std::floor(expectedX)) + i - area.left();
            x = ((x % area.width()) + area.width()) % area.width() + area.left();
            const bool hit = std::abs(d) <= window && colour(line[x]);
            if (hit && !inRun)
                runs.emplace_back(d, d);
            if (hit)
                runs.back().second = d;
            inRun = hit;
        }
        // One narrow run, or the row says nothing: more runs or a long one
        // are where another line (a ring over a dark azimuth line) crosses.
        if (runs.size() == 1 && runs[0].second - runs[0].first + 1.0 <= window / 2.0) {
            ys.push_back(y + 0.5 - (area.top() + area.height() / 2.0));
            xs.push_back((runs[0].first + runs[0].second) / 2.0);
        }
    }
    Band band;
    band.rows = int(ys.size());
    if (band.rows < 2)
        return band;
    double my = 0, mx = 0;
    for (size_t i = 0; i < ys.size(); ++i) {
        my += ys[i];
        mx += xs[i];
    }
    my /= band.rows;
    mx /= band.rows;
    double syy = 0, sxy = 0;
    for (size_t i = 0; i < ys.size(); ++i) {
        syy += (ys[i] - my) * (ys[i] - my);
        sxy += (ys[i] - my) * (xs[i] - mx);
    }
    const double b = syy > 0 ? sxy / syy : 0.0;
    const double a = mx - b * my;
    for (size_t i = 0; i < ys.size(); ++i)
        band.residual = qMax(band.residual, std::abs(xs[i] - (a + b * ys[i])));
    band.offset = a;
    band.drift = b * area.height();
    return band;
}

// What is wrong with a straight vertical band: empty when it is one.
QString bandFaults(const char *name, const Band &band, int minRows, double tolerance)
{
    if (band.rows < minRows)
        return QStringLiteral("%1: in %2 rows, wanted %3; ").arg(QLatin1String(name)).arg(band.rows).arg(minRows);
    if (std::abs(band.offset) > tolerance || std::abs(band.drift) > tolerance || band.residual > tolerance)
        return QStringLiteral("%1: off by %2, leaning %3, bending %4; ")
            .arg(QLatin1String(name))
            .arg(band.offset)
            .arg(band.drift)
            .arg(band.residual);
    return QString();
}

// Runs of rows mostly dark across the whole width: the centres and heights
// of the straight horizontal dark bands.
struct RowRun
{
    double centre;
    int height;
};

std::vector<RowRun> darkRows(const QImage &image, double fraction)
{
    std::vector<RowRun> runs;
    int start = -1;
    for (int y = 0; y <= image.height(); ++y) {
        bool dark = false;
        if (y < image.height()) {
            const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
            int count = 0;
            for (int x = 0; x < image.width(); ++x)
                count += isDark(line[x]) ? 1 : 0;
            dark = count >= fraction * image.width();
        }
        if (dark && start < 0)
            start = y;
        if (!dark && start >= 0) {
            runs.push_back({(start + y) / 2.0, y - start});
            start = -1;
        }
    }
    return runs;
}

// The ceiling's 360-degree panorama: azimuth a across from the left, the
// horizon along the top, 75 degrees below it along the bottom. The scene's
// azimuth phi lands at a = 90 - phi: the red line a quarter across, the
// green one on the seam; the rings (15 degrees apart from the rim) every
// fifth of the height.
QString panoramaFaults(const QImage &image)
{
    const QRect all = image.rect();
    const double w = image.width(), h = image.height();
    const double tolerance = 4.0;
    QString faults;
    faults += bandFaults("red line", verticalBand(image, all, isRed, w / 4, w / 8), int(0.8 * h), tolerance);
    // The block strip hides the green line near the rim.
    faults += bandFaults("green line", verticalBand(image, all, isGreen, 0.0, w / 8), int(0.4 * h), tolerance);
    const std::vector<RowRun> runs = darkRows(image, 0.55);
    for (int ring = 1; ring <= 4; ++ring) {
        const double expected = h * ring / 5.0;
        const auto found = std::find_if(runs.begin(), runs.end(), [&](const RowRun &run) {
            return std::abs(run.centre - expected) <= qMax(4.0, h / 50) && run.height <= h / 25;
        });
        if (found == runs.end())
            faults += QStringLiteral("no straight ring near row %1; ").arg(expected);
    }
    return faults;
}

// The wall's panorama: the lens looks along the horizon, azimuth a from -90
// (left) to 90 degrees (right), elevation from 60 above (top) to 60 below
// (bottom). The scene's 90-degree line, straight down from the lens axis in
// the picture, is the middle column's lower half; its 0-degree line, to the
// right, the middle row's right half. A ring at angle t from the lens axis
// crosses a column at azimuth a where cos t = cos a * cos e.
QString wallFaults(const QImage &image)
{
    const int w = image.width(), h = image.height();
    QString faults;
    faults += bandFaults("green line", verticalBand(image, QRect(0, h / 2, w, h - h / 2), isGreen, w / 2.0, w / 8.0),
                         int(0.3 * h), 4.0);
    // The red row, turned a quarter clockwise: row y becomes column h - y.
    const QImage turned = image.transformed(QTransform().rotate(90));
    faults += bandFaults("red line",
                         verticalBand(turned, QRect(0, w / 2, h, w - w / 2), isRed, h / 2.0, h / 8.0), int(0.3 * w),
                         4.0);
    // The rings crossing the column just beside the green line, below the horizon.
    const int column = w / 2 + w / 40;
    const double azimuth = ((column + 0.5) / w * 180.0 - 90.0) * M_PI / 180.0;
    std::vector<double> crossings;
    int start = -1;
    for (int y = h / 2; y <= h; ++y) {
        const bool dark = y < h && isDark(image.pixel(column, y));
        if (dark && start < 0)
            start = y;
        if (!dark && start >= 0) {
            crossings.push_back((start + y) / 2.0);
            start = -1;
        }
    }
    for (int t = 15; t <= 45; t += 15) {
        const double below = std::acos(std::cos(t * M_PI / 180.0) / std::cos(azimuth)) * 180.0 / M_PI;
        const double expected = h * (60.0 + below) / 120.0;
        const bool found = std::any_of(crossings.begin(), crossings.end(),
                                       [&](double crossing) { return std::abs(crossing - expected) <= 4.0; });
        if (!found)
            faults += QStringLiteral("no ring %1 degrees off the lens axis near row %2; ").arg(t).arg(expected);
    }
    return faults;
}

// The ceiling's four views, two by two, looking 45 degrees below the horizon
// at azimuths a = 0, 90, 180, 270: each along the scene's line at
// phi = 90 - a, which then runs straight down the middle of the view.
QRect viewCell(const QImage &image, int view)
{
    const int w = image.width() / 2, h = image.height() / 2;
    return QRect((view % 2) * w, (view / 2) * h, w, h);
}

QString fourViewFaults(const QImage &image, const std::vector<int> &views)
{
    static const char *const names[] = {"green line of view 1", "red line of view 2", "270-degree line of view 3",
                                        "180-degree line of view 4"};
    static const Colour colours[] = {isGreen, isRed, isDark, isDark};
    QString faults;
    for (int view : views) {
        const QRect cell = viewCell(image, view);
        const double centre = cell.left() + cell.width() / 2.0;
        // Lines of the neighbouring azimuths are dark too: a narrower look.
        const double window = view >= 2 ? cell.width() / 16.0 : cell.width() / 8.0;
        const Band band = verticalBand(image, cell, colours[view], centre, window);
        faults += bandFaults(names[view], band, int(0.3 * cell.height()), 4.0);
    }
    return faults;
}

// The mean column of the red pixels in the middle third of a view's rows.
double redColumn(const QImage &image, const QRect &cell)
{
    double sum = 0.0;
    int count = 0;
    for (int y = cell.top() + cell.height() / 3; y < cell.top() + 2 * cell.height() / 3; ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = cell.left(); x <= cell.right(); ++x) {
            if (isRed(line[x])) {
                sum += x;
                ++count;
            }
        }
    }
    return count > 0 ? sum / count : -1.0;
}

void sendMouse(QWidget *widget, QEvent::Type type, const QPoint &pos, Qt::MouseButtons buttons)
{
    QMouseEvent event(type, QPointF(pos), QPointF(widget->mapToGlobal(pos)), Qt::LeftButton, buttons,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &event);
}

} // namespace tstfisheyewindowdevsim

class tst_FisheyeWindowDevsim : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void modesDewarpTheCamerasSky();

private:
    QTemporaryDir m_dir;
    DevsimProcess m_devsim;
    std::unique_ptr<Model_ServiceLocator> m_locator;
    DeviceIteminfo *m_session = nullptr;
    std::unique_ptr<ktChannelData> m_channel;
};

void tst_FisheyeWindowDevsim::initTestCase()
{
    using namespace tstfisheyewindowdevsim;
    QVERIFY(m_dir.isValid());
    LanguageTable::load(qEnvironmentVariable("ZELVO_BIN_DIR") + QStringLiteral("/Language/ENU.xml"));
    registerSqlCipherDriver();
    QVERIFY(BaseQueries::startFromTemplate(QStringLiteral("base"), m_dir.filePath(QStringLiteral("base.db"))));
    m_locator = std::make_unique<Model_ServiceLocator>();
    Model_ServiceLocator::createCoreObjects(m_locator.get());
    ktChannelData::setDeviceLookup(&findRecorder);
    createMapIconsAndImages();
    deviceLoginMode = 0;

    // The second channel is the fisheye camera.
    const QJsonObject rec{{"id", "rec"},
                          {"class", "nvr"},
                          {"channels", 2},
                          {"model", "REC-F"},
                          {"channel_info", QJsonArray{QJsonObject{}, QJsonObject{{"fisheye", true}}}},
                          {"users", QJsonArray{DevsimProcess::user("admin", kPassword)}}};
    QVERIFY2(m_devsim.start(QJsonObject{{"devices", QJsonArray{rec}}}), qPrintable(m_devsim.errorText()));

    m_session = newDevsimRecorderSession(m_devsim, kPassword, 2);
    recorder() = m_session;
    m_session->login(0, 1, QString());
    QTRY_VERIFY_WITH_TIMEOUT(m_session->m_LoginStatus == 1, TestTimeScale::ms(60000));

    m_channel = std::make_unique<ktChannelData>();
    m_channel->setId(101);
    m_channel->setName(QStringLiteral("Fisheye"));
    m_channel->m_deviceId = m_session->ID;
    m_channel->m_channelNo = 1;
    m_channel->m_streamType = 1;
    m_channel->m_previewStatus = 1;
}

void tst_FisheyeWindowDevsim::cleanupTestCase()
{
    m_channel.reset();
    m_locator.reset();
    tstfisheyewindowdevsim::recorder() = nullptr;
    delete m_session;
}

void tst_FisheyeWindowDevsim::modesDewarpTheCamerasSky()
{
    using namespace tstfisheyewindowdevsim;
    PreviewVideo cell(nullptr, nullptr);
    cell.resize(480, 270);
    cell.show();
    QVERIFY(QTest::qWaitForWindowExposed(&cell));
    cell.attachChannel(m_channel.get());
    cell.startStream();
    QVERIFY(cell.isPlaying());

    const QString shots = qEnvironmentVariable("ZELVO_E2E_SHOTS");
    bool checked = false;
    QTimer::singleShot(0, this, [&] {
        auto *dialog = qobject_cast<Dialog_Base *>(QApplication::activeModalWidget());
        const auto closeDialog = qScopeGuard([dialog] {
            if (dialog != nullptr)
                dialog->closeDialog();
        });
        QVERIFY(dialog != nullptr);
        auto *window = qobject_cast<FisheyeWidget *>(dialog->content());
        QVERIFY(window != nullptr && window->playHandle() != nullptr);
        QVERIFY(QTest::qWaitForWindowExposed(dialog));
        auto *video = window->findChild<QWidget *>(QStringLiteral("m_pVideoWidget"));
        QVERIFY(video != nullptr);
        const auto window_id = uintptr_t(video->winId());
        const auto shown = [window_id] { return KTPlayTestShownPictures(window_id); };
        QTRY_VERIFY_WITH_TIMEOUT(shown() > 0, TestTimeScale::ms(60000));

        // A picture drawn wholly after the last pick, as the window shows it.
        const auto grabAfterPick = [&](const char *name) {
            const qint64 before = shown();
            QTRY_VERIFY_WITH_TIMEOUT(shown() >= before + 2, TestTimeScale::ms(30000));
            if (!shots.isEmpty()) {
                QDir().mkpath(shots);
                dialog->grab().save(QDir(shots).filePath(QStringLiteral("fisheye-window-%1.png").arg(name)));
            }
        };
        const auto button = [window](const char *name) {
            auto *found = window->findChild<QAbstractButton *>(QLatin1String(name));
            if (found != nullptr)
                found->click();
            return found != nullptr;
        };
        const auto picture = [video] { return video->grab().toImage().convertToFormat(QImage::Format_RGB32); };

        // The plain fisheye picture: neither check holds.
        QVERIFY(button("m_pBtnCeil"));
        QVERIFY(button("m_pBtnCeil1"));
        QCOMPARE(KTPlayTestLastFishMode(), int(FISH_CEILING_EYE));
        grabAfterPick("eye");
        if (QTest::currentTestFailed())
            return;
        QImage image = picture();
        QVERIFY(image.width() >= 400 && image.height() >= 300);
        QVERIFY(!panoramaFaults(image).isEmpty());
        QVERIFY(!fourViewFaults(image, {0, 1, 2, 3}).isEmpty());
        QVERIFY(!wallFaults(image).isEmpty());

        // The 360-degree panorama.
        QVERIFY(button("m_pBtnCeil7"));
        QCOMPARE(KTPlayTestLastFishMode(), int(FISH_CEILING_CYLIND360));
        grabAfterPick("cylind360");
        if (QTest::currentTestFailed())
            return;
        image = picture();
        QString faults = panoramaFaults(image);
        QVERIFY2(faults.isEmpty(), qPrintable(faults));

        // Four views, each along its own line.
        QVERIFY(button("m_pBtnCeil5"));
        QCOMPARE(KTPlayTestLastFishMode(), int(FISH_CEILING_4PTZ));
        grabAfterPick("4ptz");
        if (QTest::currentTestFailed())
            return;
        image = picture();
        faults = fourViewFaults(image, {0, 1, 2, 3});
        QVERIFY2(faults.isEmpty(), qPrintable(faults));
        QVERIFY(!panoramaFaults(image).isEmpty());

        // A drag to the right in the second view: its picture follows the
        // pointer, the other views stay.
        const QRect second = viewCell(image, 1);
        const double redBefore = redColumn(image, second);
        QVERIFY(redBefore > 0);
        const QPoint from = second.center();
        const int drag = second.width() / 10;
        sendMouse(video, QEvent::MouseButtonPress, from, Qt::LeftButton);
        for (int step = 1; step <= 4; ++step)
            sendMouse(video, QEvent::MouseMove, from + QPoint(drag * step / 4, 0), Qt::LeftButton);
        sendMouse(video, QEvent::MouseButtonRelease, from + QPoint(drag, 0), Qt::NoButton);
        grabAfterPick("4ptz-dragged");
        if (QTest::currentTestFailed())
            return;
        image = picture();
        const double redAfter = redColumn(image, second);
        QVERIFY(redAfter > 0);
        const double moved = redAfter - redBefore;
        QVERIFY2(moved > drag * 0.3 && moved < drag * 1.5,
                 qPrintable(QStringLiteral("the red line moved %1 for a drag of %2").arg(moved).arg(drag)));
        faults = fourViewFaults(image, {0, 2, 3});
        QVERIFY2(faults.isEmpty(), qPrintable(faults));

        // The wall mount's panorama.
        QVERIFY(button("m_pBtnWall"));
        QVERIFY(button("m_pBtnWall3"));
        QCOMPARE(KTPlayTestLastFishMode(), int(FISH_WALL_NORMAL));
        grabAfterPick("wall-normal");
        if (QTest::currentTestFailed())
            return;
        image = picture();
        faults = wallFaults(image);
        QVERIFY2(faults.isEmpty(), qPrintable(faults));
        QVERIFY(!panoramaFaults(image).isEmpty());
        checked = true;
    });
    cell.openFisheye();
    QVERIFY(checked);
    cell.endPreview(false);
}

QTEST_MAIN(tst_FisheyeWindowDevsim)
#include "tst_fisheyewindow_devsim.moc"
