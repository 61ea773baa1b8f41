/*
 * Answers the OSD requests from m_osds, a list of two entries per channel that is built on the
 * first request and kept in memory. operation() serves the three reading requests itself and hands
 * what is left to setOsd(), so a caller has to ask handles() first. osdXml() turns one entry into
 * XML for both the list and the single answer. Channels count from 1 in this code, and channel 0
 * stands for a token that names no source. An accepted change to a name text is also passed on to
 * the device as the channel's name.
 */
#include "onvifosd.h"

#include "onvifservicetemplates.h"
#include "onvifsoap.h"
#include "onviftemplates.h"
#include "soapmessage.h"

#include "../simdevice.h"

// The device is also the QObject parent, so it deletes this object at its own end if it still
// exists then.
OnvifOsd::OnvifOsd(SimDevice *device)
    : QObject(device)
    , m_device(device)
{
}

const QStringList &OnvifOsd::dateFormats()
{
    // The first entry is the factory format of every clock. GetOSDOptions offers the list in this
    // order and setOsd() takes only an exact match, so a format added here is offered and accepted
    // at once.
    static const QStringList formats{QStringLiteral("yyyy-MM-dd"), QStringLiteral("yyyy/MM/dd"),
                                     QStringLiteral("MM/dd/yyyy"), QStringLiteral("dd/MM/yyyy"),
                                     QStringLiteral("M/d/yyyy"),   QStringLiteral("MMMM dd, yyyy")};
    return formats;
}

const QStringList &OnvifOsd::timeFormats()
{
    // Used like the date formats: the first entry is the factory value, and the list is both the
    // offer and the check.
    static const QStringList formats{QStringLiteral("HH:mm:ss"), QStringLiteral("H:mm:ss"),
                                     QStringLiteral("hh:mm:ss tt"), QStringLiteral("h:mm:ss tt")};
    return formats;
}

// The match is exact and case-sensitive. A name added here without a branch of its own in
// operation() would end up in setOsd().
bool OnvifOsd::handles(const QString &operation) const
{
    return operation == QLatin1String("GetOSDs") || operation == QLatin1String("GetOSD")
        || operation == QLatin1String("SetOSD") || operation == QLatin1String("GetOSDOptions");
}

void OnvifOsd::makeFactoryOsds()
{
    // operation() calls this for every request, so without this return the list would gain a
    // second set of factory entries with the same tokens.
    if (!m_osds.isEmpty())
        return;
    const QList<SimChannelState> &states = m_device->channelStates();
    for (int channel = 1; channel <= m_device->config().channels; ++channel) {
        Osd name;
        name.token = QStringLiteral("osd%1_name").arg(channel);
        name.channel = channel;
        // The name sits near the left edge at y -0.8 and the clock at y 0.9, both within the -1..1
        // that setOsd() allows for a custom position.
        name.x = -0.95;
        name.y = -0.8;
        name.textType = QStringLiteral("Plain");
        // The states count from 0 and channels from 1, so channel 1 reads states.at(0). The size
        // check keeps at() in range when there are fewer states than channels; channel 3 without a
        // state or a name gets "CH3".
        const QString known = channel <= states.size() ? states.at(channel - 1).name : QString();
        name.text = known.isEmpty() ? QStringLiteral("CH%1").arg(channel) : known;
        Osd clock;
        clock.token = QStringLiteral("osd%1_time").arg(channel);
        clock.channel = channel;
        clock.dateTime = true;
        clock.x = -0.95;
        clock.y = 0.9;
        clock.textType = QStringLiteral("DateAndTime");
        clock.dateFormat = dateFormats().first();
        clock.timeFormat = timeFormats().first();
        m_osds << name << clock;
    }
}

// The element name is a parameter because the same content is an "OSDs" item in the list and an
// "OSD" in the single answer. Token, text and formats are escaped here; the position and text
// types are not, as they only hold words from fixed lists.
QString OnvifOsd::osdXml(const Osd &osd, const QString &element) const
{
    using onviftemplates::fill;
    using onviftemplates::xml;
    QString text;
    if (osd.dateTime) {
        QString formats;
        // "Time" leaves out the date format and "Date" the time format, so "DateAndTime" passes
        // both tests and writes the two.
        if (osd.textType != QLatin1String("Time"))
            formats += QStringLiteral("<tt:DateFormat>%1</tt:DateFormat>").arg(xml(osd.dateFormat));
        if (osd.textType != QLatin1String("Date"))
            formats += QStringLiteral("<tt:TimeFormat>%1</tt:TimeFormat>").arg(xml(osd.timeFormat));
        text = fill(onviftemplates::kOsdDateTime, {{QStringLiteral("type"), osd.textType}, {QStringLiteral("formats"), formats}});
    } else {
        text = fill(onviftemplates::kOsdText, {{QStringLiteral("text"), xml(osd.text)}});
    }
    // Coordinates are written for "Custom" only. An OSD set to a corner still stores its last x
    // and y, but the answer leaves them out.
    const QString pos = osd.positionType == QLatin1String("Custom")
        ? QStringLiteral("<tt:Pos x=\"%1\" y=\"%2\"/>").arg(onvifsoap::floatText(osd.x), onvifsoap::floatText(osd.y))
        : QString();
    return fill(onviftemplates::kOsd, {{QStringLiteral("element"), element},
                                       {QStringLiteral("token"), xml(osd.token)},
                                       {QStringLiteral("sourceToken"), onvifsoap::sourceToken(osd.channel)},
                                       {QStringLiteral("positionType"), osd.positionType},
                                       {QStringLiteral("pos"), pos},
                                       {QStringLiteral("text"), text}});
}

OnvifDevice::Answer OnvifOsd::operation(const SoapMessage &message, const QString &operation)
{
    using onviftemplates::fill;
    // Has to come before the branches, since any of them can be the first request and would
    // otherwise find an empty list.
    makeFactoryOsds();
    const int request = message.operation();
    const int channels = m_device->config().channels;
    if (operation == QLatin1String("GetOSDs")) {
        // Without a configuration token: the OSDs of every source.
        const QString wanted = message.textAt(request, QStringLiteral("ConfigurationToken"));
        const int channel = onvifsoap::channelOfSource(wanted, channels);
        // An unknown token must end here, because channel 0 lets every OSD through in the loop
        // below.
        if (!wanted.isEmpty() && channel == 0)
            return onvifsoap::invalidArgument(QStringLiteral("NoConfig"), QStringLiteral("no such video source configuration"));
        QString osds;
        for (const Osd &osd : qAsConst(m_osds)) {
            if (channel == 0 || osd.channel == channel)
                osds += osdXml(osd, QStringLiteral("OSDs"));
        }
        return onvifsoap::soapAnswer(fill(onviftemplates::kOsds, {{QStringLiteral("osds"), osds}}));
    }
    if (operation == QLatin1String("GetOSD")) {
        const QString token = message.textAt(request, QStringLiteral("OSDToken"));
        for (const Osd &osd : qAsConst(m_osds)) {
            if (osd.token == token)
                return onvifsoap::soapAnswer(fill(onviftemplates::kOsdOne, {{QStringLiteral("osd"), osdXml(osd, QStringLiteral("OSD"))}}));
        }
        return onvifsoap::invalidArgument(QStringLiteral("NoConfig"), QStringLiteral("no such OSD"));
    }
    if (operation == QLatin1String("GetOSDOptions")) {
        // Channel 0 is a fault in every case here; there is no exception for a request without a
        // token as in GetOSDs.
        if (onvifsoap::channelOfSource(message.textAt(request, QStringLiteral("ConfigurationToken")), channels) == 0)
            return onvifsoap::invalidArgument(QStringLiteral("NoConfig"), QStringLiteral("no such video source configuration"));
        QString dates;
        for (const QString &format : dateFormats())
            dates += QStringLiteral("<tt:DateFormat>%1</tt:DateFormat>").arg(onviftemplates::xml(format));
        QString times;
        for (const QString &format : timeFormats())
            times += QStringLiteral("<tt:TimeFormat>%1</tt:TimeFormat>").arg(onviftemplates::xml(format));
        return onvifsoap::soapAnswer(fill(onviftemplates::kOsdOptions, {{QStringLiteral("dateFormats"), dates},
                                                                       {QStringLiteral("timeFormats"), times}}));
    }
    return setOsd(message);
}

// Finds the OSD by its token, works on a copy and stores it after the last check. Parts the
// request leaves out keep their present value.
OnvifDevice::Answer OnvifOsd::setOsd(const SoapMessage &message)
{
    const int settings = message.child(message.operation(), QStringLiteral("OSD"));
    const QString token = message.attribute(settings, QStringLiteral("token"));
    Osd *target = nullptr;
    // The loop runs over references, so target points at the entry inside m_osds. It stays valid
    // because nothing is added or removed before the copy is written back.
    for (Osd &osd : m_osds) {
        if (osd.token == token)
            target = &osd;
    }
    if (settings < 0 || !target)
        return onvifsoap::invalidArgument(QStringLiteral("NoConfig"), QStringLiteral("no such OSD"));
    auto invalid = [](const QString &reason) { return onvifsoap::invalidArgument(QStringLiteral("InvalidArgVal"), reason); };
    // The whole change is checked before any of it is kept.
    Osd changed = *target;
    const QString source = message.textAt(settings, QStringLiteral("VideoSourceConfigurationToken"));
    // The token may be left out, but when sent it must be the one the OSD has: an OSD of channel 1
    // cannot be moved to channel 2.
    if (!source.isEmpty() && source != onvifsoap::sourceToken(target->channel))
        return invalid(QStringLiteral("an OSD stays with its video source configuration"));
    const QString type = message.textAt(settings, QStringLiteral("Type"));
    if (!type.isEmpty() && type != QLatin1String("Text"))
        return invalid(QStringLiteral("only text OSDs"));
    const int position = message.child(settings, QStringLiteral("Position"));
    if (position >= 0) {
        static const QStringList positionTypes{QStringLiteral("UpperLeft"), QStringLiteral("UpperRight"),
                                               QStringLiteral("LowerLeft"), QStringLiteral("LowerRight"),
                                               QStringLiteral("Custom")};
        // A Position needs a Type of its own; an empty one is not in the list and is refused.
        changed.positionType = message.textAt(position, QStringLiteral("Type"));
        if (!positionTypes.contains(changed.positionType))
            return invalid(QStringLiteral("unknown position type"));
        if (changed.positionType == QLatin1String("Custom")) {
            const int pos = message.child(position, QStringLiteral("Pos"));
            // floatOf() writes straight into the copy, so a good x followed by a bad y still
            // changes nothing stored. The limits are inclusive: 1 passes, 1.01 does not.
            if (pos < 0 || !onvifsoap::floatOf(message.attribute(pos, QStringLiteral("x")), changed.x)
                || !onvifsoap::floatOf(message.attribute(pos, QStringLiteral("y")), changed.y) || changed.x < -1
                || changed.x > 1 || changed.y < -1 || changed.y > 1)
                return invalid(QStringLiteral("a custom position needs x and y in -1..1"));
        }
    }
    const int text = message.child(settings, QStringLiteral("TextString"));
    if (text >= 0) {
        const QString textType = message.textAt(text, QStringLiteral("Type"));
        static const QStringList dateTypes{QStringLiteral("Date"), QStringLiteral("Time"), QStringLiteral("DateAndTime")};
        // Whether an OSD is a clock or a name never changes. A clock takes one of the three date
        // types and a name only "Plain".
        if (changed.dateTime ? !dateTypes.contains(textType) : textType != QLatin1String("Plain"))
            return invalid(QStringLiteral("the text type does not fit this OSD"));
        changed.textType = textType;
        if (changed.dateTime) {
            const QString date = message.textAt(text, QStringLiteral("DateFormat"));
            const QString time = message.textAt(text, QStringLiteral("TimeFormat"));
            // An empty format means keep the stored one, so a switch to "Date" does not lose the
            // time format for a later "DateAndTime".
            if ((!date.isEmpty() && !dateFormats().contains(date)) || (!time.isEmpty() && !timeFormats().contains(time)))
                return invalid(QStringLiteral("unknown date or time format"));
            if (!date.isEmpty())
                changed.dateFormat = date;
            if (!time.isEmpty())
                changed.timeFormat = time;
        } else {
            const QString plain = message.textAt(text, QStringLiteral("PlainText"));
            // Text that boundedChannelName() would alter is refused instead of being stored
            // altered, so the OSD and the name given to the device below are the same string.
            if (SimDeviceConfig::boundedChannelName(plain) != plain)
                return invalid(QStringLiteral("text too long"));
            changed.text = plain;
        }
    }
    *target = changed;
    // The device call takes an index from 0, so channel 2 is passed as 1.
    if (!changed.dateTime)
        m_device->setChannelName(changed.channel - 1, changed.text);
    return onvifsoap::soapAnswer(QStringLiteral("<trt:SetOSDResponse/>"));
}
