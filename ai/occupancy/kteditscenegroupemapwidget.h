#pragma once

#include <QColor>
#include <QList>
#include <QPixmap>
#include <QPointer>
#include <QRectF>
#include <QString>
#include <QWidget>

class QToolButton;
class Widget_emap_movePanel;
class ktEditScene_thumbnails_preview;
class ktEditSceneObject;
class ktSceneSingleEmap;

// The marker of one camera on a group map: the hot-spot ball with the name
// under it, corner marks while selected. A left press asks the map view to
// select it; everything else (moves, other buttons, double clicks) goes on
// to the view, which drags the selected marker.
class ktEditScene_emap_Object : public QWidget
{
    Q_OBJECT
public:
    explicit ktEditScene_emap_Object(ktEditSceneObject *record, QWidget *parent = nullptr);

    void select();
    void deselect();
    bool isSelected() const { return m_selected; }
    ktEditSceneObject *emapObject() const { return m_record; }
    QString name() const { return m_name; }
    // The name as the marker draws it.
    QString shownName() const;
    QWidget *pictureArea() const { return m_Emapobject; }

signals:
    void eMapObjectPress();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void paintMarker();

    QWidget *m_Emapobject = nullptr;
    bool m_selected = false;
    QPointer<ktEditSceneObject> m_record;
    QString m_name;
    QColor m_textColor{QStringLiteral("Black")};
    QColor m_labelBackground{QStringLiteral("White")};
};

// The overview of a group map. Its 320 x 180 area is the display space in
// which hot spots and the viewport V are given; V is the part of the map the
// view shows. The map view keeps it hidden; it also holds the view's markers
// (and deletes them with the next map) and the selected one.
class ktEditScene_thumbnails_preview : public QWidget
{
    Q_OBJECT
public:
    explicit ktEditScene_thumbnails_preview(QWidget *parent = nullptr);

    // A new map: the old markers deleted, none selected, the thumbnail read
    // from the holder's picture, V the whole area.
    void setEmap(ktSceneSingleEmap *holder);
    // A new picture: kept in the holder as it is and marked as changed.
    void setImageData(const QByteArray &imageFile);
    // Sizes V to w x h and shifts it by (dx, dy), inside the area; both sizes
    // 0 make V the whole area. Tells the view in every case.
    void setViewRect(double w, double h, double dx, double dy);
    // Tells the view to show V again and repaints.
    void refreshView();
    QWidget *thumbnailArea() const { return m_Fullwidget; }
    QToolButton *toggleButton() const { return emapHideShowBtn; }

    QRectF viewRect() const { return m_viewRect; }
    void setViewRectDirect(const QRectF &view) { m_viewRect = view; }
    QList<ktEditScene_emap_Object *> markers() const { return m_markers; }
    void addMarker(ktEditScene_emap_Object *marker);
    ktEditScene_emap_Object *selectedMarker() const { return m_selected; }
    void setSelectedMarker(ktEditScene_emap_Object *marker) { m_selected = marker; }

signals:
    void updateEditEmapRequest();

public slots:
    void showPanel(bool checked);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void paintArea();
    bool dragViewRect(QEvent *event);

    QToolButton *emapHideShowBtn = nullptr;
    QWidget *m_Fullwidget = nullptr;
    QPointer<ktSceneSingleEmap> m_holder;
    QRectF m_viewRect;
    QPixmap m_thumbnail;
    QList<ktEditScene_emap_Object *> m_markers;
    ktEditScene_emap_Object *m_selected = nullptr;
    int m_lastX = -1;
    int m_lastY = -1;
};

// The map view of a group map: the picture at a zoom between 0.2 and 2.0
// (driven through the pad's slider), panned with the pad, the mouse or the
// overview's viewport, and one marker per camera. In edit mode the selected
// marker follows the mouse inside the picture.
class ktEditSceneGroupEmapWidget : public QWidget
{
    Q_OBJECT
public:
    explicit ktEditSceneGroupEmapWidget(QWidget *parent = nullptr);

    // Shows the holder's map at the holder's zoom (the fit zoom when it has
    // none) with a new set of markers. A picture that does not decode shows
    // nothing and no pad.
    void setEmap(ktSceneSingleEmap *holder);
    // Replaces the picture by a file the operator chose; the markers stay.
    // False, with nothing changed, when the bytes are not a picture.
    bool AddEmapImage(const QByteArray &imageFile);

    // The zoom at which the whole picture fits w x h; 0 without picture.
    void caculateComparedRate(int w, int h);
    void initZoom();
    void loadHotSpots();
    // T for the current zoom in w x h (0, 0: the view's size) and V sized to
    // the visible fraction.
    void applyZoom(int w, int h);
    // Every shown marker at its record's place for the current T and V.
    void placeHotSpots();

    void setEditMode(bool edit) { m_editMode = edit; }
    bool editMode() const { return m_editMode; }

    ktSceneSingleEmap *holder() const { return m_holder; }
    Widget_emap_movePanel *movePanel() const { return m_pMovePanel; }
    ktEditScene_thumbnails_preview *thumbnails() const { return m_pThumbnails; }
    const QPixmap &pixmap() const { return m_pixMap; }
    QRectF targetRect() const { return m_targetRect; }
    QRectF sourceRect() const { return m_sourceRect; }
    double compareRate() const { return m_compareRate; }
    double zoom() const { return m_zoom; }
    QList<ktEditScene_emap_Object *> markers() const;
    ktEditScene_emap_Object *selectedMarker() const;
    // For tests and the wiring: T as the drawing sees it.
    void setTargetRect(const QRectF &target) { m_targetRect = target; }

public slots:
    void updateEditEmapRes();
    void forwordToLeft();
    void forwordToUp();
    void forwordToDown();
    void forwordToRight();
    void fullScreen();
    void largerres();
    void smaller();
    void valueChangedRes(int value);
    void ProcessEmapObjectPress();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;

private:
    void createPanels();
    void setSliderValue(int value);
    void placeTarget(int w, int h, bool *fits);
    bool inPreviewCorner(const QPoint &point) const;
    void movePreviewToCorner();

    QPointer<ktSceneSingleEmap> m_holder;
    Widget_emap_movePanel *m_pMovePanel = nullptr;
    ktEditScene_thumbnails_preview *m_pThumbnails = nullptr;
    QPixmap m_pixMap;
    QRectF m_targetRect;
    QRectF m_sourceRect;
    double m_compareRate = 0;
    double m_zoom = 1.0;
    int m_dragX = -1;
    int m_dragY = -1;
    bool m_editMode = false;
};
