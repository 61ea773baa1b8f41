#pragma once

#include <QJsonObject>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QVariantMap>

#include <array>

// The coordinate spaces one mouse or paint event of a cross-count editor
// sees: the device's bounds of the counting line and of the area, and the
// picture they are drawn over. Bounds come from the device, so every
// conversion forms its product in 64 bits, and nothing is converted unless
// all four bounds and both picture sides are positive (usable()).
struct CrossCountFrame
{
    int xMaxLine = 0;
    int yMaxLine = 0;
    int xMaxRect = 0;
    int yMaxRect = 0;
    QSize picture;

    // The bounds of a rule's limits ("rule_line" and "rule_rect", each
    // "items" > "x1" / "y1" > "max"; only x1 and y1 stand for their shape).
    static CrossCountFrame of(const QJsonObject &ruleLimits, const QSize &picture);

    bool usable() const;
    // 0 <= x <= width and 0 <= y <= height, both ends included.
    bool holds(QPoint pixel) const;
    // Product first, quotient truncated toward zero.
    QPoint lineToPicture(QPoint device) const;
    QPoint rectToPicture(QPoint device) const;
    QPoint pictureToLine(QPoint pixel) const;
    QPoint pictureToRect(QPoint pixel) const;
    // A pixel shift as a device shift with the area's bounds.
    QPoint shiftToRect(QPoint pixels) const;
    // The point, converted with the area's bounds, lies within 1..width and
    // 1..height.
    bool keepsInside(QPoint device) const;
};

// The geometry of a cross-count rule object: the counting line from end 1 to
// end 2 ("rule_line" "x1" ... "y2") and the area's four corners ("rule_rect"
// "x1" ... "y4", corner k at index k - 1), in device units. A missing member
// reads as 0.
struct CrossCountRule
{
    QPoint end1;
    QPoint end2;
    std::array<QPoint, 4> corners{};

    static CrossCountRule of(const QJsonObject &rule);
    // The rule object with these coordinates; its other members stay.
    QJsonObject appliedTo(QJsonObject rule) const;
    double length() const;
    // All eight area coordinates are 0.
    bool areaEmpty() const;
};

// The mouse editing of one cross-count rule over a channel picture: drawing
// a new counting line (the area is laid out around it when the button goes
// up), dragging one area corner within its quadrant of the line, moving the
// whole rule, and moving one line end with the area following. The engine
// keeps no geometry of its own: it reads the channel record's "rule_info"
// at every event and writes the edit back. Both cross-count editors, the AI
// set-up page and the occupancy scene editor, drive it alike; the member
// names are those the editors' drawing rules speak of.
class CrossCountEngine
{
public:
    // -1 nothing under way; 0 drawing a new line; 1 to 4 moving that area
    // corner; 5 moving the whole rule; 6 and 7 moving line end 1 or 2.
    int dragMode = -1;
    bool drawingLine = false;
    QPoint pressPoint;
    QPoint currentPoint;
    QPoint lastPoint;
    // The area's corners in the line's own frame (origin at its midpoint, x
    // along it, device units), so that they follow the line's ends.
    std::array<QPoint, 4> lineFrameCorners{};
    bool ruleSelected = false;
    // Set by the painter once it shows a finished line.
    bool ruleDrawn = false;
    // The check box beside line end 1, placed by the painter.
    QRect selectBoxRect;
    QPoint pictureOrigin;

    // Smaller moves than this in both axes wait until one axis reaches it.
    static constexpr int MoveThreshold = 4;
    // A freshly drawn line must be at least this long (device units).
    static constexpr int MinimumLength = 200;
    // A corner keeps this far from both axes of the line's frame.
    static constexpr int CornerMargin = 50;
    // Half the laid-out area's width across the line (device units).
    static constexpr int AreaHalfWidth = 75;
    // An end move keeps at least this half length.
    static constexpr int MinimumHalfLength = 100;

    enum class Release {
        Ended,   // nothing was being drawn, or no record to lay it out in
        LaidOut, // the new line got its area
        Refused, // the new line was too short or its area left the picture: clear the rule
    };

    // The handlers over the channel's record (nullptr when the value store
    // has none for the channel), at a position on the page. The mouse does
    // nothing while the frame is not usable or outside the picture. press and
    // move return true when the page is to repaint; the release always asks
    // for one, and the editor clears the rule on Refused.
    bool pressOn(QPoint pagePos, QVariantMap *record, const CrossCountFrame &frame);
    bool moveOn(QPoint pagePos, QVariantMap *record, const CrossCountFrame &frame);
    Release releaseOn(QVariantMap *record, const CrossCountFrame &frame);

    // The same steps on the rule's geometry, at picture pixel p.
    void press(QPoint p, const CrossCountRule &rule, const CrossCountFrame &frame);
    // Records p and tells whether it lies far enough from the last step.
    bool track(QPoint p);
    // Applies the step from lastPoint to currentPoint by dragMode; true when
    // the rule changed. A refused step is used up all the same.
    bool step(CrossCountRule &rule, const CrossCountFrame &frame);
    Release release(CrossCountRule &rule, const CrossCountFrame &frame);

    // No selection, nothing drawn, no check box: a channel was loaded or the
    // rule removed.
    void resetSelection();
    // lineFrameCorners from a loaded rule: whenever its area is not all zero;
    // back to zero otherwise, so that no other channel's corners rebuild it.
    void loadCorners(const CrossCountRule &rule);

    // The 12 x 12 square a press must hit: 6 pixels left of and above the
    // point, 5 right of and below it.
    static QRect handleSquare(QPoint point);
    // The band 7 pixels to each side of the line (above and below for a line
    // within 5 pixels of horizontal, left and right otherwise).
    static std::array<QPoint, 4> lineBand(QPoint end1, QPoint end2);
    // The laid-out area around a line of that length: 0.375 of it along the
    // line to each side of the midpoint, AreaHalfWidth across.
    static std::array<QPoint, 4> laidOutCorners(double length);
    // Whether line-frame point (u, v) may hold corner (1..4): its own quadrant,
    // CornerMargin from both axes, at most halfLength along the line.
    static bool cornerAllowed(int corner, QPoint frame, int halfLength);

    static QJsonObject ruleOf(const QVariantMap &record);
    static void writeBack(QVariantMap &record, const CrossCountRule &rule);
};
