// The main window on a real Wayland compositor (run by wayland_test.sh under
// weston's headless backend): the saved size is restored and saved again,
// the saved places are neither used nor overwritten, since the compositor
// places the windows.
#include <QFile>
#include <QtTest>

#include "TestSupport.h"
#include "ui/mainwin/TMainForm.h"
#include "ui/setup/TSetUpForm.h"
#include "ui/shell/Fonts.h"
#include "ui/shell/Geometry.h"

using namespace quendaris;
using namespace quendaris::testing;
using namespace std::chrono;

class WaylandWindowsTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        QCOMPARE(QGuiApplication::platformName(), QStringLiteral("wayland"));
        InstallFontSubstitutions();
    }

    void sizesComeBackPlacesAreLeftAsSaved()
    {
        FolderFixture folder;
        folder.WriteBytes("Quendari.ini", "[INIT]\r\nDSPMESG=0\r\nVSIZE00=340\r\nHSIZE00=650\r\nVPOS000=90\r\nHPOS000=120\r\n"
                                          "VPOS001=40\r\nHPOS001=30\r\n");
        TestProgram t(folder, 2024y / 5 / 8);
        TMainForm* f = t.program.mainForm;
        QVERIFY(!WindowPositionsKnown());
        f->show();
        QVERIFY(QTest::qWaitForWindowExposed(f));
        QTest::qWait(200);  // the frame correction after the first show
        QCOMPARE(OuterSize(f), QSize(650, 340));

        SetOuterSize(f, 700, 360);
        QTRY_COMPARE(OuterSize(f), QSize(700, 360));
        QVERIFY(f->FormCloseQuery());
        QFile ini(QString::fromStdString(folder.Path() + "Quendari.ini"));
        QVERIFY(ini.open(QIODevice::ReadOnly));
        QCOMPARE(QString::fromLatin1(ini.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts),
                 QStringList({"[INIT]", "DSPMESG=0", "VSIZE00=360", "HSIZE00=700", "VPOS000=90", "HPOS000=120", "VPOS001=40",
                              "HPOS001=30"}));
        f->hide();
    }
};

QTEST_MAIN(WaylandWindowsTest)
#include "wayland_windows_test.moc"
