/*
 * Colours a page by brand; the dark brand is tested first, so it wins over the grey style.
 */
#include "widgets/pagebackground.h"

#include "storage/brands.h"
#include "storage/localconfig.h"

#include <QPalette>
#include <QWidget>

void fillPageBackground(QWidget *page, const char *darkBrand)
{
    const LocalConfig *config = LocalConfig::instance();
    QColor background(245, 247, 248);
    if (config->isBrand(QString::fromLatin1(darkBrand)))
        background = QColor(119, 119, 119);
    else if (Brands::greyStyle())
        background = QColor(185, 185, 185);
    QPalette look = page->palette();
    look.setColor(QPalette::All, QPalette::Window, background);
    page->setPalette(look);
    // Needed because a child widget does not paint its Window colour by itself.
    page->setAutoFillBackground(true);
}
