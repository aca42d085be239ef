// The calendars: the entry editor's date fields filled from one, by the
// keyboard as a user would, with Sundays and holidays marked.
#include <QApplication>
#include <QStyle>
#include <QtTest>
#include <functional>

#include "KeyboardSupport.h"
#include "TestSupport.h"
#include "core/common/Contrast.h"
#include "ui/mainwin/TMainForm.h"
#include "ui/setup/DateCalendar.h"
#include "ui/setup/TSetUpForm.h"
#include "ui/shell/Fonts.h"
#include "ui/shell/QtText.h"

using namespace quendaris;
using namespace quendaris::testing;
using namespace std::chrono;

namespace {

using Started = SetupPageStarted;

// The box's text as the user types it in (Japanese as the input method commits it).
void Type(QLineEdit* edit, const QString& text)
{
    edit->setFocus(Qt::TabFocusReason);
    edit->selectAll();
    QInputMethodEvent commit;
    commit.setCommitString(text);
    QCoreApplication::sendEvent(edit, &commit);
}

}  // namespace

class CalendarsTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        InstallFontSubstitutions();
        QVERIFY(InstallJapaneseTexts());
    }

    void aDayChosenFromTheCalendarFillsTheFieldsAsTypingWould()
    {
        FolderFixture folder;
        folder.WriteLines("Quendari.dat", {"@@/@@/W4 00 4 ゴミ出し"});
        folder.WriteBytes("Quendari.ini", "[INIT]\r\nDSPMESG=0\r\n");
        Started run(folder);
        QVERIFY(run.ok);
        TSetUpForm* s = run.s;
        QVERIFY(!s->CalendarButton->isEnabled());  // at rest no date is asked for

        // What the calendar showed as it opened; then the user's keys there.
        struct Seen {
            QString title, day;
            QDate opened;
        } seen;
        QList<int> keys;
        run.t.program.showModal = [&](QDialog& d) {
            auto* calendar = qobject_cast<DateCalendar*>(&d);
            QVERIFY(calendar);
            d.show();
            QVERIFY(Activate(&d));
            seen = {d.windowTitle(), calendar->DayLabel->text(), calendar->Calendar->selectedDate()};
            // The keys go to the days at once.
            QTRY_VERIFY(QApplication::focusWidget() && calendar->Calendar->isAncestorOf(QApplication::focusWidget()));
            for (int key : keys) Press(key);
        };
        const struct {
            const char* name;
            std::function<void()> open;  // the kind chosen, the fields typed, the calendar opened
            QList<int> keys;
            const char* title;
            QDate opened;
            const char* day;
            std::function<QString()> field;  // what the field shows afterwards
            const char* filled;
        } cases[] = {
            {"one-off by Alt+Down in the month box",
             [&] {
                 s->SpeedButtonUCClick();
                 QCOMPARE(Focused(), s->MonthEdit);
                 Press(Qt::Key_Down, Qt::AltModifier);
             },
             {Qt::Key_Right, Qt::Key_Right, Qt::Key_PageDown, Qt::Key_Return}, "カレンダー（日付）", QDate(2024, 5, 8),
             "2024年5月8日（水）", [&] { return s->YearEdit->text() + "/" + s->MonthEdit->text() + "/" + s->DayEdit->text(); }, "24/06/10"},
            {"Escape leaves the boxes as typed",
             [&] {
                 s->SpeedButtonUCClick();
                 Type(s->MonthEdit, "12");
                 Type(s->DayEdit, "31");
                 Press(Qt::Key_F4);
             },
             {Qt::Key_Left, Qt::Key_Escape}, "カレンダー（日付）", QDate(2024, 12, 31), "2024年12月31日（火）",
             [&] { return s->YearEdit->text() + "/" + s->MonthEdit->text() + "/" + s->DayEdit->text(); }, "24/12/31"},
            {"yearly by its button, opening on the typed day",
             [&] {
                 s->SpeedButtonCYClick();
                 Type(s->MonthEdit, "2");
                 Type(s->DayEdit, "29");
                 s->CalendarButton->setFocus(Qt::TabFocusReason);
                 Press(Qt::Key_Space);
             },
             {Qt::Key_Down, Qt::Key_Return}, "カレンダー（日付）", QDate(2024, 2, 29), "2024年2月29日（木）",
             [&] { return s->YearEdit->text() + "/" + s->MonthEdit->text() + "/" + s->DayEdit->text(); }, "/03/07"},
            {"the period's start by F4, a holiday named",
             [&] {
                 s->SpeedButtonPeriodClick();
                 s->MaskEditPeriod->setFocus(Qt::TabFocusReason);
                 Press(Qt::Key_F4);
             },
             {Qt::Key_Left, Qt::Key_Left, Qt::Key_Left, Qt::Key_Left, Qt::Key_Left, Qt::Key_Return}, "カレンダー（開始日）",
             QDate(2024, 5, 8), "2024年5月8日（水）", [&] { return s->MaskEditPeriod->displayText(); }, "24/05/03"},
        };
        for (const auto& c : cases) {
            const QString name = QString::fromUtf8(c.name);
            keys = c.keys;
            seen = {};
            c.open();
            QVERIFY2(seen.title == Qu(c.title), qPrintable(name + ": " + seen.title));
            QCOMPARE(seen.opened, c.opened);
            QCOMPARE(seen.day, Qu(c.day));
            QVERIFY2(c.field() == Qu(c.filled), qPrintable(name + ": " + c.field()));
            QVERIFY(!QApplication::activeModalWidget());
        }

        // The period's start and end as chosen, stored as typing them stores them.
        // The start typed before stays until クリア; then the calendar opens on today.
        s->SpeedButtonPeriodClick();
        s->SpeedButtonCansClick();
        keys = {Qt::Key_Left, Qt::Key_Return};
        s->PeriodCalendarButton->click();
        keys = {Qt::Key_Right, Qt::Key_Right, Qt::Key_Return};
        s->CalendarButton->click();
        Type(s->InputEdit, Qu("出張"));
        s->RegSpeedButtonClick();
        QCOMPARE(ListTexts(s->SchdListBox).at(0), Qu("24/05/10 00 6 出張 ▼FROM▼24/05/07"));
    }

    void theCalendarMarksSundaysAndHolidaysReadably()
    {
        FolderFixture folder;
        folder.WriteBytes("Quendari.ini", "[INIT]\r\nDSPMESG=0\r\n");
        TestProgram t(folder, 2024y / 5 / 8);
        for (const bool dark : {false, true}) {
            QApplication::setPalette(dark ? QPalette(QColor(49, 54, 59)) : QApplication::style()->standardPalette());
            DateCalendar calendar(t.program.state.holidays, nullptr);
            calendar.Open(2024y / 5 / 8, Qu("日付"));
            QCalendarWidget* c = calendar.Calendar;
            const QColor base = c->palette().color(QPalette::Base);
            const auto readable = [&](const QColor& colour) {
                return ContrastRatio({colour.red(), colour.green(), colour.blue()}, {base.red(), base.green(), base.blue()}) >= 4.5;
            };
            const QTextCharFormat holiday = c->dateTextFormat(QDate(2024, 5, 3));
            QCOMPARE(holiday.toolTip(), Qu("憲法記念日"));
            QVERIFY(readable(holiday.foreground().color()));
            QVERIFY(holiday.foreground().color().red() > holiday.foreground().color().green());
            QVERIFY(readable(c->weekdayTextFormat(Qt::Sunday).foreground().color()));
            QVERIFY(readable(c->weekdayTextFormat(Qt::Saturday).foreground().color()));
            QVERIFY(!c->dateTextFormat(QDate(2024, 5, 8)).hasProperty(QTextFormat::ForegroundBrush));
            // A page of another year is marked as it is shown: 1 January 2030.
            c->setCurrentPage(2030, 1);
            QCOMPARE(c->dateTextFormat(QDate(2030, 1, 1)).toolTip(), Qu("元日"));
            QCOMPARE(c->firstDayOfWeek(), Qt::Sunday);
        }
        QApplication::setPalette(QApplication::style()->standardPalette());
    }
};

QTEST_MAIN(CalendarsTest)
#include "calendars_test.moc"
