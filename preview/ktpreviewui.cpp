#include "preview/ktpreviewui.h"

#include "preview/ktpreview.h"

void KTPreviewUi::setupUi(KTPreview *page)
{
    if (page->objectName().isEmpty())
        page->setObjectName(QStringLiteral("KTPreview"));
    page->resize(1375, 754);
}

void KTPreviewUi::retranslateUi(KTPreview *page)
{
    page->setWindowTitle(QStringLiteral("Form"));
}
