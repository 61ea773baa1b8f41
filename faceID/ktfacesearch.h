#pragma once

#include <QWidget>

// The face search window.
class ktFaceSearch : public QWidget
{
    Q_OBJECT
public:
    explicit ktFaceSearch(QWidget *parent = nullptr);
};
