#pragma once

// The test's side of the widget probe (support/widgetprobe): asks the real
// client, started with probeEnvironment(), about its widgets by their object
// names, and tells where to click. Every question waits for its answer up to
// a safety-net time-out and gives an empty answer without one (also while
// the client has not started listening yet).
#include "support/testtimescale.h"

#include <QDeadlineTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QLocalSocket>
#include <QPoint>
#include <QProcessEnvironment>
#include <QRect>
#include <QString>
#include <QStringList>

#include <memory>

class WidgetProbeClient
{
public:
    explicit WidgetProbeClient(const QString &socketPath)
        : m_path(socketPath)
    {
    }

    // What a client needs in its environment to load the probe.
    QProcessEnvironment probeEnvironment() const
    {
        QProcessEnvironment extra;
        extra.insert(QStringLiteral("QT_PLUGIN_PATH"),
                     qEnvironmentVariable("ZELVO_BIN_DIR") + QStringLiteral("/tests/plugins"));
        extra.insert(QStringLiteral("QT_QPA_GENERIC_PLUGINS"), QStringLiteral("zelvowidgetprobe"));
        extra.insert(QStringLiteral("ZELVO_WIDGET_PROBE"), m_path);
        return extra;
    }

    // A new client process listens at the same path: connect again.
    void reset() { m_socket.reset(); }

    QJsonObject call(const QJsonObject &request)
    {
        if (!m_socket || m_socket->state() != QLocalSocket::ConnectedState) {
            m_socket.reset(new QLocalSocket);
            m_socket->connectToServer(m_path);
            if (!m_socket->waitForConnected(TestTimeScale::ms(5000))) {
                m_socket.reset();
                return QJsonObject();
            }
        }
        m_socket->write(QJsonDocument(request).toJson(QJsonDocument::Compact) + '\n');
        if (!m_socket->waitForBytesWritten(TestTimeScale::ms(10000)))
            return QJsonObject();
        QDeadlineTimer deadline(TestTimeScale::ms(30000));
        while (!m_socket->canReadLine()) {
            if (deadline.hasExpired() || !m_socket->waitForReadyRead(int(qMax<qint64>(1, deadline.remainingTime())))) {
                m_socket.reset();
                return QJsonObject();
            }
        }
        return QJsonDocument::fromJson(m_socket->readLine()).object();
    }

    // Every widget along the path of object names ("m_System/m_pBtnReboot").
    QJsonArray widgets(const QString &path, const QString &className = QString())
    {
        return call({{"cmd", "find"}, {"path", path}, {"class", className}}).value("widgets").toArray();
    }
    // The one shown, else the first; an empty object when there is none.
    QJsonObject widget(const QString &path, const QString &className = QString())
    {
        const QJsonArray all = widgets(path, className);
        for (const QJsonValue &w : all) {
            if (w.toObject().value("visible").toBool())
                return w.toObject();
        }
        return all.isEmpty() ? QJsonObject() : all.first().toObject();
    }
    // The one shown that shows the text ("Save" among a page's buttons).
    QJsonObject widgetShowing(const QString &path, const QString &text, const QString &className = QString())
    {
        for (const QJsonValue &w : widgets(path, className)) {
            if (w.toObject().value("visible").toBool() && w.toObject().value("text").toString() == text)
                return w.toObject();
        }
        return QJsonObject();
    }
    QString text(const QString &path) { return widget(path).value("text").toString(); }
    bool visible(const QString &path, const QString &className = QString())
    {
        return widget(path, className).value("visible").toBool();
    }
    bool enabled(const QString &path) { return widget(path).value("enabled").toBool(); }
    bool focused(const QString &path) { return widget(path).value("focus").toBool(); }

    // The rows of an item view: each cell's "text", "rect" and, for a
    // persistent editor, "editor".
    QJsonArray cells(const QString &path, const QString &className = QString())
    {
        return call({{"cmd", "cells"}, {"path", path}, {"class", className}}).value("rows").toArray();
    }
    // The same with the rows of a tree's expanded items after their parent's
    // row, each cell with its "depth" (0 for the top rows).
    // Each cell also with "roles": {"<role>": value} of the item roles asked.
    QJsonArray roleCells(const QString &path, const QList<int> &roles)
    {
        QJsonArray asked;
        for (const int role : roles)
            asked.append(role);
        return call({{"cmd", "cells"}, {"path", path}, {"roles", asked}}).value("rows").toArray();
    }
    QJsonArray treeCells(const QString &path, const QString &className = QString())
    {
        return call({{"cmd", "cells"}, {"path", path}, {"class", className}, {"deep", true}}).value("rows").toArray();
    }
    // Calls a slot of the widget that takes one whole number, queued (a
    // control of the client that the operator cannot reach); false when no
    // widget or slot answered.
    bool invoke(const QString &path, const QString &className, const QString &method, int value)
    {
        return call({{"cmd", "invoke"}, {"path", path}, {"class", className}, {"method", method}, {"int", value}})
            .value("invoked")
            .toBool();
    }
    QString cellText(const QString &path, int row, int column)
    {
        return cells(path).at(row).toArray().at(column).toObject().value("text").toString();
    }

    // The client's visible top-level windows, each with the texts of its labels.
    QJsonArray windows() { return call({{"cmd", "toplevels"}}).value("windows").toArray(); }
    // A visible notice (a top-level window with a label) whose labels hold the text.
    bool noticeShown(const QString &text)
    {
        for (const QJsonValue &w : windows()) {
            for (const QJsonValue &label : w.toObject().value("labels").toArray()) {
                if (label.toString() == text)
                    return true;
            }
        }
        return false;
    }

    // The texts of the client's notices painted since the last clear, in order.
    QStringList notices(bool clear = false)
    {
        QStringList texts;
        for (const QJsonValue &t : call({{"cmd", "notices"}, {"clear", clear}}).value("notices").toArray())
            texts << t.toString();
        return texts;
    }
    void clearNotices() { (void)notices(true); }
    // The kinds of the notices notices() lists, in the same order: "success",
    // "failure" or "information".
    QStringList noticeKinds(bool clear = false)
    {
        QStringList kinds;
        for (const QJsonValue &k : call({{"cmd", "notices"}, {"clear", clear}}).value("kinds").toArray())
            kinds << k.toString();
        return kinds;
    }
    // The texts of the notices painted in the failure look since the last clear.
    QStringList failureNotices(bool clear = false)
    {
        const QJsonObject reply = call({{"cmd", "notices"}, {"clear", clear}});
        const QJsonArray texts = reply.value("notices").toArray();
        const QJsonArray kinds = reply.value("kinds").toArray();
        QStringList failures;
        for (int i = 0; i < texts.size() && i < kinds.size(); ++i) {
            if (kinds.at(i).toString() == QLatin1String("failure"))
                failures << texts.at(i).toString();
        }
        return failures;
    }

    // Notes every text the widget shows from now on; seen() lists them in order.
    QJsonArray watch(const QString &path) { return call({{"cmd", "watch"}, {"path", path}}).value("seen").toArray(); }
    QJsonArray seen(const QString &path) { return call({{"cmd", "seen"}, {"path", path}}).value("seen").toArray(); }

    static QRect rectOf(const QJsonObject &info)
    {
        const QJsonObject r = info.value("rect").toObject();
        return QRect(r.value("x").toInt(), r.value("y").toInt(), r.value("w").toInt(), r.value("h").toInt());
    }
    // Where to click a widget: its centre; (-1, -1) when it is not shown.
    QPoint centre(const QString &path)
    {
        const QJsonObject w = widget(path);
        return w.value("visible").toBool() ? rectOf(w).center() : QPoint(-1, -1);
    }

private:
    QString m_path;
    std::unique_ptr<QLocalSocket> m_socket;
};
