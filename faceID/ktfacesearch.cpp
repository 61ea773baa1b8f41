#include "faceID/ktfacesearch.h"

ktFaceSearch::ktFaceSearch(QWidget *parent)
    : QWidget(parent)
{
}
