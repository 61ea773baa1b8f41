/*
 * Builds a fixed-size pad with a cross of arrow buttons around a fit button and, below it, a zoom
 * slider between two zoom buttons. Clicks and slider changes are passed on as the panel's own
 * signals, and nothing here moves a map or changes the slider in response. The buttons come from
 * one helper, so they share size, picture format and repeat behaviour.
 */
#include "widgets/maps/widget_emap_movepanel.h"

#include "core/skinresource.h"
#include "widgets/buttons/sstoolbutton.h"

#include <QGridLayout>
#include <QSlider>
#include <QVBoxLayout>

namespace {

// The parent owns the button. The object name is the same for each button, so one style sheet rule
// reaches them all, but a lookup by name cannot tell them apart.
SSToolButton *makePanelButton(QWidget *parent, const QString &picture)
{
    auto *button = new SSToolButton(parent);
    button->setObjectName(QStringLiteral("emapmovepanelbutton"));
    button->setFixedSize(25, 25);
    button->setIconSize(QSize(24, 24));
    button->setText(QString());
    // Held buttons keep panning or zooming.
    button->setAutoRepeat(true);
    // While a button is held, clicked() comes again every 150 ms, so the owner must expect a
    // stream of requests from one press.
    button->setAutoRepeatInterval(150);
    button->setStateImage(skinImagePath(picture, true, QStringLiteral("svg")), 3, 24, 6, 0);
    return button;
}

} // namespace

Widget_emap_movePanel::Widget_emap_movePanel(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("Widget_emap_movePanel"));
    setFixedSize(90, 250);

    auto *layoutWidget = new QWidget(this);
    layoutWidget->setObjectName(QStringLiteral("layoutWidget"));
    layoutWidget->setGeometry(2, 2, 91, 247);
    auto *gridLayout = new QGridLayout(layoutWidget);
    gridLayout->setObjectName(QStringLiteral("gridLayout"));
    gridLayout->setSpacing(1);
    gridLayout->setContentsMargins(0, 0, 0, 0);

    m_pButtonTop = makePanelButton(layoutWidget, QStringLiteral("emap/emap-move-up"));
    m_pButtonLtft = makePanelButton(layoutWidget, QStringLiteral("emap/emap-move-left"));
    m_pButtonFull = makePanelButton(layoutWidget, QStringLiteral("emap/emap-full-screen"));
    m_pButtonRight = makePanelButton(layoutWidget, QStringLiteral("emap/emap-move-right"));
    m_pButtonBottom = makePanelButton(layoutWidget, QStringLiteral("emap/emap-move-down"));
    // The arrows take the edge cells of a 3 x 3 grid and leave its corners empty; the fit button
    // sits in the middle.
    gridLayout->addWidget(m_pButtonTop, 0, 1);
    gridLayout->addWidget(m_pButtonLtft, 1, 0);
    gridLayout->addWidget(m_pButtonFull, 1, 1);
    gridLayout->addWidget(m_pButtonRight, 1, 2);
    gridLayout->addWidget(m_pButtonBottom, 2, 1);

    auto *verticalLayout = new QVBoxLayout();
    verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    verticalLayout->setSpacing(0);
    m_pSliderBarAdd = makePanelButton(layoutWidget, QStringLiteral("emap/emap-scacle-add"));
    // A vertical slider has its maximum at the top, which matches the enlarging button above it
    // and the reducing one below.
    verticalSlider = new QSlider(Qt::Vertical, layoutWidget);
    verticalSlider->setObjectName(QStringLiteral("movePanelSlider"));
    verticalSlider->setFixedSize(25, 100);
    verticalSlider->setRange(33, 330);
    // Reports values during a drag, not just when the handle is let go.
    verticalSlider->setTracking(true);
    verticalSlider->setTickPosition(QSlider::TicksBothSides);
    verticalSlider->setTickInterval(10);
    // Clicking the slider leaves the keyboard focus where it was.
    verticalSlider->setFocusPolicy(Qt::NoFocus);
    m_pSliderbaReduce = makePanelButton(layoutWidget, QStringLiteral("emap/emap-scacle-reduce"));
    verticalLayout->addWidget(m_pSliderBarAdd);
    verticalLayout->addWidget(verticalSlider);
    verticalLayout->addWidget(m_pSliderbaReduce);
    // Column 1 puts the zoom controls under the middle of the cross.
    gridLayout->addLayout(verticalLayout, 3, 1);

    connect(m_pButtonTop, &SSToolButton::clicked, this, &Widget_emap_movePanel::forwordToUp);
    connect(m_pButtonLtft, &SSToolButton::clicked, this, &Widget_emap_movePanel::forwordToLeft);
    connect(m_pButtonFull, &SSToolButton::clicked, this, &Widget_emap_movePanel::fullScreen);
    connect(m_pButtonRight, &SSToolButton::clicked, this, &Widget_emap_movePanel::forwordToRight);
    connect(m_pButtonBottom, &SSToolButton::clicked, this, &Widget_emap_movePanel::forwordToDown);
    connect(m_pSliderBarAdd, &SSToolButton::clicked, this, &Widget_emap_movePanel::larger);
    connect(m_pSliderbaReduce, &SSToolButton::clicked, this, &Widget_emap_movePanel::smaller);
    // Connected after setRange(), which lifts the initial 0 to 33 and would otherwise announce it.
    // A later setValue() by the owner does come back as valueChangedReq() if it changes the value.
    connect(verticalSlider, &QSlider::valueChanged, this, &Widget_emap_movePanel::valueChangedReq);
}
