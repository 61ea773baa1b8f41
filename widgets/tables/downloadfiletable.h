#pragma once

#include <QRect>
#include <QString>

class QAbstractItemDelegate;
class QAbstractItemModel;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPainter;
class QPushButton;
class QStyleOptionViewItem;
class QTableView;
class QWidget;

// What the download-by-file dialogs of the playback pages share: their form,
// the table's look, its check-box header, the painting of the check and link
// columns, and the texts of sizes and free space.
namespace DownloadFileTable {

// "%0.2fM" of bytes / 1048576.
QString fileSizeText(qint64 bytes);
// "%0.2fG" of size / 1024 above 900 MiB, else "%0.2fM".
QString selectedSizeText(double sizeMB);
// "%02dG" of whole GiB above 1000 MiB, else "%02dM".
QString freeSpaceText(quint64 freeMB);
// A download may start only with more free space than the selected size + 10 MiB.
bool enoughFreeSpace(quint64 freeMB, double selectedMB);

// The skin picture of a row's check box (the dimmed one while disabled).
QString checkPictureName(bool checked, bool disabled);
// The cell shrunk by 8 pixels on every side: the place of bars and links.
QRect contentRect(const QRect &cell);
// Column 0: the check mark in the cell's check-box rectangle, the row number (from 1) right of it.
void paintCheckCell(QPainter *painter, const QStyleOptionViewItem &option, bool checked,
                    const QString &pictureName, int row);
// A local path as a link: elided in the middle, underlined.
void paintLinkCell(QPainter *painter, const QStyleOptionViewItem &option, const QString &path);

// The header box's look of a table state: 0 none ticked, 2 all, anything else some.
// Set without signals, so the box does not tick the rows back.
void showHeaderState(QCheckBox *box, int state);

// The dialog's widgets, made by build with the names the style sheet knows.
struct Form
{
    QLabel *title = nullptr;
    QTableView *table = nullptr;
    QLabel *selectText = nullptr;
    QLabel *selectSize = nullptr;
    QLabel *freeText = nullptr;
    QLabel *freeSize = nullptr;
    QLabel *folderText = nullptr;
    QLineEdit *folderEdit = nullptr;
    QPushButton *folderButton = nullptr;
    QPushButton *downloadButton = nullptr;
    QPushButton *stopButton = nullptr;
    // Tristate and unchecked, on the table's horizontal header at its top-left corner.
    QCheckBox *headerBox = nullptr;

    // Lays the form out on dialog: title, table (showing model through
    // delegate), sizes, folder row, buttons.
    void build(QWidget *dialog, const QString &folderLabel, QAbstractItemModel *model,
               QAbstractItemDelegate *delegate);
    // Busy: only Stop is enabled; idle: everything but Stop.
    void setBusy(bool busy);
    // Free space of 0 means unknown: both free-space labels are hidden.
    void showFreeSpace(quint64 freeMB);
};

} // namespace DownloadFileTable
