// Arbitrary registered command lines through the program-path cut, checked
// against a second, plain reading of the same rules, and the cut of rendered
// command lines: a program rendered alone, or with plain options, must come
// back exactly.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/browser_registry.h"
#include "ui/browser_path.h"

namespace hygrovant::ui {

namespace {

// The rules once more, written from their description and nothing else.
std::string ReferenceCut(const std::string& s) {
    const auto first = s.find('"');
    if (first != std::string::npos) {
        const auto last = s.rfind('"');
        if (first == last) return s;
        return s.substr(first + 1, last - first - 1);
    }
    const auto backslash = s.rfind('\\');
    if (backslash == std::string::npos || backslash == 0) return s;
    const auto space = s.find(' ', backslash);
    if (space == std::string::npos) return s;
    return s.substr(0, space);
}

bool Plain(const std::string& s) {
    for (char c : s)
        if (c == '"' || c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\0') return false;
    return !s.empty();
}

}  // namespace

}  // namespace hygrovant::ui

using namespace hygrovant;
using namespace hygrovant::platform;
using namespace hygrovant::ui;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    if (CutBrowserPath(text) != ReferenceCut(text)) __builtin_trap();

    // Split the input at 0x1F into a program and options.
    std::vector<std::string> argv;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= text.size(); ++i) {
        if (i == text.size() || text[i] == '\x1f') {
            argv.push_back(text.substr(start, i - start));
            start = i + 1;
        }
    }
    const std::string& program = argv.front();
    if (program.find('"') != std::string::npos || program.empty()) return 0;
    bool plainOptions = true;
    for (std::size_t i = 1; i < argv.size(); ++i) plainOptions = plainOptions && Plain(argv[i]);
    if (!plainOptions) return 0;
    const std::string rendered = xdg::RenderWindowsCommandLine(argv);
    if (CutBrowserPath(rendered) != program) __builtin_trap();
    return 0;
}
