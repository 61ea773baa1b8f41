/*
 * Turns a fisheye mode number into a layout of views and draws those views from a source picture
 * through cached lookup tables. setMode builds the layout, control then changes yaw, pitch and
 * field of the stored views in place, and render copies mode and views and remakes just the tables
 * whose view or sizes differ. Mode, views and drag state are shared between threads under m_mutex;
 * the tables belong to the thread that calls render and have no lock. viewAt, steer and zoom take
 * no lock themselves, as control already holds it and std::mutex must not be locked twice by one
 * thread.
 */
#include "fisheyedewarper.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float kPi = 3.14159265358979f;
constexpr float kRadians = kPi / 180.0f;

// The display modes of a mount's run, in the order of the values.
enum class Display {
    Eye, Vr, Cylinder3d, Cylinder360, Cylinder180, Ptz2, Ptz4,
    Cylinder360Ptz1, Cylinder360Ptz3, Cylinder360Ptz6, Cylinder360Ptz8,
    EyePtz3, EyePtz8, Normal, NormalPtz3, NormalPtz8
};

struct Vec
{
    float x, y, z;
};

Vec operator*(float s, const Vec &v) { return {s * v.x, s * v.y, s * v.z}; }
Vec operator+(const Vec &a, const Vec &b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
float dot(const Vec &a, const Vec &b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

// The lens's right, down (picture axes) and forward directions in the world.
struct Basis
{
    // Unit vectors at right angles to each other, so a dot product with each gives a ray's part
    // along that lens axis.
    Vec right, down, forward;
};

Basis basisOf(FisheyeDewarper::Mount mount)
{
    // Yaw 0 is +z, so it points to the bottom edge of a ceiling picture (down is +z) and to the
    // top edge of a desktop picture (down is -z).
    switch (mount) {
    case FisheyeDewarper::Mount::Ceiling:
        return {{1, 0, 0}, {0, 0, 1}, {0, -1, 0}};
    case FisheyeDewarper::Mount::Desktop:
        return {{1, 0, 0}, {0, 0, -1}, {0, 1, 0}};
    case FisheyeDewarper::Mount::Wall:
        return {{1, 0, 0}, {0, -1, 0}, {0, 0, 1}};
    case FisheyeDewarper::Mount::Tilt: {
        // At 45 degrees both are about 0.707, which makes forward (0, -0.707, 0.707), halfway
        // between horizon and floor.
        const float s = std::sin(FisheyeDewarper::kTiltDegrees * kRadians);
        const float c = std::cos(FisheyeDewarper::kTiltDegrees * kRadians);
        return {{1, 0, 0}, {0, -c, -s}, {0, -s, c}};
    }
    }
    return {{1, 0, 0}, {0, -1, 0}, {0, 0, 1}};
}

// Picks the display by the mode's place in its mount's run. The arrays are indexed unchecked, so
// the mode must already be known to lie in 0 to 40.
Display displayOf(int mode)
{
    static const Display ceiling[] = {Display::Eye, Display::Vr, Display::Cylinder3d, Display::Cylinder360,
                                      Display::Cylinder180, Display::Ptz2, Display::Ptz4, Display::Cylinder360Ptz1,
                                      Display::Cylinder360Ptz3, Display::Cylinder360Ptz6, Display::Cylinder360Ptz8,
                                      Display::EyePtz3, Display::EyePtz8};
    static const Display wall[] = {Display::Eye, Display::Vr, Display::Normal, Display::Ptz4,
                                   Display::NormalPtz3, Display::NormalPtz8, Display::EyePtz3, Display::EyePtz8};
    if (mode <= 12)
        return ceiling[mode];
    if (mode <= 24) {
        // The desktop run has no two-view layout.
        const int index = mode - 13;
        // Steps over Ptz2 at place 5: mode 17 has index 4 and gives Cylinder180, mode 18 has index
        // 5 and gives Ptz4, mode 24 has index 11 and gives EyePtz8.
        return ceiling[index < 5 ? index : index + 1];
    }
    // Wall and tilt share the eight entries: 25 and 33 both give Eye, 32 and 40 both give EyePtz8.
    return wall[(mode - 25) % 8];
}

// The mount's panorama: its yaw span and elevations.
FisheyeDewarper::View panorama(FisheyeDewarper::Mount mount, const QRectF &cell, float yaw, float span)
{
    FisheyeDewarper::View view;
    view.kind = FisheyeDewarper::ViewKind::Panorama;
    view.cell = cell;
    view.yaw = yaw;
    view.yawSpan = span;
    // The ceiling and desktop ranges stop 15 degrees short of the lens axis, because on the axis
    // itself every yaw meets the same source point and a whole row would show one pixel.
    switch (mount) {
    case FisheyeDewarper::Mount::Ceiling:
        view.top = 0.0f;
        view.bottom = -75.0f;
        break;
    case FisheyeDewarper::Mount::Desktop:
        view.top = 75.0f;
        view.bottom = 0.0f;
        break;
    case FisheyeDewarper::Mount::Wall:
        view.top = 60.0f;
        view.bottom = -60.0f;
        break;
    case FisheyeDewarper::Mount::Tilt:
        view.top = 30.0f;
        view.bottom = -80.0f;
        break;
    }
    return view;
}

FisheyeDewarper::View eye(const QRectF &cell)
{
    // The kind stays at its default, Eye, which steer and zoom both ignore.
    FisheyeDewarper::View view;
    view.cell = cell;
    return view;
}

// count perspective views into cells, spread evenly around the mount's view.
void addPtz(FisheyeDewarper::Mount mount, const std::vector<QRectF> &cells, float fov,
            std::vector<FisheyeDewarper::View> *views)
{
    const int count = int(cells.size());
    for (int i = 0; i < count; ++i) {
        FisheyeDewarper::View view;
        view.kind = FisheyeDewarper::ViewKind::Perspective;
        view.cell = cells[size_t(i)];
        view.fov = fov;
        switch (mount) {
        case FisheyeDewarper::Mount::Ceiling:
            // Four views get yaw 0, 90, 180 and 270; dividing by count keeps the last from falling
            // on the first again.
            view.yaw = 360.0f * float(i) / float(count);
            view.pitch = -45.0f;
            break;
        case FisheyeDewarper::Mount::Desktop:
            view.yaw = 360.0f * float(i) / float(count);
            view.pitch = 45.0f;
            break;
        case FisheyeDewarper::Mount::Wall:
        case FisheyeDewarper::Mount::Tilt:
            // Three views get yaw -60, 0 and 60, both ends included. A single view is handled
            // apart, since count - 1 would divide by zero.
            view.yaw = count == 1 ? 0.0f : -60.0f + 120.0f * float(i) / float(count - 1);
            view.pitch = mount == FisheyeDewarper::Mount::Tilt ? -30.0f : 0.0f;
            break;
        }
        views->push_back(view);
    }
}

// Cells of a grid of columns x rows inside area, row by row.
std::vector<QRectF> grid(const QRectF &area, int columns, int rows)
{
    std::vector<QRectF> cells;
    const qreal w = area.width() / columns;
    const qreal h = area.height() / rows;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c)
            cells.emplace_back(area.left() + c * w, area.top() + r * h, w, h);
    return cells;
}

float clampPitch(float pitch)
{
    // Past 90 degrees the view would turn upside down, so the pitch stops just before it.
    return std::max(-89.0f, std::min(89.0f, pitch));
}

} // namespace

bool FisheyeDewarper::View::operator==(const View &other) const
{
    // Covers every field of View. render finds stale tables by this comparison, so a new field
    // that affects the remap has to be added here too.
    return kind == other.kind && cell == other.cell && yaw == other.yaw && pitch == other.pitch && fov == other.fov
           && yawSpan == other.yawSpan && top == other.top && bottom == other.bottom;
}

bool FisheyeDewarper::dewarps(int mode)
{
    // The range test has to come first: it keeps displayOf from indexing outside its arrays.
    return mode >= 0 && mode < kModeCount && displayOf(mode) != Display::Eye;
}

FisheyeDewarper::Mount FisheyeDewarper::mountOf(int mode)
{
    // No range check here: a negative value counts as ceiling and one above 40 as tilt.
    if (mode <= 12)
        return Mount::Ceiling;
    if (mode <= 24)
        return Mount::Desktop;
    if (mode <= 32)
        return Mount::Wall;
    return Mount::Tilt;
}

std::vector<FisheyeDewarper::View> FisheyeDewarper::layoutOf(int mode)
{
    std::vector<View> views;
    if (!dewarps(mode))
        return views;
    const Mount mount = mountOf(mode);
    const QRectF whole(0, 0, 1, 1);
    const QRectF upperHalf(0, 0, 1, 0.5), lowerHalf(0, 0.5, 1, 0.5);
    const QRectF upperThird(0, 0, 1, 1.0 / 3), lowerTwoThirds(0, 1.0 / 3, 1, 2.0 / 3);
    const bool round = mount == Mount::Ceiling || mount == Mount::Desktop;
    // Round mounts see a full turn; wall and tilt see the half turn from -90 to 90, with straight
    // ahead in the middle.
    const View wide = round ? panorama(mount, whole, 0.0f, 360.0f) : panorama(mount, whole, -90.0f, 180.0f);
    const auto withCell = [](View view, const QRectF &cell) {
        view.cell = cell;
        return view;
    };
    switch (displayOf(mode)) {
    case Display::Eye:
        break;
    case Display::Vr:
    case Display::Cylinder3d:
        // Shown as one flat perspective view the operator steers.
        addPtz(mount, {whole}, 90.0f, &views);
        break;
    case Display::Cylinder360:
    case Display::Normal:
        views.push_back(wide);
        break;
    case Display::Cylinder180:
        // The circle's two halves, one over the other.
        views.push_back(panorama(mount, upperHalf, 0.0f, 180.0f));
        views.push_back(panorama(mount, lowerHalf, 180.0f, 180.0f));
        break;
    case Display::Ptz2:
        addPtz(mount, grid(whole, 2, 1), 70.0f, &views);
        break;
    case Display::Ptz4:
        addPtz(mount, grid(whole, 2, 2), 70.0f, &views);
        break;
    case Display::Cylinder360Ptz1:
        views.push_back(withCell(wide, upperHalf));
        addPtz(mount, {lowerHalf}, 70.0f, &views);
        break;
    case Display::Cylinder360Ptz3:
    case Display::NormalPtz3:
        views.push_back(withCell(wide, upperHalf));
        addPtz(mount, grid(lowerHalf, 3, 1), 70.0f, &views);
        break;
    case Display::Cylinder360Ptz6:
        views.push_back(withCell(wide, upperThird));
        addPtz(mount, grid(lowerTwoThirds, 3, 2), 70.0f, &views);
        break;
    case Display::Cylinder360Ptz8:
    case Display::NormalPtz8:
        views.push_back(withCell(wide, upperThird));
        addPtz(mount, grid(lowerTwoThirds, 4, 2), 70.0f, &views);
        break;
    case Display::EyePtz3: {
        const std::vector<QRectF> cells = grid(whole, 2, 2);
        // The eye takes the top left cell and the perspective views the others, so the eye has
        // index 0 in the list.
        views.push_back(eye(cells[0]));
        addPtz(mount, {cells.begin() + 1, cells.end()}, 70.0f, &views);
        break;
    }
    case Display::EyePtz8: {
        const std::vector<QRectF> cells = grid(whole, 3, 3);
        views.push_back(eye(cells[0]));
        addPtz(mount, {cells.begin() + 1, cells.end()}, 70.0f, &views);
        break;
    }
    }
    return views;
}

void FisheyeDewarper::setMode(int mode)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Setting the same mode again keeps the pan, tilt and zoom the user has reached.
    if (mode == m_mode && !m_views.empty())
        return;
    m_mode = mode;
    m_views = layoutOf(mode);
    // An active index from the old layout could lie beyond the end of the new one, and control
    // uses it on a drag without a bounds check.
    m_pressed = false;
    m_activeView = -1;
}

int FisheyeDewarper::mode() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_mode;
}

std::vector<FisheyeDewarper::View> FisheyeDewarper::views() const
{
    // Returns a copy, so the caller can read it while control goes on changing the views.
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_views;
}

// Index of the view under a point given in fractions of the picture, or -1. The caller holds
// m_mutex.
int FisheyeDewarper::viewAt(const QPointF &point) const
{
    for (size_t i = 0; i < m_views.size(); ++i) {
        const QRectF &cell = m_views[i].cell;
        // Left and top edges belong to the cell, right and bottom do not: in a 2 x 2 grid x = 0.5
        // falls in the right column, and x = 1 in no cell.
        if (point.x() >= cell.left() && point.x() < cell.right() && point.y() >= cell.top()
            && point.y() < cell.bottom())
            return int(i);
    }
    return -1;
}

// Moves a view by dx and dy, given as fractions of its cell. Eye views and panoramas of less than
// a full turn stay as they are.
void FisheyeDewarper::steer(int index, float dx, float dy)
{
    if (index < 0 || index >= int(m_views.size()))
        return;
    View &view = m_views[size_t(index)];
    if (view.kind == ViewKind::Perspective) {
        // The picture follows the pointer: a drag to the right turns the
        // view to the left.
        const float vfov = view.fov * float(view.cell.height() / view.cell.width());
        // With a field of 70 degrees a drag over a tenth of the cell turns the view by 7 degrees.
        // std::remainder wraps the yaw into -180 to 180, so 190 becomes -170.
        view.yaw = std::remainder(view.yaw - dx * view.fov, 360.0f);
        view.pitch = clampPitch(view.pitch + dy * vfov);
    } else if (view.kind == ViewKind::Panorama && view.yawSpan >= 360.0f) {
        // A full turn can slide endlessly, because its left and right edges show the same
        // direction.
        view.yaw = std::remainder(view.yaw - dx * view.yawSpan, 360.0f);
    }
}

void FisheyeDewarper::zoom(int index, float factor)
{
    if (index < 0 || index >= int(m_views.size()) || m_views[size_t(index)].kind != ViewKind::Perspective)
        return;
    View &view = m_views[size_t(index)];
    // A factor below 1 narrows the field and so enlarges the picture. The upper limit also keeps
    // the tangent in remapTable finite and positive.
    view.fov = std::max(kMinFov, std::min(kMaxFov, view.fov * factor));
}

void FisheyeDewarper::control(const KTPlayFishControlRecord &control)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_views.empty())
        return;
    if (control.IsMouse == 1) {
        // A NaN kept in m_lastPoint would reach the yaw on the next drag, and the yaw would then
        // stay NaN.
        if (!std::isfinite(control.X) || !std::isfinite(control.Y))
            return;
        const QPointF point(control.X, control.Y);
        switch (control.Code) {
        case 0: // move
            // The drag stays with the view it began in, even when the pointer leaves that cell.
            // Dividing by the cell's size turns picture fractions into cell fractions.
            if (m_pressed && m_activeView >= 0) {
                const QRectF &cell = m_views[size_t(m_activeView)].cell;
                steer(m_activeView, float((point.x() - m_lastPoint.x()) / cell.width()),
                      float((point.y() - m_lastPoint.y()) / cell.height()));
            }
            m_lastPoint = point;
            break;
        case 1: // wheel: away from the user zooms in
            // A delta of 120 gives a factor of 0.9, so a field of 70 becomes 63; -120 widens it to
            // about 78. The clamp bounds the exponent before zoom bounds the field.
            if (std::isfinite(control.Delta))
                zoom(viewAt(point), std::pow(0.9f, std::max(-20.0f, std::min(20.0f, control.Delta / 120.0f))));
            break;
        case 2: // left button down
            m_pressed = true;
            // Kept after the button is released, since later PTZ operations go to this view. A
            // press outside the cells sets it to -1.
            m_activeView = viewAt(point);
            m_lastPoint = point;
            break;
        case 3: // left button up
            m_pressed = false;
            break;
        default:
            break;
        }
        return;
    }
    // A PTZ operation steps the view last pressed (else the first one that
    // steers) when it starts.
    if (control.Start != 1)
        return;
    int index = m_activeView;
    if (index < 0) {
        const auto steers = std::find_if(m_views.begin(), m_views.end(),
                                         [](const View &view) { return view.kind == ViewKind::Perspective; });
        index = steers == m_views.end() ? -1 : int(steers - m_views.begin());
    }
    // Layouts without a perspective view, such as a lone panorama, end here unless a view was
    // pressed before.
    if (index < 0)
        return;
    // For PTZ operations X is a speed, not a position: 0.5 gives speed 5 and a step of 0.1, which
    // is 7 degrees at a field of 70.
    const float speed = std::isfinite(control.X) ? std::max(1.0f, std::min(10.0f, control.X * 10.0f)) : 1.0f;
    const float step = 0.02f * speed;   // of the view's field
    // Moves are drags, so their signs are opposite to the turn in yaw: code 0 turns left, 1 right,
    // 2 up, 3 down, and 4 to 7 are left-up, right-up, left-down and right-down.
    static const float moves[8][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}, {1, 1}, {-1, 1}, {1, -1}, {-1, -1}};
    if (control.Code >= 0 && control.Code < 8)
        steer(index, moves[control.Code][0] * step, moves[control.Code][1] * step);
    else if (control.Code == 8)
        zoom(index, 1.0f / 1.2f);
    else if (control.Code == 9)
        zoom(index, 1.2f);
}

std::vector<FisheyeDewarper::Tap> FisheyeDewarper::remapTable(Mount mount, const View &view, const QSize &source,
                                                              const QSize &cellSize)
{
    // Each tap starts as outside (x = -1), so a pixel skipped below is drawn black.
    std::vector<Tap> taps(size_t(cellSize.width()) * size_t(cellSize.height()), Tap{-1, -1, 0, 0});
    const int sw = source.width(), sh = source.height();
    // Blending needs two pixels each way, and a tap stores its position in 16 signed bits.
    if (sw < 2 || sh < 2 || sw > 32767 || sh > 32767)
        return taps;
    const float cx = float(sw) / 2.0f, cy = float(sh) / 2.0f;
    const float radius = float(std::min(sw, sh)) / 2.0f;
    const Basis basis = basisOf(mount);
    const float cw = float(cellSize.width()), ch = float(cellSize.height());

    // Perspective: the view's axes in the world.
    const float yaw = view.yaw * kRadians, pitch = view.pitch * kRadians;
    const Vec forward{std::cos(pitch) * std::sin(yaw), std::sin(pitch), std::cos(pitch) * std::cos(yaw)};
    const Vec right{std::cos(yaw), 0.0f, -std::sin(yaw)};
    const Vec up{-std::sin(pitch) * std::sin(yaw), std::cos(pitch), -std::sin(pitch) * std::cos(yaw)};
    const float halfWidth = std::tan(view.fov * kRadians / 2.0f);
    // Follows the cell's shape in pixels so that the scale is equal both ways: a 200 x 100 cell
    // with a field of 90 has half extents 1 and 0.5.
    const float halfHeight = halfWidth * ch / cw;

    const auto put = [&](Tap &tap, float u, float v) {
        // Written as a negated test so that NaN is turned away as well.
        if (!(u >= 0.0f && v >= 0.0f && u <= float(sw - 1) && v <= float(sh - 1)))
            return;
        // The last column and row are reached from the pixel before them, so the right and lower
        // neighbours exist: with sw = 100, u = 99 gives x = 98 and fx = 255.
        const int x = std::min(int(u), sw - 2), y = std::min(int(v), sh - 2);
        tap.x = int16_t(x);
        tap.y = int16_t(y);
        // The fraction in 256ths: u = 10.25 gives x = 10 and fx = 64. A full 256 would not fit in
        // the byte.
        tap.fx = uint8_t(std::min(255.0f, (u - float(x)) * 256.0f));
        tap.fy = uint8_t(std::min(255.0f, (v - float(y)) * 256.0f));
    };

    for (int j = 0; j < cellSize.height(); ++j) {
        for (int i = 0; i < cellSize.width(); ++i) {
            Tap &tap = taps[size_t(j) * size_t(cellSize.width()) + size_t(i)];
            // Samples at pixel centres; the 0.5 taken off in the put calls turns a position back
            // into a pixel index.
            const float px = (float(i) + 0.5f) / cw, py = (float(j) + 0.5f) / ch;
            if (view.kind == ViewKind::Eye) {
                put(tap, px * float(sw) - 0.5f, py * float(sh) - 0.5f);
                continue;
            }
            Vec ray;
            if (view.kind == ViewKind::Panorama) {
                const float a = (view.yaw + px * view.yawSpan) * kRadians;
                const float e = (view.top + py * (view.bottom - view.top)) * kRadians;
                ray = {std::cos(e) * std::sin(a), std::sin(e), std::cos(e) * std::cos(a)};
            } else {
                // The ray is not of unit length and need not be: atan2 and the division by
                // sideways both cancel its length.
                ray = forward + ((2.0f * px - 1.0f) * halfWidth) * right + ((1.0f - 2.0f * py) * halfHeight) * up;
            }
            const float lx = dot(ray, basis.right), ly = dot(ray, basis.down), lz = dot(ray, basis.forward);
            const float sideways = std::sqrt(lx * lx + ly * ly);
            const float theta = std::atan2(sideways, lz);
            // Directions behind the lens plane have no place in the circle and stay black.
            if (theta > kPi / 2.0f)
                continue;
            // In a 1000 x 800 source the radius is 400, so a ray 45 degrees off the axis lands 200
            // pixels from the centre.
            const float r = radius * theta / (kPi / 2.0f);
            // A ray along the axis has no sideways direction to divide by; it is the centre
            // itself.
            if (sideways <= 0.0f) {
                put(tap, cx - 0.5f, cy - 0.5f);
                continue;
            }
            put(tap, cx + r * lx / sideways - 0.5f, cy + r * ly / sideways - 0.5f);
        }
    }
    return taps;
}

void FisheyeDewarper::applyTable(const std::vector<Tap> &taps, const QImage &source, const QRect &rect,
                                 QImage *target)
{
    // Both images must hold 32-bit pixels, source must have the size the taps were made for, and
    // rect must lie inside target with one tap per pixel.
    const auto *pixels = reinterpret_cast<const uint32_t *>(source.constBits());
    const int stride = source.bytesPerLine() / 4;
    const Tap *tap = taps.data();
    for (int y = rect.top(); y <= rect.bottom(); ++y) {
        auto *line = reinterpret_cast<uint32_t *>(target->scanLine(y)) + rect.left();
        for (int x = 0; x < rect.width(); ++x, ++tap) {
            if (tap->x < 0) {
                line[x] = 0xff000000u;
                continue;
            }
            const uint32_t *row = pixels + tap->y * stride + tap->x;
            const uint32_t fx = tap->fx, fy = tap->fy;
            // Two channels at a time, each in its own 16-bit lane.
            const auto mix = [](uint32_t a, uint32_t b, uint32_t f) {
                // The weights add up to 256, so a lane reaches at most 255 * 256 = 65280 and does
                // not spill into the next. Example: 100 and 200 with f = 64 give (100 * 192 + 200
                // * 64) / 256 = 125.
                const uint32_t rb = (((a & 0xff00ffu) * (256 - f) + (b & 0xff00ffu) * f) >> 8) & 0xff00ffu;
                // These channels were shifted down before the product, so its high bytes already
                // sit in their final places.
                const uint32_t ag = ((((a >> 8) & 0xff00ffu) * (256 - f) + ((b >> 8) & 0xff00ffu) * f)) & 0xff00ff00u;
                return rb | ag;
            };
            const uint32_t upper = mix(row[0], row[1], fx);
            const uint32_t lower = mix(row[stride], row[stride + 1], fx);
            line[x] = mix(upper, lower, fy) | 0xff000000u;
        }
    }
}

bool FisheyeDewarper::render(const QImage &source, const QSize &size, QImage *target)
{
    int mode;
    std::vector<View> views;
    {
        // Mode and views are copied together so that they match, and the drawing runs without the
        // lock so that controls need not wait for a frame.
        std::lock_guard<std::mutex> lock(m_mutex);
        mode = m_mode;
        views = m_views;
    }
    if (views.empty() || source.isNull() || size.isEmpty() || source.format() != QImage::Format_RGB32)
        return false;
    // The new image is not cleared: a layout's cells cover the whole picture, so every pixel gets
    // written.
    if (target->size() != size || target->format() != QImage::Format_RGB32)
        *target = QImage(size, QImage::Format_RGB32);
    // A table does not record its mount, so a change of mode has to discard them all.
    if (mode != m_tableMode || m_tables.size() != views.size()) {
        m_tables.assign(views.size(), Table{});
        m_tableMode = mode;
    }
    const Mount mount = mountOf(mode);
    for (size_t i = 0; i < views.size(); ++i) {
        const View &view = views[i];
        // Rounds the edges instead of the widths, so neighbours meet without gap or overlap: three
        // columns over 100 pixels have edges 0, 33, 67 and 100.
        const int left = int(std::lround(view.cell.left() * size.width()));
        const int top = int(std::lround(view.cell.top() * size.height()));
        const int right = int(std::lround(view.cell.right() * size.width()));
        const int bottom = int(std::lround(view.cell.bottom() * size.height()));
        const QRect rect(left, top, right - left, bottom - top);
        // An output smaller than the grid can leave a cell no pixels, and remapTable divides by
        // the cell's size.
        if (rect.isEmpty())
            continue;
        Table &table = m_tables[i];
        if (table.view != view || table.rect != rect || table.source != source.size() || table.taps.empty()) {
            table.view = view;
            table.rect = rect;
            table.source = source.size();
            table.taps = remapTable(mount, view, source.size(), rect.size());
        }
        applyTable(table.taps, source, rect, target);
    }
    return true;
}
