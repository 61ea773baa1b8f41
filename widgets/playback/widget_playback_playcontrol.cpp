/*
 * Builds the row of speed buttons and translates between buttons and speed codes. The code is the
 * one key throughout: it picks the button and its image, and serves as the button's id in the
 * exclusive group. A click goes from the button through its group id to updatePlaySpeed, while
 * setSpeedChecked() only moves the check mark. The buttons must exist before the constructor's
 * loop runs, so setupUi() comes first.
 */
#include "widgets/playback/widget_playback_playcontrol.h"

#include "core/skinresource.h"
#include "widgets/buttons/sstoolbutton.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace PlaybackSpeed {

QString imageName(int code)
{
    switch (code) {
    case 1: return QStringLiteral("playback/slower_16");
    case 2: return QStringLiteral("playback/slower_8");
    case 3: return QStringLiteral("playback/slower_4");
    case 4: return QStringLiteral("playback/slower_2");
    case 6: return QStringLiteral("playback/faster_2");
    case 7: return QStringLiteral("playback/faster_4");
    case 8: return QStringLiteral("playback/faster_8");
    case 9: return QStringLiteral("playback/faster_16");
    default: return QStringLiteral("playback/faster_nor");
    }
}

// Codes 10 and 0, for example, both give 5, so the result is a code for which speedButton() has a
// button.
uchar stripCode(int code)
{
    if ((code >= Slowest && code <= SlowerHalf) || (code >= FasterTwice && code <= Fastest))
        return uchar(code);
    return Normal;
}

} // namespace PlaybackSpeed

namespace Ui {

void Widget_Playback_PlayControl::setupUi(QFrame *strip)
{
    if (strip->objectName().isEmpty())
        strip->setObjectName(QStringLiteral("Widget_Playback_PlayControl"));
    // Nine buttons of 30, eight gaps of 1 and two margins of 3 need 284 of the 286 pixels.
    strip->resize(286, 38);
    verticalLayout = new QVBoxLayout(strip);
    verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    verticalLayout->setSpacing(2);
    verticalLayout->setContentsMargins(3, 3, 3, 3);
    horizontalLayout = new QHBoxLayout();
    horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
    horizontalLayout->setSpacing(1);

    // Each call appends to the row, so the order of the calls below is the order on screen,
    // slowest at the left.
    const auto makeButton = [&](const char *name) {
        auto *button = new SSToolButton(strip);
        button->setObjectName(QLatin1String(name));
        button->setCheckable(true);
        button->setMinimumSize(QSize(30, 30));
        button->setIconSize(QSize(30, 30));
        horizontalLayout->addWidget(button);
        return button;
    };
    m_pBtnSlower_16 = makeButton("m_pBtnSlower_16");
    m_pBtnSlower_8 = makeButton("m_pBtnSlower_8");
    m_pBtnSlower_4 = makeButton("m_pBtnSlower_4");
    m_pBtnSlower_2 = makeButton("m_pBtnSlower_2");
    m_pBtnNormal = makeButton("m_pBtnNormal");
    m_pBtnFaster_2 = makeButton("m_pBtnFaster_2");
    m_pBtnFaster_4 = makeButton("m_pBtnFaster_4");
    m_pBtnFaster_8 = makeButton("m_pBtnFaster_8");
    m_pBtnFaster_16 = makeButton("m_pBtnFaster_16");
    verticalLayout->addLayout(horizontalLayout);

    retranslateUi(strip);
    // This connects only slots named on_<object>_<signal>. onBtnClicked does not fit that pattern,
    // so the constructor connects it by hand.
    QMetaObject::connectSlotsByName(strip);
}

void Widget_Playback_PlayControl::retranslateUi(QFrame *strip)
{
    strip->setWindowTitle(QCoreApplication::translate("Widget_Playback_PlayControl", "Frame"));
    for (SSToolButton *button : {m_pBtnSlower_16, m_pBtnSlower_8, m_pBtnSlower_4, m_pBtnSlower_2, m_pBtnNormal,
                                 m_pBtnFaster_2, m_pBtnFaster_4, m_pBtnFaster_8, m_pBtnFaster_16})
        button->setText(QString());
}

} // namespace Ui

Widget_Playback_PlayControl::Widget_Playback_PlayControl(QWidget *parent)
    : QFrame(parent)
    , ui(new Ui::Widget_Playback_PlayControl)
{
    ui->setupUi(this);
    // A pop-up closes by itself when the operator clicks anywhere else.
    setWindowFlags(Qt::Popup);

    m_group = new QButtonGroup(this);
    m_group->setExclusive(true);
    // The explicit id matters: ids that QButtonGroup assigns itself are negative, and both
    // checkedSpeed() and onBtnClicked() accept positive ones only.
    for (uchar code = PlaybackSpeed::Slowest; code <= PlaybackSpeed::Fastest; ++code) {
        SSToolButton *button = speedButton(code);
        button->setStateImage(skinImagePath(PlaybackSpeed::imageName(code), true, QStringLiteral("svg")), 3, 48, 7, 0);
        m_group->addButton(button, code);
        connect(button, &QAbstractButton::clicked, this, &Widget_Playback_PlayControl::onBtnClicked);
    }
    // Checking from code emits toggled but not clicked, so no speed is announced here or in
    // setSpeedChecked().
    ui->m_pBtnNormal->setChecked(true);
}

Widget_Playback_PlayControl::~Widget_Playback_PlayControl()
{
    // This frees just the struct of pointers; the buttons and layouts are children of the strip
    // and go with it.
    delete ui;
}

void Widget_Playback_PlayControl::setSpeedChecked(uchar speed)
{
    // Without stripCode() a code such as 10 would make speedButton() return null.
    speedButton(PlaybackSpeed::stripCode(speed))->setChecked(true);
}

SSToolButton *Widget_Playback_PlayControl::speedButton(uchar speed) const
{
    switch (speed) {
    case 1: return ui->m_pBtnSlower_16;
    case 2: return ui->m_pBtnSlower_8;
    case 3: return ui->m_pBtnSlower_4;
    case 4: return ui->m_pBtnSlower_2;
    case 5: return ui->m_pBtnNormal;
    case 6: return ui->m_pBtnFaster_2;
    case 7: return ui->m_pBtnFaster_4;
    case 8: return ui->m_pBtnFaster_8;
    case 9: return ui->m_pBtnFaster_16;
    default: return nullptr;
    }
}

uchar Widget_Playback_PlayControl::checkedSpeed() const
{
    const int id = m_group->checkedId();
    // checkedId() is -1 when no button is checked, which counts as normal speed.
    return id > 0 ? uchar(id) : uchar(PlaybackSpeed::Normal);
}

void Widget_Playback_PlayControl::onBtnClicked()
{
    // sender() is set only while a signal is being delivered, so a direct call ends here without
    // announcing anything. Clicking the button already checked does announce its code again.
    auto *button = qobject_cast<SSToolButton *>(sender());
    if (button == nullptr)
        return;
    const int code = m_group->id(button);
    if (code > 0)
        emit updatePlaySpeed(uchar(code));
}
