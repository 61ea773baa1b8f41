#pragma once

#include "widgets/dialogs/widget_dialogbase.h"

class KTFacePicWidget;
class QLabel;

// The content of the about dialog: program icon, name and version.
class Widget_About : public Widget_DialogBase
{
    Q_OBJECT
public:
    explicit Widget_About(QWidget *parent = nullptr);

    // The name shown for the executable at that path.
    static QString programName(const QString &applicationFilePath);

    QString nameText() const;
    QString versionText() const;
    QByteArray iconData() const;

private:
    KTFacePicWidget *m_LabIcon = nullptr;
    QLabel *m_NameLab = nullptr;
    QLabel *m_LabName = nullptr;
    QLabel *m_VersionLab = nullptr;
    QLabel *m_LabVersion = nullptr;
    QLabel *m_EmailLab = nullptr;
    QLabel *m_LabEmail = nullptr;
    QLabel *m_label2 = nullptr;
    QLabel *m_label = nullptr;
};
