/*
 * Points the standard output descriptor at a nameless temporary file and puts the old one back at
 * the end. Text is flushed before each switch and each read, so it lands on the right side.
 */
#include "tests/host/recorder/stdout_capture.h"

#include <QByteArray>

#include <cstdio>
#include <cstdlib>
#include <unistd.h>

namespace velmarine::testing {

StdoutCapture::StdoutCapture()
{
    std::fflush(stdout);
    char name[] = "/tmp/velmarine-stdout-XXXXXX";
    m_file = mkstemp(name);
    unlink(name);
    m_saved = dup(STDOUT_FILENO);
    dup2(m_file, STDOUT_FILENO);
}

StdoutCapture::~StdoutCapture()
{
    std::fflush(stdout);
    dup2(m_saved, STDOUT_FILENO);
    close(m_saved);
    close(m_file);
}

QString StdoutCapture::text() const
{
    std::fflush(stdout);
    QByteArray bytes;
    char buffer[4096];
    ssize_t n;
    off_t offset = 0;
    // The duplicated descriptor shares its file position with m_file. pread leaves that position
    // alone, so later output is still added at the end.
    while ((n = pread(m_file, buffer, sizeof buffer, offset)) > 0) {
        bytes.append(buffer, n);
        offset += n;
    }
    return QString::fromUtf8(bytes);
}

}  // namespace velmarine::testing
