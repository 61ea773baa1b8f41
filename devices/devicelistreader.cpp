#include "devices/devicelistreader.h"

#include <cstring>

namespace DeviceListReader {

XmlLimits limits()
{
    XmlLimits limits;
    limits.maxBytes = MaxBytes;
    limits.maxDepth = MaxDepth;
    limits.maxElements = MaxElements;
    limits.maxAttributes = MaxAttributes;
    limits.maxTextLength = MaxValueLength;
    return limits;
}

const QVector<const char *> &attributeNames(Tag tag)
{
    static const QVector<const char *> devices{"DeviceName", "IP", "DeviceType", "Protocol", "AgreementType",
                                               "MediaPort", "ChannelNum", "P2PID", "m_nLoginType", "nID",
                                               "GroupID", "encode", "Password", "UserName"};
    static const QVector<const char *> groups{"GroupName", "ID", "ParentID"};
    static const QVector<const char *> channels{"ID", "GroupID", "DeviceID", "ChannelName", "number", "StreamType"};
    static const QVector<const char *> legacyRows{"DeviceName", "Factory", "encode", "Password",
                                                  "IP", "UserName", "MediaPort"};
    static const QVector<const char *> none;
    switch (tag) {
    case Tag::Devices:
        return devices;
    case Tag::Groups:
        return groups;
    case Tag::Channels:
        return channels;
    case Tag::LegacyRow:
        return legacyRows;
    case Tag::LegacyGroup:
        break;
    }
    return none;
}

QString Element::attribute(const char *name) const
{
    const QVector<const char *> &names = attributeNames(tag);
    for (int i = 0; i < names.size() && i < values.size(); ++i) {
        if (std::strcmp(names.at(i), name) == 0)
            return values.at(i);
    }
    return QString();
}

bool deviceListTag(const QStringRef &name, Tag *tag)
{
    if (name == QLatin1String("Devices"))
        *tag = Tag::Devices;
    else if (name == QLatin1String("Groups"))
        *tag = Tag::Groups;
    else if (name == QLatin1String("Channels"))
        *tag = Tag::Channels;
    else if (name == QLatin1String("Group"))
        *tag = Tag::LegacyGroup;
    else
        return false;
    return true;
}

Element deviceListElement(Tag tag, const QXmlStreamAttributes &attributes)
{
    Element element;
    element.tag = tag;
    const QVector<const char *> &names = attributeNames(tag);
    element.values.reserve(names.size());
    for (const char *name : names)
        element.values.append(attributes.value(QLatin1String(name)).toString());
    return element;
}

Result readElements(BoundedXmlReader &reader)
{
    Result result;
    // The legacy list being read, -1 outside one.
    int legacyGroup = -1;
    int devices = 0;
    int groups = 0;
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        const QXmlStreamReader &xml = reader.xml();
        const int depth = reader.depth();
        switch (token) {
        case QXmlStreamReader::StartElement: {
            Tag tag = Tag::Devices;
            if (depth == 2) {
                legacyGroup = -1;
                if (deviceListTag(xml.qualifiedName(), &tag)) {
                    if ((tag == Tag::Devices && ++devices > MaxDevices)
                        || (tag == Tag::Groups && ++groups > MaxGroups)) {
                        reader.refuse(XmlRefusal::TooLarge);
                        break;
                    }
                    result.elements.append(deviceListElement(tag, xml.attributes()));
                    if (tag == Tag::LegacyGroup)
                        legacyGroup = result.elements.size() - 1;
                }
            } else if (depth == 3 && legacyGroup >= 0) {
                Element &group = result.elements[legacyGroup];
                group.hasChildNodes = true;
                if (xml.qualifiedName() == QLatin1String("NO")) {
                    if (++devices > MaxDevices) {
                        reader.refuse(XmlRefusal::TooLarge);
                        break;
                    }
                    group.rows.append(deviceListElement(Tag::LegacyRow, xml.attributes()));
                }
            }
            break;
        }
        case QXmlStreamReader::EndElement:
            if (depth == 1)
                legacyGroup = -1;
            break;
        case QXmlStreamReader::Characters:
            if (depth == 2 && legacyGroup >= 0 && !BoundedXmlReader::isBlank(xml.text().constData(), xml.text().size()))
                result.elements[legacyGroup].hasChildNodes = true;
            break;
        case QXmlStreamReader::Comment:
        case QXmlStreamReader::ProcessingInstruction:
            if (depth == 2 && legacyGroup >= 0)
                result.elements[legacyGroup].hasChildNodes = true;
            break;
        default:
            break;
        }
    }
    result.refusal = reader.refusal();
    if (result.refusal != XmlRefusal::None)
        result.elements.clear();
    return result;
}

Result readFile(const QString &path, const std::atomic<bool> *stop)
{
    BoundedXmlReader reader(limits(), stop);
    reader.openFile(path);
    return readElements(reader);
}

Result readData(const QByteArray &data)
{
    BoundedXmlReader reader(limits());
    reader.setData(data);
    return readElements(reader);
}

} // namespace DeviceListReader
