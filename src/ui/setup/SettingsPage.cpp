// The setup window's second page: pictures, options, greeting tone, the
// list font, saving the settings, and the way to the side windows.
#include <QCloseEvent>
#include <QFile>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIcon>
#include <QRadioButton>
#include <QVBoxLayout>

#include "core/common/Sjis.h"
#include "core/setup/HistoryViewer.h"
#include "core/shell/AppState.h"
#include "ui/dialogs/TBirthDayForm.h"
#include "ui/dialogs/TEditForm.h"
#include "ui/dialogs/TRestoreForm.h"
#include "ui/mainwin/TMainForm.h"
#include "ui/print/TPrinterForm.h"
#include "ui/setup/TSetUpForm.h"
#include "ui/shell/Accessibility.h"
#include "ui/shell/CloseQuestion.h"
#include "ui/shell/Colours.h"
#include "ui/shell/Fonts.h"
#include "ui/shell/Keyboard.h"
#include "ui/shell/Program.h"
#include "ui/shell/QtText.h"

namespace quendaris {
namespace {

const char* const kLetters[] = {"Ａ", "Ｂ", "Ｃ", "Ｄ", "Ｅ", "Ｆ"};

struct Option {
    QCheckBox* TSetUpForm::*control;
    const char* caption;
    bool Settings::*setting;
};
// Top to bottom in " カスタマイズ ".
const Option kOptions[] = {
    {&TSetUpForm::StaCheckBox, "「今日」を含めた週間モードで起動する", &Settings::STARTWK},
    {&TSetUpForm::ImeCheckBox, "入力時にＩＭＥを自動制御する", &Settings::IMEAUTO},
    {&TSetUpForm::ClnCheckBox, "過去データ削除を自動でおこなう", &Settings::CLNAUTO},
    {&TSetUpForm::HisCheckBox, "削除データは履歴ファイルに保存する", &Settings::SAVEHIS},
    {&TSetUpForm::BmpCheckBox, "外部ＢＭＰファイルがあれば置き換える", &Settings::USEBMPF},
    {&TSetUpForm::FixCheckBox, "内蔵している行事データを使わない", &Settings::ONEVENT},
    {&TSetUpForm::BioCheckBox, "バイオリズムのマークを表示する", &Settings::BIODISP},
    {&TSetUpForm::MsgCheckBox, "メッセージでフレンドリー（笑）にする", &Settings::DSPMESG},
    {&TSetUpForm::HolCheckBox, "祝日を現在の法律で表示する", &Settings::HOLIDAY},
    {&TSetUpForm::NtfCheckBox, "起動時と日付が変わった時に通知する", &Settings::NOTIFY},
    {&TSetUpForm::RawCheckBox, "予定の一覧を保存形式のまま表示する", &Settings::RAWLIST},
};

// Lines separated by a carriage return alone, as the message box expects them.
const char* const kAboutText =
    "★☆★　クエンダリス３２　～ 旅の小箱シリーズ 第三作 ～　★☆★\r"
    "少女Ａ～Ｃとは、北の港町クエンダリスの朝市で出会いました。坂の上の灯台まで、"
    "三人で道案内をしてくれたのが、この旅いちばんの思い出です。\r"
    "少女Ｄ～Ｆとは、南の島 zivodo へ渡る連絡船の甲板で出会いました。"
    "夕日が海に沈むまで、島の歌を教えてくれました。\r"
    "\r"
    "　　　2024年5月1日　旅野 ことり（霧ヶ丘町）\r"
    "　　　https://quendaris.example/";

QPushButton* AddButton(QGridLayout* grid, const char* caption, int row, int column, QWidget* parent)
{
    auto* button = new QPushButton(Qu(caption), parent);
    button->setAutoDefault(false);
    grid->addWidget(button, row, column);
    return button;
}

}  // namespace

void TSetUpForm::BuildSettingsPage()
{
    Settings& settings = program_.state.settings;
    TabSheet2 = new QWidget;
    PageControl1->addTab(TabSheet2, Qu("        クエンダリス３２の設定をする       "));
    auto* page = new QVBoxLayout(TabSheet2);
    page->setContentsMargins(6, 4, 6, 4);
    page->setSpacing(4);

    auto* pictures = new QGridLayout;
    pictures->setVerticalSpacing(1);
    for (int i = 0; i < 6; ++i) {
        auto* caption = new QLabel(Qu("少女") + Qu(kLetters[i]), TabSheet2);
        FixColours(caption, i < 3 ? QColor(Qt::black) : kBlue);
        auto* frame = new QFrame(TabSheet2);
        frame->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        auto* inFrame = new QVBoxLayout(frame);
        inFrame->setContentsMargins(1, 1, 1, 1);
        auto* image = new QLabel(frame);
        image->setFixedSize(73, 85);
        image->setScaledContents(true);
        image->setToolTip(i < 3 ? Qu("クエンダリス") : QStringLiteral("zivodo"));
        image->setAccessibleName(Qu("少女") + Qu(kLetters[i]) + Qu("の絵"));
        inFrame->addWidget(image);
        Images[size_t(i)] = image;
        pictures->addWidget(caption, 0, i, Qt::AlignHCenter);
        pictures->addWidget(frame, 1, i, Qt::AlignHCenter);
    }
    page->addLayout(pictures);
    ShowPictures();

    auto* lower = new QHBoxLayout;
    page->addLayout(lower, 1);
    auto* left = new QVBoxLayout;
    auto* right = new QVBoxLayout;
    lower->addLayout(left, 3);
    lower->addLayout(right, 2);

    GroupBox2 = new QGroupBox(Qu(" カスタマイズ "), TabSheet2);
    auto* checks = new QVBoxLayout(GroupBox2);
    checks->setSpacing(0);
    checks->setContentsMargins(6, 2, 6, 2);
    for (const Option& o : kOptions) {
        auto* check = new QCheckBox(Qu(o.caption), GroupBox2);
        check->setAccessibleName(Qu(o.caption));
        checks->addWidget(check);
        this->*o.control = check;
        // Every option takes effect in memory at once; the file changes only on save.
        connect(check, &QCheckBox::toggled, this, [&settings, field = o.setting](bool on) { settings.*field = on; });
    }
    left->addWidget(GroupBox2);
    // The list of the first page follows at once; the other lists when they next open.
    connect(RawCheckBox, &QCheckBox::toggled, this, [this] { ShowListForm(); });

    MsgRadioGroup = new QGroupBox(Qu(" メッセージのタイプ "), TabSheet2);
    auto* radios = new QHBoxLayout(MsgRadioGroup);
    radios->setContentsMargins(6, 0, 6, 2);
    MsgRadioButtons = new QButtonGroup(MsgRadioGroup);
    const char* const tones[] = {"親しく", "普通に", "事務的に"};
    for (int i = 0; i < 3; ++i) {
        auto* r = new QRadioButton(Qu(tones[i]), MsgRadioGroup);
        MsgRadioButtons->addButton(r, i);
        radios->addWidget(r);
    }
    connect(MsgRadioButtons, &QButtonGroup::idToggled, this, [&settings](int id, bool on) {
        if (on) settings.USEMESG = id;
    });
    TabToCheckedButton(MsgRadioButtons);
    left->addWidget(MsgRadioGroup);

    auto* choosers = new QHBoxLayout;
    // Read by what they choose; the letter shown is their value.
    TodayComboBox = new NamedComboBox(Qu("今日の少女"), TabSheet2);
    WeekComboBox = new NamedComboBox(Qu("週間の少女"), TabSheet2);
    WeekComboBox->setEditable(true);
    WeekComboBox->lineEdit()->setAccessibleName(Qu("週間の少女"));
    for (const char* l : kLetters) {
        TodayComboBox->addItem(Qu(l));
        WeekComboBox->addItem(Qu(l));
    }
    choosers->addWidget(new QLabel(Qu("今日"), TabSheet2));
    choosers->addWidget(TodayComboBox, 1);
    choosers->addSpacing(8);
    choosers->addWidget(new QLabel(Qu("週間"), TabSheet2));
    choosers->addWidget(WeekComboBox, 1);
    right->addLayout(choosers);
    connect(TodayComboBox, &QComboBox::currentIndexChanged, this, [&settings](int i) { settings.GIRLTDY = i; });
    // Typed text counts only when it names an item exactly.
    connect(WeekComboBox, &QComboBox::editTextChanged, this,
            [this, &settings](const QString& t) { settings.GIRLWEK = WeekComboBox->findText(t, Qt::MatchExactly); });

    auto* buttons = new QGridLayout;
    buttons->setSpacing(3);
    FontButton = AddButton(buttons, "フォント選択(&F)", 0, 0, TabSheet2);
    PrinterButton = AddButton(buttons, "印刷設定(&P)", 0, 1, TabSheet2);
    BirthButton = AddButton(buttons, "誕生日の入力", 1, 0, TabSheet2);
    HisButton = AddButton(buttons, "過去データの閲覧", 1, 1, TabSheet2);
    SaveSpeedButton = AddButton(buttons, "設定保存(&R)", 2, 0, TabSheet2);
    SetCloseSpeedButton = AddButton(buttons, "閉じる(&C)", 2, 1, TabSheet2);
    HisButton->setToolTip(Qu("右クリックでエディタの登録"));
    // Beside it, read before it: the CalDAV server's set-up (ServerControls.cpp).
    ServerButton = AddButton(buttons, "サーバー同期(&V)...", 3, 0, TabSheet2);
    // In the history button's column: deleted entries put back from the history.
    RestoreButton = AddButton(buttons, "削除データの復元(&U)", 3, 1, TabSheet2);
    RestoreButton->setToolTip(Qu("履歴ファイルの行を選んで予定に戻す"));
    FixColours(SaveSpeedButton, kPurple);
    right->addLayout(buttons);

    GroupBox1 = new QGroupBox(TabSheet2);
    auto* about = new QHBoxLayout(GroupBox1);
    about->setContentsMargins(6, 4, 6, 4);
    AboutSpeedButton = new QToolButton(GroupBox1);
    AboutSpeedButton->setFixedSize(40, 40);
    AboutSpeedButton->setIcon(QIcon(QStringLiteral(":/pictures/about.svg")));
    AboutSpeedButton->setIconSize(QSize(32, 32));
    AboutSpeedButton->setAccessibleName(Qu("クエンダリス３２について"));
    about->addWidget(AboutSpeedButton);
    auto* maker = new QLabel(Qu("クエンダリス３２\n旅の小箱シリーズ 第三作\n(C) 2024 旅野 ことり"), GroupBox1);
    about->addWidget(maker, 1);
    right->addWidget(GroupBox1);

    // Beside the program, or in the user's data folder for a system-wide copy.
    auto* folderLabel = new QLabel(Qu("データファイルの場所"), TabSheet2);
    FolderEdit = new QLineEdit(QFile::decodeName(QByteArray::fromStdString(program_.state.paths.folder)), TabSheet2);
    FolderEdit->setReadOnly(true);
    FolderEdit->setCursorPosition(0);
    FolderEdit->setToolTip(FolderEdit->text());
    FolderEdit->setAccessibleName(Qu("データファイルの場所"));
    folderLabel->setBuddy(FolderEdit);
    right->addWidget(folderLabel);
    right->addWidget(FolderEdit);
    BuildCalendarControls(right);
    BuildServerControls(right);
    right->addStretch(1);

    // A dialog or message opened here hands the keyboard back to its button
    // when it closes (not to a check box, where the next Space would change a setting).
    const auto opens = [this](QAbstractButton* button, void (TSetUpForm::*handler)()) {
        connect(button, &QAbstractButton::clicked, this, [this, button, handler] { OpenFrom(button, [this, handler] { (this->*handler)(); }); });
    };
    opens(FontButton, &TSetUpForm::FontButtonClick);
    connect(PrinterButton, &QPushButton::clicked, this, &TSetUpForm::PrinterButtonClick);
    opens(SaveSpeedButton, &TSetUpForm::SaveSpeedButtonClick);
    // The same close as the first page's: the editor is cleared before the question.
    connect(SetCloseSpeedButton, &QPushButton::clicked, this, &TSetUpForm::CloseSpeedButtonClick);
    opens(BirthButton, &TSetUpForm::BirthButtonClick);
    opens(HisButton, &TSetUpForm::HisButtonClick);
    // "過去データの閲覧" reacts to the right mouse button (or the context-menu key) as well as to a click.
    OnRightClick(HisButton, [this] { OpenFrom(HisButton, [this] { HisButtonMouseDown(); }); });
    opens(RestoreButton, &TSetUpForm::RestoreButtonClick);
    opens(AboutSpeedButton, &TSetUpForm::AboutSpeedButtonClick);
}

void TSetUpForm::FontButtonClick()
{
    Settings& s = program_.state.settings;
    const auto chosen = fontChooser(this, FontChoice{s.FNTNAME, s.FNTSIZE, s.FNTCOLR, s.FNTSTYL});
    if (!chosen) return;
    s.FNTNAME = chosen->face;
    s.FNTSIZE = chosen->size;
    s.FNTCOLR = chosen->colour;
    s.FNTSTYL = chosen->style;
    if (program_.mainForm) ApplyListFont(program_.mainForm->MainListBox, s);
}

void TSetUpForm::PrinterButtonClick() { program_.PrinterForm()->Open(); }

namespace {

// Saves the page's keys; a failure is said, with the system's reason. True when saved.
bool SavePageSettings(Program& program)
{
    const AppState& state = program.state;
    const auto error = SaveSettings(state.paths.ini, state.settings);
    if (error) program.dialogs.Inform(SaveFailureText(Sj("設定保存ファイルの作成でエラーが発生しました"), *error));
    return !error;
}

}  // namespace

void TSetUpForm::SaveSpeedButtonClick()
{
    if (SavePageSettings(program_)) program_.dialogs.Inform(Sj("現在の設定状態を保存しました"));
}

bool TSetUpForm::FormCloseQuery()
{
    const AppState& state = program_.state;
    if (SettingsUnchanged(state.paths.ini, state.settings)) return true;
    // Yes closes only once the settings are safely saved; after a failure the
    // window stays open with them, so the user can try again or answer No.
    bool saved = true;
    const bool mayClose = AskToSaveBeforeClosing(program_.dialogs, [this, &saved] { saved = SavePageSettings(program_); });
    return mayClose && saved;
}

void TSetUpForm::closeEvent(QCloseEvent* e)
{
    if (FormCloseQuery())
        e->accept();
    else
        e->ignore();
}

void TSetUpForm::HisButtonClick()
{
    const AppState& state = program_.state;
    const HistoryViewerPlan plan = PlanHistoryViewer(state.paths.history, state.settings.VIEWEDT);
    const QString history = QFile::decodeName(QByteArray::fromStdString(state.paths.history));
    const auto report = [this](const QString& program, const QString& reason) {
        const QString text = Qu("履歴ファイルを開くプログラムを起動できませんでした。\r") + program + QLatin1Char('\r') + reason;
        program_.dialogs.Inform(Sj(text.toStdString()));
    };
    switch (plan.kind) {
    case HistoryViewerPlan::Kind::NoHistory:
        program_.dialogs.Inform(NoHistoryMessage());
        break;
    case HistoryViewerPlan::Kind::Viewer: {
        const QString program = QFile::decodeName(QByteArray::fromStdString(plan.program));
        if (const auto failure = launcher->Start(program, {history})) report(program, *failure);
        break;
    }
    case HistoryViewerPlan::Kind::DesktopDefault: {
        const QString program = Qu("（デスクトップ標準のビューア）");
        const auto failedLater = [report, program](const QString& reason) { report(program, reason); };
        if (const auto failure = launcher->OpenWithDesktop(history, failedLater)) report(program, *failure);
        break;
    }
    }
}

void TSetUpForm::HisButtonMouseDown() { program_.EditForm()->exec(); }

void TSetUpForm::RestoreButtonClick() { program_.RestoreForm().Open(); }

void TSetUpForm::BirthButtonClick() { program_.BirthDayForm()->exec(); }

void TSetUpForm::AboutSpeedButtonClick() { program_.dialogs.Inform(Sj(kAboutText)); }

}  // namespace quendaris
