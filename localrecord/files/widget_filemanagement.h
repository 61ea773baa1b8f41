#pragma once

#include <QFrame>

// The local file page: captured and recorded files.
class Widget_FileManagement : public QFrame
{
    Q_OBJECT
public:
    explicit Widget_FileManagement(QWidget *parent = nullptr);
};
