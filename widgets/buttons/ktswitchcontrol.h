#pragma once

#include <QString>
#include <QWidget>

// An on/off switch drawn from two pictures; any press flips it.
class KTSwitchControl : public QWidget
{
    Q_OBJECT
public:
    explicit KTSwitchControl(QWidget *parent = nullptr);

    bool isChecked() const { return m_checked; }
    // Nothing when unchanged; reports the change only when notify is set.
    void setChecked(bool checked, bool notify);
    void setImages(const QString &offImage, const QString &onImage);

signals:
    void checkedChanged(bool checked);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    bool m_checked = false;
    QString m_offImage;
    QString m_onImage;
};
