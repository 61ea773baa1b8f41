#pragma once

#include <QObject>

// Access object of the attendance scene table.
class ktAttentdanceSceneTable : public QObject
{
    Q_OBJECT
public:
    ktAttentdanceSceneTable();
    ~ktAttentdanceSceneTable() override;
};
