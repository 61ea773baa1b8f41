#pragma once

#include "widgets/dialogs/widget_dialogbase.h"

#include <QStringList>

class QCheckBox;
class QComboBox;
class QHBoxLayout;
class QLabel;
class QPushButton;

// Copy-to dialog content: a combo chooses the source item, a row of check
// boxes the targets (the source's box is disabled), Save reports the choice
// with copyRequest and closes with 0; Cancel closes with -1.
class ktAlarmCopyWidget : public Widget_DialogBase
{
    Q_OBJECT

public:
    explicit ktAlarmCopyWidget(QWidget *parent = nullptr);

    void setItems(const QStringList &items, const QString &current, const QString &label);

    QComboBox *sourceCombo() const { return m_pComChannel; }
    QCheckBox *selectAllBox() const { return m_pCBoxAll; }
    QList<QCheckBox *> itemBoxes() const { return m_boxes; }
    QPushButton *saveButton() const { return m_pBtnSave; }
    QPushButton *cancelButton() const { return m_pBtnCancel; }
    QLabel *label() const { return m_plaChannel; }
    int checkedCount() const { return m_checkedCount; }

signals:
    void copyRequest(QString fromItem, QStringList toItems);

public slots:
    void curItemChange(QString curItem);

private:
    void onBoxStateChanged(int state);
    void onSelectAllChanged(int state);
    void onSave();

    int m_checkedCount = 1;
    QList<QCheckBox *> m_boxes;
    QLabel *m_plaChannel = nullptr;
    QComboBox *m_pComChannel = nullptr;
    QCheckBox *m_pCBoxAll = nullptr;
    QHBoxLayout *m_pCBoxLayout = nullptr;
    QPushButton *m_pBtnSave = nullptr;
    QPushButton *m_pBtnCancel = nullptr;
};
