#pragma once
// The CalDAV server's set-up, opened from the settings page: the server's
// address, the user, the password (kept in the secret store, never in the
// settings), the connection test that lists the user's calendars, the one
// chosen (or a new one) set up; or, instead, a pair of the user's own
// vdirsyncer configuration.
#include <QDialog>
#include <functional>
#include <memory>

#include "core/settings/Settings.h"
#include "core/shell/ServerSync.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QWidget;

namespace quendaris {

class Program;

class ServerDialog : public QDialog {
public:
    ServerDialog(Program& program, QWidget* parent);
    ~ServerDialog() override;

    // Public so that tests can drive them as the user would.
    void TestButtonClick();
    void SetUpButtonClick();
    void PairButtonClick();
    void OnCheckBoxClick(bool on);
    void PairCheckBoxClick(bool on);
    bool Busy() const { return busy_; }
    // Called when a set-up succeeded, for tests.
    std::function<void(const ServerOutcome&)> done;

    QCheckBox* OnCheckBox;
    QLineEdit* UrlEdit;
    QLineEdit* UserEdit;
    QLineEdit* PasswordEdit;
    QPushButton* TestButton;     // lists the server's calendars
    QListWidget* CalendarList;   // those calendars, and a row for a new one
    QLineEdit* NewNameEdit;      // the new calendar's name
    QPushButton* SetUpButton;    // sets up the calendar chosen
    QCheckBox* PairCheckBox;     // the user's own vdirsyncer configuration instead (SYNCPAIR)
    QLineEdit* ConfigEdit;
    QLineEdit* PairEdit;
    QPushButton* PairButton;
    QLabel* ResultLabel;

private:
    // Runs `work` on a thread of its own and `then` with its result here, unless the dialog is gone.
    template <class Result>
    void Aside(std::function<Result()> work, std::function<void(const Result&)> then);
    void Busy(bool on);
    void ShowResult(const std::string& message);
    void ListDone(const ServerCalendars& found);
    void SetUpDone(const ServerOutcome& outcome, const Settings& set);
    void ListMade(const ServerCalendar& made);
    void Saved(const ServerOutcome& outcome);
    void EnableFields();
    Program& program_;
    bool busy_ = false;
    std::string listedHome_;
    std::vector<ServerCalendar> listed_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

std::unique_ptr<ServerDialog> MakeServerDialog(Program& program, QWidget* parent);

}  // namespace quendaris
