#pragma once
// The CalDAV server's set-up, opened from the settings page: the address of
// the calendar, the user, the password (kept in the secret store, never in
// the settings), and the connection test that sets it up.
#include <QDialog>
#include <functional>
#include <memory>

#include "core/settings/Settings.h"
#include "core/shell/ServerSync.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace quendaris {

class Program;

class ServerDialog : public QDialog {
public:
    ServerDialog(Program& program, QWidget* parent);
    ~ServerDialog() override;

    // Public so that tests can drive them as the user would.
    void TestButtonClick();
    void OnCheckBoxClick(bool on);
    bool Busy() const { return busy_; }
    // Called when a set-up succeeded, for tests.
    std::function<void(const ServerOutcome&)> done;

    QCheckBox* OnCheckBox;
    QLineEdit* UrlEdit;
    QLineEdit* UserEdit;
    QLineEdit* PasswordEdit;
    QPushButton* TestButton;
    QLabel* ResultLabel;

private:
    void SetUpDone(const ServerOutcome& outcome, const Settings& set);
    Program& program_;
    bool busy_ = false;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

std::unique_ptr<ServerDialog> MakeServerDialog(Program& program, QWidget* parent);

}  // namespace quendaris
