#include "ai/attendance/ktattendancescheduleframe.h"

#include "core/languagetable.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace AttendanceSchedule {

namespace {

bool anyLevelOn(const LevelFlags &flags)
{
    return flags[0] || flags[1] || flags[2];
}

int capped(int value)
{
    return std::min(value, MaxValue);
}

} // namespace

void switchLevel(Boundaries &b, LevelFlags &flags, int level, bool on)
{
    if (level < 1 || level > 3)
        return;
    if (!anyLevelOn(flags))
        b.fill(0);
    for (int d = 0; d < Days; ++d) {
        int *day = b.data() + d * BoundariesPerDay;
        switch (level) {
        case 1:
            if (on) {
                day[0] = 0;
                if (day[1] == 0) {
                    day[1] = 4;
                    day[2] = capped(day[2] + 4);
                    day[3] = capped(day[3] + 4);
                }
            } else {
                day[0] = day[1];
            }
            break;
        case 2:
            if (on) {
                day[2] = capped(day[2] + 4);
                day[3] = capped(day[3] + 4);
            } else {
                day[1] = day[2];
                if (!flags[0])
                    day[0] = day[2];
            }
            break;
        default:
            if (on)
                day[3] = capped(day[3] + 8);
            else
                day[3] = day[2];
            break;
        }
    }
    flags[level - 1] = on;
    if (!anyLevelOn(flags))
        b.fill(0);
}

void allowedRange(const int *day, const LevelFlags &flags, int k, int *lo, int *hi)
{
    const bool l1 = flags[0];
    const bool l2 = flags[1];
    const bool l3 = flags[2];
    switch (k) {
    case 0:
        *lo = 0;
        *hi = l1 ? day[1] : l2 ? day[2] : l3 ? day[3] : MaxValue;
        break;
    case 1:
        *lo = l1 ? day[0] : 0;
        *hi = l2 ? day[2] : l3 ? day[3] : MaxValue;
        break;
    case 2:
        *lo = l2 ? day[1] : l1 ? day[0] : 0;
        *hi = l3 ? day[3] : MaxValue;
        break;
    default:
        *lo = l3 ? day[2] : l2 ? day[1] : l1 ? day[0] : 0;
        *hi = MaxValue;
        break;
    }
}

void followBoundary(int *day, const LevelFlags &flags, int k)
{
    const bool l1 = flags[0];
    const bool l2 = flags[1];
    const bool l3 = flags[2];
    const int v = day[k];
    switch (k) {
    case 0:
        if (!l1) {
            day[1] = v;
            if (!l2) {
                day[2] = v;
                if (!l3)
                    day[3] = v;
            }
        }
        break;
    case 1:
        if (!l1)
            day[0] = v;
        if (!l2) {
            day[2] = v;
            if (!l3)
                day[3] = v;
        }
        break;
    case 2:
        if (!l3)
            day[3] = v;
        if (!l2) {
            day[1] = v;
            if (!l1)
                day[0] = v;
        }
        break;
    default:
        if (!l3) {
            day[2] = v;
            if (!l2) {
                day[1] = v;
                if (!l1)
                    day[0] = v;
            }
        }
        break;
    }
}

} // namespace AttendanceSchedule

namespace {

const QColor scheduleLevelColours[3] = {QColor(255, 211, 76), QColor(59, 237, 139), QColor(114, 195, 252)};
const char *const scheduleDayLabelNames[7] = {"m_labMon", "m_labTue", "m_labWed", "m_labThu",
                                              "m_labFri", "m_labSat", "m_labSun"};

bool scheduleResizeCursorShown()
{
    const QCursor *cursor = QApplication::overrideCursor();
    return cursor != nullptr && cursor->shape() == Qt::SizeHorCursor;
}

} // namespace

ktAttendanceScheduleFrame::ktAttendanceScheduleFrame(QWidget *parent)
    : QFrame(parent)
{
    buildForm();
    setMouseTracking(true);
    m_boundaries.fill(0);
}

void ktAttendanceScheduleFrame::buildForm()
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    auto *column = new QVBoxLayout;
    column->setSpacing(0);
    column->setContentsMargins(10, 0, 10, 0);
    m_labTime = new QLabel(LanguageTable::text(1344), this);
    m_labTime->setObjectName(QStringLiteral("Time"));
    m_labTime->setFixedHeight(30);
    m_labTime->setAlignment(Qt::AlignCenter);
    column->addWidget(m_labTime);
    for (int i = 0; i < 7; ++i) {
        m_labDays[i] = new QLabel(LanguageTable::text(1702 + i), this);
        m_labDays[i]->setObjectName(QLatin1String(scheduleDayLabelNames[i]));
        m_labDays[i]->setAlignment(Qt::AlignCenter);
        column->addWidget(m_labDays[i]);
    }
    row->addLayout(column);
    row->addStretch(1);
}

ktAttendanceScheduleFrame::~ktAttendanceScheduleFrame()
{
    restoreResizeCursor();
}

bool ktAttendanceScheduleFrame::levelFlag(int level) const
{
    return level >= 1 && level <= 3 && m_flags[level - 1];
}

int ktAttendanceScheduleFrame::gridLeft() const
{
    return m_labTime->x() + m_labTime->width() + 10;
}

int ktAttendanceScheduleFrame::headerBottom() const
{
    return m_labTime->y() + m_labTime->height();
}

void ktAttendanceScheduleFrame::levelSpan(int level, int day, double *start, double *end) const
{
    if (level < 1 || level > 3 || day < 1 || day > 7)
        return;
    const int base = 4 * (day - 1);
    *start = m_boundaries[base + level - 1] * 0.5;
    *end = m_boundaries[base + level] * 0.5;
}

void ktAttendanceScheduleFrame::setLevelSpan(int level, int day, double start, double end)
{
    const double s2 = std::trunc(2 * start);
    const double e2 = std::trunc(2 * end);
    // Compared as doubles first, so that huge values cannot overflow an int.
    if (level >= 1 && level <= 3 && day >= 1 && day <= 7 && s2 >= 0 && s2 <= 48 && e2 >= 0
        && e2 <= 48 && s2 <= e2) {
        const int base = 4 * (day - 1);
        m_boundaries[base + level - 1] = int(s2);
        m_boundaries[base + level] = int(e2);
    }
    update();
}

void ktAttendanceScheduleFrame::setLevelFlag(int level, bool on)
{
    if (level < 1 || level > 3)
        return;
    m_flags[level - 1] = on;
    update();
}

void ktAttendanceScheduleFrame::setLevelEnabled(int level, bool on)
{
    AttendanceSchedule::switchLevel(m_boundaries, m_flags, level, on);
    update();
}

int ktAttendanceScheduleFrame::handleAt(const QPoint &pos, bool secondPass) const
{
    const int height = int(2.5 * m_rh);
    auto hits = [&](int i) {
        const QPoint p = m_handlePoints.value(i);
        return QRect(p.x() - 3, p.y(), 6, height).contains(pos);
    };
    for (int i = AttendanceSchedule::BoundaryCount - 1; i >= 0; --i) {
        if (!hits(i))
            continue;
        if (secondPass && m_boundaries[i] == AttendanceSchedule::MaxValue) {
            // At 24:00 the handles of a day lie on each other: the earliest
            // one is the one that can still move.
            for (int j = 0; j < AttendanceSchedule::BoundaryCount; ++j) {
                if (hits(j))
                    return j;
            }
        }
        return i;
    }
    return -1;
}

void ktAttendanceScheduleFrame::restoreResizeCursor()
{
    if (m_cursorSet && scheduleResizeCursorShown())
        QApplication::restoreOverrideCursor();
    m_cursorSet = false;
}

void ktAttendanceScheduleFrame::mousePressEvent(QMouseEvent *event)
{
    m_dragging = true;
    event->accept();
}

void ktAttendanceScheduleFrame::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_dragging) {
        const int before = m_selected;
        m_selected = handleAt(event->pos(), true);
        if (m_selected >= 0) {
            if (!scheduleResizeCursorShown()) {
                QApplication::setOverrideCursor(Qt::SizeHorCursor);
                m_cursorSet = true;
            }
        } else {
            restoreResizeCursor();
        }
        if (before != m_selected)
            update();
        event->accept();
        return;
    }
    const int i = m_selected;
    if (i < 0)
        return;
    const double dx = event->pos().x() - m_handlePoints.value(i).x();
    if (std::fabs(dx) < m_cw)
        return;
    int *day = m_boundaries.data() + (i / 4) * 4;
    const int k = i % 4;
    const int proposed = day[k] + (dx > 0 ? 1 : -1);
    int lo = 0;
    int hi = 0;
    AttendanceSchedule::allowedRange(day, m_flags, k, &lo, &hi);
    if (proposed < lo || proposed > hi)
        return;
    day[k] = proposed;
    AttendanceSchedule::followBoundary(day, m_flags, k);
    update();
    event->accept();
}

void ktAttendanceScheduleFrame::mouseReleaseEvent(QMouseEvent *event)
{
    m_dragging = false;
    if (m_selected < 0)
        return;
    const int before = m_selected;
    m_selected = -1;
    if (handleAt(event->pos(), false) == before) {
        m_selected = before;
        return;
    }
    restoreResizeCursor();
    update();
}

void ktAttendanceScheduleFrame::leaveEvent(QEvent *event)
{
    if (!m_dragging && m_selected >= 0) {
        m_selected = -1;
        restoreResizeCursor();
        update();
    }
    QFrame::leaveEvent(event);
}

void ktAttendanceScheduleFrame::resizeEvent(QResizeEvent *event)
{
    m_backgroundDirty = true;
    QFrame::resizeEvent(event);
}

void ktAttendanceScheduleFrame::buildBackground()
{
    m_backgroundDirty = false;
    const int w = width();
    const int h = height();
    const int o = headerBottom();
    const int t = gridLeft();
    QPixmap pixmap(size());
    QPainter painter(&pixmap);
    painter.setRenderHints(QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
    painter.setFont(QFont(QStringLiteral("Verdana"), 7));

    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(214, 226, 236));
    painter.drawRect(pixmap.rect());

    const QPen grey(QColor(135, 135, 135));
    painter.setPen(grey);
    painter.setBrush(Qt::NoBrush);
    painter.drawLine(0, 0, w, 0);
    painter.drawLine(0, 0, 0, h);
    painter.drawLine(0, h - 1, w, h - 1);
    painter.drawLine(0, o, w, o);
    painter.drawLine(w - 1, 0, w - 1, o);
    painter.drawLine(t, o, t, h);

    m_rh = double(h - o) / 27.0;
    m_cw = double(w - t) / 48.0;

    const QFontMetrics metrics(painter.font());
    for (int i = 0; i <= 12; ++i) {
        const QString text = QStringLiteral("%1h").arg(2 * i);
        const QRect bounds = metrics.boundingRect(text);
        const int tw = bounds.width();
        const int th = bounds.height();
        const int y = o - int((o - th) / 2) - 2;
        int x = 0;
        if (i == 0)
            x = t;
        else if (i == 12)
            x = int(t + 48 * m_cw - tw - 2);
        else
            x = int(t + 4 * m_cw * i - int(tw / 2));
        painter.drawText(x, y, text);
    }

    QPen dashed = grey;
    dashed.setStyle(Qt::DashLine);
    for (int d = 0; d < 7; ++d) {
        painter.save();
        painter.translate(t, int(o + 4 * m_rh * d));
        painter.setPen(grey);
        painter.setBrush(Qt::white);
        painter.drawRect(0, 0, w - t - 1, int(3 * m_rh - 1));
        for (int j = 1; j <= 23; ++j)
            painter.drawLine(QPointF(2 * m_cw * j, 3 * m_rh), QPointF(2 * m_cw * j, -3));
        painter.setPen(dashed);
        for (int j = 0; j <= 23; ++j)
            painter.drawLine(QPointF(2 * m_cw * j + m_cw, 3 * m_rh), QPointF(2 * m_cw * j + m_cw, 0));
        painter.restore();
    }
    painter.end();
    m_background = pixmap;
}

void ktAttendanceScheduleFrame::paintEvent(QPaintEvent *event)
{
    Q_UNUSED(event);
    if (m_backgroundDirty)
        buildBackground();
    if (m_background.isNull())
        return;
    QPixmap canvas = m_background;
    QPainter painter(&canvas);
    painter.setRenderHint(QPainter::Antialiasing);
    const int o = headerBottom();
    const int t = gridLeft();
    const double rh = m_rh;
    const double cw = m_cw;
    int first = 0;
    int last = 0;
    for (int n = 1; n <= 3; ++n) {
        if (m_flags[n - 1]) {
            if (first == 0)
                first = n;
            last = n;
        }
    }
    for (int d = 0; d < 7; ++d) {
        const int bandTop = int(o + 4 * rh * d);
        const int *day = m_boundaries.data() + 4 * d;
        painter.save();
        painter.translate(t, bandTop);
        painter.setPen(Qt::NoPen);
        if (first != 0) {
            const int top = int(rh - 2);
            const int bottom = int(2 * rh + 2);
            const double rx = cw / 2;
            const double ry = rh / 2 + 2;
            const double cy = 1.5 * rh;
            for (int n = 1; n <= 3; ++n) {
                const int e = day[n - 1];
                const int dEnd = day[n];
                if (e == dEnd)
                    continue;
                painter.setBrush(scheduleLevelColours[n - 1]);
                int left = int(e * cw);
                int right = int(dEnd * cw);
                if (n == first) {
                    painter.drawEllipse(QPointF(e * cw + cw / 2, cy), rx, ry);
                    left = int(e * cw + cw / 2);
                }
                if (n == last) {
                    painter.drawEllipse(QPointF(dEnd * cw - cw / 2, cy), rx, ry);
                    right = int(dEnd * cw - cw / 2);
                }
                painter.drawRect(QRect(QPoint(left, top), QPoint(right, bottom)));
            }
        }
        painter.setBrush(Qt::white);
        for (int k = 0; k < 4; ++k) {
            const int i = 4 * d + k;
            const int b = day[k];
            m_handlePoints.insert(i, QPoint(int(t + b * cw), int(bandTop + rh / 4)));
            painter.setPen(i == m_selected ? QColor(255, 0, 0) : QColor(0, 0, 0));
            painter.drawEllipse(QPointF(b * cw, 2), 2, 2);
            painter.drawEllipse(QPointF(b * cw, 3 * rh - 2), 2, 2);
            painter.drawLine(QPointF(b * cw, 6), QPointF(b * cw, 3 * rh - 6));
        }
        painter.restore();
    }
    painter.end();
    QPainter widgetPainter(this);
    widgetPainter.drawPixmap(0, 0, canvas);
}
