// Closing the main window: the past-entries question, the window places, and
// the question window itself, driven as a user would on the offscreen platform.
#include <QFile>
#include <QScreen>
#include <QTimer>
#include <QtTest>
#include <functional>

#include "TestSupport.h"
#include "core/store/DataFile.h"
#include "ui/dialogs/TListForm.h"
#include "ui/mainwin/TMainForm.h"
#include "ui/setup/TSetUpForm.h"
#include "ui/shell/Fonts.h"
#include "ui/shell/Geometry.h"
#include "ui/shell/QtText.h"

using namespace quendaris;
using namespace quendaris::testing;
using namespace std::chrono;

namespace {

const std::vector<std::string> kSchedule = {
    "24/05/07 00 1 歯医者",
    "@@/@@/W4 00 4 ゴミ出し",
    "24/05/09 00 1 会議",
    "24/04/01 00 6 旅行 ▼FROM▼24/03/30",
};

// Returns "<missing>" rather than an empty string when the file cannot be opened, so a comparison
// tells an absent file from an empty one.
std::string ReadBytes(const std::string& path)
{
    QFile f(QString::fromStdString(path));
    if (!f.open(QIODevice::ReadOnly)) return "<missing>";
    return f.readAll().toStdString();
}

// What the question window showed, captured while it was open.
struct Seen {
    bool shown = false;
    QString caption, question;
    QStringList lines;
    bool centred = false;
};

// Once the question window is up, records it and lets `act` close it.
void WhenAsked(TListForm* form, Seen& seen, std::function<void(TListForm*)> act)
{
    // The timer is a child of the form, so it lives as long as the form does. If the question
    // never appears, as in the empty-schedule test, it just keeps polling. `seen` is captured by
    // reference and must outlive every tick.
    auto* poll = new QTimer(form);
    QObject::connect(poll, &QTimer::timeout, form, [form, &seen, act, poll] {
        // The main window's close waits on the question, so this slot runs inside that wait. Ticks
        // before the window is up do nothing.
        if (!form->isVisible()) return;
        // deleteLater rather than delete, because the timer is still emitting this timeout. The
        // deletion also makes the capture happen once.
        poll->deleteLater();
        seen.shown = true;
        seen.caption = form->windowTitle();
        seen.question = form->WarnPanel->text();
        seen.lines = ListTexts(form->LastListBox);
        // Compares centres with a one-pixel tolerance. QRect::center rounds down, so a window of
        // odd width can sit half a pixel off the screen's centre.
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        seen.centred = qAbs(form->frameGeometry().center().x() - screen.center().x()) <= 1 &&
                       qAbs(form->frameGeometry().center().y() - screen.center().y()) <= 1;
        // The act runs last, so every field is read before the window closes and empties its list.
        act(form);
    });
    poll->start(10);
}

// The keys of the settings file, in file order, as "KEY=value".
QStringList IniLines(const FolderFixture& folder)
{
    // Splits on CRLF and skips empty parts, so the file's final CRLF adds no empty entry. A
    // missing file yields the single line "<missing>".
    return QString::fromStdString(ReadBytes(folder.Path() + "Quendari.ini")).split("\r\n", Qt::SkipEmptyParts);
}

}  // namespace

class ClosingTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        InstallFontSubstitutions();
        QVERIFY(InstallJapaneseTexts());
    }

    void anEmptyScheduleClosesAtOnceAndNoSettingsFileIsCreated()
    {
        FolderFixture folder;
        TestProgram t(folder, 2024y / 5 / 8);
        TMainForm* f = t.program.mainForm;
        f->show();
        Seen seen;
        // If the question did appear, pressing back would keep the main window open. So an
        // unexpected question would fail the visibility check as well as the `seen.shown` check.
        WhenAsked(t.program.ListForm(), seen, [](TListForm* l) { l->CansSpeedButtonClick(); });
        QTest::mouseClick(f->OkButton, Qt::LeftButton);
        QVERIFY(!f->isVisible());
        QVERIFY(!seen.shown);
        QVERIFY(!QFile::exists(QString::fromStdString(folder.Path() + "Quendari.ini")));
        QVERIFY(t.dialogs.informs.empty() && t.dialogs.errors.empty());
    }

    void theQuestionListsThePastLinesAndItsButtonsDecide()
    {
        // `closes` says whether the main window goes away. `removed` says whether the past lines
        // leave the data file and go to the history file.
        struct Case {
            const char* name;
            std::function<void(TListForm*)> act;
            bool closes;
            bool removed;
        };
        const Case cases[] = {
            {"delete", [](TListForm* l) { QTest::mouseClick(l->DelSpeedButton, Qt::LeftButton); }, true, true},
            {"keep", [](TListForm* l) { QTest::mouseClick(l->NoSpeedButton, Qt::LeftButton); }, true, false},
            {"back", [](TListForm* l) { QTest::mouseClick(l->CansSpeedButton, Qt::LeftButton); }, false, false},
            {"title bar", [](TListForm* l) { l->close(); }, false, false},
            {"escape", [](TListForm* l) { QTest::keyClick(l, Qt::Key_Escape); }, false, false},
        };
        for (const auto& c : cases) {
            // Each case gets a fresh folder, because deleting rewrites the data file and creates
            // the history file.
            FolderFixture folder;
            folder.WriteLines("Quendari.dat", kSchedule);
            folder.WriteBytes("Quendari.ini", "[INIT]\r\nSAVEHIS=1\r\nDSPMESG=0\r\n");
            const std::string before = ReadBytes(folder.Path() + "Quendari.dat");
            TestProgram t(folder, 2024y / 5 / 8);
            TMainForm* f = t.program.mainForm;
            f->show();
            Seen seen;
            WhenAsked(t.program.ListForm(), seen, c.act);
            f->close();

            QVERIFY2(seen.shown, c.name);
            QCOMPARE(seen.caption, Qu("過ぎた予定の処理は？"));
            QCOMPARE(seen.question, Qu("古い予定が 2 件残っています．削除しますか？"));
            // With today at 2024-05-08, only the period ending 24/04/01 and the 24/05/07 one-off
            // are past. The weekly entry and the 9th stay, which gives the count of 2.
            QCOMPARE(seen.lines, QStringList({Qu("24/04/01 00 6 旅行 ▼FROM▼24/03/30"), Qu("24/05/07 00 1 歯医者")}));
            QVERIFY2(seen.centred, c.name);
            QVERIFY2(t.program.ListForm()->Lines().empty(), c.name);  // emptied however it closed
            QCOMPARE(f->isVisible(), !c.closes);

            const std::string after = ReadBytes(folder.Path() + "Quendari.dat");
            if (c.removed) {
                // The two remaining lines come back in this order: the 9th first, then the weekly
                // entry.
                QCOMPARE(after, Sj("24/05/09 00 1 会議\r\n@@/@@/W4 00 4 ゴミ出し\r\n"));
                QCOMPARE(ReadBytes(folder.Path() + "Quendari.his"),
                         Sj("24/04/01 00 6 旅行 ▼FROM▼24/03/30\r\n24/05/07 00 1 歯医者\r\n"));
            } else {
                QCOMPARE(after, before);
                QVERIFY(!QFile::exists(QString::fromStdString(folder.Path() + "Quendari.his")));
                // All four entries are still in memory, not only in the file.
                QCOMPARE(t.program.state.schedule.size(), size_t(4));
            }
            // The places are written whatever the answer.
            QVERIFY2(IniLines(folder).contains("HPOS001=" + QString::number(t.program.SetUpForm()->frameGeometry().left())), c.name);
            f->hide();
        }
    }

    // The three answers look like buttons before the focus reaches them: each
    // draws a frame of its own, where a flat button would show the window behind it.
    void theQuestionsButtonsLookLikeButtons()
    {
        FolderFixture folder;
        TestProgram t(folder, 2024y / 5 / 8);
        TListForm* l = t.program.ListForm();
        l->show();
        // Focus goes to the list, so none of the three buttons draws a focus frame and only its
        // own face is measured.
        l->LastListBox->setFocus();
        for (QToolButton* b : {l->DelSpeedButton, l->NoSpeedButton, l->CansSpeedButton}) {
            QVERIFY(!b->hasFocus());
            const QImage face = b->grab().toImage();
            const QColor window = l->palette().color(QPalette::Window);
            const int y = face.height() / 2;
            // Only the first two pixels of the middle row are checked. Either one differing from
            // the window colour shows that an edge is drawn.
            QVERIFY2(QColor(face.pixel(0, y)) != window || QColor(face.pixel(1, y)) != window, qPrintable(b->text()));
        }
        l->hide();
    }

    void aFailedHistoryAppendKeepsTheProgramOpenAndEveryLine()
    {
        FolderFixture folder;
        folder.WriteLines("Quendari.dat", kSchedule);
        // A directory with the history file's name makes the append fail.
        QDir(QString::fromStdString(folder.Path())).mkdir("Quendari.his");
        folder.WriteBytes("Quendari.ini", "[INIT]\r\nSAVEHIS=1\r\nCLNAUTO=1\r\nDSPMESG=0\r\n");
        const std::string before = ReadBytes(folder.Path() + "Quendari.dat");
        TestProgram t(folder, 2024y / 5 / 8);
        TMainForm* f = t.program.mainForm;
        f->show();
        // The close is refused. Exactly one error names the history file, and the data file and
        // the schedule keep all four lines.
        QVERIFY(!f->FormCloseQuery());
        QCOMPARE(t.dialogs.errors.size(), size_t(1));
        QVERIFY(QString::fromStdString(t.dialogs.errors[0]).contains("Quendari.his"));
        QCOMPARE(t.program.state.schedule.size(), size_t(4));
        QCOMPARE(ReadBytes(folder.Path() + "Quendari.dat"), before);
        f->hide();
    }

    void theSixPlacesAreWrittenInOrderAndTheWindowReopensThere()
    {
        FolderFixture folder;
        folder.WriteBytes("Quendari.ini", "[INIT]\r\nDSPMESG=0\r\n");
        {
            TestProgram t(folder, 2024y / 5 / 8);
            TMainForm* f = t.program.mainForm;
            f->show();
            QVERIFY(QTest::qWaitForWindowExposed(f));
            QTest::qWait(100);  // the frame correction after the first show
            // Sets the outer size, so the frame measures 640 by 330, as the reopened window is
            // checked against.
            SetOuterSize(f, 640, 330);
            f->move(120, 90);
            t.program.SetUpForm()->move(30, 40);
            QVERIFY(f->FormCloseQuery());
            // The main window's size comes first, vertical before horizontal. Then come the
            // positions of the main window (000) and the setup window (001), each vertical before
            // horizontal.
            QCOMPARE(IniLines(folder), QStringList({"[INIT]", "DSPMESG=0", "VSIZE00=330", "HSIZE00=640", "VPOS000=90",
                                                    "HPOS000=120", "VPOS001=40", "HPOS001=30"}));
            f->hide();
        }
        // A new program on the same folder, a day later, must place both windows from those keys.
        TestProgram again(folder, 2024y / 5 / 9);
        TMainForm* f = again.program.mainForm;
        f->show();
        QVERIFY(QTest::qWaitForWindowExposed(f));
        QTest::qWait(100);
        QCOMPARE(f->frameGeometry(), QRect(120, 90, 640, 330));
        QCOMPARE(again.program.SetUpForm()->frameGeometry().topLeft(), QPoint(30, 40));
        f->hide();
    }

    void aSettingsFileThatCannotBeWrittenIsReportedOnceAndTheCloseGoesOn()
    {
        FolderFixture folder;
        folder.WriteBytes("Quendari.ini", "[INIT]\r\nDSPMESG=0\r\n");
        const QString ini = QString::fromStdString(folder.Path() + "Quendari.ini");
        // Owner-read only, so writing the settings file fails while reading it still works.
        QFile::setPermissions(ini, QFileDevice::ReadOwner);
        TestProgram t(folder, 2024y / 5 / 8);
        TMainForm* f = t.program.mainForm;
        f->show();
        f->close();
        // The failed save does not stop the close.
        QVERIFY(!f->isVisible());
        // The fixed message, then the system's reason naming the file.
        QCOMPARE(t.dialogs.informs, std::vector<std::string>{"ディスクの書き込み不良が原因で設定の保存に失敗しました\r" +
                                                             ini.toStdString() + ": Permission denied"});
        // The settings file keeps its old bytes; nothing is partly written.
        QCOMPARE(ReadBytes(ini.toStdString()), std::string("[INIT]\r\nDSPMESG=0\r\n"));
        // Write permission is given back once the test is done with the file.
        QFile::setPermissions(ini, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }
};

QTEST_MAIN(ClosingTest)
#include "closing_test.moc"
