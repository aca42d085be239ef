#pragma once
#include <QWidget>

#include "core/common/Dialogs.h"

namespace quendaris {

// Message boxes of the running program: plain boxes titled with the
// application title, Japanese buttons from Qt's own translation.
class QtDialogs : public Dialogs {
public:
    void Inform(const std::string& cp932Text) override;
    void Error(const std::string& systemText) override;
    void Warning(const std::string& utf8Text) override;
    Answer YesNoCancel(const std::string& cp932Text) override;
    bool OkCancel(const std::string& cp932Text) override;
};

}  // namespace quendaris
