#include "ui/setup/TSetUpForm.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QImageReader>
#include <QPainter>
#include <QSvgRenderer>
#include <QTabBar>
#include <QVBoxLayout>

#include "core/common/Sjis.h"
#include "core/shell/AppState.h"
#include "core/store/ScheduleLine.h"
#include "ui/mainwin/TMainForm.h"
#include "ui/shell/Geometry.h"
#include "ui/shell/Keyboard.h"
#include "ui/shell/ImeMode.h"
#include "core/eval/EntryWords.h"
#include "ui/shell/EntryListModel.h"
#include "ui/shell/EntrySearchBar.h"
#include "ui/shell/Program.h"
#include "ui/shell/QtText.h"

namespace quendaris {
namespace {

constexpr QSize kClientSize(556, 387);
constexpr QSize kPictureSize(153, 181);

}  // namespace

QPixmap BuiltInPicture(int index)
{
    static const char* const kFiles[] = {":/pictures/A.svg", ":/pictures/B.svg", ":/pictures/C.svg",
                                         ":/pictures/D.svg", ":/pictures/E.svg", ":/pictures/F.svg"};
    QPixmap pm(kPictureSize);
    pm.fill(Qt::white);
    QSvgRenderer renderer(QString::fromLatin1(kFiles[index]));
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    renderer.render(&p, QRectF(QPointF(0, 0), QSizeF(kPictureSize)));
    return pm;
}

TSetUpForm::TSetUpForm(Program& program) : QWidget(nullptr), program_(program)
{
    setObjectName(QStringLiteral("SetUpForm"));
    setWindowTitle(Qu("クエンダリス３２の登録と設定"));
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    setFixedSize(kClientSize);

    auto* layout = new QVBoxLayout(this);
    // The page control reaches the window's sides: its two tabs need all of its 556 pixels.
    layout->setContentsMargins(0, 2, 0, 2);
    PageControl1 = new QTabWidget(this);
    // The page captions are long and padded with blanks; a smaller face keeps both whole.
    QFont tabFont = PageControl1->tabBar()->font();
    tabFont.setPointSize(9);
    PageControl1->tabBar()->setFont(tabFont);
    PageControl1->setUsesScrollButtons(false);
    layout->addWidget(PageControl1);
    BuildRegistrationPage();
    BuildSettingsPage();
    SetKeyboardOrder();
    // The period panel lies over the entry list: the list is as wide as the panel's captions.
    SchdListBox->setMinimumWidth(PanelPeriod->minimumSizeHint().width());
    GrowToContents(this);
    FormCreate();
    ShowListForm();
    // Made after the first view: the settings page shows what that view mirrored.
    if (!program_.state.firstActivation) {
        SetPictureChoosers();
        MirrorSettings();
    }
}

TSetUpForm::~TSetUpForm() { delete registrationHook_; }

void TSetUpForm::SetKeyboardOrder()
{
    // Reading order on each page; the period panel lies over the top of the list.
    std::vector<QWidget*> chain{PageControl1->tabBar(), SpeedButtonUC, SpeedButtonCY, SpeedButtonCM, SpeedButtonCS, SpeedButtonCW,
                                YearEdit, MonthEdit, DayEdit, CalendarButton, PreEdit, InitSpeedButton, SpeedButtonPeriod};
    chain.insert(chain.end(), SelSpeedButtons.begin(), SelSpeedButtons.end());
    chain.insert(chain.end(), SpeedButtonWeeks.begin(), SpeedButtonWeeks.end());
    chain.insert(chain.end(), {InputEdit, MaskEditPeriod, PeriodCalendarButton, SpeedButtonCans, SpeedButtonClose, SearchBar->Edit, SchdListBox, RegSpeedButton, EditSpeedButton,
                               DelSpeedButton, HideSpeedButton, ImportButton, UndoSpeedButton, RedoSpeedButton, CloseSpeedButton});
    chain.insert(chain.end(), {StaCheckBox, ImeCheckBox, ClnCheckBox, HisCheckBox, BmpCheckBox, FixCheckBox, BioCheckBox, MsgCheckBox, HolCheckBox,
                               NtfCheckBox, RawCheckBox, MsgRadioButtons->button(0), MsgRadioButtons->button(1), MsgRadioButtons->button(2), TodayComboBox,
                               WeekComboBox, FontButton, PrinterButton, BirthButton, HisButton, SaveSpeedButton, SetCloseSpeedButton,
                               ServerButton, RestoreButton, AboutSpeedButton, FolderEdit, CalCheckBox, CalFolderEdit, CalFolderButton,
                               ServerStatusLabel, SyncNowButton});
    SetTabChain(chain);
    PressFocusedButtonWithEnter(this);
    // Escape closes the window as its title bar does, asking about unsaved settings.
    CloseWithEscape(this);
}

QPixmap TSetUpForm::Picture(int index) const { return program_.Picture(index); }

void TSetUpForm::ShowPictures()
{
    for (size_t i = 0; i < 6; ++i) Images[i]->setPixmap(program_.Picture(int(i)));
}

void TSetUpForm::FormCreate()
{
    const Settings& s = program_.state.settings;
    PlaceWindow(this, s.VPOS001, s.HPOS001);
    // The program has read the store by now, unless this window came first.
    program_.ReadSchedule();
    ScheduleReset();
}

void TSetUpForm::ScheduleReset()
{
    showingEditor_ = true;  // the view drops its highlight; that is no click of the user's
    model_->Reset();
    ShowEntriesColumns(SchdListBox);
    showingEditor_ = false;
    // A store replaced as a whole has no steps to take back.
    UpdateUndoControls();
    if (program_.mainForm) program_.mainForm->UpdateUndoControls();
}

void TSetUpForm::ScheduleReloaded()
{
    // The view moves its own highlight as it is reset; that is no click of the user's.
    showingEditor_ = true;
    model_->Reset();
    showingEditor_ = false;
    ShowEditor();
}

void TSetUpForm::FollowStoreReload() { FollowReload(editor_, program_.state.schedule); }


void TSetUpForm::ShowListForm()
{
    showingEditor_ = true;
    model_->ShowStoredLines(program_.state.settings.RAWLIST);
    ShowEntriesColumns(SchdListBox);
    showingEditor_ = false;
    ShowSelection(false);
}

void TSetUpForm::ShowEntriesOn(std::chrono::year_month_day day)
{
    ShowPage(0);
    // What the list shows of such an entry: its date in words, or its stored date.
    const std::string date = DateText(day);
    const std::string shown = program_.state.settings.RAWLIST ? date.substr(2) : OneOffWhen(day);
    SearchBar->Edit->setText(Qs(shown));
    // The first one-off entry of the day, highlighted and not loaded, as the hidden entries' jump does.
    std::optional<size_t> first;
    for (int row = 0; row < model_->Shown() && !first; ++row) {
        const std::string& line = program_.state.schedule[model_->SourceOf(row)];
        if (Column(line, 13) == '1' && StoredDateIs(ScheduleLine::DateKey(line), date).value_or(false)) first = model_->SourceOf(row);
    }
    editor_.CancelInput();
    editor_.selection = first;
    editor_.focusRequest = Focus::List;
    ShowEditor();
}

void TSetUpForm::ShowPage(int page)
{
    const bool opening = !isVisible() || PageControl1->currentIndex() != page;
    PageControl1->setCurrentIndex(page);
    // Each opening starts at the same place of its page, not wherever the
    // focus was left: the list of entries, or the settings page's tab, where
    // Space and Enter change nothing.
    if (opening) (page == 0 ? static_cast<QWidget*>(SchdListBox) : PageControl1->tabBar())->setFocus(Qt::OtherFocusReason);
    show();
    raise();
    activateWindow();
}

void TSetUpForm::SetPictureChoosers()
{
    const Settings& s = program_.state.settings;
    const int today = s.GIRLTDY, week = s.GIRLWEK;
    TodayComboBox->setCurrentIndex(today >= 0 && today < 6 ? today : -1);
    WeekComboBox->setCurrentIndex(week >= 0 && week < 6 ? week : -1);
    if (week < 0 || week >= 6) WeekComboBox->setEditText(QString());
    // An out-of-range value stays as it was loaded; the choosers only show no item.
    program_.state.settings.GIRLTDY = today;
    program_.state.settings.GIRLWEK = week;
}

void TSetUpForm::NewDay() { editor_.todayText = program_.state.today.text; }

void TSetUpForm::MirrorSettings()
{
    const Settings s = program_.state.settings;
    StaCheckBox->setChecked(s.STARTWK);
    ImeCheckBox->setChecked(s.IMEAUTO);
    ClnCheckBox->setChecked(s.CLNAUTO);
    HisCheckBox->setChecked(s.SAVEHIS);
    BmpCheckBox->setChecked(s.USEBMPF);
    FixCheckBox->setChecked(s.ONEVENT);
    BioCheckBox->setChecked(s.BIODISP);
    MsgCheckBox->setChecked(s.DSPMESG);
    HolCheckBox->setChecked(s.HOLIDAY);
    NtfCheckBox->setChecked(s.NOTIFY);
    ShowCalendarFolder();
    RawCheckBox->setChecked(s.RAWLIST);
    // The modes take effect the next time each control gets the focus.
    SetImeMode(InputEdit, s.IMEAUTO ? ImeMode::Open : ImeMode::NoPreference);
    SetImeMode(SchdListBox, s.IMEAUTO ? ImeMode::Closed : ImeMode::NoPreference);
    if (auto* b = MsgRadioButtons->button(s.USEMESG)) {
        b->setChecked(true);
    } else {
        MsgRadioButtons->setExclusive(false);
        for (auto* r : MsgRadioButtons->buttons()) r->setChecked(false);
        MsgRadioButtons->setExclusive(true);
    }
}

}  // namespace quendaris
