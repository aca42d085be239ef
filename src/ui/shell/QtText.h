#pragma once
// The edge between the CP932 bytes of the rules and Qt's Unicode strings.
#include <QString>
#include <string>

#include "core/common/Sjis.h"

namespace quendaris {

inline QString Qs(const std::string& cp932) { return QString::fromStdString(ToUtf8(cp932)); }
// The program's own literal texts, written in UTF-8 here.
inline QString Qu(const char* utf8) { return QString::fromUtf8(utf8); }

}  // namespace quendaris
