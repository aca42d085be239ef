#pragma once
// Shared pieces of the window tests: a scripted message service, a program
// folder made for the test, and a program started on a chosen day.
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QListView>
#include <QTemporaryDir>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "core/common/Dialogs.h"
#include "core/common/Sjis.h"
#include "core/eval/Clock.h"
#include "ui/mainwin/TMainForm.h"
#include "ui/shell/EntryListModel.h"
#include "ui/shell/Program.h"
#include "ui/shell/QtText.h"

namespace quendaris::testing {

class ScriptedDialogs : public Dialogs {
public:
    void Inform(const std::string& text) override { informs.push_back(ToUtf8(text)); }
    void Error(const std::string& text) override { errors.push_back(text); }
    void Warning(const std::string& text) override { warnings.push_back(text); }
    Answer YesNoCancel(const std::string& text) override
    {
        questions.push_back(ToUtf8(text));
        return Next(Answer::Cancel);
    }
    bool OkCancel(const std::string& text) override
    {
        questions.push_back(ToUtf8(text));
        return Next(Answer::Cancel) == Answer::Yes;
    }
    std::vector<std::string> informs;  // UTF-8, for readable comparisons
    std::vector<std::string> errors;
    std::vector<std::string> warnings;
    std::vector<std::string> questions;
    std::deque<Answer> answers;

private:
    Answer Next(Answer fallback)
    {
        if (answers.empty()) return fallback;
        Answer a = answers.front();
        answers.pop_front();
        return a;
    }
};

// A program folder with the given files; lines are written as CP932 with CR LF.
class FolderFixture {
public:
    std::string Path() const { return dir_.path().toStdString() + "/"; }
    void WriteLines(const char* name, const std::vector<std::string>& utf8Lines) const
    {
        std::string bytes;
        for (const auto& l : utf8Lines) bytes += Sj(l) + "\r\n";
        WriteBytes(name, bytes);
    }
    void WriteBytes(const char* name, const std::string& bytes) const
    {
        QFile f(dir_.filePath(QString::fromUtf8(name)));
        f.open(QIODevice::WriteOnly);
        f.write(bytes.data(), qint64(bytes.size()));
    }

private:
    QTemporaryDir dir_;
};

// A file of the folder decoded from CP932, "<none>" when it cannot be read.
inline QString FileText(const FolderFixture& folder, const char* name)
{
    QFile f(QString::fromStdString(folder.Path() + name));
    if (!f.open(QIODevice::ReadOnly)) return QStringLiteral("<none>");
    return QString::fromStdString(ToUtf8(f.readAll().toStdString()));
}

// A view's rows as they read.
inline QStringList Texts(const std::vector<ViewRow>& rows)
{
    QStringList out;
    for (const ViewRow& row : rows) out << Qs(row.text);
    return out;
}

// The lines a list shows, top to bottom: the stored line each row stands for
// in a list of entries (in words or not), else the text shown.
inline QStringList ListTexts(QAbstractItemView* view)
{
    QStringList out;
    for (int i = 0; i < view->model()->rowCount(); ++i) {
        const QModelIndex at = view->model()->index(i, 0);
        const QVariant stored = at.data(EntryListModel::StoredLineRole);
        out << (stored.isValid() ? stored : at.data()).toString();
    }
    return out;
}

// The main window's displayed lines.
inline QStringList Shown(const TMainForm& form)
{
    QStringList out;
    for (const auto& row : form.Rows()) out << Qs(row.text);
    return out;
}

struct TestProgram {
    TestProgram(const FolderFixture& folder, std::chrono::year_month_day day, int hour = 10, int minute = 0)
        : clock(MakeLocalTime(day, hour, minute)), program(dialogs, clock, folder.Path())
    {
        // A modal window would wait for a user: note its title and go on at once.
        program.showModal = [this](QDialog& d) { modals.push_back(d.windowTitle()); };
        program.CreateForms();
    }
    ScriptedDialogs dialogs;
    FixedClock clock;
    Program program;
    std::vector<QString> modals;
};

}  // namespace quendaris::testing
