/*
 * Keeps two stacks of store edits, one to take back and one to make again, each step tagged with
 * its kind of change for the wording. A caller reads NextUndo or NextRedo, applies the step to the
 * store itself, then calls Undone or Redone to move the step across. Nothing here touches the
 * store.
 */
#include "core/store/UndoHistory.h"

#include "core/common/Sjis.h"

namespace quendaris {

void UndoHistory::Record(const StoreEdit& edit, ChangeKind kind)
{
    undo_.push_back({edit, kind});
    // Past kMaxSteps the oldest step is forgotten, so at most 100 steps can be taken back.
    if (undo_.size() > kMaxSteps) undo_.pop_front();
    // A fresh change makes every step taken back earlier no longer fit the store.
    redo_.clear();
}

void UndoHistory::Clear()
{
    undo_.clear();
    redo_.clear();
}

std::optional<UndoStep> UndoHistory::NextUndo() const
{
    if (undo_.empty()) return std::nullopt;
    return undo_.back();
}

std::optional<UndoStep> UndoHistory::NextRedo() const
{
    if (redo_.empty()) return std::nullopt;
    return redo_.back();
}

void UndoHistory::Undone()
{
    if (undo_.empty()) return;
    // The step moves across unchanged, so the next redo offers exactly the step just undone.
    redo_.push_back(std::move(undo_.back()));
    undo_.pop_back();
}

void UndoHistory::Redone()
{
    if (redo_.empty()) return;
    undo_.push_back(std::move(redo_.back()));
    redo_.pop_back();
}

void UndoHistory::DropUndo()
{
    if (!undo_.empty()) undo_.pop_back();
}

void UndoHistory::DropRedo()
{
    if (!redo_.empty()) redo_.pop_back();
}

std::string ChangeKindName(ChangeKind kind)
{
    switch (kind) {
    case ChangeKind::Add: return Sj("追加");
    case ChangeKind::Change: return Sj("修整");
    case ChangeKind::Delete: return Sj("削除");
    case ChangeKind::Hide: return Sj("隠す");
    case ChangeKind::Release: return Sj("解除");
    case ChangeKind::Complete: return Sj("完了");
    case ChangeKind::Postpone: return Sj("延長");
    case ChangeKind::Restore: return Sj("復元");
    case ChangeKind::FromCalendar: return Sj("予定表から");
    case ChangeKind::Import: return Sj("取り込み");
    }
    // Reached only for a value outside the enumeration, which gets an empty text.
    return {};
}

}  // namespace quendaris
