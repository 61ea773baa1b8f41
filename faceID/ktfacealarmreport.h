#pragma once

#include <QWidget>

class QTimer;
class QToolButton;

// The live face alarm panel beside the live grid. It can be pinned into the
// grid's layout or float over the grid's right edge; a floating panel asks to
// be hidden a while after the pointer left it.
class KTFaceAlarmReport : public QWidget
{
    Q_OBJECT

public:
    explicit KTFaceAlarmReport(QWidget *parent = nullptr);

    bool isPinned() const { return m_pinned; }
    // How long after the pointer left a floating panel it asks to be hidden.
    void setHideDelay(int milliseconds);

signals:
    // 1 when the panel is now pinned, 0 when it floats.
    void Adjustlayout(int Status);
    void HideFaceReport();

public slots:
    // The pin button toggled.
    void SetSolidOrDynamic(bool pinned);

protected:
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    QToolButton *m_pBtnPin = nullptr;
    QTimer *m_hideTimer = nullptr;
    bool m_pinned = false;
};
