#include "storage/xlsxworkbook.h"

#include <QByteArray>
#include <QDebug>
#include <QFile>
#include <QMap>
#include <QPair>

#include <xlsxwriter.h>

#include <cstdio>

namespace {

// The largest sheet a workbook holds, and the longest text of a cell.
constexpr int xlsxMaxRows = 1048576;
constexpr int xlsxMaxColumns = 16384;
constexpr int xlsxMaxCellText = 32767;

} // namespace

// The cells written so far, by row and column (from 0, as the library counts):
// the library needs the file name before the first cell, and the path is
// known only when the workbook is saved.
struct XlsxWorkbook::Cells
{
    struct Cell
    {
        bool isNumber = false;
        double number = 0;
        QByteArray text;
    };
    QMap<QPair<int, int>, Cell> cells;

    static bool inSheet(int row, int column)
    {
        return row >= 1 && row <= xlsxMaxRows && column >= 1 && column <= xlsxMaxColumns;
    }
};

XlsxWorkbook::XlsxWorkbook() : m_cells(new Cells) {}

XlsxWorkbook::~XlsxWorkbook() = default;

void XlsxWorkbook::write(int row, int column, const QString &text)
{
    if (!Cells::inSheet(row, column)) {
        qWarning() << "workbook cell outside the sheet:" << row << column;
        return;
    }
    QString cellText = text;
    if (cellText.size() > xlsxMaxCellText) {
        int keep = xlsxMaxCellText;
        if (cellText.at(keep - 1).isHighSurrogate())
            --keep;
        cellText.truncate(keep);
    }
    Cells::Cell cell;
    cell.text = cellText.toUtf8();
    m_cells->cells.insert(qMakePair(row - 1, column - 1), cell);
}

void XlsxWorkbook::write(int row, int column, double number)
{
    if (!Cells::inSheet(row, column)) {
        qWarning() << "workbook cell outside the sheet:" << row << column;
        return;
    }
    Cells::Cell cell;
    cell.isNumber = true;
    cell.number = number;
    m_cells->cells.insert(qMakePair(row - 1, column - 1), cell);
}

bool XlsxWorkbook::saveAs(const QString &path)
{
    // Written beside the target and renamed over it once complete, so a
    // failed save leaves neither a broken file nor a damaged earlier one.
    const QString partPath = path + QStringLiteral(".part");
    const QByteArray partName = QFile::encodeName(partPath);
    lxw_workbook *workbook = workbook_new(partName.constData());
    if (!workbook) {
        qWarning() << "workbook cannot be made";
        return false;
    }
    lxw_worksheet *sheet = workbook_add_worksheet(workbook, nullptr);
    if (!sheet) {
        workbook_close(workbook);
        QFile::remove(partPath);
        return false;
    }
    bool cellsWritten = true;
    for (auto it = m_cells->cells.constBegin(); it != m_cells->cells.constEnd(); ++it) {
        const lxw_row_t row = lxw_row_t(it.key().first);
        const lxw_col_t column = lxw_col_t(it.key().second);
        const lxw_error error = it->isNumber
                                    ? worksheet_write_number(sheet, row, column, it->number, nullptr)
                                    : worksheet_write_string(sheet, row, column, it->text.constData(), nullptr);
        if (error != LXW_NO_ERROR) {
            qWarning() << "workbook cell not written:" << lxw_strerror(error);
            cellsWritten = false;
        }
    }
    const lxw_error closed = workbook_close(workbook);
    if (closed != LXW_NO_ERROR || !cellsWritten) {
        if (closed != LXW_NO_ERROR)
            qWarning() << "workbook not saved:" << lxw_strerror(closed);
        QFile::remove(partPath);
        return false;
    }
    if (std::rename(partName.constData(), QFile::encodeName(path).constData()) != 0) {
        qWarning() << "workbook not put in place";
        QFile::remove(partPath);
        return false;
    }
    return true;
}
