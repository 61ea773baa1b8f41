#pragma once

#include <QByteArray>
#include <QFrame>
#include <QVariant>

class KTFacePicWidget;
class QCheckBox;
class QHBoxLayout;
class QLabel;
class QVBoxLayout;

// The small tile of the compare strip: a title bar with a sequence number and
// a check box, the picture and a bottom bar. Kinds as KTFaceImageWidget's
// (0 to 5). A press inverts the check box except on kinds 1 and 4; a picture
// that is not on the device yet ("upload" false, kind 0 only) gets a red
// title bar from the style sheet.
class ktAttendanceFaceImageWidget : public QFrame
{
    Q_OBJECT

public:
    ktAttendanceFaceImageWidget(const QByteArray &picture, int kind, QWidget *parent = nullptr);

    int kind() const { return m_nKind; }
    QByteArray picture() const;

    void setTimeText(const QString &text);
    QString timeText() const;

    void setChecked(bool checked);
    bool isChecked() const;
    bool isCheckBoxShown() const;

    void setUploaded(bool uploaded);

    void setSelected(bool selected);
    bool isSelected() const { return m_bSelected; }

    void setId(const QVariant &id) { m_id = id; }
    QVariant id() const { return m_id; }

signals:
    void sendChkStatus(int state);
    void LeftbtnClicked();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    void buildForm();

    QVariant m_id;
    int m_nKind = 0;
    QVBoxLayout *verticalLayout = nullptr;
    QFrame *m_pFrameTitle = nullptr;
    QHBoxLayout *horizontalLayout = nullptr;
    QLabel *m_pLabTime = nullptr;
    QCheckBox *m_pChkSel = nullptr;
    KTFacePicWidget *m_pWidgetPic = nullptr;
    QFrame *m_pFrameBottom = nullptr;
    QHBoxLayout *horizontalLayout_2 = nullptr;
    QLabel *m_pLabCh = nullptr;
    QLabel *m_pLabSimilarity = nullptr;
    bool m_bPressLatch = false;
    bool m_bSelected = false;
};
