/*
 * Keeps typed preferences in memory and mirrors them to one JSON file. open finds a live store for
 * the path or reads the file into a new one; the getters check the unreadable keys, then the type
 * tag, then the value itself. The setters change memory first and pass a snapshot of all values to
 * the writer through commit. The map of open stores has its own mutex, but the values of a store
 * have no lock, so calls on one store must not overlap across threads.
 */
#include "platform/prefs/preference_store.h"

#include <QCborValue>
#include <QCoroFuture>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLoggingCategory>
#include <QStandardPaths>

#include <cmath>
#include <map>
#include <mutex>
#include <optional>

#include "platform/prefs/preference_file_reader.h"
#include "platform/prefs/preference_file_writer.h"

namespace velmarine::prefs {

namespace {

Q_LOGGING_CATEGORY(lcPrefs, "velmarine.prefs")

const QString kTypeField = QStringLiteral("type");
const QString kValueField = QStringLiteral("value");
// These tags are written into the files, so changing one makes the entries already saved under it
// read as wrongType.
const QString kBoolType = QStringLiteral("bool");
const QString kIntType = QStringLiteral("int");
const QString kDoubleType = QStringLiteral("double");
const QString kStringType = QStringLiteral("string");
const QString kStringListType = QStringLiteral("stringList");

QJsonObject makeEntry(const QString &type, QJsonValue value)
{
    return QJsonObject{{kTypeField, type}, {kValueField, std::move(value)}};
}

// Looks the key up and checks its type tag; the converter checks the value
// itself, so a hand-edited file with a mismatched value reads as a wrong type.
template<typename T, typename Convert>
PreferenceRead<T> readEntry(const QJsonObject &values, const QString &key, const QString &type, Convert convert)
{
    using Status = typename PreferenceRead<T>::Status;
    const auto found = values.constFind(key);
    if (found == values.constEnd())
        return {Status::missing, T{}, {}};
    // toObject gives an empty object when the entry is something else, so a bare 5 ends up below
    // as "holds no type, not a bool". An entry tagged string and read as a bool gives "holds a
    // string, not a bool".
    const QJsonObject entry = found->toObject();
    const QString stored = entry.value(kTypeField).toString();
    if (stored != type) {
        const QString held = stored.isEmpty() ? QStringLiteral("no type") : QStringLiteral("a %1").arg(stored);
        return {Status::wrongType, T{}, QStringLiteral("holds %1, not a %2").arg(held, type)};
    }
    std::optional<T> value = convert(entry.value(kValueField));
    if (!value)
        return {Status::wrongType, T{}, QStringLiteral("its value is not a %1").arg(type)};
    return {Status::ok, std::move(*value), {}};
}

struct StoreFile
{
    QJsonObject values;
    std::map<QString, QString> unreadable;
};

StoreFile readStoreFile(const QString &filePath)
{
    const QFileInfo info(filePath);
    // A missing file is normal on a first run. Its folder is made now so that a location that
    // cannot be created fails in open, not at the first write.
    if (!info.exists()) {
        const QString folder = info.absolutePath();
        if (!QDir().mkpath(folder))
            throw PreferenceError(QStringLiteral("cannot create the preference folder %1").arg(folder).toStdString());
        return {};
    }
    if (!info.isFile())
        throw PreferenceError(QStringLiteral("%1 is not a file").arg(filePath).toStdString());
    QFile file(filePath);
    if (!file.open(QIODevice::ReadOnly))
        throw PreferenceError(QStringLiteral("cannot read %1: %2").arg(filePath, file.errorString()).toStdString());
    PreferenceFileContents contents = PreferenceFileReader::read(file.readAll());
    // A file we cannot read as a whole is left as it is instead of being overwritten.
    if (!contents.error.isEmpty())
        throw PreferenceError(
            QStringLiteral("%1 is not a preference file: %2").arg(filePath, contents.error).toStdString());
    for (const QString &problem : contents.problems)
        qCWarning(lcPrefs).noquote() << filePath << problem;
    if (!contents.problems.isEmpty()) {
        // The next write leaves the unreadable entries out: keep the file as it was.
        const QString kept = filePath + QStringLiteral(".damaged");
        // QFile::copy refuses to replace an existing file, so a copy left from an earlier load has
        // to go first.
        QFile::remove(kept);
        if (QFile::copy(filePath, kept))
            qCWarning(lcPrefs).noquote() << "The file as it was is kept as" << kept;
    }
    return {std::move(contents.values), std::move(contents.unreadable)};
}

// Guards the map below, which open and the destructor both change. The map holds weak pointers, so
// it finds stores that are in use without keeping them alive.
std::mutex g_openStoresMutex;
std::map<QString, std::weak_ptr<PreferenceStore>> g_openStores;

}  // namespace

std::shared_ptr<PreferenceStore> PreferenceStore::open(const QString &filePath)
{
    if (filePath.isEmpty())
        throw PreferenceError("no preference file given");
    // The absolute path is the map key, so a relative and an absolute spelling meet in one store:
    // in /home/u, prefs.json becomes /home/u/prefs.json.
    const QString path = QFileInfo(filePath).absoluteFilePath();
    // Held while the file is read too; otherwise two threads opening the same path could each
    // build a store, with two separate write orders.
    std::lock_guard lock(g_openStoresMutex);
    if (auto store = g_openStores[path].lock())
        return store;
    // If this throws, the lookup above has left an empty weak pointer under the path. The next
    // open treats it like no store and reads the file again.
    StoreFile file = readStoreFile(path);
    // The constructor is private, which rules out make_shared.
    std::shared_ptr<PreferenceStore> store(
        new PreferenceStore(path, std::move(file.values), std::move(file.unreadable)));
    g_openStores[path] = store;
    return store;
}

QString PreferenceStore::defaultFilePath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
        + QStringLiteral("/velmarine/preferences.json");
}

// The writer is built from m_filePath and not from the parameter, which has been moved from by
// then. This needs m_filePath to stay declared before m_writer.
PreferenceStore::PreferenceStore(QString filePath, QJsonObject values, std::map<QString, QString> unreadable)
    : m_filePath(std::move(filePath))
    , m_values(std::move(values))
    , m_unreadable(std::move(unreadable))
    , m_writer(std::make_shared<PreferenceFileWriter>(m_filePath))
{
}

PreferenceStore::~PreferenceStore()
{
    std::lock_guard lock(g_openStoresMutex);
    const auto found = g_openStores.find(m_filePath);
    // By the time this runs, another open may have put a new store under the same path. Its weak
    // pointer is not expired, so that entry stays.
    if (found != g_openStores.end() && found->second.expired())
        g_openStores.erase(found);
}

template<typename T, typename Convert>
PreferenceRead<T> PreferenceStore::read(const QString &key, const QString &type, Convert convert) const
{
    // An unreadable key is reported before m_values is consulted, so the caller learns what was
    // wrong with it and does not see it as missing.
    if (const auto bad = m_unreadable.find(key); bad != m_unreadable.end())
        return {PreferenceRead<T>::Status::unreadable, T{}, bad->second};
    return readEntry<T>(m_values, key, type, convert);
}

PreferenceRead<bool> PreferenceStore::getBool(const QString &key) const
{
    return read<bool>(key, kBoolType, [](const QJsonValue &v) -> std::optional<bool> {
        if (!v.isBool())
            return std::nullopt;
        return v.toBool();
    });
}

PreferenceRead<qint64> PreferenceStore::getInt(const QString &key) const
{
    return read<qint64>(key, kIntType, [](const QJsonValue &v) -> std::optional<qint64> {
        // QJsonValue has one number type for integers and fractions. The CBOR value tells them
        // apart, so 1.5 under an int tag is refused instead of being cut to 1.
        const QCborValue number = QCborValue::fromJsonValue(v);
        if (!number.isInteger())
            return std::nullopt;
        return number.toInteger();
    });
}

PreferenceRead<double> PreferenceStore::getDouble(const QString &key) const
{
    return read<double>(key, kDoubleType, [](const QJsonValue &v) -> std::optional<double> {
        // isDouble is true for whole numbers as well, so 3.0, which JSON text may hold as 3, still
        // reads back as a double.
        if (!v.isDouble())
            return std::nullopt;
        return v.toDouble();
    });
}

PreferenceRead<QString> PreferenceStore::getString(const QString &key) const
{
    return read<QString>(key, kStringType, [](const QJsonValue &v) -> std::optional<QString> {
        if (!v.isString())
            return std::nullopt;
        return v.toString();
    });
}

PreferenceRead<QStringList> PreferenceStore::getStringList(const QString &key) const
{
    return read<QStringList>(key, kStringListType, [](const QJsonValue &v) -> std::optional<QStringList> {
        if (!v.isArray())
            return std::nullopt;
        QStringList list;
        for (const QJsonValue &item : v.toArray()) {
            // One item that is not a string refuses the whole list, so callers never get a
            // shortened one. An empty array is a valid empty list.
            if (!item.isString())
                return std::nullopt;
            list.append(item.toString());
        }
        return list;
    });
}

QCoro::Task<> PreferenceStore::setBool(QString key, bool value)
{
    // The key must leave m_unreadable, as in the other setters: read looks there first and would
    // go on hiding the new value.
    m_unreadable.erase(key);
    m_values.insert(key, makeEntry(kBoolType, value));
    return commit();
}

QCoro::Task<> PreferenceStore::setInt(QString key, qint64 value)
{
    m_unreadable.erase(key);
    m_values.insert(key, makeEntry(kIntType, value));
    return commit();
}

QCoro::Task<> PreferenceStore::setDouble(QString key, double value)
{
    // Checked before memory changes, so a refused value leaves the old entry in place. This
    // function is a coroutine, so the exception reaches the caller through the returned task.
    if (!std::isfinite(value))
        throw PreferenceError(QStringLiteral("%1: %2 is not a finite number").arg(key).arg(value).toStdString());
    m_unreadable.erase(key);
    m_values.insert(key, makeEntry(kDoubleType, value));
    co_await commit();
}

QCoro::Task<> PreferenceStore::setString(QString key, QString value)
{
    m_unreadable.erase(key);
    m_values.insert(key, makeEntry(kStringType, value));
    return commit();
}

QCoro::Task<> PreferenceStore::setStringList(QString key, QStringList value)
{
    m_unreadable.erase(key);
    m_values.insert(key, makeEntry(kStringListType, QJsonArray::fromStringList(value)));
    return commit();
}

// Removing a key that is not there changes nothing in memory but still queues a write.
QCoro::Task<> PreferenceStore::remove(QString key)
{
    m_unreadable.erase(key);
    m_values.remove(key);
    return commit();
}

QCoro::Task<> PreferenceStore::commit()
{
    // The snapshot is taken now, when the write starts; nothing after the await
    // touches the store, which may be gone by then.
    const QFuture<QString> written = m_writer->write(m_values);
    // The writer answers with a text, and an empty one means success. Any other is turned into the
    // exception that the awaiting caller sees.
    const QString error = co_await written;
    if (!error.isEmpty())
        throw PreferenceError(error.toStdString());
}

}  // namespace velmarine::prefs
