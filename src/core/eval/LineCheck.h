#pragma once
// Everything that keeps a stored line from being shown as its author meant:
// the layout check and the fields the two views read. Used by the terminal
// companion's check; the views themselves stop only at the failures.
#include <string>
#include <string_view>
#include <vector>

namespace quendaris {

std::vector<std::string> LineProblems(std::string_view line);

}  // namespace quendaris
