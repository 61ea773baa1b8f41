/*
 * Takes the pictures and writes the two reports beside them. photograph opens the report files and
 * hands the matching shots, in the order they were added, to photographShot, which builds, shows,
 * poses, grabs and destroys one widget before the next begins. No application event loop runs
 * here, so waitExposed and settle process events themselves; without them nothing would be exposed
 * or laid out. A QApplication must exist before photograph is called.
 */
#include "gallery.h"

#include "support/contrastscan.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QPixmap>
#include <QPointer>
#include <QTextStream>
#include <QWidget>
#include <QWindow>

#include <cstdio>

namespace galleryRun {

// Polls until the window system reports the window as exposed, or gives up after ms milliseconds.
// The expose event arrives through the event queue, hence the processing between checks. The
// window handle is read anew in each round because it may not exist at first.
bool waitExposed(QWidget *widget, int ms)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < ms) {
        QWindow *window = widget->windowHandle();
        if (window && window->isExposed())
            return true;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return false;
}

void closePopups()
{
    // Menus can be stacked, so closing one may make another the active popup; the loop goes on
    // until none is left.
    while (QWidget *popup = QApplication::activePopupWidget())
        popup->close();
}

} // namespace galleryRun

// The name also becomes the file name of the picture, so it must be unique: a second shot of the
// same name would overwrite the first one's PNG.
void Gallery::add(const QString &name, Build build, Pose pose)
{
    m_shots.append(Shot{name, std::move(build), std::move(pose)});
}

QStringList Gallery::names() const
{
    QStringList list;
    for (const Shot &shot : m_shots)
        list << shot.name;
    return list;
}

void Gallery::settle(int ms)
{
    QElapsedTimer timer;
    timer.start();
    // Testing the time at the end gives at least one round of events, even for ms of 0.
    do {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    } while (timer.elapsed() < ms);
}

bool Gallery::photographShot(const Shot &shot, const QString &folder, QString *indexLine,
                             QStringList *unreadable) const
{
    // QPointer turns null if a pose or a closing popup destroys the widget, so the later checks
    // and the delete never touch a dead object.
    QPointer<QWidget> built = shot.build();
    if (!built)
        return false;
    built->show();
    // This is only a warning. grab() renders the widget itself rather than copying the screen, so
    // the shot goes on.
    if (!galleryRun::waitExposed(built, 5000))
        std::fprintf(stderr, "gallery: %s was not exposed\n", qPrintable(shot.name));
    settle();

    QPointer<QWidget> target = shot.pose ? shot.pose(built) : built.data();
    settle(150);
    bool written = false;
    if (target) {
        const QImage picture = target->grab().toImage();
        written = picture.save(QDir(folder).filePath(shot.name + QStringLiteral(".png")), "PNG");
        *indexLine = QStringLiteral("%1\t%2\t%3").arg(shot.name).arg(target->width()).arg(target->height());
        // Every text the shot shows, measured where it is painted.
        for (const ContrastFinding &finding :
             ContrastScan::failing(ContrastScan::measureWindow(target->window(), shot.name, target)))
            *unreadable << finding.describe();
    }
    galleryRun::closePopups();
    // Only a separate target, such as a menu, is hidden here. Closing the popups may already have
    // destroyed it, which is why it is tested again.
    if (target && target != built)
        target->hide();
    delete built.data();
    settle(20);
    return written;
}

int Gallery::photograph(const QString &folder, const QString &filter) const
{
    QDir().mkpath(folder);
    QFile index(QDir(folder).filePath(QStringLiteral("index.tsv")));
    if (!index.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text)) {
        std::fprintf(stderr, "gallery: cannot write %s\n", qPrintable(index.fileName()));
        return 1;
    }
    // The streams are declared after their files, so they are destroyed first and flush their text
    // while the files are still open.
    QTextStream lines(&index);
    QFile contrast(QDir(folder).filePath(QStringLiteral("contrast.txt")));
    if (!contrast.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text)) {
        std::fprintf(stderr, "gallery: cannot write %s\n", qPrintable(contrast.fileName()));
        return 1;
    }
    QTextStream unreadableLines(&contrast);
    int failures = 0;
    for (const Shot &shot : m_shots) {
        // The match is case-sensitive and may be anywhere in the name; an empty filter takes every
        // shot.
        if (!filter.isEmpty() && !shot.name.contains(filter))
            continue;
        QString line;
        QStringList unreadable;
        // A failed shot adds nothing to either report, even if contrast findings were collected
        // for it.
        if (photographShot(shot, folder, &line, &unreadable)) {
            lines << line << '\n';
            for (const QString &finding : qAsConst(unreadable))
                unreadableLines << finding << '\n';
            std::printf("%s\n", qPrintable(shot.name));
        } else {
            ++failures;
            std::fprintf(stderr, "gallery: %s failed\n", qPrintable(shot.name));
        }
    }
    return failures;
}
