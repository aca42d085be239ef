#include "core/store/HolidayFile.h"

#include <map>

#include "core/common/Dialogs.h"
#include "core/common/FileRead.h"
#include "core/common/FullWidthDigits.h"
#include "core/common/Sjis.h"
#include "core/store/ScheduleLine.h"

namespace quendaris {

using namespace std::chrono;

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// "YYYY/M/D" with one or two digits for the month and the day.
bool IsListDate(std::string_view text)
{
    const size_t first = text.find('/'), second = text.find('/', first + 1);
    if (first != 4 || second == std::string_view::npos || text.find('/', second + 1) != std::string_view::npos) return false;
    const size_t monthDigits = second - first - 1, dayDigits = text.size() - second - 1;
    if (monthDigits < 1 || monthDigits > 2 || dayDigits < 1 || dayDigits > 2) return false;
    for (size_t i = 0; i < text.size(); ++i)
        if (i != first && i != second && !IsDigit(text[i])) return false;
    return true;
}

// Shift-JIS text without control characters: what a name or the header may hold.
bool IsPlainText(std::string_view text)
{
    for (const char c : text)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return false;
    // A byte that is no CP932 character is shown as U+FFFD, which CP932 itself never holds.
    return ToUtf8(text).find("\xEF\xBF\xBD") == std::string::npos;
}

// The 1-based line of the first byte above ASCII when the whole file is valid
// UTF-8 with such bytes: Japanese in Shift-JIS is practically never valid
// UTF-8, so such a file was saved in the wrong encoding. 0 otherwise.
size_t Utf8Line(std::string_view bytes)
{
    size_t firstHigh = std::string_view::npos;
    for (size_t at = 0; at < bytes.size();) {
        const Utf8Step step = NextUtf8(bytes, at);
        if (!step.valid) return 0;
        if (step.code >= 0x80 && firstHigh == std::string_view::npos) firstHigh = at;
        at += step.length;
    }
    if (firstHigh == std::string_view::npos) return 0;
    size_t line = 1;
    for (size_t i = 0; i < firstHigh; ++i) line += bytes[i] == '\n';
    return line;
}

std::string FullWidth(int number)
{
    MessageList unused;  // a number's digits are all digits
    return ToFullWidthDigits(std::to_string(number), unused);
}

class ListReader {
public:
    HolidayFile Read(std::string_view bytes)
    {
        file_.exists = true;
        if (bytes.empty()) return Refuse(1, "the file is empty; it must start with its header line", Sj("ファイルが空です"));
        if (const size_t line = Utf8Line(bytes))
            return Refuse(line, "the file is UTF-8; it must be Shift-JIS (CP932)", Sj("UTF-8で書かれています（シフトJISで保存してください）"));
        size_t lineNumber = 0;
        for (size_t at = 0; at < bytes.size();) {
            const size_t end = bytes.find('\n', at);
            std::string_view line = bytes.substr(at, end == std::string_view::npos ? std::string_view::npos : end - at);
            at = end == std::string_view::npos ? bytes.size() : end + 1;
            ++lineNumber;
            if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
            if (!Line(lineNumber, line)) return file_;
            // A list cut short can still end in a line that reads well, in the middle of a name.
            if (end == std::string_view::npos)
                return Refuse(lineNumber, "the last line has no line end; the file may be cut short", Sj("最後の行が途中で切れています"));
        }
        if (held_.empty()) return Refuse(lineNumber + 1, "no holidays after the header", Sj("祝日が一つもありません"));
        return Whole();
    }

private:
    HolidayFile& Refuse(size_t line, std::string reason, std::string reasonJa)
    {
        file_.years.clear();
        file_.problem = HolidayFileProblem{line, std::move(reason), std::move(reasonJa)};
        return file_;
    }

    // Takes one line; false when it refused the file.
    bool Line(size_t number, std::string_view line)
    {
        if (number == 1) {
            if (line.empty() || IsDigit(line[0])) {
                Refuse(1, "the first line must be the header, not a holiday", Sj("１行目が見出しではありません"));
                return false;
            }
            if (!IsPlainText(line)) {
                Refuse(1, "the header is not plain Shift-JIS text", Sj("見出しにシフトJISでない文字があります"));
                return false;
            }
            return true;
        }
        if (line.empty()) return true;  // a blank line says nothing
        const size_t comma = line.find(',');
        const std::string_view dateText = line.substr(0, comma);
        const std::string_view name = comma == std::string_view::npos ? std::string_view{} : line.substr(comma + 1);
        if (comma == std::string_view::npos || !IsListDate(dateText) || name.empty() || name.find(',') != std::string_view::npos) {
            Refuse(number, "not a line of the form YYYY/M/D,name", Sj("「年/月/日,名称」の形ではありません"));
            return false;
        }
        const auto date = ReadDate(dateText);
        if (!date) {
            Refuse(number, "no such date", Sj("ありえない日付です"));
            return false;
        }
        const int year = int(date->year());
        if (!IsHolidayYear(year)) {
            Refuse(number, "a year outside 1949-2099", Sj("１９４９年～２０９９年の外の日付です"));
            return false;
        }
        if (!IsPlainText(name)) {
            Refuse(number, "the name is not plain Shift-JIS text", Sj("名称にシフトJISでない文字があります"));
            return false;
        }
        if (previous_ && sys_days{*date} <= *previous_) {
            Refuse(number, "not later than the date on the line before", Sj("前の行より後の日付ではありません"));
            return false;
        }
        previous_ = sys_days{*date};
        held_[year].push_back({*date, std::string(name)});
        auto [lines, fresh] = lines_.try_emplace(year, number, number);
        if (!fresh) lines->second.second = number;
        return true;
    }

    // Every year from the first to the last must be there in full.
    HolidayFile& Whole()
    {
        const int first = held_.begin()->first, last = held_.rbegin()->first;
        for (int year = first; year <= last; ++year) {
            const auto days = held_.find(year);
            if (days == held_.end()) {
                const size_t next = lines_.upper_bound(year)->second.first;
                return Refuse(next, "no holidays for " + std::to_string(year) + ", a year inside the list",
                              FullWidth(year) + Sj("年の祝日がありません"));
            }
            const auto has = [&](unsigned m, unsigned d) {
                for (const Holiday& h : days->second)
                    if (h.date == year_month_day{std::chrono::year{year}, month{m}, day{d}}) return true;
                return false;
            };
            const auto [firstLine, lastLine] = lines_[year];
            if (!has(1, 1))
                return Refuse(firstLine, std::to_string(year) + " is not whole: no holiday on 1/1",
                              FullWidth(year) + Sj("年の祝日が欠けています（１月１日がありません）"));
            // A list cut short at a line's end still ends before the year's last holiday
            // (23 November, or the day off after it when it falls on a Sunday).
            const year_month_day end = LawHolidays(year).back().date, listed = days->second.back().date;
            if (sys_days{listed} < sys_days{end}) {
                const std::string m = std::to_string(unsigned(end.month())), d = std::to_string(unsigned(end.day()));
                MessageList unused;
                return Refuse(lastLine, std::to_string(year) + " is not whole: it ends before " + m + "/" + d,
                              FullWidth(year) + Sj("年の祝日が欠けています（") + ToFullWidthDigits(m, unused) + Sj("月") +
                                  ToFullWidthDigits(d, unused) + Sj("日の分まであるはずです）"));
            }
        }
        file_.years = std::move(held_);
        return file_;
    }

    HolidayFile file_;
    std::map<int, std::vector<Holiday>> held_;
    std::map<int, std::pair<size_t, size_t>> lines_;  // each year's first and last line
    std::optional<sys_days> previous_;
};

}  // namespace

HolidayFile ParseHolidayFile(std::string_view bytes) { return ListReader().Read(bytes); }

HolidayFile ReadHolidayFile(const std::string& path)
{
    std::string bytes;
    const FileReadResult read = ReadRegularFile(path, [&](std::string_view chunk) { bytes.append(chunk); }, kMaxHolidayFileBytes);
    if (!read.exists) return {};
    if (read.error) {
        HolidayFile file;
        file.exists = true;
        // The reason alone: which file it is goes without saying where it is told.
        std::string reason = *read.error;
        if (reason.starts_with(path + ": ")) reason.erase(0, path.size() + 2);
        file.problem = HolidayFileProblem{0, reason, EncodeCp932(reason).value_or(Sj(reason))};
        return file;
    }
    return ParseHolidayFile(bytes);
}

std::string HolidayFileMessage(const HolidayFileProblem& problem)
{
    const std::string where = Sj("祝日の一覧ファイル ") + std::string(kHolidayFileName);
    const std::string what = problem.line == 0 ? where + Sj(" を読めません：")
                                               : where + Sj(" の") + FullWidth(int(problem.line)) + Sj("行目：");
    // The message box parts lines at a carriage return alone.
    return what + problem.reasonJa + "\r" + Sj("祝日は計算で求めたものを表示します。");
}

HolidayCalendar LoadHolidayCalendar(const std::string& folderWithSlash)
{
    return HolidayCalendar(ReadHolidayFile(folderWithSlash + std::string(kHolidayFileName)));
}

}  // namespace quendaris
