#pragma once

#include "core/noticekind.h"

// The generated meta-object code registers the pointer types of slot
// arguments, which needs them complete.
#include "services/alarms/alarm_modelitem.h"
#include "widgets/dialogs/dialog_base.h"

#include <QList>
#include <QPixmap>
#include <QPoint>
#include <QPointer>
#include <QRectF>
#include <QWidget>

#include <functional>

class KTEmap;
class KTEmapObject;
class QMimeData;
class Widget_emap_Object;
class Widget_emap_movePanel;
class ktChannelData;
class widget_emap_thumbnails_preview;

// The canvas of one map: what is in view of the map picture, one icon per
// object of the map (channels and hot regions), and the move pad and the
// overview through which the view is zoomed and panned.
//
// Three coordinate spaces meet here: picture pixels (the source rectangle S
// that is drawn), canvas pixels (the target rectangle T, mouse points, icon
// places) and map coordinates, the 210 x 180 drawing area of the overview onto
// which the whole picture is stretched (object positions, the visible
// rectangle V and a map's saved view).
//
// In edit mode channels are dropped from the e-map tree, hot regions added,
// icons moved, edited and deleted. In preview mode a double click on a channel
// opens its live pane (at most six at once over all canvases), on a hot region
// the linked map, and the icons show the alarms of their channels.
class KTEditEmapWidget : public QWidget
{
    Q_OBJECT
    // Read by the icons: a press in preview mode clears their alarms.
    Q_PROPERTY(bool editMode MEMBER m_bEditMode)

public:
    explicit KTEditEmapWidget(QWidget *parent = nullptr);
    ~KTEditEmapWidget() override;

    // Shows the map in an area of width x height; false without a map.
    bool loadMap(KTEmap *map, int width, int height);
    // The zoom at which the whole picture fits; 0 sizes stand for the
    // canvas's own. Without a picture the fit zoom is 0.
    void computeFitZoom(int width, int height);
    // Places the picture at the current zoom (T) and sizes V to match.
    bool layoutImage(int width, int height);
    // Places the picture (T) for the current V and redraws.
    bool relayoutImage(int width, int height);
    void showPanels(int width);
    // Takes the saved zoom and view of the map and makes its icons.
    bool restoreMapState(int width, int height);
    // Moves every shown icon to its record's place for the current T and V.
    void placeIcons();

    // A canvas point in map coordinates, and a map point's icon corner (the
    // icon's reference point lies 20 px right and below its top-left corner).
    QPointF toMapPoint(const QPointF &canvasPoint) const;
    QPoint iconCorner(double mapX, double mapY) const;
    // Places the channel a drop from an e-map tree names at the canvas point
    // (in T, edit mode); false when nothing was placed.
    bool dropChannel(const QObject *source, const QMimeData *mime, const QPoint &point);
    // Whether a picture was read; without one there is no zoom and no pan.
    bool hasImage() const { return !m_image.isNull(); }

    // Edit mode (true) or preview mode; leaving preview mode closes this
    // canvas's live panes.
    void setEditMode(bool edit);
    // Closes this canvas's live panes (they go with their map view too).
    void closePreviewDialogs();
    // Live channel panes open over all canvases.
    static int previewDialogCount();
    QList<Dialog_Base *> previewDialogs() const;
    QList<Widget_emap_Object *> icons() const;
    Widget_emap_Object *selectedIcon() const;
    KTEmap *emap() const { return m_pEmap; }

    bool m_bEditMode = true;
    Widget_emap_movePanel *m_pMovePanel = nullptr;
    widget_emap_thumbnails_preview *m_pThumbnails = nullptr;
    QRectF m_targetRect;
    QRectF m_sourceRect;
    QPixmap m_image;
    double m_fitZoom = 0;
    double m_zoom = 1.0;
    QPoint m_panAnchor;

    // Answers the modal dialogs (hot region chooser, object editor, delete
    // confirmation) in place of the user; unset, they run in a frame.
    DialogRunner m_runDialog;
    // Makes the content of a channel's live pane; unset, a KTPreviewVideoForEmap.
    std::function<QWidget *(ktChannelData *)> m_makePreview;

signals:
    void onDbClickRegion(KTEmap *pEmap);
    void showEditEmapObjectButton(bool editMode, int objectType);
    void pressEmaoObjectReq(qulonglong channelId);

public slots:
    void saveStateToDB();
    void updateEditEmapRes();
    void forwordToLeft();
    void forwordToUp();
    void forwordToDown();
    void forwordToRight();
    void fullScreen();
    void largerres();
    void smaller();
    void valueChangedRes(int value);
    void clearAllAlarm();
    void ProcessEmapObjectPress();
    void ProcessEmapObjectDBPress();
    void modifyEmapObject();
    void deleteEmapObject();
    void deleteEmapObject(int type, int ChID);
    void delDialog();
    void processArrivedAlarm(alarm_modelitem *alarm, qulonglong chID);
    void processClearAllAlarmReq();
    void updateEmapObjectName(QString name);
    void updateEmapObjectColor(QString colorName);
    void updateEmapObjectBackGroundColor(QString colorName);
    void updateEmapObjectPic(int picType);
    void onTreeChannelResp(qulonglong chId);
    void addHotRegion();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    void customEvent(QEvent *event) override;

private:
    // T for the current zoom by the layout rules; false when the picture is
    // equal to the area on one side and larger on the other (T stays).
    void placeTarget(int width, int height, bool *fits);
    void setSliderValue(int value);
    // The icon of a record, made a child of the canvas with its record
    // (which it then owns) and connected; not yet listed or shown.
    Widget_emap_Object *makeIcon(KTEmapObject *record);
    void selectIcon(Widget_emap_Object *icon, bool markSelected);
    void clearSelection();
    // Takes away the icons of a channel the tree removed.
    void removeChannelIcons(qulonglong channelId);
    void setChannelMark(ktChannelData *channel, bool onMap);
    void finishHotRegions(QList<KTEmap *> candidates);
    void openPreview(ktChannelData *channel);
    // Runs content modally; done sees the result while the content lives.
    int runModal(QWidget *content, const QString &title, const std::function<void(int)> &done);
    static void showNotice(int textId, NoticeKind kind);
    bool inOverviewArea(const QPoint &point) const;
    QRectF visibleRect() const;

    KTEmap *m_pEmap = nullptr;
    bool m_hotRegionQueryPending = false;
    QList<QPointer<Dialog_Base>> m_previewDialogs;
};
