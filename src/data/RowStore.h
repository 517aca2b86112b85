// The rows of a result set packed in memory, in the engine's own value format.
#pragma once

#include "Firebird.h"

#include <QByteArray>
#include <QString>
#include <QVariant>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

// Rows are cut from large blocks and keep their values as the engine sent them; a value is
// decoded only when a caller asks for it. Texts a column repeats are kept once in the column's
// dictionary, and a blob is read on its first access and kept from then on. A row given by the
// caller as values (an edit being stored) is packed the way a fetched one is.
class RowStore {
public:
    RowStore() = default;
    ~RowStore();
    RowStore(const RowStore&) = delete;
    RowStore& operator=(const RowStore&) = delete;

    // Lays rows out for these columns (a statement's), dropping every row held.
    void reset(std::vector<db::Field> columns);
    // Drops the rows and everything they refer to; the columns stay.
    void clearRows();
    // Drops the rows and the columns.
    void clear();
    // Gives back the room the row list grew into while the rows were being fetched.
    void shrink();

    const std::vector<db::Field>& columns() const { return columns_; }
    int columnCount() const { return int(columns_.size()); }
    int size() const { return int(rows_.size()); }
    bool empty() const { return rows_.empty(); }

    void append(const db::Statement& fetched);          // the statement's current row
    void replace(int row, const db::Statement& fetched);
    void replace(int row, const std::vector<QVariant>& values);
    // A row nothing is stored in yet (one being inserted): every value reads as NULL.
    void insertBlank(int row);
    void remove(int row);

    // A value of a row; a blob not read yet is read through `blobs` and kept.
    QVariant value(int row, int column, const db::BlobAccess& blobs);
    std::vector<QVariant> values(int row, const db::BlobAccess& blobs);
    // A row just read may carry blob versions only the reading transaction can see: read them now.
    void readBlobsNow(int row, const db::BlobAccess& blobs);
    // The id of a blob the row refers to and nobody has read yet; empty when it is NULL or read.
    QByteArray unreadBlobId(int row, int column) const;
    // Keeps contents read for that blob some other way (many rows' blobs in one statement).
    void keepBlob(int row, int column, const QByteArray& contents) { inlineBlob(row, column, contents); }

    // A key column is searched in its stored form, no value decoded on the way. The stored form
    // of a whole number in an integer column; nothing when the column is not an integer column or
    // the value is not a whole number (compare decoded values then); an empty form when the
    // column cannot hold the number (no row holds it).
    std::optional<std::vector<unsigned char>> storedForm(int column, const QVariant& wanted) const;
    bool holds(int row, int column, const std::vector<unsigned char>& stored) const;
    // The first row holding that stored form, leaving out the row `skip`; -1 when none does.
    int find(int column, const std::vector<unsigned char>& stored, int skip) const;

private:
    // A packed row (its layout is told in reset()); nullptr stands for a blank row.
    using Row = char*;
    struct Slot {
        int fixed = -1;     // place among the fixed-length values, or
        int variable = -1;  // index among the variable-length ones
    };
    // A variable-length value on its way into a row.
    struct Part {
        bool present = false;
        const char* data = nullptr;
        quint32 size = 0;
        int code = -1;  // its number in the column's dictionary
        bool inlineBlob = false;
        quint32 blobIndex = 0;
    };
    // The texts a column repeats, each kept once.
    struct Dictionary {
        static constexpr quint32 kSlots = 512;
        struct Entry {
            quint32 hash = 0;
            quint8 code = 0;
        };
        bool open = false;
        std::vector<Entry> table;
        std::vector<QByteArray> bytes;
        std::vector<QString> texts;
        int hits = 0;
        int misses = 0;
        int code(const char* data, quint32 size);
    };

    char* allocateRow(size_t size);
    Row pack(const db::Statement& s);
    Row pack(const std::vector<QVariant>& values);
    bool isNullAt(const char* row, int column) const;
    std::pair<quint32, quint32> span(const char* row, int variable) const;  // [begin, end) in the row
    void writeParts(char* row, int width, quint32 begin);
    void inlineBlob(int row, int column, const QByteArray& contents);

    std::vector<db::Field> columns_;
    std::vector<Slot> slots_;         // where each column lies in a packed row
    int nullBytes_ = 0;
    int variables_ = 0;
    quint32 fixedSize_ = 0;
    quint32 fixedBegin_ = 0;          // first byte of the fixed-length values
    quint32 endsBegin_ = 0;           // first byte of the variable-length values' ends
    std::vector<Dictionary> dictionaries_;  // one a variable-length column
    std::vector<Part> parts_;               // a row's values on their way in
    std::vector<std::unique_ptr<char[]>> blocks_;  // the rows' storage, freed on clear
    char* block_ = nullptr;           // the block rows are cut from now
    size_t blockUsed_ = 0;
    std::vector<QByteArray> blobContents_;  // blobs read or written, referred to from their rows
    std::vector<Row> rows_;
};
