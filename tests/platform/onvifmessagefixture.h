#pragma once

// Hand-written outlines of the SOAP requests an ONVIF camera receives, and a
// namespace-aware comparison of a request against its outline.
//
// An outline is an XML element tree: element and attribute names with their
// namespaces (prefixes do not count), in ONVIF's order. Marks in the fixture
// namespace say what may vary:
//   f:optional="true"  the element may be missing
//   f:repeated="true"  the element may come more than once
//   f:pattern="re"     the element's text matches the regular expression
//   f:unordered="true" the element's children may come in any order
// A leaf's text other than "*" must be the request's text exactly ("*": any
// text but none). An attribute's value "*" takes any value, "~re" one that
// matches re, anything else that value; a leading "?" makes it optional. An element of the request that the
// outline does not name, or an unqualified attribute it does not name, is a
// mismatch; whitespace between elements is not looked at.

#include <QFile>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QVector>
#include <QXmlStreamReader>

namespace onvifmessage {

inline const QString &fixtureNamespace()
{
    static const QString ns = QStringLiteral("urn:zelvo:tests:onvif-fixture");
    return ns;
}

struct Attribute
{
    QString ns;
    QString name;
    QString value;
};

struct Element
{
    QString ns;
    QString name;
    QVector<Attribute> attributes;
    QString text;
    QVector<Element> children;

    QString qualified() const { return QStringLiteral("{%1}%2").arg(ns, name); }
    bool is(const QString &elementNs, const QString &elementName) const { return ns == elementNs && name == elementName; }
    const Attribute *attribute(const QString &attributeNs, const QString &attributeName) const
    {
        for (const Attribute &a : attributes) {
            if (a.ns == attributeNs && a.name == attributeName)
                return &a;
        }
        return nullptr;
    }
    QString mark(const char *name) const
    {
        const Attribute *a = attribute(fixtureNamespace(), QLatin1String(name));
        return a ? a->value : QString();
    }
};

namespace detail {

inline Element readElement(QXmlStreamReader &reader)
{
    Element element;
    element.ns = reader.namespaceUri().toString();
    element.name = reader.name().toString();
    for (const QXmlStreamAttribute &a : reader.attributes())
        element.attributes.append({a.namespaceUri().toString(), a.name().toString(), a.value().toString()});
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement())
            element.children.append(readElement(reader));
        else if (reader.isCharacters())
            element.text += reader.text();
        else if (reader.isEndElement())
            break;
    }
    element.text = element.text.trimmed();
    return element;
}

inline bool textMatches(const QString &expected, const QString &pattern, const QString &actual)
{
    if (!pattern.isEmpty())
        return QRegularExpression(QRegularExpression::anchoredPattern(pattern)).match(actual).hasMatch();
    if (expected == QLatin1String("*"))
        return !actual.isEmpty();
    return expected.isEmpty() || expected == actual;
}

inline bool valueMatches(const QString &expected, const QString &actual)
{
    if (expected == QLatin1String("*"))
        return true;
    if (expected.startsWith(QLatin1Char('~')))
        return QRegularExpression(QRegularExpression::anchoredPattern(expected.mid(1))).match(actual).hasMatch();
    return expected == actual;
}

inline void compareElement(const Element &expected, const Element &actual, const QString &path, QStringList *mismatches)
{
    const QString here = path + QLatin1Char('/') + actual.name;
    for (const Attribute &a : expected.attributes) {
        if (a.ns == fixtureNamespace())
            continue;
        const bool optional = a.value.startsWith(QLatin1Char('?'));
        const QString value = optional ? a.value.mid(1) : a.value;
        const Attribute *got = actual.attribute(a.ns, a.name);
        if (!got) {
            if (!optional)
                mismatches->append(QStringLiteral("%1: attribute {%2}%3 missing").arg(here, a.ns, a.name));
        } else if (!valueMatches(value, got->value))
            mismatches->append(QStringLiteral("%1: attribute %2 is \"%3\"").arg(here, a.name, got->value));
    }
    for (const Attribute &a : actual.attributes) {
        if (a.ns.isEmpty() && !expected.attribute(QString(), a.name))
            mismatches->append(QStringLiteral("%1: attribute %2 not expected").arg(here, a.name));
    }
    if (expected.children.isEmpty()) {
        if (!actual.children.isEmpty())
            mismatches->append(QStringLiteral("%1: element %2 not expected").arg(here, actual.children.first().qualified()));
        else if (!textMatches(expected.text, expected.mark("pattern"), actual.text))
            mismatches->append(QStringLiteral("%1: text \"%2\"").arg(here, actual.text));
        return;
    }
    if (expected.mark("unordered") == QLatin1String("true")) {
        QVector<bool> used(actual.children.size(), false);
        for (const Element &child : expected.children) {
            int found = 0;
            for (int i = 0; i < actual.children.size(); ++i) {
                if (!used.at(i) && actual.children.at(i).is(child.ns, child.name)
                    && (found == 0 || child.mark("repeated") == QLatin1String("true"))) {
                    compareElement(child, actual.children.at(i), here, mismatches);
                    used[i] = true;
                    ++found;
                }
            }
            if (found == 0 && child.mark("optional") != QLatin1String("true"))
                mismatches->append(QStringLiteral("%1: %2 missing").arg(here, child.qualified()));
        }
        for (int i = 0; i < actual.children.size(); ++i) {
            if (!used.at(i))
                mismatches->append(QStringLiteral("%1: element %2 not expected").arg(here, actual.children.at(i).qualified()));
        }
        return;
    }
    // Children in the outline's order; optional ones may be skipped and
    // repeated ones may follow each other.
    int next = 0;
    for (const Element &child : expected.children) {
        const bool optional = child.mark("optional") == QLatin1String("true");
        const bool repeated = child.mark("repeated") == QLatin1String("true");
        int found = 0;
        while (next < actual.children.size() && actual.children.at(next).is(child.ns, child.name)
               && (found == 0 || repeated)) {
            compareElement(child, actual.children.at(next), here, mismatches);
            ++next;
            ++found;
        }
        if (found == 0 && !optional)
            mismatches->append(QStringLiteral("%1: %2 missing").arg(here, child.qualified()));
    }
    for (; next < actual.children.size(); ++next)
        mismatches->append(QStringLiteral("%1: element %2 not expected").arg(here, actual.children.at(next).qualified()));
}

} // namespace detail

// The document's root element; false with a reason when it is not
// well-formed XML.
inline bool parse(const QByteArray &xml, Element *root, QString *error)
{
    QXmlStreamReader reader(xml);
    while (!reader.atEnd() && !reader.isStartElement())
        reader.readNext();
    if (reader.isStartElement())
        *root = detail::readElement(reader);
    while (!reader.atEnd())
        reader.readNext();
    if (reader.hasError() || root->name.isEmpty()) {
        *error = reader.hasError() ? reader.errorString() : QStringLiteral("no element");
        return false;
    }
    return true;
}

inline bool load(const QString &path, Element *root, QString *error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = path + QStringLiteral(": ") + file.errorString();
        return false;
    }
    return parse(file.readAll(), root, error);
}

// What of actual differs from the outline expected; empty when it matches.
inline QStringList compare(const Element &expected, const Element &actual)
{
    QStringList mismatches;
    if (!actual.is(expected.ns, expected.name))
        mismatches << QStringLiteral("%1 instead of %2").arg(actual.qualified(), expected.qualified());
    else
        detail::compareElement(expected, actual, QString(), &mismatches);
    return mismatches;
}

} // namespace onvifmessage
