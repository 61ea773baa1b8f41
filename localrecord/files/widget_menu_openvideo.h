#pragma once

#include <QStringList>
#include <QWidget>

// The content of the local video player dialog: a list of local record files
// to play.
class Widget_Menu_OpenVideo : public QWidget
{
    Q_OBJECT
public:
    Widget_Menu_OpenVideo(QWidget *parent, QObject *owner);

    void addFile(const QString &path);
    QStringList files() const { return m_files; }

public slots:
    void closeRsp();

private:
    QStringList m_files;
};
