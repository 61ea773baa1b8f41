#pragma once

#include <QByteArray>
#include <QColor>
#include <QWidget>

class QAction;
class ktPopMenuWidget;

// The person's picture in the group face editor's edit panel. A left or
// right click opens a menu of the two picture sources; the widget only
// signals the choice, and the editor hands the fetched bytes back through
// setPicture.
class ktFaceConfigWidget : public QWidget
{
    Q_OBJECT
public:
    // The flat background shown when there is no picture.
    static QColor backgroundColor() { return QColor(245, 247, 248); }

    explicit ktFaceConfigWidget(QWidget *parent = nullptr);
    ~ktFaceConfigWidget() override;

    // Bytes of any image file format Qt reads; an empty array shows the
    // flat background, bytes that do not decode draw nothing over it.
    void setPicture(QByteArray bytes);
    QByteArray picture() const { return m_Picture; }

    ktPopMenuWidget *menu() const { return m_Menu; }
    QAction *localAction() const { return m_LocalAction; }
    QAction *remoteAction() const { return m_RemoteAction; }

signals:
    void getLocalPicture();
    void getRemotePicture();

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QByteArray m_Picture;
    ktPopMenuWidget *m_Menu = nullptr;
    QAction *m_LocalAction = nullptr;
    QAction *m_RemoteAction = nullptr;
};
