#include "core/setup/EntryEditor.h"

#include <algorithm>
#include <cstdio>

#include "core/common/Bytes.h"
#include "core/common/Sjis.h"
#include "core/common/TextFit.h"
#include "core/store/ScheduleLine.h"

namespace quendaris {
namespace {

constexpr std::string_view kNthLetters = "ABCDEF";

std::string TwoDigits(int n)
{
    char buf[8];
    std::snprintf(buf, sizeof buf, "%2.2d", n);
    return buf;
}

// The typed number, a text that is not a number counting as 0.
int TypedNumber(std::string_view text) { return ReadNumber(text).value_or(0); }

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsTwoDigits(std::string_view s) { return s.size() == 2 && IsDigit(s[0]) && IsDigit(s[1]); }
bool IsWeekdayDigit(char c) { return c >= '1' && c <= '7'; }

bool HasControlCharacter(std::string_view cp932)
{
    // Trail bytes of two-byte characters are never below 0x40, so a byte scan is safe.
    for (unsigned char c : cp932)
        if (c < 0x20 || c == 0x7F) return true;
    return false;
}

}  // namespace

void EntryEditor::ResetEditor()
{
    kindDown.reset();
    weekdayEnabled = nthEnabled = false;
    weekdayDown.fill(false);
    nthDown.fill(false);
    weekLabelYellow = selWeekLabelYellow = false;
    // Emptying the boxes runs their handlers; the parts are emptied right after anyway.
    boxText.fill({});
    inputText.clear();
    textProblem = TextProblem::None;
    unfitCharacters.clear();
    invalidBytes.clear();
    boxEnabled.fill(false);
    regEnabled = editEnabled = delEnabled = hideEnabled = false;
    loaded.reset();
    KindPart.clear();
    YearPart.clear();
    MonthPart.clear();
    DayPart.clear();
    LeadPart.clear();
    BodyPart.clear();
}

void EntryEditor::CancelInput()
{
    ResetEditor();
    selection.reset();
    focusRequest = Focus::List;
    periodText.clear();
    periodPanelShown = false;
}

void EntryEditor::PressKind(KindButton kind)
{
    ResetEditor();
    switch (kind) {
    case KindButton::Standard:
        KindPart = " 1";
        boxEnabled = {true, true, true, true};
        SetBox(NumberBox::Year, todayText.substr(2, 2));
        SetBox(NumberBox::Lead, "0");
        focusRequest = Focus::Month;
        break;
    case KindButton::EveryYear:
        KindPart = " 2";
        YearPart = "@@";
        boxEnabled = {false, true, true, true};
        SetBox(NumberBox::Lead, "0");
        focusRequest = Focus::Month;
        break;
    case KindButton::EveryMonth:
        KindPart = " 3";
        YearPart = MonthPart = "@@";
        boxEnabled = {false, false, true, true};
        SetBox(NumberBox::Lead, "0");
        focusRequest = Focus::Day;
        break;
    case KindButton::EveryWeek:
        KindPart = " 4";
        YearPart = MonthPart = "@@";
        LeadPart = "00";
        weekLabelYellow = true;
        weekdayEnabled = true;
        break;
    case KindButton::NthWeekday:
        KindPart = " 5";
        YearPart = MonthPart = "@@";
        LeadPart = "00";
        weekLabelYellow = selWeekLabelYellow = true;
        weekdayEnabled = nthEnabled = true;
        break;
    }
    kindDown = kind;
}

void EntryEditor::PressPeriod()
{
    PressKind(KindButton::Standard);
    periodPanelShown = true;
    KindPart = " 6";
}

void EntryEditor::SetBox(NumberBox box, std::string utf8)
{
    boxText[size_t(box)] = std::move(utf8);
    BoxChanged(box, boxText[size_t(box)]);
}

void EntryEditor::BoxChanged(NumberBox box, std::string_view utf8)
{
    std::string& text = boxText[size_t(box)];
    if (text != utf8) text = std::string(utf8);
    const int n = TypedNumber(text);
    switch (box) {
    case NumberBox::Year:
        // An empty or out-of-range year changes nothing: the last accepted value stays.
        if (!text.empty() && n >= 0 && n <= 99) YearPart = TwoDigits(n);
        break;
    case NumberBox::Month:
        if (n >= 1 && n <= 12) {
            MonthPart = TwoDigits(n);
        } else {
            text.clear();
            MonthPart.clear();
        }
        break;
    case NumberBox::Day:
        if (n >= 1 && n <= 31) {
            DayPart = TwoDigits(n);
        } else {
            text.clear();
            DayPart.clear();
        }
        break;
    case NumberBox::Lead:
        // Emptied by hand the lead days are "00"; emptied here after a value
        // over 20 they stay missing until a valid number is typed.
        if (n >= 0 && n <= 20) {
            LeadPart = TwoDigits(n);
        } else {
            text.clear();
            LeadPart.clear();
        }
        break;
    }
}

bool EntryEditor::CalendarOffered(DateField field) const
{
    return field == DateField::Boxes ? boxEnabled[size_t(NumberBox::Month)] : periodPanelShown;
}

std::chrono::year_month_day EntryEditor::CalendarStart(DateField field, std::chrono::year_month_day today) const
{
    using namespace std::chrono;
    if (field == DateField::PeriodStart)
        if (auto start = ReadStoredDate(periodText)) return *start;
    if (!IsTwoDigits(MonthPart) || !IsTwoDigits(DayPart)) return today;
    const month m{unsigned(std::stoi(MonthPart))};
    const day d{unsigned(std::stoi(DayPart))};
    if (YearPart == "@@") {
        // A yearly day in today's year; a day the month lacks there (29 February) on its last.
        const year_month_day in{today.year(), m, d};
        return in.ok() || !m.ok() ? (in.ok() ? in : today) : year_month_day{year_month_day_last{today.year(), month_day_last{m}}};
    }
    if (!IsTwoDigits(YearPart)) return today;
    const year_month_day at{year{FullYear(std::stoi(YearPart))}, m, d};
    return at.ok() ? at : today;
}

void EntryEditor::PickDate(DateField field, std::chrono::year_month_day day)
{
    const int y = int(day.year()) % 100;
    const std::string mm = TwoDigits(int(unsigned(day.month()))), dd = TwoDigits(int(unsigned(day.day())));
    if (field == DateField::PeriodStart) {
        PeriodTextChanged(TwoDigits(y) + "/" + mm + "/" + dd);
        return;
    }
    if (boxEnabled[size_t(NumberBox::Year)]) SetBox(NumberBox::Year, TwoDigits(y));
    SetBox(NumberBox::Month, mm);
    SetBox(NumberBox::Day, dd);
}

void EntryEditor::InputChanged(std::string_view utf8)
{
    inputText = std::string(utf8);
    unfitCharacters.clear();
    invalidBytes.clear();
    if (auto bytes = EncodeCp932(utf8)) {
        BodyPart = std::move(*bytes);
        textProblem = TextProblem::None;
    } else {
        // Keep something in the part so the box does not count as empty; the text is refused on use.
        BodyPart = Sj(utf8);
        invalidBytes = BytesThatAreNoUtf8(utf8);
        textProblem = invalidBytes.empty() ? TextProblem::NotCp932 : TextProblem::InvalidUtf8;
        if (invalidBytes.empty()) unfitCharacters = CharactersCp932Lacks(utf8);
    }
    // Bytes that are no text at all come first: the part holds only a guess at them.
    if (textProblem != TextProblem::InvalidUtf8 && HasControlCharacter(BodyPart)) textProblem = TextProblem::ControlCharacter;
    if (!(editEnabled && delEnabled)) regEnabled = true;
}

void EntryEditor::SetInputBytes(std::string_view cp932)
{
    InputChanged(ToUtf8(cp932));
    // A stored line's text goes back exactly as it was, even where the
    // round trip through Unicode would change a byte.
    BodyPart = std::string(cp932);
    unfitCharacters.clear();
    invalidBytes.clear();
    textProblem = HasControlCharacter(BodyPart) ? TextProblem::ControlCharacter : TextProblem::None;
    // A stray byte, or a lead byte cut off, is stored by no button either:
    // no one typed it, and no one could read it back.
    if (textProblem == TextProblem::None) {
        invalidBytes = BytesThatAreNoCp932(BodyPart);
        if (!invalidBytes.empty()) textProblem = TextProblem::InvalidCp932Bytes;
    }
}

void EntryEditor::RowsToNthTag()
{
    // The tag is always rebuilt from both rows, so the letter and the digit
    // are those shown down; one missing leaves a tag that cannot be stored.
    DayPart.clear();
    for (size_t n = 0; n < nthDown.size(); ++n)
        if (nthDown[n]) DayPart = kNthLetters[n];
    for (size_t w = 0; w < weekdayDown.size(); ++w)
        if (weekdayDown[w]) DayPart += char('1' + w);
}

void EntryEditor::PressNth(int n)
{
    if (!nthEnabled || n < 1 || n > 6) return;
    const bool wasDown = nthDown[size_t(n - 1)];
    nthDown.fill(false);
    nthDown[size_t(n - 1)] = !wasDown;
    if (KindPart == " 5") RowsToNthTag();
}

void EntryEditor::PressWeekday(int weekday)
{
    if (!weekdayEnabled || weekday < 1 || weekday > 7) return;
    const bool wasDown = weekdayDown[size_t(weekday - 1)];
    weekdayDown.fill(false);
    weekdayDown[size_t(weekday - 1)] = !wasDown;
    selectInputText = true;
    focusRequest = Focus::Input;
    if (KindPart == " 5") {
        RowsToNthTag();
        return;
    }
    // Released, the weekday tag stays as it was.
    for (size_t w = 0; w < weekdayDown.size(); ++w)
        if (weekdayDown[w]) DayPart = "W" + std::string(1, char('1' + w));
}

bool EntryEditor::EnterIn(Focus box)
{
    switch (box) {
    case Focus::Year: focusRequest = Focus::Month; return true;
    case Focus::Month: focusRequest = Focus::Day; return true;
    case Focus::Day: focusRequest = Focus::Lead; return true;
    case Focus::Lead: focusRequest = Focus::Input; return true;
    default: return false;
    }
}

std::string EntryEditor::ComposeLine(char mark) const
{
    std::string line;
    line.reserve(14 + BodyPart.size());
    line += YearPart;
    line += '/';
    line += MonthPart;
    line += '/';
    line += DayPart;
    line += mark;
    line += LeadPart;
    line += KindPart;
    line += ' ';
    line += BodyPart;
    return line;
}

bool EntryEditor::EditorComplete() const
{
    if (KindPart.empty() || KindPart == " ?") return false;
    for (const std::string* part : {&YearPart, &MonthPart, &DayPart, &LeadPart})
        if (part->empty() || *part == "??") return false;
    return !BodyPart.empty();
}

bool EntryEditor::PartsFit() const
{
    if (!EditorComplete() || KindPart.size() != 2 || KindPart[0] != ' ') return false;
    if (!IsTwoDigits(LeadPart)) return false;
    const auto repeats = [](const std::string& part) { return part == "@@"; };
    switch (KindPart[1]) {
    case '1':
    case '6': return IsTwoDigits(YearPart) && IsTwoDigits(MonthPart) && IsTwoDigits(DayPart);
    case '2': return repeats(YearPart) && IsTwoDigits(MonthPart) && IsTwoDigits(DayPart);
    case '3': return repeats(YearPart) && repeats(MonthPart) && IsTwoDigits(DayPart);
    case '4':
        return repeats(YearPart) && repeats(MonthPart) && DayPart.size() == 2 && DayPart[0] == 'W' && IsWeekdayDigit(DayPart[1]);
    case '5':
        return repeats(YearPart) && repeats(MonthPart) && DayPart.size() == 2 &&
               kNthLetters.find(DayPart[0]) != std::string_view::npos && IsWeekdayDigit(DayPart[1]);
    default: return false;
    }
}

Focus EntryEditor::PartToMend() const
{
    const char kind = KindPart.size() == 2 && KindPart[0] == ' ' ? KindPart[1] : '\0';
    if (kind < '1' || kind > '6') return Focus::Kind;
    const bool dated = kind == '1' || kind == '6';
    if (dated && !IsTwoDigits(YearPart)) return Focus::Year;
    if ((dated || kind == '2') && !IsTwoDigits(MonthPart)) return Focus::Month;
    if ((dated || kind == '2' || kind == '3') && !IsTwoDigits(DayPart)) return Focus::Day;
    if (kind == '4' && !(DayPart.size() == 2 && DayPart[0] == 'W' && IsWeekdayDigit(DayPart[1]))) return Focus::Weekday;
    if (kind == '5') {
        if (DayPart.empty() || kNthLetters.find(DayPart[0]) == std::string_view::npos) return Focus::Nth;
        if (DayPart.size() != 2 || !IsWeekdayDigit(DayPart[1])) return Focus::Weekday;
    }
    if (!IsTwoDigits(LeadPart)) return Focus::Lead;
    return Focus::Input;
}

std::optional<std::string> EntryEditor::TextMessage() const
{
    switch (textProblem) {
    case TextProblem::ControlCharacter:
        return Sj("予定の文にタブや改行などの制御文字が含まれているため登録できません");
    case TextProblem::NotCp932:
        return NotCp932Message("予定の文", unfitCharacters);
    case TextProblem::InvalidUtf8:
        return NotUtf8Message("予定の文", invalidBytes);
    case TextProblem::InvalidCp932Bytes:
        return NotCp932BytesMessage("予定の文", invalidBytes);
    case TextProblem::None: break;
    }
    // A second marker in a period's text would be taken for the start of its start date.
    static const std::string marker = Sj("▼FROM▼");
    if (KindPart == " 6" && FindOnBoundary(BodyPart, marker) != std::string::npos)
        return Sj("期間形式の予定の文には「▼FROM▼」を含められません");
    return std::nullopt;
}

}  // namespace quendaris
