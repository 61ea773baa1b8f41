/*
 * Builds a two-state switch from a frame, the track, and a child label, the knob, both coloured
 * through style sheets. A left click flips the status and starts the knob's move, and the end of
 * that move runs changeStatus; setStatus reaches changeStatus directly. There the track is
 * recoloured, the knob is put on its end position and the signal goes out, so status has to be set
 * beforehand. The track colours come from three brand tables, each searched from the top.
 */
#include "widgets/buttons/ktalarmconfigbtn.h"

#include "storage/brands.h"
#include "storage/localconfig.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPropertyAnimation>

namespace ktAlarmConfigBtnLook {

// Positions inside the 47 x 20 track: the knob keeps 2 pixels to the edge at both ends, since 29 +
// 16 + 2 = 47, and travels 27 pixels between them.
const QRect knobOff(2, 2, 16, 16);
const QRect knobOn(29, 2, 16, 16);
const char *const knobEnabled = "border-radius: 8px;border: 0px;background-color: rgba(255,255,255,255);";
const char *const knobDisabled = "border-radius: 8px;border: 0px;background-color: rgba(217,217,217,255);";
const char *const trackOff = "background-color: rgba(184,184,184,255)";

struct BrandColour
{
    const char *brand; // null: every other brand
    const char *on;
    const char *off;
};

// Each table in the order its brands are tested.
const BrandColour statusColours[] = {
    {Brands::token::redStyle, "background-color: rgba(190, 42, 66,255)", trackOff},
    {Brands::token::darkStyle, "background-color: rgba(27, 32, 38,255)", trackOff},
    {Brands::token::orangeStyle, "background-color: rgba(250, 70, 22, 255)", trackOff},
    {Brands::token::greenStyle, "background-color: rgba(0, 180, 80, 255)", trackOff},
    {Brands::token::customer003, "background-color: rgba(22 ,39 ,47 ,255)", trackOff},
    {nullptr, "background-color: rgba(51,97,211,255)", trackOff},
};
const BrandColour enabledColours[] = {
    {Brands::token::redStyle, "background-color: rgba(190, 42, 66,255)", trackOff},
    {Brands::token::darkStyle, "background-color: rgba(27, 32, 38,255)", trackOff},
    {Brands::token::orangeStyle, "background-color: rgba(250, 70, 22,255)", trackOff},
    {Brands::token::greenStyle, "background-color: rgba(0, 180, 50,255)", trackOff},
    {Brands::token::customer003, "background-color: rgba(22,39,47,230)", trackOff},
    {nullptr, "background-color: rgba(51,97,211,255)", trackOff},
};
// Here darkStyle is tested before redStyle, the reverse of the two tables above: with both flags
// set, this table yields the dark colour and the others the red one.
const BrandColour disabledColours[] = {
    {Brands::token::darkStyle, "background-color: rgba(27, 32, 38,255)", "background-color: rgba(136,136,136,255)"},
    {Brands::token::redStyle, "background-color: rgba(190, 42, 66,255)", "background-color: rgba(136,136,136,255)"},
    {Brands::token::orangeStyle, "background-color: rgba(250, 70, 22,255)", "background-color: rgba(136,136,136,255)"},
    {Brands::token::greenStyle, "background-color: rgba(0, 180, 50,255)", "background-color: rgba(184,184,184,255)"},
    {Brands::token::customer003, "background-color: rgba(22,39,47,255)", "background-color: rgba(136,136,136,255)"},
    {nullptr, "background-color: rgba(34,68,157,255)", "background-color: rgba(136,136,136,255)"},
};

bool brandFlagSet(const QString &brand)
{
    return LocalConfig::instance()->isBrand(brand);
}

} // namespace ktAlarmConfigBtnLook

KTAlarmConfigBtn::KTAlarmConfigBtn(QWidget *parent)
    : QFrame(parent)
{
    setFixedSize(47, 20);

    m_knob = new QLabel(this);
    m_knob->setFixedSize(16, 16);
    m_knob->setGeometry(ktAlarmConfigBtnLook::knobOff);
    // The frame's sheet has no selector and so reaches this child too; the knob's own sheet
    // restates radius, border and background to keep the track's look off it.
    m_knob->setStyleSheet(QLatin1String(ktAlarmConfigBtnLook::knobEnabled));

    setStyleSheet(trackBaseStyle + QLatin1String(ktAlarmConfigBtnLook::trackOff));

    m_animation = new QPropertyAnimation(m_knob, "geometry", this);
    connect(m_animation, &QPropertyAnimation::finished, this, &KTAlarmConfigBtn::changeStatus);
}

QString KTAlarmConfigBtn::trackColour(TrackPaint paint, bool on, const std::function<bool(const QString &)> &brandSet)
{
    const ktAlarmConfigBtnLook::BrandColour *table = ktAlarmConfigBtnLook::statusColours;
    if (paint == EnabledPaint)
        table = ktAlarmConfigBtnLook::enabledColours;
    else if (paint == DisabledPaint)
        table = ktAlarmConfigBtnLook::disabledColours;
    // The search has no length check and ends at the row whose brand is null, so each table must
    // close with such a row. With just the orangeStyle flag set it stops at the third row.
    const ktAlarmConfigBtnLook::BrandColour *row = table;
    while (row->brand && !brandSet(QLatin1String(row->brand)))
        ++row;
    return QLatin1String(on ? row->on : row->off);
}

void KTAlarmConfigBtn::setTrackColour(TrackPaint paint)
{
    setStyleSheet(trackBaseStyle + trackColour(paint, status, ktAlarmConfigBtnLook::brandFlagSet));
}

void KTAlarmConfigBtn::setStatus(bool on)
{
    status = on;
    changeStatus();
}

void KTAlarmConfigBtn::setBtnEnabled(bool enabled)
{
    m_knob->setStyleSheet(QLatin1String(enabled ? ktAlarmConfigBtnLook::knobEnabled
                                                : ktAlarmConfigBtnLook::knobDisabled));
    setTrackColour(enabled ? EnabledPaint : DisabledPaint);
    // A disabled widget gets no mouse events, so clicks cannot flip the status; setStatus still
    // works.
    setEnabled(enabled);
}

void KTAlarmConfigBtn::changeStatus()
{
    setTrackColour(StatusPaint);
    m_knob->setGeometry(status ? ktAlarmConfigBtnLook::knobOn : ktAlarmConfigBtnLook::knobOff);
    emit statusChange(status);
}

void KTAlarmConfigBtn::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    // A second click while the knob still moves stops that move and sends the
    // knob back from where it is; only the last move reports.
    m_animation->stop();
    status = !status;
    // Starting from the present place avoids a jump: a knob caught at x = 15 on its way right
    // returns 13 pixels to x = 2, in the same 100 ms as a full move.
    m_animation->setStartValue(m_knob->geometry());
    m_animation->setEndValue(status ? ktAlarmConfigBtnLook::knobOn : ktAlarmConfigBtnLook::knobOff);
    m_animation->setDuration(100);
    m_animation->start();
}
