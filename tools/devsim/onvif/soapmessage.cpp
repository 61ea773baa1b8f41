/*
 * Reads a request in one pass into a flat list of elements that refer to each other by index, with
 * the root at 0. parse() has to succeed before the lookups mean anything; they then start from
 * header() or operation() and go down by local name. An index of -1 stands for "not there" and
 * passes through every lookup, so callers can chain them and test only the final result. masked()
 * is independent of the tree and works on the raw text.
 */
#include "soapmessage.h"

#include "onvifnames.h"

#include <QRegularExpression>
#include <QXmlStreamReader>

namespace {

// Text kept per element: enough for any value a camera takes.
constexpr int kMaxElementText = 16 * 1024;

} // namespace

bool SoapMessage::parse(const QByteArray &text, QString &error)
{
    // Clearing first lets one object parse several requests. The operation is set only at the very
    // end, so it stays -1 after any failure.
    m_nodes.clear();
    m_header = -1;
    m_operation = -1;
    if (text.size() > kMaxBytes) {
        error = QStringLiteral("request too large");
        return false;
    }
    QXmlStreamReader reader(text);
    // Indexes of the elements not yet closed, root first. Indexes stay valid when m_nodes grows
    // and moves its elements; pointers would not.
    QVector<int> open;
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::DTD:
        // Built-in entities such as &amp; arrive as ordinary characters, so normal escaped text is
        // not refused here.
        case QXmlStreamReader::EntityReference:
            error = QStringLiteral("document type declarations are not accepted");
            return false;
        case QXmlStreamReader::StartElement: {
            // Tested before the node is made: with 32 elements open, the next start tag is
            // refused.
            if (open.size() >= kMaxDepth || m_nodes.size() >= kMaxElements) {
                error = QStringLiteral("request nested too deep or too many elements");
                return false;
            }
            Node node;
            node.ns = reader.namespaceUri().toString();
            node.name = reader.name().toString();
            for (const QXmlStreamAttribute &attribute : reader.attributes())
                node.attributes.append({attribute.name().toString(), attribute.value().toString()});
            // The position the node will get when appended below; the parent records it first.
            const int index = m_nodes.size();
            if (open.isEmpty() && index > 0) {
                error = QStringLiteral("more than one root element");
                return false;
            }
            if (!open.isEmpty())
                m_nodes[open.last()].children.append(index);
            m_nodes.append(node);
            open.append(index);
            break;
        }
        case QXmlStreamReader::EndElement:
            if (!open.isEmpty())
                open.removeLast();
            break;
        case QXmlStreamReader::Characters:
            // Text goes to the innermost open element, and pieces around a child are joined:
            // "<a>x<b/>y</a>" keeps "xy" for a.
            if (!open.isEmpty()) {
                QString &kept = m_nodes[open.last()].text;
                if (kept.size() + reader.text().size() > kMaxElementText) {
                    error = QStringLiteral("element text too long");
                    return false;
                }
                kept.append(reader.text());
            }
            break;
        default:
            break;
        }
    }
    // atEnd() is also true after an error, so a cut-off or malformed request leaves the loop
    // normally and is caught only here.
    if (reader.hasError()) {
        error = QStringLiteral("malformed XML: ") + reader.errorString();
        return false;
    }
    if (m_nodes.isEmpty() || m_nodes.first().name != QLatin1String("Envelope")
        || (m_nodes.first().ns != QLatin1String(onvifns::kSoap12) && m_nodes.first().ns != QLatin1String(onvifns::kSoap11))) {
        error = QStringLiteral("no SOAP envelope");
        return false;
    }
    const QString envelopeNs = m_nodes.first().ns;
    // Header and Body must share the envelope's SOAP version. A missing header is accepted and
    // leaves -1.
    m_header = child(0, QStringLiteral("Header"), envelopeNs);
    const int body = child(0, QStringLiteral("Body"), envelopeNs);
    if (body < 0) {
        error = QStringLiteral("no SOAP body");
        return false;
    }
    // An empty body still parses; the operation is then -1.
    m_operation = m_nodes.at(body).children.value(0, -1);
    return true;
}

int SoapMessage::child(int node, const QString &name, const QString &ns) const
{
    if (node < 0 || node >= m_nodes.size())
        return -1;
    for (int index : m_nodes.at(node).children) {
        const Node &candidate = m_nodes.at(index);
        if (candidate.name == name && (ns.isEmpty() || candidate.ns == ns))
            return index;
    }
    return -1;
}

QVector<int> SoapMessage::children(int node, const QString &name) const
{
    QVector<int> found;
    if (node < 0 || node >= m_nodes.size())
        return found;
    for (int index : m_nodes.at(node).children) {
        if (m_nodes.at(index).name == name)
            found.append(index);
    }
    return found;
}

int SoapMessage::at(int node, const QString &path) const
{
    const QStringList names = path.split(QLatin1Char('/'));
    // Once a step finds nothing, node is -1 and child() hands that on through the remaining names.
    for (const QString &name : names)
        node = child(node, name);
    return node;
}

QString SoapMessage::text(int node) const
{
    return node >= 0 && node < m_nodes.size() ? m_nodes.at(node).text.trimmed() : QString();
}

QString SoapMessage::attribute(int node, const QString &name) const
{
    if (node < 0 || node >= m_nodes.size())
        return QString();
    for (const auto &attribute : m_nodes.at(node).attributes) {
        if (attribute.first == name)
            return attribute.second;
    }
    return QString();
}

QByteArray SoapMessage::masked(const QByteArray &text)
{
    // Group 1 is the opening tag with any prefix and attributes, which is kept; the text or CDATA
    // after it becomes three stars. So "<w:Nonce>abc</w:Nonce>" turns into
    // "<w:Nonce>***</w:Nonce>". Since no parsing is involved, malformed requests are masked too.
    static const QRegularExpression secret(
        QStringLiteral("(<(?:[A-Za-z_][\\w.-]*:)?(?:Password|Nonce|PasswordDigest)\\b[^>]*>)"
                       "(?:<!\\[CDATA\\[[\\s\\S]*?\\]\\]>|[^<])*"));
    QString result = QString::fromUtf8(text);
    result.replace(secret, QStringLiteral("\\1***"));
    return result.toUtf8();
}
