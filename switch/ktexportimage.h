#pragma once

#include "widgets/dialogs/widget_dialogbase.h"

#include <QString>

class QGraphicsScene;
class QLineEdit;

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
    // Writes the scene as the file's one page; false when the file or the
    // writer reported an error (the file is then removed).
    bool writePdf(const QString &fileName);

    QLineEdit *m_PathEdit = nullptr;
    QString m_FileName;
    QGraphicsScene *m_Scene = nullptr;
};
