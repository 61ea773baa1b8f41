#pragma once

#include <QPoint>

// The cross-count rule editor of the occupancy scenes. For now it holds the
// integer geometry that every rule editor shares: arrow strokes, hit tests of
// quadrilaterals, the convexity check the devices' rules must pass, and the
// frame of a counting line. Their arithmetic (pi as 3.1415, the precision of
// each step, truncation toward zero, which edge ends count) is kept exactly,
// because rules drawn and checked with it are stored on the devices.
class ktSceneCCountWidget
{
public:
    // point turned about centre by angleDegrees (counter-clockwise on screen).
    static void rotatePoint(QPoint point, QPoint centre, double angleDegrees, QPoint &result);
    // Even-odd crossing test of p against the quadrilateral c1-c2-c3-c4.
    static bool isPointInQuad(QPoint p, QPoint c1, QPoint c2, QPoint c3, QPoint c4);
    // Both diagonals separate the other two corners strictly.
    static bool isConvexQuad(QPoint c1, QPoint c2, QPoint c3, QPoint c4);
    // A point of the line's own frame back in the coordinates of its ends.
    static void lineFrameToWidget(QPoint lineEnd1, QPoint lineEnd2, QPoint framePoint, QPoint &result);
    // A point into the frame of the line from lineEnd1 to lineEnd2.
    static void widgetToLineFrame(QPoint lineEnd1, QPoint lineEnd2, QPoint point, QPoint &result);
};
