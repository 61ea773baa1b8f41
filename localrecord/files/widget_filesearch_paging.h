#pragma once

#include <QWidget>

class QLabel;
class QSpinBox;
class SSToolButton;

// The page selector under a search tab's thumbnail grid: a spin box of the
// page (from 1) and a "page/pages" label. The grid counts its pages from 0;
// openPage carries the grid's number.
class Widget_FileSearch_Paging : public QWidget
{
    Q_OBJECT

public:
    explicit Widget_FileSearch_Paging(QWidget *parent = nullptr);

    int pages() const { return pageCount; }
    QSpinBox *spinBox() const { return m_spinBox; }
    QLabel *pageLabel() const { return m_label; }

public slots:
    // n pages; n <= 0 resets the selector (no label, page 0).
    void setPages(int n);
    void SpinBoxValueChange(int value);

signals:
    void openPage(int page);
    void openLastPage();
    void openFirstPage();

private:
    void showPage(int page);

    SSToolButton *m_beginBtn = nullptr;
    QSpinBox *m_spinBox = nullptr;
    SSToolButton *m_endBtn = nullptr;
    QLabel *m_label = nullptr;
    int pageCount = 0;
    int firstPage = 0;
};
