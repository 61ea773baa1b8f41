#pragma once

#include "localrecord/files/widget_menu_openvideo_zoom.h"
#include "widgets/dialogs/widget_dialogbase.h"
#include "widgets/overridecursorguard.h"
#include "widgets/video/fisheyecombtype.h"

#include <QHash>
#include <QMap>
#include <QModelIndex>
#include <QPoint>
#include <QString>
#include <QStringList>
#include <QTimer>

class KTFisheyeModeWidget;
class KtVolumeWidget;
class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QMimeData;
class QSlider;
class QUrl;
class SSToolButton;
class Widget_Video;
class ktPlayerListItem;

// The content of the "video player" window: plays local record files one at
// a time from a list beside the picture, with play and pause, stop, speeds
// from 1/16 to 16 times, single frame, a position slider with the elapsed and
// total time, snapshot, sound, digital zoom and a fisheye view. The play
// engine decodes and renders; the file's kind (its first bytes) picks the
// engine's player and is passed as the vendor type of every call.
class Widget_Menu_OpenVideo : public Widget_DialogBase
{
    Q_OBJECT
public:
    // Play states: what the controls offer.
    enum PlayState { Playing = 0, Stopped = 1, Paused = 2, Stepped = 3 };

    explicit Widget_Menu_OpenVideo(QWidget *parent = nullptr);
    ~Widget_Menu_OpenVideo() override;

    // Lists one file (once per exact path); the first file listed while
    // nothing plays becomes current and plays.
    void addFile(const QString &path);
    // Lists what a file or folder dialog returned: each folder's entries and
    // each file that pass the dialogs' name test.
    void addChosenPaths(const QStringList &paths);
    void exitZoom();

    // The speed label's text and the operation sent for a speed index (1..9,
    // 5 normal; any other index counts as 5).
    static QString speedLabelText(int index);
    static QString speedOperationText(int index);
    // The name tests: the dialogs take any name containing a record
    // extension, a drop only a file whose suffix is one (both case-sensitive).
    static bool passesDialogTest(const QString &text);
    static bool passesDropTest(const QString &fileName);
    // The local file a dropped URL names; empty for anything not local.
    static QString droppedFilePath(const QUrl &url);
    // The engine's draw callback: outlines the zoom selection being dragged.
    static void playerDrawCallback(void *context);

    // State, as the controls and the engine see it.
    int playState() const { return m_playState; }
    int speedIndex() const { return m_speedIndex; }
    int fileKind() const { return m_fileKind; }
    void *playHandle() const { return m_playHandle; }
    bool isSoundOn() const { return m_soundOn; }
    bool isZoomMode() const { return m_zoomMode; }
    bool isFisheyeMode() const { return m_fisheyeMode; }
    bool isListHidden() const { return m_listHidden; }
    QStringList filePaths() const { return m_filePaths; }
    QString lastPlayedText() const { return m_lastPlayedText; }
    const Widget_Menu_OpenVideo_Zoom &zoomState() const { return m_zoom; }
    QTimer *positionTimer() { return &m_positionTimer; }
    QTimer *searchTimer() { return &m_searchTimer; }
    Widget_Video *videoSurface() const { return m_video; }
    // A button by the name the form gave it ("playBtn", "zoomBtn", ...); the
    // buttons' object names are the style sheet's "previewCtrBtn".
    QWidget *formControl(const QString &formName) const { return m_formControls.value(formName); }

public slots:
    void play();
    void pause();
    void stop();
    void slow();
    void fast();
    void single_step();
    void sound();
    void capture();
    void OnTimer();
    void videoSliderPressed();
    void videoSliderReleased();
    void setSoundResp(bool bOpen);
    void setVolumeResp(int value);
    void itemDoubleClicked();
    void closeRsp();

    void SelectFileDir();
    void addNewFile();
    void clearAllItems();
    void hideListWidget();
    void SearchItem();
    void itemEnterEvent(QModelIndex index);
    void remoteCurItemWidget(QWidget *widget);

    void zoom();
    void hideOrShowFishDlg();
    void setFisheyeModeRsp(FISHEYE_COMB_TYPE_E mode);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void customEvent(QEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    void buildForm();
    void styleButtons();
    void connectControls();
    void setPlayState(int state);
    // {"operation type": operation} to the engine; its result.
    int sendPlayOperation(const QString &operation);
    int applySpeed();
    void stepSpeed(bool faster);
    void showPlayedTime(const QString &text);
    void showPlayedSeconds(quint32 seconds);
    void showPosition(qint64 elapsed, qint64 total);
    void setSurfaceRender(bool on);
    QString currentPath() const;
    // The first dropped URL that passes the drop test, when the pointer is
    // over the picture; empty otherwise.
    QString acceptableDrop(const QMimeData *mime, const QPoint &position) const;
    // Folders in the file system's order, files as they are.
    void addFolderEntries(const QString &folder);

    // Zoom and fisheye mouse on the picture.
    void zoomMouseEvent(QEvent *event);
    void fisheyeMouseEvent(QEvent *event);
    void sendViewArea();
    void publishSelection();

    // State.
    int m_fileKind = 0;
    int m_speedIndex = 5;
    quint32 m_totalLength = 0;
    int m_playState = Stopped;
    bool m_listHidden = true;
    bool m_timerWasRunning = false;
    bool m_soundOn = false;
    bool m_zoomMode = false;
    bool m_paused = false;
    bool m_singleStep = false;
    bool m_fisheyeMode = false;
    QString m_endText;
    QString m_beginText;
    QString m_lastPlayedText;
    QStringList m_filePaths;
    QMap<QListWidgetItem *, ktPlayerListItem *> m_rowMap;
    QTimer m_positionTimer;
    QTimer m_searchTimer;
    void *m_playHandle = nullptr;
    int m_sliderDragValue = 0;
    QModelIndex m_enteredIndex;
    QHash<QString, QWidget *> m_formControls;
    Widget_Menu_OpenVideo_Zoom m_zoom;
    QPoint m_fisheyePressPoint;
    QPoint m_fisheyeLastPoint;
    OverrideCursorGuard m_cursor;

    // Form.
    KTFisheyeModeWidget *m_fisheyePanel = nullptr;
    Widget_Video *m_video = nullptr;
    QLineEdit *m_searchEdit = nullptr;
    QListWidget *m_list = nullptr;
    QFrame *m_buttonPanel = nullptr;
    QSlider *m_slider = nullptr;
    SSToolButton *m_addRecFile = nullptr;
    SSToolButton *m_openRecDir = nullptr;
    SSToolButton *m_clearRecFiles = nullptr;
    SSToolButton *m_showOrHideBtn = nullptr;
    SSToolButton *m_slowBtn = nullptr;
    SSToolButton *m_playBtn = nullptr;
    SSToolButton *m_stopBtn = nullptr;
    SSToolButton *m_fastBtn = nullptr;
    SSToolButton *m_singleStepBtn = nullptr;
    SSToolButton *m_fishBtn = nullptr;
    QLabel *m_speedLabel = nullptr;
    KtVolumeWidget *m_volume = nullptr;
    SSToolButton *m_soundBtn = nullptr;
    SSToolButton *m_zoomBtn = nullptr;
    SSToolButton *m_captureBtn = nullptr;
    QLabel *m_timeLabel = nullptr;
};
