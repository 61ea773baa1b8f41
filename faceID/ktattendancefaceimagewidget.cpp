#include "faceID/ktattendancefaceimagewidget.h"

#include "faceID/facetilelook.h"
#include "faceID/ktfacepicwidget.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QVBoxLayout>

ktAttendanceFaceImageWidget::ktAttendanceFaceImageWidget(const QByteArray &picture, int kind,
                                                         QWidget *parent)
    : QFrame(parent)
    , m_nKind(kind)
{
    buildForm();
    m_pWidgetPic->setImageData(picture);

    setProperty("upload", true);
    setProperty("hover", false);
    setProperty("selected", false);
    setProperty("pressed", false);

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
    default:
        break;
    }

    m_pChkSel->setTristate(false);
    connect(m_pChkSel, &QCheckBox::stateChanged, this, &ktAttendanceFaceImageWidget::sendChkStatus);
}

void ktAttendanceFaceImageWidget::buildForm()
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("ktAttendanceFaceImageWidget"));
    setWindowTitle(QStringLiteral("Form"));
    resize(74, 116);
    setMinimumWidth(74);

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
    m_pLabTime->setMinimumHeight(15);
    horizontalLayout->addWidget(m_pLabTime, 4);
    m_pChkSel = new QCheckBox(m_pFrameTitle);
    m_pChkSel->setObjectName(QStringLiteral("m_pChkSel"));
    m_pChkSel->setLayoutDirection(Qt::RightToLeft);
    horizontalLayout->addWidget(m_pChkSel);
    verticalLayout->addWidget(m_pFrameTitle);

    m_pWidgetPic = new KTFacePicWidget(this);
    m_pWidgetPic->setObjectName(QStringLiteral("m_pWidgetPic"));
    m_pWidgetPic->setFixedSize(74, 70);
    verticalLayout->addWidget(m_pWidgetPic);

    m_pFrameBottom = new QFrame(this);
    m_pFrameBottom->setObjectName(QStringLiteral("m_pFrameBottom"));
    m_pFrameBottom->setMinimumHeight(15);
    m_pFrameBottom->setFrameShape(QFrame::StyledPanel);
    m_pFrameBottom->setFrameShadow(QFrame::Raised);
    horizontalLayout_2 = new QHBoxLayout(m_pFrameBottom);
    horizontalLayout_2->setObjectName(QStringLiteral("horizontalLayout_2"));
    horizontalLayout_2->setSpacing(0);
    horizontalLayout_2->setContentsMargins(2, 0, 2, 2);
    m_pLabCh = new QLabel(m_pFrameBottom);
    m_pLabCh->setObjectName(QStringLiteral("m_pLabCh"));
    m_pLabCh->setMinimumHeight(15);
    m_pLabCh->setAlignment(Qt::AlignCenter);
    horizontalLayout_2->addWidget(m_pLabCh);
    m_pLabSimilarity = new QLabel(m_pFrameBottom);
    m_pLabSimilarity->setObjectName(QStringLiteral("m_pLabSimilarity"));
    m_pLabSimilarity->setMinimumHeight(15);
    m_pLabSimilarity->setLayoutDirection(Qt::LeftToRight);
    m_pLabSimilarity->setAlignment(Qt::AlignCenter);
    horizontalLayout_2->addWidget(m_pLabSimilarity);
    verticalLayout->addWidget(m_pFrameBottom);
}

QByteArray ktAttendanceFaceImageWidget::picture() const
{
    return m_pWidgetPic->imageData();
}

void ktAttendanceFaceImageWidget::setTimeText(const QString &text)
{
    m_pLabTime->setText(text);
}

QString ktAttendanceFaceImageWidget::timeText() const
{
    return m_pLabTime->text();
}

void ktAttendanceFaceImageWidget::setChecked(bool checked)
{
    m_pChkSel->setChecked(checked);
}

bool ktAttendanceFaceImageWidget::isChecked() const
{
    return m_pChkSel->isChecked();
}

bool ktAttendanceFaceImageWidget::isCheckBoxShown() const
{
    return !m_pChkSel->isHidden();
}

void ktAttendanceFaceImageWidget::setUploaded(bool uploaded)
{
    // Only compare pictures (kind 0) tell whether they are on the device.
    if (m_nKind != 0)
        return;
    setTileLook(this, "upload", uploaded);
}

void ktAttendanceFaceImageWidget::setSelected(bool selected)
{
    m_bSelected = selected;
    setTileLook(this, "selected", selected);
}

void ktAttendanceFaceImageWidget::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    if (m_nKind != 1 && m_nKind != 4)
        m_pChkSel->setChecked(!m_pChkSel->isChecked());
    if (!property("pressed").toBool()) {
        m_bPressLatch = true;
        setTileLook(this, "pressed", true);
        QFrame::mousePressEvent(event);
    }
}

void ktAttendanceFaceImageWidget::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || !property("pressed").toBool())
        return;
    setTileLook(this, "pressed", false);
    QFrame::mouseReleaseEvent(event);
    if (m_bPressLatch) {
        m_bPressLatch = false;
        emit LeftbtnClicked();
    }
}

void ktAttendanceFaceImageWidget::enterEvent(QEvent *event)
{
    if (setTileLook(this, "hover", true))
        QFrame::enterEvent(event);
}

void ktAttendanceFaceImageWidget::leaveEvent(QEvent *event)
{
    if (setTileLook(this, "hover", false))
        QFrame::leaveEvent(event);
}
