#include "storage/xlsxworkbook.h"

// [workbook stubs] replaced by the workbook's work
struct XlsxWorkbook::Cells
{
};

XlsxWorkbook::XlsxWorkbook() = default;
XlsxWorkbook::~XlsxWorkbook() = default;
void XlsxWorkbook::write(int, int, const QString &) {}
void XlsxWorkbook::write(int, int, double) {}
bool XlsxWorkbook::saveAs(const QString &)
{
    return false;
}
// (end of workbook stubs)
