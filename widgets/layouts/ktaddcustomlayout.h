#pragma once

#include "widgets/dialogs/widget_dialogbase.h"

#include <QString>

class QLabel;
class QLineEdit;
class QPushButton;

// Asks for the name of a new custom layout: at most four characters, not
// empty and not the name of a layout the program already has. OK ends the
// dialog with 1 only for such a name; a refused name shows why at the field.
class KTAddCustomLayout : public Widget_DialogBase
{
    Q_OBJECT

public:
    explicit KTAddCustomLayout(QWidget *parent = nullptr);

    QString layoutName() const;
    QLineEdit *nameEdit() const { return LayName; }
    // The text the last refused OK showed; empty while nothing was refused.
    QString refusal() const { return m_refusal; }

public slots:
    void acceptName();
    void cancel();

private:
    void keepFourCharacters();
    void refuse(const QString &text);

    QLabel *label = nullptr;
    QLineEdit *LayName = nullptr;
    QPushButton *BtnOK = nullptr;
    QPushButton *BtnCancel = nullptr;
    QString m_refusal;
};
