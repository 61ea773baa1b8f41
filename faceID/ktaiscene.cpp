#include "faceID/ktaiscene.h"

ktAIScene::ktAIScene(QWidget *parent)
    : QWidget(parent)
{
}

void ktAIScene::setWidgetVisible(bool visible)
{
    m_widgetVisible = visible;
}

void ktAIScene::windowBaseMoveRes()
{
}
