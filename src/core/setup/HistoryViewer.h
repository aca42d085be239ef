#pragma once
// What the settings page's history button starts: the user's viewer when it
// can run, else the desktop's own viewer for text files.
#include <string>

namespace quendaris {

struct HistoryViewerPlan {
    enum class Kind {
        NoHistory,       // nothing to open: say so
        Viewer,          // start `program` with the history file as its one argument
        DesktopDefault,  // hand the history file to the desktop's default viewer
    };
    Kind kind = Kind::NoHistory;
    std::string program;  // Viewer only: the program file, as a file-system path
};

// historyPath is a file-system path; viewer is VIEWEDT (CP932), used when it
// names an existing executable file. Paths are never split or quoted: the
// caller passes them on as whole arguments, so blanks and shell characters
// stay part of the name.
HistoryViewerPlan PlanHistoryViewer(const std::string& historyPath, const std::string& viewer);

// "履歴ファイルはありません" (CP932).
std::string NoHistoryMessage();

}  // namespace quendaris
