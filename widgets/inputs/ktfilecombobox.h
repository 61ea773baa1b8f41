#pragma once

#include "widgets/inputs/ktxpcombobox.h"

#include <QString>

// A combo box standing for a file or folder path. A left click opens the
// program's file dialog at the remembered folder instead of the list; the
// chosen path becomes the first and current item.
class KtFileComboBox : public KTXPComboBox
{
    Q_OBJECT
public:
    explicit KtFileComboBox(QWidget *parent = nullptr);

    // The folder where the next dialog opens; the items are not touched.
    void setPath(const QString &path);
    // A QFileDialog::FileMode for the dialog.
    void setMode(int mode);
    // A QFileDialog::Option handed to the dialog.
    void setOption(int option);
    void setNameFilter(const QString &filter);
    void setCaption(const QString &caption);

    QString path() const { return currentPath; }
    int fileMode() const { return mode; }
    QString filter() const { return nameFilter; }

signals:
    // A path was chosen in the dialog.
    void currentTextChanged();

protected:
    void mousePressEvent(QMouseEvent *event) override;

private:
    int mode = 0;
    int option = 0;
    QString caption;
    QString nameFilter;
    QString currentPath = QStringLiteral(".");
    bool hasOption = false;
};
