/*
 * Keeps the schedule store and a calendar folder of event files in step. RunCalendarPass resolves
 * the folder, reads the records of the last pass from the state file, and lists the folder. It
 * stops before changing anything when the folder looks lost. Otherwise it reads only the changed
 * files, has PlanPass choose a step per item, and lets Pass carry the plan out. Pass makes the
 * schedule's changes first, as one save recorded for undo, then writes or deletes folder files and
 * flushes the folder. The records it gathers become the next state file, and its read-only events
 * supply the calendar rows.
 */
#include "core/shell/CalendarPass.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <unordered_map>

#include "core/calendar/CalendarFolder.h"
#include "core/calendar/ReadOnlyEvents.h"
#include "core/common/SafeSave.h"
#include "core/common/Sjis.h"
#include "core/shell/StoreCommit.h"
#include "core/store/ScheduleLine.h"

namespace quendaris {

using namespace std::chrono;

namespace {

std::string Utf8Line(const std::string& cp932) { return ToUtf8(cp932); }

// The days of the read-only events among the records, from today to eight days on.
void FillCalendarRows(AppState& state, const std::string& folder, const std::vector<SyncRecord>& records);
// These are the rows of the files behind read-only records that fall between the two dates.
// Records of entries the store holds are passed over.
std::vector<CalendarRow> RowsOfRecords(const std::string& folder, const std::vector<SyncRecord>& records,
                                       year_month_day from, year_month_day to);

// The report shows the line the event converts to, decoded, when there is one. Otherwise it shows
// the event's summary, and the file name when the summary is empty too.
std::string EventText(const PlanItem& item)
{
    if (!item.folderLine.empty()) return ToUtf8(item.folderLine);
    return item.summary.empty() ? item.file : item.summary;
}

// For example, {"a", "b"} gives "a; b", and no reasons give an empty string.
std::string Reasons(const std::vector<std::string>& reasons)
{
    std::string out;
    for (const auto& r : reasons) out += (out.empty() ? "" : "; ") + r;
    return out;
}

// The folder's files, each read again only when it changed since the last pass.
std::vector<FolderItem> ReadFolder(const std::string& folder, const FolderListing& listing, const std::vector<SyncRecord>& records,
                                   year_month_day today)
{
    // The last pass's records are keyed by file name. Should two share a name, emplace keeps the
    // first.
    std::unordered_map<std::string, const SyncRecord*> seen;
    for (const SyncRecord& r : records) seen.emplace(r.file, &r);
    std::vector<FolderItem> items;
    items.reserve(listing.files.size());
    for (const FolderFile& f : listing.files) {
        FolderItem item{f.name, f.etag, std::nullopt, std::nullopt};
        const auto known = seen.find(f.name);
        // A file whose etag matches its record is not read again. Its item then carries neither an
        // event nor a read error.
        if (known == seen.end() || !(known->second->etag == f.etag)) {
            FolderFileRead read = ReadFolderFile(folder, f.name);
            if (!read.text) {
                item.readError = read.error;
            } else {
                // The etag of the content actually read replaces the listing's, so the item
                // matches what was parsed.
                item.etag = read.etag;
                auto events = EntriesOfCalendar(*read.text, today);
                // Only a file holding exactly one event can pair with an entry. None marks it
                // Unreadable. Several drop the converted line and mark it SeveralItems.
                EventAsEntry event = events.empty() ? EventAsEntry{} : std::move(events[0]);
                if (events.empty()) event.problem = EventProblem::Unreadable;
                if (events.size() > 1) {
                    event.line.reset();
                    event.problem = EventProblem::SeveralItems;
                }
                item.event = std::move(event);
            }
        }
        items.push_back(std::move(item));
    }
    return items;
}

// Pairs a file and uid with the line stored here and the etag of the file as last read or written.
SyncRecord EntryRecord(const PlanItem& item, const std::string& line, const Etag& etag)
{
    SyncRecord r;
    r.file = item.file;
    r.uid = item.uid;
    r.etag = etag;
    r.line = line;
    return r;
}

// A record with no line, marked read-only, keeping the problem, detail and summary. RowsOfRecords
// later reads the files of such records for the calendar rows.
SyncRecord ReadOnlyRecord(const PlanItem& item)
{
    SyncRecord r;
    r.file = item.file;
    r.uid = item.uid;
    r.etag = item.etag;
    r.readOnly = true;
    r.problem = item.problem;
    r.detail = item.detail;
    r.summary = item.summary;
    return r;
}

// Carries a plan out.
class Pass {
public:
    // The stamp is taken once, so every file written in one pass carries the same time. The
    // progress callback is held by reference and must outlive the pass.
    Pass(AppState& state, PassMode mode, std::string folder, PassReport& report, const PassProgress& progress)
        : state_(state), mode_(mode), folder_(std::move(folder)), report_(report), stamp_(CalendarStamp(state)), progress_(progress) {}

    // The first loop applies every schedule-side step to the store at once, unless this is a dry
    // run, and builds the next records. Folder steps are only gathered, to run after the store is
    // saved.
    void Run(const Plan& plan, const std::vector<SyncRecord>& old)
    {
        const bool dry = mode_ == PassMode::DryRun;
        std::vector<StoreEdit> edits;
        std::vector<std::string> history;
        std::vector<const PlanItem*> folderWork;
        // Deleting an entry here needs the history setting, which is unknown while the settings
        // file cannot be read.
        const bool mayDelete = !HistorySettingUnknown(state_);

        // What the schedule takes, and what the report says of each item.
        for (const PlanItem& item : plan.items) {
            // An item's record is an index into the last pass's records.
            const SyncRecord* before = item.record ? &old[*item.record] : nullptr;
            switch (item.step) {
            case SyncStep::Nothing:
                // An item left for the next pass carries its old record forward. An item already
                // in step gets a fresh record of the line here and the file's etag.
                if (item.keepRecord) {
                    if (before) Keep(before, item);
                    report_.warnings.push_back(item.detail + " (left for the next pass)");
                } else if (!item.file.empty()) {
                    records_.push_back(EntryRecord(item, item.hereLine, item.etag));
                }
                break;
            case SyncStep::ToFolder:
            case SyncStep::DeleteInFolder:
                folderWork.push_back(&item);
                break;
            case SyncStep::LeaveOut:
                if (!mode_Push()) Note(PassEntry::Way::ToFolder, PassEntry::What::LeftOut, Utf8Line(item.hereLine), Reasons(item.reasons));
                break;
            case SyncStep::Forget:
                // Forget leaves the item out of the next records. In Push mode the old record is
                // kept instead.
                if (mode_Push() && before) Keep(before, item);
                break;
            case SyncStep::ShowReadOnly:
                // In Push mode each schedule-side step only carries the old record forward. The
                // store and the report are left alone.
                if (mode_Push()) {
                    if (before) Keep(before, item);
                    break;
                }
                records_.push_back(ReadOnlyRecord(item));
                Note(PassEntry::Way::FromFolder, PassEntry::What::ReadOnly, EventText(item), EventProblemText(item.problem, item.detail));
                break;
            case SyncStep::ToSchedule:
                if (mode_Push()) {
                    if (before) Keep(before, item);
                    break;
                }
                // A line here means the folder's version replaces it. Without one, the folder's
                // line is inserted at its sorted place.
                if (!item.hereLine.empty()) {
                    if (!dry) Edit(edits, StoreEdit::Kind::Replace, item.hereLine, item.folderLine);
                    Note(PassEntry::Way::FromFolder, PassEntry::What::Changed, ToUtf8(item.folderLine), "");
                } else {
                    if (!dry) Edit(edits, StoreEdit::Kind::Insert, {}, item.folderLine);
                    Note(PassEntry::Way::FromFolder, PassEntry::What::Added, ToUtf8(item.folderLine), "");
                }
                records_.push_back(EntryRecord(item, item.folderLine, item.etag));
                break;
            case SyncStep::DeleteInSchedule:
                if (mode_Push()) {
                    if (before) Keep(before, item);
                    break;
                }
                // A refused deletion keeps the old record, so the next pass meets the same pair
                // again.
                if (plan.guard || !mayDelete) {
                    if (before) Keep(before, item);
                    Note(PassEntry::Way::FromFolder, PassEntry::What::NotDeleted, ToUtf8(item.hereLine),
                         plan.guard ? "the folder is empty" : "the settings file cannot be read, so the history is unknown");
                    break;
                }
                if (!dry) Edit(edits, StoreEdit::Kind::Remove, item.hereLine, {});
                // Lines go to the history only when SAVEHIS is set; they are handed to CommitStore
                // with the save.
                if (state_.settings.SAVEHIS) history.push_back(item.hereLine);
                Note(PassEntry::Way::FromFolder, PassEntry::What::Deleted, ToUtf8(item.hereLine),
                     item.fileExists ? EventProblemText(item.problem, item.detail) : "");
                // When the file is still there, its event stays on as a read-only record.
                if (item.fileExists) records_.push_back(ReadOnlyRecord(item));
                break;
            case SyncStep::KeepBoth:
                if (mode_Push()) {
                    if (before) Keep(before, item);
                    break;
                }
                // Both versions are kept as a conflict. The folder's version is inserted when it
                // converts to a line, and kept read-only when it does not. Ours is written as a
                // new file only when nothing stands against it.
                ++report_.conflicts;
                Note(PassEntry::Way::FromFolder, PassEntry::What::KeptBoth, ToUtf8(item.hereLine) + " / " + EventText(item), "");
                if (!item.folderLine.empty()) {
                    if (!dry) Edit(edits, StoreEdit::Kind::Insert, {}, item.folderLine);
                    records_.push_back(EntryRecord(item, item.folderLine, item.etag));
                } else {
                    records_.push_back(ReadOnlyRecord(item));
                }
                // Ours goes into the folder as an item of its own.
                if (item.reasons.empty()) newFiles_.push_back(item.hereLine);
                break;
            }
        }
        // A dry run only notes what the folder steps and new files would do. It returns before
        // anything is saved or written, and its records are not used.
        if (dry) {
            for (const PlanItem* item : folderWork) NoteFolderStep(*item);
            for (const std::string& line : newFiles_) Note(PassEntry::Way::ToFolder, PassEntry::What::Added, ToUtf8(line), "");
            return;
        }

        // The schedule's side first, as one saved change.
        if (!edits.empty()) {
            CommitOptions options;
            options.fromCalendarPass = true;
            // The pass was planned on the store as it was read: a data file
            // changed since by another program is left for the next pass.
            const CommitResult commit =
                CommitStore(state_, history, [&] { state_.schedule.SetLines(std::move(*backup_)); }, {}, options);
            // When the save fails, the report carries only the error. No folder file is touched
            // and no records come out, so RunCalendarPass leaves the state file as it was.
            if (!commit.saved) {
                report_.error = commit.error;
                report_.entries.clear();
                return;
            }
            if (commit.warning) report_.warnings.push_back(*commit.warning);
            // The edits are recorded only after the save succeeded, each with the index it had
            // when made.
            for (const StoreEdit& e : edits) state_.undo.Record(e, ChangeKind::FromCalendar);
            report_.scheduleChanged = true;
            // A hidden entry may have come or gone: the button blinks while any is stored.
            state_.hiddenBlinkOn = std::any_of(state_.schedule.begin(), state_.schedule.end(),
                                               [](const std::string& l) { return ScheduleLine::IsHidden(l); });
        }

        // Then the folder's files, each on its own, and the folder flushed
        // once: only then may the state count on them.
        const size_t total = folderWork.size() + newFiles_.size();
        size_t done = 0;
        // The callback runs every sixteenth step and at the last. With 40 steps it is called at
        // 16, 32 and 40; an empty callback is skipped.
        const auto step = [&] {
            if (progress_ && (++done % 16 == 0 || done == total)) progress_(done, total);
        };
        for (const PlanItem* item : folderWork) {
            FolderStep(*item, item->record ? &old[*item->record] : nullptr);
            step();
        }
        for (const std::string& line : newFiles_) {
            WriteNew(line);
            step();
        }
        // The flush runs only when some file was written or removed. A failed flush makes
        // RunCalendarPass keep the old state file.
        if (wrote_)
            if (auto failure = FlushFolder(folder_)) {
                // Files may still turn out old after a crash: the state must not say new.
                report_.warnings.push_back(failure->Text());
                unflushed_ = true;
            }
    }

    bool Unflushed() const { return unflushed_; }

    // RunCalendarPass moves these out to form the next state.
    std::vector<SyncRecord>& Records() { return records_; }

private:
    bool mode_Push() const { return mode_ == PassMode::Push; }

    // The last pass's record stays as it was; a change the program made since
    // is noted in it, for the next pass to carry to the folder.
    void Keep(const SyncRecord* before, const PlanItem& item)
    {
        // A changed line here is noted as renamed only on a record of an entry, never on a
        // read-only one.
        SyncRecord r = *before;
        if (item.hereChanged && !r.readOnly) r.renamed = item.hereLine;
        records_.push_back(std::move(r));
    }

    void Note(PassEntry::Way way, PassEntry::What what, std::string text, std::string reason)
    {
        // Left-out, read-only and not-deleted items are counted as skipped.
        if (what == PassEntry::What::LeftOut || what == PassEntry::What::ReadOnly || what == PassEntry::What::NotDeleted) ++report_.skipped;
        report_.entries.push_back({way, what, std::move(text), std::move(reason)});
    }

    // Makes the edit in the store at once, so the next one finds its place;
    // the store as it was is kept to put back should the save fail.
    void Edit(std::vector<StoreEdit>& edits, StoreEdit::Kind kind, const std::string& before, const std::string& after)
    {
        // The backup is taken once, before the first change, so it holds the store the plan was
        // made on.
        if (!backup_) backup_ = state_.schedule.Lines();
        StoreEdit e{kind, 0, before, after};
        if (kind == StoreEdit::Kind::Insert) {
            // Add returns the row the line went to at its sorted place.
            e.index = state_.schedule.Add(after);
        } else {
            e.index = state_.schedule.IndexOfFirst(before);
            // When the line is not in the store, nothing is changed or recorded.
            if (e.index == ScheduleList::npos) return;
            ApplyEdit(state_.schedule, e);
        }
        edits.push_back(std::move(e));
    }

    void NoteFolderStep(const PlanItem& item)
    {
        // A change is reported when the file exists or a record pairs it, and an addition
        // otherwise. A deletion names the folder's line, or the line here when the folder gave
        // none.
        if (item.step == SyncStep::ToFolder)
            Note(PassEntry::Way::ToFolder, item.fileExists || item.record ? PassEntry::What::Changed : PassEntry::What::Added,
                 ToUtf8(item.hereLine), "");
        else
            Note(PassEntry::Way::ToFolder, PassEntry::What::Deleted, ToUtf8(item.folderLine.empty() ? item.hereLine : item.folderLine),
                 "");
    }

    // A file the folder could not take: the change is saved here, and the
    // next pass carries it over.
    void Failed(const std::string& text, const std::string& why)
    {
        // For example, why "x" and text "y" give "x (y: left for the next pass)".
        report_.warnings.push_back(why + " (" + text + ": left for the next pass)");
    }

    void FolderStep(const PlanItem& item, const SyncRecord* before)
    {
        // The deletion carries the etag planned on. A file changed since then is left in place,
        // and its old record is kept.
        if (item.step == SyncStep::DeleteInFolder) {
            wrote_ = true;
            const FolderWrite done = DeleteFolderFile(folder_, item.file, item.etag);
            if (done.error || done.changedMeanwhile) {
                // Left for the next pass, which finds whatever the file holds then.
                if (before) Keep(before, item);
                if (done.error) Failed(ToUtf8(item.folderLine), *done.error);
                return;
            }
            // The deleted text is the old record's line when there is one, since that was what the
            // file held.
            Note(PassEntry::Way::ToFolder, PassEntry::What::Deleted, ToUtf8(before ? before->line : item.folderLine), "");
            // An entry that became one the folder cannot hold is named too.
            if (!item.reasons.empty() && !mode_Push())
                Note(PassEntry::Way::ToFolder, PassEntry::What::LeftOut, ToUtf8(item.hereLine), Reasons(item.reasons));
            return;
        }
        // ToFolder: over its own file (kept as another program left it, but
        // for what this program writes) or as a new one.
        const auto facts = EventOfEntry(item.hereLine, state_.today.date).facts;
        // An entry that gives no event facts is not written, noted or recorded.
        if (!facts) return;
        std::optional<std::string> existing;
        if (item.fileExists) {
            // The file is read again and its etag compared with the one planned on. A mismatch
            // means another program changed it since the listing, so the old record is kept; only
            // a failed read is warned of.
            FolderFileRead read = ReadFolderFile(folder_, item.file);
            if (!read.text || !(read.etag == item.etag)) {
                if (before) Keep(before, item);
                if (read.error) Failed(ToUtf8(item.hereLine), *read.error);
                return;
            }
            // The existing text goes to EventFileText, which keeps the file as another program
            // left it apart from what this program writes.
            existing = std::move(read.text);
        }
        PlanItem target = item;
        // A new file gets a fresh uid when it has none, and the name uid + ".ics" when it has no
        // file name. An existing file keeps its name.
        if (target.file.empty() || !item.fileExists) {
            if (target.uid.empty()) target.uid = NewUid();
            if (target.file.empty()) target.file = target.uid + ".ics";
        }
        const std::string text = EventFileText(*facts, target.uid, stamp_, existing);
        wrote_ = true;
        // Only an overwrite is tied to the planned etag; a new file is written without one.
        const FolderWrite done = WriteFolderFile(folder_, target.file, text, item.fileExists ? std::optional(item.etag) : std::nullopt);
        // A write that returns no etag counts as failed, because the record would have nothing to
        // compare with next time.
        if (done.error || done.changedMeanwhile || !done.etag) {
            if (before) Keep(before, item);
            if (done.error) Failed(ToUtf8(item.hereLine), *done.error);
            return;
        }
        // This reports a change only when a record and an existing file both pair the item. A file
        // gone since the last pass is reported as added.
        Note(PassEntry::Way::ToFolder, item.record && item.fileExists ? PassEntry::What::Changed : PassEntry::What::Added,
             ToUtf8(item.hereLine), "");
        records_.push_back(EntryRecord(target, item.hereLine, *done.etag));
    }

    // Our side of a conflict becomes a new item with no file, uid or record, so FolderStep writes
    // a file under a fresh uid.
    void WriteNew(const std::string& line)
    {
        PlanItem item;
        item.step = SyncStep::ToFolder;
        item.hereLine = line;
        FolderStep(item, nullptr);
    }

    AppState& state_;
    PassMode mode_;
    std::string folder_;
    PassReport& report_;
    sys_seconds stamp_;
    std::vector<SyncRecord> records_;
    std::vector<std::string> newFiles_;
    // The store before the pass's first edit, empty until Edit runs.
    std::optional<std::vector<std::string>> backup_;
    const PassProgress& progress_;
    bool wrote_ = false;  // a file of the folder was written or removed
    // Set when the folder could not be flushed after files were written.
    bool unflushed_ = false;
};

// The words the window says after a pass (CP932).
void TellUser(PassReport& report, const std::string& folder, size_t synced)
{
    // The guard message names the folder in CP932, or a placeholder when its name cannot be
    // encoded. The conflict sentence appears only when some conflict was counted.
    if (report.guard)
        report.tell.push_back(Sj("予定表フォルダー ") + EncodeCp932(folder).value_or(Sj("（名前を表示できません）")) +
                              Sj(" が空です（前回は ") + std::to_string(synced) +
                              Sj(" 件の予定がありました）．ディスクが外れているかもしれません．こちらの予定は削除も書き込みもしていません．"));
    if (report.conflicts > 0)
        report.tell.push_back(Sj("予定表フォルダーとこちらの両方で変更された予定が ") + std::to_string(report.conflicts) +
                              Sj(" 件ありました．どちらも失わないよう，両方の版を残しました．"));
}

}  // namespace

// An empty CALDIR switches the calendar folder off.
bool CalendarFolderOn(const AppState& state) { return !state.settings.CALDIR.empty(); }

std::string CalendarFolderPath(const AppState& state)
{
    const std::string& dir = state.settings.CALDIR;
    // An absolute setting, one starting with '/', is used as it is. A relative one is appended to
    // the program folder's path.
    const std::string path = dir.empty() || dir[0] == '/' ? dir : state.paths.folder + dir;
    // One folder has one name in the state file, however it was reached; a
    // folder that is gone keeps the name its parent gives it.
    const auto real = [](const std::string& p) -> std::optional<std::string> {
        char* r = realpath(p.c_str(), nullptr);
        if (!r) return std::nullopt;
        std::string out = r;
        free(r);
        return out;
    };
    // A path that exists is resolved whole. For a missing "/mnt/disk/cal/", the slashes are
    // trimmed and the parent "/mnt/disk" is resolved instead, giving "/mnt/disk" + "/cal".
    if (auto canonical = real(path)) return *canonical;
    std::string trimmed = path;
    while (trimmed.size() > 1 && trimmed.back() == '/') trimmed.pop_back();
    const size_t slash = trimmed.rfind('/');
    // A path with no slash left cannot be split, so it is returned as given.
    if (slash == std::string::npos) return path;
    if (auto parent = real(slash == 0 ? "/" : trimmed.substr(0, slash)))
        return (*parent == "/" ? "" : *parent) + trimmed.substr(slash);
    return path;
}

sys_seconds CalendarStamp(const AppState& state)
{
    // Without a clock, the stamp is midnight UTC of the program's today.
    if (state.clock) return ToUtc(state.clock->Now());
    return sys_seconds{sys_days{state.today.date}.time_since_epoch()};
}

PassReport RunCalendarPass(AppState& state, PassMode mode, const std::vector<Rename>& renames, const PassProgress& progress)
{
    PassReport report;
    // With the folder off, ran stays false and nothing is read.
    if (!CalendarFolderOn(state)) return report;
    report.ran = true;
    std::string folder = CalendarFolderPath(state);
    const FolderStateRead stateRead = ReadFolderState(state.paths.calendarState, folder);
    // An unreadable state file leaves the records empty, so items are paired by content.
    if (stateRead.error)
        report.warnings.push_back(*stateRead.error + " (the items are paired by their content instead; a deletion since the last pass may come back)");
    const std::vector<SyncRecord>& old = stateRead.state.records;
    size_t synced = 0;
    // Only records of entries count. Read-only events could not be lost from the schedule.
    for (const SyncRecord& r : old) synced += r.readOnly ? 0 : 1;

    FolderListing listing = ListCalendarFolder(folder);
    if (listing.error) {
        report.error = "予定表フォルダーを読めないため、同期しませんでした。\n" + *listing.error;
        return report;
    }
    if (!listing.exists) {
        // A missing folder after synced entries is taken for a lost disk, and the pass stops.
        if (synced > 0) {
            // An unmounted disk looks like this: nothing here is deleted.
            report.guard = true;
            report.error = "予定表フォルダー " + folder + " がありません（前回は " + std::to_string(synced) +
                           " 件の予定がありました）。ディスクが外れているかもしれません。何も削除していません。";
            TellUser(report, folder, synced);
            return report;
        }
        // A dry run does not create the folder. Creating it makes realpath succeed, so the path is
        // resolved again. Either way the pass goes on with the folder treated as existing and
        // empty.
        if (mode != PassMode::DryRun) {
            if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
                report.error = "予定表フォルダーを作れませんでした。\n" + folder + ": " + std::strerror(errno);
                return report;
            }
            folder = CalendarFolderPath(state);
        }
        listing.exists = true;
    }
    // Left out of a dry run, which changes nothing on disk.
    if (mode != PassMode::DryRun) RemoveStaleFolderFiles(folder, listing);

    const std::vector<FolderItem> items = ReadFolder(folder, listing, old, state.today.date);
    // Renames are passed to the plan only in Push mode.
    const Plan plan = PlanPass(state.schedule.Lines(), old, items, mode == PassMode::Push ? renames : std::vector<Rename>{},
                               state.today.date);
    // An empty folder after entries were synced stops the pass before Pass runs, so nothing here
    // is deleted or written.
    if (plan.guard) {
        report.guard = true;
        TellUser(report, folder, plan.synced);
        report.warnings.push_back("the calendar folder " + folder + " is empty although " + std::to_string(plan.synced) +
                                  " entries were in it at the last pass; nothing was deleted or written");
        return report;
    }

    Pass pass(state, mode, folder, report, progress);
    pass.Run(plan, old);
    // After a failed save or a dry run, the state file and the calendar rows stay as they were.
    if (report.error || mode == PassMode::DryRun) {
        if (mode == PassMode::DryRun) TellUser(report, folder, plan.synced);
        return report;
    }
    FolderState next{folder, std::move(pass.Records())};
    // The comparison needs a readable old state; after a read error, the new state is always
    // written unless the flush failed.
    if ((!stateRead.error && next == stateRead.state) || pass.Unflushed()) {
        // Nothing changed: the state file is not written again. Or the folder
        // could not be flushed: the old state lets the next pass pair by content.
    } else if (auto error = SafeSave(state.paths.calendarState, FolderStateText(next))) {
        report.warnings.push_back("予定表フォルダーの同期の記録を保存できませんでした（次の同期で内容から対応を取り直します）。\n" + *error);
    }
    TellUser(report, folder, plan.synced);
    // The rows come from the new records, without reading the state file again.
    FillCalendarRows(state, folder, next.records);
    return report;
}

std::vector<CalendarRow> CalendarRowsBetween(const AppState& state, year_month_day from, year_month_day to)
{
    if (!CalendarFolderOn(state)) return {};
    const std::string folder = CalendarFolderPath(state);
    // The state file is read again at each call.
    return RowsOfRecords(folder, ReadFolderState(state.paths.calendarState, folder).state.records, from, to);
}

void RefreshCalendarRows(AppState& state)
{
    // The rows are cleared first, so a folder switched off leaves none.
    state.calendarRows.clear();
    if (!CalendarFolderOn(state)) return;
    const std::string folder = CalendarFolderPath(state);
    FillCalendarRows(state, folder, ReadFolderState(state.paths.calendarState, folder).state.records);
}

namespace {

void FillCalendarRows(AppState& state, const std::string& folder, const std::vector<SyncRecord>& records)
{
    const year_month_day from = state.today.date;
    // For example, today 1 May gives to = 9 May.
    state.calendarRows = RowsOfRecords(folder, records, from, year_month_day{sys_days{from} + days{8}});
}

std::vector<CalendarRow> RowsOfRecords(const std::string& folder, const std::vector<SyncRecord>& records,
                                       year_month_day from, year_month_day to)
{
    std::vector<CalendarRow> out;
    for (const SyncRecord& r : records) {
        // Only read-only records give rows, and a file that cannot be read adds none.
        if (!r.readOnly) continue;
        const FolderFileRead file = ReadFolderFile(folder, r.file);
        if (!file.text) continue;
        auto rows = CalendarRowsOf(*file.text, from, to);
        out.insert(out.end(), rows.begin(), rows.end());
    }
    // A day's rows by time, all-day ones first, whatever file they came from.
    std::stable_sort(out.begin(), out.end(), [](const CalendarRow& a, const CalendarRow& b) {
        if (a.day != b.day) return sys_days{a.day} < sys_days{b.day};
        return a.time < b.time;
    });
    return out;
}

}  // namespace
}  // namespace quendaris
