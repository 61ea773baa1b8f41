#pragma once

#include "storage/brands.h"

class QWidget;

// Fills a page with the brand's window colour: light grey (245, 247, 248),
// dark grey (119, 119, 119) in the dark brand's build, mid grey (185, 185, 185)
// in BRAND_010's. Pages differ only in which brand is their dark one.
void fillPageBackground(QWidget *page, const char *darkBrand = Brands::token::darkStyle);
