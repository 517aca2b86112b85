// A buffered, editable result set: the program's replacement for the access layer's datasets.
#pragma once

#include "Firebird.h"
#include "RowStore.h"

#include <QHash>
#include <QObject>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

// The engine refused to store the row being edited (a lock or update conflict, a lost connection,
// a constraint): the row stays in editing with every value it was given, and nothing of it is
// written until it is stored again or given up.
class StoreRefused : public db::Error {
public:
    explicit StoreRefused(const db::Error& cause) : db::Error(cause) {}
};

// All rows of the select are fetched on open into a RowStore; values are decoded only when a
// caller asks for them. Writes go through insert/update/delete statements with ":FIELD" parameters
// (":OLD_FIELD" is the value as read; any other name is a dataset parameter), run in the update
// transaction.
class Dataset : public QObject {
    Q_OBJECT
public:
    enum class State { Inactive, Browse, Edit, Insert };
    Q_ENUM(State)

    Dataset(db::Attachment& attachment, db::Transaction& transaction, const QString& name,
            QObject* parent = nullptr);
    ~Dataset() override;

    const QString& name() const { return name_; }
    db::Attachment& attachment() const { return attachment_; }

    // Statements. Changing the select closes nothing by itself; it takes effect at the next open.
    void setSelectSql(const QString& sql);
    const QString& selectSql() const { return selectSql_; }
    void clearSql() { setSelectSql(QString()); }
    void addSql(const QString& line);  // appends one line, as a list of lines would
    void setInsertSql(const QString& sql) { insertSql_ = sql; insert_.reset(); }
    void setUpdateSql(const QString& sql) { updateSql_ = sql; update_.reset(); }
    void setDeleteSql(const QString& sql) { deleteSql_ = sql; delete_.reset(); }
    void setRefreshSql(const QString& sql) { refreshSql_ = sql; refresh_.reset(); }
    const QString& insertSql() const { return insertSql_; }
    const QString& updateSql() const { return updateSql_; }
    const QString& deleteSql() const { return deleteSql_; }
    const QString& refreshSql() const { return refreshSql_; }
    void setGenerator(const QString& generator, const QString& keyField = QStringLiteral("ID"));

    void setReadTransaction(db::Transaction& tr);
    void setUpdateTransaction(db::Transaction& tr);
    db::Transaction& readTransaction() const { return *readTr_; }
    db::Transaction& updateTransaction() const { return *updateTr_; }

    // Detail link: the select's ":param" follows the master's current masterField; after each
    // own post or delete the master re-reads its current row.
    void setMaster(Dataset* master, const QString& masterField = QStringLiteral("ID"),
                   const QString& param = QStringLiteral("id"));
    Dataset* master() const { return master_; }
    void setRefreshAfterPost(bool on) { refreshAfterPost_ = on; }

    // A select that reads one row by a parameter (":rez_id"): a full refresh sets that parameter
    // to the current row's key first, so it reads back the row it stood on.
    void setKeyParam(const QString& name) { keyParam_ = name.toUpper(); }

    void setParam(const QString& name, const QVariant& value);
    QVariant param(const QString& name) const;

    // A field the select does not read: the name a catalogue gives the key the row holds in
    // `keyField`, looked up whenever a value is asked for, so a list reads no catalogue join and
    // still shows, sorts, filters and prints the names. `read` gives the catalogue's names by key;
    // it is asked at each open and by reloadLookups(). A key with no name reads as NULL.
    using Names = QHash<qint64, QString>;
    void addLookupField(const QString& name, const QString& keyField, std::function<Names()> read);
    // The catalogues' names read again (one was saved): every row shows the new names at once,
    // told as a reset of the rows.
    void reloadLookups();

    // A one-row record kept in memory, a query window's parameters: the fields (name, SQL type)
    // start empty; posting keeps the values here and writes nothing to the database.
    void openParameterRecord(const QList<QPair<QString, QString>>& fields);

    // Operations.
    void open();
    // Reads as open() does, asking `going` with the count of rows read so far after every so many
    // rows; when it answers false the reading stops there, the cursor is closed and the dataset
    // stays open on the rows it read. Answers whether every row was read.
    bool open(const std::function<bool(qint64 rows)>& going);
    // Called from `going` while open(going) reads: the rows read so far are told as the dataset's
    // rows (a reset), so a long list shows its first rows before its last one has arrived.
    void showFetched();
    void close();
    bool isOpen() const { return state_ != State::Inactive; }
    State state() const { return state_; }
    bool isEditing() const { return state_ == State::Edit || state_ == State::Insert; }
    // A row being inserted, or an edit that changed a value: what post() would write.
    bool hasUnstoredChanges() const;

    // A row filter narrows navigation (first, next, prior, last, locate) to the rows it accepts,
    // so a report that walks the dataset sees what a filtered grid shows. Rows stay loaded.
    void setRowFilter(std::function<bool(int row)> accepts);
    bool isFiltered() const { return bool(rowFilter_); }
    bool accepts(int row) const { return !rowFilter_ || rowFilter_(row); }

    void first();
    void next();
    void prior();
    void last();
    bool eof() const { return eof_; }
    bool bof() const { return bof_; }
    bool isEmpty() const { return store_.empty(); }
    int recordCount() const { return store_.size(); }
    int currentRow() const { return current_; }  // -1 when empty
    void moveTo(int row);
    bool locate(const QString& field, const QVariant& value);

    void append();
    void insert();
    void edit();
    void post();
    void remove();
    void cancel();
    void storePending();    // post when editing, otherwise nothing
    void discardPending();  // cancel when editing, otherwise nothing
    void refresh();         // post a pending edit, then re-read the current row
    void fullRefresh();     // reopen and return to the row with the same ID
    // Reads the row with this key (the generator's key field) again through the refresh
    // statement, which may narrow what the dataset lists: the row is replaced where it stands,
    // appended when the dataset did not hold it, and dropped when the statement no longer
    // returns it. The cursor stays on the row it stood on. Answers the row, -1 when there is none.
    int rereadRow(const QVariant& key);
    // The first row whose field holds this value, filter or not; -1 when none does.
    int findRow(int column, const QVariant& value);

    // Fields of the current row (the edit buffer while editing).
    int fieldCount() const { return store_.columnCount() + lookupsShown(); }
    int fieldIndex(const QString& name) const;  // -1 when missing; resolved once per open
    QString fieldName(int column) const;
    const db::Field& fieldInfo(int column) const;
    // The characters a text column holds, as its table declares it; 0 when it has no such limit.
    int maxLength(const QString& name) const;
    QStringList fieldNames() const;
    QVariant field(const QString& name);
    QVariant field(int column);
    void setField(const QString& name, const QVariant& value);
    void setField(int column, const QVariant& value);

    // Any row, for item models (the text a value shows is the codec's affair, not the dataset's).
    QVariant value(int row, int column);
    // Reads a text blob column's contents for these rows ahead of their values being asked for:
    // a few statements over the rows' keys instead of one engine call per blob. Rows whose blob is
    // NULL, read already, changed since the rows were read, or too long for a statement's text
    // are left as they were (read when asked for). Does nothing when the column's table and key
    // are not both in the select.
    void readBlobs(int column, const std::vector<int>& rows);

signals:
    void rowsReset();
    // A row's values are about to change or the row is about to go: what it holds now is still
    // readable (a total over the rows takes its old values out here).
    void rowAboutToChange(int row);
    void rowChanged(int row);
    // A row read again by rereadRow(): anything in it may differ, its place in an order too.
    void rowReread(int row);
    void rowInserted(int row);
    void rowRemoved(int row);
    void currentChanged(int row);
    void stateChanged(Dataset::State state);
    // The current row is about to be stored: an editor still holding typed text hands it over
    // now (a command reached by its Alt key does not move the focus out of the editor).
    void aboutToStore();

private:
    void requireOpen() const;
    void requireEditing(const char* operation) const;
    void setState(State s);
    void setCurrent(int row);
    int acceptedFrom(int row, int step) const;  // first accepted row from `row` on, -1 if none
    void indexFields();
    db::BlobAccess blobs() const { return {&attachment_, readTr_}; }
    QVariant decode(int row, int column)
    {
        return column < store_.columnCount() ? store_.value(row, column, blobs()) : lookupValue(row, column);
    }
    bool isLookup(int column) const { return column >= store_.columnCount(); }
    int lookupsShown() const { return store_.columnCount() > 0 ? int(lookups_.size()) : 0; }
    QVariant lookupValue(int row, int column);
    void readLookups();
    // Tells the rows holding `wanted` in `column`; a key column is compared in its stored form.
    std::function<bool(int row)> matcher(int column, const QVariant& wanted);
    void beginNewRow(int at);
    db::Statement& statement(std::unique_ptr<db::Statement>& slot, const QString& sql, db::Transaction& tr);
    void bindRow(db::Statement& s, bool selecting);
    QVariant keyOfCurrentMaster() const;
    QVariant paramValue(const QString& upperName) const;
    void requery();
    // The update statement cut down to the columns this edit changed; empty when none did.
    QString changedColumnsUpdate() const;
    void afterOwnWrite();
    bool rereadCurrent();
    void dropCurrentRow();
    void removeRow(int at);
    int requireField(const QString& name) const;

    db::Attachment& attachment_;
    QString name_;
    db::Transaction* readTr_;
    db::Transaction* updateTr_;
    QString selectSql_, insertSql_, updateSql_, deleteSql_, refreshSql_;
    QString generator_, keyField_ = QStringLiteral("ID");
    std::unique_ptr<db::Statement> select_, insert_, update_, delete_, refresh_;
    std::unique_ptr<db::Statement> blobRead_;  // readBlobs(): prepared once for a run of calls
    QHash<QString, QVariant> params_;

    Dataset* master_ = nullptr;
    QString masterField_, masterParam_;
    QString keyParam_;
    QVariant masterKey_;
    bool refreshAfterPost_ = false;
    bool inMemory_ = false;
    bool fetching_ = false;  // open(going) is reading
    std::function<bool(int)> rowFilter_;

    struct Lookup {
        db::Field info;
        QString keyField;
        int keyColumn = -1;
        std::function<Names()> read;
        Names names;
    };
    std::vector<Lookup> lookups_;

    RowStore store_;
    QHash<QString, int> fieldIndex_;  // upper-case name -> column
    int current_ = -1;
    int insertedFrom_ = -1;  // the row that was current before an insert, for cancel
    bool eof_ = true;
    bool bof_ = true;
    State state_ = State::Inactive;
    std::vector<QVariant> buffer_;    // values of the row being edited or inserted
    std::vector<QVariant> original_;  // values as read: ":OLD_" parameters, what an update writes
};
