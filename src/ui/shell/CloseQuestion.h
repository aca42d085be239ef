#pragma once
// The question a window asks before it closes with unsaved settings.
#include <functional>

#include "core/common/Dialogs.h"
#include "core/common/Sjis.h"

namespace quendaris {

// "データは更新されています。保存しますか？": Yes runs save and closes, No closes
// without saving, Cancel keeps the window open. True when the window may close.
inline bool AskToSaveBeforeClosing(Dialogs& dialogs, const std::function<void()>& save)
{
    switch (dialogs.YesNoCancel(Sj("データは更新されています。保存しますか？"))) {
    case Answer::Yes:
        save();
        return true;
    case Answer::No:
        return true;
    case Answer::Cancel:
        break;
    }
    return false;
}

}  // namespace quendaris
