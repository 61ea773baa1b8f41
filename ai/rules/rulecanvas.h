#pragma once

#include "ai/rules/aisetuppage.h"

#include <QJsonObject>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>

#include <array>

class QPainter;
class QPixmap;

// The device's rule coordinate space and the picture it is drawn over, as
// one paint or mouse event sees them. Device values come from the reply, so
// every conversion is formed in 64 bits and is only made while both ranges
// and both picture sides are positive (usable()).
struct RuleFrame
{
    int rangeX = 0;
    int rangeY = 0;
    QSize picture;

    // rangeX and rangeY from a rule's limits ("rule_rect" > "items" > "x1" /
    // "y1" > "max"), with the picture's size.
    static RuleFrame of(const QJsonObject &ruleLimits, const QSize &picture);

    bool usable() const;
    // 0 <= x <= width and 0 <= y <= height, both ends included.
    bool holds(QPoint pixel) const;
    // Product first, quotient truncated toward zero.
    QPoint toPicture(QPoint device) const;
    QPoint toDevice(QPoint pixel) const;
    // A shift in pixels as a shift in device units.
    QPoint shiftToDevice(QPoint pixels) const;
};

// The four corners of a rule quadrilateral ("rule_rect" "x1" ... "y4") in
// device coordinates, corner k at index k - 1. A missing member reads as 0.
struct RuleQuad
{
    std::array<QPoint, 4> corners{};

    // The quadrilateral of a rule object (its "rule_rect").
    static RuleQuad of(const QJsonObject &rule);
    // The rule object with its "rule_rect" set to these corners; its other
    // members stay.
    QJsonObject appliedTo(QJsonObject rule) const;
    // "x1", "y1", "x2" and "y2" all 0: no rule drawn.
    bool absent() const;
    bool convex() const;
    // The rule object as the device is to get it: a quadrilateral that is
    // not convex (also the empty all-zero one) goes as eight zeros.
    static QJsonObject forDevice(const QJsonObject &rule);
};

// The directed line of a rule ("rule_line": end A at "x1", "y1", end B at
// "x2", "y2", device coordinates), as the face-detection page and the
// numbered line-crossing rules draw it, and the marks painted around it, in
// picture pixels. A missing member reads as 0.
struct RuleLine
{
    QPoint a;
    QPoint b;

    static RuleLine of(const QJsonObject &rule);
    // The rule object with its "rule_line" set to these ends; its other
    // members stay.
    QJsonObject appliedTo(QJsonObject rule) const;
    // Both ends on one point (the all-zero line included): no line drawn.
    bool absent() const { return a == b; }

    // The midpoint of two picture points, halves truncated toward zero.
    static QPoint midpoint(QPoint a, QPoint b);
    // The points 30 pixels from the midpoint on either side of the line A-B
    // where the side letters stand: A left of a vertical line and below a
    // horizontal one, whichever end is A; on a slanted line B on the right of
    // the direction from A to B as seen on the screen.
    static void sidePoints(QPoint a, QPoint b, QPoint &pa, QPoint &pb);
    // The point seven eighths of the way from 'from' to 'to', where the arrow
    // head's strokes start.
    static QPoint arrowHeadBase(QPoint from, QPoint to);
    // The 16 x 16 square of the number badge beside the select box at end A,
    // on the side away from A.
    static QRect badgeSquare(QPoint a, const QSize &picture);
    // The baseline origin of the badge's number.
    static QPoint badgeTextOrigin(QPoint a, const QSize &picture);
    // The quadrilateral 7 pixels either side of the line in which a press
    // moves the whole line: left and right of a steep line, above and below a
    // flat one (less than 6 pixels of rise).
    static std::array<QPoint, 4> band(QPoint a, QPoint b);
};

// The mouse editing and painting of one rule quadrilateral over a channel
// picture, shared by the drawing pages. It keeps no geometry: the page reads
// the quadrilateral from its channel record before each call and writes it
// back when a call reports a change. The member names are those the pages'
// drawing rules speak of.
class RuleCanvas
{
public:
    bool drawingNew = false;
    int cornerCount = 0;
    // -1 nothing under way; 0 placing a new quadrilateral; 1 to 4 dragging
    // that corner; 5 moving the whole quadrilateral. Pages with more kinds of
    // rule use further values of their own.
    int dragMode = -1;
    QPoint pressPoint;
    QPoint currentPoint;
    QPoint lastPoint;
    bool ruleSelected = false;
    bool ruleComplete = false;
    QRect selectBox;
    QPoint pictureOrigin;
    // The press that placed the first corner of a new outline is still held:
    // a drag from there spans a rectangle from that corner to the mouse, and
    // the release ends the placement. A press and release without a drag
    // leaves the corners to be placed one by one.
    bool spanning = false;
    bool spanned = false;

    // Moves smaller than this in both x and y since the last processed one
    // are not processed.
    static constexpr int MoveThreshold = 4;

    // A press at picture pixel p inside the frame, on a channel that has a
    // record. Returns true when quad changed (write it back); the page
    // repaints in any case.
    bool press(QPoint p, RuleQuad &quad, const RuleFrame &frame);
    // First half of a move at picture pixel p inside the picture: records it
    // and tells whether it lies far enough from the last processed point.
    bool track(QPoint p);
    // Second half, on a channel that has a record: applies the move to quad
    // by dragMode and advances lastPoint. Returns true when an edit is under
    // way (write quad back); the page repaints in any case.
    bool drag(RuleQuad &quad, const RuleFrame &frame);
    // The end of a placement (fourth corner, or a rectangle spanned by a
    // drag), a corner drag or a whole move.
    void release();
    // A page that places corners itself calls this once the press has put
    // down the first corner of a new outline.
    void firstCornerPlaced() { spanning = cornerCount == 1; spanned = false; }
    // The corners of the rectangle spanned from picture pixel 'from' to 'to',
    // in device units: four corners, or eight with the midpoints of the sides
    // between them, corner 1 at 'from', going round.
    static void spanCorners(QPoint from, QPoint to, QPoint *corners, int count, const RuleFrame &frame);
    // No selection, not complete, no select box: a channel was loaded or the
    // rule deleted. A placement under way goes on.
    void resetSelection();
    // What a new channel picture of that size repaints: the picture's
    // rectangle where the last paint put it, the rule being drawn inside it.
    // The page's controls stay as they are (a page repainted whole at every
    // live picture costs more than decoding it).
    QRect pictureArea(const QSize &picture) const { return QRect(pictureOrigin, picture); }

    // The painter over the picture: "Arial" 12, antialiasing, translated to
    // pictureOrigin, clipped to the picture, the picture drawn first.
    void beginPaint(QPainter &painter, const QPixmap &picture) const;
    // Edges, handles, select box with its label and check mark, and the
    // warning above the picture for a quadrilateral that is not convex.
    // Sets ruleComplete and selectBox when all four edges were drawn.
    void paintQuad(QPainter &painter, const RuleQuad &quad, const RuleFrame &frame);

    // The 17 x 17 select box drawn at a corner toward the picture centre:
    // the signed sides in sx and sy, the normalised square returned.
    static QRect selectBoxAt(QPoint corner, const QSize &picture, int *sx = nullptr, int *sy = nullptr);
    // The red disc with a black rim on a corner of a selected rule.
    static void paintHandle(QPainter &painter, QPoint corner);
    // The yellow check mark inside a select box.
    static void paintCheckMark(QPainter &painter, const QRect &box);
    // The 12 x 12 square around a corner that a press must hit.
    static QRect handleSquare(QPoint corner);

    // The mouse handlers of a page whose one rule quadrilateral lies in its
    // channel records under "rule_info": the page position converted by the
    // origin of the last paint, the channel's record read and written back.
    // Each returns true when the page is to repaint. Nothing is handled while
    // the frame is not usable, outside the picture, or for a channel without
    // a record. gateClosed (a page that can turn its rule off) ignores a
    // press while nothing is being placed or dragged.
    bool pressOnPage(QPoint pagePos, AiSetupPage::GetMap &map, const QString &channel, const RuleFrame &frame,
                     bool gateClosed = false);
    bool moveOnPage(QPoint pagePos, AiSetupPage::GetMap &map, const QString &channel, const RuleFrame &frame);
    // The channel's rule quadrilateral over the picture (after beginPaint).
    void paintRule(QPainter &painter, const AiSetupPage::GetMap &map, const QString &channel, const RuleFrame &frame);

    // The rule object a channel's record keeps under key (an empty object
    // when there is none).
    static QJsonObject ruleOf(const AiSetupPage::GetMap &map, const QString &channel,
                              const QString &key = QStringLiteral("rule_info"));
    // Stores the rule object into the channel's record under key, inserting
    // the record and the key where they are missing.
    static void writeBack(AiSetupPage::GetMap &map, const QString &channel, const QJsonObject &rule,
                          const QString &key = QStringLiteral("rule_info"));

protected:
    // What paintQuad draws, for an outline of count corners (the polygon
    // canvas has eight): wellFormed false shows the warning. The caller has
    // checked that the frame is usable and a rule is drawn.
    void paintOutline(QPainter &painter, const QPoint *corners, int count, bool wellFormed, const RuleFrame &frame);
    // What press, drag and release do, for an outline of count corners
    // whose whole move is drag mode wholeMove. insideOutline tells whether a
    // picture point lies inside the outline of those corners in pixels.
    bool pressCorners(QPoint p, QPoint *corners, int count, int wholeMove, const RuleFrame &frame,
                      bool (*insideOutline)(QPoint p, const QPoint *pixels));
    bool dragCorners(QPoint *corners, int count, int wholeMove, const RuleFrame &frame);
    void releaseCorners(int count);
};
