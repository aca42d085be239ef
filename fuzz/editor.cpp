// The entry editor and the setup window's operations driven by a random
// sequence of presses and typed texts. Whatever the order, no line that the
// checker rejects is ever stored, and the store keeps its line count honest.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "FuzzFolder.h"
#include "core/common/Dialogs.h"
#include "core/eval/LineCheck.h"
#include "core/setup/EntryEditor.h"
#include "core/setup/Registration.h"
#include "core/shell/AppState.h"

using namespace quendaris;

namespace {

class Bytes {
public:
    Bytes(const uint8_t* data, size_t size) : data_(data), size_(size) {}
    bool Empty() const { return at_ >= size_; }
    uint8_t Next() { return at_ < size_ ? data_[at_++] : 0; }
    std::string Text()
    {
        const size_t n = Next() % 12;
        std::string t;
        for (size_t i = 0; i < n && !Empty(); ++i) t += char(Next());
        return t;
    }

private:
    const uint8_t* data_;
    size_t size_;
    size_t at_ = 0;
};

class FuzzDialogs : public Dialogs {
public:
    explicit FuzzDialogs(Bytes& bytes) : bytes_(bytes) {}
    void Inform(const std::string&) override {}
    void Error(const std::string&) override {}
    Answer YesNoCancel(const std::string&) override { return Answer(bytes_.Next() % 3); }
    bool OkCancel(const std::string&) override { return bytes_.Next() & 1; }

private:
    Bytes& bytes_;
};

// Texts a user might type, so that random presses reach the deeper checks.
const char* const kTyped[] = {"5", "12", "29", "31", "0", "21", "98", "00", "ab", "", "98/02/09", "24/02/29", "x\ty", "予定"};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Bytes bytes(data, size);
    AppState state;
    state.paths = MakeFilePaths(FuzzFolder());
    // Good lines and lines of a hand-edited file that are not.
    const std::vector<std::string> start = {"24/05/08 00 1 a", "@@/12/24*07 2 b", "@@/@@/W3 00 4 c",
                                            "@@/@@/Z9 00 5 d", "short", "24/05/10 00 6 e"};
    state.schedule.Assign(start);
    EntryEditor editor("2024/05/08");
    FuzzDialogs dialogs(bytes);
    while (!bytes.Empty()) {
        const uint8_t op = bytes.Next();
        const uint8_t arg = bytes.Next();
        const std::string typed = (op & 0x80) ? bytes.Text() : kTyped[arg % std::size(kTyped)];
        switch (op % 16) {
        case 0: editor.PressKind(KindButton(arg % 5)); break;
        case 1: editor.PressPeriod(); break;
        case 2: editor.BoxChanged(NumberBox(arg % 4), typed); break;
        case 3: editor.PressNth(arg % 6 + 1); break;
        case 4: editor.PressWeekday(arg % 7 + 1); break;
        case 5: editor.InputChanged(typed); break;
        case 6: editor.PeriodTextChanged(typed); break;
        case 7: AddEntry(editor, state, dialogs); break;
        case 8:
            if (!state.schedule.empty()) LoadEntry(editor, state, dialogs, arg % state.schedule.size());
            break;
        case 9: ChangeEntry(editor, state, dialogs); break;
        case 10: DeleteEntry(editor, state, dialogs); break;
        case 11: HideEntry(editor, state, dialogs); break;
        case 12: editor.CancelInput(); break;
        case 13: (void)editor.EnterIn(Focus(arg % 6)); break;
        case 14: editor.ClosePeriodPanel(); break;
        default:
            if (!state.schedule.empty()) SelectWithoutLoading(editor, state.schedule, state.schedule[arg % state.schedule.size()]);
        }
    }
    // Every line that is not one the store started with was stored by the editor.
    for (const auto& line : state.schedule) {
        if (std::find(start.begin(), start.end(), line) != start.end()) continue;
        if (!LineProblems(line).empty()) __builtin_trap();
    }
    return 0;
}
