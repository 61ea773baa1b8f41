/*
 * Edits the entries of customLayoutList through one shared grid widget. Row n of the list widget
 * stands for entry n, so adding and deleting must change both in step. Choosing a row stores the
 * grid into the entry being left and then loads the new one; the grid holds a copy, and changes
 * made on it stay there until storeGridInto runs. Code that sets the size box or the current row
 * itself blocks their signals where the slots would otherwise overwrite a layout.
 */
#include "widgets/layouts/ktcustomcutwidget.h"

#include "core/languagetable.h"
#include "widgets/dialogs/widget_confirmbox.h"
#include "widgets/inputs/ktxpcombobox.h"
#include "widgets/layouts/ktaddcustomlayout.h"
#include "widgets/layouts/ktcustomscreen.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <algorithm>

namespace {
// The layout pop-up has five custom buttons.
const int kMostCustomLayouts = 5;
} // namespace

ktcustomcutwidget::ktcustomcutwidget(QWidget *parent) : Widget_DialogBase(parent)
{
    setObjectName(QStringLiteral("ktcustomcutwidget"));
    resize(896, 582);

    auto *layout = new QGridLayout(this);
    auto *buttonRow = new QHBoxLayout();
    m_addButton = new QPushButton(LanguageTable::text(767), this);
    m_addButton->setObjectName(QStringLiteral("tablebtn"));
    m_addButton->setMinimumWidth(90);
    m_deleteButton = new QPushButton(LanguageTable::text(771), this);
    m_deleteButton->setObjectName(QStringLiteral("tablebtn"));
    m_deleteButton->setMinimumWidth(90);
    buttonRow->addWidget(m_addButton);
    buttonRow->addWidget(m_deleteButton);
    buttonRow->addStretch();
    layout->addLayout(buttonRow, 0, 0, 1, 2);

    listWidget = new QListWidget(this);
    listWidget->setObjectName(QStringLiteral("listWidget"));
    listWidget->setFixedSize(200, 500);
    layout->addWidget(listWidget, 1, 0);

    auto *right = new QVBoxLayout();
    auto *bar = new QHBoxLayout();
    bar->setContentsMargins(0, 0, 0, 4);
    CutName = new QLabel(LanguageTable::text(1289), this);
    CutName->setObjectName(QStringLiteral("CutName"));
    CutName->setMinimumWidth(100);
    CutName->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    CutNameEdit = new QLineEdit(this);
    CutNameEdit->setObjectName(QStringLiteral("CutNameEdit"));
    CutNameEdit->setReadOnly(true);
    CutLayOutBox = new KTXPComboBox(this);
    CutLayOutBox->setObjectName(QStringLiteral("CutLayOutBox"));
    CutLayOutBox->setMinimumWidth(150);
    m_mergeButton = new QPushButton(LanguageTable::text(1288), this);
    m_mergeButton->setObjectName(QStringLiteral("tablebtn"));
    m_unmergeButton = new QPushButton(LanguageTable::text(1287), this);
    m_unmergeButton->setObjectName(QStringLiteral("tablebtn"));
    bar->addWidget(CutName);
    bar->addWidget(CutNameEdit);
    bar->addWidget(CutLayOutBox);
    bar->addWidget(m_mergeButton);
    bar->addWidget(m_unmergeButton);
    right->addLayout(bar);
    CustomWidget = new ktCustomScreen(this);
    CustomWidget->setObjectName(QStringLiteral("CustomWidget"));
    // The grid's constructor fixes its size at 670 by 450. Lifting the maximum lets the layout
    // stretch it, with the old size as the least.
    CustomWidget->setMinimumSize(670, 450);
    CustomWidget->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    right->addWidget(CustomWidget);
    layout->addLayout(right, 1, 1);

    {
        const QSignalBlocker blocker(CutLayOutBox);
        for (int size = 3; size <= 8; ++size)
            CutLayOutBox->addItem(QStringLiteral("%1*%1").arg(size));
        CutLayOutBox->setCurrentIndex(0);
    }
    connect(CutLayOutBox, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &ktcustomcutwidget::SwitchScreen);
    connect(m_mergeButton, &QPushButton::clicked, this, &ktcustomcutwidget::MergeScreen);
    connect(m_unmergeButton, &QPushButton::clicked, this, &ktcustomcutwidget::UnmergeScreen);
    connect(m_addButton, &QPushButton::clicked, this, &ktcustomcutwidget::AddLayout);
    connect(m_deleteButton, &QPushButton::clicked, this, &ktcustomcutwidget::DelLayout);
    connect(listWidget, &QListWidget::currentItemChanged, this, &ktcustomcutwidget::onLayoutItemChanged);

    CustomWidget->fitPicture();
    if (!customLayoutList.isEmpty()) {
        {
            // Row 0 is loaded below; no entry holds the empty grid yet.
            const QSignalBlocker blocker(listWidget);
            for (const ktCustomScreen *entry : qAsConst(customLayoutList)) {
                auto *item = new QListWidgetItem(entry->name(), listWidget);
                item->setSizeHint(QSize(item->sizeHint().width(), 25));
            }
            listWidget->setCurrentRow(0);
        }
        // The signal was blocked while row 0 became current, so the grid has to be loaded by hand.
        ChangeLayout(0);
        if (customLayoutList.size() >= kMostCustomLayouts)
            m_addButton->setEnabled(false);
    } else {
        setEditingEnabled(false);
        CustomWidget->setGridSize(0);
    }
}

// Shows a size without applying it. Unblocked, the index change would run SwitchScreen, which
// builds an empty grid and drops the merges. A layout of 5 rows selects index 2; sizes outside 3
// to 8 have no item and leave the box alone.
void ktcustomcutwidget::showGridSize(int rows)
{
    if (rows < 3 || rows > 8)
        return;
    const QSignalBlocker blocker(CutLayOutBox);
    CutLayOutBox->setCurrentIndex(rows - 3);
}

// Copies the grid into an entry, which works out its cell rectangles afresh for its own picture. A
// position of -1, the current row of a list without a selection, stores nothing.
void ktcustomcutwidget::storeGridInto(int position)
{
    if (position < 0 || position >= customLayoutList.size())
        return;
    int rows = 0;
    int columns = 0;
    CustomWidget->gridSize(&rows, &columns);
    customLayoutList.at(position)->loadLayout(CustomWidget->cells(), CustomWidget->name(), rows, columns,
                                              CustomWidget->merges());
}

void ktcustomcutwidget::saveCurrentLayout()
{
    storeGridInto(listWidget->currentRow());
}

// The Add button is not covered: it has to work while the list is empty, and its state follows the
// number of layouts.
void ktcustomcutwidget::setEditingEnabled(bool on)
{
    m_mergeButton->setEnabled(on);
    m_unmergeButton->setEnabled(on);
    m_deleteButton->setEnabled(on);
    CustomWidget->setEnabled(on);
}

// The picture is made anew first, so that the grid is laid out for the widget's present size.
// Changing the size discards all merges of the grid.
void ktcustomcutwidget::SwitchScreen(int index)
{
    CustomWidget->fitPicture();
    CustomWidget->setGridSize(index);
}

void ktcustomcutwidget::MergeScreen()
{
    CustomWidget->mergeSelection();
}

void ktcustomcutwidget::UnmergeScreen()
{
    CustomWidget->unmergeSelection();
}

// Replaces what the grid holds, so changes worth keeping must be stored beforehand. An index
// outside the list leaves grid and name field untouched.
void ktcustomcutwidget::ChangeLayout(int index)
{
    if (index < 0 || index >= customLayoutList.size())
        return;
    const ktCustomScreen *entry = customLayoutList.at(index);
    int rows = 0;
    int columns = 0;
    entry->gridSize(&rows, &columns);
    showGridSize(rows);
    CustomWidget->loadLayout(entry->cells(), entry->name(), rows, columns, entry->merges());
    CutNameEdit->setText(entry->name());
}

// The order matters: ChangeLayout overwrites the grid, so the previous row's layout is stored
// first. Without a previous item, as when the first layout is added, there is nothing to store.
void ktcustomcutwidget::onLayoutItemChanged(QListWidgetItem *current, QListWidgetItem *previous)
{
    const int previousRow = previous ? listWidget->row(previous) : -1;
    if (previousRow >= 0 && previousRow < customLayoutList.size()) {
        storeGridInto(previousRow);
        int rows = 0;
        CustomWidget->gridSize(&rows, nullptr);
        showGridSize(rows);
    }
    ChangeLayout(current ? listWidget->row(current) : -1);
}

void ktcustomcutwidget::AddLayout()
{
    auto *ask = new KTAddCustomLayout(nullptr);
    // The dialog's content goes with it: the name is kept as it is typed.
    QString name;
    // The field's own text, not the signal's: a text cut to four characters
    // is set again from inside the signal of the longer one.
    connect(ask->nameEdit(), &QLineEdit::textChanged, this, [&name, ask] { name = ask->layoutName(); });
    if (runDialogContent(m_runDialog, ask, LanguageTable::text(1286)) != ResultAccepted)
        return;
    if (customLayoutList.size() >= kMostCustomLayouts)
        return;

    // Keeps the edits of the layout shown so far before the new one takes over the grid. With no
    // current row this does nothing.
    storeGridInto(listWidget->currentRow());
    auto *entry = new ktCustomScreen(nullptr);
    entry->setName(name);
    // The entry gets a picture of the grid's size, so setGridSize computes the same cell
    // rectangles as the editor; without it the entry would use its own widget size.
    entry->setPicture(CustomWidget->picture().copy());
    entry->setGridSize(CutLayOutBox->currentIndex());
    // The entry must be in the list before its row becomes current: setCurrentItem runs
    // onLayoutItemChanged, whose ChangeLayout looks the entry up by row number.
    customLayoutList.append(entry);

    auto *item = new QListWidgetItem(name);
    item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
    item->setSizeHint(QSize(item->sizeHint().width(), 25));
    listWidget->addItem(item);
    listWidget->setCurrentItem(item);
    setEditingEnabled(true);
    if (listWidget->count() >= kMostCustomLayouts)
        m_addButton->setEnabled(false);
}

void ktcustomcutwidget::DelLayout()
{
    if (runDialogContent(m_runDialog, new Widget_ConfirmBox(LanguageTable::text(1290)), LanguageTable::text(1291))
        != ResultConfirmed)
        return;
    const int row = listWidget->currentRow();
    if (row < 0 || row >= customLayoutList.size() || row >= listWidget->count())
        return;
    {
        // The grid still shows the layout being deleted: no entry may take it.
        const QSignalBlocker blocker(listWidget);
        delete listWidget->takeItem(row);
        delete customLayoutList.takeAt(row);
        // The row that moves up is chosen, or the new last one. Deleting row 1 of three selects
        // the former row 2, now row 1; deleting row 2 of three selects row 1.
        if (listWidget->count() > 0)
            listWidget->setCurrentRow(std::min(row, listWidget->count() - 1));
    }
    if (listWidget->count() > 0) {
        m_addButton->setEnabled(true);
        // Signals were blocked during the deletion, so the new current layout is loaded here.
        ChangeLayout(listWidget->currentRow());
    } else {
        CutNameEdit->clear();
        setEditingEnabled(false);
        m_addButton->setEnabled(true);
    }
}

// The point is an offset from the present position, not a place on the screen.
void ktcustomcutwidget::MoveWindow(QPoint point)
{
    move(pos() + point);
}

// Hides the widget but neither deletes it nor stores the grid; saveCurrentLayout does the storing.
void ktcustomcutwidget::closeDialog()
{
    hide();
}
