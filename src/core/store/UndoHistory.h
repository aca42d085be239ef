#pragma once
// The changes made to the store in this session, so they can be taken back
// one by one and made again. Only the store is concerned: the history file
// stays a log, so taking back a deletion does not take its line out of it.
#include <cstddef>
#include <deque>
#include <optional>
#include <string>

#include "core/store/StoreEdit.h"

namespace quendaris {

// What a step did, for the words of the buttons and messages.
enum class ChangeKind { Add, Change, Delete, Hide, Release, Complete, Postpone, Restore, FromCalendar, Import };

struct UndoStep {
    StoreEdit edit;
    ChangeKind kind = ChangeKind::Add;
};

class UndoHistory {
public:
    static constexpr size_t kMaxSteps = 100;

    // A change just saved: it can be taken back; what was taken back before
    // can no longer be made again.
    void Record(const StoreEdit& edit, ChangeKind kind);
    // The store was replaced as a whole (loaded again, past entries removed):
    // no recorded step fits it any more.
    void Clear();

    bool CanUndo() const { return !undo_.empty(); }
    bool CanRedo() const { return !redo_.empty(); }
    std::optional<UndoStep> NextUndo() const;
    std::optional<UndoStep> NextRedo() const;

    // Moves the last step between the two lists once it was taken back or made again.
    void Undone();
    void Redone();
    // Forgets the next step of that direction (it no longer fits the store).
    void DropUndo();
    void DropRedo();

private:
    std::deque<UndoStep> undo_;
    std::deque<UndoStep> redo_;
};

// The words for a kind of change (CP932): "追加", "修整", "削除", ..., "復元"
std::string ChangeKindName(ChangeKind kind);

}  // namespace quendaris
