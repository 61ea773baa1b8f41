#pragma once

#include <QString>
#include <memory>

// A workbook of one worksheet of plain cells, written to an XLSX file.
// Rows and columns count from 1.
class XlsxWorkbook
{
public:
    XlsxWorkbook();
    ~XlsxWorkbook();
    XlsxWorkbook(const XlsxWorkbook &) = delete;
    XlsxWorkbook &operator=(const XlsxWorkbook &) = delete;

    void write(int row, int column, const QString &text);
    void write(int row, int column, double number);
    // Writes the file; false when it could not be written.
    bool saveAs(const QString &path);

private:
    struct Cells;
    std::unique_ptr<Cells> m_cells;
};
