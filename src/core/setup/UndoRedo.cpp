/*
 * Undo and redo share one routine. It takes the next step from the session's undo history, fits it
 * to the store as it stands now, and saves it by the same commit path as any other change. It then
 * tells the window which row changed and whether the hidden-entries button must switch. The
 * captions only read that history.
 */
#include "core/setup/UndoRedo.h"

#include "core/common/Sjis.h"
#include "core/shell/StoreCommit.h"

namespace quendaris {
namespace {

EditResult Step(AppState& state, Dialogs& dialogs, bool undo)
{
    EditResult result;
    const std::optional<UndoStep> step = undo ? state.undo.NextUndo() : state.undo.NextRedo();
    if (!step) return result;
    // Undo applies the inverse of the recorded edit and redo applies the edit itself; an empty
    // result from PlaceEdit means its line is no longer in the store.
    auto edit = PlaceEdit(undo ? InverseOf(step->edit) : step->edit, state.schedule);
    if (!edit) {
        dialogs.Inform(Sj(undo ? "元に戻す予定がリストにもうありません" : "やり直す予定がリストにもうありません"));
        // The stale step is dropped so that the one behind it can be reached.
        undo ? state.undo.DropUndo() : state.undo.DropRedo();
        return result;
    }
    // This is kept from before the commit, so the button is told to switch only when hidden lines
    // came or went.
    const bool hiddenBefore = state.hiddenBlinkOn;
    const CommitResult commit = CommitEdit(state, *edit);
    result.reloaded = commit.reloaded;
    if (commit.reloaded) state.hiddenBlinkOn = HasHiddenLines(state.schedule);
    if (!commit.saved) {
        // The step stays, to be tried again once the file can be written.
        dialogs.Error(*commit.error);
        result.saveFailed = true;
        return result;
    }
    if (commit.warning) dialogs.Warning(*commit.warning);
    // The recorded step keeps its own index; it is placed anew at each use.
    undo ? state.undo.Undone() : state.undo.Redone();
    result.change = edit->kind == StoreEdit::Kind::Insert   ? ListChange::Inserted
                    : edit->kind == StoreEdit::Kind::Remove ? ListChange::Removed
                                                            : ListChange::Replaced;
    result.row = edit->index;
    result.refresh = true;
    state.hiddenBlinkOn = HasHiddenLines(state.schedule);
    if (state.hiddenBlinkOn != hiddenBefore) result.blink = state.hiddenBlinkOn ? Blink::On : Blink::Off;
    return result;
}

}  // namespace

EditResult UndoLastChange(AppState& state, Dialogs& dialogs) { return Step(state, dialogs, true); }

EditResult RedoLastChange(AppState& state, Dialogs& dialogs) { return Step(state, dialogs, false); }

std::string UndoCaption(const AppState& state)
{
    const auto step = state.undo.NextUndo();
    return step ? Sj("元に戻す（") + ChangeKindName(step->kind) + Sj("）") : Sj("元に戻す");
}

std::string RedoCaption(const AppState& state)
{
    const auto step = state.undo.NextRedo();
    return step ? Sj("やり直す（") + ChangeKindName(step->kind) + Sj("）") : Sj("やり直す");
}

}  // namespace quendaris
