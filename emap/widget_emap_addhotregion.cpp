#include "emap/widget_emap_addhotregion.h"

#include "core/languagetable.h"
#include "emap/emapcolor.h"
#include "emap/ktemap.h"
#include "model/iconhelper.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QSpacerItem>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// The colour cell's record name travels in this role beside its UI text.
constexpr int ColorNameRole = Qt::UserRole + 1;
// Swatch numbers in the order the colour editor offers them.
const int editorColorOrder[EmapColorCount] = {1, 6, 0, 4, 2, 5, 3};

constexpr Qt::Alignment cellAlignment = Qt::AlignLeft | Qt::AlignVCenter;

QTableWidgetItem *headerItem(int textId)
{
    auto *item = new QTableWidgetItem(LanguageTable::text(textId));
    item->setTextAlignment(cellAlignment);
    item->setBackground(QColor(QStringLiteral("#DEDEDE")));
    return item;
}

} // namespace

Widget_emap_addHotRegion::Widget_emap_addHotRegion(KTEmap *shownMap, const QList<KTEmap *> &maps,
                                                   QWidget *parent)
    : Widget_DialogBase(parent)
    , m_pShownMap(shownMap)
    , m_maps(maps)
{
    setObjectName(QStringLiteral("Widget_emap_addHotRegion"));
    resize(480, 300);
    setFixedWidth(480);

    auto *verticalLayout = new QVBoxLayout(this);
    verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    m_pMapsList = new QTableWidget(this);
    m_pMapsList->setObjectName(QStringLiteral("m_pMapsList"));
    verticalLayout->addWidget(m_pMapsList);

    auto *horizontalLayout = new QHBoxLayout();
    horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
    horizontalLayout->addItem(new QSpacerItem(268, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    m_pYes = new QPushButton(LanguageTable::text(315), this);
    m_pYes->setObjectName(QStringLiteral("m_pYes"));
    m_pCancel = new QPushButton(LanguageTable::text(28), this);
    m_pCancel->setObjectName(QStringLiteral("m_pCancel"));
    horizontalLayout->addWidget(m_pYes);
    horizontalLayout->addWidget(m_pCancel);
    horizontalLayout->addItem(new QSpacerItem(18, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    verticalLayout->addLayout(horizontalLayout);

    m_pMapsList->setItemDelegate(new QStyledItemDelegate(m_pMapsList));
    m_pMapsList->verticalHeader()->hide();
    m_pMapsList->horizontalHeader()->show();
    m_pMapsList->setShowGrid(false);
    m_pMapsList->setFocusPolicy(Qt::NoFocus);
    m_pMapsList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_pMapsList->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_pMapsList->setSelectionMode(QAbstractItemView::SingleSelection);
    m_pMapsList->setColumnCount(3);
    m_pMapsList->setColumnWidth(0, 150);
    m_pMapsList->setColumnWidth(1, 150);
    m_pMapsList->setColumnWidth(2, 159);

    QTableWidgetItem *checkHeader = headerItem(1213);
    checkHeader->setCheckState(Qt::Unchecked);
    m_pMapsList->setHorizontalHeaderItem(0, checkHeader);
    m_pMapsList->setHorizontalHeaderItem(1, headerItem(1214));
    m_pMapsList->setHorizontalHeaderItem(2, headerItem(1215));

    m_pMapsList->setRowCount(m_maps.size());
    for (int row = 0; row < m_maps.size(); ++row) {
        const QString name = m_maps.at(row) ? m_maps.at(row)->Name : QString();
        auto *mapItem = new QTableWidgetItem(name);
        mapItem->setTextAlignment(cellAlignment);
        mapItem->setCheckState(Qt::Unchecked);
        m_pMapsList->setItem(row, 0, mapItem);
        auto *nameItem = new QTableWidgetItem(name);
        nameItem->setTextAlignment(cellAlignment);
        m_pMapsList->setItem(row, 1, nameItem);
        auto *colorItem = new QTableWidgetItem();
        colorItem->setTextAlignment(cellAlignment);
        setColorCell(colorItem, 1);
        m_pMapsList->setItem(row, 2, colorItem);
    }

    connect(m_pMapsList, &QTableWidget::itemClicked, this, &Widget_emap_addHotRegion::clickItemResponse);
    connect(m_pMapsList, &QTableWidget::currentItemChanged, this,
            &Widget_emap_addHotRegion::currentItemChangedResponse);
    connect(m_pYes, &QPushButton::clicked, this, &Widget_emap_addHotRegion::yes);
    connect(m_pCancel, &QPushButton::clicked, this, &Widget_emap_addHotRegion::cancel);
}

QString Widget_emap_addHotRegion::colorNameOfRow(int row) const
{
    const QTableWidgetItem *item = m_pMapsList->item(row, 2);
    if (!item)
        return QString();
    const QString stored = item->data(ColorNameRole).toString();
    if (!stored.isEmpty())
        return stored;
    return emapColorName(emapColorIndex(item->text()));
}

void Widget_emap_addHotRegion::yes()
{
    emit doneRequest(ResultAccepted, nullptr);
}

void Widget_emap_addHotRegion::cancel()
{
    emit doneRequest(ResultCancelled, nullptr);
}

void Widget_emap_addHotRegion::setColorCell(QTableWidgetItem *item, int colorIndex)
{
    item->setText(LanguageTable::text(emapColorTextId(colorIndex)));
    item->setIcon(getEmapColorIcon(colorIndex));
    item->setData(ColorNameRole, emapColorName(colorIndex));
}

void Widget_emap_addHotRegion::clickItemResponse(QTableWidgetItem *pItem)
{
    if (!pItem)
        return;
    if (pItem->column() == 1) {
        auto *edit = new QLineEdit(pItem->text(), m_pMapsList);
        m_pMapsList->setCellWidget(pItem->row(), 1, edit);
        connect(edit, &QLineEdit::textEdited, this, &Widget_emap_addHotRegion::getHotRegionName);
        edit->setFocus();
    } else if (pItem->column() == 2) {
        auto *combo = new QComboBox(m_pMapsList);
        for (int colorIndex : editorColorOrder)
            combo->addItem(getEmapColorIcon(colorIndex), LanguageTable::text(emapColorTextId(colorIndex)),
                           colorIndex);
        m_pMapsList->setCellWidget(pItem->row(), 2, combo);
        // The cell shows the editor's first entry until another is chosen.
        setColorCell(pItem, editorColorOrder[0]);
        connect(combo, QOverload<int>::of(&QComboBox::currentIndexChanged), this, [this, combo, pItem](int) {
            const int colorIndex = combo->currentData().toInt();
            pItem->setData(ColorNameRole, emapColorName(colorIndex));
            getHotRegionColor(combo->currentText());
        });
    }
}

void Widget_emap_addHotRegion::currentItemChangedResponse(QTableWidgetItem *current, QTableWidgetItem *previous)
{
    if (!previous || current == previous)
        return;
    QWidget *editor = m_pMapsList->cellWidget(previous->row(), previous->column());
    if (!editor || !editor->isVisible())
        return;
    if (auto *edit = qobject_cast<QLineEdit *>(editor)) {
        previous->setText(edit->text());
    } else if (auto *combo = qobject_cast<QComboBox *>(editor)) {
        setColorCell(previous, combo->currentData().toInt());
    }
    m_pMapsList->removeCellWidget(previous->row(), previous->column());
}

void Widget_emap_addHotRegion::getHotRegionName(QString hotRegionName)
{
    setCurrentItemText(hotRegionName);
}

void Widget_emap_addHotRegion::getHotRegionColor(QString colorName)
{
    setCurrentItemText(colorName);
}

void Widget_emap_addHotRegion::setCurrentItemText(const QString &text)
{
    if (QTableWidgetItem *item = m_pMapsList->currentItem())
        item->setText(text);
}
