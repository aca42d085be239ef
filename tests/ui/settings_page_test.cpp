// The setup window's settings page, driven as a user would on the offscreen platform.
#include <QApplication>
#include <QFontDatabase>
#include <QFontInfo>
#include <QTimer>
#include <QtTest>

#include "../core/SaveCounter.h"
#include "TestSupport.h"
#include "core/settings/Settings.h"
#include "ui/dialogs/TBirthDayForm.h"
#include "ui/dialogs/TEditForm.h"
#include "ui/mainwin/TMainForm.h"
#include "ui/print/TPrinterForm.h"
#include "ui/setup/FontColourDialog.h"
#include "ui/setup/TSetUpForm.h"
#include "ui/shell/Fonts.h"
#include "ui/shell/Launcher.h"
#include "ui/shell/QtText.h"

using namespace quendaris;
using namespace quendaris::testing;
using namespace std::chrono;

namespace {

const std::string kAsk = "データは更新されています。保存しますか？";

class FakeLauncher : public Launcher {
public:
    std::optional<QString> Start(const QString& program, const QStringList& args) override
    {
        started << (QStringList{program} + args);
        return failure;
    }
    std::optional<QString> OpenWithDesktop(const QString& file, std::function<void(const QString&)> failedLater) override
    {
        desktop << file;
        later = failedLater;
        return failure;
    }
    QList<QStringList> started;  // program, then its arguments
    QStringList desktop;
    std::optional<QString> failure;
    std::function<void(const QString&)> later;
};

// A program on 8 May 2024 whose setup window shows its settings page.
struct Page {
    explicit Page(const FolderFixture& folder) : t(folder, 2024y / 5 / 8)
    {
        form = t.program.SetUpForm();
        form->launcher = &launcher;
        // As today's view does before the user can reach the page.
        form->SetPictureChoosers();
        form->MirrorSettings();
        form->ShowPage(1);
    }
    ~Page() { form->hide(); }
    Settings& settings() { return t.program.state.settings; }
    std::string ini() const { return t.program.state.paths.ini; }

    TestProgram t;
    FakeLauncher launcher;
    TSetUpForm* form;
};

// The modal window that opens during action, closed again at once; null when none opened.
QWidget* ModalOpenedBy(const std::function<void()>& action)
{
    QPointer<QWidget> seen;
    QTimer::singleShot(0, [&seen] {
        seen = QApplication::activeModalWidget();
        if (seen) seen->close();
    });
    action();
    QCoreApplication::processEvents();
    return seen;
}

}  // namespace

class SettingsPageTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { InstallFontSubstitutions(); }

    void everyControlChangesItsSettingAtOnce()
    {
        FolderFixture folder;
        Page p(folder);
        Settings& s = p.settings();

        struct Check {
            QCheckBox* box;
            bool Settings::*setting;
            const char* caption;
        };
        TSetUpForm* f = p.form;
        const Check checks[] = {
            {f->StaCheckBox, &Settings::STARTWK, "「今日」を含めた週間モードで起動する"},
            {f->ImeCheckBox, &Settings::IMEAUTO, "入力時にＩＭＥを自動制御する"},
            {f->ClnCheckBox, &Settings::CLNAUTO, "過去データ削除を自動でおこなう"},
            {f->HisCheckBox, &Settings::SAVEHIS, "削除データは履歴ファイルに保存する"},
            {f->BmpCheckBox, &Settings::USEBMPF, "外部ＢＭＰファイルがあれば置き換える"},
            {f->FixCheckBox, &Settings::ONEVENT, "内蔵している行事データを使わない"},
            {f->BioCheckBox, &Settings::BIODISP, "バイオリズムのマークを表示する"},
            {f->MsgCheckBox, &Settings::DSPMESG, "メッセージでフレンドリー（笑）にする"},
            {f->HolCheckBox, &Settings::HOLIDAY, "祝日を現在の法律で表示する"},
            {f->NtfCheckBox, &Settings::NOTIFY, "起動時と日付が変わった時に通知する"},
        };
        int lastTop = -1;
        for (const auto& c : checks) {
            QCOMPARE(c.box->text(), Qu(c.caption));
            QVERIFY2(c.box->y() > lastTop, c.caption);  // top to bottom in this order
            lastTop = c.box->y();
            const bool before = s.*c.setting;
            c.box->click();
            QVERIFY2(s.*c.setting == !before, c.caption);
            c.box->click();
            QVERIFY2(s.*c.setting == before, c.caption);
        }

        f->MsgRadioButtons->button(2)->click();
        QCOMPARE(s.USEMESG, 2);
        f->TodayComboBox->setCurrentIndex(4);
        QCOMPARE(s.GIRLTDY, 4);
        f->WeekComboBox->setCurrentIndex(3);
        QCOMPARE(s.GIRLWEK, 3);
        f->WeekComboBox->setEditText(QStringLiteral("xyz"));
        QCOMPARE(s.GIRLWEK, -1);
        f->WeekComboBox->setEditText(Qu("Ｆ"));
        QCOMPARE(s.GIRLWEK, 5);
        QVERIFY(!QFile::exists(QString::fromStdString(p.ini())));
    }

    void closingAsksOnlyWhenMemoryDiffersFromTheFile()
    {
        FolderFixture folder;
        Page p(folder);
        TSetUpForm* f = p.form;
        auto& asked = p.t.dialogs.questions;

        // Nothing changed, no file: memory holds the defaults the file would give.
        QVERIFY(f->close());
        QVERIFY(asked.empty());

        // A change and its undoing: nothing to ask.
        f->ShowPage(1);
        f->ClnCheckBox->click();
        f->ClnCheckBox->click();
        QVERIFY(f->close());
        QVERIFY(asked.empty());

        // Cancel keeps the window open, the entry editor already cleared by the button;
        // No closes and keeps the change in effect.
        f->ShowPage(1);
        QTest::keyClicks(f->InputEdit, QStringLiteral("memo"));
        f->ClnCheckBox->click();
        p.t.dialogs.answers = {Answer::Cancel, Answer::No};
        f->SetCloseSpeedButton->click();
        QVERIFY(f->isVisible());
        QCOMPARE(f->InputEdit->text(), QString());
        f->SetCloseSpeedButton->click();
        QVERIFY(!f->isVisible());
        QCOMPARE(asked, (std::vector<std::string>{kAsk, kAsk}));
        QVERIFY(p.settings().CLNAUTO);
        QVERIFY(!QFile::exists(QString::fromStdString(p.ini())));

        // Reopened and closed by the title bar: asked again, the editor left alone;
        // Yes saves, after which closing asks nothing.
        f->ShowPage(1);
        QTest::keyClicks(f->InputEdit, QStringLiteral("memo"));
        p.t.dialogs.answers = {Answer::Yes};
        QVERIFY(f->close());
        QCOMPARE(f->InputEdit->text(), QStringLiteral("memo"));
        QCOMPARE(asked.size(), size_t(3));
        QVERIFY(SettingsUnchanged(p.ini(), p.settings()));
        f->ShowPage(1);
        QVERIFY(f->close());
        QCOMPARE(asked.size(), size_t(3));
        QVERIFY(p.t.dialogs.informs.empty());

        // The birthday and the viewer path belong to their own windows.
        f->ShowPage(1);
        p.settings().BRTHDAY = "96/08/05";
        p.settings().VIEWEDT = "/usr/bin/true";
        QVERIFY(f->close());
        QCOMPARE(asked.size(), size_t(3));
    }

    void theHolidayOptionIsReachedByKeyboardAndSavedLikeTheOthers()
    {
        FolderFixture folder;
        // A settings file without the key, like a first start with none, has the law's holidays.
        folder.WriteLines("Quendari.ini", {"[INIT]", "DSPMESG=0"});
        Page p(folder);
        TSetUpForm* f = p.form;
        QCOMPARE(f->HolCheckBox->accessibleName(), Qu("祝日を現在の法律で表示する"));
        QVERIFY(p.settings().HOLIDAY);
        QVERIFY(f->HolCheckBox->isChecked());
        QVERIFY(f->close());  // nothing to ask: the file's missing key reads as on
        QVERIFY(p.t.dialogs.questions.empty());
        f->ShowPage(1);

        // Next after the other options in the Tab order; Space switches it.
        f->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(f));
        f->MsgCheckBox->setFocus(Qt::TabFocusReason);
        QTest::keyClick(f->MsgCheckBox, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), f->HolCheckBox);
        QTest::keyClick(f->HolCheckBox, Qt::Key_Space);
        QVERIFY(!p.settings().HOLIDAY);

        // Compared by the close question, written by the save, shown again from the settings.
        p.t.dialogs.answers = {Answer::Cancel};
        QVERIFY(!f->close());
        QCOMPARE(p.t.dialogs.questions, std::vector<std::string>{kAsk});
        f->SaveSpeedButton->click();
        QVERIFY(FileText(folder, "Quendari.ini").contains(QStringLiteral("\r\nHOLIDAY=0\r\n")));
        QVERIFY(f->close());
        p.settings().HOLIDAY = true;
        f->MirrorSettings();
        QVERIFY(f->HolCheckBox->isChecked());
    }

    void theNotificationOptionFollowsTheHolidayOptionAndIsSavedLikeTheOthers()
    {
        FolderFixture folder;
        folder.WriteLines("Quendari.ini", {"[INIT]", "NOTIFY=1"});
        Page p(folder);
        TSetUpForm* f = p.form;
        QCOMPARE(f->NtfCheckBox->accessibleName(), Qu("起動時と日付が変わった時に通知する"));
        QVERIFY(f->NtfCheckBox->isChecked());  // as the file has it

        f->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(f));
        f->HolCheckBox->setFocus(Qt::TabFocusReason);
        QTest::keyClick(f->HolCheckBox, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), f->NtfCheckBox);
        QTest::keyClick(f->NtfCheckBox, Qt::Key_Space);
        QVERIFY(!p.settings().NOTIFY);

        p.t.dialogs.answers = {Answer::Cancel};
        QVERIFY(!f->close());
        QCOMPARE(p.t.dialogs.questions, std::vector<std::string>{kAsk});
        f->SaveSpeedButton->click();
        QVERIFY(FileText(folder, "Quendari.ini").contains(QStringLiteral("\r\nNOTIFY=0\r\n")));
        QVERIFY(f->close());
    }

    void thePageSaysWhereTheFilesAreAndKeepsThemReadOnly()
    {
        FolderFixture folder;
        Page p(folder);
        TSetUpForm* f = p.form;
        QCOMPARE(f->FolderEdit->text(), QString::fromStdString(folder.Path()));
        QCOMPARE(f->FolderEdit->accessibleName(), Qu("データファイルの場所"));
        QVERIFY(f->FolderEdit->isReadOnly());
        // Last in the Tab order, after the about button, so it can be selected and copied.
        f->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(f));
        f->AboutSpeedButton->setFocus(Qt::TabFocusReason);
        QTest::keyClick(f->AboutSpeedButton, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), f->FolderEdit);
    }

    void saveReportsSuccessAndFailure()
    {
        FolderFixture folder;
        Page p(folder);
        SaveCounter saves(folder.Path());
        p.form->StaCheckBox->click();
        p.form->SaveSpeedButton->click();
        QCOMPARE(p.t.dialogs.informs, std::vector<std::string>{"現在の設定状態を保存しました"});
        QCOMPARE(saves.SavesOf("Quendari.ini"), 1);  // one press, one save of the whole file
        Settings loaded;
        LoadSettings(p.ini(), loaded);
        QVERIFY(loaded.STARTWK);

        // A settings file that cannot be written: the message and the reason, for the button...
        QVERIFY(QFile::remove(QString::fromStdString(p.ini())));
        QVERIFY(QDir().mkdir(QString::fromStdString(p.ini())));
        const std::string failed = "設定保存ファイルの作成でエラーが発生しました\r" + p.ini() + ": Is a directory";
        p.form->SaveSpeedButton->click();
        QCOMPARE(p.t.dialogs.informs.back(), failed);

        // ...and for the Yes of the close question, which then keeps the window open with the changes.
        p.t.dialogs.answers = {Answer::Yes};
        QVERIFY(!p.form->close());
        QVERIFY(p.form->isVisible());
        QCOMPARE(p.t.dialogs.informs, (std::vector<std::string>{"現在の設定状態を保存しました", failed, failed}));
        QVERIFY(p.settings().STARTWK);
        QVERIFY(QFileInfo(QString::fromStdString(p.ini())).isDir());

        // No closes without saving.
        p.t.dialogs.answers = {Answer::No};
        QVERIFY(p.form->close());
        QCOMPARE(p.t.dialogs.informs.size(), size_t(3));
    }

    void aChosenFontReachesTheMainListAtOnce()
    {
        FolderFixture folder;
        Page p(folder);
        FontChoice offered;
        const FontChoice chosen{Sj("ＭＳ ゴシック"), 14, 0x800000, kFontBold | kFontUnderline};
        p.form->fontChooser = [&](QWidget*, const FontChoice& current) -> std::optional<FontChoice> {
            offered = current;
            return chosen;
        };
        p.form->FontButton->click();
        QCOMPARE(offered, (FontChoice{Sj("ＭＳ Ｐゴシック"), 11, 0, 0}));
        const Settings& s = p.settings();
        QCOMPARE((FontChoice{s.FNTNAME, s.FNTSIZE, s.FNTCOLR, s.FNTSTYL}), chosen);
        QListView* list = p.t.program.mainForm->MainListBox;
        QCOMPARE(QFontInfo(list->font()).family(), QStringLiteral("IPAGothic"));
        QCOMPARE(list->font().pointSize(), 14);
        QVERIFY(list->font().bold() && list->font().underline() && !list->font().italic());
        QCOMPARE(list->palette().color(QPalette::Text), QColor(0, 0, 128));

        // Cancelled: nothing changes.
        p.form->fontChooser = [](QWidget*, const FontChoice&) -> std::optional<FontChoice> { return std::nullopt; };
        p.form->FontButton->click();
        QCOMPARE(list->font().pointSize(), 14);
        QCOMPARE(p.settings().FNTSIZE, 14);
    }

    void fontDialogKeepsAnUntouchedFaceAndReadsItsOwnBoxes()
    {
        // The stored name is a stand-in's alias: left alone, it comes back byte for byte.
        const FontChoice stored{Sj("ＭＳ Ｐゴシック"), 11, 0x808000, kFontBold | kFontStrikeOut};
        FontColourDialog dialog(stored, nullptr);
        QCOMPARE(dialog.FontPart->currentFont().family(), QStringLiteral("IPAPGothic"));
        QCOMPARE(dialog.Choice(), stored);

        dialog.ItalicCheckBox->click();
        dialog.ColourComboBox->setCurrentIndex(dialog.ColourComboBox->findText(Qu("紺")));
        QFont other = dialog.FontPart->currentFont();
        other.setFamily(QStringLiteral("IPAGothic"));
        other.setPointSize(20);
        dialog.FontPart->setCurrentFont(other);
        const FontChoice changed = dialog.Choice();
        QCOMPARE(changed.face, Sj("ＭＳ ゴシック"));  // the stand-in is stored by the name it stands for
        QCOMPARE(changed.size, 20);
        QCOMPARE(changed.colour, 0x800000u);
        QCOMPARE(changed.style, kFontBold | kFontItalic | kFontStrikeOut);

        // A colour that is none of the sixteen, and a face this machine lacks, stay as they were.
        const FontChoice odd{Sj("ありえない書体"), 9, 0x123456, 0};
        FontColourDialog keeps(odd, nullptr);
        QCOMPARE(keeps.Choice(), odd);
    }

    void aMissingFaceFallsBackToAJapaneseFace()
    {
        Settings s;
        s.FNTNAME = Sj("ありえない書体");
        const QString family = QFontInfo(ListFont(s, QFont())).family();
        QVERIFY2(QFontDatabase::writingSystems(family).contains(QFontDatabase::Japanese), qPrintable(family));
        QVERIFY(QFontMetrics(ListFont(s, QFont())).inFont(QChar(0x4E88)));  // 予
    }

    void historyButtonStartsTheViewerWithThePathAsOneArgument()
    {
        FolderFixture folder;
        Page p(folder);
        FakeLauncher& l = p.launcher;

        p.form->HisButton->click();
        QCOMPARE(p.t.dialogs.informs, std::vector<std::string>{"履歴ファイルはありません"});
        QVERIFY(l.started.isEmpty() && l.desktop.isEmpty());

        folder.WriteBytes("Quendari.his", "24/05/01 00 1 x\r\n");
        const QString history = QString::fromStdString(p.t.program.state.paths.history);
        folder.WriteBytes("my viewer; $(rm -rf x)", "#!/bin/sh\n");
        const QString viewer = QString::fromStdString(folder.Path()) + QStringLiteral("my viewer; $(rm -rf x)");
        QFile::setPermissions(viewer, QFile::ReadOwner | QFile::ExeOwner);

        p.settings().VIEWEDT = Sj(viewer.toStdString());
        p.form->HisButton->click();
        QCOMPARE(l.started, (QList<QStringList>{{viewer, history}}));

        // A viewer that is gone: the desktop's own viewer.
        p.settings().VIEWEDT = Sj(folder.Path() + "gone");
        p.form->HisButton->click();
        QCOMPARE(l.desktop, QStringList{history});
        QVERIFY(p.t.dialogs.informs.size() == 1);
        // The desktop's opener finds no viewer only once it runs: said then.
        l.later(Qu("テキストファイルを表示するプログラムが見つかりません"));
        QCOMPARE(p.t.dialogs.informs.back(), std::string("履歴ファイルを開くプログラムを起動できませんでした。\r"
                                                         "（デスクトップ標準のビューア）\r"
                                                         "テキストファイルを表示するプログラムが見つかりません"));

        // Nothing could start: the reason is shown.
        l.failure = QStringLiteral("execve: Permission denied");
        p.settings().VIEWEDT = Sj(viewer.toStdString());
        p.form->HisButton->click();
        const std::string shown = p.t.dialogs.informs.back();
        QVERIFY(shown.starts_with("履歴ファイルを開くプログラムを起動できませんでした。\r"));
        QVERIFY(shown.ends_with("\rexecve: Permission denied"));
        QCOMPARE(l.started.size(), qsizetype(2));
    }

    void theRealLauncherPassesEachArgumentWhole()
    {
        QTemporaryDir dir;
        const QString script = dir.filePath(QStringLiteral("args viewer"));
        QFile f(script);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("#!/bin/sh\nfor a in \"$@\"; do printf '[%s]\\n' \"$a\"; done > \"$0.out\"\n");
        f.close();
        f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

        const QString odd = dir.filePath(QStringLiteral("my file; touch pwned $(touch pwned2)"));
        QCOMPARE(SystemLauncher().Start(script, {odd}), std::nullopt);
        QFile out(script + QStringLiteral(".out"));
        QTRY_VERIFY(out.exists() && out.size() > 0);
        QVERIFY(out.open(QIODevice::ReadOnly));
        QCOMPARE(QString::fromUtf8(out.readAll()), QLatin1Char('[') + odd + QStringLiteral("]\n"));
        QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("pwned"))) && !QFile::exists(QStringLiteral("pwned2")));

        const auto missing = SystemLauncher().Start(dir.filePath(QStringLiteral("gone")), {odd});
        QVERIFY(missing && missing->contains(QStringLiteral("No such file")));
    }

    void rightButtonOpensTheViewerDialogInsteadOfTheFile()
    {
        FolderFixture folder;
        folder.WriteBytes("Quendari.his", "24/05/01 00 1 x\r\n");
        Page p(folder);
        QWidget* opened = ModalOpenedBy([&] { QTest::mousePress(p.form->HisButton, Qt::RightButton); });
        QCOMPARE(opened, static_cast<QWidget*>(p.t.program.EditForm()));
        QVERIFY(p.launcher.desktop.isEmpty());

        QVERIFY(!ModalOpenedBy([&] { QTest::mouseClick(p.form->HisButton, Qt::LeftButton); }));
        QCOMPARE(p.launcher.desktop.size(), qsizetype(1));

        QWidget* birthday = ModalOpenedBy([&] { p.form->BirthButton->click(); });
        QCOMPARE(birthday, static_cast<QWidget*>(p.t.program.BirthDayForm()));
    }

    void printSettingsOpenFilledWithoutBlockingAndAboutIsOneBox()
    {
        FolderFixture folder;
        Page p(folder);
        p.settings().UPSPACE = 7;
        p.form->PrinterButton->click();
        TPrinterForm* printer = p.t.program.PrinterForm();
        QVERIFY(printer->isVisible());
        QCOMPARE(printer->UpSpcScrollBar->value(), 7);  // filled from memory
        QVERIFY(!QApplication::activeModalWidget());
        printer->hide();

        p.form->AboutSpeedButton->click();
        QCOMPARE(p.t.dialogs.informs.size(), size_t(1));
        const std::string about = p.t.dialogs.informs[0];
        QVERIFY(about.find('\n') == std::string::npos);  // lines end in a carriage return alone
        QVERIFY(about.starts_with("★"));
        QVERIFY(about.find("\r\r　") != std::string::npos);  // an empty line, then the indented ones
    }
};

QTEST_MAIN(SettingsPageTest)
#include "settings_page_test.moc"
