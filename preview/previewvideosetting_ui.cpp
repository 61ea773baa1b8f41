/*
 * Accepts the dialog in both methods and leaves it unchanged.
 */
#include "preview/previewvideosetting_ui.h"

#include <QWidget>

void Ui_PreviewVideoSetting::setupUi(QWidget *dialog)
{
    Q_UNUSED(dialog)
}

void Ui_PreviewVideoSetting::retranslateUi(QWidget *dialog)
{
    Q_UNUSED(dialog)
}
