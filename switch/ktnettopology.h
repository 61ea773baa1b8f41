#pragma once

#include <QWidget>

// The switch topology window.
class KTNetTopology : public QWidget
{
    Q_OBJECT
public:
    explicit KTNetTopology(QWidget *parent = nullptr);
};
