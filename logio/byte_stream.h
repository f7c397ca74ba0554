// Byte sources and sinks of the batch form: the input a CSV reader takes its
// bytes from and the output rows are written to. These are the standard
// library stream forms; the operating system's files and standard streams
// are in logio/os_io.h.
#pragma once

#include <cstddef>
#include <iosfwd>
#include <string>
#include <string_view>

namespace hygrovant::logio {

// A byte stream. Read returns 0 at the end of the input and on failure;
// Failed() then tells which it was.
class InputSource {
public:
    virtual ~InputSource() = default;
    virtual std::size_t Read(char* buffer, std::size_t size) = 0;
    virtual bool Failed() const = 0;
    virtual std::string ErrorText() const = 0;
    // The next Read would wait for bytes to arrive (a pipe or terminal
    // whose writer has not written more yet).
    virtual bool WouldWait() const { return false; }
};

// Where the output goes. Write returns false on failure.
class OutputSink {
public:
    virtual ~OutputSink() = default;
    virtual bool Write(std::string_view bytes) = 0;
    virtual std::string ErrorText() const = 0;
};

class IstreamSource final : public InputSource {
public:
    explicit IstreamSource(std::istream& in) : m_in(in) {}
    std::size_t Read(char* buffer, std::size_t size) override;
    bool Failed() const override { return m_failed; }
    std::string ErrorText() const override { return "read error"; }

private:
    std::istream& m_in;
    bool m_failed = false;
};

class OstreamSink final : public OutputSink {
public:
    explicit OstreamSink(std::ostream& out) : m_out(out) {}
    bool Write(std::string_view bytes) override;
    std::string ErrorText() const override { return "write error"; }

private:
    std::ostream& m_out;
};

}  // namespace hygrovant::logio
