#include "widgets/dialogs/dialog_base.h"

#include "storage/brands.h"
#include "storage/localconfig.h"
#include "widgets/dialogs/dialog_titlebar.h"

#include <QCloseEvent>
#include <QFileDialog>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QVBoxLayout>

int Dialog_Base::openDialogCount = 0;

Dialog_Base::Dialog_Base(QWidget *content, QString title, QWidget *parent, bool counted, int titleKind)
    : QDialog(parent)
    , m_counted(counted)
    , m_content(content)
{
    // The flags first: changing them on a dialog that has its window already
    // makes a new window, and the native windows of content adopted before
    // (a video pane that a stream draws into) would go with the old one,
    // leaving the pane unpainted on screen.
    setWindowFlags(Qt::Tool | Qt::X11BypassWindowManagerHint | Qt::FramelessWindowHint
                   | Qt::WindowStaysOnTopHint);
    m_titleBar = new Dialog_TitleBar(titleKind, nullptr);
    m_titleBar->setParent(this);
    if (m_content)
        m_content->setParent(this);

    if (objectName().isEmpty())
        setObjectName(QStringLiteral("Dialog_Base"));
    resize(400, 300);
    m_mainLayout = new QVBoxLayout(this);
    m_mainLayout->setObjectName(QStringLiteral("m_pMainLayout"));
    m_mainLayout->setSpacing(0);
    m_mainLayout->setSizeConstraint(QLayout::SetFixedSize);
    m_mainLayout->setContentsMargins(0, 0, 0, 0);
    m_contentLayout = new QVBoxLayout();
    m_contentLayout->setObjectName(QStringLiteral("verticalLayout"));
    m_contentLayout->setSizeConstraint(QLayout::SetMinimumSize);
    m_mainLayout->addLayout(m_contentLayout);

    connect(m_titleBar, &Dialog_TitleBar::closeRequest, this, qOverload<>(&Dialog_Base::closeDialog));
    connect(m_titleBar, &Dialog_TitleBar::moveWindowRequest, this, &Dialog_Base::MoveWindow);
    connect(m_titleBar, &Dialog_TitleBar::onChangedDialogSize, this, &Dialog_Base::OnChangeDialogSize);

    m_mainLayout->insertWidget(0, m_titleBar);
    if (m_content)
        m_contentLayout->addWidget(m_content);
    m_contentLayout->setSpacing(0);
    m_contentLayout->setContentsMargins(0, 0, 0, 0);

    if (m_content)
        setFixedSize(m_content->width(), m_titleBar->height() + m_content->height());
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);

    setObjectName(QStringLiteral("dialog_base"));
    if (Brands::customer003())
        m_titleBar->setStyleSheet(QStringLiteral("background-color:#16272f;color: #f5f7f8;"));

    m_titleBar->setTitle(title);
    setWindowTitle(title);

    if (auto *dialogContent = qobject_cast<Widget_DialogBase *>(m_content)) {
        connect(dialogContent, &Widget_DialogBase::doneRequest, this, &Dialog_Base::doneResponse);
        connect(dialogContent, &Widget_DialogBase::moveMainWindowRequest, this, &Dialog_Base::MoveWindow);
        connect(dialogContent, &Widget_DialogBase::doneClose, m_titleBar, &Dialog_TitleBar::setCloseStatus);
        connect(dialogContent, &Widget_DialogBase::setCloseBtnEnable, m_titleBar, &Dialog_TitleBar::setCloseStatus);
    } else if (auto *fileDialog = qobject_cast<QFileDialog *>(m_content)) {
        fileDialog->setFixedSize(590, 365);
        fileDialog->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        setFixedSize(fileDialog->width(), m_titleBar->height() + fileDialog->height());
        connect(fileDialog, &QFileDialog::finished, this, qOverload<int>(&Dialog_Base::closeDialog));
    }

    if (m_counted)
        ++openDialogCount;
}

Dialog_Base::~Dialog_Base()
{
    if (m_counted)
        --openDialogCount;
}

void Dialog_Base::setTitle(QString title)
{
    m_titleBar->setTitle(title);
}

void Dialog_Base::setTitleIcon(QString name)
{
    m_titleBar->setIcon(name);
}

void Dialog_Base::hideTitleIcon()
{
    m_titleBar->hideIcon();
}

void Dialog_Base::enableMaximize(bool enable)
{
    if (enable)
        connect(m_titleBar, &Dialog_TitleBar::maxOrRestoredRequest, this, &Dialog_Base::maxOrRestoredRespone,
                Qt::UniqueConnection);
    m_titleBar->showMaxButton(enable);
}

void Dialog_Base::closeDialog()
{
    closeDialog(ResultCancelled);
}

void Dialog_Base::closeDialog(int r)
{
    emit sendCloseReq();
    done(r);
}

void Dialog_Base::doneResponse(ResultType r, QObject *out)
{
    if (r == ResultAccepted)
        resultObject = out;
    emit sendCloseReq();
    done(r);
}

void Dialog_Base::reject()
{
    closeDialog(ResultCancelled);
}

void Dialog_Base::closeEvent(QCloseEvent *event)
{
    QDialog::closeEvent(event);
}

void Dialog_Base::MoveWindow(QPoint point)
{
    move(pos() + point);
}

void Dialog_Base::maxOrRestoredRespone(bool maximize)
{
    if (!m_content)
        return;
    if (maximize) {
        m_normalGeometry = geometry();
        QScreen *screen = QGuiApplication::screenAt(geometry().center());
        if (!screen)
            screen = QGuiApplication::primaryScreen();
        const QRect available = screen ? screen->availableGeometry() : geometry();
        m_content->setFixedSize(available.width(), available.height() - m_titleBar->height());
        setFixedSize(available.size());
        setGeometry(available);
        return;
    }
    m_content->setFixedSize(m_normalGeometry.width(), m_normalGeometry.height() - m_titleBar->height());
    setFixedSize(m_normalGeometry.size());
    setGeometry(m_normalGeometry);
}

void Dialog_Base::OnChangeDialogSize(int mode)
{
    QSize target;
    if (mode == 0)
        target = QSize(352, 288);
    else if (mode == 1)
        target = QSize(704, 576);
    else
        return;
    if (!m_content || m_content->width() == target.width())
        return;
    m_content->setFixedSize(target);
    setFixedSize(m_content->width(), m_titleBar->height() + m_content->height());
}

void Dialog_Base::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    if (m_content)
        emit sendSizechangeSig(m_content->width(), m_content->height());
}

int runDialogContent(const DialogRunner &runner, QWidget *content, const QString &title,
                     const std::function<void(int result)> &whileAlive,
                     const std::function<void(Dialog_Base *frame)> &opened)
{
    // The runner or the frame's loop may delete the content (a window that
    // closes itself); neither is touched once gone.
    QPointer<QWidget> guard = content;
    int result = ResultCancelled;
    if (runner) {
        result = runner(content, title);
        if (whileAlive && guard)
            whileAlive(result);
        delete guard.data();
        return result;
    }
    // The frame frees the content with itself.
    auto *frame = new Dialog_Base(content, title, nullptr, true, 0);
    QPointer<Dialog_Base> frameGuard = frame;
    frame->adjustSize();
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        frame->move(screen->geometry().center() - frame->rect().center());
    if (opened)
        opened(frame);
    // Modal before it is shown: exec() only makes a hidden window modal.
    frame->setWindowModality(Qt::ApplicationModal);
    frame->show();
    frame->raise();
    frame->activateWindow();
    result = frame->exec();
    if (whileAlive && guard)
        whileAlive(result);
    delete frameGuard.data();
    return result;
}
