#pragma once
// The few colours the windows fix themselves. A text colour fixed by the
// design always comes with the background under it fixed too (and the other
// way round), so no desktop palette, light or dark, can put the text on a
// background it cannot be read on; everything else takes the palette's own
// pair. Each pair reads at 4.5:1 or better.
#include <QColor>
#include <QPalette>
#include <QWidget>

namespace quendaris {

// The light button face the fixed text colours stand on.
inline const QColor kDesignFace(0xF0, 0xF0, 0xF0);
// Red, fuchsia and green as text: deepened from the pure colours, which
// read at only 2.7 to 4.5:1 on a light face.
inline const QColor kTextRed(0xC0, 0x00, 0x00);
inline const QColor kTextFuchsia(0xB0, 0x00, 0xB0);
inline const QColor kTextGreen(0x00, 0x70, 0x00);
inline const QColor kNavy(0x00, 0x00, 0x80);
inline const QColor kBlue(0x00, 0x00, 0xFF);
inline const QColor kPurple(0x80, 0x00, 0x80);
inline const QColor kYellow(0xFF, 0xFF, 0x00);
// The week view's list: the light tooltip yellow of the original desktop.
inline const QColor kInfoBackground(0xFF, 0xFF, 0xE1);

// Text of a fixed colour on a fixed background, whatever the palette: the
// text roles and the background roles of the active and inactive groups and
// the bevels shaded from the background. The widget fills its own
// background, so the colour under the text is the one given. A disabled
// control takes the desktop's own disabled colours, so it looks disabled as
// every other control does, on a light or a dark desktop.
void FixColours(QWidget* w, const QColor& text, const QColor& background = kDesignFace);

// Back to the palette's own pair (after FixColours).
void PaletteColours(QWidget* w);

// A list whose background the design fixes: its text, its background and
// its chosen line (white on navy, as on the original desktop).
void FixListColours(QWidget* list, const QColor& text, const QColor& background);

// The box's hint (its placeholder text) in the palette's placeholder colour
// while that reads well over 4.5:1 on the box, else in the palest shade between the
// box's text and its background that does: Qt's own grey reads at 3.5:1 on
// white, and a dark desktop may hand over a hint colour meant for a light one.
// Follows later changes of the palette.
void KeepPlaceholderReadable(QWidget* edit);

// A colour that marks text (a holiday's red) as it reads on a background:
// itself where it reads at 4.5:1 with a margin, else blended towards the
// palette's text colour until it does, so a dark desktop gets a light red.
QColor ReadableOn(const QColor& wanted, const QColor& text, const QColor& background);

// A palette of the light desktop the design was made on: system colour names
// used on a fixed light background are read from it.
QPalette DesignPalette();

}  // namespace quendaris
