#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <limits>

#include "platform/prefs/preference_store.h"
#include "tests/support/blocking_wait.h"

using velmarine::prefs::PreferenceError;
using velmarine::prefs::PreferenceStore;
using velmarine::testing::blockingWait;

namespace {

class PreferenceStoreTest : public ::testing::Test
{
protected:
    QString path() const { return m_dir.filePath(QStringLiteral("config/velmarine/preferences.json")); }

    QJsonObject fileContents() const
    {
        QFile file(path());
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return QJsonDocument::fromJson(file.readAll()).object();
    }

    void writeFile(const QByteArray &bytes) const
    {
        QDir().mkpath(QFileInfo(path()).absolutePath());
        QFile file(path());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    QTemporaryDir m_dir;
};

TEST_F(PreferenceStoreTest, EveryTypeSurvivesAReopen)
{
    {
        auto store = PreferenceStore::open(path());
        blockingWait(store->setBool("b", true));
        blockingWait(store->setInt("brand", 0xFFFF0000LL));
        blockingWait(store->setInt("max", std::numeric_limits<qint64>::max()));
        blockingWait(store->setInt("min", std::numeric_limits<qint64>::min()));
        blockingWait(store->setDouble("d", 0.65));
        blockingWait(store->setString("s", QStringLiteral("Ana Łima ß 🎙")));
        blockingWait(store->setStringList("l", {QStringLiteral("a"), QString(), QStringLiteral("c")}));
    }
    auto store = PreferenceStore::open(path());
    EXPECT_TRUE(store->getBool("b").value);
    EXPECT_EQ(store->getInt("brand").value, 0xFFFF0000LL);
    EXPECT_EQ(store->getInt("max").value, std::numeric_limits<qint64>::max());
    EXPECT_EQ(store->getInt("min").value, std::numeric_limits<qint64>::min());
    EXPECT_DOUBLE_EQ(store->getDouble("d").value, 0.65);
    EXPECT_EQ(store->getString("s").value, QStringLiteral("Ana Łima ß 🎙"));
    EXPECT_EQ(store->getStringList("l").value, (QStringList{QStringLiteral("a"), QString(), QStringLiteral("c")}));
    EXPECT_TRUE(store->getString("s").ok());
}

TEST_F(PreferenceStoreTest, ReadsTellMissingFromWrongType)
{
    auto store = PreferenceStore::open(path());
    blockingWait(store->setInt("n", 3));
    blockingWait(store->setString("s", QStringLiteral("x")));
    EXPECT_TRUE(store->getInt("n").ok());
    EXPECT_TRUE(store->getBool("n").wrongType());
    EXPECT_TRUE(store->getDouble("n").wrongType());
    EXPECT_TRUE(store->getString("n").wrongType());
    EXPECT_TRUE(store->getStringList("s").wrongType());
    EXPECT_TRUE(store->getInt("absent").missing());
    blockingWait(store->remove("n"));
    EXPECT_TRUE(store->getInt("n").missing());
    EXPECT_FALSE(fileContents().contains("n"));
}

TEST_F(PreferenceStoreTest, HandEditedEntriesWithBadValuesReadAsWrongType)
{
    writeFile(R"({"flag": {"type": "bool", "value": "yes"},
                  "count": {"type": "int", "value": 2.5},
                  "names": {"type": "stringList", "value": ["a", 3]},
                  "plain": true,
                  "odd": {"type": "colour", "value": 1}})");
    auto store = PreferenceStore::open(path());
    for (const char *key : {"flag", "plain"})
        EXPECT_TRUE(store->getBool(key).wrongType()) << key;
    EXPECT_TRUE(store->getInt("count").wrongType());
    EXPECT_TRUE(store->getInt("odd").wrongType());
    EXPECT_TRUE(store->getStringList("names").wrongType());
}

TEST_F(PreferenceStoreTest, StoresThatCannotBeOpened)
{
    struct Case
    {
        const char *name;
        std::function<void()> prepare;
    };
    const std::vector<Case> cases = {
        {"file is a folder", [&] { QDir().mkpath(path()); }},
        {"file is not JSON", [&] { writeFile("{\"pref_dark\": {\"type\": \"bool\", \"val"); }},
        {"file is a JSON list", [&] { writeFile("[1, 2]"); }},
        {"folder is a file",
         [&] {
             QDir().mkpath(m_dir.filePath("config"));
             QFile blocker(m_dir.filePath("config/velmarine"));
             ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
         }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QDir(m_dir.filePath("config")).removeRecursively();
        c.prepare();
        EXPECT_THROW(PreferenceStore::open(path()), PreferenceError);
    }
    EXPECT_THROW(PreferenceStore::open(QString()), PreferenceError);
    // A file that cannot be parsed is left for the user instead of being replaced.
    QDir(m_dir.filePath("config")).removeRecursively();
    writeFile("not json");
    EXPECT_THROW(PreferenceStore::open(path()), PreferenceError);
    QFile file(path());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("not json"));
}

TEST_F(PreferenceStoreTest, AValueThatCannotBeReadCostsOnlyThatValue)
{
    struct Case
    {
        const char *name;
        QByteArray badEntry;  // stands between two good entries
        const char *badKey;   // empty when the key itself cannot be read
        const char *problem;  // part of what the read says was wrong
    };
    const std::vector<Case> cases = {
        {"a byte that is not UTF-8 in a text", "\"pref_name\": {\"type\": \"string\", \"value\": \"Ana \xff\"}",
         "pref_name", "UTF-8"},
        {"a cut UTF-8 sequence at the end of a text", "\"pref_title\": {\"type\": \"string\", \"value\": \"\xc3\"}",
         "pref_title", "UTF-8"},
        {"a hand-edit with a missing comma", "\"pref_dark\": {\"type\": \"bool\" \"value\": true}", "pref_dark",
         "byte"},
        {"a bad byte inside a list", "\"scripts\": {\"type\": \"stringList\", \"value\": [\"a\", \"\x80\"]}", "scripts",
         "UTF-8"},
        {"a bare word", "\"pref_voice\": yes", "pref_voice", "byte"},
        {"a key that is not UTF-8", "\"pref_\xfe\": {\"type\": \"bool\", \"value\": true}", "", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QDir(m_dir.filePath("config")).removeRecursively();
        const QByteArray original = "\xEF\xBB\xBF{\"before\": {\"type\": \"int\", \"value\": 7},\n  " + c.badEntry
            + ",\n  \"after\": {\"type\": \"string\", \"value\": \"Łódź\"}}\n";
        writeFile(original);
        auto store = PreferenceStore::open(path());
        EXPECT_EQ(store->getInt("before").value, 7);
        EXPECT_EQ(store->getString("after").value, QStringLiteral("Łódź"));
        if (*c.badKey) {
            const auto read = store->getString(c.badKey);
            EXPECT_TRUE(read.unreadable());
            EXPECT_TRUE(read.problem.contains(QLatin1String(c.problem))) << read.problem.toStdString();
            EXPECT_TRUE(store->getBool(c.badKey).unreadable()) << "whatever type is asked for";
        }
        QFile kept(path() + ".damaged");
        ASSERT_TRUE(kept.open(QIODevice::ReadOnly)) << "the file as it was is kept";
        EXPECT_EQ(kept.readAll(), original);

        // The next write keeps the good entries; a write of the bad key replaces it.
        blockingWait(store->setInt("new", 1));
        if (*c.badKey) {
            blockingWait(store->setString(c.badKey, QStringLiteral("fixed")));
            EXPECT_EQ(store->getString(c.badKey).value, QStringLiteral("fixed"));
        }
        const QJsonObject file = fileContents();
        EXPECT_EQ(file.value("before").toObject().value("value").toInt(), 7);
        EXPECT_EQ(file.value("after").toObject().value("value").toString(), QStringLiteral("Łódź"));
        EXPECT_EQ(file.value("new").toObject().value("value").toInt(), 1);
        store.reset();
        PreferenceStore::open(path());  // the rewritten file reads cleanly
        EXPECT_TRUE(QFile::exists(path() + ".damaged"));
    }
}

TEST_F(PreferenceStoreTest, AFileThatIsNotAStoreSaysWhatIsWrong)
{
    struct Case
    {
        QByteArray bytes;
        const char *says;
    };
    const std::vector<Case> cases = {
        {"[1, 2]", "holds a list"},
        {"", "is empty"},
        {"\"text\"", "does not hold a JSON object"},
        {"{\"pref_dark\": {\"type\": \"bool\", \"val", "breaks off"},
        {"{\"a\": {\"type\": \"int\", \"value\": 1}} trailing", "after the closing }"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.says);
        QDir(m_dir.filePath("config")).removeRecursively();
        writeFile(c.bytes);
        try {
            PreferenceStore::open(path());
            ADD_FAILURE() << "opened";
        } catch (const PreferenceError &e) {
            EXPECT_TRUE(QString::fromUtf8(e.what()).contains(QLatin1String(c.says))) << e.what();
            EXPECT_FALSE(QString::fromUtf8(e.what()).contains(QLatin1String("no error occurred"))) << e.what();
        }
        EXPECT_FALSE(QFile::exists(path() + ".damaged"));
    }
}

TEST_F(PreferenceStoreTest, WritesStartedWithoutAwaitingLandInStartOrder)
{
    auto store = PreferenceStore::open(path());
    EXPECT_EQ(PreferenceStore::open(path()), store);  // one store per file, one order
    std::vector<QCoro::Task<>> started;
    for (int i = 0; i < 200; ++i) {
        started.push_back(store->setInt("counter", i));
        started.push_back(store->setString(QStringLiteral("k%1").arg(i % 7), QString::number(i)));
        if (i % 3 == 0)
            started.push_back(store->remove(QStringLiteral("k%1").arg((i + 1) % 7)));
    }
    // Awaiting the first write alone: the file already holds at least it.
    blockingWait(std::move(started.front()));
    EXPECT_GE(fileContents().value("counter").toObject().value("value").toInt(-1), 0);
    for (std::size_t i = 1; i < started.size(); ++i)
        blockingWait(std::move(started[i]));
    const QJsonObject file = fileContents();
    EXPECT_EQ(file.value("counter").toObject().value("value").toInt(), 199);
    for (int k = 0; k < 7; ++k) {
        const QString key = QStringLiteral("k%1").arg(k);
        EXPECT_EQ(file.contains(key), store->contains(key)) << key.toStdString();
        if (store->contains(key)) {
            EXPECT_EQ(file.value(key).toObject().value("value").toString(), store->getString(key).value);
        }
    }
}

TEST_F(PreferenceStoreTest, PendingWritesReachTheDiskWhenTheStoreCloses)
{
    {
        auto store = PreferenceStore::open(path());
        for (int i = 0; i <= 50; ++i)
            store->setInt("last", i);  // started and never awaited
    }
    EXPECT_EQ(PreferenceStore::open(path())->getInt("last").value, 50);
}

TEST_F(PreferenceStoreTest, FailedWritesAreReportedAndKeepTheValueInMemory)
{
    auto store = PreferenceStore::open(path());
    blockingWait(store->setString("name", QStringLiteral("Ana")));
    QFile::remove(path());
    QDir().mkpath(path());  // the file's place is taken: the atomic rename fails
    EXPECT_THROW(blockingWait(store->setString("name", QStringLiteral("Bo"))), PreferenceError);
    EXPECT_EQ(store->getString("name").value, QStringLiteral("Bo"));
    EXPECT_THROW(blockingWait(store->setDouble("x", std::numeric_limits<double>::quiet_NaN())), PreferenceError);
    EXPECT_FALSE(store->contains("x"));
}

}  // namespace
