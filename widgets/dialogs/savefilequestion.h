#pragma once

#include <QString>

#include <functional>

// Asks for the file an export or download is saved to. The file written ends
// with a fixed extension: the chosen file name is cut at its first dot, so it
// may be another file than the one the save dialog confirmed; when that file
// exists, the operator is asked before it is replaced.
class SaveFileQuestion
{
public:
    // Returns the chosen path, empty when the dialog was cancelled.
    using FileChooser = std::function<QString()>;
    // Returns true when the existing file at path may be replaced.
    using OverwriteQuestion = std::function<bool(const QString &path)>;

    // extension (".xlsx") is also the save dialog's name filter; title is the
    // title of the question's dialog.
    SaveFileQuestion(const QString &extension, const QString &title);

    // Tests answer in place of the operator; an empty chooser chooses
    // nothing and an empty question refuses.
    void setChooser(FileChooser chooser) { m_choose = std::move(chooser); }
    void setQuestion(OverwriteQuestion question) { m_askReplace = std::move(question); }

    // The file to write, empty when the dialog was cancelled or the
    // replacement refused.
    QString choose() const;

    // The file written for a chosen path: the file name is cut at its first
    // dot and extension appended; dots of folders do not count. An empty
    // path stays empty.
    static QString pathWithExtension(const QString &chosen, const QString &extension);

private:
    static QString runSaveDialog(const QString &nameFilter);
    static bool askReplace(const QString &path, const QString &title);

    QString m_extension;
    FileChooser m_choose;
    OverwriteQuestion m_askReplace;
};
