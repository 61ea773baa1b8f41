#pragma once

#include "widgets/dialogs/widget_dialogbase.h"

#include <QPixmap>
#include <QString>

class KtFileComboBox;
class QLabel;

// The picture window: one snapshot stretched over a fixed 800 x 600 area,
// with a chooser of further pictures above it. The file manager's picture
// tab and the alarm list open it inside a Dialog_Base.
class Widget_Menu_OpenPicture : public Widget_DialogBase
{
    Q_OBJECT
public:
    static constexpr int PictureWidth = 800;
    static constexpr int PictureHeight = 600;

    explicit Widget_Menu_OpenPicture(void *data = nullptr, QWidget *parent = nullptr);

    // Lists the picture as the chooser's only entry and shows it.
    void showPicture(const QString &path);
    // The chooser's current entry.
    QString currentFile() const;

public slots:
    // Shows the picture of path when its extension is a picture extension;
    // otherwise its chooser entry is dropped and the area emptied.
    void OpenFile(const QString &path);

private:
    QPixmap m_picture;
    KtFileComboBox *m_pSelectPicture = nullptr;
    QLabel *showPictureLabel = nullptr;
};
