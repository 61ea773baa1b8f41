#pragma once

#include <QList>
#include <QPixmap>
#include <QPoint>
#include <QRectF>
#include <QWidget>

class KTEmap;
class QToolButton;
class Widget_emap_Object;

// The overview in the map canvas's bottom-right corner: the whole map
// stretched into a 210 x 180 drawing area with the visible rectangle V on it.
// The drawing area defines the map coordinates in which object positions and
// a map's saved view are stored. Dragging V pans the map. The overview also
// holds the canvas's icons and its selected icon, and stores icon positions.
class widget_emap_thumbnails_preview : public QWidget
{
    Q_OBJECT
public:
    explicit widget_emap_thumbnails_preview(QWidget *parent = nullptr);

    // Shows the map: no selected icon, V the overview's own rectangle, the
    // thumbnail read from the map's picture.
    void setEmap(KTEmap *map);
    // Tells the canvas that V changed and repaints the drawing area.
    void requestUpdate();
    QWidget *drawingArea() const { return m_Fullwidget; }
    // Resizes V to w x h and shifts it by (dx, dy), kept inside the drawing
    // area; both sizes 0 make V the whole drawing area.
    void adjustVisibleRect(double w, double h, double dx, double dy);
    // Places the icon's record at V's origin plus (dx, dy) and writes it to
    // the database; nothing for offsets (0, 0) or a negative offset.
    void storeIconPosition(double dx, double dy, Widget_emap_Object *icon);

    QToolButton *toggleButton() const { return toolButton; }

    QRectF m_visibleRect;
    QPoint m_dragAnchor;
    Widget_emap_Object *m_pSelectedIcon = nullptr;
    QList<Widget_emap_Object *> m_icons;
    KTEmap *m_pEmap = nullptr;
    QPixmap m_thumbnail;

signals:
    void updateEditEmapRequest();

public slots:
    // Hides a shown drawing area and shows a hidden one (the argument is not
    // looked at); the overview keeps its size.
    void showPanel(bool checked);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void paintDrawingArea();
    bool dragVisibleRect(QEvent *event);

    QToolButton *toolButton = nullptr;
    QWidget *m_Fullwidget = nullptr;
};
