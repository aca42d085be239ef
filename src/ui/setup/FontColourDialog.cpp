#include "ui/setup/FontColourDialog.h"

#include <QDialogButtonBox>
#include <QFontInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPixmap>
#include <QVBoxLayout>

#include "core/settings/ColourText.h"
#include "core/settings/Settings.h"
#include "ui/shell/Accessibility.h"
#include "ui/shell/Fonts.h"
#include "ui/shell/QtText.h"

namespace quendaris {
namespace {

// The plain colours' names as the Japanese system shows them, in the order of kPlainColours.
const char* const kColourCaptions[16] = {"黒", "栗色", "緑", "オリーブ", "紺", "紫", "青緑", "灰色",
                                         "銀色", "赤", "黄緑", "黄", "青", "赤紫", "水色", "白"};

QIcon Swatch(std::uint32_t colour)
{
    QPixmap pm(24, 12);
    pm.fill(ColourFromNumber(colour));
    return QIcon(pm);
}

// Qt's chooser lays out its family, style and size choosers in that order,
// each a box above a list, with a label pointing at one of them.
void HideStyleChooser(QFontDialog* chooser)
{
    const QList<QListView*> lists = chooser->findChildren<QListView*>();
    const QList<QLineEdit*> boxes = chooser->findChildren<QLineEdit*>();
    if (lists.size() < 3 || boxes.size() < 3) return;
    QWidget* const style[] = {lists[1], boxes[1]};
    for (QWidget* w : style) w->hide();
    for (QLabel* label : chooser->findChildren<QLabel*>())
        if (label->buddy() == lists[1] || label->buddy() == boxes[1]) label->hide();
}

}  // namespace

FontColourDialog::FontColourDialog(const FontChoice& current, QWidget* parent) : QDialog(parent), initial_(current)
{
    setWindowTitle(Qu("フォント"));
    auto* layout = new QVBoxLayout(this);

    FontPart = new QFontDialog(this);
    FontPart->setOptions(QFontDialog::NoButtons | QFontDialog::DontUseNativeDialog);
    FontPart->setWindowFlags(Qt::Widget);
    FontPart->setSizeGripEnabled(false);
    // Qt's part closes itself on Escape, or on Enter in its lists, which would
    // leave this dialog empty: it answers for the whole dialog instead. Enter
    // in its boxes, which it leaves alone, means OK too.
    connect(FontPart, &QDialog::finished, this, &QDialog::done);
    FontPart->installEventFilter(this);
    layout->addWidget(FontPart);

    QFont font(InstalledFace(current.face));
    // By the name the dialog's own list gives the face the main list uses (a
    // Japanese desktop lists IPAPGothic as "IPA Pゴシック"); a name the list
    // lacks would open the dialog on "Sans Serif".
    font.setFamily(QFontInfo(font).family());
    if (current.size > 0) font.setPointSize(current.size);
    font.setBold(current.style & kFontBold);
    font.setItalic(current.style & kFontItalic);
    font.setUnderline(current.style & kFontUnderline);
    font.setStrikeOut(current.style & kFontStrikeOut);
    FontPart->setCurrentFont(font);
    initialFamily_ = FontPart->currentFont().family();
    last_ = FontPart->currentFont();
    NameListsByTheirLabels(FontPart);  // Qt's chooser leaves its lists unnamed
    // The sample shows what the list shows: Japanese as well as Latin letters.
    if (auto* sample = FontPart->findChild<QLineEdit*>(QStringLiteral("qt_fontDialog_sampleEdit")))
        sample->setText(Qu("AaBbYyZz あア亜 予定１２"));
    // Qt's style list names a face's own styles in English and offers what the
    // two boxes below already do (bold, 斜体 a second time): the boxes stay, it goes.
    HideStyleChooser(FontPart);

    auto* extras = new QHBoxLayout;
    BoldCheckBox = new QCheckBox(Qu("太字(&B)"), this);
    ItalicCheckBox = new QCheckBox(Qu("斜体(&T)"), this);
    BoldCheckBox->setChecked(current.style & kFontBold);
    ItalicCheckBox->setChecked(current.style & kFontItalic);
    ColourComboBox = new NamedComboBox(Qu("色"), this);
    for (std::size_t i = 0; i < kPlainColours.size(); ++i)
        ColourComboBox->addItem(Swatch(kPlainColours[i].value), Qu(kColourCaptions[i]), QVariant::fromValue(kPlainColours[i].value));
    int at = ColourComboBox->findData(QVariant::fromValue(current.colour));
    if (at < 0) {
        // A colour from a hand-edited file stays on offer, so leaving it alone keeps it.
        ColourComboBox->insertItem(0, Swatch(current.colour), QString::fromStdString(ColourToText(current.colour)),
                                   QVariant::fromValue(current.colour));
        at = 0;
    }
    ColourComboBox->setCurrentIndex(at);
    auto* colourLabel = new QLabel(Qu("色(&C)"), this);
    colourLabel->setBuddy(ColourComboBox);
    extras->addWidget(BoldCheckBox);
    extras->addWidget(ItalicCheckBox);
    extras->addSpacing(16);
    extras->addWidget(colourLabel);
    extras->addWidget(ColourComboBox);
    extras->addStretch(1);
    layout->addLayout(extras);

    // Picking a style in Qt's list (same face, other weight or slant) sets the two boxes;
    // a change of face or size leaves them, since many faces offer a single style.
    connect(FontPart, &QFontDialog::currentFontChanged, this, [this](const QFont& f) {
        if (f.family() == last_.family() && (f.bold() != last_.bold() || f.italic() != last_.italic())) {
            BoldCheckBox->setChecked(f.bold());
            ItalicCheckBox->setChecked(f.italic());
        }
        last_ = f;
    });

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

bool FontColourDialog::eventFilter(QObject* watched, QEvent* e)
{
    if (watched == FontPart && e->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(e);
        const bool plain = (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
        if (plain && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)) {
            accept();
            return true;
        }
    }
    return QDialog::eventFilter(watched, e);
}

FontChoice FontColourDialog::Choice() const
{
    const QFont f = FontPart->currentFont();
    FontChoice c;
    c.face = f.family() == initialFamily_ ? initial_.face : StoredFace(f.family());
    c.size = f.pointSize() > 0 ? f.pointSize() : initial_.size;
    c.colour = ColourComboBox->currentData().value<std::uint32_t>();
    c.style = (BoldCheckBox->isChecked() ? kFontBold : 0) | (ItalicCheckBox->isChecked() ? kFontItalic : 0) |
              (f.underline() ? kFontUnderline : 0) | (f.strikeOut() ? kFontStrikeOut : 0);
    return c;
}

std::optional<FontChoice> ChooseFont(QWidget* parent, const FontChoice& current)
{
    FontColourDialog dialog(current, parent);
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return dialog.Choice();
}

}  // namespace quendaris
