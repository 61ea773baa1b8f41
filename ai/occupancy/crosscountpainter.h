#pragma once

#include <QJsonObject>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>

class CrossCountEngine;
struct CrossCountFrame;
class QPainter;
class QPixmap;

// How both cross-count editors paint a channel's rule over its picture: the
// counting line with its side letters A and B and the direction arrow, the
// rule's badge with the check box that selects it, the area, the handles of
// a selected rule and the warning for an area that is not convex. The
// painter tells the mouse engine that a rule is on screen (ruleDrawn) and
// where its check box lies (selectBoxRect). Everything is in picture pixels.
namespace CrossCountPainter {

// The two points 30 pixels to each side of the line's midpoint that carry
// the letters "A" and "B".
struct SidePoints
{
    QPoint a;
    QPoint b;
};
SidePoints sidePoints(QPoint end1, QPoint end2);

// The arrow of a rule type: "A->B" from the midpoint to the B point,
// "B->A" to the A point, nothing for any other type.
struct Arrow
{
    bool shown = false;
    QPoint from;
    QPoint tip;
    QPoint head1;
    QPoint head2;
};
Arrow arrowFor(QPoint middle, const SidePoints &sides, const QString &ruleType);

// The badge at line end 1, toward the picture's centre: the 17 x 17 check
// box, the circle beside it (its rectangle normalised) and the baseline
// position of the digit.
struct Badge
{
    QRect box;
    QRect circle;
    QPoint digit;
};
Badge badgeAt(QPoint end1, const QSize &picture);

// A painter over the picture: "Arial" 12, antialiasing, translated to
// origin, clipped to the picture, the picture drawn first.
void beginPaint(QPainter &painter, const QPixmap &picture, QPoint origin);

// Where the warning for an area that is not convex stands, in picture
// pixels: its clip and the baseline start of its text. By default the
// 30-pixel band above the picture.
struct WarningPlace
{
    QRect clip{0, -30, 500, 30};
    QPoint baseline{0, -5};
};

// The rule object's line, letters, arrow, badge, area, handles and warning
// (after beginPaint). Nothing is drawn while the frame is not usable or the
// line has no length; badge, area and warning wait until no new line is
// being drawn.
void paintRule(QPainter &painter, CrossCountEngine &engine, const QJsonObject &rule, const CrossCountFrame &frame,
               const WarningPlace &warning = WarningPlace());

} // namespace CrossCountPainter
