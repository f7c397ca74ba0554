/*
 * Adapts standard streams to the byte interfaces, keeping a broken stream apart from the end of
 * the input.
 */
#include "logio/byte_stream.h"

#include <istream>
#include <ostream>

namespace hygrovant::logio {

std::size_t IstreamSource::Read(char* buffer, std::size_t size) {
    if (m_failed || !m_in.good()) {
        m_failed = m_failed || m_in.bad();
        return 0;
    }
    m_in.read(buffer, static_cast<std::streamsize>(size));
    // A short last block sets failbit and eofbit only; its bytes are still returned.
    if (m_in.bad()) {
        m_failed = true;
        return 0;
    }
    return static_cast<std::size_t>(m_in.gcount());
}

bool OstreamSink::Write(std::string_view bytes) {
    m_out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(m_out);
}

}  // namespace hygrovant::logio
