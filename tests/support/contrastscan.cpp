/*
 * Finds the texts of a live window, grabs the rectangle each one is painted in and turns the
 * pixels into a contrast ratio with its two colours. measureWindow drives this: it chooses a
 * branch by widget type, clips the text's place with shownRect and hands it to blankAndCompare, or
 * to fromOnePainting for header sections. Both answer with a Measure, and only one that has seen
 * text becomes a finding. Widgets are changed while they are measured, so each blanking is
 * followed by its restoring call before the next text is looked at. failing then filters the list
 * by ratio, and the JSON pair carries findings as plain strings and numbers.
 */
#include "support/contrastscan.h"

#include "support/colourcontrast.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QFontMetrics>
#include <QGroupBox>
#include <QHash>
#include <QHeaderView>
#include <QImage>
#include <QKeySequence>
#include <QLabel>
#include <QPixmap>
#include <QStyle>
#include <QStyleOptionGroupBox>
#include <QStyleOptionTab>
#include <QTabBar>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QWidget>

#include <functional>

// The keys must stay the same as those fromJson reads. Colours are written as "#rrggbb", so an
// alpha value does not survive the trip.
QJsonObject ContrastFinding::toJson() const
{
    return QJsonObject{{"page", page},
                       {"path", path},
                       {"class", className},
                       {"text", text},
                       {"ratio", ratio},
                       {"textColour", textColour.name()},
                       {"background", background.name()}};
}

// A missing key raises no error: it leaves an empty string, an invalid colour or a ratio of 0, and
// a ratio of 0 counts as failing.
ContrastFinding ContrastFinding::fromJson(const QJsonObject &json)
{
    ContrastFinding f;
    f.page = json.value("page").toString();
    f.path = json.value("path").toString();
    f.className = json.value("class").toString();
    f.text = json.value("text").toString();
    f.ratio = json.value("ratio").toDouble();
    f.textColour = QColor(json.value("textColour").toString());
    f.background = QColor(json.value("background").toString());
    return f;
}

QString ContrastFinding::describe() const
{
    // The single arg() call with all the strings replaces the places in one pass, so a "%1" inside
    // a widget's text stays as it is.
    return QStringLiteral("%1: %2 (%3) \"%4\" %5:1 %6 on %7")
        .arg(page, path, className, text, QString::number(ratio, 'f', 2), textColour.name(), background.name());
}

namespace {

// The style options the widgets fill for their own painting (protected there).
struct TabBarOptions : QTabBar
{
    using QTabBar::initStyleOption;
};
struct GroupBoxOptions : QGroupBox
{
    using QGroupBox::initStyleOption;
};

QStyleOptionTab tabOption(const QTabBar *bar, int index)
{
    QStyleOptionTab option;
    // The using declaration makes the protected function reachable by name, yet the pointer's type
    // belongs to QTabBar, so it can be called on a bar that is not a TabBarOptions. The cast also
    // picks the overload by its signature.
    const auto fill = static_cast<void (QTabBar::*)(QStyleOptionTab *, int) const>(&TabBarOptions::initStyleOption);
    (bar->*fill)(&option, index);
    return option;
}

QStyleOptionGroupBox groupBoxOption(const QGroupBox *box)
{
    QStyleOptionGroupBox option;
    const auto fill = static_cast<void (QGroupBox::*)(QStyleOptionGroupBox *) const>(&GroupBoxOptions::initStyleOption);
    (box->*fill)(&option);
    return option;
}

// Unnamed ancestors are left out, while an unnamed widget itself is given by its class: an unnamed
// QLabel inside "card" inside "main" becomes "main/card/<QLabel>". Two unnamed siblings of one
// class therefore share a path.
QString objectPath(const QWidget *w, const QWidget *window)
{
    QStringList names;
    for (const QWidget *at = w; at != nullptr; at = at->parentWidget()) {
        // Qt's own parts ("qt_scrollarea_viewport") say nothing of the page.
        if (!at->objectName().isEmpty() && !at->objectName().startsWith(QLatin1String("qt_")))
            names.prepend(at->objectName());
        else if (at == w)
            names.prepend(QLatin1Char('<') + QString::fromLatin1(at->metaObject()->className()) + QLatin1Char('>'));
        // Tested after the name is added, so the window's own name opens the path.
        if (at == window)
            break;
    }
    return names.join(QLatin1Char('/'));
}

// The part of a widget's rectangle (its own coordinates) that is painted on
// screen, in the window's coordinates; empty when none is.
QRect shownRect(const QWidget *w, const QRect &local, const QWidget *window)
{
    const QRect shown = local & w->visibleRegion().boundingRect();
    if (shown.isEmpty())
        return QRect();
    // mapTo needs the window to be an ancestor of the widget; measureWindow makes sure of it by
    // skipping widgets whose window() is another one.
    return QRect(w->mapTo(window, shown.topLeft()), shown.size()) & window->rect();
}

QImage grabbed(QWidget *window, const QRect &r)
{
    // Format_RGB32 gives one 32-bit value per pixel, which lets the scan lines be read as QRgb and
    // compared directly. On a scaled screen the image has more pixels than r, so the loops go by
    // the image's size.
    return window->grab(r).toImage().convertToFormat(QImage::Format_RGB32);
}

// While seen is false the other fields mean nothing, and no finding is made from them.
struct Measure
{
    bool seen = false;
    double ratio = 0;
    QColor text;
    QColor background;
};

// The text's pixels are those that differ between the painting with it and
// the one without; its contrast that of the glyphs' core.
Measure fromTwoPaintings(const QImage &withText, const QImage &without)
{
    Measure m;
    // Pixels can only be paired by position, so paintings of different size count as no text seen.
    if (withText.size() != without.size())
        return m;
    for (int y = 0; y < withText.height(); ++y) {
        const auto *a = reinterpret_cast<const QRgb *>(withText.constScanLine(y));
        const auto *b = reinterpret_cast<const QRgb *>(without.constScanLine(y));
        for (int x = 0; x < withText.width(); ++x) {
            if (a[x] == b[x])
                continue;
            const double ratio = contrastRatio(QColor(a[x]), QColor(b[x]));
            // Smoothed glyph edges mix text and background and give lower ratios: for black on
            // white the core reaches 21, while an edge pixel of #808080 gives about 3.9. Taking
            // the maximum keeps the edges out of the result.
            if (!m.seen || ratio > m.ratio) {
                m.seen = true;
                m.ratio = ratio;
                m.text = QColor(a[x]);
                // The background comes from the same position in the other painting, so a gradient
                // or picture behind the text is compared pixel by pixel.
                m.background = QColor(b[x]);
            }
        }
    }
    return m;
}

// A text that cannot be blanked: the most frequent colour is the
// background, the most contrasting one of a few pixels at least the text.
Measure fromOnePainting(const QImage &image)
{
    Measure m;
    QHash<QRgb, int> counts;
    for (int y = 0; y < image.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        // The top byte carries no colour in this format; setting it keeps one colour from being
        // counted under two keys.
        for (int x = 0; x < image.width(); ++x)
            ++counts[line[x] | 0xff000000u];
    }
    QRgb background = 0;
    int most = 0;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        if (it.value() > most) {
            most = it.value();
            background = it.key();
        }
    }
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        // Colours of one or two pixels are taken as stray. With 900 white pixels, 40 of #202020
        // and 2 black ones, black is skipped and #202020 gives about 16.3. An image of a single
        // colour leaves the measure unseen.
        if (it.key() == background || it.value() < 3)
            continue;
        const double ratio = contrastRatio(QColor(it.key()), QColor(background));
        if (!m.seen || ratio > m.ratio) {
            m.seen = true;
            m.ratio = ratio;
            m.text = QColor(it.key());
            m.background = QColor(background);
        }
    }
    return m;
}

// The callback must hide the text on true and put back exactly what was there on false. With an
// empty rectangle it is not called at all, so a text that is not on screen leaves its widget
// untouched.
Measure blankAndCompare(QWidget *window, const QRect &r, const std::function<void(bool)> &blank)
{
    if (r.isEmpty())
        return Measure();
    const QImage withText = grabbed(window, r);
    // The grab paints at once: the blanked text's layout request, still
    // posted, is answered after the text is back, so nothing moves.
    blank(true);
    const QImage without = grabbed(window, r);
    blank(false);
    return fromTwoPaintings(withText, without);
}

// What a label shows as text: rich text only when words remain without the
// markup (a label of a single picture has none).
QString shownWords(const QLabel *label)
{
    const QString text = label->text();
    // With AutoText the label itself decides by mightBeRichText, so the same test is used here; a
    // plain text label keeps its angle brackets as words.
    const bool rich = label->textFormat() == Qt::RichText
                      || (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(text));
    QString words = rich ? QTextDocumentFragment::fromHtml(text).toPlainText() : text;
    // A picture of rich text stands as one object character.
    words.remove(QChar(QChar::ObjectReplacementCharacter));
    return words.trimmed();
}

// Spaces at least as wide as the text: a blank that keeps the widget's size.
QString blankOf(const QString &text, const QFont &font)
{
    const QFontMetrics metrics(font);
    const int space = qMax(1, metrics.horizontalAdvance(QLatin1Char(' ')));
    // The added space makes up for the integer division: a text of 50 pixels with spaces of 4
    // gives 12 + 1 = 13 spaces, 52 pixels wide. The lower bound of 1 on the space's width prevents
    // a division by zero.
    return QString(metrics.horizontalAdvance(text) / space + 1, QLatin1Char(' '));
}

} // namespace

namespace ContrastScan {

QList<ContrastFinding> measureWindow(QWidget *window, const QString &page, QWidget *root)
{
    QList<ContrastFinding> found;
    if (window == nullptr || !window->isVisible())
        return found;
    const auto note = [&](const QWidget *w, const QString &text, const Measure &m) {
        if (!m.seen)
            return;
        ContrastFinding f;
        f.page = page;
        f.path = objectPath(w, window);
        f.className = QString::fromLatin1(w->metaObject()->className());
        f.text = text;
        f.ratio = m.ratio;
        f.textColour = m.text;
        f.background = m.background;
        found.append(f);
    };
    QList<QWidget *> widgets = (root != nullptr ? root : window)->findChildren<QWidget *>();
    // findChildren does not return the widget it is called on, so a root that is itself a label or
    // button has to be added by hand.
    if (root != nullptr && root != window)
        widgets.prepend(root);
    for (QWidget *w : qAsConst(widgets)) {
        // Dialogs and menus parented to the window are found as children too, but they are windows
        // of their own and are not in its grab.
        if (w->window() != window || !w->isVisible() || !w->isEnabled())
            continue;
        // A header paints on its viewport, which covers it.
        auto *header = qobject_cast<QHeaderView *>(w);
        if ((header != nullptr ? header->viewport() : w)->visibleRegion().isEmpty())
            continue;
        if (auto *label = qobject_cast<QLabel *>(w)) {
            const QString words = shownWords(label);
            // setText clears whatever else a label shows. A label with a pixmap has no text and is
            // passed over here, before its picture could be lost.
            if (words.isEmpty() || label->movie() != nullptr)
                continue;
            // The raw text is kept for restoring, since words has lost its markup.
            const QString text = label->text();
            note(label, words, blankAndCompare(window, shownRect(label, label->rect(), window), [&](bool blank) {
                     label->setText(blank ? QString() : text);
                 }));
        } else if (auto *button = qobject_cast<QAbstractButton *>(w)) {
            const QString text = button->text();
            if (text.trimmed().isEmpty())
                continue;
            // A new text sets the button's mnemonic as its shortcut: the
            // shortcut it had comes back with the text.
            const QKeySequence shortcut = button->shortcut();
            note(button, text, blankAndCompare(window, shownRect(button, button->rect(), window), [&](bool blank) {
                     button->setText(blank ? QString() : text);
                     button->setShortcut(shortcut);
                 }));
        } else if (auto *box = qobject_cast<QGroupBox *>(w)) {
            const QString title = box->title();
            if (title.trimmed().isEmpty())
                continue;
            const QStyleOptionGroupBox option = groupBoxOption(box);
            // Only the title's rectangle is compared, taken from the style while the title is
            // still in place.
            const QRect label = box->style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, box);
            const QString blank = blankOf(title, box->font());
            note(box, title, blankAndCompare(window, shownRect(box, label, window), [&](bool blanked) {
                     box->setTitle(blanked ? blank : title);
                 }));
        } else if (auto *bar = qobject_cast<QTabBar *>(w)) {
            for (int i = 0; i < bar->count(); ++i) {
                const QString text = bar->tabText(i);
                if (text.trimmed().isEmpty() || !bar->isTabVisible(i) || !bar->isTabEnabled(i))
                    continue;
                const QStyleOptionTab option = tabOption(bar, i);
                const QRect textRect = bar->style()->subElementRect(QStyle::SE_TabBarTabText, &option, bar);
                const QString blank = blankOf(text, bar->font());
                // A tab scrolled out of the bar ends up with an empty rectangle, so it yields no
                // finding.
                note(bar, text, blankAndCompare(window, shownRect(bar, textRect & bar->rect(), window), [&](bool blanked) {
                         bar->setTabText(i, blanked ? blank : text);
                     }));
            }
        } else if (header != nullptr) {
            const QAbstractItemModel *model = header->model();
            if (model == nullptr)
                continue;
            const bool across = header->orientation() == Qt::Horizontal;
            const QWidget *viewport = header->viewport();
            for (int logical = 0; logical < header->count(); ++logical) {
                if (header->isSectionHidden(logical))
                    continue;
                const QString text = model->headerData(logical, header->orientation(), Qt::DisplayRole).toString();
                if (text.trimmed().isEmpty())
                    continue;
                // The position is asked for by logical index, so sections the user has moved are
                // still matched with their own header text.
                const int at = header->sectionViewportPosition(logical);
                const int size = header->sectionSize(logical);
                QRect section = across ? QRect(at, 0, size, viewport->height()) : QRect(0, at, viewport->width(), size);
                // Inside the section's borders and dividers.
                section = section.adjusted(3, 3, -3, -3) & viewport->rect();
                const QRect r = shownRect(viewport, section, window);
                if (!r.isEmpty())
                    note(header, text, fromOnePainting(grabbed(window, r)));
            }
        }
    }
    return found;
}

QList<ContrastFinding> failing(const QList<ContrastFinding> &measured)
{
    QList<ContrastFinding> low;
    for (const ContrastFinding &f : measured) {
        // A ratio of exactly kMinimumRatio passes; the findings kept stay in the order they were
        // measured.
        if (f.ratio < kMinimumRatio)
            low.append(f);
    }
    return low;
}

} // namespace ContrastScan
