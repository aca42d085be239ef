#pragma once
// Every message box and question goes through this one service, so the
// windows, the terminal companion and the tests each answer it their own way.
// Texts are CP932 unless named otherwise.
#include <string>
#include <vector>

namespace quendaris {

class Informer {
public:
    virtual ~Informer() = default;
    virtual void Inform(const std::string& cp932Text) = 0;  // plain box with OK
};

enum class Answer { Yes, No, Cancel };

class Dialogs : public Informer {
public:
    virtual void Error(const std::string& systemText) = 0;  // the standard error box; UTF-8 system text
    // Something went wrong after the change was made (UTF-8): the change stands.
    virtual void Warning(const std::string& utf8Text) { Error(utf8Text); }
    virtual Answer YesNoCancel(const std::string& cp932Text) = 0;  // warning icon
    virtual bool OkCancel(const std::string& cp932Text) = 0;       // warning icon
};

// Collects messages in the order they were given, for the rules that build
// a whole view before anything is shown.
class MessageList : public Informer {
public:
    void Inform(const std::string& cp932Text) override { messages.push_back(cp932Text); }
    std::vector<std::string> messages;
};

}  // namespace quendaris
