#include "widgets/inputs/widget_cipherstrength.h"

#include <QHBoxLayout>
#include <QRegularExpression>

namespace {

const char kCipherStrengthGreen[] =
    "QWidget#Widget_Password_Level{ background-color:rgb(80,198,100);  border-radius: 10px;}";
const char kCipherStrengthYellow[] =
    "QWidget#Widget_Password_Level{ background-color:rgb(255,210,55);  border-radius: 10px;}";
const char kCipherStrengthRed[] =
    "QWidget#Widget_Password_Level{ background-color:rgb(228,51,51);  border-radius: 10px;}";
const char kCipherStrengthGrey[] =
    "QWidget#Widget_Password_Level{ background-color:rgb(231,233,234);  border-radius: 10px;}";

} // namespace

Widget_CipherStrength::Widget_CipherStrength(QWidget *parent)
    : QWidget(parent)
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addSpacing(0);
    for (int i = 0; i < 3; ++i) {
        if (i > 0)
            layout->addSpacing(4);
        m_bars[i] = new QWidget(this);
        m_bars[i]->setObjectName(QStringLiteral("Widget_Password_Level"));
        m_bars[i]->setMinimumWidth(40);
        m_bars[i]->setFixedHeight(10);
        layout->addWidget(m_bars[i]);
    }
    setLevel(0);
}

void Widget_CipherStrength::onPasswordEditTextChange(const QString &text)
{
    setLevel(strengthLevel(text));
}

// Up to seven characters are weak whatever they hold; from eight on, each
// class present (upper case A-Z, lower case a-z, any digit, anything else)
// raises the level, three classes being strong.
int Widget_CipherStrength::strengthLevel(const QString &text)
{
    if (text.isEmpty())
        return 0;
    if (text.size() < 8)
        return 1;
    static const QRegularExpression upper(QStringLiteral("[A-Z]+"));
    static const QRegularExpression lower(QStringLiteral("([a-z]+)"));
    // \d of every script, not only 0-9: the digit class is the Unicode category.
    static const QRegularExpression digit(QStringLiteral("((\\d+))"),
                                          QRegularExpression::UseUnicodePropertiesOption);
    static const QRegularExpression other(QStringLiteral("([^A-Za-z0-9]+)"));
    int classes = 0;
    for (const QRegularExpression *pattern : {&upper, &lower, &digit, &other}) {
        if (pattern->match(text).hasMatch())
            ++classes;
    }
    return qMin(classes, 3);
}

void Widget_CipherStrength::setLevel(int level)
{
    const char *colours[3] = {kCipherStrengthGrey, kCipherStrengthGrey, kCipherStrengthGrey};
    switch (level) {
    case 1:
        colours[0] = kCipherStrengthRed;
        break;
    case 2:
        colours[0] = colours[1] = kCipherStrengthYellow;
        break;
    case 3:
        colours[0] = colours[1] = colours[2] = kCipherStrengthGreen;
        break;
    default:
        break;
    }
    for (int i = 0; i < 3; ++i)
        m_bars[i]->setStyleSheet(QLatin1String(colours[i]));
}
