#include "switch/ktgraphicsscene.h"

ktGraphicsScene::ktGraphicsScene(QObject *parent)
    : QGraphicsScene(parent)
{
    // Every refresh deletes and rebuilds the whole tree, and the layout
    // moves whole branches sideways node by node: a spatial index would be
    // rebuilt for each move. A few thousand nodes are searched in a blink.
    setItemIndexMethod(QGraphicsScene::NoIndex);
}

void ktGraphicsScene::mousePressEvent(QGraphicsSceneMouseEvent *event)
{
    QGraphicsScene::mousePressEvent(event);
}

void ktGraphicsScene::mouseMoveEvent(QGraphicsSceneMouseEvent *event)
{
    QGraphicsScene::mouseMoveEvent(event);
}

void ktGraphicsScene::mouseReleaseEvent(QGraphicsSceneMouseEvent *event)
{
    QGraphicsScene::mouseReleaseEvent(event);
}
