/*
 * Shows a greeting in an aqua panel with an OK button and, when BIODISP is set, three biorhythm
 * faces with their captions. The constructor builds the fixed-position widgets in BuildLayout;
 * FormCreate then either shortens the window and hides the faces, or sets them from today's
 * readings, and places the window near the main window. Each Show*Greeting method works out a text
 * and passes it to ShowText, which shows the window modally only when there is a text and the
 * window is not already visible. LayOutGreeting wraps the text so that a run of full-width digits
 * is not split across two lines.
 */
#include "ui/greeting/TMsgForm.h"

#include <QPainter>
#include <QTextLayout>
#include <QSvgRenderer>

#include "core/greeting/Greeting.h"
#include "ui/mainwin/TMainForm.h"
#include "ui/shell/Colours.h"
#include "ui/shell/Geometry.h"
#include "ui/shell/Program.h"
#include "ui/shell/QtText.h"

namespace quendaris {
namespace {

// The client size with the biorhythm faces; FormCreate keeps the width and lowers the height when
// they are hidden.
constexpr QSize kClientSize(346, 153);
// Without the marks the window is cut short below the OK button.
constexpr int kOuterHeightWithoutMarks = 135;

// Renders the SVG resource antialiased onto a transparent 32×32 image. Each mark is rendered once,
// in BuildLayout, and kept.
QPixmap Mark(const char* resource)
{
    QImage image(32, 32, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QSvgRenderer renderer(QString::fromLatin1(resource));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    renderer.render(&p, QRectF(0, 0, 32, 32));
    p.end();
    return QPixmap::fromImage(image);
}

// The full-width digits U+FF10 to U+FF19.
bool IsFullWidthDigit(QChar c) { return c >= QChar(0xFF10) && c <= QChar(0xFF19); }

// The greeting's label: its text as given, drawn by LayOutGreeting.
class GreetingLabel : public QLabel {
public:
    using QLabel::QLabel;

protected:
    void paintEvent(QPaintEvent*) override
    {
        // QLabel's own drawing is replaced: the text is laid out again at every paint at the
        // current content width, so the wrapping follows the label's size.
        QTextLayout layout(text(), font());
        LayOutGreeting(layout, contentsRect().width());
        QPainter p(this);
        p.setPen(palette().color(foregroundRole()));
        layout.draw(&p, contentsRect().topLeft());
    }
};

// Sizes are set in pixels, to match the pixel geometry of the widgets below.
QFont Face(const char* family, int pixels, bool bold)
{
    QFont f(Qu(family));
    f.setPixelSize(pixels);
    f.setBold(bold);
    return f;
}

QLabel* Caption(const char* text, QColor colour, const QRect& place, QWidget* parent)
{
    auto* label = new QLabel(Qu(text), parent);
    label->setGeometry(place);
    label->setAlignment(Qt::AlignCenter);
    QFont f = label->font();
    f.setBold(true);
    label->setFont(f);
    FixColours(label, colour);
    return label;
}

// What a biorhythm face says, for a listener: a word after the cycle's name,
// and a sentence around it.
struct MarkWords {
    const char* word;
    const char* before;
    const char* after;
};

// BioMark::Empty, and any value not listed, falls through to the return after the switch.
MarkWords WordsFor(BioMark mark)
{
    switch (mark) {
    case BioMark::High: return {"好調", "", "のリズムは周期の高調期にあります"};
    case BioMark::Low: return {"不調", "", "のリズムは周期の低調期にあります"};
    case BioMark::Critical: return {"要注意", "", "のリズムが切り替わる要注意日です"};
    case BioMark::Question: return {"不明", "誕生日が分からないため、", "のリズムは不明です"};
    case BioMark::Empty: break;
    }
    return {"記号なし", "今日が誕生日のため、", "の記号はありません"};
}

}  // namespace

void LayOutGreeting(QTextLayout& layout, int width)
{
    const QString text = layout.text();
    QTextOption wrap;
    wrap.setWrapMode(QTextOption::WordWrap);
    layout.setTextOption(wrap);
    qreal y = 0;
    layout.beginLayout();
    // Each line is first given the full width and may then be shortened to fewer columns.
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        // A line that would end inside a run of digits ends before the run instead.
        const int start = line.textStart();
        int end = start + line.textLength();
        // For example, a line covers characters 0 to 9 and characters 7, 8, 9 and 10 are all
        // full-width digits. The walk back stops at 7, so the line gets 7 columns and the next
        // line starts with the whole run. A line made only of digits is left at full width.
        if (end < text.size() && IsFullWidthDigit(text[end - 1]) && IsFullWidthDigit(text[end])) {
            while (end > start && IsFullWidthDigit(text[end - 1])) --end;
            if (end > start) line.setNumColumns(end - start);
        }
        // Lines are stacked top to bottom, each one directly under the one before.
        line.setPosition(QPointF(0, y));
        y += line.height();
    }
    layout.endLayout();
}

TMsgForm::TMsgForm(Program& program) : QDialog(nullptr), program_(program)
{
    setObjectName(QStringLiteral("MsgForm"));
    setWindowTitle(Qu("あなたにメッセージ"));
    // A dialog frame (caption and close box only) that stays above other windows.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::WindowStaysOnTopHint);
    setModal(true);
    BuildLayout();
    FormCreate();
}

void TMsgForm::BuildLayout()
{
    // The window's font, inherited by every label not given a font of its own below.
    setFont(Face("ＭＳ Ｐゴシック", 12, false));
    setFixedSize(kClientSize);

    BackPanel = new QFrame(this);
    BackPanel->setObjectName(QStringLiteral("BackPanel"));
    // Absolute geometry with no layout; the numbers fit the fixed client size.
    BackPanel->setGeometry(12, 10, 323, 63);
    BackPanel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    BackPanel->setLineWidth(1);
    BackPanel->setAutoFillBackground(true);
    QPalette aqua = BackPanel->palette();
    aqua.setColor(QPalette::Window, QColor(0, 255, 255));
    BackPanel->setPalette(aqua);

    MsgLabel = new GreetingLabel(BackPanel);
    // Plain text, so any markup in a greeting is shown as it is.
    MsgLabel->setTextFormat(Qt::PlainText);
    MsgLabel->setObjectName(QStringLiteral("MsgLabel"));
    MsgLabel->setGeometry(10, 8, 303, 49);
    MsgLabel->setWordWrap(true);
    MsgLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    MsgLabel->setFont(Face("ＭＳ Ｐゴシック", 13, true));
    QPalette black = MsgLabel->palette();
    black.setColor(QPalette::WindowText, Qt::black);
    MsgLabel->setPalette(black);

    OkButton = new QPushButton(QStringLiteral("OK"), this);
    OkButton->setGeometry(238, 82, 77, 21);
    // The default button, so Enter closes the greeting.
    OkButton->setDefault(true);
    connect(OkButton, &QPushButton::clicked, this, &TMsgForm::OkButtonClick);

    // The lower part: three faces with their captions, and "今日の Biorhythm".
    BioPImage = new QLabel(this);
    BioPImage->setGeometry(33, 82, 37, 37);
    BioSImage = new QLabel(this);
    BioSImage->setGeometry(97, 82, 37, 37);
    BioIImage = new QLabel(this);
    BioIImage->setGeometry(161, 82, 37, 37);
    for (QLabel* image : {BioPImage, BioSImage, BioIImage}) image->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Panel1 = Caption("身体", kTextFuchsia, QRect(24, 122, 49, 21), this);
    Panel2 = Caption("感情", kBlue, QRect(88, 122, 49, 21), this);
    Panel3 = Caption("知性", kTextGreen, QRect(152, 122, 49, 21), this);
    TitleLabel = new QLabel(Qu("今日の"), this);
    TitleLabel->setGeometry(240, 110, 73, 15);
    TitleLabel->setAlignment(Qt::AlignCenter);
    TitleLabel->setFont(Face("ＭＳ ゴシック", 13, true));
    Label2 = Caption("Biorhythm", kBlue, QRect(216, 122, 121, 23), this);
    Label2->setFont(Face("Courier New", 20, true));
    // "今日の" reaches 3 pixels into the caption below it, whose light face would cut it.
    FixColours(TitleLabel, Qt::black);
    TitleLabel->raise();

    // These four pixmaps are the only pictures MarkPicture ever returns.
    HighImage = Mark(":/marks/High.svg");
    LowImage = Mark(":/marks/Low.svg");
    ZeroImage = Mark(":/marks/Zero.svg");
    QuesImage = Mark(":/marks/Ques.svg");
}

void TMsgForm::FormCreate()
{
    const AppState& state = program_.state;
    if (!state.settings.BIODISP) {
        const QMargins frame = FrameMargins(this);
        // The client height is the outer height minus the frame's top and bottom. For example, a
        // 24-pixel title bar and a 4-pixel bottom edge leave 107 pixels.
        setFixedSize(kClientSize.width(), kOuterHeightWithoutMarks - frame.top() - frame.bottom());
        for (QLabel* hidden : {BioPImage, BioSImage, BioIImage, TitleLabel}) hidden->setVisible(false);
    } else {
        ShowBiorhythm();
    }
    // Placed once from where the main window opens, wholly on the screen; it
    // does not follow the main window later.
    if (program_.mainForm) MoveOnScreen(this, program_.mainForm->pos() + QPoint(220, 180));
}

void TMsgForm::ShowBiorhythm()
{
    const AppState& state = program_.state;
    // One reading per cycle, in the order of the images in SetMark: physical, emotional,
    // intellectual.
    const auto readings = TodaysBiorhythm(state.settings.BRTHDAY, state.today.date);
    for (size_t i = 0; i < readings.size(); ++i) SetMark(i, readings[i].mark);
}

void TMsgForm::SetMark(size_t cycle, BioMark mark)
{
    // cycle must be 0, 1 or 2; there are only these three faces.
    QLabel* const images[] = {BioPImage, BioSImage, BioIImage};
    QLabel* image = images[cycle];
    image->setPixmap(MarkPicture(mark));
    // The face means something only to the eye: a screen reader hears it in words.
    const QString name = Qs(BiorhythmCycles()[cycle].name);
    const MarkWords words = WordsFor(mark);
    image->setAccessibleName(name + QLatin1Char(' ') + Qu(words.word));
    image->setAccessibleDescription(Qu(words.before) + name + Qu(words.after));
}

QPixmap TMsgForm::MarkPicture(BioMark mark) const
{
    switch (mark) {
    case BioMark::High: return HighImage;
    case BioMark::Low: return LowImage;
    case BioMark::Critical: return ZeroImage;
    case BioMark::Question: return QuesImage;
    case BioMark::Empty: break;
    }
    // A null pixmap, which clears the face.
    return {};
}

// tone is 0, 1 or 2, as passed by the three Show*Greeting methods below.
void TMsgForm::ShowGreeting(int tone) { ShowText(GreetingText(tone, program_.clock.Now(), TodayCount())); }

void TMsgForm::ShowStartupGreeting()
{
    const Settings& settings = program_.state.settings;
    ShowText(StartupGreeting(settings, settings.USEMESG, program_.clock.Now(), TodayCount()));
}

// Zero when there is no main window.
size_t TMsgForm::TodayCount() const { return program_.mainForm ? program_.mainForm->Rows().size() : 0; }

void TMsgForm::ShowText(const std::optional<std::string>& text)
{
    if (!text || isVisible()) return;  // shown at most once at a time
    SetGreetingText(*text);
    // The text is set before the window is shown, so it never appears with the previous greeting.
    program_.showModal(*this);
}

void TMsgForm::SetGreetingText(const std::string& text) { MsgLabel->setText(Qs(text)); }

void TMsgForm::ShowFriendlyGreeting() { ShowGreeting(0); }
void TMsgForm::ShowNormalGreeting() { ShowGreeting(1); }
void TMsgForm::ShowBusinessGreeting() { ShowGreeting(2); }

void TMsgForm::OkButtonClick() { close(); }

}  // namespace quendaris
