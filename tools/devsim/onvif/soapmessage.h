#pragma once

#include <QByteArray>
#include <QPair>
#include <QString>
#include <QVector>

// A SOAP request as devsim's ONVIF side reads it: the whole envelope as a
// small element tree (namespace URI and local name per element), bounded in
// size, depth and element count. Documents with a DTD or entity references
// are refused: a camera has no use for them and they are the usual way to
// make a parser do unbounded work.
class SoapMessage
{
public:
    static constexpr int kMaxBytes = 256 * 1024;
    static constexpr int kMaxDepth = 32;
    static constexpr int kMaxElements = 4096;

    // False with a reason when the text is no SOAP envelope with a body.
    bool parse(const QByteArray &text, QString &error);

    // The first element inside the body (the operation), -1 when the body is empty.
    int operation() const { return m_operation; }
    QString operationName() const { return m_operation >= 0 ? m_nodes.at(m_operation).name : QString(); }
    QString operationNamespace() const { return m_operation >= 0 ? m_nodes.at(m_operation).ns : QString(); }
    int header() const { return m_header; }

    // The first child element of node with that local name (any namespace
    // when ns is empty); -1 when none (or node is -1).
    int child(int node, const QString &name, const QString &ns = QString()) const;
    // Every child element of node with that local name.
    QVector<int> children(int node, const QString &name) const;
    // Walks child() along a path of local names ("IPv4/Manual/Address").
    int at(int node, const QString &path) const;
    // The text of an element (trimmed); empty for -1.
    QString text(int node) const;
    QString textAt(int node, const QString &path) const { return text(at(node, path)); }
    QString attribute(int node, const QString &name) const;

    // The request with the text of secret elements (Password, Nonce,
    // PasswordDigest) replaced, for the request list.
    static QByteArray masked(const QByteArray &text);

private:
    struct Node
    {
        QString ns;
        QString name;
        QString text;
        QVector<QPair<QString, QString>> attributes; // local name, value
        QVector<int> children;
    };

    QVector<Node> m_nodes;
    int m_header = -1;
    int m_operation = -1;
};
