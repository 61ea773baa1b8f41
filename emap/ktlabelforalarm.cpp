#include "emap/ktlabelforalarm.h"

#include "core/skinresource.h"

#include <QPixmap>
#include <QTimer>

namespace {

struct AlarmPicture
{
    int alarmType;
    const char *name;
    bool svg;
};

// Motion, alarm input, PIR and covered have marks of their own (SVG); the
// intelligent kinds share one mark and show the tree's PNG pictures.
const AlarmPicture alarmPictures[] = {
    {0, "emap/emap-alarm-motion", true}, {1, "emap/emap-alarm-io", true},
    {5, "model/PID", false},             {6, "model/LCD", false},
    {7, "model/SOD", false},             {8, "emap/emap-alarm-PIR", true},
    {9, "emap/emap-alarm-covered", true}, {10, "model/PD", false},
    {11, "model/FD", false},             {12, "model/CC", false},
};

} // namespace

KTLabelForAlarm::KTLabelForAlarm(QWidget *parent)
    : QLabel(parent)
    , m_pFlashTimer(new QTimer(this))
{
    m_pFlashTimer->setInterval(500);
    connect(m_pFlashTimer, &QTimer::timeout, this, &KTLabelForAlarm::flashStep);
}

QString KTLabelForAlarm::alarmPicturePath(int alarmType)
{
    for (const AlarmPicture &picture : alarmPictures) {
        if (picture.alarmType == alarmType)
            return skinImagePath(QLatin1String(picture.name), true,
                                 picture.svg ? QStringLiteral("svg") : QStringLiteral("png"));
    }
    return QString();
}

QString KTLabelForAlarm::alarmPicturePath() const
{
    return alarmPicturePath(m_alarmType);
}

void KTLabelForAlarm::setFlashing(bool on)
{
    if (on)
        m_pFlashTimer->start();
    else
        m_pFlashTimer->stop();
}

bool KTLabelForAlarm::isFlashing() const
{
    return m_pFlashTimer->isActive();
}

void KTLabelForAlarm::setMarkPixmap(const QPixmap &pixmap)
{
    m_hasPixmap = true;
    setPixmap(pixmap);
}

bool KTLabelForAlarm::isPictureShown() const
{
    return m_hasPixmap && !pixmap(Qt::ReturnByValue).isNull();
}

void KTLabelForAlarm::flashStep()
{
    // A mark that never had a pixmap stays empty; one that is empty now
    // takes its picture back.
    if (m_hasPixmap && pixmap(Qt::ReturnByValue).isNull())
        setMarkPixmap(QPixmap(alarmPicturePath()));
    else
        setMarkPixmap(QPixmap());
}
