// Stored lines in words, as the lists and `list --words` show them, their
// order by a column, and the search that narrows them.
#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>

#include "core/common/SearchText.h"
#include "core/common/Sjis.h"
#include "core/eval/EntryWords.h"
#include "core/store/ScheduleList.h"

using namespace quendaris;
using namespace std::chrono;

namespace {

std::vector<std::string> Columns(const EntryWords& w)
{
    return {ToUtf8(w.kind), ToUtf8(w.when), ToUtf8(w.notice), ToUtf8(w.text), ToUtf8(w.state)};
}

}  // namespace

TEST(EntryWords, EveryKindAndEdgeReadsInWords)
{
    struct Case {
        const char* line;
        std::vector<std::string> columns;  // kind, when, notice, text, state
    };
    const Case cases[] = {
        {"26/12/31 03 1 大晦日", {"一回", "2026年12月31日", "3日前から", "大晦日", ""}},
        {"24/02/29 00 1 閏日", {"一回", "2024年2月29日", "", "閏日", ""}},
        {"90/01/01 20 1 古い", {"一回", "1990年1月1日", "20日前から", "古い", ""}},
        {"89/12/31 00 1 遠い", {"一回", "2089年12月31日", "", "遠い", ""}},
        {"@@/05/05 00 2 こどもの日", {"毎年", "毎年 5月5日", "", "こどもの日", ""}},
        {"@@/02/29 07 2 閏年の誕生日", {"毎年", "毎年 2月29日", "7日前から", "閏年の誕生日", ""}},
        {"@@/12/25*00 2 ケーキ", {"毎年", "毎年 12月25日", "", "ケーキ", "隠している"}},
        {"@@/@@/10 00 3 給料日", {"毎月", "毎月 10日", "", "給料日", ""}},
        {"@@/@@/31 05 3 月末", {"毎月", "毎月 31日", "5日前から", "月末", ""}},
        {"@@/@@/W4 00 4 ゴミ出し", {"毎週", "毎週 水曜日", "", "ゴミ出し", ""}},
        // Weekly and n-th weekday entries are never announced, whatever a hand-edited line says.
        {"@@/@@/W1*05 4 日曜", {"毎週", "毎週 日曜日", "", "日曜", "隠している"}},
        {"@@/@@/B2 00 5 会議", {"第n曜日", "毎月 第2 月曜日", "", "会議", ""}},
        {"@@/@@/F6 00 5 月末会議", {"第n曜日", "毎月 最後の 金曜日", "", "月末会議", ""}},
        {"26/12/31 01 6 年末休暇 ▼FROM▼26/12/28", {"期間", "2026年12月28日～12月31日", "1日前から", "年末休暇", ""}},
        {"27/01/03 00 6 帰省 ▼FROM▼26/12/29", {"期間", "2026年12月29日～2027年1月3日", "", "帰省", ""}},
        {"Meeting", {"不明", "", "", "Meeting", "不正な形式"}},
        {"26/02/30 00 1 ない日", {"不明", "", "", "26/02/30 00 1 ない日", "不正な形式"}},
        {"@@/@@/W8 00 4 八曜日", {"不明", "", "", "@@/@@/W8 00 4 八曜日", "不正な形式"}},
        {"@@/@@/05 00 7 七番目", {"不明", "", "", "@@/@@/05 00 7 七番目", "不正な形式"}},
        {"26/05/01 21 1 遠すぎ", {"不明", "", "", "26/05/01 21 1 遠すぎ", "不正な形式"}},
        {"26/05/01 00 6 始まりなし", {"不明", "", "", "26/05/01 00 6 始まりなし", "不正な形式"}},
        {"26/05/01 00 1 印 ▼FROM▼26/04/01", {"不明", "", "", "26/05/01 00 1 印 ▼FROM▼26/04/01", "不正な形式"}},
    };
    for (const auto& c : cases) {
        const EntryWords w = WordsOf(Sj(c.line));
        EXPECT_EQ(Columns(w), c.columns) << c.line;
        EXPECT_EQ(w.malformed, c.columns[4] == "不正な形式") << c.line;
    }
}

TEST(EntryWords, ColumnsSortByWhatTheirWordsMean)
{
    const std::vector<std::string> lines = {
        Sj("@@/@@/F6 00 5 最後"), Sj("@@/@@/10 00 3 十日"),    Sj("26/12/31 03 1 年末"), Sj("bad"),
        Sj("@@/05/05 00 2 五月"), Sj("26/12/31 00 6 期間 ▼FROM▼26/01/02"), Sj("@@/@@/W2*00 4 月曜"), Sj("26/03/01 10 1 三月"),
    };
    const auto order = [&](EntryColumn column) {
        std::vector<size_t> at(lines.size());
        std::iota(at.begin(), at.end(), 0);
        std::stable_sort(at.begin(), at.end(), [&](size_t a, size_t b) { return EntryOrderKey(lines[a], column) < EntryOrderKey(lines[b], column); });
        std::vector<std::string> texts;
        for (size_t i : at) texts.push_back(ToUtf8(WordsOf(lines[i]).text));
        return texts;
    };
    // Dated entries by their first day, then the repeating ones, then what cannot be read.
    EXPECT_EQ(order(EntryColumn::When), (std::vector<std::string>{"期間", "三月", "年末", "五月", "十日", "月曜", "最後", "bad"}));
    EXPECT_EQ(order(EntryColumn::Kind), (std::vector<std::string>{"年末", "三月", "五月", "十日", "月曜", "最後", "期間", "bad"}));
    EXPECT_EQ(order(EntryColumn::Notice), (std::vector<std::string>{"最後", "十日", "五月", "期間", "月曜", "年末", "三月", "bad"}));
    EXPECT_EQ(order(EntryColumn::State), (std::vector<std::string>{"最後", "十日", "年末", "五月", "期間", "三月", "月曜", "bad"}));
}

TEST(EntryWords, TheSearchFindsWhatTheRowShowsAsTyped)
{
    const std::string key = EntrySearchKey(Sj("26/12/31 03 1 Dentist 歯医者"), false);
    struct Case {
        const char* typed;
        bool found;
    };
    const Case cases[] = {
        {"", true},
        {"12月31日", true},
        {"１２月３１日", true},  // full-width digits as half-width
        {"DENTIST", true},       // letters in either case
        {"ｄｅｎｔｉｓｔ", true},  // full-width letters too
        {"歯医者", true},
        {"一回", true},
        {"3日前", true},
        {"26/12/31", false},     // the stored form is not shown, so not searched
        {"はいしゃ", false},     // kana as typed: no reading of kanji
    };
    for (const auto& c : cases) EXPECT_EQ(HoldsFolded(key, FoldForSearch(Sj(c.typed))), c.found) << c.typed;
    // Where the list shows stored lines, the stored line is what is searched.
    EXPECT_TRUE(HoldsFolded(EntrySearchKey(Sj("26/12/31 03 1 x"), true), FoldForSearch("26/12/31")));
    // A letter never matches the second byte of a two-byte character: "ャ" is 83 61.
    EXPECT_FALSE(HoldsFolded(FoldForSearch(Sj("キャンプ")), FoldForSearch("a")));
    EXPECT_EQ(PlacesHolding({FoldForSearch(Sj("キャンプ")), FoldForSearch("camp"), FoldForSearch(Sj("ＣＡＭＰ"))}, "a"),
              (std::vector<std::uint32_t>{1, 2}));
}

TEST(EntryWords, AOneOffDayReadsAsItsWhenColumn)
{
    EXPECT_EQ(ToUtf8(OneOffWhen(2026y / 5 / 3)), "2026年5月3日");
    EXPECT_EQ(WordsOf(Sj("26/05/03 00 1 x")).when, OneOffWhen(2026y / 5 / 3));
}
