#pragma once

#include <ktplay/ktplay_records.h>

#include <QImage>
#include <QPointF>
#include <QRectF>

#include <cstdint>
#include <mutex>
#include <vector>

// De-warps a fisheye picture for the fisheye modes (values 0 to 40: ceiling
// 0-12, desktop 13-24, wall 25-32, tilt 33-40) and steers the mode's PTZ
// views with the fisheye mouse and PTZ controls.
//
// The lens is taken as equidistant with a 180 degree field: the circle is
// centred in the picture, its radius half the shorter side, and a ray at
// angle theta from the lens axis lies theta / 90 degrees of the radius from
// the centre. The world has y up; the lens looks straight down (ceiling),
// straight up (desktop), horizontally along +z (wall) or along +z and
// kTiltDegrees below the horizon (tilt); the picture's x runs along the
// world's +x for every mount.
//
// Each view of a layout owns a remap table (source pixel and bilinear weights
// per output pixel), made again only when the mode, the view's pan, tilt or
// zoom, the source size or the output size change, and applied on the
// caller's thread (the play instance's decode thread). A table per view keeps
// a drag in one view from touching the others, which a filter graph made
// again per drag would not.
class FisheyeDewarper
{
public:
    static constexpr int kModeCount = 41;
    static constexpr float kTiltDegrees = 45.0f;
    static constexpr float kMinFov = 20.0f;
    static constexpr float kMaxFov = 120.0f;

    enum class Mount { Ceiling, Desktop, Wall, Tilt };
    enum class ViewKind {
        Eye,            // the circle as the lens sees it, scaled into the cell
        Panorama,       // a cylinder: yaw across, elevation down the cell
        Perspective     // a flat view with its own pan, tilt and zoom
    };

    // One view of a layout. cell is in fractions of the picture. Angles in
    // degrees: a panorama spans yawSpan from yaw, elevation from top to
    // bottom; a perspective view looks at yaw and pitch with the horizontal
    // field fov.
    struct View
    {
        ViewKind kind = ViewKind::Eye;
        QRectF cell;
        float yaw = 0.0f;
        float pitch = 0.0f;
        float fov = 0.0f;
        float yawSpan = 0.0f;
        float top = 0.0f;
        float bottom = 0.0f;

        bool operator==(const View &other) const;
        bool operator!=(const View &other) const { return !(*this == other); }
    };

    // Whether a mode value shows a de-warped picture: 0 to 40 but for the
    // plain eye of each mount. Other values (41 included) show the picture
    // as it comes.
    static bool dewarps(int mode);
    static Mount mountOf(int mode);
    // The mode's views in their starting pan, tilt and zoom; empty for a
    // value that does not de-warp.
    static std::vector<View> layoutOf(int mode);

    // Any thread.
    void setMode(int mode);
    int mode() const;
    void control(const KTPlayFishControlRecord &control);
    std::vector<View> views() const;

    // Caller's thread: source in RGB32 (any size), target made anew only
    // when its size or format differs. False for a mode that does not
    // de-warp or an empty source or size.
    bool render(const QImage &source, const QSize &size, QImage *target);

    // One output pixel's source: the top-left pixel of the four blended
    // (x -1 outside the circle and the picture) and the weights of the
    // right and lower ones in 256ths.
    struct Tap
    {
        int16_t x;
        int16_t y;
        uint8_t fx;
        uint8_t fy;
    };
    // The remap of one view for a source and a cell of cellSize pixels.
    static std::vector<Tap> remapTable(Mount mount, const View &view, const QSize &source, const QSize &cellSize);
    // Blends the taps (row by row over rect of target) from source.
    static void applyTable(const std::vector<Tap> &taps, const QImage &source, const QRect &rect, QImage *target);

private:
    int viewAt(const QPointF &point) const;
    void steer(int view, float dx, float dy);
    void zoom(int view, float factor);

    mutable std::mutex m_mutex;
    int m_mode = 0;
    std::vector<View> m_views;
    bool m_pressed = false;
    int m_activeView = -1;
    QPointF m_lastPoint;

    // Caller's thread of render.
    struct Table
    {
        View view;
        QRect rect;
        QSize source;
        std::vector<Tap> taps;
    };
    int m_tableMode = -1;
    std::vector<Table> m_tables;
};
