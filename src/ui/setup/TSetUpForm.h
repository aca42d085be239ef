#pragma once
// The setup window: registration of entries (first page) and the settings
// (second page). It owns the store's list control and the six pictures.
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPixmap>
#include <QTabWidget>
#include <QWidget>
#include <array>
#include <string>
#include <vector>

namespace quendaris {

class Program;
class LinesModel;

class TSetUpForm : public QWidget {
    Q_OBJECT
public:
    explicit TSetUpForm(Program& program);  // runs FormCreate

    // Shows the window without blocking, on the first (0) or second (1) page.
    void ShowPage(int page);

    // The picture of rank 0..5 (Image1..Image6).
    QPixmap Picture(int index) const { return images_.at(size_t(index)); }
    // Replaces pictures by A.bmp..F.bmp from the program's folder where they
    // exist; a file that is no readable picture is skipped with a message.
    void LoadPictureFiles(std::vector<std::string>& messages);

    // Today's view sets the controls of the settings page from the settings.
    void SetPictureChoosers();
    void MirrorSettings();

    // The store changed as a whole (loaded): redraw the list.
    void ScheduleReset();

    QTabWidget* PageControl1;
    QWidget* TabSheet1;
    QWidget* TabSheet2;
    QLineEdit* InputEdit;
    QListView* SchdListBox;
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
    QGroupBox* MsgRadioGroup;
    QButtonGroup* MsgRadioButtons;

private:
    void FormCreate();
    void BuildRegistrationPage();
    void BuildSettingsPage();
    void ShowPictures();

    Program& program_;
    LinesModel* model_ = nullptr;
    std::array<QPixmap, 6> images_;
};

// The built-in picture of rank 0..5 at its drawing size.
QPixmap BuiltInPicture(int index);

}  // namespace quendaris
