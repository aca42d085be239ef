#include "core/eval/DayNotification.h"

#include <algorithm>

#include "core/common/Sjis.h"
#include "core/eval/Calendar.h"
#include "core/eval/TodayView.h"

namespace quendaris {

DayNotice BuildDayNotification(const ViewInputs& in, size_t maxLines)
{
    // No earlier list: a view that keeps its old lines (an empty or malformed
    // schedule) then lists nothing, and there is nothing to tell.
    static const std::vector<ViewRow> none;
    const ViewResult view = BuildTodayList({in.schedule, in.today, in.settings, in.builtIns, in.clock, none, in.holidays, in.calendar});
    DayNotice notice;
    notice.messages = AllMessages(view);
    if (view.rows.empty()) return notice;

    // Digits can always be made full-width here, so nothing is ever said.
    MessageList unused;
    DayNotification n;
    n.title = TodayHeadingText(MakeLocalTime(in.today.date), unused);
    n.body = Sj("予定は ") + ToFullWidthDigits(std::to_string(view.rows.size()), unused) + Sj(" 件です．");
    const size_t shown = std::min(maxLines, view.rows.size());
    for (size_t i = 0; i < shown; ++i) n.body += '\n' + view.rows[i].text;
    if (shown < view.rows.size())
        n.body += '\n' + Sj("ほか ") + ToFullWidthDigits(std::to_string(view.rows.size() - shown), unused) + Sj(" 件");
    notice.notification = std::move(n);
    return notice;
}

}  // namespace quendaris
