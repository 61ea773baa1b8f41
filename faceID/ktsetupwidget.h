#pragma once

#include <QWidget>

// The AI set-up page of the AI configuration window. Its own pages come
// with the AI set-up work; until then it is an empty page.
class ktSetupWidget : public QWidget
{
    Q_OBJECT
public:
    explicit ktSetupWidget(QWidget *parent = nullptr);
};
