#pragma once

#include <QList>
#include <QPointer>
#include <QStringList>
#include <QStyledItemDelegate>

class KTAlarmConfigBtn;

// Delegate of the AI model settings table: one enable switch per channel row
// in column 3 (a persistent editor). Face recognition can run on several
// channels only when they share one recognition model, so switching one
// channel on switches on every channel with the same model text and off all
// the others.
class ktFaceConfigurationDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    static constexpr int SwitchColumn = 3;
    static constexpr int EnableRole = Qt::UserRole + 1;

    explicit ktFaceConfigurationDelegate(QObject *parent = nullptr);
    ~ktFaceConfigurationDelegate() override;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;
    void updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option,
                              const QModelIndex &index) const override;

    // Gives switch i the recognition model text of row i.
    template <typename Row>
    void updateItemTexts(const QList<Row *> &rows)
    {
        QStringList texts;
        for (const Row *row : rows)
            texts << (row != nullptr ? row->face_recognition : QString());
        setKeyTexts(texts);
    }
    void setKeyTexts(const QStringList &texts);

    // The switches it created that still exist, in creation order.
    QList<KTAlarmConfigBtn *> switches() const;
    // Forgets every switch (the page reloads the table).
    void clearSwitches();

signals:
    void setModelDatesig(KTAlarmConfigBtn *btn);

public slots:
    void setAutoSelectmodel(bool check);
    void setModelDateslot(bool);

private:
    // Every switch the delegate made that still lives (each leaves when destroyed).
    mutable QList<KTAlarmConfigBtn *> m_switches;
};
