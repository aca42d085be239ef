#pragma once
// The setup window: registration of entries (first page) and the settings
// (second page). It owns the store's list control and the six pictures.
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QTreeView>
#include <QPixmap>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QWidget>
#include <array>
#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class QVBoxLayout;

#include "core/setup/EntryEditor.h"
#include "core/setup/Registration.h"
#include "ui/setup/FontColourDialog.h"
#include "ui/shell/Launcher.h"

namespace quendaris {

class Program;
class EntryListModel;
class EntrySearchBar;

// A folder (the calendar folder) and a calendar file to take in, chosen in
// the desktop's dialogs; nothing when the user cancels.
std::optional<QString> ChooseFolder(QWidget* parent, const QString& start);
std::optional<QString> ChooseCalendarFile(QWidget* parent);

class TSetUpForm : public QWidget {
    Q_OBJECT
public:
    explicit TSetUpForm(Program& program);  // runs FormCreate
    ~TSetUpForm() override;

    // Shows the window without blocking, on the first (0) or second (1) page.
    void ShowPage(int page);

    // The picture of rank 0..5 (Image1..Image6), kept by the program.
    QPixmap Picture(int index) const;
    // Shows the program's six pictures (after A.bmp..F.bmp were read).
    void ShowPictures();

    // Today's view sets the controls of the settings page from the settings.
    void SetPictureChoosers();
    void MirrorSettings();
    // The date changed while the program runs: a new standard entry takes the
    // new year; what is being typed stays as it is.
    void NewDay();

    // The store changed as a whole (loaded): redraw the list.
    void ScheduleReset();
    // The store took in another program's change of the file: the list is
    // drawn anew; the editor has been told where its lines are now.
    void ScheduleReloaded();
    // The same when nothing in the editor was told: the highlight follows the loaded line.
    void FollowStoreReload();
    // The entries' list in words, or as stored lines, as RAWLIST says.
    void ShowListForm();
    // Opens the first page on the one-off entries of a day: the list
    // narrowed to that day, its first entry highlighted (not loaded).
    void ShowEntriesOn(std::chrono::year_month_day day);
    // The main window changed one line (completing, postponing): that row is
    // redrawn and the highlight stays on its line; nothing is loaded.
    void ScheduleRowChanged(ListChange change, size_t row);

    // First page: the entry editor and the buttons on the list. Public so
    // that tests and other windows drive them as the user would.
    void SpeedButtonUCClick();
    void SpeedButtonCYClick();
    void SpeedButtonCMClick();
    void SpeedButtonCSClick();
    void SpeedButtonCWClick();
    void SpeedButtonPeriodClick();
    void InitSpeedButtonClick();
    void SpeedButtonCansClick();
    void SpeedButtonCloseClick();
    // A calendar button, or Alt+Down or F4 in its field: a day chosen there fills the field.
    void CalendarButtonClick(DateField field);
    void Sel1SpeedButtonClick(int n);        // n-th buttons 1..6
    void SpeedButtonWeek1Click(int weekday);  // weekday buttons 1..7, Sunday first
    void RegSpeedButtonClick();
    // A row of the list as shown: it stands for one stored line, whatever the filter and the sort.
    void SchdListBoxClick(int row);
    // The keyboard moved the highlight to this row: loaded as by a click, the focus stays in the list.
    void SchdListBoxKeyMove(int row);
    void EditSpeedButtonClick();
    void DelSpeedButtonClick();
    void HideSpeedButtonClick();
    void CloseSpeedButtonClick();
    // Undo and redo, shared with the main window (Ctrl+Z; Ctrl+Shift+Z or Ctrl+Y).
    void UndoSpeedButtonClick();
    void RedoSpeedButtonClick();
    void UpdateUndoControls();
    // Highlights the first line equal to this one without loading it (the
    // hidden-entries dialog's jump); the input is cancelled first.
    void SelectWithoutLoading(const std::string& cp932Line);
    // The same jump with no line chosen: the input cancelled and no line highlighted.
    void ChooseNothing();
    const EntryEditor& Editor() const { return editor_; }

    // Handlers of the settings page, public so that tests can drive them as the user would.
    void FontButtonClick();
    void PrinterButtonClick();
    void SaveSpeedButtonClick();
    void HisButtonClick();
    void HisButtonMouseDown();
    void RestoreButtonClick();  // the dialog that brings deleted entries back
    void BirthButtonClick();
    void AboutSpeedButtonClick();
    // The calendar folder (CALDIR): the check box, the folder chooser, and the
    // first page's button that takes a calendar file in once.
    void CalCheckBoxClick(bool on);
    void CalFolderButtonClick();
    void ImportButtonClick();
    void ShowCalendarFolder();
    // The CalDAV server: the set-up dialog, "今すぐ同期", and the last sync's line.
    void ServerButtonClick();
    void SyncNowButtonClick();
    void ShowServerStatus();
    // The close question; false keeps the window open.
    bool FormCloseQuery();

    // Outside services of the settings page, replaced by the tests.
    Launcher* launcher = &SystemLauncher();
    std::function<std::optional<FontChoice>(QWidget*, const FontChoice&)> fontChooser = ChooseFont;
    std::function<std::optional<QString>(QWidget*, const QString& start)> folderChooser = ChooseFolder;
    std::function<std::optional<QString>(QWidget*)> calendarFileChooser = ChooseCalendarFile;

    QTabWidget* PageControl1;
    QWidget* TabSheet1;
    QWidget* TabSheet2;
    QLineEdit* InputEdit;
    QTreeView* SchdListBox;   // the entries, in words or as stored (RAWLIST)
    EntrySearchBar* SearchBar;  // narrows SchdListBox
    QToolButton* SpeedButtonUC;
    QToolButton* SpeedButtonCY;
    QToolButton* SpeedButtonCM;
    QToolButton* SpeedButtonCS;
    QToolButton* SpeedButtonCW;
    QToolButton* SpeedButtonPeriod;
    QToolButton* InitSpeedButton;
    QLineEdit* YearEdit;
    QLineEdit* MonthEdit;
    QLineEdit* DayEdit;
    QLineEdit* PreEdit;
    QFrame* Panel4;
    QLabel* SelWeekLabel;
    QLabel* WeekLabel;
    std::array<QToolButton*, 6> SelSpeedButtons;   // Sel1SpeedButton..Sel6SpeedButton
    std::array<QToolButton*, 7> SpeedButtonWeeks;  // SpeedButtonWeek1..SpeedButtonWeek7
    QFrame* PanelPeriod;
    QLabel* Label4;
    QLineEdit* MaskEditPeriod;
    QToolButton* CalendarButton;        // beside the year, month and day boxes
    QToolButton* PeriodCalendarButton;  // beside the period's start
    QToolButton* SpeedButtonCans;
    QToolButton* SpeedButtonClose;
    QLabel* Label21;
    QLabel* Label22;
    QLabel* Label23;
    QToolButton* RegSpeedButton;
    QToolButton* EditSpeedButton;
    QToolButton* DelSpeedButton;
    QToolButton* HideSpeedButton;
    QToolButton* CloseSpeedButton;
    QToolButton* UndoSpeedButton;
    QToolButton* RedoSpeedButton;
    std::array<QLabel*, 6> Images;  // Image1..Image6
    QComboBox* TodayComboBox;
    QComboBox* WeekComboBox;
    QGroupBox* GroupBox2;
    QCheckBox* StaCheckBox;
    QCheckBox* ImeCheckBox;
    QCheckBox* ClnCheckBox;
    QCheckBox* HisCheckBox;
    QCheckBox* BmpCheckBox;
    QCheckBox* FixCheckBox;
    QCheckBox* BioCheckBox;
    QCheckBox* MsgCheckBox;
    QCheckBox* HolCheckBox;  // HOLIDAY: the law's holidays in place of the table's
    QCheckBox* NtfCheckBox;  // NOTIFY: a desktop notification at start and on each new day
    QCheckBox* RawCheckBox;  // RAWLIST: the lists show the stored lines as they are
    QGroupBox* MsgRadioGroup;
    QButtonGroup* MsgRadioButtons;
    QPushButton* FontButton;
    QPushButton* PrinterButton;
    QPushButton* SaveSpeedButton;
    QPushButton* SetCloseSpeedButton;
    QPushButton* BirthButton;
    QPushButton* HisButton;
    QPushButton* RestoreButton;
    QGroupBox* GroupBox1;
    QToolButton* AboutSpeedButton;
    QLineEdit* FolderEdit;  // where the files are, to read and copy
    QCheckBox* CalCheckBox;          // CALDIR: the schedule kept in a calendar folder too
    QLineEdit* CalFolderEdit;        // that folder
    QPushButton* CalFolderButton;    // chooses it
    QToolButton* ImportButton;       // first page: "取込(&I)", a calendar file taken in once
    QPushButton* ServerButton;       // opens the server's set-up
    QLabel* ServerStatusLabel;       // the last sync with the server, or the one under way
    QPushButton* SyncNowButton;      // "今すぐ同期"

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    // Watches the first page's boxes and list; removed first when the window
    // goes, so the boxes' last events never reach a half-destroyed window.
    QObject* registrationHook_ = nullptr;
    void FormCreate();
    void BuildRegistrationPage();
    void BuildSettingsPage();
    void BuildCalendarControls(QVBoxLayout* column);
    void BuildServerControls(QVBoxLayout* column);
    void UseCalendarFolder(const QString& folder);
    void SetKeyboardOrder();
    void ConnectRegistrationPage();
    void ShowEditor();  // shows the editor's state in the first page's controls
    QWidget* FocusTarget(Focus focus) const;
    void ApplyEdit(const EditResult& result);
    void ApplyOwnEdit(const EditResult& result);  // an operation of this window's buttons
    void PlacePeriodPanel();
    void ListReleased(int row);
    // Highlights the editor's line in the list where the filter shows it;
    // with `reveal` a filter that hides it is emptied first.
    void ShowSelection(bool reveal);
    // The shown line nearest to a stored line the filter leaves out.
    std::optional<size_t> NearestShown(size_t source) const;

    Program& program_;
    EntryListModel* model_ = nullptr;
    EntryEditor editor_;
    bool showingEditor_ = false;  // the controls are being set from the editor, not by the user
    bool listMouseDown_ = false;
    bool reveal_ = false;  // the next ShowEditor shows the highlighted line, emptying a filter that hides it
};

// The built-in picture of rank 0..5 at its drawing size.
QPixmap BuiltInPicture(int index);

}  // namespace quendaris
