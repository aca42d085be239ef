#pragma once
// What the commands that change the schedule share: the window's message
// boxes on a terminal, the writer's lock taken before the files are read,
// and the line numbers the listing commands print.
#include <optional>
#include <string>

#include "cli/Cli.h"
#include "core/common/Dialogs.h"

namespace quendaris::cli {

// The window's message boxes on a terminal: messages go to stderr, and every
// question gets the answer that changes nothing, since no one is there to ask.
class TerminalDialogs : public Dialogs {
public:
    void Inform(const std::string& cp932Text) override;
    void Error(const std::string& systemText) override;
    // The change was made; what went wrong after it does not undo it, so the status stays 0.
    void Warning(const std::string& utf8Text) override;
    Answer YesNoCancel(const std::string& cp932Text) override;
    bool OkCancel(const std::string& cp932Text) override;

    // `delete N` is the user's own answer to "delete it from the list?".
    bool okToDelete = false;

    bool AnythingShown() const { return shown_ || failed_; }
    // 2 when a file could not be read or written, 1 when a message was shown, else 0.
    int Status() const { return failed_ ? 2 : shown_ ? 1 : 0; }

private:
    void Asked(const std::string& cp932Text);

    bool shown_ = false;
    bool failed_ = false;
};

// The lock first, so the list read here is the one the save replaces.
std::optional<int> OpenForWriting(CliContext& ctx);

// A line number as `list`, `today` and `history` count them, from 1.
std::optional<size_t> LineNumber(const std::string& text);

// Whether the text is one to maxLength ASCII digits.
bool AllDigits(const std::string& text, size_t maxLength);

}  // namespace quendaris::cli
