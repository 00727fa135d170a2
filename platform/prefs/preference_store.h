#pragma once

#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <QCoroTask>

#include <map>
#include <memory>
#include <stdexcept>

#include "platform/platform_export.h"

namespace velmarine::prefs {

class PreferenceFileWriter;

// A store that cannot be opened or a write that did not reach the disk.
class VELMARINE_PLATFORM_EXPORT PreferenceError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// The outcome of one typed read: the value, or why there is none.
template<typename T>
struct PreferenceRead
{
    // unreadable: the file held the key, but its value could not be read at all.
    enum class Status { ok, missing, wrongType, unreadable };

    Status status = Status::missing;
    T value{};
    QString problem;  // what was wrong, for wrongType and unreadable

    bool ok() const { return status == Status::ok; }
    bool missing() const { return status == Status::missing; }
    bool wrongType() const { return status == Status::wrongType; }
    bool unreadable() const { return status == Status::unreadable; }
};

// Typed values (bool, int64, double, string, string list) kept in one JSON file.
// Reads come from memory. A write changes memory at once, then the file is
// rewritten atomically (QSaveFile) off the UI thread; writes reach the file in
// the order they were started, also when nobody awaits them, so a later write
// never lands before an earlier one.
//
// File layout: {"key": {"type": "bool"|"int"|"double"|"string"|"stringList", "value": ...}}.
// The type travels with the value so that a read with another type is told
// apart from a missing key, and so that an int64 never turns into a double.
class VELMARINE_PLATFORM_EXPORT PreferenceStore
{
public:
    // The store of this file, shared by everyone who opens the same path, so all
    // writers share one order. A missing file is an empty store. An entry whose
    // value cannot be read costs that entry only: it reads as unreadable, a
    // warning says what was wrong, and the file as it was is kept beside it
    // (".damaged") before the next write leaves the entry out. Throws
    // PreferenceError when the path is empty, when the file exists but cannot be
    // read or is not a store as a whole, or when its folder cannot be made.
    static std::shared_ptr<PreferenceStore> open(const QString &filePath);

    // <XDG config folder>/velmarine/preferences.json
    static QString defaultFilePath();

    ~PreferenceStore();
    PreferenceStore(const PreferenceStore &) = delete;
    PreferenceStore &operator=(const PreferenceStore &) = delete;

    const QString &filePath() const { return m_filePath; }
    bool contains(const QString &key) const { return m_values.contains(key); }

    PreferenceRead<bool> getBool(const QString &key) const;
    PreferenceRead<qint64> getInt(const QString &key) const;
    PreferenceRead<double> getDouble(const QString &key) const;
    PreferenceRead<QString> getString(const QString &key) const;
    PreferenceRead<QStringList> getStringList(const QString &key) const;

    // Each completes once the file holds this change (or a later one) and throws
    // PreferenceError when the file could not be written; the value stays in
    // memory for this run either way. setDouble refuses NaN and infinities, which
    // JSON cannot hold.
    QCoro::Task<> setBool(QString key, bool value);
    QCoro::Task<> setInt(QString key, qint64 value);
    QCoro::Task<> setDouble(QString key, double value);
    QCoro::Task<> setString(QString key, QString value);
    QCoro::Task<> setStringList(QString key, QStringList value);
    QCoro::Task<> remove(QString key);

private:
    PreferenceStore(QString filePath, QJsonObject values, std::map<QString, QString> unreadable);

    template<typename T, typename Convert>
    PreferenceRead<T> read(const QString &key, const QString &type, Convert convert) const;

    QCoro::Task<> commit();

    const QString m_filePath;
    QJsonObject m_values;
    // Entries of the file whose values could not be read, with what was wrong;
    // a write or removal of the key forgets it.
    std::map<QString, QString> m_unreadable;
    std::shared_ptr<PreferenceFileWriter> m_writer;
};

}  // namespace velmarine::prefs
