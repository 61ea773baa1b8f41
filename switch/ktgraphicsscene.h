#pragma once

#include <QGraphicsScene>

// The scene of the topology window's nodes and links (and of the path
// display). Mouse events go to the items as in any scene.
class ktGraphicsScene : public QGraphicsScene
{
    Q_OBJECT

public:
    explicit ktGraphicsScene(QObject *parent = nullptr);

protected:
    void mousePressEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseMoveEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent *event) override;
};
