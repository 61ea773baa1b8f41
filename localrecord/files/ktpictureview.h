#pragma once

#include <QImage>
#include <QList>
#include <QMap>
#include <QPoint>
#include <QRect>
#include <QSet>
#include <QSize>
#include <QStringList>
#include <QWidget>

class QMenu;
class QPainter;
struct FileTileCaption;
class ThumbnailLoader;

// The thumbnail grid of the file manager's search tabs: the found files page
// by page as fixed-size tiles, selected with click, Ctrl+click and a rubber
// band. In records mode a tile shows the record's companion picture (or the
// common cover) with a play button on top. The view only holds the paths;
// the page decides what they mean.
//
// Tiles are read and scaled off the GUI thread; a tile paints empty until its
// image arrives. The images of the shown page are kept by position and dropped
// whenever the page, the layout or the list (by removal) changes.
class KTPictureView : public QWidget
{
    Q_OBJECT
public:
    static constexpr int TileWidth = 186;
    static constexpr int TileHeight = 137;
    static constexpr int Gap = 9;
    static constexpr int PlayButtonSize = 38;

    explicit KTPictureView(QWidget *parent = nullptr);
    ~KTPictureView() override;

    void setDisplayMode(int recordsMode, int category);
    void addPictures(const QStringList &pictures);
    void clearPictures();
    QStringList selectedPictures() const;

    int recordsMode() const { return m_recordsMode; }
    int category() const { return m_category; }
    int rows() const { return m_rows; }
    int cols() const { return m_cols; }
    int curPage() const { return m_curPage; }
    int pageCount() const { return m_pageCount; }
    QStringList pictures() const { return m_pictures; }
    // The caption a tile of the shown page carries: the recording's channel
    // and start in the records mode, none for pictures.
    QString tileCaption(int position) const;
    // Positions on the shown page, in the order selected.
    QList<int> selection() const { return m_selection; }
    // The tile rectangle of a position on the shown page.
    QRect tileRect(int position) const;
    // Tiles of the shown page whose load has ended (drawn or found unloadable).
    int settledTileCount() const { return m_thumbnails.size(); }
    // Tiles of the shown page not yet settled.
    int pendingTileCount() const { return countOnPage() - settledTileCount(); }
    // Reads the tiles' files off the GUI thread (thread count, test decoder).
    ThumbnailLoader *thumbnailLoader() const { return m_loader; }

    QSize minimumSizeHint() const override;

public slots:
    void removePictures(const QStringList &pictures);
    void setCurPage(int curPage);
    void showInFolder(bool checked = false);

signals:
    void pageCountChanged(int pageCount);
    void curPageChanged(int curPage);
    void mouseClicked(const QString &picture);
    void mouseDoubleClicked(const QString &picture);
    void ActionDelFileTrigger();
    void ActionCopyFileTrigger();
    // Every tile of the shown page has settled (drawn or found unloadable).
    void pageLoaded(int curPage);

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    static void drawCaption(QPainter &painter, const QRect &tile, const FileTileCaption &caption);
    int perPage() const { return m_rows * m_cols; }
    int firstOfPage() const { return m_curPage * perPage(); }
    int countOnPage() const;
    int positionAt(const QPoint &point) const;
    void updatePageCount();
    void resetPage();
    void requestThumbnails();
    void thumbnailReady(quint64 generation, int position, const QImage &image);

    int m_rows = 0;
    int m_cols = 0;
    int m_curPage = -1;
    int m_pageCount = 0;
    int m_recordsMode = 0;
    int m_category = 1;
    bool m_pressed = false;
    QPoint m_pressPos;
    QStringList m_pictures;
    QList<int> m_selection;
    QList<QRect> m_tileRects;
    // Settled tiles of the shown page; a null image marks a file that did
    // not load and is not asked for again.
    QMap<int, QImage> m_thumbnails;
    QMenu *m_menu = nullptr;
    ThumbnailLoader *m_loader = nullptr;
    // Raised whenever the cache is emptied, so that late results of an
    // earlier page or layout are dropped.
    quint64 m_generation = 0;
    // Positions of the shown page whose load is under way.
    QSet<int> m_loading;
    QImage m_playButton;
};
