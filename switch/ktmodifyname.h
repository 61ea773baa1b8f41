#pragma once

#include "widgets/dialogs/widget_dialogbase.h"

#include <QString>

class QLineEdit;

// The "Modify Name" dialog's page: the node's name in an edit field; "Ok"
// ends the run with 1 when the field is not empty.
class ktModifyName : public Widget_DialogBase
{
    Q_OBJECT

public:
    explicit ktModifyName(QWidget *parent = nullptr);
    ~ktModifyName() override;

    // A non-empty name is stored and shown; an empty one changes nothing.
    void setName(QString name);
    QString name() const { return m_Name; }

public slots:
    void onOkclicked();
    void onCancelclicked();

private:
    QString m_Name;
    QLineEdit *m_NameEdit = nullptr;
};
