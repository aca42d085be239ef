#pragma once
// The print settings window: the printout's top and left margins and whether
// the time chart and the memo section are printed. Its controls mirror the
// in-memory settings; every change takes effect at once, "設定保存" also
// writes the four values to the settings file.
#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>

namespace quendaris {

class Program;

class TPrinterForm : public QDialog {
    Q_OBJECT
public:
    explicit TPrinterForm(Program& program);

    // Shows the window with the in-memory values, without blocking.
    void Open();

    // Event handlers, public so that tests can drive them as the user would.
    void UpSpcScrollBarChange();
    void LeftSpcScrollBarChange();
    void TimeCheckBoxClick();
    void MemoCheckBoxClick();
    void SaveButtonClick();
    void CloseButtonClick();

    QLabel* Label1;
    QLabel* Label2;
    QLabel* UpSpcPanel;
    QLabel* LeftSpcPanel;
    QScrollBar* UpSpcScrollBar;
    QScrollBar* LeftSpcScrollBar;
    QCheckBox* TimeCheckBox;
    QCheckBox* MemoCheckBox;
    QPushButton* SaveButton;
    QPushButton* CloseButton;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Program& program_;
};

}  // namespace quendaris
