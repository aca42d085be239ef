#include "ui/shell/StartAhead.h"

#include <QBuffer>
#include <QIcon>
#include <QImageReader>
#include <QString>

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <fontconfig/fontconfig.h>

namespace quendaris {
namespace {

std::thread gThemeSearch;  // begun and waited for by the main thread alone

}  // namespace

FontConfigAhead::FontConfigAhead() : reading_([] { FcInit(); }) {}

FontConfigAhead::~FontConfigAhead()
{
    if (reading_.joinable()) reading_.join();
}

ThemeSearchAhead::ThemeSearchAhead()
{
    WaitForThemeSearch();
    gThemeSearch = std::thread([] {
        // The names the style asks the theme for its back and forward arrows.
        // Asking whether the theme has one makes the loader search now and
        // keep the answer for the style's own question.
        for (const char* name : {"go-previous", "go-next"}) (void)QIcon::fromTheme(QString::fromLatin1(name)).isNull();
        // A reader given a format asks every image plugin whether it reads it, loading each.
        QBuffer nothing;
        nothing.open(QIODevice::ReadOnly);
        (void)QImageReader(&nothing, "png").canRead();
    });
}

ThemeSearchAhead::~ThemeSearchAhead() { WaitForThemeSearch(); }

void YieldToMainThread()
{
    // Linux gives each thread a nice value of its own; a failure leaves it as it was.
    (void)setpriority(PRIO_PROCESS, id_t(syscall(SYS_gettid)), 10);
}

void WaitForThemeSearch()
{
    if (gThemeSearch.joinable()) gThemeSearch.join();
}

}  // namespace quendaris
