#pragma once

#include "widgets/dialogs/widget_dialogbase.h"

#include <QList>
#include <QStringList>

class QCheckBox;
class QComboBox;
class QGridLayout;
class QHBoxLayout;
class QLabel;
class QPushButton;

// The content of a copy dialog: a source entry, the targets and the days to
// copy its settings to. The source is never a target; without a day no target
// can be chosen. Save emits copyRequest and ends with 0, cancel ends with -1.
class ktSetupCopyWidget : public Widget_DialogBase
{
    Q_OBJECT
public:
    explicit ktSetupCopyWidget(QWidget *parent = nullptr);

    // One target box per item, eight a row; the combo offers the same items.
    void setItems(QStringList items, QString current, QString label);
    // One day box per day, shown in list order.
    void setDays(QStringList days);

    QComboBox *sourceCombo() const { return m_Combchannel; }
    QCheckBox *allDaysBox() const { return m_BoxDayAll; }
    QCheckBox *allTargetsBox() const { return m_BoxChannelAll; }
    QList<QCheckBox *> dayBoxes() const { return m_dayBoxes; }
    QList<QCheckBox *> targetBoxes() const { return m_targetBoxes; }
    QGridLayout *targetLayout() const { return m_BoxChannelLayout; }
    QPushButton *saveButton() const { return m_BtnSave; }
    QPushButton *cancelButton() const { return m_BtnCancel; }

    static constexpr int TargetsPerRow = 8;

public slots:
    void curItemChange(QString curItem);

signals:
    void copyRequest(QString fromItem, QStringList toItems, QStringList checkedDays);

private:
    void dayToggled(int state);
    void allDaysToggled(int state);
    void targetToggled(int state);
    void allTargetsToggled(int state);
    void save();

    QLabel *m_Labchannel = nullptr;
    QComboBox *m_Combchannel = nullptr;
    QLabel *m_LabTargetParam = nullptr;
    QCheckBox *m_BoxDayAll = nullptr;
    QWidget *m_BoxDayWidget = nullptr;
    QHBoxLayout *m_BoxDayLayout = nullptr;
    QLabel *m_LabParamType = nullptr;
    QCheckBox *m_BoxChannelAll = nullptr;
    QWidget *m_BoxChannelWidget = nullptr;
    QGridLayout *m_BoxChannelLayout = nullptr;
    QPushButton *m_BtnSave = nullptr;
    QPushButton *m_BtnCancel = nullptr;

    // In the order given to setDays and setItems.
    QList<QCheckBox *> m_dayBoxes;
    QList<QCheckBox *> m_targetBoxes;
    int m_checkedDays = 0;
    int m_checkedTargets = 0;
    int m_uncheckedDays = 0;
};
