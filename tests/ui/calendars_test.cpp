// The calendars: the entry editor's date fields filled from one, by the
// keyboard as a user would, with Sundays and holidays marked; and the month
// overview, whose days list what the terminal's view of that day lists.
#include <QApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <QStyle>
#include <QtTest>
#include <functional>

#include "KeyboardSupport.h"
#include "TestSupport.h"
#include "core/common/Contrast.h"
#include "ui/mainwin/TMainForm.h"
#include "ui/mainwin/TMonthForm.h"
#include "ui/setup/DateCalendar.h"
#include "ui/setup/TSetUpForm.h"
#include "ui/shell/CalendarMarks.h"
#include "ui/shell/EntrySearchBar.h"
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

// A month with entries of every kind, some announced in advance, a period
// over the May holidays, a hidden one and a birthday; 8 May 2024 is a Wednesday.
void WriteMonth(const FolderFixture& folder)
{
    folder.WriteLines("Quendari.dat", {
                                          "24/05/20 03 1 歯医者",
                                          "24/05/20 03 1 歯医者",
                                          "24/05/31 05 1 提出",
                                          "@@/05/15 02 2 記念日",
                                          "@@/@@/25 05 3 給料日",
                                          "@@/@@/31 00 3 月末払い",
                                          "@@/@@/W4 00 4 ゴミ出し",
                                          "@@/@@/B2 00 5 第2月曜の会議",
                                          "@@/@@/F6 00 5 最後の金曜",
                                          "24/05/06 01 6 連休の旅行 ▼FROM▼24/05/01",
                                          "@@/12/25*00 2 隠したケーキ",
                                          "25/01/02 00 1 初詣",
                                      });
    folder.WriteBytes("Quendari.ini", "[INIT]\r\nDSPMESG=0\r\nBRTHDAY=96/05/10\r\n");
}

// The lines of `quendaris-cli --date DAY today` in the folder, as printed.
QStringList TerminalToday(const FolderFixture& folder, QDate day)
{
    QTemporaryDir home;
    QProcess cli;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), home.path());
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), home.path());
    cli.setProcessEnvironment(env);
    cli.start(QStringLiteral(QUENDARIS_CLI), {QStringLiteral("--dir"), QString::fromStdString(folder.Path()), QStringLiteral("--date"),
                                              day.toString(Qt::ISODate), QStringLiteral("today")});
    if (!cli.waitForFinished(20000)) return {QStringLiteral("(quendaris-cli did not finish)")};
    QStringList lines = QString::fromUtf8(cli.readAllStandardOutput()).split(QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    return lines;
}

bool Underlined(QCalendarWidget* c, QDate d) { return c->dateTextFormat(d).fontUnderline(); }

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

    void eachDayOfTheOverviewListsTheTerminalsViewOfItLessNotices()
    {
        FolderFixture folder;
        WriteMonth(folder);
        TestProgram t(folder, 2024y / 5 / 8);
        t.program.mainForm->FormActivate();
        TMonthForm& month = t.program.MonthForm();
        // Every day of May, and the first days of the next year, whose table and greetings differ.
        std::vector<QDate> days;
        for (QDate d(2024, 5, 1); d.month() == 5; d = d.addDays(1)) days.push_back(d);
        for (int d = 1; d <= 3; ++d) days.push_back(QDate(2025, 1, d));
        int notices = 0, lines = 0;
        for (const QDate& d : days) {
            QStringList expected;
            for (const QString& line : TerminalToday(folder, d)) {
                if (line.startsWith(Qu("[後"))) ++notices;
                else expected << line;
            }
            const QStringList listed = Texts(month.ListingOf(FromQDate(d)).rows);
            lines += int(listed.size());
            QVERIFY2(listed == expected, qPrintable(d.toString(Qt::ISODate) + ": " + listed.join(" | ") + "  /  " + expected.join(" | ")));
        }
        QVERIFY(notices > 10);  // there were notices to leave out
        QVERIFY(lines > 25);    // and lines to compare
    }

    void theOverviewMarksTheMonthAndOpensTheSetupWindowOnADay()
    {
        FolderFixture folder;
        WriteMonth(folder);
        TestProgram t(folder, 2024y / 5 / 8);
        TMainForm* main = t.program.mainForm;
        TSetUpForm* s = t.program.SetUpForm();
        QVERIFY(Activate(main));
        main->FormActivate();
        QCOMPARE(main->MonthButton->text(), Qu("月間(&M)"));

        // Alt+M opens it on this month, today chosen; the days are marked while it is idle.
        Press(Qt::Key_M, Qt::AltModifier);
        // A button's letter clicks it as the mouse does, a moment later.
        QTRY_VERIFY(t.program.monthForm && t.program.monthForm->isVisible());
        TMonthForm* month = t.program.monthForm;
        QVERIFY(!month->isModal());
        QCalendarWidget* c = month->Calendar;
        QCOMPARE(c->selectedDate(), QDate(2024, 5, 8));
        QCOMPARE(month->DayLabel->text(), Qu("2024年5月8日（水）　1件"));
        QCOMPARE(ListTexts(month->DayListBox), QStringList({Qu("ゴミ出し")}));
        QTRY_VERIFY(month->Marked());
        QVERIFY(Underlined(c, QDate(2024, 5, 20)));  // entries
        QVERIFY(Underlined(c, QDate(2024, 5, 3)));   // a holiday, which has its own colour too
        QCOMPARE(c->dateTextFormat(QDate(2024, 5, 3)).toolTip(), Qu("憲法記念日"));
        QVERIFY(!c->dateTextFormat(QDate(2024, 5, 20)).hasProperty(QTextFormat::ForegroundBrush));
        QVERIFY(!Underlined(c, QDate(2024, 5, 17)));  // nothing that day: only a notice of the 20th
        QVERIFY(!month->SetUpButton->isEnabled());

        // The keys move over the days and through the months.
        QTRY_VERIFY(QApplication::focusWidget() && c->isAncestorOf(QApplication::focusWidget()));
        PressTimes(Qt::Key_Down, 2);
        QCOMPARE(c->selectedDate(), QDate(2024, 5, 22));
        Press(Qt::Key_Up);
        Press(Qt::Key_Left);
        Press(Qt::Key_Left);
        QCOMPARE(month->DayLabel->text(), Qu("2024年5月13日（月）　1件"));
        QCOMPARE(ListTexts(month->DayListBox), QStringList({Qu("第2月曜の会議")}));
        Press(Qt::Key_PageDown);
        QCOMPARE(c->monthShown(), 6);
        QTRY_VERIFY(month->Marked());
        QVERIFY(Underlined(c, QDate(2024, 6, 5)));  // a Wednesday
        Press(Qt::Key_PageUp);
        QCOMPARE(c->monthShown(), 5);

        // Enter on a day without one-off entries does nothing; on one with some, the setup window opens on them.
        Press(Qt::Key_Return);
        QVERIFY(!s->isVisible());
        PressTimes(Qt::Key_Right, 7);
        QCOMPARE(c->selectedDate(), QDate(2024, 5, 20));
        QVERIFY(month->SetUpButton->isEnabled());
        Press(Qt::Key_Return);
        QTRY_VERIFY(s->isVisible());
        QCOMPARE(ListTexts(s->SchdListBox), QStringList({Qu("24/05/20 03 1 歯医者"), Qu("24/05/20 03 1 歯医者")}));
        QCOMPARE(ChosenRow(s->SchdListBox), 0);
        QVERIFY(!s->Editor().loaded);

        // A change of the store shows at once: the 17th gets an entry.
        s->SearchBar->Clear();
        s->SpeedButtonUCClick();
        s->MonthEdit->setText(QStringLiteral("5"));
        emit s->MonthEdit->textEdited(QStringLiteral("5"));
        s->DayEdit->setText(QStringLiteral("17"));
        emit s->DayEdit->textEdited(QStringLiteral("17"));
        s->InputEdit->setText(Qu("面談"));
        emit s->InputEdit->textEdited(Qu("面談"));
        s->RegSpeedButtonClick();
        QTRY_VERIFY(Underlined(c, QDate(2024, 5, 17)));
        s->hide();

        // The day changes while it is open: nothing waits for it to close.
        QVERIFY(t.program.MoveToNewDay(2024y / 6 / 1));
        QCOMPARE(t.program.state.today.date, 2024y / 6 / 1);
        QTRY_VERIFY(month->Marked());
        QVERIFY(Underlined(c, QDate(2024, 5, 17)));
        // Opened a second time it starts on the new day's month.
        month->close();
        QVERIFY(!month->isVisible());
        QTest::mouseClick(main->MonthButton, Qt::LeftButton);
        QVERIFY(month->isVisible());
        QCOMPARE(c->selectedDate(), QDate(2024, 6, 1));
        QCOMPARE(c->monthShown(), 6);
        month->close();
    }
};

QTEST_MAIN(CalendarsTest)
#include "calendars_test.moc"
