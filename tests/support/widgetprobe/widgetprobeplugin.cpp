// Loaded into the real client under test (QT_QPA_GENERIC_PLUGINS=zelvowidgetprobe,
// QT_PLUGIN_PATH naming the folder above "generic"): answers a test's
// questions about the client's widgets over a local socket, so that the test
// finds what to click by the widgets' object names and reads what they show.
// It only reads; the test acts through the X display as an operator does.
// One JSON object a line each way; the socket's path comes from
// ZELVO_WIDGET_PROBE (nothing listens without it).
#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGenericPlugin>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocalServer>
#include <QLocalSocket>
#include <QMenu>
#include <QWidgetAction>
#include <QPointer>
#include <QProgressBar>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTextEdit>
#include <QTreeView>
#include <QWidget>

#include "support/contrastscan.h"

#include <QSet>

#include <functional>

namespace {

QJsonObject rectJson(const QRect &r)
{
    return QJsonObject{{"x", r.x()}, {"y", r.y()}, {"w", r.width()}, {"h", r.height()}};
}

QRect globalRect(const QWidget *w)
{
    return QRect(w->mapToGlobal(QPoint(0, 0)), w->size());
}

QString shownText(const QWidget *w)
{
    if (auto label = qobject_cast<const QLabel *>(w))
        return label->text();
    if (auto button = qobject_cast<const QAbstractButton *>(w))
        return button->text();
    if (auto edit = qobject_cast<const QLineEdit *>(w)) {
        // A password never leaves the client: its length does.
        return edit->echoMode() == QLineEdit::Normal ? edit->text() : QString(edit->text().size(), QLatin1Char('*'));
    }
    if (auto combo = qobject_cast<const QComboBox *>(w))
        return combo->currentText();
    if (auto text = qobject_cast<const QTextEdit *>(w))
        return text->toPlainText();
    if (auto bar = qobject_cast<const QProgressBar *>(w))
        return QString::number(bar->value());
    return QString();
}

QJsonObject describe(const QWidget *w)
{
    QJsonObject info{{"class", QString::fromLatin1(w->metaObject()->className())},
                     {"name", w->objectName()},
                     {"rect", rectJson(globalRect(w))},
                     {"visible", w->isVisible()},
                     {"enabled", w->isEnabled()},
                     // Keys typed now reach it: its window is active and it holds the focus.
                     {"focus", w->hasFocus()},
                     {"text", shownText(w)},
                     {"toolTip", w->toolTip()},
                     {"window", w->window()->windowTitle()}};
    if (auto button = qobject_cast<const QAbstractButton *>(w))
        info.insert("checked", button->isChecked());
    // A tristate box's partly checked state reads as unchecked above.
    if (auto box = qobject_cast<const QCheckBox *>(w))
        info.insert("checkState", int(box->checkState()));
    if (auto edit = qobject_cast<const QLineEdit *>(w)) {
        info.insert("readOnly", edit->isReadOnly());
        info.insert("masked", edit->echoMode() != QLineEdit::Normal);
    }
    if (auto stack = qobject_cast<const QStackedWidget *>(w)) {
        info.insert("currentIndex", stack->currentIndex());
        info.insert("currentName", stack->currentWidget() ? stack->currentWidget()->objectName() : QString());
    }
    if (auto tabs = qobject_cast<const QTabWidget *>(w))
        info.insert("currentIndex", tabs->currentIndex());
    if (auto combo = qobject_cast<const QComboBox *>(w)) {
        QJsonArray items;
        for (int i = 0; i < combo->count(); ++i)
            items.append(combo->itemText(i));
        info.insert("items", items);
        info.insert("currentIndex", combo->currentIndex());
    }
    if (auto list = qobject_cast<const QListWidget *>(w))
        info.insert("currentRow", list->currentRow());
    // A menu's entries and where they lie, for a click on one of them.
    if (auto menu = qobject_cast<const QMenu *>(w)) {
        QJsonArray actions;
        for (QAction *action : menu->actions()) {
            const QRect r = menu->actionGeometry(action);
            // An entry drawn by a widget of its own shows its label's text.
            QString text = action->text();
            auto *widgetAction = qobject_cast<QWidgetAction *>(action);
            if (text.isEmpty() && widgetAction != nullptr && widgetAction->defaultWidget() != nullptr) {
                for (const QLabel *label : widgetAction->defaultWidget()->findChildren<QLabel *>()) {
                    if (text.isEmpty())
                        text = label->text();
                }
            }
            actions.append(QJsonObject{{"text", text},
                                       {"visible", action->isVisible()},
                                       {"enabled", action->isEnabled()},
                                       {"rect", rectJson(QRect(menu->mapToGlobal(r.topLeft()), r.size()))}});
        }
        info.insert("actions", actions);
    }
    // Dynamic properties a style sheet selects on ("selected", "hover").
    for (const QByteArray &name : w->dynamicPropertyNames()) {
        if (name.startsWith("_q_"))
            continue;
        const QVariant value = w->property(name.constData());
        if (value.canConvert<QString>())
            info.insert(QStringLiteral("property.") + QString::fromLatin1(name), QJsonValue::fromVariant(value));
    }
    return info;
}

bool classMatches(const QWidget *w, const QString &className)
{
    return className.isEmpty() || w->inherits(className.toLatin1().constData());
}

// Widgets along a path of object names ("a/b/c": c inside b inside a, at
// any depth; "*" any widget), those of the class when one is given.
QList<QWidget *> findPath(const QString &path, const QString &className)
{
    const QStringList names = path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    QList<QWidget *> found;
    if (names.isEmpty())
        return found;
    const auto nameMatches = [](const QWidget *w, const QString &name) {
        return name == QLatin1String("*") || w->objectName() == name;
    };
    for (QWidget *w : QApplication::allWidgets()) {
        if (nameMatches(w, names.first()))
            found.append(w);
    }
    for (int i = 1; i < names.size(); ++i) {
        QList<QWidget *> next;
        for (QWidget *parent : found) {
            for (QWidget *child : parent->findChildren<QWidget *>()) {
                if (nameMatches(child, names.at(i)) && !next.contains(child))
                    next.append(child);
            }
        }
        found = next;
    }
    QList<QWidget *> matching;
    for (QWidget *w : found) {
        if (classMatches(w, className))
            matching.append(w);
    }
    return matching;
}

// The texts a label showed since it was watched, each change once.
class TextWatch : public QObject
{
public:
    TextWatch(QWidget *watched, QObject *parent)
        : QObject(parent)
        , m_watched(watched)
    {
        note();
        watched->installEventFilter(this);
    }
    QJsonArray seen() const { return m_seen; }
    void note()
    {
        if (!m_watched)
            return;
        const QString text = shownText(m_watched);
        if (m_seen.isEmpty() || m_seen.last().toString() != text)
            m_seen.append(text);
    }

protected:
    bool eventFilter(QObject *object, QEvent *event) override
    {
        if (object == m_watched && event->type() == QEvent::Paint)
            note();
        return false;
    }

private:
    QPointer<QWidget> m_watched;
    QJsonArray m_seen;
};


// How well every text of the client's visible windows reads: the texts
// below the least contrast, and how many were measured. With "tabs", every
// page of every visible tab widget and stacked widget (but the main window's
// page stack, which the test walks itself) is shown in turn, nested ones
// too, and its texts measured; each shows its page before again. With a
// "root" (an object name), only the containers inside it are walked in its
// window, and every one of the other windows.
QJsonObject contrastReport(const QString &page, bool tabs, const QString &rootName)
{
    QList<ContrastFinding> measured;
    const auto settle = [] {
        for (int i = 0; i < 4; ++i) {
            QCoreApplication::sendPostedEvents();
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 20);
        }
    };
    const auto windowName = [](const QWidget *w) {
        return w->windowTitle().isEmpty() ? w->objectName() : w->windowTitle();
    };
    settle();
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (w->isVisible() && !w->inherits("QMenu"))
            measured += ContrastScan::measureWindow(w, page + QStringLiteral(" [") + windowName(w) + QLatin1Char(']'));
    }
    QSet<QWidget *> visited;
    std::function<void(QWidget *, const QString &)> visit = [&](QWidget *root, const QString &where) {
        for (QWidget *container : root->findChildren<QWidget *>()) {
            auto *tabWidget = qobject_cast<QTabWidget *>(container);
            auto *stack = qobject_cast<QStackedWidget *>(container);
            // A tab widget's own stack goes with its tabs.
            if (stack != nullptr && qobject_cast<QTabWidget *>(stack->parentWidget()) != nullptr)
                stack = nullptr;
            if ((tabWidget == nullptr && stack == nullptr) || visited.contains(container) || !container->isVisible()
                || container->objectName() == QLatin1String("PageStack"))
                continue;
            visited.insert(container);
            QPointer<QWidget> guard(container);
            const int count = tabWidget != nullptr ? tabWidget->count() : stack->count();
            const int before = tabWidget != nullptr ? tabWidget->currentIndex() : stack->currentIndex();
            const auto show = [&](int i) {
                if (tabWidget != nullptr)
                    tabWidget->setCurrentIndex(i);
                else
                    stack->setCurrentIndex(i);
                settle();
            };
            for (int i = 0; i < count && guard; ++i) {
                if (tabWidget != nullptr && (!tabWidget->isTabEnabled(i) || !tabWidget->isTabVisible(i)))
                    continue;
                QWidget *shown = tabWidget != nullptr ? tabWidget->widget(i) : stack->widget(i);
                const QString label = tabWidget != nullptr ? tabWidget->tabText(i) : shown->objectName();
                const QString place = where + QStringLiteral(" / ") + label;
                if (i != before) {
                    show(i);
                    if (!guard || shown == nullptr)
                        break;
                    measured += ContrastScan::measureWindow(container->window(), place + QStringLiteral(" [")
                                                                + windowName(container->window()) + QLatin1Char(']'),
                                                            container);
                }
                if (shown != nullptr)
                    visit(shown, place);
            }
            if (guard && (tabWidget != nullptr ? tabWidget->currentIndex() : stack->currentIndex()) != before)
                show(before);
        }
    };
    if (tabs) {
        QWidget *root = nullptr;
        for (QWidget *w : QApplication::allWidgets()) {
            if (!rootName.isEmpty() && w->objectName() == rootName && w->isVisible())
                root = w;
        }
        if (root != nullptr)
            visit(root, page);
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (w->isVisible() && (root == nullptr || w != root->window()))
                visit(w, page);
        }
    }
    // Each text once: the first place it was seen low.
    QJsonArray low;
    QSet<QString> reported;
    for (const ContrastFinding &f : ContrastScan::failing(measured)) {
        const QString key = f.path + QLatin1Char('|') + f.text;
        if (reported.contains(key))
            continue;
        reported.insert(key);
        low.append(f.toJson());
    }
    return QJsonObject{{"failing", low}, {"measured", measured.size()}};
}

class WidgetProbeServer : public QObject
{
public:
    explicit WidgetProbeServer(const QString &socketPath)
    {
        // The client's notices stay a few seconds: each text they paint is
        // kept, so that a test that looks late still finds it.
        qApp->installEventFilter(this);
        m_server = new QLocalServer(this);
        m_server->setSocketOptions(QLocalServer::UserAccessOption);
        if (!m_server->listen(socketPath))
            return;
        connect(m_server, &QLocalServer::newConnection, this, [this] {
            while (QLocalSocket *socket = m_server->nextPendingConnection()) {
                connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
                connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
                    while (socket->canReadLine()) {
                        const QJsonObject request = QJsonDocument::fromJson(socket->readLine()).object();
                        socket->write(QJsonDocument(answer(request)).toJson(QJsonDocument::Compact) + '\n');
                    }
                });
            }
        });
    }

protected:
    bool eventFilter(QObject *object, QEvent *event) override
    {
        if (event->type() == QEvent::Paint) {
            auto label = qobject_cast<QLabel *>(object);
            if (label && label->window()->inherits("Widget_Popup") && !label->text().isEmpty()) {
                const QString text = label->text();
                // The notice window names the look it shows ("noticeKind").
                const QString kind = label->window()->property("noticeKind").toString();
                if (m_notices.isEmpty() || m_notices.last().toString() != text
                    || m_noticeKinds.last().toString() != kind) {
                    m_notices.append(text);
                    m_noticeKinds.append(kind);
                }
            }
        }
        return false;
    }

private:
    QJsonObject answer(const QJsonObject &request)
    {
        if (request.value("cmd").toString() == QLatin1String("notices")) {
            const QJsonObject reply{{"notices", m_notices}, {"kinds", m_noticeKinds}};
            if (request.value("clear").toBool()) {
                m_notices = QJsonArray();
                m_noticeKinds = QJsonArray();
            }
            return reply;
        }
        const QString cmd = request.value("cmd").toString();
        const QString path = request.value("path").toString();
        const QString className = request.value("class").toString();
        if (cmd == QLatin1String("find")) {
            QJsonArray widgets;
            for (QWidget *w : findPath(path, className))
                widgets.append(describe(w));
            return QJsonObject{{"widgets", widgets}};
        }
        if (cmd == QLatin1String("toplevels")) {
            QJsonArray windows;
            for (QWidget *w : QApplication::topLevelWidgets()) {
                if (!w->isVisible())
                    continue;
                QJsonObject info = describe(w);
                QJsonArray labels;
                for (QLabel *label : w->findChildren<QLabel *>()) {
                    if (label->isVisible() && !label->text().isEmpty())
                        labels.append(label->text());
                }
                info.insert("labels", labels);
                windows.append(info);
            }
            return QJsonObject{{"windows", windows}};
        }
        if (cmd == QLatin1String("cells")) {
            const QList<QWidget *> views =
                findPath(path, className.isEmpty() ? QStringLiteral("QAbstractItemView") : className);
            QAbstractItemView *view = nullptr;
            for (QWidget *w : views) {
                if (!view || (w->isVisible() && !view->isVisible()))
                    view = static_cast<QAbstractItemView *>(w);
            }
            if (!view || !view->model())
                return QJsonObject{{"error", "no item view"}};
            const QAbstractItemModel *model = view->model();
            QJsonArray rows;
            // "deep": the rows of a tree's expanded items follow their
            // parent's row, each cell with its "depth".
            const bool deep = request.value("deep").toBool();
            const QJsonArray roles = request.value("roles").toArray();
            const auto *tree = qobject_cast<const QTreeView *>(view);
            std::function<void(const QModelIndex &, int)> addRows = [&](const QModelIndex &parent, int depth) {
                for (int row = 0; row < model->rowCount(parent); ++row) {
                    QJsonArray cells;
                    for (int column = 0; column < model->columnCount(parent); ++column) {
                        const QModelIndex index = model->index(row, column, parent);
                        const QRect r = view->visualRect(index);
                        QJsonObject cell{{"text", index.data(Qt::DisplayRole).toString()},
                                         {"rect", rectJson(QRect(view->viewport()->mapToGlobal(r.topLeft()), r.size()))}};
                        if (deep)
                            cell.insert("depth", depth);
                        // "roles": the values of those item roles, for
                        // cells a delegate paints without a text.
                        if (!roles.isEmpty()) {
                            QJsonObject values;
                            for (const QJsonValue &role : roles) {
                                const QVariant value = index.data(role.toInt());
                                values.insert(QString::number(role.toInt()), QJsonValue::fromVariant(value));
                            }
                            cell.insert("roles", values);
                        }
                        if (QWidget *editor = view->indexWidget(index))
                            cell.insert("editor", describe(editor));
                        cells.append(cell);
                    }
                    rows.append(cells);
                    const QModelIndex first = model->index(row, 0, parent);
                    if (deep && tree != nullptr && tree->isExpanded(first))
                        addRows(first, depth + 1);
                }
            };
            addRows(view->rootIndex(), 0);
            return QJsonObject{{"rows", rows}, {"view", describe(view)}};
        }
        if (cmd == QLatin1String("invoke")) {
            // A slot of a widget called with one whole number, queued: what
            // a control of the client that the operator cannot reach does.
            const QList<QWidget *> widgets = findPath(path, className);
            if (widgets.isEmpty())
                return QJsonObject{{"error", "no such widget"}};
            const QByteArray method = request.value("method").toString().toLatin1();
            const bool sent = QMetaObject::invokeMethod(widgets.first(), method.constData(), Qt::QueuedConnection,
                                                        Q_ARG(int, request.value("int").toInt()));
            return QJsonObject{{"invoked", sent}};
        }
        if (cmd == QLatin1String("contrast"))
            return contrastReport(request.value("page").toString(), request.value("tabs").toBool(),
                                  request.value("root").toString());
        if (cmd == QLatin1String("watch") || cmd == QLatin1String("seen")) {
            const QList<QWidget *> widgets = findPath(path, className);
            if (widgets.isEmpty())
                return QJsonObject{{"error", "no such widget"}};
            QWidget *watched = widgets.first();
            TextWatch *watch = m_watches.value(watched);
            if (cmd == QLatin1String("watch")) {
                delete watch;
                watch = new TextWatch(watched, this);
                m_watches.insert(watched, watch);
                // A watched widget that goes takes its watch with it.
                connect(watched, &QObject::destroyed, this, [this, watched] { delete m_watches.take(watched); });
            }
            if (!watch)
                return QJsonObject{{"error", "not watched"}};
            watch->note();
            return QJsonObject{{"seen", watch->seen()}};
        }
        return QJsonObject{{"error", "unknown command"}};
    }

    QLocalServer *m_server = nullptr;
    QJsonArray m_notices;
    QJsonArray m_noticeKinds; // beside m_notices: "success", "failure" or "information"
    QHash<QWidget *, TextWatch *> m_watches;
};

} // namespace

class WidgetProbePlugin : public QGenericPlugin
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QGenericPluginFactoryInterface_iid FILE "widgetprobe.json")
public:
    QObject *create(const QString &key, const QString &) override
    {
        const QString socketPath = qEnvironmentVariable("ZELVO_WIDGET_PROBE");
        if (key.compare(QLatin1String("zelvowidgetprobe"), Qt::CaseInsensitive) != 0 || socketPath.isEmpty())
            return nullptr;
        return new WidgetProbeServer(socketPath);
    }
};

#include "widgetprobeplugin.moc"
