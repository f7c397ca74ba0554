// The diagnostics stream of a batch run: messages in input order with a cap
// on how many are shown, and a progress line that they clear.
#pragma once

#include <chrono>
#include <cstdint>
#include <iosfwd>
#include <string>

#include "logio/batch_options.h"

namespace hygrovant::logio {

class Reporter {
public:
    // `totalBytes` is the size of all inputs, 0 when unknown (no percentage).
    Reporter(const BatchOptions& options, std::ostream& diagnostics, std::uint64_t totalBytes);

    // Shows the message, or counts it once maxReports are shown.
    void Message(const std::string& text);
    // Updates the progress line (when asked for), at most four times a
    // second and not in the first second.
    void Progress(std::uint64_t rows, std::uint64_t bytes);
    void ClearProgress();

private:
    const BatchOptions& m_options;
    std::ostream& m_diag;
    std::uint64_t m_total;
    std::chrono::steady_clock::time_point m_start;
    std::chrono::steady_clock::time_point m_last{};
    std::uint64_t m_count = 0;
    bool m_shown = false;
};

}  // namespace hygrovant::logio
