// Every text of every window, measured as drawn under a light and a dark
// desktop palette: the text's colour against the background under it.
#include <QAbstractItemView>
#include <QApplication>
#include <QStyle>
#include <QtTest>
#include <map>

#include "TextWalk.h"
#include "WindowStates.h"
#include "core/common/Contrast.h"
#include "ui/shell/Colours.h"
#include "ui/shell/Fonts.h"

using namespace quendaris;
using namespace quendaris::testing;
using namespace std::chrono;

namespace {

// A dark desktop: the Breeze Dark scheme's colours as Qt 6.4's KDE theme
// hands them to the program (read there): its hint colour is still the light
// palette's half-strength black, and disabled controls are grey on the window colour.
QPalette DarkPalette()
{
    const QColor window(49, 54, 59), view(35, 38, 41), text(239, 240, 241);
    QPalette p(text, window, window.lighter(150), window.darker(150), window.darker(120), text, Qt::white, view, window);
    p.setColor(QPalette::AlternateBase, window);
    p.setColor(QPalette::Highlight, QColor(61, 174, 233));
    p.setColor(QPalette::HighlightedText, text);
    p.setColor(QPalette::ToolTipBase, window);
    p.setColor(QPalette::ToolTipText, text);
    p.setColor(QPalette::Link, QColor(41, 128, 185));
    p.setColor(QPalette::PlaceholderText, QColor(0, 0, 0, 128));
    for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) p.setColor(QPalette::Disabled, role, QColor(98, 108, 118));
    for (auto role : {QPalette::Window, QPalette::Button, QPalette::Base}) p.setColor(QPalette::Disabled, role, window);
    return p;
}

Rgb ToRgb(QColor c) { return {c.red(), c.green(), c.blue()}; }

struct Measured {
    double ratio = 1;
    QColor text, background;
};

// The background is the commonest colour where the text lies (nearby shades
// taken together, so a gradient counts as one). The glyphs are the pixels
// that differ from it; their edges are blends with the background, so the
// text's colour is read where the strokes cover pixels fully: the pixels
// standing out most, a fiftieth of the glyphs' pixels and at least three, so
// a stray pixel cannot decide. A thin glyph whose strokes never cover a pixel
// whole reads a little under its colour.
Measured Measure(const QImage& image, const QRect& area)
{
    const QRect r = area.intersected(image.rect());
    std::map<QRgb, int> exact;
    std::map<QRgb, int> shades;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x) {
            const QRgb c = image.pixel(x, y) & 0xFFFFFF;
            ++exact[c];
            ++shades[c & 0xF0F0F0];
        }
    Measured m;
    if (exact.empty()) return m;
    const QRgb shade = std::max_element(shades.begin(), shades.end(), [](auto& a, auto& b) { return a.second < b.second; })->first;
    int best = 0;
    for (const auto& [c, n] : exact)
        if ((c & 0xF0F0F0) == shade && n > best) best = n, m.background = QColor(c);
    std::vector<std::pair<double, QRgb>> ink;
    for (const auto& [c, n] : exact) {
        const double ratio = ContrastRatio(ToRgb(QColor(c)), ToRgb(m.background));
        if (ratio > 1.1) ink.insert(ink.end(), size_t(n), {ratio, c});
    }
    if (ink.size() < 3) return m;  // nothing drawn: reads as 1:1
    std::sort(ink.begin(), ink.end(), [](auto& a, auto& b) { return a.first > b.first; });
    const auto& at = ink[std::max<size_t>(2, ink.size() / 50)];
    m.ratio = at.first;
    m.text = QColor(at.second);
    return m;
}

// Measures every text of the window as it is drawn now; failures are added to `failures`.
void CheckWindow(QWidget* window, const QString& state, QStringList& failures, int* measured = nullptr)
{
    if (QWidget* focus = QApplication::focusWidget()) focus->clearFocus();  // no focus frame over a text
    const QImage image = window->grab().toImage();
    const qreal scale = image.devicePixelRatio();
    // To look at them: QUENDARIS_SHOTS=folder keeps every window as measured.
    if (const QString shots = qEnvironmentVariable("QUENDARIS_SHOTS"); !shots.isEmpty())
        image.save(QStringLiteral("%1/%2-%3.png").arg(shots, QApplication::palette().color(QPalette::Window).name().mid(1), state));
    for (const ShownText& t : WindowTexts(window)) {
        QWidget* w = t.widget;
        // Disabled controls are exempt, as are the palette's own colours for a chosen line.
        if (!w->isEnabled() || t.paletteSelection) continue;
        // Only what is not covered by another widget (the period panel lies over the list).
        if (!Covers(w->visibleRegion(), t.Drawn())) continue;
        const QRect drawn = t.Drawn();
        const QRect inWindow(w->mapTo(window, drawn.topLeft()), drawn.size());
        const QRect pixels(QPoint(int(inWindow.left() * scale), int(inWindow.top() * scale)),
                           QSize(int(inWindow.width() * scale), int(inWindow.height() * scale)));
        const Measured m = Measure(image, pixels);
        const double least = IsLarge(t.font) ? kLargeTextContrast : kTextContrast;
        if (measured) ++*measured;
        if (m.ratio < least)
            failures << QStringLiteral("%1: %2 reads at %3:1 (%4 on %5)")
                            .arg(state, Describe(t))
                            .arg(m.ratio, 0, 'f', 2)
                            .arg(m.text.name(), m.background.name());
    }
}

// Every disabled control of the window must look disabled: its text drawn
// clearly weaker than the same control's text when enabled, on a face that
// does not stand out from the desktop's own disabled controls (a light face
// on a dark desktop reads as usable whatever its text). Failures are added
// to `failures`; `compared` counts the controls looked at.
void CheckDisabledLook(QWidget* window, const QString& state, QStringList& failures, int& compared)
{
    if (QWidget* focus = QApplication::focusWidget()) focus->clearFocus();
    for (const ShownText& t : WindowTexts(window)) {
        QWidget* w = t.widget;
        // Only a control disabled itself can be enabled here to compare; a list's lines are no control.
        if (w->isEnabled() || (w->parentWidget() && !w->parentWidget()->isEnabled()) || qobject_cast<QAbstractItemView*>(w->parentWidget()))
            continue;
        if (!Covers(w->visibleRegion(), t.Drawn())) continue;
        const auto measure = [&] {
            const QImage image = w->grab().toImage();
            const qreal scale = image.devicePixelRatio();
            const QRect r = t.Drawn();
            return Measure(image, QRect(QPoint(int(r.left() * scale), int(r.top() * scale)), QSize(int(r.width() * scale), int(r.height() * scale))));
        };
        const Measured disabled = measure();
        w->setEnabled(true);
        const Measured enabled = measure();
        w->setEnabled(false);
        ++compared;
        // The desktop's disabled faces: buttons on the button colour, the rest on the window's.
        const QPalette desktop = QApplication::palette();
        const double standsOut = std::min(ContrastRatio(ToRgb(disabled.background), ToRgb(desktop.color(QPalette::Disabled, QPalette::Button))),
                                          ContrastRatio(ToRgb(disabled.background), ToRgb(desktop.color(QPalette::Disabled, QPalette::Window))));
        if (standsOut > 1.5)
            failures << QStringLiteral("%1: %2 is disabled on a face of its own (%3), unlike the desktop's disabled controls")
                            .arg(state, Describe(t), disabled.background.name());
        // Greyed text reads at well under the enabled text's contrast.
        if (disabled.ratio > enabled.ratio / 1.5)
            failures << QStringLiteral("%1: %2 looks enabled while disabled (%3:1 %4 on %5; enabled %6:1 %7 on %8)")
                            .arg(state, Describe(t))
                            .arg(disabled.ratio, 0, 'f', 2)
                            .arg(disabled.text.name(), disabled.background.name())
                            .arg(enabled.ratio, 0, 'f', 2)
                            .arg(enabled.text.name(), enabled.background.name());
    }
}

}  // namespace

class ContrastTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        InstallFontSubstitutions();
        QVERIFY(InstallJapaneseTexts());
    }

    void cleanup() { QApplication::setPalette(QApplication::style()->standardPalette()); }

    void everyTextReadsOnLightAndDarkPalettes_data()
    {
        QTest::addColumn<QPalette>("palette");
        QTest::newRow("light") << QApplication::style()->standardPalette();
        QTest::newRow("dark") << DarkPalette();
    }

    // Every text reads; and a disabled control looks disabled, also where the
    // design fixes its colours (the kind buttons, 日 and 土, 削除, 隠す).
    void everyTextReadsOnLightAndDarkPalettes()
    {
        QFETCH(QPalette, palette);
        QApplication::setPalette(palette);
        FolderFixture folder;
        WriteShowcase(folder);
        TestProgram t(folder, 2024y / 5 / 8);
        QStringList unread, lookEnabled;
        int measured = 0, compared = 0;
        VisitWindowStates(t.program, [&](QWidget* window, const QString& state) {
            CheckWindow(window, state, unread, &measured);
            CheckDisabledLook(window, state, lookEnabled, compared);
        });

        for (const QString& f : unread + lookEnabled) qWarning("%s", qPrintable(f));
        QVERIFY2(unread.isEmpty(), "texts below the least contrast (listed above)");
        QVERIFY2(lookEnabled.isEmpty(), "disabled controls that look enabled (listed above)");
        QVERIFY(measured > 150);  // the walk did find the windows' texts
        QVERIFY(compared > 20);   // and disabled controls
    }

    // The prompt of a row that takes a choice is marked by a yellow band under
    // dark text, and has the palette's own colours again at rest.
    void anActiveRowsPromptIsAYellowBand()
    {
        QApplication::setPalette(DarkPalette());
        FolderFixture folder;
        TestProgram t(folder, 2024y / 5 / 8);
        TSetUpForm* s = t.program.SetUpForm();
        const auto marked = [](QLabel* l) {
            return l->autoFillBackground() && l->palette().color(QPalette::Window) == kYellow &&
                   l->palette().color(QPalette::WindowText) == QColor(Qt::black);
        };
        const auto atRest = [](QLabel* l) {
            return !l->autoFillBackground() && l->palette().color(QPalette::WindowText) == QApplication::palette().color(QPalette::WindowText);
        };
        QVERIFY(atRest(s->WeekLabel) && atRest(s->SelWeekLabel));
        s->SpeedButtonCWClick();
        QVERIFY(marked(s->WeekLabel) && atRest(s->SelWeekLabel));
        s->SpeedButtonCSClick();
        QVERIFY(marked(s->WeekLabel) && marked(s->SelWeekLabel));
        s->InitSpeedButtonClick();
        QVERIFY(atRest(s->WeekLabel) && atRest(s->SelWeekLabel));
    }

    // The measurement itself: a fixed pair drawn by Qt reads at its own ratio.
    void theMeasureFindsTheTextColour_data()
    {
        QTest::addColumn<QColor>("text");
        QTest::addColumn<QColor>("background");
        QTest::newRow("yellow on the face") << QColor(Qt::yellow) << kDesignFace;
        QTest::newRow("black on yellow") << QColor(Qt::black) << kYellow;
        QTest::newRow("navy on dark grey") << kNavy << QColor(49, 54, 59);
        QTest::newRow("white on the bar") << QColor(Qt::white) << QColor(0, 96, 192);
    }

    void theMeasureFindsTheTextColour()
    {
        QFETCH(QColor, text);
        QFETCH(QColor, background);
        QLabel label(Qu("「週」形式の場合は曜日を指定する"));
        FixColours(&label, text, background);
        label.show();
        const Measured m = Measure(label.grab().toImage(), label.rect());
        QCOMPARE(m.background, background);
        // Close to the pair's own ratio, and rather under it than over.
        const double ratio = ContrastRatio(ToRgb(text), ToRgb(background));
        QVERIFY2(m.ratio <= ratio * 1.05 && m.ratio >= ratio * 0.85, qPrintable(QStringLiteral("%1 of %2").arg(m.ratio).arg(ratio)));
    }
};

QTEST_MAIN(ContrastTest)
#include "contrast_test.moc"
