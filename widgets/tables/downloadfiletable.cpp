/*
 * Supplies the pieces of a download dialog: size texts, the painting of its check and link cells,
 * and Form, which creates and lays out the widgets. Form::build has to run before setBusy and
 * showFreeSpace, which use the widgets it creates, and it leaves the form idle. The free functions
 * keep no state of their own. Units differ: a file's size comes in bytes, while the selected total
 * and the free space come in megabytes.
 */
#include "widgets/tables/downloadfiletable.h"

#include "core/languagetable.h"
#include "core/skinresource.h"
#include "widgets/tables/checkboxrect.h"

#include <QApplication>
#include <QCheckBox>
#include <QFontMetrics>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpacerItem>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionViewItem>
#include <QTableView>

namespace DownloadFileTable {

namespace {

QLabel *sizedLabel(const QString &name, const QSize &minimum, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setObjectName(name);
    label->setMinimumSize(minimum);
    return label;
}

QPushButton *tableButton(const QString &name, const QString &text, QWidget *parent)
{
    auto *button = new QPushButton(text, parent);
    // The style sheet styles these buttons by this name; the field name says which.
    button->setObjectName(QStringLiteral("tablebtn"));
    button->setProperty("formName", name);
    button->setMinimumSize(75, 25);
    return button;
}

QSpacerItem *stretch()
{
    // A new item for each call, because the layout it is added to takes ownership of it.
    return new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum);
}

} // namespace

QString fileSizeText(qint64 bytes)
{
    // 1572864 bytes divided by 1048576 gives "1.50M".
    return QString::asprintf("%0.2fM", double(bytes) / 1048576.0);
}

QString selectedSizeText(double sizeMB)
{
    // The switch to gigabytes comes at 900, not 1024: 900 reads "900.00M" and 950 reads "0.93G".
    if (sizeMB > 900)
        return QString::asprintf("%0.2fG", sizeMB / 1024);
    return QString::asprintf("%0.2fM", sizeMB);
}

QString freeSpaceText(quint64 freeMB)
{
    // Whole units, rounded down by the integer division: 1000 reads "1000M", 2047 reads "01G". At
    // least two digits are shown, so 5 reads "05M".
    if (freeMB > 1000)
        return QString::asprintf("%02dG", int(freeMB / 1024));
    return QString::asprintf("%02dM", int(freeMB));
}

bool enoughFreeSpace(quint64 freeMB, double selectedMB)
{
    // Ten megabytes stay in reserve and the comparison is strict: a selection of 100 needs 111
    // free.
    return double(freeMB) > selectedMB + 10;
}

QString checkPictureName(bool checked, bool disabled)
{
    QString name = checked ? QStringLiteral("playback/Checkbox_selected")
                           : QStringLiteral("playback/Checkbox_unselected");
    // The suffix goes on either base name, so a checked and disabled box gives
    // "playback/Checkbox_selected_disabled".
    if (disabled)
        name += QStringLiteral("_disabled");
    return name;
}

QRect contentRect(const QRect &cell)
{
    // Eight pixels come off each side, hence 16 off each dimension: a 140 x 50 cell leaves 124 x
    // 34.
    return QRect(cell.x() + 8, cell.y() + 8, cell.width() - 16, cell.height() - 16);
}

void paintCheckCell(QPainter *painter, const QStyleOptionViewItem &option, bool checked,
                    const QString &pictureName, int row)
{
    QStyleOptionButton box;
    // The same helper gives the place for painting and for hit tests, so a change there moves
    // both.
    box.rect = checkBoxRect(option);
    box.icon = QIcon(skinSvgPath(pictureName));
    box.iconSize = QSize(14, 14);
    box.state = QStyle::State_Enabled | (checked ? QStyle::State_On : QStyle::State_Off);
    // Only the label part of a push button is drawn, which shows the icon without a button frame.
    QApplication::style()->drawControl(QStyle::CE_PushButtonLabel, &box, painter);
    const QRect number(box.rect.x() + box.rect.width() + 5, box.rect.y() - 2, 50, 20);
    painter->save();
    // The view's own text colour: the table's ground is dark.
    painter->setPen(option.palette.color(QPalette::Text));
    // row counts from 0, the number shown from 1.
    painter->drawText(number, Qt::AlignLeft | Qt::AlignVCenter, QString::number(row + 1));
    painter->restore();
}

void paintLinkCell(QPainter *painter, const QStyleOptionViewItem &option, const QString &path)
{
    if (path.isEmpty())
        return;
    const QRect area = contentRect(option.rect);
    painter->save();
    painter->setFont(QFont());
    // A light link blue: pure blue does not read on the dark table.
    painter->setPen(QPen(QColor(0x4d, 0xa3, 0xff), 1));
    // Measured with the same default font the painter was given above; with another one the elided
    // path could overrun the area. Eliding in the middle keeps the start of the path and the file
    // name at its end.
    const QString shown = QFontMetrics(QFont()).elidedText(path, Qt::ElideMiddle, area.width());
    painter->drawText(area, Qt::AlignLeft | Qt::AlignVCenter, shown);
    // The underline spans the whole content area, not just the text, however short the path is.
    painter->drawLine(area.bottomLeft(), area.bottomRight());
    painter->restore();
}

void showHeaderState(QCheckBox *box, int state)
{
    // Blocking the signals keeps a state set from code from reaching the handlers meant for the
    // user's clicks. Any state other than 0 and 2 shows as partly checked.
    const QSignalBlocker blocker(box);
    if (state == 0)
        box->setCheckState(Qt::Unchecked);
    else if (state == 2)
        box->setCheckState(Qt::Checked);
    else
        box->setCheckState(Qt::PartiallyChecked);
}

// Builds from top to bottom: title, table, then sizes, folder row and buttons. The widgets become
// children of dialog, which deletes them. dialog must not have a layout yet, since the outer grid
// installs itself on it. The table does not take ownership of model or delegate, so the caller
// keeps both alive while the table uses them.
void Form::build(QWidget *dialog, const QString &folderLabel, QAbstractItemModel *model,
                 QAbstractItemDelegate *delegate)
{
    auto *grid = new QGridLayout(dialog);

    auto *titleRow = new QHBoxLayout;
    title = sizedLabel(QStringLiteral("m_pLabTitle"), QSize(125, 23), dialog);
    titleRow->addItem(stretch());
    titleRow->addWidget(title);
    titleRow->addItem(stretch());
    grid->addLayout(titleRow, 0, 0);

    table = new QTableView(dialog);
    table->setObjectName(QStringLiteral("tableWiew"));
    table->setFocusPolicy(Qt::NoFocus);
    table->horizontalHeader()->setFixedHeight(30);
    table->horizontalHeader()->setStretchLastSection(true);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->verticalHeader()->setVisible(false);
    // Rows of 50 pixels leave contentRect a height of 34 for the link text and its underline.
    table->verticalHeader()->setDefaultSectionSize(50);
    table->setShowGrid(true);
    table->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    grid->addWidget(table, 1, 0);

    // As a child of the header's viewport the box lies over the first section; at (6, 6) and 20
    // pixels high it fits the fixed header height of 30.
    headerBox = new QCheckBox(table->horizontalHeader()->viewport());
    // Three states let the box show that only some rows are checked; a user's clicks then step
    // through the partial state as well.
    headerBox->setTristate(true);
    headerBox->setCheckState(Qt::Unchecked);
    headerBox->setMinimumSize(20, 20);
    headerBox->move(6, 6);

    auto *bottom = new QGridLayout;
    auto *sizes = new QGridLayout;
    selectText = sizedLabel(QStringLiteral("m_pLabSelect"), QSize(125, 23), dialog);
    selectText->setText(LanguageTable::text(831));
    selectSize = sizedLabel(QStringLiteral("m_pLabSelectSize"), QSize(75, 23), dialog);
    selectSize->setText(QStringLiteral("0M"));
    freeText = sizedLabel(QStringLiteral("m_pLabFree"), QSize(125, 23), dialog);
    freeText->setText(LanguageTable::text(988));
    freeSize = sizedLabel(QStringLiteral("m_pLabFreeSize"), QSize(125, 23), dialog);
    freeSize->setText(QStringLiteral("0M"));
    sizes->addWidget(selectText, 0, 0);
    sizes->addWidget(selectSize, 0, 1);
    sizes->addWidget(freeText, 1, 0);
    sizes->addWidget(freeSize, 1, 1);
    // The stretch in the third column takes the spare width and keeps the size labels together on
    // the left.
    sizes->addItem(stretch(), 0, 2);
    bottom->addLayout(sizes, 0, 0);

    auto *folderRow = new QHBoxLayout;
    folderText = new QLabel(folderLabel, dialog);
    folderText->setObjectName(QStringLiteral("m_pLabDownload"));
    folderText->setMinimumWidth(125);
    folderEdit = new QLineEdit(dialog);
    folderEdit->setObjectName(QStringLiteral("m_pLineEditDownload"));
    folderEdit->setMinimumSize(125, 23);
    // The path cannot be typed, so it changes only when code sets it.
    folderEdit->setReadOnly(true);
    folderButton = tableButton(QStringLiteral("m_pBtnDownloadDir"), QStringLiteral("..."), dialog);
    folderRow->addWidget(folderText);
    folderRow->addWidget(folderEdit);
    folderRow->addWidget(folderButton);
    bottom->addLayout(folderRow, 1, 0);

    auto *buttons = new QHBoxLayout;
    downloadButton = tableButton(QStringLiteral("m_pBtnDownload"), LanguageTable::text(833), dialog);
    stopButton = tableButton(QStringLiteral("m_pBtnStop"), LanguageTable::text(834), dialog);
    buttons->addItem(stretch());
    buttons->addWidget(downloadButton);
    buttons->addWidget(stopButton);
    bottom->addLayout(buttons, 2, 0);
    grid->addLayout(bottom, 2, 0);

    table->setModel(model);
    table->setItemDelegate(delegate);
    // Widths are set after setModel, because the header has no sections to resize until a model
    // supplies columns.
    const int widths[] = {80, 140, 140, 110, 110, 110};
    for (int column = 0; column < 6; ++column)
        table->setColumnWidth(column, widths[column]);
    setBusy(false);
}

void Form::setBusy(bool busy)
{
    // Stop is enabled exactly when the other three are not, so the folder cannot be changed and no
    // second download started from here while one runs.
    stopButton->setEnabled(busy);
    downloadButton->setEnabled(!busy);
    folderButton->setEnabled(!busy);
    folderEdit->setEnabled(!busy);
}

void Form::showFreeSpace(quint64 freeMB)
{
    // Zero hides both labels instead of showing "00M"; the old text stays in the hidden label
    // until a nonzero value replaces it.
    if (freeMB != 0)
        freeSize->setText(freeSpaceText(freeMB));
    freeText->setVisible(freeMB != 0);
    freeSize->setVisible(freeMB != 0);
}

} // namespace DownloadFileTable
