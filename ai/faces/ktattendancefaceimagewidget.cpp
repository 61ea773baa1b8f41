#include "ai/faces/ktattendancefaceimagewidget.h"

#include "ai/faces/facetilelook.h"

namespace {

FaceTile::Form compareTileForm()
{
    FaceTile::Form form;
    form.width = 78;
    form.titleHeight = 21;
    form.titleHeightAlone = 22;
    form.picture = QSize(74, 70);
    form.bottomHeight = 17;
    return form;
}

} // namespace

ktAttendanceFaceImageWidget::ktAttendanceFaceImageWidget(const QByteArray &picture, int kind,
                                                         QWidget *parent)
    : FaceTile(compareTileForm(), picture, kind, parent)
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("ktAttendanceFaceImageWidget"));
    setMinimumWidth(74);
}

void ktAttendanceFaceImageWidget::setTimeText(const QString &text)
{
    setShownTitle(text);
}

void ktAttendanceFaceImageWidget::setUploaded(bool uploaded)
{
    // Only compare pictures (kind 0) tell whether they are on the device.
    if (kind() != 0)
        return;
    setTileLook(this, "upload", uploaded);
}

void ktAttendanceFaceImageWidget::leftPressed()
{
    if (kind() != 1 && kind() != 4)
        setChecked(!isChecked());
}
