#pragma once

#include <QObject>
#include <QString>

// One map of the e-map: a row of TEmap. The saved view (zoom, position and
// size) is 0 until the map view first saves it.
class KTEmap : public QObject
{
    Q_OBJECT
public:
    explicit KTEmap(QObject *parent = nullptr);
    KTEmap(const QString &name, const QString &path, QObject *parent = nullptr);
    // A copy has every field of other and no parent.
    KTEmap(const KTEmap &other);
    KTEmap &operator=(const KTEmap &other);
    ~KTEmap() override;

    qulonglong ID = 0;
    QString Name;
    // Full path of the stored copy of the map picture.
    QString Path;
    // Canvas pixels per picture pixel; 0 while no view was saved.
    double ZoomRate = 0;
    double CoordinateX = 0;
    double CoordinateY = 0;
    double Width = 0;
    double Height = 0;
};
