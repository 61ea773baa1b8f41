#pragma once

#include <QIcon>
#include <QPoint>
#include <QStyledItemDelegate>

class QPushButton;
class SSPushButton;

// Cells of the face database page: column 2 shows the device's connection
// state, column 3 an upload (import) and a download (backup) button, whose
// clicks are reported with the row.
class KTFaceConfigDataBaseDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    explicit KTFaceConfigDataBaseDelegate(QObject *parent = nullptr);
    ~KTFaceConfigDataBaseDelegate() override;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override;

    // Button 0 (upload) or 1 (download) of a cell of column 3.
    QRect buttonRect(const QRect &cell, int button) const;

signals:
    void uploadData(int row);
    void downloadData(int row);

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override;

private:
    QIcon m_offlineIcon;
    QIcon m_onlineIcon;
    // Never shown: the widgets the style paints with, so that the style sheet
    // gives the state icon and the two buttons their look.
    QPushButton *m_stateButton = nullptr;
    SSPushButton *m_uploadButton = nullptr;
    SSPushButton *m_downloadButton = nullptr;
    QPoint m_lastMousePos;
    int m_buttonSpacing = 5;
    int m_buttonWidth = 25;
    int m_buttonHeight = 25;
    // -1 none, 0 hovered, 1 pressed.
    int m_mouseState = -1;
};
