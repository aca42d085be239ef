#include "ui/shell/StartAhead.h"

#include <QBuffer>
#include <QApplication>
#include <QIconEngine>
#include <QImageReader>
#include <QPixmap>

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <fontconfig/fontconfig.h>

namespace quendaris {
namespace {

// The arrows made ahead, and the style that made them; none when only the theme was searched.
struct Arrows {
    const QStyle* style = nullptr;
    QIcon back, forward;
};
std::shared_future<Arrows> gThemeSearched;  // set and waited for by the main thread alone

using DrawnPictures = std::vector<std::pair<QSize, QImage>>;

// The sizes a window manager on X is given of an icon without sizes of its own (an SVG).
constexpr int kWindowIconSizes[] = {16, 32, 64, 128};

// Each picture the icon engine of the SVG would draw for the window
// manager, by the engine itself, keyed by the size the engine is asked for.
// The ratio is the application's, which QIcon::pixmap takes when none is given.
DrawnPictures DrawProgramIcon(const QString& path, qreal ratio)
{
    DrawnPictures drawn;
    const QIcon icon(path);
    for (const int side : kWindowIconSizes) {
        const QSize size(side, side);
        drawn.emplace_back(ratio > 1.0 ? size * ratio : size, icon.pixmap(size, ratio).toImage());
    }
    return drawn;
}

// The program's SVG icon, with the pictures drawn ahead in place of drawing them again.
class DrawnAheadEngine : public QIconEngine {
public:
    DrawnAheadEngine(QString path, std::shared_future<DrawnPictures> drawn) : path_(std::move(path)), drawn_(std::move(drawn)) {}

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        if (mode == QIcon::Normal && state == QIcon::Off && drawn_.valid())
            for (const auto& [asked, image] : drawn_.get())
                if (asked == size) return QPixmap::fromImage(image);
        return Svg().pixmap(size, 1.0, mode, state);
    }
    // The SVG's engine draws at the size asked, whatever the scale.
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal) override { return pixmap(size, mode, state); }
    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override
    {
        Svg().paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override { return Svg().actualSize(size, mode, state); }
    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override { return {}; }  // scalable, as the SVG's
    bool isNull() override { return false; }
    QIconEngine* clone() const override { return new DrawnAheadEngine(path_, drawn_); }

private:
    const QIcon& Svg()
    {
        if (svg_.isNull()) svg_ = QIcon(path_);
        return svg_;
    }

    QString path_;
    std::shared_future<DrawnPictures> drawn_;
    QIcon svg_;
};

}  // namespace

FontConfigAhead::FontConfigAhead()
    : reading_([] {
          // Below the main thread, which meanwhile waits for the display server on the other core.
          YieldToMainThread();
          FcInit();
      })
{
}

FontConfigAhead::~FontConfigAhead()
{
    if (reading_.joinable()) reading_.join();
}

PicturesAhead::PicturesAhead(const QString& programIconPath) : path_(programIconPath)
{
    WaitForThemeSearch();
    std::promise<Arrows> searched;
    gThemeSearched = searched.get_future().share();
    std::promise<DrawnPictures> drawn;
    drawn_ = drawn.get_future().share();
    // Made here, on the main thread, before the second one asks it.
    const QStyle* const style = QApplication::style();
    const QString platform = QGuiApplication::platformName();
    const bool wholeArrows =
        style->name() == QLatin1String("fusion") && (platform == QLatin1String("xcb") || platform.startsWith(QLatin1String("wayland")));
    const qreal ratio = qApp->devicePixelRatio();
    work_ = std::thread([searched = std::move(searched), drawn = std::move(drawn), path = path_, style = wholeArrows ? style : nullptr,
                         ratio]() mutable {
        Arrows arrows;
        if (style) {
            arrows = {style, style->standardIcon(QStyle::SP_ArrowBack), style->standardIcon(QStyle::SP_ArrowForward)};
        } else {
            // The names the style asks the theme for its back and forward arrows.
            // Asking whether the theme has one makes the loader search now and
            // keep the answer for the style's own question.
            for (const char* name : {"go-previous", "go-next"}) (void)QIcon::fromTheme(QString::fromLatin1(name)).isNull();
            // A reader given a format asks every image plugin whether it reads it, loading each.
            QBuffer nothing;
            nothing.open(QIODevice::ReadOnly);
            (void)QImageReader(&nothing, "png").canRead();
        }
        searched.set_value(std::move(arrows));
        drawn.set_value(DrawProgramIcon(path, ratio));
    });
}

PicturesAhead::~PicturesAhead()
{
    if (work_.joinable()) work_.join();
    gThemeSearched = {};
}

QIcon PicturesAhead::ProgramIcon() const { return QIcon(new DrawnAheadEngine(path_, drawn_)); }

void YieldToMainThread()
{
    // Linux gives each thread a nice value of its own; a failure leaves it as it was.
    (void)setpriority(PRIO_PROCESS, id_t(syscall(SYS_gettid)), 10);
}

QIcon StyleArrow(const QStyle* style, QStyle::StandardPixmap which)
{
    WaitForThemeSearch();
    if (gThemeSearched.valid()) {
        const Arrows& arrows = gThemeSearched.get();
        if (arrows.style && arrows.style == style) {
            if (which == QStyle::SP_ArrowBack) return arrows.back;
            if (which == QStyle::SP_ArrowForward) return arrows.forward;
        }
    }
    return style->standardIcon(which);
}

void WaitForThemeSearch()
{
    if (gThemeSearched.valid()) gThemeSearched.wait();
}

}  // namespace quendaris
