#include "ai/faces/ktfaceimagewidget.h"

#include "core/languagetable.h"
#include "core/skinresource.h"
#include "widgets/dialogs/ktpopmenuwidget.h"

#include <QAction>
#include <QBuffer>
#include <QCursor>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QPixmap>

namespace {

// A press on a tile whose id is the number 0 is not a click on a record.
bool isNumberZero(const QVariant &id)
{
    switch (static_cast<int>(id.type())) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
        return id.toDouble() == 0.0;
    default:
        return false;
    }
}

FaceTile::Form faceTileForm()
{
    FaceTile::Form form;
    form.width = 155;
    form.titleHeight = 28;
    form.titleHeightAlone = 56;
    form.picture = QSize(150, 140);
    form.bottomHeight = 28;
    return form;
}

} // namespace

KTFaceImageWidget::KTFaceImageWidget(const QByteArray &picture, int kind, QWidget *parent,
                                     bool showInfoButton)
    : FaceTile(faceTileForm(), picture, kind, parent)
    , m_bShowInfoButton(showInfoButton)
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("KTFaceImageWidget"));
    setFixedSize(155, 200);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setInfoButtonShown(m_bShowInfoButton);
}

ktPopMenuWidget *KTFaceImageWidget::menu() const
{
    if (m_pMenu == nullptr) {
        auto *self = const_cast<KTFaceImageWidget *>(this);
        m_pMenu = new ktPopMenuWidget(self);
        // Edit opens the face in the add and modify face dialog.
        QAction *edit = m_pMenu->addAction(LanguageTable::text(1010));
        edit->setData(0);
        connect(edit, &QAction::triggered, self, &KTFaceImageWidget::setFaceInfoEdit);
        QAction *moveTo = m_pMenu->addAction(LanguageTable::text(1551));
        moveTo->setData(1);
        QAction *remove = m_pMenu->addAction(LanguageTable::text(54));
        remove->setData(2);
        connect(moveTo, &QAction::triggered, self, &KTFaceImageWidget::setFaceInfoMoveTo);
        connect(remove, &QAction::triggered, self, &KTFaceImageWidget::setFaceInfoDelete);
    }
    return m_pMenu;
}

QByteArray KTFaceImageWidget::addTilePicture()
{
    static const QByteArray bytes = [] {
        QByteArray png;
        const QPixmap icon(skinImagePath(QStringLiteral("emap/AddMap"), true, QStringLiteral("svg")));
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        icon.save(&buffer, "PNG");
        return png;
    }();
    return bytes;
}

void KTFaceImageWidget::resetFor(const QByteArray &picture)
{
    resetTile(picture);
    m_titleToolTip.clear();
    m_bTitleElided = false;
    m_nPersonId = -1;
    m_nTileNumber = 0;
}

void KTFaceImageWidget::setTitleText(const QString &text)
{
    const QFontMetrics metrics(textFont());
    const int width = titleTextRect().width();
    QString shown = text;
    if (metrics.horizontalAdvance(text) > width) {
        shown = metrics.elidedText(text, Qt::ElideRight,
                                   width - metrics.horizontalAdvance(QStringLiteral("...")));
        m_titleToolTip = text;
        m_bTitleElided = true;
    } else {
        m_bTitleElided = false;
    }
    setShownTitle(shown);
}

QString KTFaceImageWidget::titleText() const
{
    return m_bTitleElided ? m_titleToolTip : shownTitleText();
}

void KTFaceImageWidget::OnInfoClick()
{
    emit OpenInfo(id());
}

void KTFaceImageWidget::leftPressed()
{
    if (!isNumberZero(id()))
        emit picIsClick(id());
}

void KTFaceImageWidget::infoClicked()
{
    OnInfoClick();
}

void KTFaceImageWidget::checkStateChanged(int state)
{
    emit SendCurPicStatus(this, state);
}

void KTFaceImageWidget::rightReleased(QMouseEvent *)
{
    // The add tile of the face library carries the add icon as its picture
    // and has no menu.
    if (kind() == 6 && picture() != addTilePicture()) {
        menu()->move(QCursor::pos());
        menu()->show();
    }
}

void KTFaceImageWidget::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    // A quick second click on the check box or the information button is
    // another click on it.
    if (isOnButton(event->pos()))
        FaceTile::mousePressEvent(event);
    else
        emit DoubleClicked(id());
}
