#pragma once

#include <QIcon>
#include <QImage>
#include <QSize>
#include <QString>
#include <QStyle>

#include <future>
#include <thread>
#include <utility>
#include <vector>

namespace quendaris {

// Work of the start that Qt would do later on the main thread, begun on a
// second core meanwhile so that the main window is seen sooner. Each piece
// fills a cache the main thread then finds filled; nothing it makes is shown.

// Fontconfig reads its configuration (dozens of XML files) at the first use
// of a font, which comes while the main window is built. Started before the
// application object is made, the reading overlaps the connection to the
// display. Fontconfig is safe to start from two threads at once.
class FontConfigAhead {
public:
    FontConfigAhead();
    ~FontConfigAhead();  // waits for the reading
    FontConfigAhead(const FontConfigAhead&) = delete;
    FontConfigAhead& operator=(const FontConfigAhead&) = delete;

private:
    std::thread reading_;
};

// The undo and redo arrows are looked up in the desktop's icon theme, which
// means reading the theme's index files; where the theme has none, the style
// reads arrows of its own, and Qt's image reader loads every image plugin for
// the first picture it reads. All that is done ahead (the whole arrows with
// Qt's own style on X and Wayland, where pictures may be made on any thread;
// elsewhere the theme's search and the plugins), and then the program's icon
// is drawn at the sizes the window manager is given when a window is first
// shown. Qt's icon loader is not made for two threads at once, so whatever
// could look in the theme on the main thread first waits (WaitForThemeSearch).
class PicturesAhead {
public:
    explicit PicturesAhead(const QString& programIconPath);  // after the application object is made
    ~PicturesAhead();                                          // waits for the work
    PicturesAhead(const PicturesAhead&) = delete;
    PicturesAhead& operator=(const PicturesAhead&) = delete;

    // The program's icon, whose pictures for the window manager are those drawn
    // ahead (waited for when asked); any other picture is drawn when asked.
    QIcon ProgramIcon() const;

private:
    QString path_;
    std::shared_future<std::vector<std::pair<QSize, QImage>>> drawn_;
    std::thread work_;
};

// Lowers the calling thread's priority below the main thread's: work begun
// ahead takes what the building of the window leaves of the processors.
void YieldToMainThread();

// The style's back or forward arrow, as style->standardIcon gives it: the one
// made ahead when it was made by this style, else made now.
QIcon StyleArrow(const QStyle* style, QStyle::StandardPixmap which);

// Returns once the search begun ahead has ended; at once when none was begun. Main thread only.
void WaitForThemeSearch();

}  // namespace quendaris
