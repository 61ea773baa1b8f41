#pragma once

#include <QByteArray>
#include "widgets/dialogs/widget_dialogbase.h"

#include <QFrame>
#include <QMap>

class KTFacePicWidget;
class QHBoxLayout;
class QVBoxLayout;
class SSToolButton;

// One picture tile of the extra-picture strip: the picture with a small
// delete button in its top-right corner. The "hover" and "pressed" dynamic
// properties follow the pointer ("selected" is the owner's) and the style
// sheet draws them as border colours. A left press on a clickable tile
// reports the tile's id.
class KTRepeatVisitorsFaceImage : public QFrame
{
    Q_OBJECT

public:
    explicit KTRepeatVisitorsFaceImage(const QByteArray &picture, QWidget *parent = nullptr);
    ~KTRepeatVisitorsFaceImage() override;

    void setDelBtnVisible(bool visible);
    bool isDelBtnVisible() const;

    SSToolButton *deleteButton() const { return m_pBtnDel; }
    KTFacePicWidget *picture() const { return m_FacePic; }

    // Set by the owner right after construction.
    bool m_clickable = true;
    qint64 m_picId = 0;

public slots:
    void OnDelBtnClick();

signals:
    void DelPicReq(KTRepeatVisitorsFaceImage *pic);
    void RepeatPicIsClick(qint64 id);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    void setLook(const char *property, bool on);

    QVBoxLayout *verticalLayout = nullptr;
    QHBoxLayout *horizontalLayout = nullptr;
    SSToolButton *m_pBtnDel = nullptr;
    KTFacePicWidget *m_FacePic = nullptr;
};

class DeviceIteminfo;
class KTXPComboBox;
class QPushButton;

// Picks the face group a stranger is enrolled into. Both buttons end the
// dialog with 1; m_result tells OK (1) from Cancel (-1).
class KTRepeatVisitorsAddGroupDialog : public Widget_DialogBase
{
    Q_OBJECT

public:
    KTRepeatVisitorsAddGroupDialog(DeviceIteminfo *device, QWidget *parent = nullptr);
    ~KTRepeatVisitorsAddGroupDialog() override;

    int m_result = 0;
    qint64 m_groupId = -1;

    KTXPComboBox *groupCombo() const { return m_pComboGroup; }
    QPushButton *okButton() const { return m_pBtnOk; }
    QPushButton *cancelButton() const { return m_pBtnCancel; }
    QMap<qint64, QString> groupNames() const { return m_groupNames; }

private:
    void onOk();
    void onCancel();

    QMap<qint64, QString> m_groupNames;
    KTXPComboBox *m_pComboGroup = nullptr;
    QPushButton *m_pBtnOk = nullptr;
    QPushButton *m_pBtnCancel = nullptr;
};
