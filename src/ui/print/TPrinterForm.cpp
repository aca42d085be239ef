/*
 * Shows and edits the print layout: two bars set the top and left margins from 0 to 20, a panel
 * beside each shows the number, and two check boxes turn the time chart and memo sections on or
 * off. Open copies program_.state.settings into the controls, blocking the bars' signals while it
 * does. From then on, each handler writes its control's value straight back into those settings,
 * so the in-memory settings follow every move. SaveButtonClick writes them to the ini file and
 * reports a failure. CloseButtonClick only hides the window, so the next Open reuses it.
 */
#include "ui/print/TPrinterForm.h"

#include <QKeyEvent>
#include <QSignalBlocker>

#include "core/settings/Settings.h"
#include "ui/shell/Geometry.h"
#include "ui/shell/Keyboard.h"
#include "ui/shell/Program.h"
#include "ui/shell/QtText.h"

namespace quendaris {
namespace {

// Fixed client size that the hard-coded geometry below fits into: the bars end at x 200+112=312
// and the lower buttons end at y 102+21=123, inside 336 by 132.
constexpr QSize kClientSize(336, 132);

// The panel only displays a number; the bar beside it holds the value and the handlers keep the
// text in step.
QLabel* ValuePanel(const QRect& place, QWidget* parent)
{
    auto* panel = new QLabel(parent);
    panel->setGeometry(place);
    panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    panel->setLineWidth(1);
    panel->setAlignment(Qt::AlignCenter);
    QFont bold = panel->font();
    bold.setPixelSize(15);
    bold.setBold(true);
    panel->setFont(bold);
    return panel;
}

// Arrow keys move the bar by 1 through the range 0 to 20; a page step or a click in the trough
// moves it by 2.
QScrollBar* MarginBar(const QRect& place, QWidget* parent)
{
    auto* bar = new QScrollBar(Qt::Horizontal, parent);
    bar->setGeometry(place);
    bar->setRange(0, 20);
    bar->setSingleStep(1);
    bar->setPageStep(2);
    bar->setFocusPolicy(Qt::StrongFocus);  // reached by Tab; the arrow keys move it (see eventFilter)
    return bar;
}

}  // namespace

// Builds a parentless top-level window with every control at a fixed pixel position, then wires
// each control to its handler.
TPrinterForm::TPrinterForm(Program& program) : QDialog(nullptr), program_(program)
{
    setObjectName(QStringLiteral("PrinterForm"));
    setWindowTitle(Qu("スケジュール印刷の設定"));
    // A dialog frame of a fixed size; shown beside the setup window, which stays usable.
    setWindowFlags(kDialogTitleBar | Qt::MSWindowsFixedSizeDialogHint);
    setModal(false);
    setFixedSize(kClientSize);
    QFont base(Qu("ＭＳ Ｐゴシック"));
    base.setPixelSize(12);
    setFont(base);

    Label1 = new QLabel(Qu("上端からの間隔（行数）"), this);
    Label1->setGeometry(16, 14, 135, 15);
    Label2 = new QLabel(Qu("左端からの間隔（字数）"), this);
    Label2->setGeometry(16, 40, 135, 15);
    for (auto* label : {Label1, Label2}) label->setAlignment(Qt::AlignCenter);
    UpSpcPanel = ValuePanel(QRect(152, 8, 37, 21), this);
    LeftSpcPanel = ValuePanel(QRect(152, 34, 37, 21), this);
    UpSpcScrollBar = MarginBar(QRect(200, 14, 112, 13), this);
    LeftSpcScrollBar = MarginBar(QRect(200, 40, 112, 13), this);
    // Each bar is read by the label of its row.
    Label1->setBuddy(UpSpcScrollBar);
    Label2->setBuddy(LeftSpcScrollBar);
    TimeCheckBox = new QCheckBox(Qu("タイムチャート欄を印刷する"), this);
    TimeCheckBox->setGeometry(12, 70, 173, 21);
    MemoCheckBox = new QCheckBox(Qu("メモ欄を印刷する"), this);
    MemoCheckBox->setGeometry(196, 70, 129, 21);
    SaveButton = new QPushButton(Qu("設定保存"), this);
    SaveButton->setGeometry(108, 102, 97, 21);
    CloseButton = new QPushButton(Qu("閉じる"), this);
    CloseButton->setGeometry(220, 102, 93, 21);
    // With auto-default off, a button does not become the dialog's default just by taking the
    // focus.
    for (auto* b : {SaveButton, CloseButton}) b->setAutoDefault(false);

    // Installing the filter lets eventFilter see key presses before the bars themselves handle
    // them.
    for (QScrollBar* bar : {UpSpcScrollBar, LeftSpcScrollBar}) bar->installEventFilter(this);
    // valueChanged also fires for a programmatic setValue, which is why Open blocks it while
    // loading.
    connect(UpSpcScrollBar, &QScrollBar::valueChanged, this, &TPrinterForm::UpSpcScrollBarChange);
    connect(LeftSpcScrollBar, &QScrollBar::valueChanged, this, &TPrinterForm::LeftSpcScrollBarChange);
    connect(TimeCheckBox, &QCheckBox::toggled, this, &TPrinterForm::TimeCheckBoxClick);
    connect(MemoCheckBox, &QCheckBox::toggled, this, &TPrinterForm::MemoCheckBoxClick);
    connect(SaveButton, &QPushButton::clicked, this, &TPrinterForm::SaveButtonClick);
    connect(CloseButton, &QPushButton::clicked, this, &TPrinterForm::CloseButtonClick);
    GrowToContents(this);
    PressFocusedButtonWithEnter(this);
    // Opened again after it was closed, it starts at its first bar, not on the button that closed it.
    StartFocusAt(this, UpSpcScrollBar);
}

void TPrinterForm::Open()
{
    const Settings& s = program_.state.settings;
    {
        // A value beyond 0..20 from a hand-edited file puts the thumb at the
        // nearest end; the setting keeps its value until the thumb moves.
        const QSignalBlocker up(UpSpcScrollBar), left(LeftSpcScrollBar);
        UpSpcScrollBar->setValue(s.UPSPACE);
        LeftSpcScrollBar->setValue(s.LEFTSPC);
    }
    // The panels show the stored setting, not the bar's value, so a stored 25 reads 25 while the
    // thumb sits at 20.
    UpSpcPanel->setText(QString::number(s.UPSPACE));
    LeftSpcPanel->setText(QString::number(s.LEFTSPC));
    TimeCheckBox->setChecked(s.PRNTIME);
    MemoCheckBox->setChecked(s.PRNMEMO);
    // Only a hidden window is placed, so a window that is already open keeps its position.
    if (!isVisible()) PlaceWindow(this, kNoPosition, kNoPosition);
    show();
    raise();
    activateWindow();
}

bool TPrinterForm::eventFilter(QObject* watched, QEvent* event)
{
    // Qt's scroll bar takes Left as "more"; these bars count blanks and lines, so Left is fewer.
    auto* bar = qobject_cast<QScrollBar*>(watched);
    if (bar && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Left || key == Qt::Key_Right) {
            // triggerAction steps the value by one and emits valueChanged, so the same handler
            // updates the setting and the panel.
            bar->triggerAction(key == Qt::Key_Left ? QAbstractSlider::SliderSingleStepSub : QAbstractSlider::SliderSingleStepAdd);
            // Returning true keeps the bar's own key handling from running as well.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TPrinterForm::UpSpcScrollBarChange()
{
    program_.state.settings.UPSPACE = UpSpcScrollBar->value();
    UpSpcPanel->setText(QString::number(UpSpcScrollBar->value()));
}

void TPrinterForm::LeftSpcScrollBarChange()
{
    program_.state.settings.LEFTSPC = LeftSpcScrollBar->value();
    LeftSpcPanel->setText(QString::number(LeftSpcScrollBar->value()));
}

void TPrinterForm::TimeCheckBoxClick() { program_.state.settings.PRNTIME = TimeCheckBox->isChecked(); }

void TPrinterForm::MemoCheckBoxClick() { program_.state.settings.PRNMEMO = MemoCheckBox->isChecked(); }

// WritePrintLayout returns an error text only on failure; on success nothing is shown.
void TPrinterForm::SaveButtonClick()
{
    const AppState& state = program_.state;
    if (const auto error = WritePrintLayout(state.paths.ini, state.settings))
        program_.dialogs.Error(state.paths.ini + " に書き込めません\n" + *error);
}

// Hiding keeps the window and its controls alive; Open reloads their values next time.
void TPrinterForm::CloseButtonClick() { hide(); }

}  // namespace quendaris
