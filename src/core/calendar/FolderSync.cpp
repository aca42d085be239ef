#include "core/calendar/FolderSync.h"

#include <string_view>
#include <unordered_map>

namespace quendaris {

SyncStep Decide(const Seen& here, const Seen& folder, const LastPass* last)
{
    if (!last) {
        // New on one side (or paired by content on both).
        if (here.present && folder.present) return SyncStep::Nothing;
        if (here.present) return here.fits ? SyncStep::ToFolder : SyncStep::LeaveOut;
        if (folder.present) return folder.fits ? SyncStep::ToSchedule : SyncStep::ShowReadOnly;
        return SyncStep::Nothing;
    }
    if (last->readOnly) {
        // Only ever shown: it has no line here.
        if (!folder.present) return SyncStep::Forget;
        return folder.fits ? SyncStep::ToSchedule : SyncStep::ShowReadOnly;
    }
    if (!here.present && !folder.present) return SyncStep::Forget;
    // Deleted on one side and changed on the other: the changed one stays.
    if (!here.present) return !folder.changed ? SyncStep::DeleteInFolder : folder.fits ? SyncStep::ToSchedule : SyncStep::ShowReadOnly;
    if (!folder.present) return !here.changed ? SyncStep::DeleteInSchedule : here.fits ? SyncStep::ToFolder : SyncStep::LeaveOut;
    if (here.changed && folder.changed) return SyncStep::KeepBoth;
    // Their new version may be one the six kinds cannot hold: it is then shown instead.
    if (folder.changed) return folder.fits ? SyncStep::ToSchedule : SyncStep::DeleteInSchedule;
    if (here.changed) return here.fits ? SyncStep::ToFolder : SyncStep::DeleteInFolder;
    return SyncStep::Nothing;
}

namespace {

// The schedule's lines as a multiset: identical lines are items of their own.
class HereLines {
public:
    // The lines must outlive it.
    explicit HereLines(const std::vector<std::string>& schedule)
    {
        counts_.reserve(schedule.size());
        for (const auto& line : schedule) ++counts_[line];
    }
    bool Has(std::string_view line) const
    {
        const auto it = counts_.find(line);
        return it != counts_.end() && it->second > 0;
    }
    bool Take(std::string_view line)
    {
        const auto it = counts_.find(line);
        if (it == counts_.end() || it->second == 0) return false;
        --it->second;
        return true;
    }

private:
    std::unordered_map<std::string_view, size_t> counts_;
};

void TakeEvent(PlanItem& item, const EventAsEntry& event)
{
    if (event.line) item.folderLine = *event.line;
    item.problem = event.problem;
    item.detail = event.detail;
    item.summary = event.summary;
}

}  // namespace

Plan PlanPass(const std::vector<std::string>& schedule, const std::vector<SyncRecord>& records, const std::vector<FolderItem>& folder,
              const std::vector<Rename>& renames, std::chrono::year_month_day today)
{
    Plan plan;
    HereLines here(schedule);
    std::unordered_map<std::string_view, size_t> byName;
    for (size_t i = 0; i < folder.size(); ++i) byName.emplace(folder[i].file, i);
    std::vector<bool> fileUsed(folder.size(), false);
    std::vector<bool> renameUsed(renames.size(), false);

    // The items of the last pass, each on both sides.
    for (size_t r = 0; r < records.size(); ++r) {
        const SyncRecord& record = records[r];
        PlanItem item;
        item.record = r;
        item.file = record.file;
        item.uid = record.uid;
        Seen h, f;
        const LastPass last{record.readOnly};
        if (!record.readOnly) {
            ++plan.synced;
            std::string line = record.line;
            for (size_t k = 0; k < renames.size(); ++k) {
                if (renameUsed[k] || renames[k].before != record.line || !here.Has(renames[k].after)) continue;
                renameUsed[k] = true;
                line = renames[k].after;
                h.changed = true;
                break;
            }
            // A change of an earlier pass that has not reached the folder yet.
            if (!h.changed && !record.renamed.empty() && here.Has(record.renamed)) {
                line = record.renamed;
                h.changed = true;
            }
            if (here.Take(line)) {
                h.present = true;
                item.hereLine = line;
                item.hereChanged = h.changed;
                if (h.changed) {
                    item.reasons = FolderProblems(line, today);
                    h.fits = item.reasons.empty();
                }
            }
        }
        if (const auto at = byName.find(record.file); at != byName.end()) {
            const FolderItem& file = folder[at->second];
            const EventAsEntry* event = file.event ? &*file.event : nullptr;
            if (file.readError) {
                // Cannot be read now: left as it is for this pass, on both sides.
                fileUsed[at->second] = true;
                item.step = SyncStep::Nothing;
                item.keepRecord = true;
                item.etag = record.etag;
                item.fileExists = true;
                item.detail = *file.readError;
                plan.items.push_back(std::move(item));
                continue;
            }
            if (!event || (event->uid == record.uid && event->problem != EventProblem::SeveralItems)) {
                fileUsed[at->second] = true;
                f.present = true;
                item.fileExists = true;
                item.etag = file.etag;
                if (!event) {
                    // Unchanged since the last pass.
                    item.folderLine = record.line;
                    item.problem = record.problem;
                    item.detail = record.detail;
                    item.summary = record.summary;
                    f.fits = !record.readOnly;
                } else {
                    TakeEvent(item, *event);
                    f.fits = event->line.has_value();
                    f.changed = record.readOnly || !f.fits || *event->line != record.line;
                }
            }
        }
        if (!record.readOnly && f.present && f.fits && f.changed) {
            if (h.present && h.changed && item.hereLine == item.folderLine) {
                // Both sides made the same change.
                h.changed = f.changed = false;
            } else if (!h.present && here.Take(item.folderLine)) {
                // The schedule holds the folder's new version already (a pass
                // cut short after its save): nothing is left to do.
                h.present = true;
                item.hereLine = item.folderLine;
                h.changed = f.changed = false;
            }
        }
        item.step = Decide(h, f, &last);
        plan.items.push_back(std::move(item));
    }

    // Files the last pass did not see; those the six kinds hold are paired
    // with an equal line the last pass did not see either.
    for (size_t i = 0; i < folder.size(); ++i) {
        if (fileUsed[i]) continue;
        const FolderItem& file = folder[i];
        PlanItem item;
        item.file = file.file;
        item.etag = file.etag;
        item.fileExists = true;
        if (file.readError) {
            // Not read now: left for the next pass, unrecorded.
            item.keepRecord = true;
            item.detail = *file.readError;
            plan.items.push_back(std::move(item));
            continue;
        }
        if (file.event) {
            TakeEvent(item, *file.event);
            item.uid = file.event->uid;
        } else {
            item.problem = EventProblem::Unreadable;
            item.detail = file.readError.value_or("");
        }
        Seen h, f{true, true, !item.folderLine.empty()};
        if (f.fits && here.Take(item.folderLine)) {
            h.present = true;
            item.hereLine = item.folderLine;
        }
        item.step = Decide(h, f, nullptr);
        plan.items.push_back(std::move(item));
    }

    // Lines the last pass did not see, in the schedule's order.
    for (const std::string& line : schedule) {
        if (!here.Take(line)) continue;
        PlanItem item;
        item.hereLine = line;
        item.hereChanged = true;
        item.reasons = FolderProblems(line, today);
        const Seen h{true, true, item.reasons.empty()};
        item.step = Decide(h, Seen{}, nullptr);
        plan.items.push_back(std::move(item));
    }

    plan.guard = plan.synced > 0 && folder.empty();
    return plan;
}

}  // namespace quendaris
