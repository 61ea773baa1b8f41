#pragma once

#include <QSplashScreen>
#include <QString>

class QLabel;
class QMovie;
class QSvgWidget;

// The window shown while the services start after login: a picture with a
// running animation, an optional brand logo and the progress of the repair of
// unfinished local record files.
class KtSplashScreen : public QSplashScreen
{
    Q_OBJECT
public:
    explicit KtSplashScreen(QWidget *parent = nullptr);
    ~KtSplashScreen() override;

    QLabel *progressLabel() const { return m_progressLabel; }
    QSvgWidget *logo() const { return m_logo; }

public slots:
    void updateRepairLocalRecFiles(int total);
    void updateCurRepairLocalRecFile(int current);

private:
    int m_total = 0;
    QString m_progressFormat;
    QMovie *m_animation = nullptr;
    QLabel *m_animationLabel = nullptr;
    QLabel *m_progressLabel = nullptr;
    QSvgWidget *m_logo = nullptr;
};
