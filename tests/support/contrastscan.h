#pragma once

// Measures how well every visible text of a window reads: the contrast
// between the colour its glyphs are painted in and what is painted behind
// them, on the window's own rendering (style sheets paint sub-controls
// without touching the palette, so the palette tells nothing).
//
// Labels, buttons, group titles and tab texts are painted twice, once with
// their text and once without (a tab or group title keeps a blank of the
// same width, so nothing moves); the pixels that differ are the text's, and
// the highest contrast between the two paintings at those pixels is the
// contrast of the glyphs' core. A header section's text cannot be blanked:
// its most frequent colour is the background, the most contrasting colour
// that covers a few pixels the text. Texts not painted anywhere (hidden,
// covered by a sibling, scrolled out of a viewport) are not measured;
// disabled controls are not either (their dimmed look says "not now").
#include <QColor>
#include <QJsonObject>
#include <QList>
#include <QString>

class QWidget;

struct ContrastFinding
{
    QString page;
    // The object names from the window down, joined by "/" ("" for unnamed).
    QString path;
    QString className;
    QString text;
    double ratio = 0;
    QColor textColour;
    QColor background;

    QJsonObject toJson() const;
    static ContrastFinding fromJson(const QJsonObject &json);
    // "page: path (class) \"text\" 1.2:1 #f0f0f0 on #ffffff"
    QString describe() const;
};

namespace ContrastScan {

// Below this a text does not read (large or small).
constexpr double kMinimumRatio = 3.0;

// Every text of the window measured, in widget order; with a root, only the
// texts of that part of the window.
QList<ContrastFinding> measureWindow(QWidget *window, const QString &page, QWidget *root = nullptr);
// Those of them below kMinimumRatio.
QList<ContrastFinding> failing(const QList<ContrastFinding> &measured);

} // namespace ContrastScan
