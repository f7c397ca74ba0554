// Arbitrary desktop entries and mimeapps.list texts through their readers.
// Whatever the text, the readers must not fail, desktop ids must stay inside
// the applications folders, and an Exec= line that splits into a program
// must render into a command line from which the program is cut back out
// unchanged when neither it nor its options need quotes of their own. The
// launch's field-code expansion keeps the program, never adds arguments and
// leaves no field code for %u behind.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/browser_registry.h"
#include "ui/browser_path.h"

using namespace hygrovant::platform;
using namespace hygrovant::ui;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);

    for (const std::string& id : xdg::ParseMimeAppsDefaults(text, "x-scheme-handler/http")) {
        if (id.find('/') != std::string::npos) __builtin_trap();
        if (id.size() < 8 || id.compare(id.size() - 8, 8, ".desktop") != 0) __builtin_trap();
    }

    const auto exec = xdg::FindDesktopEntryExec(text);
    for (const std::string_view value : {text, exec ? std::string_view(*exec) : text}) {
        const auto argv = xdg::ParseDesktopExec(value);
        if (!argv) continue;
        if (argv->empty() || (*argv)[0].empty()) __builtin_trap();
        const std::string rendered = xdg::RenderWindowsCommandLine(*argv);
        const std::string& program = (*argv)[0];
        // Options that need quotes of their own (empty, white space, a quote) are
        // cut together with the program, as the rules say; plain ones not.
        bool plainOptions = true;
        for (std::size_t i = 1; i < argv->size(); ++i)
            plainOptions = plainOptions && !(*argv)[i].empty() &&
                           (*argv)[i].find_first_of("\" \t\n\v\r") == std::string::npos;
        if (program.find('"') == std::string::npos && plainOptions &&
            CutBrowserPath(rendered) != program)
            __builtin_trap();

        // An address without a percent sign cannot bring in a field code.
        const std::vector<std::string> launch =
            xdg::ExpandExecFieldCodes(*argv, "http://h.example/x");
        if (launch.empty() || launch.front() != program || launch.size() > argv->size())
            __builtin_trap();
        for (std::size_t i = 1; i < argv->size(); ++i)
            if ((*argv)[i] == "%u" &&
                std::find(launch.begin() + 1, launch.end(), "http://h.example/x") == launch.end())
                __builtin_trap();
    }
    return 0;
}
