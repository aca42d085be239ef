// The entry editor without widgets: kinds, boxes, the two button rows, the text box.
#include <gtest/gtest.h>

#include <functional>

#include "core/common/Sjis.h"
#include "core/setup/EntryEditor.h"
#include "core/store/ScheduleLine.h"

using namespace quendaris;

namespace {

// Weekday buttons count from 1 for Sunday, so Tuesday is 3 and Friday is 6, the digits of the W3
// and F6 tags below. n-th button 6 means the last week and gives the letter F.
constexpr int kTue = 3, kFri = 6;
constexpr int kLast = 6;

// The date text is today's; a Standard entry takes its two-digit year from it, "24" here.
EntryEditor Editor() { return EntryEditor("2024/05/08"); }

}  // namespace

TEST(EntryEditor, EveryKindButtonStartsItsKindAfresh)
{
    struct Case {
        KindButton button;
        const char *kind, *year, *month, *lead;
        std::array<bool, 4> boxes;
        std::optional<Focus> focus;
        bool weekdays, nths;
    };
    // Kinds are digits with a leading blank. Parts the entry repeats over hold "@@", and the lead
    // starts at "00". The focus goes to the first enabled box, or nowhere for the two weekday
    // kinds, which enable no box at all.
    const Case cases[] = {
        {KindButton::Standard, " 1", "24", "", "00", {true, true, true, true}, Focus::Month, false, false},
        {KindButton::EveryYear, " 2", "@@", "", "00", {false, true, true, true}, Focus::Month, false, false},
        {KindButton::EveryMonth, " 3", "@@", "@@", "00", {false, false, true, true}, Focus::Day, false, false},
        {KindButton::EveryWeek, " 4", "@@", "@@", "00", {false, false, false, false}, std::nullopt, true, false},
        {KindButton::NthWeekday, " 5", "@@", "@@", "00", {false, false, false, false}, std::nullopt, true, true},
    };
    // Each case first leaves the editor dirty with a yearly kind, a typed month and some text, so
    // the checks show that the second button press clears all of it.
    for (const auto& c : cases) {
        EntryEditor e = Editor();
        // Whatever was there before goes, the typed text included.
        e.PressKind(KindButton::EveryYear);
        e.BoxChanged(NumberBox::Month, "7");
        e.InputChanged("old text");
        // This clears the request left by the first press, so only the second press can satisfy
        // the focus check.
        e.focusRequest.reset();
        e.PressKind(c.button);
        SCOPED_TRACE(c.kind);
        EXPECT_EQ(e.kindDown, c.button);
        EXPECT_EQ(e.KindPart, c.kind);
        EXPECT_EQ(e.YearPart, c.year);
        EXPECT_EQ(e.MonthPart, c.month);
        EXPECT_EQ(e.DayPart, "");
        EXPECT_EQ(e.LeadPart, c.lead);
        EXPECT_EQ(e.BodyPart, "");
        EXPECT_EQ(e.inputText, "");
        EXPECT_EQ(e.boxEnabled, c.boxes);
        EXPECT_EQ(e.focusRequest, c.focus);
        EXPECT_EQ(e.weekdayEnabled, c.weekdays);
        EXPECT_EQ(e.nthEnabled, c.nths);
        // The labels turn yellow exactly when their row is enabled.
        EXPECT_EQ(e.weekLabelYellow, c.weekdays);
        EXPECT_EQ(e.selWeekLabelYellow, c.nths);
        // With no text typed, none of the four action buttons is enabled.
        EXPECT_FALSE(e.regEnabled || e.editEnabled || e.delEnabled || e.hideEnabled);
    }
}

TEST(EntryEditor, StandardInTheYear2000AndThePeriodButton)
{
    EntryEditor e("2000/03/01");
    e.PressKind(KindButton::Standard);
    // For the year 2000 the year box shows "00", while the lead box shows a single "0".
    EXPECT_EQ(e.boxText[0], "00");
    EXPECT_EQ(e.YearPart, "00");
    EXPECT_EQ(e.boxText[3], "0");
    EXPECT_EQ(e.focusRequest, Focus::Month);

    // The period button empties what was typed and fills this year again.
    e.BoxChanged(NumberBox::Year, "98");
    e.BoxChanged(NumberBox::Month, "2");
    e.BoxChanged(NumberBox::Day, "9");
    // The period button writes kind " 6" but leaves the Standard button down. It also resets the
    // boxes: the year comes from today, month and day are empty, and the lead is "0".
    e.PressPeriod();
    EXPECT_EQ(e.KindPart, " 6");
    EXPECT_EQ(e.kindDown, KindButton::Standard);
    EXPECT_TRUE(e.periodPanelShown);
    EXPECT_EQ(e.boxText, (std::array<std::string, 4>{"00", "", "", "0"}));
    EXPECT_EQ(e.YearPart, "00");
    EXPECT_EQ(e.MonthPart, "");

    // A kind button leaves the panel shown; the entry is then of that kind.
    e.PressKind(KindButton::EveryMonth);
    // A kind press made after the period button changes KindPart and leaves the panel open.
    EXPECT_TRUE(e.periodPanelShown);
    EXPECT_EQ(e.KindPart, " 3");
    e.periodText = "98/02/09";
    // ClearPeriodText empties only the start date; ClosePeriodPanel empties it and also hides the
    // panel.
    e.ClearPeriodText();
    EXPECT_EQ(e.periodText, "");
    EXPECT_TRUE(e.periodPanelShown);
    e.periodText = "98/02/09";
    e.ClosePeriodPanel();
    EXPECT_EQ(e.periodText, "");
    EXPECT_FALSE(e.periodPanelShown);
}

TEST(EntryEditor, NumberBoxesAcceptTheirRangeAndNormalise)
{
    struct Case {
        NumberBox box;
        std::vector<const char*> typed;  // one text after another
        const char *text, *part;
    };
    // Year takes 0 to 99, padded to two digits. Text it cannot accept stays in the box while the
    // part keeps its last value, and text that is no number counts as 0. Month (1 to 12) and day
    // (1 to 31) clear both box and part when the value is out of range, not a number or empty; a
    // blank before the day is accepted. Lead takes 0 to 20 and clears both when out of range, but
    // a box emptied by hand leaves the part at "00".
    const Case cases[] = {
        {NumberBox::Year, {"5"}, "5", "05"},
        {NumberBox::Year, {"1", "12", "123"}, "123", "12"},  // the last accepted value stays
        {NumberBox::Year, {"12", ""}, "", "12"},
        {NumberBox::Year, {"12", "-1"}, "-1", "12"},
        {NumberBox::Year, {"12", "ab"}, "ab", "00"},  // not a number counts as 0
        {NumberBox::Month, {"12"}, "12", "12"},
        {NumberBox::Month, {"13"}, "", ""},
        {NumberBox::Month, {"5", ""}, "", ""},
        {NumberBox::Day, {"31"}, "31", "31"},
        {NumberBox::Day, {"0"}, "", ""},
        {NumberBox::Day, {"9", "x"}, "", ""},
        {NumberBox::Day, {" 7"}, " 7", "07"},
        {NumberBox::Lead, {"20"}, "20", "20"},
        {NumberBox::Lead, {"21"}, "", ""},  // missing until a valid number is typed
        {NumberBox::Lead, {"5", ""}, "", "00"},  // emptied by hand
        {NumberBox::Lead, {"21", "3"}, "3", "03"},
    };
    for (const auto& c : cases) {
        EntryEditor e = Editor();
        e.PressKind(KindButton::Standard);
        for (const char* t : c.typed) e.BoxChanged(c.box, t);
        // The array is indexed by the NumberBox value, so its order must follow the enum's order:
        // Year, Month, Day, Lead.
        const std::string* parts[] = {&e.YearPart, &e.MonthPart, &e.DayPart, &e.LeadPart};
        SCOPED_TRACE(c.typed.back());
        EXPECT_EQ(e.boxText[size_t(c.box)], c.text);
        EXPECT_EQ(*parts[size_t(c.box)], c.part);
    }
}

TEST(EntryEditor, WeekdayAndNthRowsBuildTheTag)
{
    struct Case {
        const char* name;
        KindButton kind;
        std::vector<std::pair<char, int>> presses;  // 'n' n-th button, 'w' weekday
        const char* tag;
        bool fits;
    };
    // The tag is the n-th letter (A for first, F for last) followed by the weekday digit. In a
    // weekly entry, pressing the down weekday again leaves the tag as it was; in an n-th entry it
    // removes the digit. A tag missing its letter or its digit does not fit.
    const Case cases[] = {
        {"weekly Tuesday", KindButton::EveryWeek, {{'w', kTue}}, "W3", true},
        {"released, the tag stays", KindButton::EveryWeek, {{'w', kTue}, {'w', kTue}}, "W3", true},
        {"another weekday", KindButton::EveryWeek, {{'w', kTue}, {'w', kFri}}, "W6", true},
        {"last Friday", KindButton::NthWeekday, {{'n', kLast}, {'w', kFri}}, "F6", true},
        // The letter and the digit are always those shown down, in either order.
        {"second, weekday first", KindButton::NthWeekday, {{'w', kTue}, {'n', 2}}, "B3", true},
        {"weekday off and on", KindButton::NthWeekday, {{'w', kTue}, {'n', 2}, {'w', kTue}, {'w', kTue}}, "B3", true},
        {"weekday released", KindButton::NthWeekday, {{'n', 2}, {'w', kTue}, {'w', kTue}}, "B", false},
        {"n-th alone", KindButton::NthWeekday, {{'n', 3}}, "C", false},
        {"weekdays alone", KindButton::NthWeekday, {{'w', kTue}, {'w', kFri}}, "6", false},
        {"n-th released", KindButton::NthWeekday, {{'n', 3}, {'w', 1}, {'n', 3}}, "1", false},
    };
    for (const auto& c : cases) {
        EntryEditor e = Editor();
        e.PressKind(c.kind);
        // The body is filled so that PartsFit depends on the tag alone.
        e.InputChanged("x");
        for (auto [row, n] : c.presses) row == 'n' ? e.PressNth(n) : e.PressWeekday(n);
        SCOPED_TRACE(c.name);
        EXPECT_EQ(e.DayPart, c.tag);
        EXPECT_EQ(e.PartsFit(), c.fits);
        int down = 0;
        for (bool d : e.weekdayDown) down += d;
        // Pressing a second weekday moves the single down button rather than adding another.
        EXPECT_LE(down, 1);
    }

    // A weekday press selects the text box's text and moves the focus there.
    EntryEditor e = Editor();
    e.PressKind(KindButton::EveryWeek);
    e.PressWeekday(kTue);
    EXPECT_TRUE(e.selectInputText);
    EXPECT_EQ(e.focusRequest, Focus::Input);
    // Rows that are not enabled take no press.
    e.PressNth(1);
    EXPECT_EQ(e.nthDown, (std::array<bool, 6>{}));
}

TEST(EntryEditor, ResetAndCancelInput)
{
    EntryEditor e = Editor();
    e.PressKind(KindButton::NthWeekday);
    e.PressNth(1);
    e.PressWeekday(1);
    e.InputChanged("text");
    e.selection = 4;
    e.periodPanelShown = true;
    e.periodText = "98/02/09";
    e.hideReleases = true;

    e.ResetEditor();
    EXPECT_FALSE(e.kindDown);
    EXPECT_EQ(e.weekdayDown, (std::array<bool, 7>{}));
    EXPECT_EQ(e.nthDown, (std::array<bool, 6>{}));
    EXPECT_FALSE(e.weekdayEnabled || e.nthEnabled || e.weekLabelYellow || e.selWeekLabelYellow);
    EXPECT_EQ(e.KindPart + e.YearPart + e.MonthPart + e.DayPart + e.LeadPart + e.BodyPart, "");
    EXPECT_FALSE(e.regEnabled);
    EXPECT_EQ(e.selection, 4u);  // the reset leaves the list and the panel alone
    EXPECT_TRUE(e.periodPanelShown);
    EXPECT_TRUE(e.hideReleases);  // a disabled Hide keeps its last caption

    // CancelInput does what the reset leaves undone: it drops the selection, closes the panel
    // along with its start date, and sends the focus back to the list.
    e.CancelInput();
    EXPECT_FALSE(e.selection);
    EXPECT_FALSE(e.periodPanelShown);
    EXPECT_EQ(e.periodText, "");
    EXPECT_EQ(e.focusRequest, Focus::List);
}

TEST(EntryEditor, TypingEnablesAddUnlessALineIsLoaded)
{
    EntryEditor e = Editor();
    e.PressKind(KindButton::EveryMonth);
    EXPECT_FALSE(e.regEnabled);
    e.InputChanged("pay day");
    EXPECT_TRUE(e.regEnabled);
    EXPECT_EQ(e.BodyPart, "pay day");

    // With Edit and Delete on, a stored line is loaded. Typing then changes the body but keeps Add
    // off.
    e.regEnabled = false;
    e.editEnabled = e.delEnabled = true;
    e.InputChanged("pay day!");
    EXPECT_FALSE(e.regEnabled);
}

TEST(EntryEditor, EnterMovesThroughTheBoxesToTheText)
{
    EntryEditor e = Editor();
    const std::pair<Focus, Focus> moves[] = {
        {Focus::Year, Focus::Month}, {Focus::Month, Focus::Day}, {Focus::Day, Focus::Lead}, {Focus::Lead, Focus::Input}};
    for (auto [from, to] : moves) {
        EXPECT_TRUE(e.EnterIn(from));
        EXPECT_EQ(e.focusRequest, to);
    }
    EXPECT_FALSE(e.EnterIn(Focus::Input));  // there Enter adds
}

TEST(EntryEditor, TextsThatCannotBecomeALineAreRefusedWithAReason)
{
    struct Case {
        const char* typed;  // UTF-8
        TextProblem problem;
        const char* messagePart;
    };
    // Problems do not turn Add off or drop the body; they show only through TextMessage. Each
    // character CP932 cannot hold is named once by its code point, in the order first met, so the
    // repeated emoji appears only once.
    const Case cases[] = {
        {"歯医者 ～ ･ ｱ", TextProblem::None, nullptr},  // full-width tilde, half-width kana: CP932 holds them
        {"a\tb", TextProblem::ControlCharacter, "制御文字"},
        {"a\nb", TextProblem::ControlCharacter, "制御文字"},
        {"a\rb", TextProblem::ControlCharacter, "制御文字"},
        {"ok \xF0\x9F\x98\x80 \xC3\xA9 \xF0\x9F\x98\x80", TextProblem::NotCp932, "（U+1F600 U+00E9）"},
    };
    for (const auto& c : cases) {
        EntryEditor e = Editor();
        e.PressKind(KindButton::EveryMonth);
        e.InputChanged(c.typed);
        SCOPED_TRACE(c.typed);
        EXPECT_EQ(e.textProblem, c.problem);
        EXPECT_TRUE(e.regEnabled);
        EXPECT_FALSE(e.BodyPart.empty());
        const auto message = e.TextMessage();
        ASSERT_EQ(bool(message), c.messagePart != nullptr);
        if (message) {
            EXPECT_NE(ToUtf8(*message).find(c.messagePart), std::string::npos) << ToUtf8(*message);
        }
    }

    // A period's text may not hold the marker that starts its start date.
    EntryEditor e = Editor();
    e.PressPeriod();
    // The ▼FROM▼ marker is refused while the kind is the period's " 6". After the Standard press
    // the panel stays open, yet the same text passes.
    e.InputChanged("trip ▼FROM▼98/01/01");
    EXPECT_TRUE(e.TextMessage());
    e.PressKind(KindButton::Standard);
    e.InputChanged("trip ▼FROM▼98/01/01");
    EXPECT_FALSE(e.TextMessage());

    // A stored text goes back byte for byte, even a code with no way back from Unicode.
    const std::string necDuplicate = "\x87\x90";
    e.SetInputBytes(necDuplicate);
    EXPECT_EQ(e.BodyPart, necDuplicate);
    EXPECT_FALSE(e.TextMessage());
}

TEST(EntryEditor, BytesThatAreNoUtf8AreNamedAsBytesNeverAsACharacter)
{
    struct Case {
        std::string typed;
        const char* named;  // what the message shows in its brackets
    };
    // Bad bytes are shown in hex. Each broken sequence is one run, separate runs are joined by
    // "、", and a long run is cut short with "…". A sequence cut off by a valid character ends
    // before that character. Invalid UTF-8 is reported ahead of a control character or a character
    // CP932 lacks.
    const Case cases[] = {
        {"a\xC0\xAF", "0xC0 0xAF"},               // an overlong "/"
        {"\xED\xA0\x80z", "0xED 0xA0 0x80"},      // a surrogate
        {"\xF4\x90\x80\x80", "0xF4 0x90 0x80 0x80"},  // above U+10FFFF
        {"a\x80" "b", "0x80"},                     // a stray continuation byte
        {"歯医者\xE3\x81", "0xE3 0x81"},            // cut off at the end
        {"\xE3\x81" "a", "0xE3 0x81"},             // cut off by the next character
        {"\xFF" "歯\xC1\xBF😀", "0xFF、0xC1 0xBF"},  // apart runs; the emoji is not the first fault
        {"\t\xC0\xAF", "0xC0 0xAF"},              // named even beside a control character
        {std::string(20, '\x80'), "0x80 0x80 0x80 0x80 0x80 0x80 0x80 0x80 0x80 0x80 0x80 0x80 0x80 0x80 0x80 0x80…"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.typed));
        EntryEditor e = Editor();
        e.PressKind(KindButton::EveryMonth);
        e.BoxChanged(NumberBox::Day, "5");
        e.InputChanged(c.typed);
        EXPECT_EQ(e.textProblem, TextProblem::InvalidUtf8);
        const auto message = e.TextMessage();
        ASSERT_TRUE(message);
        EXPECT_EQ(ToUtf8(*message), std::string("予定の文に不正なUTF-8（") + c.named + "）が含まれているため登録できません");
        // The text is refused before anything would compose a line from a guess at it.
        EXPECT_FALSE(EncodeCp932(c.typed));
    }
    // Valid text after an invalid one clears the fault.
    EntryEditor e = Editor();
    e.PressKind(KindButton::EveryMonth);
    e.InputChanged("\xC0\xAF");
    e.InputChanged("/");
    EXPECT_EQ(e.textProblem, TextProblem::None);
    EXPECT_TRUE(e.invalidBytes.empty());
    EXPECT_FALSE(e.TextMessage());
}

TEST(EntryEditor, ComposeLineAndTheFormOfEveryPart)
{
    struct Case {
        const char *kind, *year, *month, *day, *lead, *body;
        char mark;
        const char* line;  // nullptr: the parts do not fit
    };
    // A line is the date as YY/MM/DD, then the mark, the two-digit lead, the kind digit and the
    // text, separated by blanks. A one-off or a period needs a numeric year, while a yearly entry
    // needs "@@". A monthly entry needs a numeric day. A weekly entry needs a W tag, and an n-th
    // entry needs a letter tag. W8 and B0 fail as weekdays, B23 fails as too long, G3 fails as a
    // letter past F, and a lead of "0" fails for having one digit.
    const Case cases[] = {
        {" 1", "98", "05", "12", "03", "dentist", ' ', "98/05/12 03 1 dentist"},
        {" 1", "98", "05", "12", "03", "dentist", '*', "98/05/12*03 1 dentist"},
        {" 2", "@@", "12", "24", "07", "party", ' ', "@@/12/24 07 2 party"},
        {" 3", "@@", "@@", "25", "00", "pay day", ' ', "@@/@@/25 00 3 pay day"},
        {" 4", "@@", "@@", "W3", "00", "class", ' ', "@@/@@/W3 00 4 class"},
        {" 5", "@@", "@@", "B3", "00", "meeting", ' ', "@@/@@/B3 00 5 meeting"},
        {" 6", "98", "02", "20", "00", "trip", ' ', "98/02/20 00 6 trip"},
        {" 1", "98", "05", "12", "03", "", ' ', nullptr},      // no text
        {"", "98", "05", "12", "03", "x", ' ', nullptr},       // no kind
        {" ?", "98", "05", "12", "03", "x", ' ', nullptr},
        {" 1", "??", "05", "12", "03", "x", ' ', nullptr},
        {" 1", "-1", "05", "12", "03", "x", ' ', nullptr},     // a year only a stored line can bring
        {" 1", "@@", "05", "12", "03", "x", ' ', nullptr},
        {" 2", "98", "12", "24", "07", "x", ' ', nullptr},
        {" 3", "@@", "@@", "W3", "00", "x", ' ', nullptr},
        {" 4", "@@", "@@", "W8", "00", "x", ' ', nullptr},
        {" 4", "@@", "@@", "B3", "00", "x", ' ', nullptr},
        {" 5", "@@", "@@", "G3", "00", "x", ' ', nullptr},
        {" 5", "@@", "@@", "B0", "00", "x", ' ', nullptr},
        {" 5", "@@", "@@", "B23", "00", "x", ' ', nullptr},
        {" 7", "@@", "@@", "25", "00", "x", ' ', nullptr},
        {" 3", "@@", "@@", "25", "0", "x", ' ', nullptr},
    };
    for (const auto& c : cases) {
        EntryEditor e = Editor();
        // The parts are set directly, skipping the boxes, so PartsFit and ComposeLine are tried on
        // values that typing could not produce.
        e.KindPart = c.kind;
        e.YearPart = c.year;
        e.MonthPart = c.month;
        e.DayPart = c.day;
        e.LeadPart = c.lead;
        e.BodyPart = c.body;
        SCOPED_TRACE(std::string(c.kind) + c.year + c.month + c.day + c.lead + c.body);
        EXPECT_EQ(e.PartsFit(), c.line != nullptr);
        if (c.line) {
            EXPECT_EQ(e.ComposeLine(c.mark), c.line);
        }
    }
}

TEST(EntryEditor, ACalendarOpensOnTheFieldsDateAndFillsItAsTyping)
{
    using namespace std::chrono;
    const year_month_day today = 2025y / 3 / 10;
    // Each helper returns a set-up step for one case, capturing its texts by value so the step
    // outlives the helper call.
    const auto kind = [](KindButton k, const char* m = nullptr, const char* d = nullptr) {
        return [=](EntryEditor& e) {
            e.PressKind(k);
            if (m) e.BoxChanged(NumberBox::Month, m);
            if (d) e.BoxChanged(NumberBox::Day, d);
        };
    };
    const auto period = [](const char* y, const char* m, const char* d, const char* start) {
        return [=](EntryEditor& e) {
            e.PressPeriod();
            e.BoxChanged(NumberBox::Year, y);
            e.BoxChanged(NumberBox::Month, m);
            e.BoxChanged(NumberBox::Day, d);
            e.PeriodTextChanged(start);
        };
    };
    struct Case {
        const char* name;
        std::function<void(EntryEditor&)> setUp;
        DateField field;
        bool offered;
        year_month_day opensOn;
        year_month_day picked;
        const char* filled;  // the boxes "year|month|day" as shown, or the start; "" when not offered
    };
    // The calendar is offered for one-off and yearly entries and for both dates of a period. It
    // opens on the typed date when that is a real day, and on today otherwise. For example, 29
    // February 2025 is no day, so the typed one-off opens on 10 March. A yearly date is placed in
    // today's year and moved to the 28th when February has no 29th; picking a date then fills only
    // the month and day.
    const Case cases[] = {
        {"one-off, empty boxes", kind(KindButton::Standard), DateField::Boxes, true, today, 2026y / 12 / 31, "26|12|31"},
        {"one-off, typed date", kind(KindButton::Standard, "2", "29"), DateField::Boxes, true, 2025y / 3 / 10, 1999y / 1 / 5, "99|01|05"},
        {"one-off in a leap year", [&](EntryEditor& e) {
             kind(KindButton::Standard, "2", "29")(e);
             e.BoxChanged(NumberBox::Year, "24");
         },
         DateField::Boxes, true, 2024y / 2 / 29, 2024y / 3 / 1, "24|03|01"},
        // A yearly entry takes month and day alone; 29 February opens on the 28th in a common year.
        {"yearly", kind(KindButton::EveryYear, "2", "29"), DateField::Boxes, true, 2025y / 2 / 28, 2027y / 5 / 5, "|05|05"},
        {"monthly", kind(KindButton::EveryMonth), DateField::Boxes, false, today, {}, ""},
        {"weekly", kind(KindButton::EveryWeek), DateField::Boxes, false, today, {}, ""},
        {"rest", [](EntryEditor&) {}, DateField::Boxes, false, today, {}, ""},
        {"period's end", period("26", "1", "3", "  /  /  "), DateField::Boxes, true, 2026y / 1 / 3, 2026y / 1 / 4, "26|01|04"},
        // An empty start opens on the last day, as a period usually starts near its end.
        {"period's start, empty", period("26", "1", "3", "  /  /  "), DateField::PeriodStart, true, 2026y / 1 / 3, 2025y / 12 / 28, "25/12/28"},
        {"period's start, typed", period("26", "1", "3", "25/12/30"), DateField::PeriodStart, true, 2025y / 12 / 30, 2025y / 12 / 29, "25/12/29"},
        {"period's start, half typed", period("26", "", "", "25/1 /  "), DateField::PeriodStart, true, today, 1990y / 1 / 1, "90/01/01"},
        {"no period panel", kind(KindButton::Standard), DateField::PeriodStart, false, today, {}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The editor's today matches the today passed to CalendarStart below.
        EntryEditor e("2025/03/10");
        c.setUp(e);
        EXPECT_EQ(e.CalendarOffered(c.field), c.offered);
        EXPECT_EQ(e.CalendarStart(c.field, today), c.opensOn);
        if (!c.offered) continue;
        e.PickDate(c.field, c.picked);
        // The start date is filled as YY/MM/DD text, and the boxes are joined with "|" so they can
        // be compared in one check.
        const std::string filled = c.field == DateField::PeriodStart
                                       ? e.periodText
                                       : e.boxText[0] + "|" + e.boxText[1] + "|" + e.boxText[2];
        EXPECT_EQ(filled, c.filled);
        // The parts follow as from typing, and the calendar opens there next time.
        if (c.field == DateField::Boxes) {
            EXPECT_EQ(e.MonthPart, e.boxText[1]);
            EXPECT_EQ(e.DayPart, e.boxText[2]);
        }
        // After a yearly pick the year part is still "@@", so the next opening uses today's year
        // with the picked month and day. Other picks reopen on the picked date itself.
        const year_month_day again = e.YearPart == "@@" && c.field == DateField::Boxes ? today.year() / c.picked.month() / c.picked.day() : c.picked;
        EXPECT_EQ(e.CalendarStart(c.field, today), again);
    }
}
