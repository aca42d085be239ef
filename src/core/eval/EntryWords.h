#pragma once
// A stored line as a reader understands it, in columns: its kind, when it
// falls, its advance notice, its text and its state. The one place that words
// the six kinds, for every list the user chooses entries from and for
// `quendaris-cli list --words`.
#include <array>
#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>

namespace quendaris {

enum class EntryColumn { Kind, When, Notice, Text, State };
inline constexpr int kEntryColumnCount = 5;

struct EntryWords {
    std::string kind;    // CP932: 一回 毎年 毎月 毎週 第n曜日 期間; 不明 for a line that cannot be read
    std::string when;    // "2026年12月31日", "毎年 5月5日", "毎週 水曜日", "2026年12月28日～12月31日" ...
    std::string notice;  // "3日前から"; empty without an advance notice
    std::string text;    // the entry's text (a period's without its start marker and date)
    std::string state;   // "隠している", "不正な形式", or empty
    bool malformed = false;  // then `text` is the whole stored line, as stored

    const std::string& Column(EntryColumn column) const;
};

EntryWords WordsOf(std::string_view line);

// What the search box looks through for a line, folded (FoldForSearch):
// the words of its columns as the list shows them, or the stored line itself
// where the list shows stored lines.
std::string EntrySearchKey(std::string_view line, bool storedLines);
std::string EntrySearchKey(const EntryWords& words);

// The column captions (CP932): 種類, 日付, 予告, 内容, 状態.
const std::string& EntryColumnTitle(EntryColumn column);

// A one-off entry's date as its "when" column reads it: "2026年5月3日".
std::string OneOffWhen(std::chrono::year_month_day day);

// Orders lines by a column as its words read, rather than by their letters:
// dates by the day (one-off and period entries first, by their first day,
// then yearly, monthly, weekly and n-th weekday entries each by their day),
// kinds in the order of the kind buttons, notices by their days, hidden
// after shown. Lines that cannot be read come last. Equal keys keep the
// lines' own order. The text column has no key (0): its texts are compared
// themselves, with LineLess.
std::int64_t EntryOrderKey(std::string_view line, EntryColumn column);
// The keys of every column at once, by EntryColumn.
std::array<std::int64_t, kEntryColumnCount> EntryOrderKeys(std::string_view line);

// A line's words and its order keys, read once, for a list that needs both.
struct EntryReading {
    EntryWords words;
    std::array<std::int64_t, kEntryColumnCount> order{};
};
EntryReading ReadEntry(std::string_view line);

}  // namespace quendaris
