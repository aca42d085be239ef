#pragma once
// Scanning a large data file's lines in parts at once, one thread per part
// beyond the first, for the terminal companion's views. A scan of a part
// reads nothing but its own lines; the caller joins the results in order.
#include <algorithm>
#include <exception>
#include <thread>
#include <vector>

#include "core/store/FileLines.h"

namespace quendaris {

// Files below this are scanned in one part: starting a thread costs more.
inline constexpr size_t kScanPartBytes = size_t(1) << 18;

// scan(part) for every part of the file, the results in the file's order.
// A failure in any part is raised here, once every part has ended.
template <class Result, class Scan>
std::vector<Result> ScanInParts(const FileLines& file, Scan scan)
{
    // At least two parts for a large file even on one core, so that the
    // joining of parts is always the same code.
    const size_t most = std::clamp<size_t>(std::thread::hardware_concurrency(), 2, 4);
    const size_t count = std::clamp<size_t>(file.Size() / kScanPartBytes, 1, most);
    const std::vector<FileLines::Part> parts = file.Parts(count);
    std::vector<Result> results(parts.size());
    std::vector<std::exception_ptr> failures(parts.size());
    const auto run = [&](size_t i) {
        try {
            results[i] = scan(parts[i]);
        } catch (...) {
            failures[i] = std::current_exception();
        }
    };
    std::vector<std::thread> threads;
    for (size_t i = 1; i < parts.size(); ++i) threads.emplace_back(run, i);
    if (!parts.empty()) run(0);
    for (auto& t : threads) t.join();
    for (const auto& failure : failures)
        if (failure) std::rethrow_exception(failure);
    return results;
}

}  // namespace quendaris
