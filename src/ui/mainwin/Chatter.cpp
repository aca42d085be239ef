// The picture's chatter: a new phrase for its hint every ten seconds.
#include "core/mainwin/Chatter.h"

#include "ui/mainwin/TMainForm.h"
#include "ui/shell/Program.h"
#include "ui/shell/QtText.h"

namespace quendaris {

void TMainForm::Timer2Timer() { MainImage->setToolTip(Qs(ChatterStep(program_.clock.Now(), chatter_))); }

}  // namespace quendaris
