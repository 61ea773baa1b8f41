#pragma once

#include "widgets/dialogs/widget_dialogbase.h"

class KTEmapObject;
class KTXPComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

// Editor of one map object: name, text colour, background colour and, for a
// channel, its picture. Every change is reported at once so that the canvas
// can preview it on the icon; the final values are read through the getters.
// The record is read at construction and never written.
class Widget_emap_modify_object : public Widget_DialogBase
{
    Q_OBJECT
public:
    explicit Widget_emap_modify_object(const KTEmapObject *object, QWidget *parent = nullptr);

    QString editedName() const;
    // The chosen colours as records store them ("red" ... "white"); empty
    // when none is chosen.
    QString textColorName() const;
    QString backgroundColorName() const;

    QLabel *m_objectNamelable = nullptr;
    QLineEdit *m_objectname_edit = nullptr;
    QLabel *m_linkLanle = nullptr;
    QListWidget *listWidget = nullptr;
    QLabel *m_colorLable = nullptr;
    KTXPComboBox *m_comboBox = nullptr;
    QLabel *m_picLabel = nullptr;
    KTXPComboBox *m_picComBox = nullptr;
    QLabel *m_backgroundlabel = nullptr;
    KTXPComboBox *m_comboBoxBackGround = nullptr;
    QPushButton *pushButton = nullptr;
    QPushButton *pushButton_2 = nullptr;

signals:
    void textColorChange(QString colorText);
    void backGroundColorChange(QString colorText);
    void objectNameChange(QString name);
    void picTypeChange(int picType);

public slots:
    void yes();
    void cancel();
};
