#pragma once
// A small world for the two views: a few stored lines, the start-up day, the
// settings, the built-in table and a clock, all fixed by the test. Lines and
// expected texts are written in UTF-8 and converted at the edges.
#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/common/Sjis.h"
#include "core/eval/Today.h"
#include "core/eval/TodayView.h"
#include "core/eval/View.h"
#include "core/eval/WeekView.h"
#include "core/settings/Settings.h"
#include "core/shell/Clock.h"
#include "core/store/BuiltInEvents.h"
#include "core/store/DataFile.h"
#include "core/store/FileLines.h"
#include "core/store/ScheduleList.h"

namespace quendaris::testing {

inline const char* const kBadFormatText =
    "不正な形式の予定データが含まれています．「スケジュールの登録」画面で確認してください.";
inline const char* const kEmptyScheduleText = "スケジュールが空です．「スケジュールの登録」画面で確認してください.";

inline std::vector<std::string> Utf8(const std::vector<std::string>& cp932)
{
    std::vector<std::string> out;
    for (const auto& s : cp932) out.push_back(ToUtf8(s));
    return out;
}

inline std::vector<std::string> Texts(const ViewResult& r)
{
    std::vector<std::string> out;
    for (const auto& row : r.rows) out.push_back(ToUtf8(row.text));
    return out;
}

inline std::vector<std::string> Heads(const ViewResult& r)
{
    std::vector<std::string> out;
    for (const auto& row : r.rows) out.push_back(ToUtf8(row.head));
    return out;
}

// "head|text" per row, readable in a failure.
inline std::vector<std::string> Rows(const ViewResult& r)
{
    std::vector<std::string> out;
    for (const auto& row : r.rows) out.push_back(ToUtf8(row.head) + "|" + ToUtf8(row.text));
    return out;
}

inline std::vector<std::string> Messages(const ViewResult& r) { return Utf8(r.messages); }

inline ViewRow Row(const std::string& headUtf8, const std::string& textUtf8) { return {Sj(headUtf8), Sj(textUtf8)}; }

struct ViewFixture {
    std::vector<std::string> lines;  // UTF-8, added to the store one by one
    std::chrono::year_month_day today = std::chrono::year{2024} / 5 / 8;
    std::optional<LocalTime> now;  // the clock; 09:00 of the start-up day unless set
    // The built-in table as it was made; the tests of the law's holidays switch them on.
    Settings settings = [] {
        Settings s;
        s.HOLIDAY = false;
        return s;
    }();
    bool builtIns = false;  // the table of the start-up year, else an empty one
    const HolidayCalendar* holidays = nullptr;  // the law's holidays; nothing: the computed ones
    std::vector<ViewRow> previous;

    ScheduleList Schedule() const
    {
        ScheduleList list;
        for (const auto& line : lines) list.Add(Sj(line));
        return list;
    }

    ViewResult Run(ViewResult (*build)(const ViewInputs&), ScheduleLines schedule) const
    {
        const Today t = MakeToday(today);
        BuiltInEvents table;
        if (builtIns) table = LoadBuiltInEvents(int(today.year()));
        const FixedClock clock(now ? *now : MakeLocalTime(today, 9));
        const ViewInputs in {schedule, t, settings, table, clock, previous, holidays};
        return build(in);
    }

    // The view of the store the lines were added to; the same view must come
    // from the lines as a data file holds them in this order, as the terminal
    // companion reads them.
    ViewResult FromStoreAndFile(ViewResult (*build)(const ViewInputs&)) const
    {
        std::vector<std::string> cp932;
        for (const auto& line : lines) cp932.push_back(Sj(line));
        const FileLines file(JoinLines(cp932));
        const ViewResult fromStore = Run(build, Schedule());
        const ViewResult fromFile = Run(build, file);
        EXPECT_TRUE(fromFile == fromStore) << "read in file order: " << ::testing::PrintToString(Rows(fromFile))
                                           << ::testing::PrintToString(Messages(fromFile));
        return fromStore;
    }

    ViewResult TodayList(const ScheduleList& schedule) const { return Run(BuildTodayList, schedule); }
    ViewResult TodayList() const { return FromStoreAndFile(BuildTodayList); }
    ViewResult WeekList() const { return FromStoreAndFile(BuildWeekList); }
};

}  // namespace quendaris::testing
