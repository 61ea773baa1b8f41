#include "faceID/ktfaceimagewidget.h"

#include "core/languagetable.h"
#include "core/skinresource.h"
#include "faceID/facetilelook.h"
#include "faceID/ktfacepicwidget.h"
#include "widgets/ktpopmenuwidget.h"
#include "widgets/sstoolbutton.h"

#include <QAction>
#include <QBuffer>
#include <QCheckBox>
#include <QCursor>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPixmap>
#include <QSignalBlocker>
#include <QVBoxLayout>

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

} // namespace

KTFaceImageWidget::KTFaceImageWidget(const QByteArray &picture, int kind, QWidget *parent,
                                     bool showInfoButton)
    : QFrame(parent)
    , m_nKind(kind)
    , m_bShowInfoButton(showInfoButton)
    , m_picture(picture)
{
    buildForm();
    m_pWidgetPic->setImageData(m_picture);

    m_pBtnInfo->setStateImage(skinImagePath(QStringLiteral("Equipmentmanagement/Edit"), true,
                                            QStringLiteral("svg")),
                              3, 20, 6, 0);
    m_pBtnInfo->setToolTip(QStringLiteral("Edit"));
    m_pBtnInfo->setVisible(m_bShowInfoButton);

    setProperty("upload", true);
    setProperty("hover", false);
    setProperty("selected", false);
    setProperty("pressed", false);

    hideItemsOfKind();

    m_pChkSel->setTristate(false);
    connect(m_pChkSel, &QCheckBox::stateChanged, this, &KTFaceImageWidget::sendChkStatus);
    connect(m_pChkSel, &QCheckBox::stateChanged, this,
            [this](int state) { emit SendCurPicStatus(this, state); });
    connect(m_pBtnInfo, &QToolButton::clicked, this, &KTFaceImageWidget::OnInfoClick);

    m_pMenu = new ktPopMenuWidget(this);
    m_pActMove = m_pMenu->addAction(LanguageTable::text(1551));
    m_pActMove->setData(1);
    m_pActDelete = m_pMenu->addAction(LanguageTable::text(54));
    m_pActDelete->setData(2);
    connect(m_pActMove, &QAction::triggered, this, &KTFaceImageWidget::setFaceInfoMoveTo);
    connect(m_pActDelete, &QAction::triggered, this, &KTFaceImageWidget::setFaceInfoDelete);
}

void KTFaceImageWidget::buildForm()
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("KTFaceImageWidget"));
    setWindowTitle(QStringLiteral("Form"));
    setFixedSize(155, 200);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setMinimumWidth(153);

    verticalLayout = new QVBoxLayout(this);
    verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    verticalLayout->setSpacing(0);
    verticalLayout->setContentsMargins(0, 0, 0, 0);

    m_pFrameTitle = new QFrame(this);
    m_pFrameTitle->setObjectName(QStringLiteral("m_pFrameTitle"));
    m_pFrameTitle->setFrameShape(QFrame::StyledPanel);
    m_pFrameTitle->setFrameShadow(QFrame::Raised);
    horizontalLayout = new QHBoxLayout(m_pFrameTitle);
    horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
    horizontalLayout->setContentsMargins(2, 2, 2, 2);
    m_pLabTime = new QLabel(m_pFrameTitle);
    m_pLabTime->setObjectName(QStringLiteral("m_pLabTime"));
    m_pLabTime->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);
    m_pLabTime->setMinimumSize(100, 20);
    horizontalLayout->addWidget(m_pLabTime, 4);
    m_pBtnInfo = new SSToolButton(m_pFrameTitle);
    m_pBtnInfo->setObjectName(QStringLiteral("m_pBtnInfo"));
    m_pBtnInfo->setFixedSize(20, 20);
    horizontalLayout->addWidget(m_pBtnInfo);
    m_pChkSel = new QCheckBox(m_pFrameTitle);
    m_pChkSel->setObjectName(QStringLiteral("m_pChkSel"));
    m_pChkSel->setLayoutDirection(Qt::RightToLeft);
    horizontalLayout->addWidget(m_pChkSel);
    verticalLayout->addWidget(m_pFrameTitle);

    m_pWidgetPic = new KTFacePicWidget(this);
    m_pWidgetPic->setObjectName(QStringLiteral("m_pWidgetPic"));
    m_pWidgetPic->setFixedSize(150, 140);
    verticalLayout->addWidget(m_pWidgetPic, 0, Qt::AlignHCenter);

    m_pFrameBottom = new QFrame(this);
    m_pFrameBottom->setObjectName(QStringLiteral("m_pFrameBottom"));
    m_pFrameBottom->setFrameShape(QFrame::StyledPanel);
    m_pFrameBottom->setFrameShadow(QFrame::Raised);
    horizontalLayout_2 = new QHBoxLayout(m_pFrameBottom);
    horizontalLayout_2->setObjectName(QStringLiteral("horizontalLayout_2"));
    horizontalLayout_2->setSpacing(0);
    horizontalLayout_2->setContentsMargins(2, 0, 2, 2);
    m_pLabCh = new QLabel(m_pFrameBottom);
    m_pLabCh->setObjectName(QStringLiteral("m_pLabCh"));
    m_pLabCh->setMinimumHeight(20);
    m_pLabCh->setMaximumWidth(142);
    m_pLabCh->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    horizontalLayout_2->addWidget(m_pLabCh);
    m_pLabSimilarity = new QLabel(m_pFrameBottom);
    m_pLabSimilarity->setObjectName(QStringLiteral("m_pLabSimilarity"));
    m_pLabSimilarity->setMinimumHeight(20);
    m_pLabSimilarity->setLayoutDirection(Qt::LeftToRight);
    m_pLabSimilarity->setAlignment(Qt::AlignCenter);
    horizontalLayout_2->addWidget(m_pLabSimilarity);
    verticalLayout->addWidget(m_pFrameBottom);
}

void KTFaceImageWidget::hideItemsOfKind()
{
    switch (m_nKind) {
    case 0:
    case 3:
        m_pFrameBottom->hide();
        break;
    case 2:
        m_pLabSimilarity->hide();
        break;
    case 5:
        m_pChkSel->hide();
        break;
    case 6:
        m_pLabSimilarity->hide();
        m_pFrameBottom->hide();
        break;
    default:
        break;
    }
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
    m_picture = picture;
    m_pWidgetPic->setImageData(m_picture);
    m_pLabTime->clear();
    m_pLabTime->setToolTip(QString());
    m_bTitleElided = false;
    m_pLabCh->clear();
    m_pLabSimilarity->clear();
    m_id = QVariant();
    m_nPersonId = -1;
    m_nTileNumber = 0;
    {
        const QSignalBlocker quiet(m_pChkSel);
        m_pChkSel->setChecked(false);
    }
    m_pChkSel->setVisible(m_nKind != 5);
    m_bPressLatch = false;
    m_bSelected = false;
    setTileLook(this, "upload", true);
    setTileLook(this, "hover", false);
    setTileLook(this, "pressed", false);
    setTileLook(this, "selected", false);
}

void KTFaceImageWidget::setTitleText(const QString &text)
{
    // The title line's font comes from the style sheet and its width only
    // settles once the tile is laid out.
    ensurePolished();
    verticalLayout->activate();
    horizontalLayout->activate();
    const QFontMetrics metrics(m_pLabTime->font());
    const int width = m_pLabTime->width();
    QString shown = text;
    if (metrics.horizontalAdvance(text) > width) {
        shown = metrics.elidedText(text, Qt::ElideRight,
                                   width - metrics.horizontalAdvance(QStringLiteral("...")));
        m_pLabTime->setToolTip(text);
        m_bTitleElided = true;
    } else {
        m_bTitleElided = false;
    }
    m_pLabTime->setText(shown);
}

QString KTFaceImageWidget::titleText() const
{
    return m_bTitleElided ? m_pLabTime->toolTip() : m_pLabTime->text();
}

void KTFaceImageWidget::setChannelText(const QString &text)
{
    m_pLabCh->setText(text);
}

void KTFaceImageWidget::setSimilarityText(const QString &text)
{
    m_pLabSimilarity->setText(text);
}

void KTFaceImageWidget::setChecked(bool checked)
{
    m_pChkSel->setChecked(checked);
}

bool KTFaceImageWidget::isChecked() const
{
    return m_pChkSel->isChecked();
}

void KTFaceImageWidget::setCheckBoxVisible(bool visible)
{
    m_pChkSel->setVisible(visible);
}

void KTFaceImageWidget::setSelected(bool selected)
{
    m_bSelected = selected;
    setTileLook(this, "selected", selected);
}

void KTFaceImageWidget::OnInfoClick()
{
    emit OpenInfo(m_id);
}

void KTFaceImageWidget::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    if (!isNumberZero(m_id))
        emit picIsClick(m_id);
    if (!property("pressed").toBool()) {
        m_bPressLatch = true;
        setTileLook(this, "pressed", true);
        QFrame::mousePressEvent(event);
    }
}

void KTFaceImageWidget::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        if (!property("pressed").toBool())
            return;
        setTileLook(this, "pressed", false);
        QFrame::mouseReleaseEvent(event);
        if (m_bPressLatch) {
            m_bPressLatch = false;
            emit LeftbtnClicked();
        }
        return;
    }
    if (event->button() == Qt::RightButton && m_nKind == 6) {
        // The add tile of the face library carries the add icon as its
        // picture and has no menu.
        if (m_picture != addTilePicture()) {
            m_pMenu->move(QCursor::pos());
            m_pMenu->show();
        }
    }
}

void KTFaceImageWidget::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        emit DoubleClicked(m_id);
}

void KTFaceImageWidget::enterEvent(QEvent *event)
{
    if (setTileLook(this, "hover", true))
        QFrame::enterEvent(event);
}

void KTFaceImageWidget::leaveEvent(QEvent *event)
{
    if (setTileLook(this, "hover", false))
        QFrame::leaveEvent(event);
}
