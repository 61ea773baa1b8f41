#pragma once

#include <QAbstractListModel>
#include <QStringList>

// The four sections of a switch's status page, one row each; row i names
// page i of the page's stack. The text is in role Qt::UserRole + 1.
class ktDeviceStatusModel : public QAbstractListModel
{
    Q_OBJECT
public:
    explicit ktDeviceStatusModel(QObject *parent = nullptr);
    ~ktDeviceStatusModel() override;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

private:
    QStringList m_Sections;
};
