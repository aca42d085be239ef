#pragma once
// The entry editor of the setup window's first page, without widgets: the six
// parts in which one schedule line is collected, and the state of every
// control that shows them. The window calls these handlers and then shows the
// state; the terminal companion drives the very same calls (press a kind,
// fill the boxes, type the text) before it adds, changes or deletes.
#include <array>
#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace quendaris {

// The kind buttons of the first row, in their order on the page.
enum class KindButton { Standard, EveryYear, EveryMonth, NthWeekday, EveryWeek };

// The four small number boxes.
enum class NumberBox { Year, Month, Day, Lead };

// Where the editor wants the keyboard focus next: a box, the text box, the
// list, or (to mend a refused entry) the kind row, the n-th row, the weekday
// row or the period's start date.
enum class Focus { Year, Month, Day, Lead, Input, List, Kind, Nth, Weekday, PeriodStart };

// The two date fields a calendar fills: the year, month and day boxes (a
// one-off date, a yearly day, a period's last day) and the period's first day.
enum class DateField { Boxes, PeriodStart };

// Why the text box cannot become a line's text as it is.
enum class TextProblem { None, ControlCharacter, NotCp932, InvalidUtf8, InvalidCp932Bytes };

// The line of the list that was loaded into the editor: the only line
// Change, Delete and Hide may act on.
struct LoadedLine {
    size_t index = 0;
    std::string line;  // its bytes when it was loaded
};

struct EntryEditor {
    explicit EntryEditor(std::string todayText = "2000/01/01") : todayText(std::move(todayText)) {}

    // The six parts (CP932): KindPart " 1".." 6", YearPart, MonthPart, DayPart,
    // LeadPart two characters each, BodyPart the entry's text.
    std::string KindPart, YearPart, MonthPart, DayPart, LeadPart, BodyPart;

    // What the controls show.
    std::optional<KindButton> kindDown;
    std::array<std::string, 4> boxText;          // UTF-8, as typed, by NumberBox
    std::array<bool, 4> boxEnabled{};            // enabled boxes are white, disabled ones button-face
    std::string inputText;                       // UTF-8: the text box
    TextProblem textProblem = TextProblem::None;
    std::string unfitCharacters;                 // UTF-8: the characters CP932 lacks, for the message
    std::string invalidBytes;                    // "0xC0 0xAF": bytes that are no UTF-8 (typed) or no CP932 (stored), for the message
    std::array<bool, 6> nthDown{};               // "1".."5", "最後"
    std::array<bool, 7> weekdayDown{};           // Sunday .. Saturday
    bool nthEnabled = false;
    bool weekdayEnabled = false;
    bool weekLabelYellow = false;
    bool selWeekLabelYellow = false;
    bool regEnabled = false;
    bool editEnabled = false;
    bool delEnabled = false;
    bool hideEnabled = false;
    bool hideReleases = false;  // "解除(&H)" in blue; otherwise "隠す(&H)" in fuchsia
    bool periodPanelShown = false;
    std::string periodText;     // UTF-8: the start-date box, "yy/mm/dd" with blanks where nothing was typed
    std::optional<size_t> selection;  // the highlighted line of the list
    std::optional<LoadedLine> loaded;

    // One-shot requests the window carries out and then clears.
    std::optional<Focus> focusRequest;
    bool selectInputText = false;

    // The rest state of the editor; leaves the list selection and the period panel alone.
    void ResetEditor();
    // Nothing loaded, no kind chosen, nothing typed: no entry is being edited.
    bool AtRest() const { return !loaded && !kindDown && inputText.empty() && !periodPanelShown; }
    // Cancel input: rest state, no selection, the focus to the list, the period panel closed and empty.
    void CancelInput();
    // A kind button: starts that kind afresh, also when it is already down.
    void PressKind(KindButton kind);
    // The period button: the Standard kind plus the start-date panel.
    void PressPeriod();
    void ClearPeriodText() { periodText.clear(); }  // "クリア"
    void ClosePeriodPanel()                          // the panel's "閉じる"
    {
        periodText.clear();
        periodPanelShown = false;
    }

    // A number box's text changed, typed by the user or set by the editor.
    void BoxChanged(NumberBox box, std::string_view utf8);
    // The text box changed (UTF-8 as typed).
    void InputChanged(std::string_view utf8);
    // The text box set from a stored line: its bytes are kept exactly.
    void SetInputBytes(std::string_view cp932);
    void PeriodTextChanged(std::string_view utf8) { periodText = std::string(utf8); }

    // An n-th button (1-6) or a weekday button (1-7, Sunday first) pressed:
    // it goes down and the others of its row up, or up when it was down.
    void PressNth(int n);
    void PressWeekday(int weekday);

    // Whether the field takes a date now: the boxes while the month box is
    // enabled (a one-off or yearly entry, a period), the start while the period panel is shown.
    bool CalendarOffered(DateField field) const;
    // The day a calendar for the field opens on: the date the field holds
    // (a yearly day in today's year, the start falling back on the period's
    // last day), else today.
    std::chrono::year_month_day CalendarStart(DateField field, std::chrono::year_month_day today) const;
    // A day chosen from a calendar, put into the field as typing its digits
    // would: year, month and day (month and day for a yearly entry), or the start "yy/mm/dd".
    void PickDate(DateField field, std::chrono::year_month_day day);

    // Enter in a number box moves on to the next box; false for the text box,
    // where Enter adds (the caller runs the add).
    bool EnterIn(Focus box);

    // The line the parts describe, with the given mark in column 9.
    std::string ComposeLine(char mark) const;
    // No part missing (the check the buttons make first).
    bool EditorComplete() const;
    // Complete, and every part of the form a stored line needs: two
    // characters each, a known kind, "@@" where the kind repeats, and for the
    // weekday kinds a tag of "W" or "A"-"F" followed by a weekday digit.
    bool PartsFit() const;
    // Where the first part that keeps PartsFit false is entered, in the
    // page's reading order: the kind row, a box, a row of buttons, the text.
    Focus PartToMend() const;
    // The message that refuses the text box as it is (CP932), when it must be refused.
    std::optional<std::string> TextMessage() const;

    std::string todayText;  // "yyyy/mm/dd", for this year's two digits

private:
    void SetBox(NumberBox box, std::string utf8);
    void RowsToNthTag();
};

}  // namespace quendaris
