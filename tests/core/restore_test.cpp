// Bringing deleted entries back from the history file, on real files.
#include <sys/stat.h>

#include <filesystem>

#include <gtest/gtest.h>

#include "RecordingDialogs.h"
#include "TestFolder.h"
#include "core/common/SearchText.h"
#include "core/common/Sjis.h"
#include "core/eval/EntryWords.h"
#include "core/setup/Restore.h"
#include "core/setup/UndoRedo.h"
#include "core/store/DataFile.h"

using namespace quendaris;
using namespace quendaris::testing;
using namespace std::chrono;

namespace {

const char* const kStillThere = "同じ予定がスケジュールに登録されているため、復元しません";
const char* const kUnreadable = "この行は予定として読み込めないため、復元できません";

std::vector<std::string> Cp932(const std::vector<std::string>& utf8Lines)
{
    std::vector<std::string> out;
    for (const auto& l : utf8Lines) out.push_back(Sj(l));
    return out;
}

class RestoreTest : public FolderTest {
protected:
    // A program folder on 8 May 2024 with these entries and this history (UTF-8 here).
    void Start(const std::vector<std::string>& stored, const std::vector<std::string>& history)
    {
        state = AppState{};
        dialogs = RecordingDialogs{};
        PrepareStartup(state, 2024y / May / 8d, dir_.Path());
        ASSERT_FALSE(WriteTextLines(state.paths.data, Cp932(stored)));
        ASSERT_FALSE(WriteTextLines(state.paths.history, Cp932(history)));
        ASSERT_FALSE(LoadSchedule(state));
    }
    std::vector<std::string> Stored() const
    {
        std::vector<std::string> out;
        for (const auto& l : state.schedule) out.push_back(ToUtf8(l));
        return out;
    }
    EditResult Restore(const std::string& utf8Line) { return RestoreEntry(state, dialogs, Sj(utf8Line)); }

    AppState state;
    RecordingDialogs dialogs;
};

}  // namespace

TEST_F(RestoreTest, TheHistoryIsListedNewestFirstAndNumberedFromOne)
{
    Start({}, {"24/01/01 00 1 oldest", "@@/@@/25 00 3 給料日", "24/03/01 00 1 newest"});
    const HistoryEntries read = ReadHistoryNewestFirst(state.paths.history);
    EXPECT_TRUE(read.exists);
    EXPECT_FALSE(read.error);
    ASSERT_EQ(read.entries.size(), 3u);
    const char* const expected[] = {"24/03/01 00 1 newest", "@@/@@/25 00 3 給料日", "24/01/01 00 1 oldest"};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(read.entries[i].number, i + 1);
        EXPECT_EQ(read.entries[i].line, Sj(expected[i]));
        EXPECT_EQ(read.entries[i].text, expected[i]);
    }

    std::filesystem::remove(state.paths.history);
    const HistoryEntries missing = ReadHistoryNewestFirst(state.paths.history);
    EXPECT_FALSE(missing.exists || missing.error);
    EXPECT_TRUE(missing.entries.empty());

    // A folder in its place is named with the system's reason.
    std::filesystem::create_directory(state.paths.history);
    const HistoryEntries unreadable = ReadHistoryNewestFirst(state.paths.history);
    ASSERT_TRUE(unreadable.error);
    EXPECT_NE(unreadable.error->find("Quendari.his"), std::string::npos);
    EXPECT_TRUE(unreadable.entries.empty());
}

TEST_F(RestoreTest, TheFilterFindsAHistoryLineAsItsRowShowsIt)
{
    // The restore list narrows as every list of entries does: through the
    // row's words, or through the stored line where the list shows those.
    const std::string line = Sj("@@/12/25 00 2 Party ケーキ ＡＢ");
    struct Case {
        const char* filter;
        bool inWords, inStoredLine;
    };
    const Case cases[] = {
        {"", true, true},
        {"party", true, true},
        {"PARTY", true, true},
        {"ケーキ", true, true},
        {"ty ケ", true, true},
        {"ｐａｒｔｙ", true, true},  // full-width letters as half-width ones
        {"ａｂ", true, true},
        {"ＡＢ", true, true},
        {"12/25", false, true},      // the stored date is shown only as a stored line
        {"12月25日", true, false},
        {"毎年", true, false},
        {"ケーキ!", false, false},
        {"parties", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.filter);
        const std::string typed = FoldForSearch(Sj(c.filter));
        EXPECT_EQ(HoldsFolded(EntrySearchKey(line, false), typed), c.inWords);
        EXPECT_EQ(HoldsFolded(EntrySearchKey(line, true), typed), c.inStoredLine);
    }
}

TEST_F(RestoreTest, ALineComesBackAsTheEditorStoresItOrIsRefusedWithItsMessage)
{
    // Each line is restored into a schedule holding one other entry; the
    // history never changes and nothing is stored when the line is refused.
    struct Case {
        const char* line;
        const char* message;  // nullptr: restored
        const char* stored;   // the line as it is stored
        Blink blink;
    };
    const Case cases[] = {
        {"24/05/20 03 1 歯医者", nullptr, "24/05/20 03 1 歯医者", Blink::Unchanged},
        {"@@/03/14 07 2 母の誕生日", nullptr, "@@/03/14 07 2 母の誕生日", Blink::Unchanged},
        {"@@/@@/25 00 3 給料日", nullptr, "@@/@@/25 00 3 給料日", Blink::Unchanged},
        {"@@/@@/W2 00 4 ゴミ出し", nullptr, "@@/@@/W2 00 4 ゴミ出し", Blink::Unchanged},
        {"@@/@@/F6 00 5 月末の飲み会", nullptr, "@@/@@/F6 00 5 月末の飲み会", Blink::Unchanged},
        {"24/05/12 00 6 出張 ▼FROM▼24/05/10", nullptr, "24/05/12 00 6 出張 ▼FROM▼24/05/10", Blink::Unchanged},
        // A past date is no reason to refuse: "追加" takes it too.
        {"95/06/01 00 1 昔の予定", nullptr, "95/06/01 00 1 昔の予定", Blink::Unchanged},
        // A hidden entry comes back hidden; another mark a hand edit left becomes a blank.
        {"@@/12/25*00 2 ケーキ", nullptr, "@@/12/25*00 2 ケーキ", Blink::On},
        {"@@/12/24#00 2 イブ", nullptr, "@@/12/24 00 2 イブ", Blink::Unchanged},
        // Add's checks, with Add's messages.
        {"98/02/29 00 1 閏日", "入力された年月日は不正な日付です", nullptr, Blink::Unchanged},
        {"@@/02/29 00 2 閏日", "入力された年月日は不正な日付です", nullptr, Blink::Unchanged},
        {"24/05/10 00 6 逆 ▼FROM▼24/05/12", "予定期間の開始日が終了日を越えていますので登録できません", nullptr, Blink::Unchanged},
        {"24/05/10 00 6 印なし", "入力された年月日は不正な日付です", nullptr, Blink::Unchanged},
        {"24/05/10 00 1", "入力されてない項目があるか、または入力値が不適当です", nullptr, Blink::Unchanged},
        {"24/05/10 25 1 先すぎ", "入力されてない項目があるか、または入力値が不適当です", nullptr, Blink::Unchanged},
        {"24/05/10 00 1 タブ\tあり", "予定の文にタブや改行などの制御文字が含まれているため登録できません", nullptr, Blink::Unchanged},
        // Lines the editor cannot load at all.
        {"@@/@@/25 00 X 文字の種類", kUnreadable, nullptr, Blink::Unchanged},
        {"@@/@@/25 00 9 未知の種類", kUnreadable, nullptr, Blink::Unchanged},
        {"24/05/08 00", kUnreadable, nullptr, Blink::Unchanged},
        {"", kUnreadable, nullptr, Blink::Unchanged},
        {"@@/@@/W9 00 4 ない曜日", kUnreadable, nullptr, Blink::Unchanged},
        {"@@/@@/G3 00 5 ない回数", kUnreadable, nullptr, Blink::Unchanged},
        // Still stored, byte for byte or in the form the editor would store.
        {"@@/@@/15 00 3 既にある", kStillThere, nullptr, Blink::Unchanged},
        {"@@/@@/15#00 3 既にある", kStillThere, nullptr, Blink::Unchanged},
        // Hidden in the history, shown in the schedule: the same entry.
        {"@@/@@/15*00 3 既にある", kStillThere, nullptr, Blink::Unchanged},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        Start({"@@/@@/15 00 3 既にある"}, {c.line, "24/01/01 00 1 前の削除"});
        const std::string history = dir_.Read("Quendari.his");
        const std::string data = dir_.Read("Quendari.dat");

        const EditResult r = Restore(c.line);
        EXPECT_TRUE(dialogs.errors.empty());
        EXPECT_EQ(dir_.Read("Quendari.his"), history);
        if (c.message) {
            EXPECT_EQ(dialogs.informs, std::vector<std::string>{c.message});
            EXPECT_EQ(r.change, ListChange::None);
            EXPECT_EQ(Stored(), std::vector<std::string>{"@@/@@/15 00 3 既にある"});
            EXPECT_EQ(dir_.Read("Quendari.dat"), data);
            EXPECT_FALSE(state.undo.CanUndo());
            EXPECT_FALSE(state.hiddenBlinkOn);
            continue;
        }
        EXPECT_TRUE(dialogs.informs.empty());
        ASSERT_EQ(r.change, ListChange::Inserted);
        EXPECT_TRUE(r.refresh);
        EXPECT_EQ(r.blink, c.blink);
        EXPECT_EQ(state.hiddenBlinkOn, c.blink == Blink::On);
        EXPECT_EQ(ToUtf8(state.schedule[r.row]), c.stored);
        EXPECT_EQ(state.schedule.size(), 2u);
        // At its sorted place, and in the file.
        EXPECT_EQ(dir_.Read("Quendari.dat"), JoinLines(state.schedule.Lines()));
        std::vector<std::string> sorted = state.schedule.Lines();
        SortLines(sorted);
        EXPECT_EQ(sorted, state.schedule.Lines());
    }
}

TEST_F(RestoreTest, ALineThatIsNoShiftJisIsRefusedLikeATab)
{
    struct Case {
        std::string text;  // CP932 bytes after "24/05/20 00 1 "
        const char* bytes;
    };
    const Case cases[] = {
        {Sj("切れた") + "\x82", "0x82"},                 // a lead byte cut off at the line end
        {"a\x80" + Sj("ですb"), "0x80"},                 // a stray byte
        {"\xFD\xFEz\xFF", "0xFD 0xFE、0xFF"},           // bytes no character has
        {Sj("あ") + "\x82\x20" + Sj("い"), "0x82"},      // a lead byte whose second byte cannot follow it
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bytes);
        Start({"@@/@@/15 00 3 既にある"}, {});
        const std::string line = "24/05/20 00 1 " + c.text;
        ASSERT_FALSE(WriteTextLines(state.paths.history, {line}));
        const std::string data = dir_.Read("Quendari.dat");
        EXPECT_EQ(RestoreEntry(state, dialogs, line).change, ListChange::None);
        EXPECT_EQ(dialogs.informs, std::vector<std::string>{std::string("予定の文にシフトＪＩＳとして読めないバイト（") + c.bytes +
                                                            "）が含まれているため登録できません"});
        EXPECT_EQ(dir_.Read("Quendari.dat"), data);
    }
}

TEST_F(RestoreTest, ARestoreIsTakenBackByUndoAndMadeAgainByRedo)
{
    Start({"@@/@@/15 00 3 残り"}, {"@@/12/25*00 2 ケーキ"});
    ASSERT_EQ(Restore("@@/12/25*00 2 ケーキ").change, ListChange::Inserted);
    EXPECT_EQ(ToUtf8(UndoCaption(state)), "元に戻す（復元）");

    const EditResult undone = UndoLastChange(state, dialogs);
    EXPECT_EQ(undone.change, ListChange::Removed);
    EXPECT_EQ(undone.blink, Blink::Off);
    EXPECT_EQ(Stored(), std::vector<std::string>{"@@/@@/15 00 3 残り"});
    EXPECT_EQ(dir_.Read("Quendari.dat"), JoinLines(state.schedule.Lines()));
    EXPECT_EQ(ToUtf8(RedoCaption(state)), "やり直す（復元）");

    EXPECT_EQ(RedoLastChange(state, dialogs).blink, Blink::On);
    EXPECT_EQ(Stored(), (std::vector<std::string>{"@@/12/25*00 2 ケーキ", "@@/@@/15 00 3 残り"}));
    EXPECT_EQ(dir_.Read("Quendari.his"), JoinLines(Cp932({"@@/12/25*00 2 ケーキ"})));
}

TEST_F(RestoreTest, AFailedSaveLeavesEverythingAsItWas)
{
    Start({"@@/@@/15 00 3 残り"}, {"@@/12/25*00 2 ケーキ"});
    const std::string data = dir_.Read("Quendari.dat");
    chmod(state.paths.data.c_str(), 0444);
    const EditResult r = Restore("@@/12/25*00 2 ケーキ");
    EXPECT_TRUE(r.saveFailed);
    EXPECT_EQ(r.change, ListChange::None);
    EXPECT_EQ(r.blink, Blink::Unchanged);
    ASSERT_EQ(dialogs.errors.size(), 1u);
    EXPECT_NE(dialogs.errors[0].find("Quendari.dat"), std::string::npos);
    EXPECT_EQ(Stored(), std::vector<std::string>{"@@/@@/15 00 3 残り"});
    EXPECT_EQ(dir_.Read("Quendari.dat"), data);
    EXPECT_FALSE(state.undo.CanUndo());
    EXPECT_FALSE(state.hiddenBlinkOn);

    // Once the file can be written, the same line goes in.
    chmod(state.paths.data.c_str(), 0644);
    EXPECT_EQ(Restore("@@/12/25*00 2 ケーキ").change, ListChange::Inserted);
}
