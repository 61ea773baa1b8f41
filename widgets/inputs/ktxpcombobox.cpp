#include "widgets/inputs/ktxpcombobox.h"

#include <QListView>

KTXPComboBox::KTXPComboBox(QWidget *parent)
    : QComboBox(parent)
{
    QPalette pal = palette();
    pal.setColor(QPalette::All, QPalette::HighlightedText, QColor(0, 0, 0, 255));
    setPalette(pal);
    setView(new QListView(this));
}
