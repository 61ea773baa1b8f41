#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class QWidget;

// The widget gallery: a list of shots, each one widget in one telling state,
// photographed into "<name>.png". An index file "index.tsv" lists every
// picture with the size of the widget it shows.
class Gallery
{
public:
    using Build = std::function<QWidget *()>;
    using Pose = std::function<QWidget *(QWidget *shown)>;

    // build makes a top-level widget, which the gallery shows, photographs and
    // deletes. pose, when given, runs once the widget is on screen: it drives
    // the widget into its state and returns the widget to photograph (a menu
    // it opened, say); without it the built widget is photographed.
    void add(const QString &name, Build build, Pose pose = Pose());

    QStringList names() const;

    // Photographs every shot whose name contains filter into folder; returns
    // the number of shots that failed. "contrast.txt" there lists every text
    // of a shot that does not read on what is painted behind it.
    int photograph(const QString &folder, const QString &filter = QString()) const;

    // Lets queued events, layouts and short animations run for ms.
    static void settle(int ms = 60);

private:
    struct Shot
    {
        QString name;
        Build build;
        Pose pose;
    };
    bool photographShot(const Shot &shot, const QString &folder, QString *indexLine,
                        QStringList *unreadable) const;

    QList<Shot> m_shots;
};
