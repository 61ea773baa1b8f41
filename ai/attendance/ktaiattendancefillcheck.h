#pragma once

#include "core/noticekind.h"

#include "widgets/dialogs/widget_dialogbase.h"

#include <QAbstractTableModel>
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QMap>
#include <QStringList>
#include <QTimer>

#include <functional>

struct FillCheckRecord;
class KTEquipmentHeadView;
class KTXPComboBox;
class KtCalendar;
class QLabel;
class QTableView;
class QTextEdit;
class QTimeEdit;
class SSPushButton;
class QPushButton;
class ktPersonFillCheckDelegate;
class ktTransformWidget;

// The corrections of one person as a check-box table; owns the entries it
// shows.
class KTPersonFillCheckModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    explicit KTPersonFillCheckModel(QObject *parent = nullptr);
    ~KTPersonFillCheckModel() override;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;

    // Shows rows; the entries shown before and not in rows are deleted.
    void setRows(const QList<FillCheckRecord *> &rows);
    QList<FillCheckRecord *> checkedRecords() const;
    QList<FillCheckRecord *> records() const { return m_records; }

public slots:
    void oncheckstatechange(int state);

signals:
    void checkstatetoheadview(int state);

private:
    QStringList headers;
    QList<FillCheckRecord *> m_records;
};

// A person's manual attendance corrections: the table of entries with a
// delete button, and an edit panel that adds an entry or rewrites the one
// chosen with a row's edit button. Switching between adding and rewriting
// turns the panel over.
class ktAIAttendanceFillCheck : public Widget_DialogBase
{
    Q_OBJECT
public:
    static constexpr int FlipShownMs = 3000;

    explicit ktAIAttendanceFillCheck(QWidget *parent = nullptr);
    ~ktAIAttendanceFillCheck() override;

    // Loads the stored entries of the person's row; 0 keeps the table as it is.
    void setPerson(int personId);

    int person() const { return personId; }
    bool isModifying() const { return currentRecord != nullptr; }
    const FillCheckRecord *modifiedRecord() const { return currentRecord; }
    KTPersonFillCheckModel *tableModel() const { return model; }
    QTableView *tableView() const { return m_pTableView; }
    KtCalendar *calendar() const { return m_pFrameDate; }
    ktTransformWidget *flipper() const { return flipWidget; }
    const QTimer *flipTimerOf() const { return &flipTimer; }

    // Every date from start's to end's, both included; start's alone when
    // end lies on an earlier date.
    static QList<QDate> datesOfEntry(const QDateTime &start, const QDateTime &end);
    // In place of notices (tests).
    void setNoticeSink(const std::function<void(const QString &)> &sink) { m_noticeSink = sink; }

public slots:
    void curMaintypeChange(const QString &text);
    void modfiyRow(int row);
    void onBackClicled();
    void onSaveClicked();
    void onDeleteClicked();
    void onCancelClicked();

private:
    void setupUi();
    void fillTypes();
    void toAddMode();
    void flipPanel();
    void notify(const QString &text, NoticeKind kind);

    int personId = 0;
    QTimer flipTimer;
    KTEquipmentHeadView *m_headerView = nullptr;
    KTPersonFillCheckModel *model = nullptr;
    ktPersonFillCheckDelegate *m_delegate = nullptr;
    QList<FillCheckRecord *> rows;
    FillCheckRecord *currentRecord = nullptr;
    QMap<QString, QStringList> leaveTypes;
    ktTransformWidget *flipWidget = nullptr;

    SSPushButton *m_pBtnDelete = nullptr;
    QTableView *m_pTableView = nullptr;
    QWidget *m_ptransWidget = nullptr;
    QLabel *m_pLabTitle = nullptr;
    SSPushButton *m_pBtnBack = nullptr;
    KtCalendar *m_pFrameDate = nullptr;
    QLabel *m_pLabMainType = nullptr;
    KTXPComboBox *m_pComMainType = nullptr;
    QLabel *m_pLabSubType = nullptr;
    KTXPComboBox *m_pComSubType = nullptr;
    QLabel *m_pLabStartTime = nullptr;
    QTimeEdit *m_pTimeStart = nullptr;
    QLabel *m_pLabEndTime = nullptr;
    QTimeEdit *m_pTimeEnd = nullptr;
    QLabel *m_pLabRemark = nullptr;
    QTextEdit *m_pTextRemark = nullptr;
    QPushButton *m_pBtnSave = nullptr;
    QPushButton *m_pBtnCancel = nullptr;

    std::function<void(const QString &)> m_noticeSink;
};
