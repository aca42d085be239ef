#include "core/setup/HistoryViewer.h"

#include <unistd.h>

#include <filesystem>

#include "core/common/Sjis.h"

namespace quendaris {

HistoryViewerPlan PlanHistoryViewer(const std::string& historyPath, const std::string& viewer)
{
    namespace fs = std::filesystem;
    std::error_code ec;
    const auto history = fs::status(historyPath, ec);
    if (!fs::exists(history) || fs::is_directory(history)) return {HistoryViewerPlan::Kind::NoHistory, {}};

    if (!viewer.empty()) {
        // The settings file holds the path in CP932; the file system names files in UTF-8.
        const std::string program = ToUtf8(viewer);
        if (fs::is_regular_file(program, ec) && access(program.c_str(), X_OK) == 0)
            return {HistoryViewerPlan::Kind::Viewer, program};
    }
    return {HistoryViewerPlan::Kind::DesktopDefault, {}};
}

std::string NoHistoryMessage() { return Sj("履歴ファイルはありません"); }

}  // namespace quendaris
