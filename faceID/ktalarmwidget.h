#pragma once

#include <QWidget>

// The AI alarm page of the AI configuration window. Its own pages come with
// the AI alarm work; until then it is an empty page.
class ktAlarmWidget : public QWidget
{
    Q_OBJECT
public:
    explicit ktAlarmWidget(QWidget *parent = nullptr);
};
