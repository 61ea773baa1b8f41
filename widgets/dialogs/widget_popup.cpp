/*
 * Shows a short notice with a title bar, an icon and either plain text or a link to a file, and
 * hides it after a set time. setLook chooses the colours for a kind of notice, and setContent
 * fills the label and starts the countdown. Call setLook first, because setContent reads the
 * stored kind when it colours text. configure lets one popup be used again with other settings.
 * The timer and the title bar both end in closeResponse, which hides the window without destroying
 * it.
 */
#include "widgets/dialogs/widget_popup.h"

#include "core/filenaming.h"
#include "core/skinresource.h"
#include "storage/brands.h"
#include "storage/localconfig.h"
#include "widgets/dialogs/dialog_titlebar.h"
#include "widgets/dialogs/showinfolder.h"

#include <QDir>
#include <QFileInfo>
#include <QFont>
#include <QFontMetrics>
#include <QLabel>
#include <QPixmap>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

namespace {

// The extensions a content kind accepts; empty for plain text and unknown kinds.
QStringList acceptedExtensions(NoticeContent content)
{
    // Without a default label a compiler can warn when a new content kind is not handled. Values
    // outside the enumeration fall through to the empty list.
    switch (content) {
    case NoticeContent::PictureFile:
    case NoticeContent::ExportedPicture:
        return pictureFileExtensions();
    case NoticeContent::RecordFile:
        return recordFileExtensions();
    case NoticeContent::ExportFile:
        return exportFileExtensions();
    case NoticeContent::Text:
        break;
    }
    return QStringList();
}

// An enum can be cast from any integer, so the number is checked. This relies on Text being the
// lowest and ExportedPicture the highest value; a kind added outside that range would be refused.
bool knownContent(NoticeContent content)
{
    const int value = static_cast<int>(content);
    return value >= static_cast<int>(NoticeContent::Text)
           && value <= static_cast<int>(NoticeContent::ExportedPicture);
}

QString noticeIconPath(NoticeKind kind)
{
    const char *name = kind == NoticeKind::Success   ? "common/CustomDialog/success"
                       : kind == NoticeKind::Failure ? "common/CustomDialog/failed"
                                                     : "common/CustomDialog/notice_info";
    return skinImagePath(QLatin1String(name), true, QStringLiteral("svg"));
}

// The first matching brand wins, so the order of the tests matters. An exported picture skips the
// greenStylePartner test and takes its colour from the later ones.
QString linkColourStyle(NoticeContent content)
{
    if (Brands::greenStyle()
        || (content != NoticeContent::ExportedPicture && Brands::greenStylePartner()))
        return QStringLiteral("color:rgb(0, 180, 80);");
    if (Brands::darkStyle())
        return QStringLiteral("color:rgb(27, 32, 38);");
    if (Brands::orangeStyle())
        return QStringLiteral("color:rgb(74, 74, 74);");
    if (Brands::customer100())
        return QStringLiteral("color:rgb(51, 51, 51);");
    if (Brands::customer104())
        return QStringLiteral("color:rgb(255, 109, 0);");
    if (Brands::customer003())
        return QStringLiteral("color:rgb(22, 39, 47);");
    // The skin's accent; a link without a colour takes the palette's blue.
    return QStringLiteral("color:#46c98a;");
}

} // namespace

Widget_Popup::Widget_Popup(QWidget *parent, int showMs, bool option, int titleKind)
    : QDialog(parent), m_showMs(showMs), m_option(option)
{
    setObjectName(QStringLiteral("tooltip"));
    setWindowFlags(Qt::ToolTip);
    setFixedSize(220, 165);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);

    m_closeTimer = new QTimer(this);
    // Only the interval is set here; the countdown begins with setContent or configure.
    m_closeTimer->setInterval(showMs);
    connect(m_closeTimer, &QTimer::timeout, this, &Widget_Popup::closeResponse);

    m_textLabel = new QLabel(this);
    m_textLabel->setObjectName(QStringLiteral("m_LabelText"));
    m_textLabel->setAlignment(Qt::AlignCenter);
    m_textLabel->setWordWrap(true);
    m_textLabel->setCursor(Qt::PointingHandCursor);
    // Setting these flags replaces the label's defaults, so link access has to be listed along
    // with text selection or linkActivated would no longer fire.
    m_textLabel->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::LinksAccessibleByMouse
                                         | Qt::LinksAccessibleByKeyboard);
    connect(m_textLabel, &QLabel::linkActivated, this, &Widget_Popup::openFolder);

    m_iconLabel = new QLabel(this);
    m_iconLabel->setObjectName(QStringLiteral("m_LabelIcon"));

    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(2);
    // Needs m_layout to exist already, since the bar is inserted at its top.
    createTitleBar(titleKind);
    m_layout->setStretch(0, 1);
    m_layout->addWidget(m_iconLabel, 0, Qt::AlignCenter);
    m_layout->addWidget(m_textLabel);
}

Widget_Popup::~Widget_Popup()
{
    m_closeTimer->stop();
}

void Widget_Popup::createTitleBar(int titleKind)
{
    m_titleBar = new Dialog_TitleBar(titleKind, this);
    m_layout->insertWidget(0, m_titleBar);
    connect(m_titleBar, &Dialog_TitleBar::closeRequest, this, &Widget_Popup::closeResponse);
}

// A time of 0 or less means the notice stays until it is closed by hand. Starting a running timer
// begins the full period again.
void Widget_Popup::restartTimer()
{
    if (m_showMs > 0)
        m_closeTimer->start(m_showMs);
}

// The timer is stopped first because restartTimer does nothing for a time of 0 or less, and the
// old countdown would otherwise go on. The title bar is rebuilt only when its kind changes; a new
// bar has none of the colours setLook gave the old one, so call setLook afterwards.
void Widget_Popup::configure(int showMs, bool option, int titleKind)
{
    m_closeTimer->stop();
    m_showMs = showMs;
    m_option = option;
    if (m_titleBar && m_titleBar->titleKind() != titleKind) {
        delete m_titleBar;
        m_titleBar = nullptr;
    }
    if (!m_titleBar)
        createTitleBar(titleKind);
    m_closeTimer->setInterval(showMs);
    restartTimer();
}

// Applies icon, text colour and title bar for one kind. Failure and information return early, so
// the brand colours at the end belong to success alone.
void Widget_Popup::setLook(NoticeKind kind)
{
    m_kind = kind;
    // Named for whoever reads the window from outside (the tests' probe).
    setProperty("noticeKind", QLatin1String(kind == NoticeKind::Success   ? "success"
                                            : kind == NoticeKind::Failure ? "failure"
                                                                          : "information"));
    m_iconLabel->setPixmap(QPixmap(noticeIconPath(kind)));
    if (kind == NoticeKind::Failure) {
        m_textLabel->setStyleSheet(QStringLiteral("color:#E43333;"));
        m_textLabel->setVisible(true);
        m_titleBar->setStyleSheet(QStringLiteral("background-color:#E43333;"));
        m_titleBar->hideIcon();
        return;
    }
    if (kind == NoticeKind::Information) {
        // Neutral: the skin's text colour and the brand's plain title bar,
        // never the green of a success.
        m_textLabel->setStyleSheet(QString());
        if (Brands::customer003())
            m_titleBar->setStyleSheet(QStringLiteral("background-color:#16272f;color: #f5f7f8;"));
        else if (Brands::darkStyle())
            m_titleBar->setStyleSheet(QStringLiteral("background-color:#1b2026;"));
        else
            m_titleBar->setStyleSheet(QString());
        return;
    }
    if (Brands::greenColours()) {
        m_textLabel->setStyleSheet(QStringLiteral("color: #00b450;"));
        m_titleBar->setStyleSheet(QStringLiteral("background-color:#00b450;"));
    } else if (Brands::customer003()) {
        m_titleBar->setStyleSheet(QStringLiteral("background-color:#16272f;color: #f5f7f8;"));
    } else if (Brands::darkStyle()) {
        m_textLabel->setStyleSheet(QStringLiteral("color: black;"));
        m_titleBar->setStyleSheet(QStringLiteral("background-color:#1b2026;"));
    } else {
        // The skin colours the notice; clear what a failure notice set.
        m_textLabel->setStyleSheet(QString());
        m_titleBar->setStyleSheet(QString());
    }
}

// Returns false in two ways. An unknown kind changes nothing; a file whose extension is not
// accepted leaves the label empty and hidden, with the path already stored and the countdown not
// restarted.
bool Widget_Popup::setContent(const QString &text, NoticeContent content)
{
    if (!knownContent(content))
        return false;
    m_linkKind = static_cast<int>(content);
    m_path = text;
    m_textLabel->clear();
    m_textLabel->setVisible(false);

    // The extension is what follows the last dot, in lower case: "/a/Clip.MP4" gives "mp4". A text
    // without a dot is taken whole, so it is accepted only if it equals a listed extension.
    const int dot = text.lastIndexOf(QLatin1Char('.'));
    const QString extension = (dot < 0 ? text : text.mid(dot + 1)).toLower();

    if (content == NoticeContent::Text) {
        // Plain format makes markup characters in a message appear as typed. It must be set each
        // time, because a file notice switches the same label to rich text.
        m_textLabel->setTextFormat(Qt::PlainText);
        m_textLabel->setText(text);
        m_textLabel->setVisible(true);
        // The brand's text colour belongs to a success: a failure stays red and
        // an information neutral.
        if (m_kind == NoticeKind::Success) {
            if (Brands::greenColours())
                m_textLabel->setStyleSheet(QStringLiteral("color: rgb(0, 180, 80);"));
            else if (Brands::darkStyle())
                m_textLabel->setStyleSheet(QStringLiteral("color: rgb(27, 32, 38);"));
            else if (Brands::customer003())
                m_textLabel->setStyleSheet(QStringLiteral("color: rgb(22, 39, 47);"));
        }
    } else {
        if (!acceptedExtensions(content).contains(extension))
            return false;
        // Shortens only the visible text, to 160 pixels in the default font; the link keeps the
        // full path. This happens before escaping, so an entity such as &amp; cannot be cut in
        // half.
        const QString elided = QFontMetrics(QFont()).elidedText(text, Qt::ElideRight, 160);
        m_textLabel->setVisible(true);
        m_textLabel->setTextFormat(Qt::RichText);
        m_textLabel->setText(fileLinkHtml(text, elided, linkColourStyle(content)));
    }
    restartTimer();
    return true;
}

QString Widget_Popup::fileLinkHtml(const QString &filePath, const QString &shownText,
                                   const QString &colourStyle)
{
    // A path may hold any character a file name can: it goes into the href as
    // an encoded file URL and into the shown text escaped, never as markup.
    const QString href = QUrl::fromLocalFile(filePath).toString(QUrl::FullyEncoded);
    return QStringLiteral("<a style=\"%1\" href = \"%2\">%3</a>")
        .arg(colourStyle.toHtmlEscaped(), href.toHtmlEscaped(), shownText.toHtmlEscaped());
}

QString Widget_Popup::linkTargetPath(const QString &url)
{
    const QUrl link(url);
    if (link.isLocalFile())
        return link.toLocalFile();
    return url;
}

// The timer repeats, so it is stopped here or it would fire again on the hidden window. HideWidget
// follows hide, so receivers find the popup already out of sight.
void Widget_Popup::closeResponse()
{
    if (m_closeTimer->isActive())
        m_closeTimer->stop();
    hide();
    emit HideWidget();
}

void Widget_Popup::openFolder(QString url)
{
    showInFolder(linkTargetPath(url));
}

// The countdown stops while the pointer is over the popup, giving time to read it or click the
// link.
void Widget_Popup::enterEvent(QEvent *event)
{
    if (m_closeTimer->isActive())
        m_closeTimer->stop();
    QDialog::enterEvent(event);
}

void Widget_Popup::leaveEvent(QEvent *event)
{
    // Leaving starts the full time again, not the remainder: with 5000 ms, entering after 4000 and
    // leaving gives another 5000.
    restartTimer();
    QDialog::leaveEvent(event);
}
