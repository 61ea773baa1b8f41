#pragma once

#include <QAbstractTableModel>
#include <QList>
#include <QString>
#include <QStringList>

// One channel of a device's AI model settings as "/API/AI/Model/Get" gives it.
struct FaceModelConfigRow
{
    QString channel;
    QString face_recognition;
    QString face_detection;
    bool enable_face_recognition = false;
};

// The AI model settings of the current device's channels: one row per
// channel with its recognition and detection models (columns 0 to 2) and the
// switch that enables face recognition (column 3, role EnableRole). The model
// owns its row records.
class KTFaceModelConfiguration : public QAbstractTableModel
{
    Q_OBJECT
public:
    static constexpr int EnableRole = Qt::UserRole + 1;

    explicit KTFaceModelConfiguration(QObject *parent = nullptr);
    ~KTFaceModelConfiguration() override;

    QModelIndex index(int row, int column, const QModelIndex &parent = QModelIndex()) const override;
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    // Frees the rows it holds and takes these (the records become its own).
    void setRows(const QList<FaceModelConfigRow *> &rows);
    QList<FaceModelConfigRow *> rows() const { return m_rows; }

private:
    QList<FaceModelConfigRow *> m_rows;
    QStringList m_header;
};
