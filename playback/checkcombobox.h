#pragma once

#include <QComboBox>
#include <QList>

class QListWidget;
class Widget_Playback_CheckBox;

// The compact record-type filter of the playback search panel: all, normal,
// alarm and intelligent rows in its drop-down list, a summary text in the
// field. It keeps a stored mask that travels to the detailed filter.
class CheckComboBox : public QComboBox
{
    Q_OBJECT
public:
    explicit CheckComboBox(QWidget *parent = nullptr);

    void showPopup() override;
    void hidePopup() override;
    // Keeps the list open while its rows are ticked.
    bool eventFilter(QObject *watched, QEvent *event) override;

    // The mask to search a device of that kind with: -1 when all rows are
    // checked, else the bits of the checked rows (a partial row counts).
    int recordTypeMask(bool ipc) const;
    void setRecordTypeMask(uint mask, bool ipc);
    uint storedMask() const { return m_mask; }

    Widget_Playback_CheckBox *allBox() const { return m_allBox; }
    Widget_Playback_CheckBox *normalBox() const { return m_normalBox; }
    Widget_Playback_CheckBox *alarmBox() const { return m_alarmBox; }
    Widget_Playback_CheckBox *intelligentBox() const { return m_intelligentBox; }

signals:
    void chkChange(uint mask);

public slots:
    void recvChkAll(bool on);
    void recvChkOne(bool on);

private:
    Widget_Playback_CheckBox *addRow(const QString &text, const QColor &colour, bool allBox, int height);
    void showSummary();

    QListWidget *m_list = nullptr;
    Widget_Playback_CheckBox *m_allBox = nullptr;
    Widget_Playback_CheckBox *m_normalBox = nullptr;
    Widget_Playback_CheckBox *m_alarmBox = nullptr;
    Widget_Playback_CheckBox *m_intelligentBox = nullptr;
    QList<Widget_Playback_CheckBox *> m_typeBoxes;
    uint m_mask = 0xFFFFFFFFu;
};
