// The font dialog on a Japanese desktop, whose font list calls the Japanese
// faces by their Japanese names ("IPA Pゴシック"): it opens on the face the
// main list uses, shows Japanese in its sample, and offers bold and italic once.
#include <QApplication>
#include <QFontInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QtTest>

#include "core/common/Sjis.h"
#include "core/settings/Settings.h"
#include "ui/setup/FontColourDialog.h"
#include "ui/shell/Fonts.h"
#include "ui/shell/QtText.h"

using namespace quendaris;

namespace {

// The face the main list shows for a stored face name.
QString ListFace(const char* face)
{
    Settings s;
    s.FNTNAME = Sj(face);
    return QFontInfo(ListFont(s, QFont())).family();
}

// The texts of the dialog's visible captions and list lines.
QStringList ShownTexts(QWidget* dialog)
{
    QStringList out;
    for (auto* w : dialog->findChildren<QWidget*>()) {
        if (!w->isVisibleTo(dialog)) continue;
        if (auto* b = qobject_cast<QAbstractButton*>(w)) out << b->text();
        if (auto* l = qobject_cast<QLabel*>(w)) out << l->text();
        if (auto* list = qobject_cast<QListView*>(w))
            for (int i = 0; i < list->model()->rowCount(); ++i) out << list->model()->index(i, 0).data().toString();
    }
    return out;
}

}  // namespace

class FontDialogTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        InstallFontSubstitutions();
        QVERIFY(InstallJapaneseTexts());
        // The desktop's language names the faces: the test would show nothing in English.
        QVERIFY2(ListFace("ＭＳ Ｐゴシック") != QStringLiteral("IPAPGothic"), qPrintable(ListFace("ＭＳ Ｐゴシック")));
    }

    void itOpensOnTheFaceTheListUsesWithAJapaneseSample()
    {
        for (const char* face : {"ＭＳ Ｐゴシック", "ＭＳ ゴシック"}) {
            const FontChoice stored{Sj(face), 11, 0, 0};
            FontColourDialog dialog(stored, nullptr);
            const QString listFace = ListFace(face);
            QCOMPARE(dialog.FontPart->currentFont().family(), listFace);
            QListView* families = dialog.FontPart->findChildren<QListView*>().first();
            QCOMPARE(families->currentIndex().data().toString(), listFace);
            QCOMPARE(dialog.Choice(), stored);  // left alone, the stored name comes back byte for byte

            auto* sample = dialog.FontPart->findChild<QLineEdit*>(QStringLiteral("qt_fontDialog_sampleEdit"));
            QVERIFY(sample);
            QVERIFY2(sample->text().contains(Qu("予定")), qPrintable(sample->text()));
            QVERIFY(QFontMetrics(sample->font()).inFont(QChar(0x4E88)));  // 予
        }
    }

    void aFaceChosenByItsJapaneseNameIsStoredByTheNameItStandsFor()
    {
        FontColourDialog dialog(FontChoice{Sj("ＭＳ Ｐゴシック"), 11, 0, 0}, nullptr);
        QFont other = dialog.FontPart->currentFont();
        other.setFamily(ListFace("ＭＳ ゴシック"));
        dialog.FontPart->setCurrentFont(other);
        QCOMPARE(dialog.Choice().face, Sj("ＭＳ ゴシック"));
    }

    void boldAndItalicAreOfferedOnceAndInJapanese()
    {
        FontColourDialog dialog(FontChoice{Sj("ＭＳ Ｐゴシック"), 11, 0, 0}, nullptr);
        dialog.show();
        const QStringList shown = ShownTexts(&dialog);
        QCOMPARE(shown.filter(Qu("斜体")).size(), 1);
        QCOMPARE(shown.filter(Qu("太字")).size(), 1);
        for (const char* english : {"Regular", "Normal", "Italic", "Oblique", "Bold"})
            QVERIFY2(!shown.contains(QString::fromLatin1(english)), english);
        dialog.hide();
    }
};

int main(int argc, char** argv)
{
    // A Japanese desktop, before the font list is read.
    qunsetenv("LC_ALL");
    qunsetenv("LC_MESSAGES");
    qputenv("LANG", "ja_JP.UTF-8");
    QApplication app(argc, argv);
    FontDialogTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "font_dialog_test.moc"
