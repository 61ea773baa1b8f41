// A small window of another program that drags files into the real client:
// what a file manager does when the operator drops files onto a window.
// Arguments: the window's place and size as x,y,width,height, then the files.
// A press and a move on the window starts the drag of the files' URLs.
// Lines on standard output tell a test what happens, so that it waits on
// them rather than on time: "ready" once the window shows, "pressed" and
// "dragging" as the drag starts, "action N" when
// the window under the pointer accepts (1, copy) or refuses (0) the drag,
// "dropped N" when the drag has ended with that action. It stays, as a file
// manager does, so that the target can still read the drop's data, until
// it is ended.
#include <QApplication>
#include <QDrag>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QTimer>
#include <QUrl>
#include <QWidget>
#include <QWindow>

#include <cstdio>

namespace {

void tell(const QByteArray &line)
{
    std::fputs(line.constData(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

class DragSource : public QWidget
{
public:
    explicit DragSource(const QStringList &files)
        : QWidget(nullptr, Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
        , m_files(files)
    {
    }

protected:
    void paintEvent(QPaintEvent *) override { QPainter(this).fillRect(rect(), QColor(200, 120, 0)); }
    void mousePressEvent(QMouseEvent *event) override
    {
        m_press = event->pos();
        tell("pressed");
    }
    void mouseMoveEvent(QMouseEvent *event) override
    {
        if (m_dragged || !(event->buttons() & Qt::LeftButton)
            || (event->pos() - m_press).manhattanLength() < QApplication::startDragDistance())
            return;
        m_dragged = true;
        tell("dragging");
        auto *data = new QMimeData;
        QList<QUrl> urls;
        for (const QString &file : m_files)
            urls.append(QUrl::fromLocalFile(file));
        data->setUrls(urls);
        auto *drag = new QDrag(this);
        drag->setMimeData(data);
        QPixmap icon(24, 24);
        icon.fill(QColor(200, 120, 0));
        drag->setPixmap(icon);
        QObject::connect(drag, &QDrag::actionChanged, [](Qt::DropAction action) {
            tell("action " + QByteArray::number(int(action)));
        });
        const Qt::DropAction done = drag->exec(Qt::CopyAction);
        tell("dropped " + QByteArray::number(int(done)));
    }

private:
    QStringList m_files;
    QPoint m_press;
    bool m_dragged = false;
};

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    const QStringList shape = arguments.value(1).split(QLatin1Char(','));
    if (shape.size() != 4 || arguments.size() < 3) {
        std::fputs("usage: zelvo_test_dragsource x,y,width,height file...\n", stderr);
        return 2;
    }
    DragSource window(arguments.mid(2));
    window.setGeometry(shape.at(0).toInt(), shape.at(1).toInt(), shape.at(2).toInt(), shape.at(3).toInt());
    window.show();
    QTimer exposed;
    QObject::connect(&exposed, &QTimer::timeout, [&] {
        if (window.windowHandle() && window.windowHandle()->isExposed()) {
            exposed.stop();
            tell("ready");
        }
    });
    exposed.start(20);
    return app.exec();
}
