#pragma once

#include <QComboBox>
#include <QWidget>

#include <functional>

class QLabel;
class QListWidget;
class QMouseEvent;
class SSToolButton;

// One row of a KTComboBox: the row's text, and for removable rows a small
// remove button at the right.
class KTComboBoxItem : public QWidget
{
    Q_OBJECT

public:
    KTComboBoxItem(QString text, qlonglong id, QWidget *parent = nullptr, bool removable = false);

    qlonglong id() const { return m_id; }
    QString text() const;
    SSToolButton *removeButton() const { return m_removeButton; }

signals:
    // The remove button was clicked.
    void SignalRemoveItem(qlonglong data);
    // The row was pressed: it is to be chosen.
    void SignalShowItem(qlonglong data);

protected:
    void mousePressEvent(QMouseEvent *event) override;

private:
    qlonglong m_id;
    QLabel *m_label = nullptr;
    SSToolButton *m_removeButton = nullptr;
};

// An editable drop-down whose rows are widgets: each row carries an id and
// may offer a remove button. Removing asks first; only a confirmed removal
// takes the row out, after removeItemReq has told the owner.
class KTComboBox : public QComboBox
{
    Q_OBJECT

public:
    explicit KTComboBox(QWidget *parent = nullptr);

    void addEntry(const QString &text, qlonglong id, bool removable);
    // Label text of the first row with that id; empty when there is none.
    QString itemTextById(qlonglong id) const;
    // Makes row the current one (-1: none) and shows its text.
    void setCurrentRow(int row);
    KTComboBoxItem *rowWidget(int row) const;
    // Row of the first entry with that id, -1 when there is none.
    int rowOfId(qlonglong id) const;

    // Runs the removal question in a counted, modal frame with the title and
    // returns the frame's result. Tests replace it.
    using DialogRunner = std::function<int(QWidget *content, const QString &title)>;
    void setDialogRunner(const DialogRunner &runner) { m_runDialog = runner; }

    void showPopup() override;
    void hidePopup() override;

signals:
    // A removable row is being removed; sent before it leaves the list.
    void removeItemReq(qlonglong id);

public slots:
    void SlotShowItem(qlonglong id);
    void SlotRemoveItem(qlonglong id);

private:
    int runDialog(QWidget *content, const QString &title);

    QListWidget *m_list = nullptr;
    DialogRunner m_runDialog;
};
