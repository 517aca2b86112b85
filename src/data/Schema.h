// The registry and company database schemas, described once; DDL and the datasets'
// insert/update/delete/refresh statements are generated from this description.
#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <vector>

namespace schema {

enum class Kind { Key, Ref, Text, Memo, Date, Time, Amount, Quantity, Count, Code, NumberText, Flag, Image };

struct Column {
    QString name;
    Kind kind;
    int length = 0;  // characters, for text columns
    // A value every row holds: the column's default, never empty. Rows older than the column
    // read it too, which a plain default would leave empty.
    QString fill = {};
};

struct Table {
    QString name;
    QString generator;  // empty: the table takes no keys from a generator
    std::vector<Column> columns;
    // A key of several columns (a lock row per hall and day); empty for the usual ID key.
    QStringList primaryKey = {};

    QStringList columnNames() const;
    QString createSql() const;
    // The four statements every dataset over this table uses. The update may be limited to
    // some columns (the board writes only the columns it lists).
    QString insertSql() const;
    QString updateSql(const QStringList& only = {}) const;
    QString deleteSql() const;
};

const std::vector<Table>& registryTables();
const std::vector<Table>& companyTables();
const Table& table(const QString& name);  // either database; throws db::Error when unknown

// Select text of a dataset, kept in parts so its one-row refresh can be derived from it.
struct Select {
    QString columnsAndFrom;  // "select ... from ... joins"
    QString where;           // without the word "where"; may be empty
    QString orderBy;         // without "order by"; may be empty
    QString sql() const;
    QString refreshSql(const QString& tableName) const;
};

// The version of the schema this program makes and expects, carried by each database in its
// description ("Nivora şema sürümü 2"); a database without one is version 1.
constexpr int kCurrentVersion = 7;
inline constexpr const char* kVersionPrefix = "Nivora şema sürümü ";
enum class DatabaseKind { Registry, Company };
QString versionStamp(int version);
int versionOf(const QVariant& description);  // RDB$DATABASE.RDB$DESCRIPTION
// The statements that bring a database of version `from` to kCurrentVersion, in one
// transaction; the last one stamps the new version.
QStringList upgradeStatements(DatabaseKind kind, int from);

// The registry's installation key: a random number drawn once, when the installation's
// registry is made (or first upgraded), kept as the value of this generator. A generator goes
// through the engine's backup and restore with the registry and holds no rows, so row counts of
// a backup set are not touched by it.
inline constexpr const char* kInstallationGenerator = "GEN_KURULUM";

// Complete scripts, statement by statement, for a new database.
QStringList registryScript();
QStringList companyScript();

}  // namespace schema
