#pragma once

#include <QScrollArea>

// The scroll area of a window frame: it never scrolls by wheel or keys, so
// those events reach the pages' parents.
class KtScrollArea : public QScrollArea
{
    Q_OBJECT
public:
    explicit KtScrollArea(QWidget *parent = nullptr);

protected:
    void wheelEvent(QWheelEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
};
