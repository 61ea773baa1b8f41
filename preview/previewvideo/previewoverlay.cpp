/*
 * Hands the overlay state from the thread that publishes it to the thread that draws it, and works
 * out where each picture goes. draw takes one snapshot and uses it for the whole frame, so a
 * publish in the middle of a frame cannot mix two states. The mutex guards the snapshot pointer
 * and the alarm rectangle, and is not held while the painter runs.
 */
#include "preview/previewvideo/previewoverlay.h"

#include "widgets/video/overlaypicturesize.h"

#include <algorithm>
#include <initializer_list>

namespace previewoverlaydetail {

bool codeIn(int code, std::initializer_list<int> codes)
{
    return std::find(codes.begin(), codes.end(), code) != codes.end();
}

} // namespace previewoverlaydetail

void PreviewOverlay::publish(const State &state)
{
    // The copy is made before locking, so the lock covers little more than the pointer swap. A
    // drawing in progress keeps the old snapshot alive through its own shared pointer.
    auto snapshot = std::make_shared<const State>(state);
    std::lock_guard<std::mutex> lock(m_mutex);
    m_state = std::move(snapshot);
}

std::shared_ptr<const PreviewOverlay::State> PreviewOverlay::current() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_state;
}

QRect PreviewOverlay::alarmIconRect() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_alarmIconRect;
}

QSize PreviewOverlay::pictureSize(int width, int height)
{
    return overlayPictureSize(width, height);
}

PreviewOverlay::Box PreviewOverlay::fractions(const QRect &box, int width, int height)
{
    // The right edge is left plus width, since QRect::right() lies one pixel short of it. A box at
    // 363, 32 wide, in a 400 pixel picture ends at 395 / 400 = 0.9875.
    return Box{float(box.left()) / width, float(box.top()) / height, float(box.left() + box.width()) / width,
               float(box.top() + box.height()) / height};
}

void PreviewOverlay::draw(Painter &painter)
{
    const std::shared_ptr<const State> snapshot = current();
    const State &s = *snapshot;
    // The size test also protects fractions, which divides by width and height.
    if (s.device == nullptr || s.handle == nullptr || s.width <= 0 || s.height <= 0)
        return;
    const int w = s.width;
    const int h = s.height;

    if (s.zoomOn)
        painter.drawRect(s, fractions(s.zoomSelection, w, h));

    const QSize side = pictureSize(w, h);
    auto drawAt = [&](qint64 pictureId, const QRect &rect) { painter.drawPicture(s, pictureId, fractions(rect, w, h)); };

    if (!s.brand001) {
        // The latest alarm's picture at the top right, the recording mark left of it.
        QRect alarmRect;
        if (s.hasChannel && !s.statusIds.isEmpty() && !s.alarmExpired && !s.iconsHidden && s.alarmPicture != 0) {
            alarmRect = QRect(w - 5 - side.width(), 5, side.width(), side.height());
            drawAt(s.alarmPicture, alarmRect);
        }
        {
            // Written even when empty, so that alarmIconRect stops reporting a picture that is no
            // longer drawn.
            std::lock_guard<std::mutex> lock(m_mutex);
            m_alarmIconRect = alarmRect;
        }
        if (s.recordState != 0 && s.statusIds.size() > 4 && !s.iconsHidden) {
            // In a 400 pixel cell with 32 pixel pictures the alarm starts at 363, so the mark
            // covers 329 to 361; without an alarm it moves to 363.
            const int right = alarmRect.isEmpty() ? w - 5 : alarmRect.left() - 2;
            drawAt(s.statusIds.at(4), QRect(right - side.width(), 5, side.width(), side.height()));
        }
        return;
    }

    // BRAND_001: a row of state pictures at the bottom right, once the video shows.
    if (!s.firstFrame || !s.hasChannel || s.iconsHidden || !s.hasStatusRecord || s.motionIds.size() < 9)
        return;
    const bool small = w <= 200 || h <= 146;
    // Slots count from the right edge: at width 400, slot 0 starts at 363 and slot 1 at 331.
    auto slotRect = [&](int slot) {
        if (!small)
            return QRect(w - 5 - 32 * slot - 32, h - 37, 32, 32);
        // Small cells scale the slots by w / 200. At width 100, slot 1 runs from 63 to 79, 16
        // pixels wide.
        const int right = w - 5 - 32 * slot * w / 200;
        const int left = w - 5 - (32 * slot + 32) * w / 200;
        // A low but wide cell also counts as small; at width 400 the slot would be 64 pixels,
        // hence the cap.
        const int width = std::min(32, right - left);
        return QRect(right - width, h - 5 - side.height(), width, side.height());
    };
    const int code = s.recordState;
    bool redDrawn = false;
    if (previewoverlaydetail::codeIn(code, {3, 5, 8, 10, 12, 13, 15, 17}) || s.motionState == 2) {
        drawAt(s.motionIds.at(1), slotRect(0));
        redDrawn = true;
    } else if (previewoverlaydetail::codeIn(code, {6, 14, 18}) || s.personState == 2) {
        drawAt(s.motionIds.at(8), slotRect(0));
        redDrawn = true;
    }
    if (previewoverlaydetail::codeIn(code, {4, 5, 9, 10, 11, 13, 16, 17})) {
        drawAt(s.motionIds.at(3), slotRect(1));
        redDrawn = true;
    } else if (s.alarmInCapable) {
        // A picture drawn only for a capability leaves redDrawn unset, so slot 3 can still be
        // used.
        drawAt(s.motionIds.at(2), slotRect(1));
    }
    if (previewoverlaydetail::codeIn(code, {7, 8, 9, 10, 14, 15, 16, 17})) {
        drawAt(s.motionIds.at(5), slotRect(2));
        redDrawn = true;
    } else if (s.pirCapable) {
        drawAt(s.motionIds.at(4), slotRect(2));
    }
    // Code 1 with none of the red pictures drawn puts picture 6 in slot 3; any red picture
    // suppresses it.
    if (!redDrawn && (code == 1 || s.continuousState == 2))
        drawAt(s.motionIds.at(6), slotRect(3));
    const bool hdd = s.specialProductA ? s.hddState != 1 : s.hddAlarmLevel > 1;
    if (hdd)
        drawAt(s.motionIds.at(7), slotRect(4));
}
