#include "ui/setup/TSetUpForm.h"

#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QImageReader>
#include <QPainter>
#include <QRadioButton>
#include <QSvgRenderer>
#include <QTabBar>
#include <QVBoxLayout>

#include "core/common/Sjis.h"
#include "core/shell/AppState.h"
#include "ui/shell/Geometry.h"
#include "ui/shell/ImeMode.h"
#include "ui/shell/LinesModel.h"
#include "ui/shell/Program.h"
#include "ui/shell/QtText.h"

namespace quendaris {
namespace {

constexpr QSize kClientSize(556, 387);
constexpr QSize kPictureSize(153, 181);
const char* const kLetters[] = {"Ａ", "Ｂ", "Ｃ", "Ｄ", "Ｅ", "Ｆ"};

QCheckBox* AddCheck(QGridLayout* box, const char* caption, bool Settings::*field, Settings& settings, QWidget* parent)
{
    // Top to bottom in two columns of four, so the page fits the window.
    auto* check = new QCheckBox(Qu(caption), parent);
    const int n = box->count();
    box->addWidget(check, n % 4, n / 4);
    // Every option takes effect in memory at once; the file changes only on save.
    QObject::connect(check, &QCheckBox::toggled, parent, [&settings, field](bool on) { settings.*field = on; });
    return check;
}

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
    for (int i = 0; i < 6; ++i) images_[size_t(i)] = BuiltInPicture(i);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    PageControl1 = new QTabWidget(this);
    // The page captions are long and padded with blanks; a smaller face keeps both whole.
    QFont tabFont = PageControl1->tabBar()->font();
    tabFont.setPointSize(9);
    PageControl1->tabBar()->setFont(tabFont);
    PageControl1->setUsesScrollButtons(false);
    layout->addWidget(PageControl1);
    BuildRegistrationPage();
    BuildSettingsPage();
    FormCreate();
}

void TSetUpForm::BuildSettingsPage()
{
    Settings& settings = program_.state.settings;
    TabSheet2 = new QWidget;
    PageControl1->addTab(TabSheet2, Qu("        クエンダリス３２の設定をする       "));
    auto* page = new QVBoxLayout(TabSheet2);

    auto* pictures = new QGridLayout;
    for (int i = 0; i < 6; ++i) {
        auto* caption = new QLabel(Qu("少女") + Qu(kLetters[i]), TabSheet2);
        caption->setStyleSheet(i < 3 ? QStringLiteral("color: black;") : QStringLiteral("color: blue;"));
        auto* frame = new QFrame(TabSheet2);
        frame->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        auto* inFrame = new QVBoxLayout(frame);
        inFrame->setContentsMargins(1, 1, 1, 1);
        auto* image = new QLabel(frame);
        image->setFixedSize(73, 85);
        image->setScaledContents(true);
        image->setToolTip(i < 3 ? Qu("クエンダリス") : QStringLiteral("zivodo"));
        inFrame->addWidget(image);
        Images[size_t(i)] = image;
        pictures->addWidget(caption, 0, i, Qt::AlignHCenter);
        pictures->addWidget(frame, 1, i, Qt::AlignHCenter);
    }
    page->addLayout(pictures);
    ShowPictures();

    auto* choosers = new QHBoxLayout;
    TodayComboBox = new QComboBox(TabSheet2);
    WeekComboBox = new QComboBox(TabSheet2);
    WeekComboBox->setEditable(true);
    for (const char* l : kLetters) {
        TodayComboBox->addItem(Qu(l));
        WeekComboBox->addItem(Qu(l));
    }
    choosers->addWidget(new QLabel(Qu("今日"), TabSheet2));
    choosers->addWidget(TodayComboBox);
    choosers->addWidget(new QLabel(Qu("週間"), TabSheet2));
    choosers->addWidget(WeekComboBox);
    choosers->addStretch(1);
    page->addLayout(choosers);
    connect(TodayComboBox, &QComboBox::currentIndexChanged, this, [&settings](int i) { settings.GIRLTDY = i; });
    // Typed text counts only when it names an item exactly.
    connect(WeekComboBox, &QComboBox::editTextChanged, this,
            [this, &settings](const QString& t) { settings.GIRLWEK = WeekComboBox->findText(t, Qt::MatchExactly); });

    GroupBox2 = new QGroupBox(Qu(" カスタマイズ "), TabSheet2);
    auto* checks = new QGridLayout(GroupBox2);
    checks->setVerticalSpacing(2);
    StaCheckBox = AddCheck(checks, "「今日」を含めた週間モードで起動する", &Settings::STARTWK, settings, GroupBox2);
    ImeCheckBox = AddCheck(checks, "入力時にＩＭＥを自動制御する", &Settings::IMEAUTO, settings, GroupBox2);
    ClnCheckBox = AddCheck(checks, "過去データ削除を自動でおこなう", &Settings::CLNAUTO, settings, GroupBox2);
    HisCheckBox = AddCheck(checks, "削除データは履歴ファイルに保存する", &Settings::SAVEHIS, settings, GroupBox2);
    BmpCheckBox = AddCheck(checks, "外部ＢＭＰファイルがあれば置き換える", &Settings::USEBMPF, settings, GroupBox2);
    FixCheckBox = AddCheck(checks, "内蔵している行事データを使わない", &Settings::ONEVENT, settings, GroupBox2);
    BioCheckBox = AddCheck(checks, "バイオリズムのマークを表示する", &Settings::BIODISP, settings, GroupBox2);
    MsgCheckBox = AddCheck(checks, "メッセージでフレンドリー（笑）にする", &Settings::DSPMESG, settings, GroupBox2);
    page->addWidget(GroupBox2);

    MsgRadioGroup = new QGroupBox(Qu(" メッセージのタイプ "), TabSheet2);
    auto* radios = new QHBoxLayout(MsgRadioGroup);
    MsgRadioButtons = new QButtonGroup(MsgRadioGroup);
    const char* const tones[] = {"親しく", "普通に", "事務的に"};
    for (int i = 0; i < 3; ++i) {
        auto* r = new QRadioButton(Qu(tones[i]), MsgRadioGroup);
        MsgRadioButtons->addButton(r, i);
        radios->addWidget(r);
    }
    connect(MsgRadioButtons, &QButtonGroup::idToggled, this, [&settings](int id, bool on) {
        if (on) settings.USEMESG = id;
    });
    page->addWidget(MsgRadioGroup);
    page->addStretch(1);
}

void TSetUpForm::ShowPictures()
{
    for (size_t i = 0; i < 6; ++i) Images[i]->setPixmap(images_[i]);
}

void TSetUpForm::FormCreate()
{
    const Settings& s = program_.state.settings;
    PlaceWindow(this, s.VPOS001, s.HPOS001);
    // The store is read once, here; a file that cannot be read leaves it empty and says why.
    if (auto error = LoadSchedule(program_.state)) program_.dialogs.Error(*error);
    ScheduleReset();
}

void TSetUpForm::ScheduleReset() { model_->Reset(); }

void TSetUpForm::ShowPage(int page)
{
    PageControl1->setCurrentIndex(page);
    show();
    raise();
    activateWindow();
}

void TSetUpForm::LoadPictureFiles(std::vector<std::string>& messages)
{
    for (int i = 0; i < 6; ++i) {
        const QString path = QString::fromStdString(program_.state.paths.folder) + QChar(QLatin1Char('A' + i)) + QStringLiteral(".bmp");
        if (!QFileInfo::exists(path)) continue;
        QImageReader reader(path);
        const QImage image = reader.read();
        if (image.isNull()) {
            messages.push_back(Sj(std::string(1, char('A' + i)) + ".bmp は画像として読み込めないため、内蔵の絵を使います"));
            continue;
        }
        images_[size_t(i)] = QPixmap::fromImage(image);
    }
    ShowPictures();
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
