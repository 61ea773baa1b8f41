#pragma once

#include "widgets/dialogs/widget_dialogbase.h"

#include <QMap>

class QGroupBox;
class Widget_Playback_CheckBox;

// The detailed record-type filter the playback page opens as a pop-up: one
// box per record type in the normal, alarm and smart groups, a box per group
// and an all box. Closing it publishes the recorder mask.
class ktRecordTYpeWidget : public Widget_DialogBase
{
    Q_OBJECT
public:
    explicit ktRecordTYpeWidget(QWidget *parent = nullptr);

    // -1 when the all box is checked, else the bits of the checked types.
    int recordTypeMask(bool ipc) const;
    void setRecordTypeMask(int mask, bool ipc);

    // The box of a type, by its object name in the record-type table.
    Widget_Playback_CheckBox *typeBox(const QString &objectName) const;
    Widget_Playback_CheckBox *allBox() const { return m_allBox; }
    Widget_Playback_CheckBox *normalGroupBox() const { return m_normalAll; }
    Widget_Playback_CheckBox *alarmGroupBox() const { return m_alarmAll; }
    Widget_Playback_CheckBox *smartGroupBox() const { return m_smartAll; }

    // Kept by the playback page while it has the filter open; never read here.
    bool open = false;

signals:
    void pageClose();
    void chkChange(uint mask, bool ipc = false);

public slots:
    void UpdateNormalCheckBox(bool on);
    void UpdateAlarmCheckBox(bool on);
    void UpdateSmartCheckBox(bool on);

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void checkEveryType(bool on);
    void checkGroup(QGroupBox *frame, bool on);
    void updateGroupBox(QGroupBox *frame, Widget_Playback_CheckBox *groupBox);
    void updateAllBox();
    QList<Widget_Playback_CheckBox *> boxesOf(QGroupBox *frame) const;

    Widget_Playback_CheckBox *m_allBox = nullptr;
    Widget_Playback_CheckBox *m_normalAll = nullptr;
    Widget_Playback_CheckBox *m_alarmAll = nullptr;
    Widget_Playback_CheckBox *m_smartAll = nullptr;
    QGroupBox *m_normalFrame = nullptr;
    QGroupBox *m_alarmFrame = nullptr;
    QGroupBox *m_smartFrame = nullptr;
    QMap<QString, Widget_Playback_CheckBox *> m_typeBoxes;
};
