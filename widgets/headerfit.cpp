/*
 * Measures each header text of the table's model in the header's own font and raises the width of
 * columns too small for it; a null table or one without a model is left alone.
 */
#include "widgets/headerfit.h"

#include <QAbstractItemModel>
#include <QFontMetrics>
#include <QHeaderView>
#include <QStyle>
#include <QTableView>

void widenColumnsToHeaders(QTableView *table)
{
    QAbstractItemModel *model = table != nullptr ? table->model() : nullptr;
    if (model == nullptr)
        return;
    QHeaderView *header = table->horizontalHeader();
    // Polishing first applies a style sheet's font, which the metrics would otherwise miss.
    header->ensurePolished();
    const QFontMetrics metrics(header->font());
    const int margins = 2 * header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header) + 8;
    for (int column = 0; column < model->columnCount(); ++column) {
        const QString text = model->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString();
        if (text.isEmpty())
            continue;
        const int needed = metrics.horizontalAdvance(text) + margins;
        if (table->columnWidth(column) < needed)
            table->setColumnWidth(column, needed);
    }
}
