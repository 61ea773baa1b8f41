#pragma once

#include <QObject>

// The e-maps and the objects placed on them.
class KTEMapsModel : public QObject
{
    Q_OBJECT
public:
    explicit KTEMapsModel(QObject *parent = nullptr);
    ~KTEMapsModel() override;

    // Reads all maps and map objects; posts 1049 when the maps are read and
    // 1050 when the objects are read.
    void loadAll(QObject *receiver);
    void copyMaps();
    void copyObjects();
};
