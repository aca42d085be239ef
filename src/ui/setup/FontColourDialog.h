#pragma once
// The font dialog of the settings page: face, size, underline and strike-out
// from Qt's own font dialog, with bold, italic and the sixteen plain colours
// beside it (Qt's dialog has no colour, and drops bold and italic for faces
// that ship a single style, as the Japanese ones do).
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QFontDialog>
#include <cstdint>
#include <optional>
#include <string>

namespace quendaris {

// The four font settings of the main list.
struct FontChoice {
    std::string face;  // CP932, as stored
    int size = 11;     // points
    std::uint32_t colour = 0;  // 00BBGGRR or a system colour
    int style = 0;             // bold, italic, underline, strike-out bits

    bool operator==(const FontChoice&) const = default;
};

class FontColourDialog : public QDialog {
    Q_OBJECT
public:
    FontColourDialog(const FontChoice& current, QWidget* parent);

    // What the dialog shows now. A face left as it was keeps its stored name
    // byte for byte, even where an installed stand-in is shown for it.
    FontChoice Choice() const;

    QFontDialog* FontPart;
    QCheckBox* BoldCheckBox;
    QCheckBox* ItalicCheckBox;
    QComboBox* ColourComboBox;

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    FontChoice initial_;
    QString initialFamily_;  // the family the dialog showed at first
    QFont last_;
};

// Shows the dialog modally; nothing when the user cancels.
std::optional<FontChoice> ChooseFont(QWidget* parent, const FontChoice& current);

}  // namespace quendaris
