#pragma once
// The birthday dialog: the user's date of birth, kept in BRTHDAY and saved
// to the settings file by the dialog itself.
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace quendaris {

class Program;

class TBirthDayForm : public QDialog {
    Q_OBJECT
public:
    explicit TBirthDayForm(Program& program);

    // Event handlers, public so that tests can drive them as the user would.
    void FormActivate();
    void OkSpeedButtonClick();
    void SpeedButton1Click();
    // The close question; false keeps the dialog open.
    bool FormCloseQuery();

    QGroupBox* GroupBox1;
    QLabel* Label1;
    QLabel* Label2;
    QLineEdit* BirthdayEdit;
    QPushButton* OkSpeedButton;
    QPushButton* SpeedButton1;

public slots:
    // The close box, Escape and "閉じる" all end here, and so pass the close question.
    void reject() override;

protected:
    void showEvent(QShowEvent* e) override;

private:
    // Writes BRTHDAY; false (after saying so) when it is no date or the file could not be written.
    bool WriteBirthdayKey();
    // Writes, then closes the dialog; false, with the dialog left open, when the write failed.
    bool SaveBirthday();
    bool BirthdayUnchanged() const;

    Program& program_;
    bool closingAfterSave_ = false;
};

}  // namespace quendaris
