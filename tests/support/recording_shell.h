// A shell for tests: it records every request in order and starts nothing.
// Each request answers with `result`, so a test can make the shell refuse.
#pragma once

#include <string>
#include <vector>

#include "platform/shell.h"

class RecordingShell final : public Shell {
public:
    enum class RequestKind { OpenTarget, StartProgram };

    struct Request {
        RequestKind kind;
        std::string target;      // URL of OpenTarget, program of StartProgram
        std::string parameters;  // StartProgram only; empty for OpenTarget
        bool operator==(const Request&) const = default;
    };

    bool OpenTarget(const std::string& target) override {
        requests.push_back({RequestKind::OpenTarget, target, {}});
        return result;
    }

    bool StartProgram(const std::string& program, const std::string& parameters) override {
        requests.push_back({RequestKind::StartProgram, program, parameters});
        return result;
    }

    std::vector<Request> requests;
    bool result = true;
};
