#include "core/shell/StoreCommit.h"

#include <sys/stat.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <ctime>

#include "core/common/FileRead.h"
#include "core/common/Retry.h"
#include "core/common/SafeSave.h"
#include "core/shell/CalendarPass.h"
#include "core/store/DataFile.h"
#include "core/store/History.h"

namespace quendaris {
namespace {

std::string BaseName(const std::string& path)
{
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The day a file was last written, by the local calendar.
std::optional<std::chrono::year_month_day> ModifiedDay(const struct stat& st)
{
    std::tm local{};
    const std::time_t when = st.st_mtime;
    if (!localtime_r(&when, &local)) return std::nullopt;
    return std::chrono::year{local.tm_year + 1900} / std::chrono::month{unsigned(local.tm_mon + 1)} / std::chrono::day{unsigned(local.tm_mday)};
}

// Keeps the data file as it is now as the backup, unless a backup was
// already kept on the clock's day (or on a later day: the clock was set
// back). The error text when the file could not be read or the backup
// written, or when the backup there could not be looked at: only a backup
// that is not there at all is no backup of today, so any other failure keeps
// it as it is.
std::optional<std::string> KeepDailyBackup(const AppState& state)
{
    const std::string backup = BackupPath(state.paths);
    struct stat st {};
    if (RetryEintr([&] { return lstat(backup.c_str(), &st); }) == 0) {
        // A link there is never followed, nor replaced: someone else may have put it there.
        if (S_ISLNK(st.st_mode)) return FollowLinks(backup, LinkRule::Never).Error();
        const auto day = ModifiedDay(st);
        if (!day) return backup + ": " + std::strerror(errno);
        if (std::chrono::sys_days{*day} >= std::chrono::sys_days{BackupDay(state)}) return std::nullopt;
    } else if (errno != ENOENT) {
        return backup + ": " + std::strerror(errno);
    }
    std::string bytes;
    const FileReadResult read = ReadRegularFile(state.paths.data, [&](std::string_view chunk) { bytes.append(chunk); });
    if (read.error) return read.error;
    if (!read.exists) return std::nullopt;  // nothing stored yet, nothing to keep
    return SafeSave(backup, bytes, LinkRule::Never);
}

std::string NotSavedText(const AppState& state)
{
    return "予定を " + BaseName(state.paths.data) + " に保存できなかったため、この変更を取り消しました。";
}

}  // namespace

std::string BackupPath(const FilePaths& paths) { return paths.backup; }

std::chrono::year_month_day BackupDay(const AppState& state) { return state.clockDay.value_or(state.today.date); }

std::optional<std::string> HistorySettingUnknown(const AppState& state)
{
    if (!state.settingsReadError) return std::nullopt;
    return "設定ファイル " + BaseName(state.paths.ini) +
           " を読み込めないため、削除する予定を履歴に残すかどうか分かりません。削除を取りやめました。\n" + *state.settingsReadError;
}

CommitResult CommitStore(AppState& state, const std::vector<std::string>& historyLines, const std::function<void()>& takeBack,
                         const std::function<bool()>& makeAgain, const CommitOptions& options)
{
    CommitResult result;
    std::function<void()> back = takeBack;
    const auto notSaved = [&](std::string text) {
        if (back) back();
        result.error = std::move(text);
        return result;
    };
    // The store lacks the entries of a file that could not be read: never save over it.
    if (state.dataReadError)
        return notSaved(BaseName(state.paths.data) + " を読み込めなかったため、上書きしないよう保存を取りやめました。\n" +
                        *state.dataReadError);

    // Another program may have changed the file since it was read: a save
    // over it would lose that, so its lines come in and the change goes on top.
    FileCheck outside = CheckFileUnchanged(state.paths.data, state.dataStamp);
    if (outside.error) return notSaved(NotSavedText(state) + "\n" + *outside.error);
    std::vector<std::string> asRead;
    if (outside.changed) {
        state.schedule.Assign(std::move(outside.lines));
        state.dataStamp = outside.stamp;
        ++state.takenIn;
        result.reloaded = true;
        asRead = state.schedule.Lines();
        back = [&] { state.schedule.SetLines(asRead); };
        if (!makeAgain || !makeAgain())
            return notSaved(BaseName(state.paths.data) +
                            " がほかのプログラムで書き換えられていたため、読み込み直しました。変更しようとした予定がもうないため、この変更は取りやめました。");
    }

    const std::string content = JoinLines(state.schedule.Lines());
    PreparedSave save = PreparedSave::Prepare(state.paths.data, content);
    if (save.Failure()) return notSaved(NotSavedText(state) + "\n" + save.Failure()->Text());

    HistoryMark mark;
    if (!historyLines.empty()) {
        if (auto error = AppendToHistory(state.paths.history, historyLines, &mark))
            return notSaved("削除する予定を履歴ファイル " + BaseName(state.paths.history) +
                            " に書き込めなかったため、この変更を取り消しました。\n" + *error);
    }

    // Only a save about to happen keeps the day's first backup, so a refused
    // change leaves the folder exactly as it was.
    const std::optional<std::string> backupError = KeepDailyBackup(state);

    if (auto failure = save.Commit(); failure && !failure->replaced) {
        std::string text = NotSavedText(state);
        if (!historyLines.empty()) {
            if (auto error = TakeBackHistory(state.paths.history, mark))
                text += "ただし、削除した予定は履歴ファイル " + BaseName(state.paths.history) + " に書き込まれたままです（" + *error + "）。";
        }
        return notSaved(text + "\n" + failure->Text());
    } else if (failure) {
        result.warning = "予定を " + BaseName(state.paths.data) +
                         " に保存しましたが、フォルダーの変更をディスクに書き出せませんでした。電源が切れると変更が失われるおそれがあります。\n" +
                         failure->Text();
    }
    result.saved = true;
    state.dataStamp = StampAfterSave(state.paths.data, content);
    const auto warn = [&](const std::string& text) { result.warning = result.warning ? *result.warning + "\n" + text : text; };
    if (backupError)
        warn("この日最初の保存の前の予定を " + BaseName(BackupPath(state.paths)) + " に残せませんでした（予定は保存しました）。\n" +
             *backupError);
    if (!options.fromCalendarPass && state.settingsReadError)
        warn("設定ファイル " + BaseName(state.paths.ini) +
             " を読み込めないため、予定表フォルダーが設定されているか分かりません。変更はこちらにだけ保存しました（設定されていれば次の同期で書き込みます）。\n" +
             *state.settingsReadError);
    if (!options.fromCalendarPass && CalendarFolderOn(state)) {
        const PassReport push = RunCalendarPass(state, PassMode::Push, options.renames);
        if (push.error) warn("予定は保存しましたが、予定表フォルダーに書き込めませんでした。\n" + *push.error);
        for (const std::string& w : push.warnings) warn("予定は保存しましたが、予定表フォルダーへの書き込みで問題がありました。\n" + w);
    }
    return result;
}

std::vector<Rename> RenamesOf(const StoreEdit& edit)
{
    if (edit.kind != StoreEdit::Kind::Replace) return {};
    return {{edit.before, edit.after}};
}

std::optional<StoreEdit> PlaceEdit(StoreEdit edit, const ScheduleList& list)
{
    if (edit.kind == StoreEdit::Kind::Insert) {
        if (edit.index > list.size()) edit.index = list.size();
        return edit;
    }
    if (edit.index < list.size() && list[edit.index] == edit.before) return edit;
    const size_t at = list.IndexOfFirst(edit.before);
    if (at == ScheduleList::npos) return std::nullopt;
    edit.index = at;
    return edit;
}

CommitResult CommitMadeEdit(AppState& state, StoreEdit& edit, const std::vector<std::string>& historyLines)
{
    const StoreEdit made = edit;
    return CommitStore(
        state, historyLines, [&] { ApplyEdit(state.schedule, InverseOf(made)); },
        [&] {
            // The file's lines are in load order: a new line goes to its sorted place.
            if (edit.kind == StoreEdit::Kind::Insert) {
                edit.index = state.schedule.Add(edit.after);
                return true;
            }
            const auto placed = PlaceEdit(edit, state.schedule);
            if (!placed) return false;
            edit = *placed;
            ApplyEdit(state.schedule, edit);
            return true;
        },
        {RenamesOf(edit)});
}

CommitResult CommitEdit(AppState& state, StoreEdit& edit, const std::vector<std::string>& historyLines)
{
    ApplyEdit(state.schedule, edit);
    return CommitMadeEdit(state, edit, historyLines);
}

TakeInResult TakeInOutsideChange(AppState& state)
{
    TakeInResult result;
    // A store that lacks a file it could not read waits for a restart.
    if (state.dataReadError) return result;
    FileCheck outside = CheckFileUnchanged(state.paths.data, state.dataStamp);
    result.error = std::move(outside.error);
    state.dataStamp = outside.stamp;
    if (!outside.changed) return result;
    state.schedule.Assign(std::move(outside.lines));
    ++state.takenIn;
    result.changed = true;
    return result;
}

std::optional<std::string> SaveSchedule(AppState& state)
{
    CommitResult result = CommitStore(state, {}, {});
    return result.error;
}

}  // namespace quendaris
