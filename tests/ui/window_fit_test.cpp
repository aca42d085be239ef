// The windows on any screen: the buttons each asks the window manager for,
// restored places wholly on the screen, and captions drawn whole at the
// desktop's font and at a larger one (run once more at scale 2 by CTest).
#include <QApplication>
#include <QScreen>
#include <QtTest>

#include "TextWalk.h"
#include "WindowStates.h"
#include "ui/shell/Fonts.h"
#include "ui/shell/Geometry.h"

using namespace quendaris;
using namespace quendaris::testing;
using namespace std::chrono;

namespace {

QString Rect(const QRect& r) { return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height()); }

}  // namespace

class WindowFitTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        InstallFontSubstitutions();
        QVERIFY(InstallJapaneseTexts());
        desktopFont_ = QApplication::font();
    }

    void cleanup() { QApplication::setFont(desktopFont_); }

    void everyCaptionIsDrawnWhole_data()
    {
        QTest::addColumn<int>("larger");
        QTest::newRow("desktop font") << 0;
        QTest::newRow("one size larger") << 1;
        QTest::newRow("two sizes larger") << 2;
    }

    void everyCaptionIsDrawnWhole()
    {
        QFETCH(int, larger);
        QFont font = QApplication::font();
        font.setPointSizeF(font.pointSizeF() + larger);
        QApplication::setFont(font);
        FolderFixture folder;
        WriteShowcase(folder);
        TestProgram t(folder, 2024y / 5 / 8);
        QStringList clipped;
        int checked = 0;
        VisitWindowStates(t.program, [&](QWidget* window, const QString& state) {
            for (const ShownText& text : WindowTexts(window)) {
                // Not under another widget (the period panel over the list), and not cut by a parent either.
                const QRegion seen = text.widget->visibleRegion();
                if (!text.mustFit || !seen.intersects(text.Drawn())) continue;
                ++checked;
                if (text.needed.width() > text.area.width() || text.needed.height() > text.area.height() ||
                    !Covers(seen, text.Drawn()))
                    clipped << QStringLiteral("%1: %2 needs %3x%4, has %5")
                                   .arg(state, Describe(text))
                                   .arg(text.needed.width())
                                   .arg(text.needed.height())
                                   .arg(Rect(text.area));
            }
        });
        for (const QString& c : clipped) qWarning("%s", qPrintable(c));
        QVERIFY2(clipped.isEmpty(), "captions are cut (listed above)");
        QVERIFY(checked > 150);
    }

    // A window too small for its contents squeezes its layout: a picture's frame
    // or a group box then ends under its neighbour, although every caption fits.
    void noWidgetIsSqueezedBelowItsSmallestSize()
    {
        FolderFixture folder;
        WriteShowcase(folder);
        TestProgram t(folder, 2024y / 5 / 8);
        QStringList squeezed;
        VisitWindowStates(t.program, [&](QWidget* window, const QString& state) {
            for (QWidget* w : window->findChildren<QWidget*>()) {
                // Containers only: a squeezed one lets its contents overlap (a single control's
                // caption is measured above).
                if (!w->isVisible() || !w->layout() || !w->parentWidget() || !w->parentWidget()->layout()) continue;
                const QSize least = w->minimumSizeHint().expandedTo(w->minimumSize());
                if (least.isValid() && (w->width() < least.width() || w->height() < least.height()))
                    squeezed << QStringLiteral("%1: %2 %3 is %4x%5, needs %6x%7")
                                    .arg(state, QString::fromLatin1(w->metaObject()->className()), w->objectName())
                                    .arg(w->width())
                                    .arg(w->height())
                                    .arg(least.width())
                                    .arg(least.height());
            }
        });
        for (const QString& s : squeezed) qWarning("%s", qPrintable(s));
        QVERIFY2(squeezed.isEmpty(), "widgets are squeezed (listed above)");
    }

    // Exactly the title-bar buttons each window has: the main window a system
    // menu and a minimize box but no maximize box on a sizable frame; the
    // setup window a minimize box on a fixed frame; the dialogs neither box.
    void eachWindowAsksForItsOwnButtons()
    {
        FolderFixture folder;
        TestProgram t(folder, 2024y / 5 / 8);
        Program& p = t.program;
        struct Case {
            QWidget* window;
            bool minimize, fixed;
        };
        const Case cases[] = {
            {p.mainForm, true, false},     {p.SetUpForm(), true, true},     {p.MsgForm(), false, true},
            {p.ListForm(), false, true},     {p.BirthDayForm(), false, true}, {p.EditForm(), false, true},
            {p.PrinterForm(), false, true},  {p.HideSchForm(), false, true},  {&p.RestoreForm(), false, false},
        };
        for (const Case& c : cases) {
            const Qt::WindowFlags flags = c.window->windowFlags();
            const QString name = c.window->windowTitle();
            QVERIFY2(flags & Qt::CustomizeWindowHint, qPrintable(name));  // only the buttons asked for
            QVERIFY2(flags & Qt::WindowTitleHint && flags & Qt::WindowCloseButtonHint, qPrintable(name));
            QVERIFY2(!(flags & Qt::WindowMaximizeButtonHint), qPrintable(name));
            QCOMPARE(bool(flags & Qt::WindowMinimizeButtonHint), c.minimize);
            QCOMPARE(c.window->minimumSize() == c.window->maximumSize(), c.fixed);
        }
        QVERIFY(p.mainForm->windowFlags() & Qt::WindowSystemMenuHint);
    }

    // A window manager may still offer to maximize the main window (a double
    // click on its title bar); the window stays at its own size.
    void theMainWindowIsNeverMaximized()
    {
        FolderFixture folder;
        folder.WriteBytes("Quendari.ini", "[INIT]\r\nDSPMESG=0\r\n");
        TestProgram t(folder, 2024y / 5 / 8);
        TMainForm* f = t.program.mainForm;
        f->show();
        const QSize before = f->size();
        f->showMaximized();
        QTRY_VERIFY(!(f->windowState() & Qt::WindowMaximized));
        QCOMPARE(f->size(), before);
        f->hide();
    }

private:
    QFont desktopFont_;

private slots:

    // Positions saved at another scale or on a larger screen: the corner
    // passes the 50-pixel test, the window would stick out. The main window,
    // the greeting beside it and the setup window open wholly on the screen.
    void restoredWindowsLieWhollyOnTheScreen_data()
    {
        QTest::addColumn<QPoint>("main");
        QTest::addColumn<QPoint>("setup");
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        QTest::newRow("near the far corner") << QPoint(screen.width() - 60, screen.height() - 60)
                                             << QPoint(screen.width() - 60, screen.height() - 60);
        QTest::newRow("right edge") << QPoint(screen.width() - 300, 10) << QPoint(screen.width() - 100, 0);
        QTest::newRow("bottom edge") << QPoint(0, screen.height() - 100) << QPoint(5, screen.height() - 51);
    }

    void restoredWindowsLieWhollyOnTheScreen()
    {
        QFETCH(QPoint, main);
        QFETCH(QPoint, setup);
        FolderFixture folder;
        folder.WriteBytes("Quendari.ini", QStringLiteral("[INIT]\r\nDSPMESG=0\r\nVPOS000=%1\r\nHPOS000=%2\r\nVPOS001=%3\r\nHPOS001=%4\r\n")
                                              .arg(main.y())
                                              .arg(main.x())
                                              .arg(setup.y())
                                              .arg(setup.x())
                                              .toStdString());
        TestProgram t(folder, 2024y / 5 / 8);
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        for (QWidget* w : {static_cast<QWidget*>(t.program.mainForm), static_cast<QWidget*>(t.program.MsgForm()),
                           static_cast<QWidget*>(t.program.SetUpForm())}) {
            const QRect outer(w->pos(), OuterSize(w));
            QVERIFY2(screen.contains(outer), qPrintable(w->windowTitle() + QStringLiteral(" at ") + Rect(outer)));
        }
        // Moved in no further than needed: the far edges meet the screen's.
        const QRect mainOuter(t.program.mainForm->pos(), OuterSize(t.program.mainForm));
        QVERIFY(mainOuter.right() == screen.right() || mainOuter.bottom() == screen.bottom());
    }
};

QTEST_MAIN(WindowFitTest)
#include "window_fit_test.moc"
