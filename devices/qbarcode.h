#pragma once

#include <QString>
#include <QWidget>

#include <qrencode.h>

class QHBoxLayout;

// Paints a QR code of a text (the symbol from libqrencode) in a 90 x 90 area
// centred in the widget, on white.
class QBarcode : public QWidget
{
    Q_OBJECT
public:
    explicit QBarcode(QWidget *parent = nullptr);
    ~QBarcode() override;

    // Frees the current symbol and makes one of the text.
    void setText(const QString &text);
    QString text() const { return m_text; }
    // Modules per side of the current symbol, 0 without one.
    int symbolWidth() const;
    QRect codeArea() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_text;
    QRcode *m_code = nullptr;
    QWidget *m_codeArea = nullptr;
    QHBoxLayout *m_layout = nullptr;
};
