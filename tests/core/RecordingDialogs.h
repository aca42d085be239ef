#pragma once
// A message service that notes every message (UTF-8) and answers every
// question with the choice that changes nothing.
#include <string>
#include <vector>

#include "core/common/Dialogs.h"
#include "core/common/Sjis.h"

namespace quendaris::testing {

class RecordingDialogs : public Dialogs {
public:
    void Inform(const std::string& text) override { informs.push_back(ToUtf8(text)); }
    void Error(const std::string& text) override { errors.push_back(text); }
    void Warning(const std::string& text) override { warnings.push_back(text); }
    Answer YesNoCancel(const std::string&) override { return Answer::Cancel; }
    bool OkCancel(const std::string&) override { return false; }
    std::vector<std::string> informs, errors, warnings;
};

}  // namespace quendaris::testing
