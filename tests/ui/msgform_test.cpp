// The message window: the greeting at the first activation and the biorhythm marks.
#include <QTextLayout>
#include <QtTest>

#include "TestSupport.h"
#include "core/greeting/Greeting.h"
#include "ui/greeting/TMsgForm.h"
#include "ui/mainwin/TMainForm.h"
#include "ui/shell/Colours.h"
#include "ui/shell/Fonts.h"
#include "ui/shell/Geometry.h"
#include "ui/shell/QtText.h"

using namespace quendaris;
using namespace quendaris::testing;
using namespace std::chrono;

namespace {

// The same text the main window gives on its first activation with an empty schedule.
const char* const kEmptyMessage = "スケジュールが空です．「スケジュールの登録」画面で確認してください.";

// Two null pixmaps count as equal, so the no-mark case compares a null pixmap. Otherwise the
// pictures are compared pixel by pixel through QImage.
bool SamePicture(const QLabel* image, const QPixmap& picture)
{
    const QPixmap shown = image->pixmap();
    if (shown.isNull() || picture.isNull()) return shown.isNull() && picture.isNull();
    return shown.toImage() == picture.toImage();
}

}  // namespace

class MsgFormTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { InstallFontSubstitutions(); }

    void greetsOnceAfterTheViewsOwnMessages()
    {
        FolderFixture folder;
        // Settings without a data file, and tone 0 for the greeting.
        folder.WriteLines("Quendari.ini", {"[INIT]", "USEMESG=0"});
        // The clock stands at 20:00, the last two arguments being hour and minute.
        TestProgram t(folder, 2024y / 5 / 8, 20, 0);
        size_t informsBeforeGreeting = 0;
        // The modal hook records the window's title. It also notes how many messages were already
        // recorded when the greeting opened.
        t.program.showModal = [&](QDialog& d) {
            t.modals.push_back(d.windowTitle());
            informsBeforeGreeting = t.dialogs.informs.size();
        };
        t.program.mainForm->FormActivate();
        QCOMPARE(t.modals, std::vector<QString>{Qu("あなたにメッセージ")});
        // One message before the greeting: the empty-schedule notice comes first.
        QCOMPARE(informsBeforeGreeting, size_t(1));
        QCOMPARE(t.dialogs.informs, std::vector<std::string>{kEmptyMessage});
        QCOMPARE(t.program.MsgForm()->MsgLabel->text(), Qu("こんばんは～、20時00分です．今日の予定はないですよ．"));

        t.program.mainForm->FormActivate();  // e.g. back from the setup window
        // A second activation must not greet again.
        QCOMPARE(t.modals.size(), size_t(1));
    }

    void countsEveryLineOfTodaysView()
    {
        // Children's Day: two built-in events, one entry and the birthday line.
        FolderFixture folder;
        folder.WriteLines("Quendari.dat", {"24/05/05 00 1 旅行", "24/05/06 00 1 明日"});
        // The birthday falls on the day, so a birthday line is added to today's view.
        folder.WriteLines("Quendari.ini", {"[INIT]", "USEMESG=0", "BRTHDAY=96/05/05"});
        TestProgram t(folder, 2024y / 5 / 5, 9, 5);
        t.program.mainForm->FormActivate();
        QCOMPARE(t.program.mainForm->Rows().size(), size_t(4));
        // The count in the greeting is the view's row count, 4, written in full-width digits.
        QCOMPARE(t.program.MsgForm()->MsgLabel->text(), Qu("おはよっ！ 09時05分です．今日は予定が ４ 件ですよ．確認してね．"));
    }

    void toneAndSwitchChooseTheGreeting_data()
    {
        QTest::addColumn<QString>("dspmesg");
        QTest::addColumn<int>("usemesg");
        QTest::addColumn<bool>("greets");
        QTest::newRow("friendly") << "1" << 0 << true;
        QTest::newRow("normal") << "1" << 1 << true;
        QTest::newRow("businesslike") << "1" << 2 << true;
        // Tones outside 0 to 2 give no greeting, like the switch turned off.
        QTest::newRow("tone 3 from a hand-edited file") << "1" << 3 << false;
        QTest::newRow("tone -1") << "1" << -1 << false;
        QTest::newRow("greeting switched off") << "0" << 1 << false;
    }

    void toneAndSwitchChooseTheGreeting()
    {
        QFETCH(QString, dspmesg);
        QFETCH(int, usemesg);
        QFETCH(bool, greets);
        FolderFixture folder;
        folder.WriteLines("Quendari.dat", {"24/05/08 00 1 歯医者"});
        // ONEVENT=1 leaves the built-in events out, so today's view holds only the one entry.
        folder.WriteLines("Quendari.ini",
                          {"[INIT]", "ONEVENT=1", "DSPMESG=" + dspmesg.toStdString(), "USEMESG=" + std::to_string(usemesg)});
        TestProgram t(folder, 2024y / 5 / 8, 14, 30);
        t.program.mainForm->FormActivate();
        QCOMPARE(t.modals.size(), size_t(greets ? 1 : 0));
        // The expected text comes from the same GreetingText function, with a count of 1 for that
        // entry.
        if (greets) QCOMPARE(t.program.MsgForm()->MsgLabel->text(), Qs(*GreetingText(usemesg, t.clock.Now(), 1)));
    }

    void layoutAndPlacement()
    {
        FolderFixture folder;
        TestProgram t(folder, 2024y / 5 / 8);
        TMsgForm* m = t.program.MsgForm();
        // The window's inner size is fixed at 346×153.
        QCOMPARE(m->size(), QSize(346, 153));
        QVERIFY(m->windowFlags() & Qt::WindowStaysOnTopHint);
        QVERIFY(!(m->windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
        // The window opens at a fixed offset of (220, 180) from the main window's position.
        QCOMPARE(m->pos(), t.program.mainForm->pos() + QPoint(220, 180));

        const QList<QPair<QWidget*, QRect>> places = {
            {m->BackPanel, {12, 10, 323, 63}}, {m->MsgLabel, {10, 8, 303, 49}},    {m->OkButton, {238, 82, 77, 21}},
            {m->BioPImage, {33, 82, 37, 37}},  {m->BioSImage, {97, 82, 37, 37}},   {m->BioIImage, {161, 82, 37, 37}},
            {m->Panel1, {24, 122, 49, 21}},    {m->Panel2, {88, 122, 49, 21}},     {m->Panel3, {152, 122, 49, 21}},
            {m->TitleLabel, {240, 110, 73, 15}}, {m->Label2, {216, 122, 121, 23}},
        };
        // Each geometry is relative to the widget's parent, so MsgLabel at (10, 8) lies inside
        // BackPanel.
        for (const auto& [w, place] : places) QCOMPARE(w->geometry(), place);

        QCOMPARE(m->BackPanel->palette().color(QPalette::Window), QColor(0, 255, 255));
        QCOMPARE(m->BackPanel->frameShadow(), QFrame::Sunken);
        QVERIFY(m->MsgLabel->wordWrap());
        QVERIFY(m->MsgLabel->font().bold());
        QCOMPARE(m->MsgLabel->font().pixelSize(), 13);
        QCOMPARE(m->OkButton->text(), QStringLiteral("OK"));
        const QList<std::tuple<QLabel*, QString, QColor>> captions = {
            {m->Panel1, Qu("身体"), kTextFuchsia},
            {m->Panel2, Qu("感情"), QColor(0, 0, 255)},
            {m->Panel3, Qu("知性"), kTextGreen},
            {m->TitleLabel, Qu("今日の"), QColor(Qt::black)},
            {m->Label2, QStringLiteral("Biorhythm"), QColor(0, 0, 255)},
        };
        for (const auto& [label, text, colour] : captions) {
            QCOMPARE(label->text(), text);
            QVERIFY(label->font().bold());
            QCOMPARE(label->palette().color(QPalette::WindowText), colour);
        }
        QCOMPARE(QFontInfo(m->TitleLabel->font()).family(), QStringLiteral("IPAGothic"));
        QCOMPARE(m->Label2->font().pixelSize(), 20);
    }

    // The longest texts of each tone still fit the label's three lines, a
    // count is never cut in two at a line's end, and the label holds the
    // greeting's own words (what a screen reader is given), nothing added.
    void greetingsAreReadable()
    {
        FolderFixture folder;
        TestProgram t(folder, 2024y / 5 / 8);
        TMsgForm* m = t.program.MsgForm();
        QLabel* label = m->MsgLabel;
        const QString digits = Qu("０１２３４５６７８９");
        // Every tone at every hour, at minute 59. Counts of 11 and 999 give two- and three-digit
        // numbers.
        for (int tone : {0, 1, 2}) {
            for (int hour = 0; hour < 24; ++hour) {
                for (size_t count : {11, 999}) {
                    const std::string greeting = *GreetingText(tone, MakeLocalTime(2024y / 5 / 8, hour, 59), count);
                    m->SetGreetingText(greeting);
                    const QString text = label->text();
                    QCOMPARE(text, Qs(greeting));
                    QTextLayout layout(text, label->font());
                    // LayOutGreeting breaks the text at the label's width, as the label itself
                    // does.
                    LayOutGreeting(layout, label->width());
                    qreal height = 0;
                    int covered = 0;
                    for (int i = 0; i < layout.lineCount(); ++i) {
                        const QTextLine line = layout.lineAt(i);
                        height += line.height();
                        covered += line.textLength();
                        QVERIFY2(line.naturalTextWidth() <= label->width(), qPrintable(text));
                        const int after = line.textStart() + line.textLength();
                        // The last character of one line and the first of the next may not both be
                        // digits, or a count would be split.
                        QVERIFY2(after >= text.size() || !digits.contains(text[after - 1]) || !digits.contains(text[after]),
                                 qPrintable(text));
                    }
                    // The lines together cover the whole text, so nothing is dropped.
                    QCOMPARE(covered, int(text.size()));
                    QVERIFY2(height <= label->height(), qPrintable(text));
                }
            }
        }
    }

    void okCloses()
    {
        FolderFixture folder;
        TestProgram t(folder, 2024y / 5 / 8);
        TMsgForm* m = t.program.MsgForm();
        m->show();
        QVERIFY(QTest::qWaitForWindowExposed(m));
        // The OK button alone must hide the shown window.
        QTest::mouseClick(m->OkButton, Qt::LeftButton);
        QVERIFY(!m->isVisible());
    }

    void marksFromTheBirthday_data()
    {
        QTest::addColumn<QString>("birthday");
        QTest::addColumn<QDate>("today");
        QTest::addColumn<QString>("marks");  // P, S, I: H high, L low, Z critical, Q question, - empty
        // 23 and 24 days after the birthday the physical mark passes from critical to high, while
        // the other two stay low.
        QTest::newRow("23 days old") << "96/08/05" << QDate(1996, 8, 28) << "ZLL";
        QTest::newRow("24 days old") << "96/08/05" << QDate(1996, 8, 29) << "HLL";
        QTest::newRow("born today") << "96/08/05" << QDate(1996, 8, 5) << "---";
        // A two-digit year of 85 is read as 1985, not as 2085.
        QTest::newRow("85 is 1985, not 2085") << "85/04/10" << QDate(2024, 5, 8) << "LLZ";
        QTest::newRow("no birthday") << "" << QDate(2024, 5, 8) << "QQQ";
        // A four-digit year and month 13 are both rejected, and each of them gives the question
        // mark on all three.
        QTest::newRow("four-digit year") << "1996/08/05" << QDate(2024, 5, 8) << "QQQ";
        QTest::newRow("month 13") << "96/13/01" << QDate(2024, 5, 8) << "QQQ";
    }

    void marksFromTheBirthday()
    {
        QFETCH(QString, birthday);
        QFETCH(QDate, today);
        QFETCH(QString, marks);
        FolderFixture folder;
        folder.WriteLines("Quendari.ini", {"[INIT]", "BRTHDAY=" + birthday.toStdString()});
        // The QDate row is turned into the chrono date the program takes.
        TestProgram t(folder, year{today.year()} / today.month() / today.day());
        TMsgForm* m = t.program.MsgForm();
        const std::array<QLabel*, 3> images{m->BioPImage, m->BioSImage, m->BioIImage};
        for (int i = 0; i < 3; ++i) {
            // Maps each letter to one of the form's pictures. '-' maps to a null pixmap, meaning
            // no picture.
            const QPixmap want = marks[i] == 'H'   ? m->HighImage
                                 : marks[i] == 'L' ? m->LowImage
                                 : marks[i] == 'Z' ? m->ZeroImage
                                 : marks[i] == 'Q' ? m->QuesImage
                                                   : QPixmap();
            QVERIFY2(SamePicture(images[size_t(i)], want), qPrintable(QStringLiteral("mark %1").arg(i)));
            // A mark label stays visible even when it holds no picture.
            QVERIFY(!images[size_t(i)]->isHidden());
        }
    }

    void withoutMarksTheWindowIsShorter()
    {
        FolderFixture folder;
        // BIODISP=0 turns the marks off.
        folder.WriteLines("Quendari.ini", {"[INIT]", "BIODISP=0", "BRTHDAY=96/08/05"});
        TestProgram t(folder, 1996y / 8 / 28);
        TMsgForm* m = t.program.MsgForm();
        // The window's outer frame is 135 pixels high, and its width stays unchanged.
        QCOMPARE(OuterSize(m).height(), 135);
        QCOMPARE(m->width(), 346);
        for (QLabel* hidden : {m->BioPImage, m->BioSImage, m->BioIImage, m->TitleLabel}) {
            QVERIFY(hidden->isHidden());
            QVERIFY(hidden->pixmap().isNull());
        }
        // The OK button must still lie inside the shortened window.
        QVERIFY(m->OkButton->geometry().bottom() < m->height());
        // The captions stay where they are, below the shortened window.
        for (QLabel* below : {m->Panel1, m->Panel2, m->Panel3, m->Label2}) QVERIFY(below->geometry().top() >= m->height());
    }

    void thePicturesAreDrawnFaces()
    {
        FolderFixture folder;
        TestProgram t(folder, 2024y / 5 / 8);
        TMsgForm* m = t.program.MsgForm();
        const QList<QPair<const char*, QPixmap>> pictures = {
            {"high", m->HighImage}, {"low", m->LowImage}, {"critical", m->ZeroImage}, {"question", m->QuesImage}};
        for (const auto& [name, picture] : pictures) {
            const QImage image = picture.toImage();
            QCOMPARE(image.size(), QSize(32, 32));
            // Transparent corners and an opaque point near the top show a drawn round face rather
            // than a filled square.
            QVERIFY2(qAlpha(image.pixel(0, 0)) == 0 && qAlpha(image.pixel(31, 31)) == 0, name);  // transparent corners
            QVERIFY2(qAlpha(image.pixel(16, 4)) == 255, name);                                   // an opaque face
        }
        QVERIFY(m->HighImage.toImage() != m->LowImage.toImage());
        // At (5, 16) the critical face is red and the high face yellow.
        QCOMPARE(QColor(m->ZeroImage.toImage().pixel(5, 16)), QColor(255, 0, 0));  // the critical face is red
        QCOMPARE(QColor(m->HighImage.toImage().pixel(5, 16)), QColor(255, 255, 0));
    }
};

QTEST_MAIN(MsgFormTest)
#include "msgform_test.moc"
