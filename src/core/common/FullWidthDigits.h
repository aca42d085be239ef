#pragma once
// Numbers inside Japanese sentences: full-width digits without a leading zero.
#include <string>
#include <string_view>

#include "core/common/Dialogs.h"

namespace quendaris {

// Half-width digits to full-width (CP932), dropping a zero in the first
// position. A character that is not a digit is reported through the informer
// and taken as 0.
std::string ToFullWidthDigits(std::string_view halfWidth, Informer& informer);

}  // namespace quendaris
