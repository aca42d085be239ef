/*
 * Turns a recorded one-line edit into the edit that undoes it, and applies either one to the store
 * list by index alone, without regard to sort order.
 */
#include "core/store/StoreEdit.h"

namespace quendaris {

StoreEdit InverseOf(const StoreEdit& edit)
{
    switch (edit.kind) {
    case StoreEdit::Kind::Insert: return {StoreEdit::Kind::Remove, edit.index, edit.after, {}};
    case StoreEdit::Kind::Remove: return {StoreEdit::Kind::Insert, edit.index, {}, edit.before};
    case StoreEdit::Kind::Replace: break;
    }
    // A Replace is undone by a Replace at the same index with before and after swapped; Insert and
    // Remove undo each other, moving the stored line into the other field.
    return {StoreEdit::Kind::Replace, edit.index, edit.after, edit.before};
}

void ApplyEdit(ScheduleList& list, const StoreEdit& edit)
{
    switch (edit.kind) {
    case StoreEdit::Kind::Insert: list.InsertAt(edit.index, edit.after); break;
    case StoreEdit::Kind::Remove: list.RemoveAt(edit.index); break;
    case StoreEdit::Kind::Replace: list.ReplaceAt(edit.index, edit.after); break;
    }
}

}  // namespace quendaris
