#pragma once

#include "widgets/dialogs/widget_dialogbase.h"

#include <QList>
#include <QString>

class QLineEdit;
struct TreeNameEntry;

// Asks for the name of a new custom preview group, a group's new name or the
// name of a view taken from the live screen: letters and digits only, not
// empty, and not a name any group or view of the custom tree already uses.
// Ends its dialog with 1 when a name was accepted, -1 when cancelled.
class KTChangeGroupName : public Widget_DialogBase
{
    Q_OBJECT
public:
    explicit KTChangeGroupName(QString name, QWidget *parent = nullptr);

    // The names in use; the caller fills it before the dialog runs and owns
    // its entries, also the one appended for an accepted name.
    QList<TreeNameEntry *> usedNames;

    void setParentId(qint64 parentId) { m_parentId = parentId; }
    QString name() const { return m_name; }
    QLineEdit *nameEdit() const { return m_edit; }

public slots:
    void on_m_btnOk_clicked();
    void on_m_btnCancel_clicked();

private:
    qint64 m_parentId = 0;
    QString m_name;
    const QString m_initialName;
    QLineEdit *m_edit = nullptr;
};
