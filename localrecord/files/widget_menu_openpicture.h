#pragma once

#include <QPixmap>
#include <QStringList>
#include <QWidget>

class QLabel;

// The content of the picture viewer dialog: shows one local picture at a time
// and lists the pictures it was given.
class Widget_Menu_OpenPicture : public QWidget
{
    Q_OBJECT
public:
    explicit Widget_Menu_OpenPicture(QWidget *parent = nullptr);

    // Loads the picture and lists it; false when it does not load.
    bool showPicture(const QString &path);
    QStringList files() const { return m_files; }
    QString currentFile() const { return m_current; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void fitPicture();

    QLabel *m_view = nullptr;
    QPixmap m_picture;
    QStringList m_files;
    QString m_current;
};
