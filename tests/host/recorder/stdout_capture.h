#pragma once

#include <QString>

namespace velmarine::testing {

// Sends what the process prints on standard output to a file while it lives.
class StdoutCapture
{
public:
    StdoutCapture();
    ~StdoutCapture();
    StdoutCapture(const StdoutCapture &) = delete;
    StdoutCapture &operator=(const StdoutCapture &) = delete;

    // Everything printed so far.
    QString text() const;

private:
    int m_saved = -1;
    int m_file = -1;
};

}  // namespace velmarine::testing
