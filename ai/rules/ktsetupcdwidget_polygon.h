#pragma once

#include "ai/rules/aisetuppage.h"
#include "ai/rules/rulecanvas.h"

#include <QJsonObject>
#include <QPoint>

#include <array>

class QPainter;
class QPixmap;

// The eight corners of a CD or QD rule polygon ("rule_rect" "x1" ... "y8")
// in device coordinates, corner k at index k - 1. A missing member reads as 0.
struct RulePolygon
{
    static constexpr int CornerCount = 8;
    std::array<QPoint, CornerCount> corners{};

    // The polygon of a rule object (its "rule_rect").
    static RulePolygon of(const QJsonObject &rule);
    // The rule object with its "rule_rect" set to these corners; its other
    // members, and members of "rule_rect" beyond the corners, stay.
    QJsonObject appliedTo(QJsonObject rule) const;
    // "x1", "y1", "x2" and "y2" all 0: no polygon drawn.
    bool absent() const;
    // No two edges that share no corner cross.
    bool simple() const;
    // The rule object as the device is to get it: a polygon whose edges
    // cross goes as sixteen zeros.
    static QJsonObject forDevice(const QJsonObject &rule);
};

// The mouse editing and painting of one eight-corner polygon over a channel
// picture: the rule canvas's machinery with eight corners, moving the whole
// polygon as drag mode 9. Like the rule canvas it keeps no geometry; the
// polygon lives in the channel records under "rule_info".
class PolygonCanvas : private RuleCanvas
{
public:
    using RuleCanvas::drawingNew;
    using RuleCanvas::cornerCount;
    // -1 nothing under way; 0 placing a new polygon; 1 to 8 dragging that
    // corner; 9 moving the whole polygon.
    using RuleCanvas::dragMode;
    using RuleCanvas::pressPoint;
    using RuleCanvas::currentPoint;
    using RuleCanvas::lastPoint;
    using RuleCanvas::ruleSelected;
    using RuleCanvas::ruleComplete;
    using RuleCanvas::selectBox;
    using RuleCanvas::pictureOrigin;
    using RuleCanvas::pictureArea;
    using RuleCanvas::beginPaint;
    using RuleCanvas::resetSelection;

    static constexpr int WholeMove = 9;

    // A press at picture pixel p inside the frame. Returns true when the
    // polygon changed (write it back).
    bool press(QPoint p, RulePolygon &polygon, const RuleFrame &frame);
    // A move at picture pixel p far enough from the last processed point:
    // applies it by dragMode. Returns true while an edit is under way.
    bool drag(RulePolygon &polygon, const RuleFrame &frame);
    // The end of a placement (eighth corner), a corner drag or a whole move.
    void release();

    // The page's handlers: the page position converted by the origin of the
    // last paint, the channel's record read and written back. Each returns
    // true when the page is to repaint. Nothing is handled while the frame
    // is not usable, outside the picture, or for a channel without a
    // record; gateClosed (full-screen detection) ignores a press while
    // nothing is being placed or dragged.
    bool pressOnPage(QPoint pagePos, AiSetupPage::GetMap &map, const QString &channel, const RuleFrame &frame,
                     bool gateClosed);
    bool moveOnPage(QPoint pagePos, AiSetupPage::GetMap &map, const QString &channel, const RuleFrame &frame);

    // Edges, handles, the select box at corner 1 with its label and check
    // mark, and the warning above the picture for a polygon whose edges
    // cross. Sets ruleComplete and selectBox when all eight edges were drawn.
    void paintPolygon(QPainter &painter, const RulePolygon &polygon, const RuleFrame &frame);
};
