#pragma once

#include "widgets/widget_dialogbase.h"

#include <QString>

class QGraphicsScene;

// The "ExportImage" dialog's page: writes the whole topology scene as one
// landscape A4 PDF page.
class ktExportImage : public Widget_DialogBase
{
    Q_OBJECT

public:
    explicit ktExportImage(QWidget *parent = nullptr);
    ~ktExportImage() override;

    // A null scene changes nothing.
    void setScene(QGraphicsScene *scene);

public slots:
    void selectFile();
    void saveImage();

private:
    QString m_FileName;
    QGraphicsScene *m_Scene = nullptr;
};
