#pragma once

#include <QByteArray>
#include <QWidget>

// Shows encoded image data (any format QImage reads) scaled to the whole widget.
class KTFacePicWidget : public QWidget
{
    Q_OBJECT
public:
    explicit KTFacePicWidget(QWidget *parent = nullptr);

    void setImageData(const QByteArray &data) { m_imageData = data; }
    QByteArray imageData() const { return m_imageData; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QByteArray m_imageData;
};
