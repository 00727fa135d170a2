#pragma once

#include <QByteArray>
#include <QString>

namespace velmarine::testing {

// A tmpfs of a given size mounted on a folder for the life of the object: a
// disk a test can fill up. Mounting needs the private mount namespace that
// scripts/mountns-run makes, so nothing of it reaches the machine.
class SmallDisk
{
public:
    // `size` as mount(8) takes it: "1m", "64m".
    SmallDisk(const QString &folder, const char *size);
    ~SmallDisk();
    SmallDisk(const SmallDisk &) = delete;
    SmallDisk &operator=(const SmallDisk &) = delete;

    bool mounted() const { return m_mounted; }
    const char *error() const { return m_error; }

    // Whether this process runs inside scripts/mountns-run.
    static bool privateMounts();

private:
    QByteArray m_folder;
    bool m_mounted = false;
    const char *m_error = "";
};

}  // namespace velmarine::testing
