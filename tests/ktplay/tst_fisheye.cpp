// Fisheye de-warping: synthetic fisheye pictures of known lines, de-warped by
// the dewarper itself and played through the library into offscreen widgets.
#include "../../platform/ktplay/src/fisheyedewarper.h"

#include "support/testmediastream.h"

#include <ktplay/ktplay.h>
#include <mediaframe.h>

#include <QBuffer>
#include <QTemporaryDir>
#include <QtTest>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <map>
#include <mutex>

extern "C" {
#include <libavutil/log.h>
}

namespace {

// The picture is square and the output is not, so showing it raw stretches the circle to an
// ellipse 640 wide and 480 high. The tests compare against that stretched form.
constexpr int kSide = 480;              // the fisheye picture, square
constexpr int kOutWidth = 640;
constexpr int kOutHeight = 480;
constexpr double kPi = 3.14159265358979;
constexpr double kDeg = kPi / 180.0;
// In microseconds, as the frame header takes it. LivePlay steps on from here by 40000, which is 25
// pictures a second.
constexpr int64_t kFirstTime = 1700000000000000;

using Mount = FisheyeDewarper::Mount;

// What a synthetic picture shows.
enum class Pattern {
    // Contains the world's y axis, so it keeps one compass direction and its opposite.
    Upright,    // a vertical plane through the lens: world verticals
    Ring,       // a cone of constant elevation
    Oblique     // a plane through the lens tilted against both
};

struct Vec
{
    double x, y, z;
};

// The lens's right, down and forward directions in the world (y up).
void lensAxes(Mount mount, Vec *right, Vec *down, Vec *forward)
{
    *right = {1, 0, 0};
    // Only the tilt mount uses the angle: its forward direction dips by t below the horizon. With
    // t = 0 its axes would be those of the wall mount. In all four cases the three vectors are
    // perpendicular unit vectors, so turning a direction from lens to world keeps its length at 1,
    // which the asin calls in fisheyePicture rely on.
    const double t = FisheyeDewarper::kTiltDegrees * kDeg;
    switch (mount) {
    case Mount::Ceiling:
        *down = {0, 0, 1};
        *forward = {0, -1, 0};
        break;
    case Mount::Desktop:
        *down = {0, 0, -1};
        *forward = {0, 1, 0};
        break;
    case Mount::Wall:
        *down = {0, -1, 0};
        *forward = {0, 0, 1};
        break;
    case Mount::Tilt:
        *down = {0, -std::cos(t), -std::sin(t)};
        *forward = {0, -std::sin(t), std::cos(t)};
        break;
    }
}

// Elevation in degrees above the horizon. It must lie in the half of the world the lens sees: a
// ceiling lens sees nothing above the horizon and a desktop lens nothing below it, hence the
// opposite signs.
double ringElevation(Mount mount)
{
    switch (mount) {
    case Mount::Ceiling:
        return -30.0;
    case Mount::Desktop:
        return 30.0;
    case Mount::Wall:
        return 25.0;
    case Mount::Tilt:
        return -25.0;
    }
    // Reached only for a value outside the four mounts.
    return 0.0;
}

// An equidistant 180-degree lens: white lines on grey inside the circle,
// black outside.
QImage fisheyePicture(Mount mount, Pattern pattern)
{
    QImage image(kSide, kSide, QImage::Format_RGB32);
    Vec right, down, forward;
    lensAxes(mount, &right, &down, &forward);
    const double radius = kSide / 2.0;
    // Lines are one degree wide. The lens spreads 90 degrees over 240 pixels, so a line is about
    // 2.7 pixels thick in the fisheye picture.
    const double halfWidth = 0.5 * kDeg;
    const Vec oblique{0.6, 0.64, 0.48};     // unit normal
    // Whether the point (px, py) of the picture lies on a line. The distance from the centre grows
    // in proportion to the angle off the axis, and the rim is at 90 degrees. For a ceiling lens
    // the point 160 pixels right of the centre has rho = 0.667 and theta = 60 degrees, so d =
    // (0.866, -0.5, 0): elevation -30, right on the ring.
    const auto covered = [&](double px, double py) {
        const double dx = px - radius, dy = py - radius;
        const double rho = std::hypot(dx, dy) / radius;
        const double theta = rho * kPi / 2.0, phi = std::atan2(dy, dx);
        const double lx = std::sin(theta) * std::cos(phi), ly = std::sin(theta) * std::sin(phi);
        const double lz = std::cos(theta);
        const Vec d{lx * right.x + ly * down.x + lz * forward.x, lx * right.y + ly * down.y + lz * forward.y,
                    lx * right.z + ly * down.z + lz * forward.z};
        // The asin of d times a plane's unit normal is the angle between the direction and the
        // plane. d.y takes no part here, which makes the plane vertical. It is turned by 20
        // degrees about the y axis, so it is not lined up with the lens axes.
        if (pattern == Pattern::Upright) {
            const double a = 20.0 * kDeg;
            return std::abs(std::asin(d.x * std::cos(a) - d.z * std::sin(a))) < halfWidth;
        }
        // The ring compares elevations instead. The clamp is there because rounding can push d.y
        // just past 1 or -1, where asin gives NaN.
        if (pattern == Pattern::Ring)
            return std::abs(std::asin(std::max(-1.0, std::min(1.0, d.y))) - ringElevation(mount) * kDeg) < halfWidth;
        return std::abs(std::asin(d.x * oblique.x + d.y * oblique.y + d.z * oblique.z)) < halfWidth;
    };
    for (int y = 0; y < kSide; ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < kSide; ++x) {
            // The pixel's centre decides, so the rim of the circle is a hard edge, unlike the
            // lines.
            if (std::hypot(x + 0.5 - radius, y + 0.5 - radius) > radius) {
                line[x] = qRgb(0, 0, 0);
                continue;
            }
            // Three by three samples a pixel: the lines' edges blend.
            int hits = 0;
            for (int sy = 0; sy < 3; ++sy)
                for (int sx = 0; sx < 3; ++sx)
                    hits += covered(x + (sx + 0.5) / 3.0, y + (sy + 0.5) / 3.0) ? 1 : 0;
            // No hit gives 90, all nine give 255, one gives 108 and two give 126. linePixels cuts
            // at 110, so in an unscaled picture a pixel counts from two hits on.
            const int grey = 90 + (255 - 90) * hits / 9;
            line[x] = qRgb(grey, grey, grey);
        }
    }
    return image;
}

struct Point
{
    double x, y;
    // The grey above 100. linePixels takes greys from 111 up, so a weight is at least 11 and
    // crookedness never divides by a zero sum.
    double weight;  // how much of the pixel the line covers
};

// The line pixels of rect in image (two pixels in from its edges), its
// blended fringe included.
std::vector<Point> linePixels(const QImage &image, const QRect &rect)
{
    std::vector<Point> points;
    // Cells lie edge to edge, so pixels right at a border may belong to the neighbouring view or
    // be a blend of both.
    const QRect inner = rect.adjusted(2, 2, -2, -2);
    for (int y = inner.top(); y <= inner.bottom(); ++y)
        for (int x = inner.left(); x <= inner.right(); ++x)
            if (qGray(image.pixel(x, y)) > 110)
                points.push_back({double(x), double(y), double(qGray(image.pixel(x, y)) - 100)});
    return points;
}

// Splits points into lines lying along one axis: across (x for upright
// lines), each a run of values without a gap of more than 4 pixels.
std::vector<std::vector<Point>> clusters(std::vector<Point> points, bool byX)
{
    // The gap test below looks only at the point added last, so it needs the points in order. The
    // vector is taken by value because it is sorted here.
    std::sort(points.begin(), points.end(),
              [byX](const Point &a, const Point &b) { return byX ? a.x < b.x : a.y < b.y; });
    std::vector<std::vector<Point>> groups;
    for (const Point &p : points) {
        const double value = byX ? p.x : p.y;
        // Values 10, 11, 15 and 20 give two groups: the step from 11 to 15 is exactly 4 and still
        // joins, the step of 5 to 20 starts a new group. The check for no groups must come first,
        // as back() needs one.
        if (groups.empty() || value - (byX ? groups.back().back().x : groups.back().back().y) > 4.0)
            groups.emplace_back();
        groups.back().push_back(p);
    }
    return groups;
}

// How far the centre line of a thick line strays from the straight line
// fitted through it: the centres of the pixels row by row (or column by
// column for a flat line), the largest distance from their fit. -1 for too
// few rows.
double crookedness(const std::vector<Point> &points, double *slope = nullptr)
{
    // On every early return the slope is left as the caller set it.
    if (points.size() < 20)
        return -1.0;
    double mx = 0, my = 0;
    for (const Point &p : points) {
        mx += p.x;
        my += p.y;
    }
    mx /= double(points.size());
    my /= double(points.size());
    double sxx = 0, syy = 0;
    for (const Point &p : points) {
        sxx += (p.x - mx) * (p.x - mx);
        syy += (p.y - my) * (p.y - my);
    }
    // The axis with the larger spread becomes the long one. An upright line is thus fitted as x
    // over y, where its slope is near 0 instead of near infinite, and each row holds just one
    // crossing of the line.
    const bool steep = syy > sxx;
    // Centres along the long axis: u is the long coordinate, v the other.
    std::map<int, std::pair<double, int>> centres;
    // The sum of the weights for each row, the divisor for the centre. Pixels at x = 100 with
    // weight 155 and x = 101 with weight 26 give a centre of 100.14.
    std::map<int, double> weights;
    std::map<int, std::vector<double>> rows;
    for (const Point &p : points) {
        const int key = int(steep ? p.y : p.x);
        const double value = steep ? p.x : p.y;
        // Weighted by the fringe's grey: the centre between pixels.
        const double weight = p.weight;
        auto &c = centres[key];
        c.first += weight * value;
        ++c.second;
        weights[key] += weight;
        rows[key].push_back(value);
    }
    // Two pieces of line across one row are no single straight line.
    for (auto &row : rows) {
        // Pixels arrive in the order of the caller's points, so they are sorted before gaps are
        // measured. The 1e9 lies above every limit the callers use and so counts as a fault,
        // whereas -1 lets a flat view be skipped.
        std::sort(row.second.begin(), row.second.end());
        for (size_t i = 1; i < row.second.size(); ++i)
            if (row.second[i] - row.second[i - 1] > 4.0)
                return 1e9;
    }
    // Rows cut by the cell's edge hold part of the line only.
    std::vector<double> sums;
    // The median stands for a whole row's weight, which a few cut rows at the ends hardly move.
    // There is at least one row here, as the function has left already with fewer than 20 points.
    for (const auto &w : weights)
        sums.push_back(w.second);
    std::nth_element(sums.begin(), sums.begin() + sums.size() / 2, sums.end());
    const double median = sums[sums.size() / 2];
    const int first = centres.begin()->first, last = centres.rbegin()->first;
    // A twentieth of the length and two rows more are dropped at either end. For rows 2 to 237 the
    // margin is 235 / 20 + 2 = 13, and rows 15 to 224 remain. The ends are read before the loop,
    // since erasing rows would move them.
    const int margin = (last - first) / 20 + 2;
    // A row also goes when it holds less than 70 percent of the median weight. Only centres
    // shrinks; weights keeps its entries, so the lookups below still find theirs.
    for (auto it = centres.begin(); it != centres.end();)
        it = weights[it->first] < 0.7 * median || it->first < first + margin || it->first > last - margin
                 ? centres.erase(it)
                 : std::next(it);
    // Trimming may leave too little to judge, even from a line that had enough pixels.
    if (centres.size() < 15)
        return -1.0;
    double su = 0, sv = 0, suu = 0, suv = 0;
    const double n = double(centres.size());
    for (const auto &c : centres) {
        const double u = c.first, v = c.second.first / weights[c.first];
        su += u;
        sv += v;
        suu += u * u;
        suv += u * v;
    }
    // Least squares for v = a + b * u. The divisor is above zero because the keys of centres are
    // at least 15 different numbers.
    const double b = (n * suv - su * sv) / (n * suu - su * su);
    const double a = (sv - b * su) / n;
    if (slope)
        *slope = b;
    double worst = 0;
    for (const auto &c : centres) {
        const double v = c.second.first / weights[c.first];
        // The root turns the offset along v into the distance square to the line: at a slope of 1,
        // an offset of 2.8 pixels is a distance of 2.
        worst = std::max(worst, std::abs(v - (a + b * c.first)) / std::sqrt(1 + b * b));
    }
    return worst;
}

QRect cellRect(const QRectF &cell, const QSize &size)
{
    // The edges are rounded, not the width, so neighbouring cells share an edge with no gap or
    // overlap. Thirds of 640 have their edges at 213 and 427 and become 213, 214 and 213 pixels
    // wide. Unlike QRect, QRectF's right() is exactly left plus width.
    const int left = int(std::lround(cell.left() * size.width()));
    const int top = int(std::lround(cell.top() * size.height()));
    return QRect(left, top, int(std::lround(cell.right() * size.width())) - left,
                 int(std::lround(cell.bottom() * size.height())) - top);
}

// What the pattern must look like in the de-warped views; an empty string
// when it does.
QString checkStraight(const QImage &image, int mode, Pattern pattern)
{
    // Only the cell and the kind of each view are used, so it does not matter here where a view
    // looks.
    const std::vector<FisheyeDewarper::View> views = FisheyeDewarper::layoutOf(mode);
    int checked = 0;
    for (size_t i = 0; i < views.size(); ++i) {
        const FisheyeDewarper::View &view = views[i];
        const QRect rect = cellRect(view.cell, image.size());
        const std::vector<Point> points = linePixels(image, rect);
        // Two pairings are left out on purpose: a tilted plane is a curve in a panorama, and a
        // cone of constant elevation is generally a curve in a flat view. Views with such a
        // pairing, and views of other kinds, add nothing to checked.
        if (view.kind == FisheyeDewarper::ViewKind::Panorama && pattern != Pattern::Oblique) {
            // Upright lines stand straight up, rings lie flat.
            const bool upright = pattern == Pattern::Upright;
            // A vertical plane lies in two opposite compass directions and can show as two lines
            // in one panorama, so each cluster is judged by itself.
            for (const std::vector<Point> &line : clusters(points, upright)) {
                // Specks too small to be a line are passed over without being counted.
                if (line.size() < 20)
                    continue;
                double alongLo = 1e9, alongHi = -1e9;
                for (const Point &p : line) {
                    alongLo = std::min(alongLo, upright ? p.y : p.x);
                    alongHi = std::max(alongHi, upright ? p.y : p.x);
                }
                // A line bent in the panorama can fall apart into short pieces that each look
                // straight. In a cell 640 wide a ring must therefore run over at least 256 pixels.
                if (alongHi - alongLo < 0.4 * (upright ? rect.height() : rect.width()))
                    return QString("view %1: line only %2 px long").arg(i).arg(alongHi - alongLo);
                double slope = 0;
                const double crooked = crookedness(line, &slope);
                // Here -1 is a fault too, since the line has just proved long enough to measure.
                // The slope limit of 0.03 allows a drift of 18 pixels over 600.
                if (crooked < 0 || crooked > 2.0 || std::abs(slope) > 0.03)
                    return QString("view %1: line strays %2 px, slope %3").arg(i).arg(crooked).arg(slope);
                ++checked;
            }
        } else if (view.kind == FisheyeDewarper::ViewKind::Perspective && pattern != Pattern::Ring) {
            // Straight lines of the world are straight in a flat view.
            const double crooked = crookedness(points);
            // A view that looks past the line has too few pixels. That is no fault as long as
            // another view shows it. The points are not clustered here: a slanted line has no
            // single x or y, and the pattern is a single plane.
            if (crooked < 0)
                continue;
            if (crooked > 2.0)
                return QString("view %1: line strays %2 px").arg(i).arg(crooked);
            ++checked;
        }
    }
    // Without the count, a black or empty picture would pass for want of anything to fail.
    return checked > 0 ? QString() : QString("no line seen");
}

// The mean grey difference per pixel, from 0 to 255. The loops run over the size of a, so b must
// be as large. The tests take less than 10 as the same picture and more than 20 as another one.
double meanDifference(const QImage &a, const QImage &b)
{
    double sum = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            sum += std::abs(qGray(a.pixel(x, y)) - qGray(b.pixel(x, y)));
    return sum / (a.width() * a.height());
}

// Each picture is a key frame of its own, so any single one can be shown without those before it.
// The sides must fit into 16 bits.
std::string jpegFrame(const QImage &picture, int64_t time)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "JPG", 95);
    devsim::MediaFrameHeader header;
    header.codec = devsim::CodecJpeg;
    header.kind = devsim::MediaKey;
    header.flags = devsim::MediaFisheye;
    header.timestampUs = time;
    header.width = uint16_t(picture.width());
    header.height = uint16_t(picture.height());
    header.channel = 1;
    return devsim::encodeMediaFrame(header, bytes.toStdString());
}

// A live instance painting into its own widget, fed one picture at a time.
struct LivePlay
{
    QWidget widget;
    KTPlayHandle play = nullptr;
    // The timestamp for the next frame, not that of the one shown.
    int64_t time = kFirstTime;
    QImage picture;

    explicit LivePlay(const QImage &fisheye) : picture(fisheye)
    {
        widget.resize(kOutWidth, kOutHeight);
        // Asking for the id makes Qt create the native window, whose handle the play instance is
        // given below.
        widget.winId();
        widget.show();
        play = KTPlayCreatePlayInstance(KTPLAY_KIND_PREVIEW);
        KTPlayWndOptions options{};
        KTPlaySetPlayWndEx(play, uintptr_t(widget.winId()), &options);
        KTPlaySetCushionRange(play, 1, 200);
        KTPlayStartPlay(play);
    }
    // The destructor's body runs before the members are destroyed, so the instance is gone before
    // the widget it paints into.
    ~LivePlay() { KTPlayDestroyPlayInstance(play); }

    // Feeds the next picture and waits until it has been painted.
    bool showNext()
    {
        const std::string frame = jpegFrame(picture, time);
        // Moved on before the frame is fed, so even a refused frame uses up its timestamp and no
        // two frames share one.
        time += 40000;
        if (KTPlayInputNetFrame(play, reinterpret_cast<const uint8_t *>(frame.data()), uint32_t(frame.size())) != 0)
            return false;
        const int64_t shown = time - 40000;
        // The wait keeps the event loop running, which the widget needs to be painted, and gives
        // up with false after 30 seconds. It watches the played time, so callers still poll the
        // widget's content.
        return QTest::qWaitFor([&] { return KTPlayGetCurPlayedTime(play) == shown; }, 30000);
    }
    QImage grabbed() { return widget.grab().toImage().convertToFormat(QImage::Format_RGB32); }

    // As the tests use it, code 0 is a move, 1 the wheel, 2 a press and 3 a release. x and y are
    // fractions of the whole widget, not of one view: (0.25, 0.25) is the middle of the upper left
    // quarter.
    void mouse(int code, double x, double y, float delta = 0)
    {
        KTPlayFishControlRecord record{};
        record.IsMouse = 1;
        record.Code = code;
        record.X = float(x);
        record.Y = float(y);
        record.Delta = delta;
        KTPlayFishControl(play, &record);
    }
};

// Whether image shows a played picture: mostly the grey around the lines,
// not a widget's own background.
bool showsPicture(const QImage &image)
{
    int grey = 0;
    for (int y = 0; y < image.height(); y += 8)
        for (int x = 0; x < image.width(); x += 8)
            grey += std::abs(qGray(image.pixel(x, y)) - 90) < 20 ? 1 : 0;
    // Each sample stands for 8 by 8 = 64 pixels, and the factor 2 asks for more than half. At 640
    // by 480 that is more than 2400 of 4800 samples with a grey from 71 to 109.
    return grey * 64 * 2 > image.width() * image.height();
}

// The centre of the line pixels of rect across (x), NaN without any.
double lineCentreX(const QImage &image, const QRect &rect)
{
    const std::vector<Point> points = linePixels(image, rect);
    if (points.size() < 20)
        return std::nan("");
    // A plain mean without weights. It is only compared with other means taken from the same cell,
    // to see how far the line has moved.
    double sum = 0;
    for (const Point &p : points)
        sum += p.x;
    return sum / double(points.size());
}

} // namespace

// Qt Test runs the private slots in order, with initTestCase first and cleanupTestCase last, and
// calls a test once for each row its _data slot adds. The layout and line tests use the dewarper
// directly, so they tell a fault of its geometry from one in the playing, which the later tests go
// through.
class tst_Fisheye : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void layoutsHaveTheirViews_data();
    void layoutsHaveTheirViews();
    void dewarpedLinesAreStraight_data();
    void dewarpedLinesAreStraight();
    void playedPictureIsDewarped_data();
    void playedPictureIsDewarped();
    void mouseSteersTheViewUnderIt();
    void changeShowsOnThePictureShown();
    void recordPlaysAreDewarped_data();
    void recordPlaysAreDewarped();
    void controlsWithoutViewsAreHarmless();
};

void tst_Fisheye::initTestCase()
{
    // Holds for the whole process and keeps FFmpeg's warnings out of the test output.
    av_log_set_level(AV_LOG_ERROR);
    QCOMPARE(KTPlayInitPlayLib(4, 0, 0), 0);
}

void tst_Fisheye::cleanupTestCase()
{
    KTPlayDeinitPlayLib();
}

void tst_Fisheye::layoutsHaveTheirViews_data()
{
    // views can exceed flatViews plus panoramas: "ceiling eye + 3" has 4 views, of which 3 are
    // flat and none is a panorama.
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("views");
    QTest::addColumn<int>("flatViews");
    QTest::addColumn<int>("panoramas");
    // Ceiling.
    QTest::newRow("ceiling eye") << 0 << 0 << 0 << 0;
    QTest::newRow("ceiling vr") << 1 << 1 << 1 << 0;
    QTest::newRow("ceiling cylinder 3d") << 2 << 1 << 1 << 0;
    QTest::newRow("ceiling 360") << 3 << 1 << 0 << 1;
    QTest::newRow("ceiling 180") << 4 << 2 << 0 << 2;
    QTest::newRow("ceiling 2 ptz") << 5 << 2 << 2 << 0;
    QTest::newRow("ceiling 4 ptz") << 6 << 4 << 4 << 0;
    QTest::newRow("ceiling 360 + 1") << 7 << 2 << 1 << 1;
    QTest::newRow("ceiling 360 + 3") << 8 << 4 << 3 << 1;
    QTest::newRow("ceiling 360 + 6") << 9 << 7 << 6 << 1;
    QTest::newRow("ceiling 360 + 8") << 10 << 9 << 8 << 1;
    QTest::newRow("ceiling eye + 3") << 11 << 4 << 3 << 0;
    QTest::newRow("ceiling eye + 8") << 12 << 9 << 8 << 0;
    // Desktop: the same without two views.
    QTest::newRow("desktop eye") << 13 << 0 << 0 << 0;
    QTest::newRow("desktop 180") << 17 << 2 << 0 << 2;
    // From here the distance to the ceiling's numbers is 12 instead of 13, as there is no
    // counterpart to mode 5: 6 becomes 18 and 12 becomes 24, while 4 became 17.
    QTest::newRow("desktop 4 ptz") << 18 << 4 << 4 << 0;
    QTest::newRow("desktop 360 + 1") << 19 << 2 << 1 << 1;
    QTest::newRow("desktop eye + 8") << 24 << 9 << 8 << 0;
    // Wall and tilt.
    QTest::newRow("wall eye") << 25 << 0 << 0 << 0;
    QTest::newRow("wall normal") << 27 << 1 << 0 << 1;
    QTest::newRow("wall 4 ptz") << 28 << 4 << 4 << 0;
    QTest::newRow("wall normal + 3") << 29 << 4 << 3 << 1;
    QTest::newRow("wall normal + 8") << 30 << 9 << 8 << 1;
    QTest::newRow("wall eye + 3") << 31 << 4 << 3 << 0;
    QTest::newRow("tilt eye") << 33 << 0 << 0 << 0;
    QTest::newRow("tilt vr") << 34 << 1 << 1 << 0;
    QTest::newRow("tilt normal + 8") << 38 << 9 << 8 << 1;
    QTest::newRow("tilt eye + 8") << 40 << 9 << 8 << 0;
    QTest::newRow("file player off") << 41 << 0 << 0 << 0;
    QTest::newRow("negative") << -1 << 0 << 0 << 0;
}

void tst_Fisheye::layoutsHaveTheirViews()
{
    QFETCH(int, mode);
    QFETCH(int, views);
    QFETCH(int, flatViews);
    QFETCH(int, panoramas);
    const std::vector<FisheyeDewarper::View> layout = FisheyeDewarper::layoutOf(mode);
    QCOMPARE(int(layout.size()), views);
    QCOMPARE(FisheyeDewarper::dewarps(mode), views > 0);
    // Counts the views of one kind; those neither flat nor panorama are covered by the total
    // alone.
    const auto count = [&](FisheyeDewarper::ViewKind kind) {
        return int(std::count_if(layout.begin(), layout.end(),
                                 [kind](const FisheyeDewarper::View &view) { return view.kind == kind; }));
    };
    QCOMPARE(count(FisheyeDewarper::ViewKind::Perspective), flatViews);
    QCOMPARE(count(FisheyeDewarper::ViewKind::Panorama), panoramas);
    // The cells tile the picture without overlapping.
    double area = 0;
    for (size_t i = 0; i < layout.size(); ++i) {
        // Fractions of the picture, so a full layout adds up to 1.
        area += layout[i].cell.width() * layout[i].cell.height();
        for (size_t j = i + 1; j < layout.size(); ++j)
            QVERIFY(!layout[i].cell.adjusted(1e-6, 1e-6, -1e-6, -1e-6).intersects(layout[j].cell));
    }
    if (views > 0)
        QVERIFY(std::abs(area - 1.0) < 1e-6);
    // Flat views start spread out: no two look the same way.
    for (size_t i = 0; i < layout.size(); ++i)
        for (size_t j = i + 1; j < layout.size(); ++j)
            if (layout[i].kind == FisheyeDewarper::ViewKind::Perspective
                && layout[j].kind == FisheyeDewarper::ViewKind::Perspective)
                QVERIFY(std::abs(std::remainder(layout[i].yaw - layout[j].yaw, 360.0f)) > 10.0f);
}

void tst_Fisheye::dewarpedLinesAreStraight_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("pattern");
    // The pattern must suit at least one view of the mode, or checkStraight reports that no line
    // was seen. Mode 10 has both kinds of view and so comes twice: the ring tests its panorama,
    // the oblique plane its flat views.
    const struct
    {
        const char *name;
        int mode;
        Pattern pattern;
    } rows[] = {
        {"ceiling 360: uprights", 3, Pattern::Upright},
        {"ceiling 360: ring", 3, Pattern::Ring},
        {"ceiling 180: ring", 4, Pattern::Ring},
        {"ceiling vr: oblique", 1, Pattern::Oblique},
        {"ceiling 4 ptz: oblique", 6, Pattern::Oblique},
        {"ceiling 4 ptz: uprights", 6, Pattern::Upright},
        {"ceiling 360 + 8: ring", 10, Pattern::Ring},
        {"ceiling 360 + 8: oblique", 10, Pattern::Oblique},
        {"ceiling eye + 8: oblique", 12, Pattern::Oblique},
        {"desktop 360: uprights", 16, Pattern::Upright},
        {"desktop 360: ring", 16, Pattern::Ring},
        {"desktop 180: ring", 17, Pattern::Ring},
        {"desktop 4 ptz: oblique", 18, Pattern::Oblique},
        {"wall normal: uprights", 27, Pattern::Upright},
        {"wall normal: ring", 27, Pattern::Ring},
        {"wall 4 ptz: uprights", 28, Pattern::Upright},
        {"wall normal + 3: oblique", 29, Pattern::Oblique},
        {"tilt normal: uprights", 35, Pattern::Upright},
        {"tilt normal: ring", 35, Pattern::Ring},
        {"tilt 4 ptz: oblique", 36, Pattern::Oblique},
        {"tilt eye + 3: uprights", 39, Pattern::Upright},
    };
    for (const auto &row : rows)
        QTest::newRow(row.name) << row.mode << int(row.pattern);
}

void tst_Fisheye::dewarpedLinesAreStraight()
{
    QFETCH(int, mode);
    QFETCH(int, pattern);
    // The lens is mounted as the mode expects, otherwise the world's lines would not come out
    // straight.
    const QImage fisheye = fisheyePicture(FisheyeDewarper::mountOf(mode), Pattern(pattern));
    FisheyeDewarper dewarper;
    dewarper.setMode(mode);
    QImage out;
    QVERIFY(dewarper.render(fisheye, QSize(kOutWidth, kOutHeight), &out));
    QCOMPARE(out.size(), QSize(kOutWidth, kOutHeight));
    const QString fault = checkStraight(out, mode, Pattern(pattern));
    QVERIFY2(fault.isEmpty(), qPrintable(fault));
    // The same picture not de-warped fails the check: it tells.
    if (Pattern(pattern) != Pattern::Upright) {
        // Upright is left out above because a ceiling or desktop lens looks along the vertical
        // plane: even the raw picture then shows it as a straight line through the centre.
        const QImage raw = fisheye.scaled(kOutWidth, kOutHeight);
        const QString rawFault = checkStraight(raw, mode, Pattern(pattern));
        QVERIFY2(!rawFault.isEmpty(), "the raw picture passes too");
    }
}

void tst_Fisheye::playedPictureIsDewarped_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("pattern");
    // True where the mode must leave the circle as it comes.
    QTest::addColumn<bool>("raw");
    QTest::newRow("ceiling eye") << 0 << int(Pattern::Ring) << true;
    QTest::newRow("desktop eye") << 13 << int(Pattern::Ring) << true;
    QTest::newRow("wall eye") << 25 << int(Pattern::Ring) << true;
    QTest::newRow("file player off") << 41 << int(Pattern::Ring) << true;
    // Numbers beyond the known modes are accepted with 0 and show the raw picture.
    QTest::newRow("out of range") << 1000 << int(Pattern::Ring) << true;
    QTest::newRow("negative") << -7 << int(Pattern::Ring) << true;
    QTest::newRow("ceiling 360") << 3 << int(Pattern::Ring) << false;
    QTest::newRow("ceiling 4 ptz") << 6 << int(Pattern::Oblique) << false;
    QTest::newRow("desktop 180") << 17 << int(Pattern::Ring) << false;
    QTest::newRow("wall normal") << 27 << int(Pattern::Ring) << false;
    QTest::newRow("tilt normal + 8") << 38 << int(Pattern::Ring) << false;
}

void tst_Fisheye::playedPictureIsDewarped()
{
    QFETCH(int, mode);
    QFETCH(int, pattern);
    QFETCH(bool, raw);
    // mountOf is asked only for the modes 0 to 40. For the rest any picture will do, as it is
    // shown raw.
    const Mount mount = mode >= 0 && mode <= 40 ? FisheyeDewarper::mountOf(mode) : Mount::Ceiling;
    const QImage fisheye = fisheyePicture(mount, Pattern(pattern));
    LivePlay live(fisheye);
    QVERIFY(QTest::qWaitForWindowExposed(&live.widget));
    QCOMPARE(KTPlayFishSetMode(live.play, mode), 0);
    QVERIFY(live.showNext());
    // The paint reaches the widget on the GUI thread.
    const QImage expected = fisheye.scaled(kOutWidth, kOutHeight, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    if (raw) {
        QTRY_VERIFY(meanDifference(live.grabbed(), expected) < 10.0);
        return;
    }
    // This says only that the raw circle is gone. That the right thing took its place is up to
    // checkStraight.
    QTRY_VERIFY(meanDifference(live.grabbed(), expected) > 20.0);
    const QString fault = checkStraight(live.grabbed(), mode, Pattern(pattern));
    QVERIFY2(fault.isEmpty(), qPrintable(fault));
    // The file player's off: the circle as it comes.
    QCOMPARE(KTPlayFishSetMode(live.play, 41), 0);
    QVERIFY(live.showNext());
    QTRY_VERIFY(meanDifference(live.grabbed(), expected) < 10.0);
}

void tst_Fisheye::mouseSteersTheViewUnderIt()
{
    // Ceiling, four views: the upright line seen in the upper two.
    const QImage fisheye = fisheyePicture(Mount::Ceiling, Pattern::Upright);
    LivePlay live(fisheye);
    QVERIFY(QTest::qWaitForWindowExposed(&live.widget));
    QCOMPARE(KTPlayFishSetMode(live.play, 6), 0);
    QVERIFY(live.showNext());
    const QSize size(kOutWidth, kOutHeight);
    // The upper two of mode 6's four cells.
    const QRect first = cellRect(QRectF(0, 0, 0.5, 0.5), size);
    const QRect second = cellRect(QRectF(0.5, 0, 0.5, 0.5), size);
    double startFirst = 0, startSecond = 0;
    // showsPicture comes first because a light widget background would count as line pixels all
    // over. The start position is assigned inside the condition, so it belongs to the very grab
    // that passed.
    QTRY_VERIFY(showsPicture(live.grabbed()) && !std::isnan(startFirst = lineCentreX(live.grabbed(), first)));
    // May be NaN if the line does not cross this view.
    startSecond = lineCentreX(live.grabbed(), second);

    // A drag to the right in the first view carries its picture along.
    live.mouse(2, 0.20, 0.25);
    live.mouse(0, 0.23, 0.25);
    live.mouse(0, 0.26, 0.25);
    live.mouse(3, 0.26, 0.25);
    // Feeds one more frame at each try, so the check does not depend on which frame first shows
    // the drag.
    const auto shifted = [&] {
        live.showNext();
        const double now = lineCentreX(live.grabbed(), first);
        return !std::isnan(now) && now > startFirst + 15.0;
    };
    QVERIFY(QTest::qWaitFor(shifted, 30000));
    const double dragged = lineCentreX(live.grabbed(), first);
    // The other view stays.
    const double secondNow = lineCentreX(live.grabbed(), second);
    // NaN does not equal itself, so presence is compared first and the position only where there
    // is one.
    QCOMPARE(std::isnan(secondNow), std::isnan(startSecond));
    if (!std::isnan(startSecond))
        QVERIFY(std::abs(secondNow - startSecond) < 2.0);

    // Moves without a button held steer nothing.
    live.mouse(0, 0.10, 0.40);
    live.mouse(0, 0.40, 0.10);
    QVERIFY(live.showNext());
    QTRY_VERIFY(std::abs(lineCentreX(live.grabbed(), first) - dragged) < 2.0);

    // The wheel away from the user zooms in: the line lies further from
    // the middle of the view.
    const double middle = first.center().x();
    // Zooming in spreads the picture away from the middle of the view, so this distance has to
    // grow by 30 percent.
    const double before = std::abs(dragged - middle);
    live.mouse(1, 0.25, 0.25, 480.0f);
    const auto zoomed = [&] {
        live.showNext();
        const double now = lineCentreX(live.grabbed(), first);
        return !std::isnan(now) && std::abs(now - middle) > before * 1.3;
    };
    QVERIFY(QTest::qWaitFor(zoomed, 30000));

    // The field of view has its limits however far the wheel turns.
    FisheyeDewarper dewarper;
    dewarper.setMode(6);
    KTPlayFishControlRecord wheel{};
    wheel.IsMouse = 1;
    wheel.Code = 1;
    wheel.X = 0.25f;
    wheel.Y = 0.25f;
    // To the narrow limit, across to the wide one and back. The comparison is exact because the
    // limit itself must be reached, not just approached.
    for (float delta : {12000.0f, -120000.0f, 120000.0f}) {
        wheel.Delta = delta;
        for (int i = 0; i < 10; ++i)
            dewarper.control(wheel);
        const float fov = dewarper.views().front().fov;
        QVERIFY(fov >= FisheyeDewarper::kMinFov && fov <= FisheyeDewarper::kMaxFov);
        QVERIFY(fov == (delta > 0 ? FisheyeDewarper::kMinFov : FisheyeDewarper::kMaxFov));
    }
}

void tst_Fisheye::changeShowsOnThePictureShown()
{
    // One picture and no more, as in pause: a new mode and a drag show on it.
    const QImage fisheye = fisheyePicture(Mount::Ceiling, Pattern::Upright);
    LivePlay live(fisheye);
    QVERIFY(QTest::qWaitForWindowExposed(&live.widget));
    QVERIFY(live.showNext());
    const QImage expected = fisheye.scaled(kOutWidth, kOutHeight, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    QTRY_VERIFY(meanDifference(live.grabbed(), expected) < 10.0);
    // No frame is fed after this, so the picture already shown has to be de-warped anew.
    QCOMPARE(KTPlayFishSetMode(live.play, 6), 0);
    QTRY_VERIFY(meanDifference(live.grabbed(), expected) > 20.0);
    const QRect first = cellRect(QRectF(0, 0, 0.5, 0.5), QSize(kOutWidth, kOutHeight));
    double start = 0;
    QTRY_VERIFY(!std::isnan(start = lineCentreX(live.grabbed(), first)));
    live.mouse(2, 0.30, 0.25);
    live.mouse(0, 0.24, 0.25);
    live.mouse(3, 0.24, 0.25);
    // The drag went 38 pixels to the left. A NaN makes the comparison false, and the try is simply
    // repeated.
    QTRY_VERIFY(lineCentreX(live.grabbed(), first) < start - 15.0);
    // The time still being that of the only frame proves that no further picture was involved.
    QCOMPARE(KTPlayGetCurPlayedTime(live.play), kFirstTime);
}

void tst_Fisheye::recordPlaysAreDewarped_data()
{
    QTest::addColumn<int>("kind");
    QTest::newRow("record file") << int(KTPLAY_KIND_LOCAL);
    QTest::newRow("remote record play") << int(KTPLAY_KIND_REMOTE);
}

void tst_Fisheye::recordPlaysAreDewarped()
{
    // The same de-warping for H.264 of a record file and of a remote play.
    QFETCH(int, kind);
    const int mode = 3;
    const QImage fisheye = fisheyePicture(Mount::Ceiling, Pattern::Ring);
    // Five equal pictures, so whichever of them is on show when the widget is grabbed, the result
    // is the same.
    const TestMediaStream stream = TestMediaStream::encode(devsim::CodecH264, std::vector<QImage>(5, fisheye),
                                                           kFirstTime, 25, 1, devsim::MediaFisheye);
    // Skipped before the play instance is created, so nothing is left to destroy.
    if (stream.frames.empty())
        QSKIP("no H.264 encoder here");
    QWidget widget;
    widget.resize(kOutWidth, kOutHeight);
    widget.winId();
    widget.show();
    QVERIFY(QTest::qWaitForWindowExposed(&widget));
    KTPlayHandle play = KTPlayCreatePlayInstance(kind);
    KTPlayWndOptions options{};
    QCOMPARE(KTPlaySetPlayWndEx(play, uintptr_t(widget.winId()), &options), 0);
    QCOMPARE(KTPlayFishSetMode(play, mode), 0);
    // Declared outside the branch so that the record file stays until after the instance is
    // destroyed; the directory is deleted with this object.
    QTemporaryDir dir;
    if (kind == KTPLAY_KIND_LOCAL) {
        const QString path = dir.filePath(QStringLiteral("fisheye.alkt"));
        QVERIFY(TestMediaStream::writeRecordFile(path, stream.frames, kSide, kSide));
        KTPlayFileRecord file{};
        qstrncpy(file.Path, path.toUtf8().constData(), sizeof file.Path);
        KTPlayFileListRecord list{};
        list.Files = &file;
        list.Count = 1;
        QCOMPARE(KTPlayNewOpenPlayFileListExV1(play, &list), 0);
    } else {
        // The remote play gets all its frames before it is started, unlike LivePlay, which starts
        // first.
        for (const std::string &frame : stream.frames)
            QCOMPARE(KTPlayInputNetFrame(play, reinterpret_cast<const uint8_t *>(frame.data()),
                                         uint32_t(frame.size())),
                     0);
    }
    QCOMPARE(KTPlayStartPlay(play), 0);
    // At least, not equal: playing may have gone past the first frame before the time is read.
    QTRY_VERIFY(KTPlayGetCurPlayedTime(play) >= kFirstTime);
    const QImage expected = fisheye.scaled(kOutWidth, kOutHeight, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    // A widget not yet painted differs from the raw picture as well, so showsPicture has to hold
    // too.
    QTRY_VERIFY(showsPicture(widget.grab().toImage()) && meanDifference(widget.grab().toImage(), expected) > 20.0);
    const QString fault = checkStraight(widget.grab().toImage(), mode, Pattern::Ring);
    QVERIFY2(fault.isEmpty(), qPrintable(fault));
    QCOMPARE(KTPlayDestroyPlayInstance(play), 0);
}

void tst_Fisheye::controlsWithoutViewsAreHarmless()
{
    // Raw modes and odd records: the picture stays as it comes.
    const QImage fisheye = fisheyePicture(Mount::Ceiling, Pattern::Ring);
    LivePlay live(fisheye);
    QVERIFY(QTest::qWaitForWindowExposed(&live.widget));
    KTPlayFishControlRecord record{};
    // Three modes without views, each with every pairing of eight codes and three mouse flags.
    // Each call must return 0 even with a position that is NaN or far outside the picture.
    for (int mode : {41, -3, 0}) {
        QCOMPARE(KTPlayFishSetMode(live.play, mode), 0);
        for (int code : {-1, 0, 1, 2, 3, 4, 5, 99}) {
            for (int isMouse : {0, 1, 7}) {
                record.IsMouse = isMouse;
                record.Code = code;
                record.X = std::nanf("");
                record.Y = 1e30f;
                record.Start = 1;
                QCOMPARE(KTPlayFishControl(live.play, &record), 0);
            }
        }
    }
    QVERIFY(live.showNext());
    const QImage expected = fisheye.scaled(kOutWidth, kOutHeight, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    QTRY_VERIFY(meanDifference(live.grabbed(), expected) < 10.0);
    // Odd records in a mode with views neither crash nor run away.
    QCOMPARE(KTPlayFishSetMode(live.play, 10), 0);
    // Now there are nine views to steer. Start is still 1 from the loops above, and only code 10
    // is sent as something other than a mouse event.
    for (int code : {0, 1, 2, 3, 8, 9, 10}) {
        record.IsMouse = code == 10 ? 0 : 1;
        record.Code = code;
        record.X = std::nanf("");
        record.Y = std::nanf("");
        record.Delta = std::nanf("");
        QCOMPARE(KTPlayFishControl(live.play, &record), 0);
    }
    QVERIFY(live.showNext());
    QTRY_VERIFY(meanDifference(live.grabbed(), expected) > 20.0);
}

// Supplies main with the application object the widgets need. The moc file is included because the
// class with Q_OBJECT is declared in this source file and not in a header.
QTEST_MAIN(tst_Fisheye)
#include "tst_fisheye.moc"
