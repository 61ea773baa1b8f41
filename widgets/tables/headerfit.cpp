#include "widgets/tables/headerfit.h"

#include <algorithm>

#include <QAbstractItemModel>
#include <QEvent>
#include <QObject>
#include <QVector>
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

namespace {

// Keeps a table's columns at their widths, or at their shares of the
// viewport while it is narrower than their sum.
class ColumnShares : public QObject
{
public:
    ColumnShares(QTableView *table, const QVector<int> &widths)
        : QObject(table->viewport())
        , m_table(table)
        , m_viewport(table->viewport())
        , m_widths(widths)
    {
        m_viewport->installEventFilter(this);
        apply();
    }

    // Goes with the viewport; the table is not asked anything while it is
    // taken apart (the viewport still gets events then).
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Resize && watched == m_viewport)
            apply();
        return false;
    }

private:
    void apply()
    {
        const QVector<int> widths = columnWidthsInRoom(m_widths, m_viewport->width());
        for (int column = 0; column < widths.size(); ++column)
            m_table->setColumnWidth(column, widths.at(column));
    }

    QTableView *m_table;
    QWidget *m_viewport;
    QVector<int> m_widths;
};

} // namespace

QVector<int> columnWidthsInRoom(const QVector<int> &widths, int room)
{
    int sum = 0;
    for (int width : widths)
        sum += width;
    if (sum <= room || widths.isEmpty())
        return widths;
    // The widest columns give up their width first, down to a common cap:
    // the largest cap at which the columns still fit.
    int cap = 0;
    for (int high = *std::max_element(widths.cbegin(), widths.cend()), low = 0; low <= high;) {
        const int middle = (low + high) / 2;
        int total = 0;
        for (int width : widths)
            total += std::min(width, middle);
        if (total <= room) {
            cap = middle;
            low = middle + 1;
        } else {
            high = middle - 1;
        }
    }
    QVector<int> fitted;
    fitted.reserve(widths.size());
    for (int width : widths)
        fitted << std::min(width, cap);
    return fitted;
}

void shareColumnsInWidth(QTableView *table, const QVector<int> &widths)
{
    if (table == nullptr || widths.isEmpty())
        return;
    new ColumnShares(table, widths);
}
