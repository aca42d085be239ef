/*
 * Carries the window's message boxes to a terminal and keeps the two flags behind the exit status.
 * Inform and each unanswered question set shown_, and Error sets failed_. OkCancel answers yes
 * only when okToDelete was set beforehand, and YesNoCancel always answers Cancel. OpenForWriting
 * opens the folder and loads the schedule only after the writer's lock is taken.
 */
#include "cli/EditSupport.h"

#include <iostream>

#include "core/shell/AppState.h"

namespace quendaris::cli {

void TerminalDialogs::Inform(const std::string& cp932Text)
{
    PrintMessages({cp932Text});
    shown_ = true;
}

void TerminalDialogs::Error(const std::string& systemText)
{
    FailLines(systemText);
    failed_ = true;
}

void TerminalDialogs::Warning(const std::string& utf8Text) { WarnLines(utf8Text); }

Answer TerminalDialogs::YesNoCancel(const std::string& cp932Text)
{
    Asked(cp932Text);
    return Answer::Cancel;
}

bool TerminalDialogs::OkCancel(const std::string& cp932Text)
{
    if (okToDelete) {
        PrintMessages({cp932Text});
        std::cerr << "quendaris-cli: answered OK\n";
        return true;
    }
    Asked(cp932Text);
    return false;
}

void TerminalDialogs::Asked(const std::string& cp932Text)
{
    PrintMessages({cp932Text});
    std::cerr << "quendaris-cli: answered Cancel; nothing was changed\n";
    shown_ = true;
}

std::optional<int> OpenForWriting(CliContext& ctx)
{
    // Each step returns a status only when it fails; nullopt means the next step may run.
    if (auto rc = ctx.TakeWriterLock()) return rc;
    if (auto rc = ctx.OpenFolder()) return rc;
    if (auto error = LoadSchedule(ctx.state)) return Fail(*error);
    return std::nullopt;
}

bool AllDigits(const std::string& text, size_t maxLength)
{
    if (text.empty() || text.size() > maxLength) return false;
    for (char c : text)
        if (c < '0' || c > '9') return false;
    return true;
}

std::optional<size_t> LineNumber(const std::string& text)
{
    // Nine digits at most keep stoul well inside its range. A text of "0" passes AllDigits and is
    // turned away below.
    if (!AllDigits(text, 9)) return std::nullopt;
    const size_t n = std::stoul(text);
    if (n == 0) return std::nullopt;
    return n;
}

}  // namespace quendaris::cli
