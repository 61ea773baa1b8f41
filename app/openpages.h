#pragma once

#include <QList>
#include <QString>

class QWidget;

// Every page shown as a tab in the main window or a floating window, in the
// order the pages were opened. The main window appends, the window frame
// removes a page before deleting it.
QList<QWidget *> &openPageList();

// Appends a page; a page that is destroyed leaves the list by itself, so the
// list never holds a dangling page.
void appendOpenPage(QWidget *page);

// The four live-view numbers "1" to "4" and whether each is taken.
struct LiveViewNumber
{
    QString number;
    bool inUse = false;
};

QList<LiveViewNumber> &liveViewNumbers();

// Fills the four numbers when the list is empty.
void initLiveViewNumbers();

// Takes the first free number; empty when all four are taken.
QString takeLiveViewNumber();

// Frees a number taken before; an empty or unknown number changes nothing.
void releaseLiveViewNumber(const QString &number);
