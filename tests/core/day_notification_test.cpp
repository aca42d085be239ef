// The desktop notification of a day, and the move to a new day while running.
#include <gtest/gtest.h>

#include "ViewFixture.h"
#include "core/eval/DayNotification.h"
#include "core/shell/AppState.h"

using namespace quendaris;
using namespace quendaris::testing;
using namespace std::chrono;

namespace {

struct Told {
    std::string title, body;  // UTF-8; body lines joined by '\n'
};

std::optional<Told> Notice(const ViewFixture& fx, std::vector<std::string>* messages = nullptr)
{
    const ScheduleList schedule = fx.Schedule();
    const Today t = MakeToday(fx.today);
    const BuiltInEvents table = fx.builtIns ? LoadBuiltInEvents(int(fx.today.year())) : BuiltInEvents{};
    const FixedClock clock(MakeLocalTime(fx.today, 9));
    const DayNotice notice = BuildDayNotification({schedule, t, fx.settings, table, clock, fx.previous, fx.holidays});
    if (messages) *messages = Utf8(notice.messages);
    if (!notice.notification) return std::nullopt;
    return Told{ToUtf8(notice.notification->title), ToUtf8(notice.notification->body)};
}

}  // namespace

TEST(DayNotification, TellsTheDayAsTodaysViewListsIt)
{
    ViewFixture fx;
    fx.today = 2024y / 5 / 5;
    fx.builtIns = true;
    fx.lines = {"24/05/05 00 1 歯医者", "24/05/08 05 1 会議", "24/05/09 00 6 旅行 ▼FROM▼24/05/03", "24/06/01 00 1 先の話"};
    const auto told = Notice(fx);
    ASSERT_TRUE(told);
    EXPECT_EQ(told->title, "今日（２０２４年５月５日 日曜日）の予定です");
    EXPECT_EQ(told->body,
              "予定は ５ 件です．\n"
              "★★今日はこどもの日です\n"
              "★★今日は立夏です\n"
              "歯医者\n"
              "旅行 ▼FROM▼24/05/03\n"
              "[後 3日] 会議");
}

TEST(DayNotification, ShowsTheFirstLinesAndCountsTheRest)
{
    ViewFixture fx;
    for (const char* text : {"a", "b", "c", "d", "e", "f", "g"}) fx.lines.push_back(std::string("24/05/08 00 1 ") + text);
    const auto told = Notice(fx);
    ASSERT_TRUE(told);
    EXPECT_EQ(told->body, "予定は ７ 件です．\na\nb\nc\nd\ne\nほか ２ 件");
}

TEST(DayNotification, NothingToTellWhenTheViewListsNothing)
{
    ViewFixture otherDay;
    otherDay.lines = {"24/05/09 00 1 明日の話"};
    EXPECT_FALSE(Notice(otherDay));

    // The window's list of the day before does not count: its view keeps it, the notification does not.
    ViewFixture empty;
    empty.previous = {Row("24/05/07 00 1 ", "昨日の話")};
    std::vector<std::string> messages;
    EXPECT_FALSE(Notice(empty, &messages));
    EXPECT_EQ(messages, std::vector<std::string>{kEmptyScheduleText});

    ViewFixture malformed;
    malformed.lines = {"24/05/08 00 1 今日の話", "garbage"};
    malformed.previous = empty.previous;
    EXPECT_FALSE(Notice(malformed, &messages));
    EXPECT_EQ(messages, std::vector<std::string>{kBadFormatText});
}

TEST(MoveToDay, TheDayItsTagsAndANewYearsBuiltInRowsFollowTheDate)
{
    // 2000 and 2001 are years the table knows, whose movable rows differ.
    ASSERT_NE(LoadBuiltInEvents(2000), LoadBuiltInEvents(2001));
    AppState filled;
    filled.today = MakeToday(2000y / 12 / 31);
    filled.builtIns = LoadBuiltInEvents(2000);
    AppState off = filled;  // started with the built-in events switched off
    off.builtIns = {};

    MoveToDay(filled, 2001y / 1 / 1);
    MoveToDay(off, 2001y / 1 / 1);
    const Today expected = MakeToday(2001y / 1 / 1);
    EXPECT_EQ(filled.today.text, "2001/01/01");
    EXPECT_EQ(filled.today.weekTag, expected.weekTag);
    EXPECT_EQ(filled.today.nthTag, expected.nthTag);
    EXPECT_EQ(filled.today.lastTag, expected.lastTag);
    EXPECT_EQ(filled.builtIns, LoadBuiltInEvents(2001));
    EXPECT_FALSE(IsFilled(off.builtIns));

    // A clock set back a year fills the table of that year again.
    MoveToDay(filled, 2000y / 6 / 1);
    EXPECT_EQ(filled.builtIns, LoadBuiltInEvents(2000));
}
