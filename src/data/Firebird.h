// Thin RAII layer over the Firebird client's object API: attachments, transactions, statements.
#pragma once

#include "Failure.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <exception>
#include <initializer_list>
#include <memory>
#include <vector>

namespace Firebird {
class IAttachment;
class ITransaction;
class IStatement;
class IResultSet;
class IMessageMetadata;
}

namespace db {

// An error raised by the engine: its message text and code(), the first GDS code of the
// status vector (isc_lock_conflict and the like).
class Error : public err::Failure {
public:
    // One entry of the engine's status: a code with the texts, numbers and system error numbers
    // that follow it.
    struct Part {
        long code = 0;
        QStringList texts;
        std::vector<long> numbers;
        std::vector<int> systemErrors;  // errno values the engine met (isc_arg_unix)
    };

    explicit Error(QString message, long code = 0, std::vector<long> codes = {});
    Error(QString message, std::vector<Part> parts);
    long code() const { return code_; }
    // Another attachment holds the row (a no-wait write meets its uncommitted change: the engine
    // leads with isc_deadlock or isc_lock_conflict, or isc_update_conflict): the user's remedy is
    // to try again a little later. A transaction that waits leads with isc_lock_timeout when
    // its wait ran out.
    bool isConflict() const;
    // A row with the same unique key exists, or another attachment has written one and not yet
    // committed it.
    bool isDuplicateKey() const;
    // The connection to the server is gone (the server stopped, restarted or the network fell):
    // nothing more can be done through this attachment; the user's remedy is to start the program
    // again.
    bool isConnectionLost() const;
    // The database file is held by a process whose engine runs in another mode (a tool or an
    // older program opened it exclusively): the user's remedy is to close that program.
    bool isHeldElsewhere() const;

    // What the user meets when the engine cannot go on, each told in words of its own by the
    // error display. A text longer than its column: the engine's "string right truncation" with
    // the column's length; the statement adds the parameter that did not fit.
    bool isTooLong() const;
    int maxLength() const;            // characters; 0 when the engine did not say
    const QString& field() const { return field_; }
    void setField(const QString& field) { field_ = field; }
    bool isDiskFull() const;          // a write found no room on its disk
    bool isNotADatabase() const;      // the file opened is no database
    bool isFolderMissing() const;     // the database's folder (or file) is not there
    bool isFolderUnwritable() const;  // the database's folder refuses to be written, or is no folder
    bool isBackupFolderMissing() const;  // the engine's backup could not open its file there
    // The file the engine names in the error (a database, a backup file); empty when none.
    QString file() const;

private:
    const Part* part(long code) const;
    bool hasSystemError(std::initializer_list<int> errors) const;

    long code_;
    std::vector<long> codes_;  // every engine code of the status, the leading one first
    std::vector<Part> parts_;
    QString field_;
};

// The program runs its embedded engine in the shared mode (several processes, and the Firebird
// tools, on one database at once) from the engine folder it carries beside the executable
// ("firebird/", its firebird.conf the machine's with the shared mode), or, installed, from
// <prefix>/lib/nivora/firebird. Called before the first database is opened; a FIREBIRD set by
// the user wins.
void useProgramEngine(const QString& executableFolder);

class Transaction;

// One attachment to a database file or to "host:path" / "host/port:path" on a server.
// Closing it rolls back whatever its transactions still hold: only an explicit commit stores.
class Attachment {
public:
    Attachment() = default;
    ~Attachment();
    Attachment(const Attachment&) = delete;
    Attachment& operator=(const Attachment&) = delete;

    void setDatabase(const QString& name) { database_ = name; }
    const QString& database() const { return database_; }
    void setCredentials(const QString& user, const QString& password);
    // A value of the attachment's own context (RDB$SET_CONTEXT, USER_SESSION) that the
    // database's triggers read. It is put in at once when open, and again at every later open,
    // so a reopened attachment carries it too. A null value takes it out.
    void setSessionContext(const QString& name, const QString& value);

    void open();
    void create(int pageSize = 8192);
    void close();
    // Deletes the open database file and ends the attachment (the setup's own scratch files).
    void drop();
    bool isOpen() const { return handle_ != nullptr; }
    // Changes each time the attachment opens; statements prepared before are stale.
    int generation() const { return generation_; }

    Firebird::IAttachment* handle() const;

    // Runs one statement without parameters (schema scripts, maintenance).
    void executeImmediate(const QString& sql, Transaction& tr);
    // Next value of a generator; generators are not transactional, so the value is
    // consumed even when the transaction is rolled back.
    qint64 generatorValue(const QString& generator, Transaction& tr, int step = 1);

private:
    friend class Transaction;
    QByteArray connectionBlock(bool creating, int pageSize) const;
    void applySessionContext(const QList<QPair<QString, QString>>& values);

    QString database_;
    QString user_;
    QString password_;
    Firebird::IAttachment* handle_ = nullptr;
    int generation_ = 0;
    std::vector<Transaction*> transactions_;
    QList<QPair<QString, QString>> sessionContext_;
};

// A read-write, no-wait, read-committed record-version transaction, started on first use.
// Given a wait, a read-only one instead, whose reads of a row another transaction changed and
// has not yet ended wait up to that many seconds for it to end: a way to wait for a row without
// taking it.
class Transaction {
public:
    explicit Transaction(Attachment& attachment, int waitSeconds = 0);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    Attachment& attachment() const { return attachment_; }
    Firebird::ITransaction* handle();
    bool isActive() const { return handle_ != nullptr; }

    void commit();
    void rollback();
    void commitRetaining();
    void rollbackRetaining();

    // Statements that wrote (anything but a select) since the transaction last ended, less those
    // a savepoint undid: whether a window holds work that its save would commit.
    int writesSinceEnd() const { return writes_; }

private:
    friend class Attachment;
    friend class Statement;
    void release();
    void ended();

    Attachment& attachment_;
    Firebird::ITransaction* handle_ = nullptr;
    int uncaughtAtStart_ = 0;
    int ends_ = 0;  // commits and rollbacks so far; a savepoint does not outlive one
    int writes_ = 0;
    int wait_ = 0;
    friend class Savepoint;
};

// One command's scope inside a shared transaction: when the command fails, the writes it made
// are undone back to where it started, and the work stored before stays pending. A commit or
// rollback inside the scope ends it (the engine drops its savepoints then).
class Savepoint {
public:
    explicit Savepoint(Transaction& tr);
    ~Savepoint();
    Savepoint(const Savepoint&) = delete;
    Savepoint& operator=(const Savepoint&) = delete;

    // Undoes what was written since the scope began, without an error: a command that finds it
    // must not go on gives back what it took (a lock) and leaves the work before it pending.
    void rollback();

private:
    bool stillOpen() const;
    bool done_ = false;
    Transaction& tr_;
    void run(const QString& command);
    QString name_;
    int ends_;
    int uncaughtAtStart_;
    int writesAtStart_ = 0;
};

// Description of one column or parameter of a message, as the engine reports it.
struct Field {
    QString name;      // alias, upper case as the engine reports it
    QString relation;  // table the column comes from, empty for expressions
    QString column;    // its name in that table, whatever the select calls it
    unsigned type = 0; // SQL_xxx without the null bit
    int subType = 0;
    int scale = 0;
    unsigned length = 0;  // in bytes
    unsigned charSet = 0;
    unsigned offset = 0;
    unsigned nullOffset = 0;
    bool isBlob() const;
    bool isText() const;  // VARCHAR, CHAR or text blob
    bool isDate() const;
    // The characters a CHAR or VARCHAR column holds; 0 for any other column (a text blob has no limit).
    int characters() const;
};

// Reads and writes blob contents for the value codec.
struct BlobAccess {
    Attachment* attachment = nullptr;
    Transaction* transaction = nullptr;
    QByteArray read(const void* blobId) const;
    void write(const QByteArray& data, void* blobId) const;
};

// True for the integer and floating-point types values of numeric columns arrive as.
bool isNumeric(const QVariant& v);

// Converts between a field's raw bytes in a message and QVariant.
// Amounts arrive as exact scaled integers and leave as doubles; doubles written to a
// scaled column are rounded to its scale.
QVariant decodeValue(const Field& f, const unsigned char* data, const BlobAccess* blobs);
void encodeValue(const Field& f, const QVariant& v, unsigned char* data, const BlobAccess* blobs);
// Bytes a value occupies in a message (a VARCHAR only as far as its text goes).
unsigned valueSize(const Field& f, const unsigned char* data);

// SQL with ":NAME" parameters, turned into "?" placeholders. Names are matched without
// regard to case and may repeat; text inside literals, quoted names and comments is left alone.
struct NamedSql {
    QString sql;
    QStringList positions;  // upper-cased parameter name of each "?", in order
};
NamedSql parseNamedParameters(const QString& sql);

// A prepared statement with named parameters, run in a transaction of the same attachment.
class Statement {
public:
    Statement(Attachment& attachment, Transaction& transaction);
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    Transaction& transaction() const { return *transaction_; }

    void prepare(const QString& sql);
    bool isPrepared() const { return handle_ && generation_ == attachment_.generation(); }
    const QString& sql() const { return sql_; }

    QStringList parameterNames() const;  // distinct, upper case, in order of first use
    void setParameter(const QString& name, const QVariant& value);
    void clearParameters();

    // Runs a statement that returns no cursor (a singleton select fills the columns).
    void execute();
    // Opens the cursor of a select; fetch() moves to the next row.
    void open();
    bool fetch();
    void closeCursor();

    const std::vector<Field>& columns() const { return columns_; }
    int columnIndex(const QString& name) const;  // -1 when missing
    bool isNull(int column) const;
    QVariant value(int column) const;
    QVariant value(const QString& name) const;
    // The current row's raw message, for callers that keep rows without decoding them.
    const unsigned char* rowBuffer() const { return reinterpret_cast<const unsigned char*>(out_.constData()); }
    BlobAccess blobAccess() const { return {&attachment_, transaction_}; }

private:
    void release();
    void bindInput();
    // Names the parameter that did not fit in the engine's "string right truncation".
    void nameTooLong(Error& e) const;

    Attachment& attachment_;
    Transaction* transaction_;
    QString sql_;
    bool isSelect_ = false;
    Firebird::IStatement* handle_ = nullptr;
    int generation_ = 0;
    Firebird::IResultSet* cursor_ = nullptr;
    Firebird::IMessageMetadata* inMeta_ = nullptr;
    Firebird::IMessageMetadata* outMeta_ = nullptr;
    QStringList positions_;
    std::vector<Field> params_;
    std::vector<Field> columns_;
    QHash<QString, QVariant> values_;
    QByteArray in_;
    QByteArray out_;
};

}  // namespace db
