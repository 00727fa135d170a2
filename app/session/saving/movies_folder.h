#pragma once

#include <QString>

#include <QCoroTask>

namespace velmarine::session {

// The folder finished recordings are kept in for the user.
class MoviesFolder
{
public:
    explicit MoviesFolder(QString folder)
        : m_folder(std::move(folder))
    {
    }
    // The desktop's videos folder + "/Velmarine".
    static MoviesFolder standard();

    const QString &path() const { return m_folder; }

    // Copies the file into the folder (made with its parents when missing) under
    // the same name, off the UI thread, and returns the copy's path. Throws
    // std::runtime_error with the reason when the copy cannot be made; a copy
    // cut short leaves no file behind.
    QCoro::Task<QString> copyIn(QString file) const;

private:
    QString m_folder;
};

}  // namespace velmarine::session
