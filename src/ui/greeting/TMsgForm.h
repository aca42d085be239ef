#pragma once
// The message window: greets the user at the first activation, with today's
// biorhythm marks below the greeting.
#include <QDialog>
#include <QFrame>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <array>
#include <optional>
#include <string>

#include "core/greeting/Biorhythm.h"

class QTextLayout;

namespace quendaris {

class Program;

// Lays the greeting out as the message window draws it: wrapped at `width`
// where the text allows a break, but never between two full-width digits,
// so a count such as １２ stays whole on one line. The text itself is left
// as it is, so a screen reader is given the greeting's very words.
void LayOutGreeting(QTextLayout& layout, int width);

class TMsgForm : public QDialog {
    Q_OBJECT
public:
    explicit TMsgForm(Program& program);  // runs FormCreate

    // Each sets the greeting of its tone for the clock's time and the lines of
    // today's view, then shows the window modally until the user closes it.
    void ShowFriendlyGreeting();
    void ShowNormalGreeting();
    void ShowBusinessGreeting();
    // Tone 0, 1 or 2 as above; any other value shows nothing.
    void ShowGreeting(int tone);
    // At the first activation: the greeting the settings ask for, if any.
    void ShowStartupGreeting();

    void OkButtonClick();

    // Puts a greeting (CP932) into MsgLabel.
    void SetGreetingText(const std::string& text);

    // The picture of a mark; empty for BioMark::Empty.
    QPixmap MarkPicture(BioMark mark) const;
    // Shows the mark of cycle 0..2 (physical, emotional, intellectual) with its meaning in words.
    void SetMark(size_t cycle, BioMark mark);
    // The three marks of the day the program shows (at creation, and again on a new day).
    void ShowBiorhythm();

    QFrame* BackPanel;
    QLabel* MsgLabel;
    QPushButton* OkButton;
    QLabel* BioPImage;
    QLabel* BioSImage;
    QLabel* BioIImage;
    QLabel* Panel1;
    QLabel* Panel2;
    QLabel* Panel3;
    QLabel* TitleLabel;
    QLabel* Label2;
    QPixmap HighImage;
    QPixmap LowImage;
    QPixmap ZeroImage;
    QPixmap QuesImage;

private:
    void BuildLayout();
    void FormCreate();
    size_t TodayCount() const;
    void ShowText(const std::optional<std::string>& text);

    Program& program_;
};

}  // namespace quendaris
