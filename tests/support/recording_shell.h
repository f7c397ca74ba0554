// A shell for tests: it records every request in order and starts nothing.
// Each request answers with `result` (program starts with an argument vector
// with `startResult`), so a test can make the shell refuse.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "platform/shell.h"

namespace hygrovant::testsupport {

class RecordingShell final : public platform::Shell {
public:
    enum class RequestKind { OpenTarget, StartProgram, StartProgramWithArguments };

    struct Request {
        Request(RequestKind kind_, std::string target_, std::string parameters_ = {},
                std::vector<std::string> arguments_ = {})
            : kind(kind_),
              target(std::move(target_)),
              parameters(std::move(parameters_)),
              arguments(std::move(arguments_)) {}

        RequestKind kind;
        std::string target;                  // URL of OpenTarget, else the program
        std::string parameters;              // StartProgram only
        std::vector<std::string> arguments;  // StartProgramWithArguments only
        bool operator==(const Request&) const = default;
    };

    bool OpenTarget(const std::string& target) override {
        requests.push_back({RequestKind::OpenTarget, target, {}, {}});
        return result;
    }

    bool StartProgram(const std::string& program, const std::string& parameters) override {
        requests.push_back({RequestKind::StartProgram, program, parameters, {}});
        return result;
    }

    bool StartProgramWithArguments(const std::string& program,
                                   const std::vector<std::string>& arguments) override {
        requests.push_back({RequestKind::StartProgramWithArguments, program, {}, arguments});
        return startResult;
    }

    std::vector<Request> requests;
    bool result = true;
    // The answer to StartProgramWithArguments, so that a test can refuse a
    // program start and still accept the fallback to the URL opener.
    bool startResult = true;
};

}  // namespace hygrovant::testsupport
