#pragma once

#include <QString>

#include <functional>

class QWidget;

// The dialogs the two AI tabs of the AI configuration window (alarm linkage,
// set-up) open over themselves.
namespace AiTabDialog {

// Runs content in a modal Dialog_Base titled title, a child of the tab, and
// answers its result. With a runner (tests answer in place of the operator)
// the runner answers instead. Either way the content is gone afterwards,
// unless it went meanwhile.
int run(const std::function<int(QWidget *content, const QString &title)> &runner, QWidget *content,
        const QString &title, QWidget *tab);

} // namespace AiTabDialog
