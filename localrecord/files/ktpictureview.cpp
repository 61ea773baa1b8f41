#include "localrecord/files/ktpictureview.h"

#include "core/languagetable.h"
#include "core/skinresource.h"
#include "localrecord/files/localfileslogging.h"
#include "localrecord/files/thumbnailloader.h"
#include "services/filenaming.h"
#include "widgets/dialogs/showinfolder.h"

#include <QAction>
#include <QApplication>
#include <QHelpEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

namespace {

const QSize kTileSize(KTPictureView::TileWidth, KTPictureView::TileHeight);

} // namespace

KTPictureView::KTPictureView(QWidget *parent)
    : QWidget(parent)
    , m_menu(new QMenu(this))
    , m_loader(new ThumbnailLoader(this))
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);

    m_menu->setMinimumWidth(30);
    m_menu->setFixedHeight(80);
    QAction *showAction = m_menu->addAction(LanguageTable::text(1165));
    m_menu->addSeparator();
    QAction *deleteAction = m_menu->addAction(LanguageTable::text(1141));
    QAction *copyAction = m_menu->addAction(LanguageTable::text(1164));
    connect(showAction, &QAction::triggered, this, &KTPictureView::showInFolder);
    connect(deleteAction, &QAction::triggered, this, &KTPictureView::ActionDelFileTrigger);
    connect(copyAction, &QAction::triggered, this, &KTPictureView::ActionCopyFileTrigger);

    connect(m_loader, &ThumbnailLoader::thumbnailLoaded, this, &KTPictureView::thumbnailReady);
}

KTPictureView::~KTPictureView() = default;

void KTPictureView::setDisplayMode(int recordsMode, int category)
{
    const bool changed = (recordsMode != 0) != (m_recordsMode != 0);
    m_recordsMode = recordsMode;
    m_category = category;
    // The tiles of the other mode show other files.
    if (changed) {
        resetPage();
        update();
    }
}

void KTPictureView::addPictures(const QStringList &pictures)
{
    m_pictures.append(pictures);
    updatePageCount();
    if (m_rows != 0 && m_cols != 0 && !m_pictures.isEmpty()
        && (m_pictures.size() - 1) / perPage() == m_curPage)
        update();
}

void KTPictureView::clearPictures()
{
    m_pictures.clear();
    updatePageCount();
    resetPage();
    update();
}

void KTPictureView::removePictures(const QStringList &pictures)
{
    for (const QString &picture : pictures)
        m_pictures.removeOne(picture);
    updatePageCount();
    resetPage();
    update();
}

QStringList KTPictureView::selectedPictures() const
{
    QStringList selected;
    const int first = firstOfPage();
    for (int position : m_selection) {
        const int index = first + position;
        if (index >= 0 && index < m_pictures.size())
            selected.append(m_pictures.at(index));
    }
    return selected;
}

void KTPictureView::setCurPage(int curPage)
{
    const int target = qMax(-1, qMin(curPage, m_pageCount - 1));
    if (target == m_curPage)
        return;
    m_curPage = target;
    resetPage();
    update();
    emit curPageChanged(m_curPage);
}

void KTPictureView::showInFolder(bool)
{
    const QStringList selected = selectedPictures();
    if (!selected.isEmpty())
        ::showInFolder(selected.first());
}

QRect KTPictureView::tileRect(int position) const
{
    return m_tileRects.value(position);
}

QSize KTPictureView::minimumSizeHint() const
{
    return QSize(2 * Gap + TileWidth, 2 * Gap + TileHeight);
}

int KTPictureView::countOnPage() const
{
    if (m_curPage < 0 || perPage() == 0)
        return 0;
    return qBound(0, m_pictures.size() - firstOfPage(), perPage());
}

int KTPictureView::positionAt(const QPoint &point) const
{
    const int count = qMin(countOnPage(), m_tileRects.size());
    for (int position = 0; position < count; ++position) {
        if (m_tileRects.at(position).contains(point))
            return position;
    }
    return -1;
}

void KTPictureView::updatePageCount()
{
    if (m_rows == 0 || m_cols == 0)
        return;
    const int newCount = (m_pictures.size() + perPage() - 1) / perPage();
    if (newCount == m_pageCount)
        return;
    m_pageCount = newCount;
    const int target = qMax(-1, qMin(m_curPage == -1 ? 0 : m_curPage, m_pageCount - 1));
    if (target != m_curPage) {
        m_curPage = target;
        resetPage();
        update();
        emit curPageChanged(m_curPage);
    }
    emit pageCountChanged(m_pageCount);
}

void KTPictureView::resetPage()
{
    m_thumbnails.clear();
    m_selection.clear();
    m_loading.clear();
    ++m_generation;
    m_loader->cancelPending();
}

void KTPictureView::requestThumbnails()
{
    const int count = qMin(countOnPage(), m_tileRects.size());
    const int first = firstOfPage();
    for (int position = 0; position < count; ++position) {
        if (m_thumbnails.contains(position) || m_loading.contains(position))
            continue;
        m_loading.insert(position);
        m_loader->load(m_generation, position, m_pictures.at(first + position),
                       m_recordsMode != 0, kTileSize);
    }
}

void KTPictureView::thumbnailReady(quint64 generation, int position, const QImage &image)
{
    // A result of a page, layout or list no longer shown.
    if (generation != m_generation || !m_loading.remove(position))
        return;
    m_thumbnails.insert(position, image);
    update(tileRect(position));
    if (m_loading.isEmpty() && pendingTileCount() == 0)
        emit pageLoaded(m_curPage);
}

bool KTPictureView::event(QEvent *event)
{
    if (event->type() == QEvent::ToolTip) {
        auto *help = static_cast<QHelpEvent *>(event);
        const int position = positionAt(help->pos());
        if (position >= 0) {
            QToolTip::showText(help->globalPos(),
                               fileToolTip(m_pictures.at(firstOfPage() + position)), this);
            return true;
        }
    }
    return QWidget::event(event);
}

void KTPictureView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().window());
    if (m_curPage < 0)
        return;

    const int count = qMin(countOnPage(), m_tileRects.size());
    if (m_recordsMode != 0 && m_playButton.isNull()) {
        m_playButton = QImage(skinImagePath(QStringLiteral("file/video_playBtn")))
                           .scaled(PlayButtonSize, PlayButtonSize, Qt::IgnoreAspectRatio,
                                   Qt::SmoothTransformation);
    }
    for (int position = 0; position < count; ++position) {
        const QImage image = m_thumbnails.value(position);
        if (image.isNull())
            continue;
        const QRect tile = m_tileRects.at(position);
        painter.drawImage(tile.topLeft(), image);
        if (m_recordsMode != 0) {
            painter.drawImage(QPoint(tile.left() + TileWidth / 2 - PlayButtonSize / 2,
                                     tile.top() + TileHeight / 2 - PlayButtonSize / 2),
                              m_playButton);
            drawCaption(painter, tile, fileTileCaption(m_pictures.at(firstOfPage() + position)));
        }
    }

    painter.setPen(QPen(QColor(255, 85, 0), 3, Qt::SolidLine, Qt::RoundCap, Qt::MiterJoin));
    painter.setBrush(Qt::NoBrush);
    for (int position : m_selection) {
        const QRect tile = tileRect(position);
        painter.drawRect(QRect(tile.topLeft() - QPoint(2, 2), QSize(189, 140)));
    }
    painter.end();

    requestThumbnails();
}

QString KTPictureView::tileCaption(int position) const
{
    const int index = firstOfPage() + position;
    if (m_recordsMode == 0 || m_curPage < 0 || position < 0 || position >= countOnPage()
        || index >= m_pictures.size())
        return QString();
    return fileTileCaption(m_pictures.at(index)).text();
}

void KTPictureView::drawCaption(QPainter &painter, const QRect &tile, const FileTileCaption &caption)
{
    if (caption.name.isEmpty() && caption.time.isEmpty())
        return;
    // White on a dark band across the picture's top: readable on any cover,
    // and clear of the play button and of what a recording shows at its foot.
    const int line = painter.fontMetrics().height();
    const int lines = caption.time.isEmpty() || caption.name.isEmpty() ? 1 : 2;
    const QRect band(tile.left(), tile.top(), tile.width(), lines * line + 4);
    painter.fillRect(band, QColor(0, 0, 0, 170));
    painter.setPen(Qt::white);
    // The name, cut to the tile, over the time.
    QRect text(band.left() + 4, band.top() + 2, band.width() - 8, line);
    for (const QString &part : {caption.name, caption.time}) {
        if (part.isEmpty())
            continue;
        painter.drawText(text, Qt::AlignLeft | Qt::AlignVCenter,
                         painter.fontMetrics().elidedText(part, Qt::ElideRight, text.width()));
        text.translate(0, line);
    }
}

void KTPictureView::resizeEvent(QResizeEvent *event)
{
    const int newRows = qMax(0, (height() - Gap) / (TileHeight + Gap));
    const int newCols = qMax(0, (width() - Gap) / (TileWidth + Gap));
    if (newRows != m_rows || newCols != m_cols) {
        m_rows = newRows;
        m_cols = newCols;
        resetPage();
        m_tileRects.clear();
        for (int position = 0; position < m_rows * m_cols; ++position) {
            m_tileRects.append(QRect(Gap + (position % m_cols) * (Gap + TileWidth),
                                     Gap + (position / m_cols) * (Gap + TileHeight),
                                     TileWidth, TileHeight));
        }
        updatePageCount();
        update();
    }
    QWidget::resizeEvent(event);
}

void KTPictureView::mousePressEvent(QMouseEvent *event)
{
    m_pressed = true;
    m_pressPos = event->pos();
    const int position = positionAt(event->pos());
    if (position < 0)
        return;
    emit mouseClicked(m_pictures.at(firstOfPage() + position));
    if (event->modifiers() & Qt::ControlModifier) {
        if (!m_selection.removeOne(position))
            m_selection.append(position);
    } else {
        m_selection = {position};
    }
    update();
}

void KTPictureView::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_pressed || m_curPage < 0)
        return;
    if ((event->pos() - m_pressPos).manhattanLength() < QApplication::startDragDistance())
        return;
    const QRect band = QRect(m_pressPos, event->pos()).normalized();
    const bool keep = event->modifiers() & Qt::ControlModifier;
    bool emptied = false;
    const int count = qMin(countOnPage(), m_tileRects.size());
    for (int position = 0; position < count; ++position) {
        if (!m_tileRects.at(position).intersects(band))
            continue;
        if (!keep && !emptied) {
            m_selection.clear();
            emptied = true;
        }
        if (!m_selection.contains(position))
            m_selection.append(position);
    }
    update();
}

void KTPictureView::mouseReleaseEvent(QMouseEvent *event)
{
    m_pressed = false;
    if (event->button() == Qt::RightButton && !m_selection.isEmpty())
        m_menu->popup(event->globalPos());
}

void KTPictureView::mouseDoubleClickEvent(QMouseEvent *event)
{
    const int position = positionAt(event->pos());
    if (position >= 0)
        emit mouseDoubleClicked(m_pictures.at(firstOfPage() + position));
}
