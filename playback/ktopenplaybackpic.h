#pragma once

#include "widgets/dialogs/widget_dialogbase.h"

#include <QByteArray>

class QLabel;

// The full view of a device picture: the picture at its own size, opened by
// a double click on its thumbnail.
class ktOpenPlayBackPic : public Widget_DialogBase
{
    Q_OBJECT
public:
    explicit ktOpenPlayBackPic(QWidget *parent = nullptr);

    void setImage(const QByteArray &image);
    QLabel *imageLabel() const { return m_labImage; }

private:
    QLabel *m_labImage = nullptr;
};
