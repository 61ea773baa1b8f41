#pragma once

#include <QStyledItemDelegate>

// Paints the download table's check boxes with row numbers, progress bars and
// path links; a press on a box checks the row (not while downloading), a press
// on a link shows the file in the file manager.
class KTPBDownloadFileDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    explicit KTPBDownloadFileDelegate(QObject *parent = nullptr);
    ~KTPBDownloadFileDelegate() override;

    void setDownloading(bool downloading);
    bool isDownloading() const { return m_downloading; }

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override;

    // The skin picture of a row's check box.
    static QString checkPictureName(bool checked, bool downloading);
    // The cell shrunk by 8 pixels on every side: the place of bar and link.
    static QRect contentRect(const QRect &cell);

private:
    bool m_downloading = false;
};
