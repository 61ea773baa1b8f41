#pragma once

#include <QWidget>

// Three coloured bars beside a new-password field showing how strong the typed
// password is: grey when empty, then weak (red), medium (yellow) or strong
// (green). It only shows the level; each host checks its own password rules.
class Widget_CipherStrength : public QWidget
{
    Q_OBJECT
public:
    explicit Widget_CipherStrength(QWidget *parent = nullptr);

public slots:
    void onPasswordEditTextChange(const QString &text);

private:
    static int strengthLevel(const QString &text);
    void setLevel(int level);

    QWidget *m_bars[3] = {};
};
