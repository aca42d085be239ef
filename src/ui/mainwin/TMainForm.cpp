#include "ui/mainwin/TMainForm.h"

#include "ui/mainwin/TMonthForm.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QStyle>
#include <QVBoxLayout>

#include "core/common/Sjis.h"
#include "core/eval/TodayView.h"
#include "core/eval/WeekView.h"
#include "ui/greeting/TMsgForm.h"
#include "ui/mainwin/TMonthForm.h"
#include "ui/setup/TSetUpForm.h"
#include "ui/shell/Colours.h"
#include "ui/shell/Accessibility.h"
#include "ui/shell/Fonts.h"
#include "ui/shell/Geometry.h"
#include "ui/shell/Keyboard.h"
#include "ui/shell/LinesModel.h"
#include "ui/shell/Program.h"
#include "ui/shell/QtText.h"
#include "ui/shell/StartAhead.h"
#include "ui/shell/StartupTrace.h"
#include "ui/shell/UndoControls.h"

namespace quendaris {
namespace {

constexpr QSize kMinimumOuterSize(570, 295);

// The hidden-entries button's pictures: a small sunken square, red or grey.
QPixmap SunkenSquare(const QColor& fill)
{
    QPixmap pm(10, 10);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.fillRect(1, 1, 8, 8, fill);
    p.setPen(QColor(0x80, 0x80, 0x80));
    p.drawLine(0, 0, 9, 0);
    p.drawLine(0, 0, 0, 9);
    p.setPen(Qt::white);
    p.drawLine(9, 1, 9, 9);
    p.drawLine(1, 9, 9, 9);
    return pm;
}

QToolButton* FlatButton(const QString& text, QWidget* parent)
{
    auto* b = new QToolButton(parent);
    b->setText(text);
    b->setAutoRaise(true);
    b->setFocusPolicy(Qt::TabFocus);  // Tab reaches it; a click leaves the focus where it was
    FrameWhenFocused(b);
    return b;
}

QString ColourCss(Rgb c) { return QStringLiteral("rgb(%1,%2,%3)").arg(c.r).arg(c.g).arg(c.b); }

}  // namespace

TMainForm::TMainForm(Program& program) : QWidget(nullptr), program_(program)
{
    setObjectName(QStringLiteral("MainForm"));
    setWindowTitle(QStringLiteral("QUENDARIS32"));
    // A system menu and a minimize box, no maximize box, a sizable frame.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);
    BuildLayout();
    StartupMark("main window controls");
    FormCreate();
    ShowServerStatus();  // the settings are read by now
}

void TMainForm::ShowServerStatus()
{
    const QString line = program_.ServerStatusText();
    ServerLabel->setVisible(!line.isEmpty());
    if (line.isEmpty()) return;
    ServerLabel->setText(program_.ServerStatusBrief());
    ServerLabel->setToolTip(line);
    ServerLabel->setAccessibleName(Qu("サーバー同期"));
    ServerLabel->setAccessibleDescription(line);
}

void TMainForm::BuildLayout()
{
    InpeiOnImage = SunkenSquare(Qt::red);
    InpeiOffImage = SunkenSquare(QColor(0xC0, 0xC0, 0xC0));

    auto* outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    // Left: the picture and the four small buttons.
    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFixedWidth(177);
    auto* left = new QVBoxLayout(Panel1);
    left->setContentsMargins(10, 12, 10, 8);
    left->setSpacing(4);
    Panel3 = new QFrame(Panel1);
    Panel3->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    Panel3->setLineWidth(1);
    auto* pictureBox = new QVBoxLayout(Panel3);
    pictureBox->setContentsMargins(1, 1, 1, 1);
    MainImage = new QLabel(Panel3);
    MainImage->setObjectName(QStringLiteral("MainImage"));
    MainImage->setFixedSize(153, 179);
    MainImage->setScaledContents(true);
    MainImage->setToolTip(Qu("こんにちは！"));
    MainImage->setCursor(Qt::PointingHandCursor);
    MainImage->installEventFilter(this);
    // Tab reaches the picture too; Enter or Space shows the legend as a click does.
    MainImage->setFocusPolicy(Qt::TabFocus);
    FrameWhenFocused(MainImage);
    pictureBox->addWidget(MainImage);
    left->addWidget(Panel3, 0, Qt::AlignHCenter);

    RegSpeedButton = FlatButton(Qu("スケジュールの登録(&+)"), Panel1);
    RegSpeedButton->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    left->addWidget(RegSpeedButton);
    auto* small = new QHBoxLayout;
    small->setSpacing(2);
    PrintSpeedButton = FlatButton(QStringLiteral("P"), Panel1);
    PrintSpeedButton->setToolTip(Qu("予定表を印刷する"));
    InpeiSpeedButton = FlatButton(QString(), Panel1);
    InpeiSpeedButton->setIcon(InpeiOffImage);
    InpeiSpeedButton->setIconSize(QSize(10, 10));
    InpeiSpeedButton->setToolTip(Qu("隠されたデータを表示する"));
    InpeiSpeedButton->setAccessibleName(Qu("隠されたデータを表示する"));  // it has a picture only
    SpeedButton1 = FlatButton(Qu("設定(&S)"), Panel1);
    SpeedButton1->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Undo and redo: arrows only, named by the step they take.
    UndoSpeedButton = FlatButton(QString(), Panel1);
    UndoSpeedButton->setObjectName(QStringLiteral("UndoSpeedButton"));
    RedoSpeedButton = FlatButton(QString(), Panel1);
    RedoSpeedButton->setObjectName(QStringLiteral("RedoSpeedButton"));
    small->addWidget(PrintSpeedButton);
    small->addWidget(InpeiSpeedButton);
    small->addWidget(UndoSpeedButton);
    small->addWidget(RedoSpeedButton);
    small->addWidget(SpeedButton1);
    AddUndoShortcuts(this, [this] { UndoSpeedButtonClick(); }, [this] { RedoSpeedButtonClick(); });
    left->addLayout(small);
    left->addStretch(1);
    // The server's last sync in a few words; the whole line as its tip and name. Hidden with no server.
    ServerLabel = new QLabel(Panel1);
    ServerLabel->setObjectName(QStringLiteral("ServerLabel"));
    ServerLabel->setAlignment(Qt::AlignHCenter);
    ServerLabel->setFocusPolicy(Qt::TabFocus);
    FrameWhenFocused(ServerLabel);
    ServerLabel->hide();  // before the window's least size is taken
    left->addWidget(ServerLabel);
    // Wider where a larger font needs it for the button under the picture.
    Panel1->setFixedWidth(std::max(177, left->sizeHint().width()));
    outer->addWidget(Panel1);

    // Right: title, buttons, date bar and the list.
    Panel2 = new QFrame(this);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    auto* right = new QVBoxLayout(Panel2);
    right->setContentsMargins(14, 14, 14, 14);
    right->setSpacing(4);

    auto* titleRow = new QHBoxLayout;
    Label2 = new QLabel(QStringLiteral("QUENDARIS32"), Panel2);
    QFont titleFont = Label2->font();
    titleFont.setPointSize(17);
    titleFont.setBold(true);
    titleFont.setItalic(true);
    Label2->setFont(titleFont);
    FixColours(Label2, kTextRed);
    Label3 = new QLabel(QStringLiteral("Version 1.0 for Linux"), Panel2);
    // Our own: the month overview, in a window of its own. Above the view
    // buttons, whose row has no room left at the window's usual width.
    MonthButton = new QToolButton(Panel2);
    MonthButton->setText(Qu("月間(&M)"));
    MonthButton->setToolTip(Qu("ひと月のカレンダーで予定のある日を見る"));
    MonthButton->setFocusPolicy(Qt::TabFocus);
    MonthButton->setAccessibleDescription(Qu("予定のある日を印したひと月のカレンダーを開きます（Alt+M）"));
    titleRow->addWidget(Label2);
    titleRow->addSpacing(8);
    titleRow->addStretch(1);
    titleRow->addWidget(Label3, 0, Qt::AlignBottom);
    titleRow->addSpacing(6);
    titleRow->addWidget(MonthButton, 0, Qt::AlignBottom);
    right->addLayout(titleRow);

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(4);
    DelSpeedButton = FlatButton(Qu("完了(&C)"), Panel2);
    DelSpeedButton->setToolTip(Qu("予定を削除または隠蔽します"));
    FixColours(DelSpeedButton, kTextRed);
    DelSpeedButton->setEnabled(false);
    TodayButton = new QPushButton(Qu("「今日」にする(&T)"), Panel2);
    WeekButton = new QPushButton(Qu("「週間」にする(&W)"), Panel2);
    OkButton = new QPushButton(Qu("了解（&Q）"), Panel2);
    for (auto* b : {TodayButton, WeekButton, OkButton}) b->setAutoDefault(false);
    TodayButton->setEnabled(false);
    buttons->addWidget(DelSpeedButton);
    buttons->addStretch(1);
    buttons->addWidget(TodayButton);
    buttons->addWidget(WeekButton);
    buttons->addWidget(OkButton);
    right->addLayout(buttons);

    Panel4 = new QFrame(Panel2);
    Panel4->setFixedHeight(24);
    auto* bar = new QHBoxLayout(Panel4);
    bar->setContentsMargins(0, 0, 0, 0);
    BackLabel = new QLabel(Panel4);
    BackLabel->setObjectName(QStringLiteral("BackLabel"));
    bar->addWidget(BackLabel);
    auto* onBar = new QHBoxLayout(BackLabel);
    onBar->setContentsMargins(6, 0, 2, 0);
    onBar->setSpacing(1);
    DateLabel = new QLabel(BackLabel);
    DateLabel->setObjectName(QStringLiteral("DateLabel"));
    onBar->addWidget(DateLabel, 1);
    PlusPanel = new QLabel(Qu(" 予定の延長→"), BackLabel);
    PlusPanel->setObjectName(QStringLiteral("PlusPanel"));
    PlusPanel->setVisible(false);
    onBar->addWidget(PlusPanel);
    static const char* const kDays[] = {"１", "２", "３", "４", "５", "６", "７"};
    for (int i = 0; i < 7; ++i) {
        auto* b = FlatButton(QStringLiteral("+%1").arg(i + 1), BackLabel);
        b->setToolTip(Qu("予定を") + Qu(kDays[i]) + Qu("日延長する"));
        b->setFixedSize(26, 20);
        FrameWhenFocused(b, Qt::white);  // on the bar's colour
        b->setVisible(false);
        onBar->addWidget(b);
        PlusSpeedButtons[size_t(i)] = b;
    }
    right->addWidget(Panel4);

    model_ = MakeViewRowsModel(rows_, this);
    MainListBox = MakeLinesView(Panel2, "MainListBox", model_, false);
    // In the Tab order, and the window opens with it, so the arrow keys choose a line at once.
    MainListBox->setFocusPolicy(Qt::StrongFocus);
    ChooseLineWithFirstKey(MainListBox);
    MainListBox->setFocus();
    right->addWidget(MainListBox, 1);
    outer->addWidget(Panel2, 1);

    // Reading order: the picture's column top to bottom, then the right side.
    std::vector<QWidget*> chain{MainImage,    RegSpeedButton, PrintSpeedButton, InpeiSpeedButton, UndoSpeedButton, RedoSpeedButton,
                                SpeedButton1, MonthButton, DelSpeedButton, TodayButton, WeekButton, OkButton};
    chain.insert(chain.end(), PlusSpeedButtons.begin(), PlusSpeedButtons.end());
    chain.push_back(MainListBox);
    SetTabChain(chain);
    PressFocusedButtonWithEnter(this);
    CloseWithEscape(this);
    // What a screen reader hears of the controls that show no caption. The
    // picture's hint is its chatter; a listener hears what it is and does instead.
    MainImage->setAccessibleName(Qu("少女の絵"));
    MainImage->setAccessibleDescription(Qu("クリックすると、週間表示の記号の意味を表示します"));
    MainListBox->setAccessibleName(Qu("今日の予定"));
    DescribeHiddenEntries();

    Timer1 = new QTimer(this);
    Timer1->setInterval(500);
    Timer2 = new QTimer(this);
    Timer2->setInterval(10000);

    connect(TodayButton, &QPushButton::clicked, this, &TMainForm::TodayButtonClick);
    connect(WeekButton, &QPushButton::clicked, this, &TMainForm::WeekButtonClick);
    connect(OkButton, &QPushButton::clicked, this, &TMainForm::OkButtonClick);
    connect(MonthButton, &QToolButton::clicked, this, &TMainForm::MonthButtonClick);
    connect(RegSpeedButton, &QToolButton::clicked, this, &TMainForm::RegSpeedButtonClick);
    connect(SpeedButton1, &QToolButton::clicked, this, &TMainForm::SpeedButton1Click);
    connect(UndoSpeedButton, &QToolButton::clicked, this, &TMainForm::UndoSpeedButtonClick);
    connect(RedoSpeedButton, &QToolButton::clicked, this, &TMainForm::RedoSpeedButtonClick);
    connect(PrintSpeedButton, &QToolButton::clicked, this, &TMainForm::PrintSpeedButtonClick);
    connect(InpeiSpeedButton, &QToolButton::clicked, this, &TMainForm::InpeiSpeedButtonClick);
    connect(DelSpeedButton, &QToolButton::clicked, this, &TMainForm::DelSpeedButtonClick);
    for (int i = 0; i < 7; ++i)
        connect(PlusSpeedButtons[size_t(i)], &QToolButton::clicked, this, [this, i] { PostponeSelected(i + 1); });
    connect(MainListBox->selectionModel(), &QItemSelectionModel::selectionChanged, this, &TMainForm::MainListBoxClick);
    connect(Timer1, &QTimer::timeout, this, &TMainForm::Timer1Timer);
    connect(Timer2, &QTimer::timeout, this, &TMainForm::Timer2Timer);
    connect(qApp, &QGuiApplication::commitDataRequest, this, &TMainForm::CommitSessionData);
    connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState s) {
        if (s == Qt::ApplicationActive) appJustActivated_ = true;
    });
    qApp->installEventFilter(this);

    // The arrows last: made (or at least looked up in the icon theme) on a
    // second thread from the start, they are ready by now. The buttons' size
    // does not depend on them.
    UndoSpeedButton->setIcon(StyleArrow(style(), QStyle::SP_ArrowBack));
    RedoSpeedButton->setIcon(StyleArrow(style(), QStyle::SP_ArrowForward));
}

void TMainForm::FormCreate()
{
    AppState& state = program_.state;
    state.settings = Settings{};
    state.firstActivation = true;
    state.hiddenBlinkOn = false;
    PrepareStartup();
    StartupMark("settings");
    ShowTodayHeading();
    FillBuiltInEvents(state);
    PlaceWindow(this, state.settings.VPOS000, state.settings.HPOS000);
    Timer2Timer();
    Timer1->start();
    Timer2->start();
    UpdateUndoControls();
}

void TMainForm::UndoSpeedButtonClick() { program_.StepChange(true); }

void TMainForm::RedoSpeedButtonClick() { program_.StepChange(false); }

void TMainForm::UpdateUndoControls()
{
    ShowUndoState(UndoSpeedButton, RedoSpeedButton, program_.state);
}

void TMainForm::ApplyBlink(Blink blink)
{
    if (blink == Blink::Unchanged) return;
    // A running timer is left alone, so the blinking keeps its phase; when
    // the blinking is off the timer stops itself at its next tick.
    if (!Timer1->isActive()) Timer1->start();
    if (blink == Blink::Off) InpeiSpeedButton->setIcon(InpeiOffImage);
}

QSize TMainForm::MinimumOuterSize() const
{
    // The design's smallest size, or more where a larger desktop font needs it.
    return kMinimumOuterSize.expandedTo(minimumSizeHint().grownBy(FrameMargins(this)));
}

void TMainForm::PrepareStartup()
{
    AppState& state = program_.state;
    quendaris::PrepareStartup(state, DateOf(program_.clock.Now()), program_.folder);
    SetOuterMinimumSize(this, MinimumOuterSize());
    SetOuterSize(this, state.settings.HSIZE00, state.settings.VSIZE00);
    ApplyListFont(MainListBox, state.settings);
    FixListColours(MainListBox, ListTextColour(state.settings), Qt::white);  // today's view until told otherwise
}

void TMainForm::ShowTodayHeading()
{
    MessageList messages;
    SetHeading(TodayHeadingText(program_.clock.Now(), messages), kTodayHeadingColour);
    for (const auto& m : messages.messages) program_.dialogs.Inform(m);
}

void TMainForm::SetHeading(const std::string& text, Rgb colour)
{
    // One sheet for the whole bar, set here only. By name, so the hints of the
    // buttons on the bar keep their own colours; the "+n" buttons are white on
    // the bar, with a white frame under the mouse.
    const QString background = QStringLiteral("background-color: %1;").arg(ColourCss(colour));
    BackLabel->setStyleSheet(QStringLiteral("#BackLabel { %1 }"
                                            "#DateLabel { %1 color: white; font-weight: bold; }"
                                            "#PlusPanel { color: white; background-color: rgb(0,0,128); font-weight: bold; }"
                                            "QToolButton { color: white; font-weight: bold; border: 1px solid transparent; }"
                                            "QToolButton:hover { border-color: white; }"
                                            "QToolButton:pressed { background-color: rgba(255,255,255,90); }")
                                 .arg(background));
    DateLabel->setText(Qs(text));
    // The heading says which day or week the list holds; the postpone row may hide it.
    SetDescription(MainListBox, Qs(text));
}

void TMainForm::Start()
{
    endsProgram_ = true;
    show();
    raise();
    activateWindow();
    // Without a window manager no activation arrives; the first view must still be built.
    QTimer::singleShot(0, this, [this] {
        if (program_.state.firstActivation) FormActivate();
    });
}

ViewInputs TMainForm::Inputs() const
{
    const AppState& s = program_.state;
    return ViewInputs{s.schedule, s.today, s.settings, s.builtIns, program_.clock, rows_, &s.holidays, &s.calendarRows};
}

void TMainForm::ApplyView(const ViewResult& view, ViewMode building)
{
    AppState& state = program_.state;
    // The setup window mirrors the settings only once it is made; until then it has nothing to show them in.
    TSetUpForm* setUp = program_.setUpForm;
    std::vector<std::string> messages;
    if (building == ViewMode::Today) {
        if (setUp) setUp->SetPictureChoosers();
        if (view.reloadPictureFiles) program_.LoadPictureFiles(messages);
    }
    if (building == ViewMode::Week) SetHeading(view.heading, view.headingColour);
    if (view.picture) MainImage->setPixmap(program_.Picture(*view.picture));
    rows_ = view.rows;
    model_->Reset();
    if (view.mode) {
        TodayButton->setEnabled(*view.mode == ViewMode::Week);
        WeekButton->setEnabled(*view.mode == ViewMode::Today);
        SetName(MainListBox, *view.mode == ViewMode::Today ? Qu("今日の予定") : Qu("週間の予定"));
    }
    if (view.printEnabled) PrintSpeedButton->setEnabled(*view.printEnabled);
    if (view.startBlink) {
        state.hiddenBlinkOn = true;
        if (!Timer1->isActive()) Timer1->start();  // a restart would reset the blink phase
    }
    if (building == ViewMode::Today && setUp) setUp->MirrorSettings();
    // A holiday list that cannot be used is told once a run, not at every rebuild.
    if (view.holidayNotice && !holidayNoticeShown_) {
        messages.push_back(*view.holidayNotice);
        holidayNoticeShown_ = true;
    }
    messages.insert(messages.end(), view.messages.begin(), view.messages.end());
    for (const auto& m : messages) program_.dialogs.Inform(m);
    // Closing a box hands the focus back to this window; that is not the user coming back.
    if (!messages.empty()) messagesClosed_.start();
    // A view rebuilt after a change of the store or the settings: the month overview follows.
    if (program_.monthForm) program_.monthForm->Refresh();
}

void TMainForm::TodayButtonClick()
{
    FixListColours(MainListBox, ListTextColour(program_.state.settings), Qt::white);
    ShowTodayHeading();
    ApplyView(BuildTodayList(Inputs()), ViewMode::Today);
    DelSpeedButton->setEnabled(false);
    HidePlusPanel();
}

void TMainForm::WeekButtonClick()
{
    FixListColours(MainListBox, ListTextColour(program_.state.settings), kInfoBackground);
    ApplyView(BuildWeekList(Inputs()), ViewMode::Week);
    DelSpeedButton->setEnabled(false);
    HidePlusPanel();
}

void TMainForm::RefreshMainView()
{
    if (!TodayButton->isEnabled()) TodayButtonClick();
    if (!WeekButton->isEnabled()) WeekButtonClick();
}

void TMainForm::ShowNewDay()
{
    // Before the first activation there is no view yet; that activation builds it.
    if (!program_.state.firstActivation) RefreshMainView();
}

void TMainForm::MainImageClick()
{
    std::string legend = Sj("     週間表示にした時、日付の後につく記号の意味\r"
                            "\r"
                            "◇＝標準形のデータ（「削除」することが出来ます）\r"
                            "◎＝循環形「年」または循環形「月」のデータ（「隠す」「削除」が出来ます）\r"
                            "★＝システム内蔵のデータ（「削除」や「隠す」が出来ません）");
    // With a calendar folder, its events the six kinds cannot hold have a mark of their own.
    if (!program_.state.settings.CALDIR.empty()) legend += Sj("\r◆＝予定表フォルダーの予定（ここでは変更できません）");
    program_.dialogs.Inform(legend);
}

void TMainForm::RegSpeedButtonClick()
{
    if (TSetUpForm* setUp = program_.SetUpForm()) setUp->ShowPage(0);
}

void TMainForm::SpeedButton1Click()
{
    if (TSetUpForm* setUp = program_.SetUpForm()) setUp->ShowPage(1);
}

void TMainForm::OkButtonClick() { close(); }

void TMainForm::MonthButtonClick() { program_.MonthForm().Open(); }

void TMainForm::FormActivate()
{
    AppState& state = program_.state;
    if (state.firstActivation) {
        ApplyView(BuildTodayList(Inputs()), ViewMode::Today);
        StartupMark("first view");
        program_.NotifyDay();  // before the greeting, which waits for the user
        // The greeting window is made only when there is a greeting to show.
        if (state.settings.DSPMESG)
            if (TMsgForm* msg = program_.MsgForm()) msg->ShowStartupGreeting();
        state.firstActivation = false;
        StartupMark("started");
    }
    if (state.settings.STARTWK) WeekButtonClick();
}

bool TMainForm::event(QEvent* e)
{
    if (e->type() == QEvent::Paint) {
        static bool painted = false;
        if (!painted) StartupMark("first paint");
        painted = true;
    }
    if (e->type() == QEvent::WindowActivate) {
        // Coming back from another program is no activation of ours, nor is the
        // focus returning from one of our own message boxes.
        const bool fromOtherProgram = appJustActivated_;
        const bool fromMessageBox = messagesClosed_.isValid() && messagesClosed_.elapsed() < 500;
        appJustActivated_ = false;
        messagesClosed_.invalidate();
        if (program_.state.firstActivation || (!fromOtherProgram && !fromMessageBox)) FormActivate();
    }
    return QWidget::event(e);
}

void TMainForm::changeEvent(QEvent* e)
{
    QWidget::changeEvent(e);
    // The window has no maximize box, but a window manager may maximize a
    // sizable window all the same (openbox offers it on every one): undone.
    if (e->type() == QEvent::WindowStateChange && (windowState() & Qt::WindowMaximized))
        QTimer::singleShot(0, this, [this] { setWindowState(windowState() & ~Qt::WindowMaximized); });
}

bool TMainForm::eventFilter(QObject* watched, QEvent* e)
{
    if (watched == MainImage && e->type() == QEvent::MouseButtonRelease) {
        MainImageClick();
        return true;
    }
    if (watched == MainImage && e->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(e)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space) {
            MainImageClick();
            return true;
        }
    }
    // Another of our windows became active first: the program's activation was not ours.
    if (e->type() == QEvent::WindowActivate && watched != this && watched->isWidgetType() &&
        static_cast<QWidget*>(watched)->isWindow())
        appJustActivated_ = false;
    return QWidget::eventFilter(watched, e);
}

void TMainForm::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    FormResize();
}

void TMainForm::FormResize()
{
    // Height first, then width, as the window has always done.
    const QSize outer = OuterSize(this);
    if (outer.height() < kMinimumOuterSize.height()) SetOuterSize(this, outer.width(), kMinimumOuterSize.height());
    const QSize now = OuterSize(this);
    if (now.width() < kMinimumOuterSize.width()) SetOuterSize(this, kMinimumOuterSize.width(), now.height());
}

void TMainForm::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    if (frameCorrected_) return;
    frameCorrected_ = true;
    // The frame is known only now: redo the outer size and minimum with the real one.
    QTimer::singleShot(50, this, [this] {
        const Settings& s = program_.state.settings;
        const QPoint corner = frameGeometry().topLeft();
        SetOuterMinimumSize(this, MinimumOuterSize());
        SetOuterSize(this, s.HSIZE00, s.VSIZE00);
        move(corner);
    });
}

}  // namespace quendaris
