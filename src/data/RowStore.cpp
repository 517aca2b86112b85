#include "RowStore.h"

#include <firebird/Interface.h>

#include <cstring>

namespace {

constexpr char kBlobId = 0;      // packed blob: its 8-byte id follows, contents not read yet
constexpr char kBlobInline = 1;  // packed blob: the index of its read contents follows
constexpr quint32 kBlobSize = 1 + 8;
constexpr size_t kBlock = size_t(1) << 18;

// Kept among the variable-length values: what a packed row stores of a value varies in length.
bool isVariable(const db::Field& f) { return f.isBlob() || f.type == SQL_VARYING || f.type == SQL_TEXT; }

bool isIntegerKey(const db::Field& f)
{
    return f.scale == 0 && (f.type == SQL_SHORT || f.type == SQL_LONG || f.type == SQL_INT64);
}

QByteArray blobBytes(const QVariant& v)
{
    return v.typeId() == QMetaType::QByteArray ? v.toByteArray() : v.toString().toUtf8();
}

}  // namespace

RowStore::~RowStore() = default;

// ---------------------------------------------------------------- rows

void RowStore::clearRows()
{
    rows_.clear();
    rows_.shrink_to_fit();
    blocks_.clear();
    block_ = nullptr;
    blockUsed_ = 0;
    blobContents_.clear();
    blobContents_.shrink_to_fit();
}

void RowStore::clear()
{
    clearRows();
    dictionaries_.clear();
    columns_.clear();
    slots_.clear();
}

void RowStore::shrink() { rows_.shrink_to_fit(); }

void RowStore::append(const db::Statement& fetched) { rows_.push_back(pack(fetched)); }

void RowStore::replace(int row, const db::Statement& fetched) { rows_[size_t(row)] = pack(fetched); }

void RowStore::replace(int row, const std::vector<QVariant>& values) { rows_[size_t(row)] = pack(values); }

void RowStore::insertBlank(int row) { rows_.insert(rows_.begin() + row, Row()); }

void RowStore::remove(int row) { rows_.erase(rows_.begin() + row); }

// ---------------------------------------------------------------- packing

// A packed row:
//   one byte telling the width of the ends below (1, 2 or 4 bytes: as few as the row needs),
//   a bit per column for NULL, a bit per variable-length column for "a repeated text",
//   the fixed-length values at fixed places,
//   the end of each variable-length value, counted from where those values begin,
//   the variable-length values: a text's bytes, a repeated text's number, a blob's id.
// Texts a column repeats (the names a join brings, a few addresses) are kept once in the
// column's dictionary; a row holds a one-byte number for them.
void RowStore::reset(std::vector<db::Field> columns)
{
    clearRows();
    columns_ = std::move(columns);
    const int n = int(columns_.size());
    slots_.assign(size_t(n), Slot());
    fixedSize_ = 0;
    variables_ = 0;
    for (int i = 0; i < n; ++i) {
        const db::Field& f = columns_[size_t(i)];
        if (isVariable(f)) {
            slots_[size_t(i)].variable = variables_++;
        } else {
            slots_[size_t(i)].fixed = int(fixedSize_);
            fixedSize_ += f.length;
        }
    }
    nullBytes_ = (n + 7) / 8;
    fixedBegin_ = quint32(1 + nullBytes_ + (variables_ + 7) / 8);
    endsBegin_ = fixedBegin_ + fixedSize_;
    dictionaries_.assign(size_t(variables_), Dictionary());
    for (int i = 0; i < n; ++i)
        if (slots_[size_t(i)].variable >= 0 && !columns_[size_t(i)].isBlob())
            dictionaries_[size_t(slots_[size_t(i)].variable)].open = true;
}

// Rows are cut from large blocks: a row costs its bytes and a pointer, nothing more. A row
// replaced by an edit leaves its old bytes in the block until the rows are cleared.
char* RowStore::allocateRow(size_t size)
{
    if (size > kBlock / 4) {  // a wide row of its own
        blocks_.push_back(std::make_unique<char[]>(size));
        return blocks_.back().get();
    }
    if (!block_ || blockUsed_ + size > kBlock) {
        blocks_.push_back(std::make_unique<char[]>(kBlock));
        block_ = blocks_.back().get();
        blockUsed_ = 0;
    }
    char* at = block_ + blockUsed_;
    blockUsed_ += size;
    return at;
}

namespace {

bool bitAt(const char* bits, int i) { return (quint8(bits[i >> 3]) >> (i & 7)) & 1; }
void setBit(char* bits, int i) { bits[i >> 3] = char(quint8(bits[i >> 3]) | (1u << (i & 7))); }

quint32 readEnd(const char* at, int width)
{
    switch (width) {
    case 1:
        return quint8(*at);
    case 2: {
        quint16 e;
        std::memcpy(&e, at, 2);
        return e;
    }
    default: {
        quint32 e;
        std::memcpy(&e, at, 4);
        return e;
    }
    }
}

void writeEnd(char* at, int width, quint32 end)
{
    if (width == 1) {
        *at = char(quint8(end));
    } else if (width == 2) {
        const quint16 e = quint16(end);
        std::memcpy(at, &e, 2);
    } else {
        std::memcpy(at, &end, 4);
    }
}

int widthFor(quint64 variableBytes) { return variableBytes <= 0xFF ? 1 : variableBytes <= 0xFFFF ? 2 : 4; }

// What a packed row keeps of a variable-length value in the engine's message: the text without
// its length word (a CHAR without its trailing blanks, which reading drops anyway), a blob's id.
std::pair<const char*, quint32> variablePart(const db::Field& f, const unsigned char* data)
{
    const char* text = reinterpret_cast<const char*>(data);
    if (f.isBlob())
        return {text, 8};
    if (f.type == SQL_VARYING) {
        quint16 n;
        std::memcpy(&n, data, 2);
        return {text + 2, n};
    }
    quint32 n = f.length;
    while (n > 0 && text[n - 1] == ' ')
        --n;
    return {text, n};
}

}  // namespace

bool RowStore::isNullAt(const char* row, int column) const { return bitAt(row + 1, column); }

std::pair<quint32, quint32> RowStore::span(const char* row, int variable) const
{
    const int width = row[0];
    const char* ends = row + endsBegin_;
    const quint32 base = endsBegin_ + quint32(width * variables_);
    return {base + (variable == 0 ? 0 : readEnd(ends + width * (variable - 1), width)), base + readEnd(ends + width * variable, width)};
}

// The number of a text in its column's dictionary, -1 when it is not kept there. A column keeps
// up to 255 short texts; once full, it stops looking when most of its texts are not among them.
int RowStore::Dictionary::code(const char* data, quint32 size)
{
    if (!open || size > 64)
        return -1;
    if (table.empty())
        table.resize(kSlots);
    const quint32 h = quint32(qHash(QByteArrayView(data, qsizetype(size)))) | 1u;
    quint32 at = h & (kSlots - 1);
    for (; table[at].hash != 0; at = (at + 1) & (kSlots - 1)) {
        const Entry& e = table[at];
        if (e.hash == h && bytes[e.code].size() == qsizetype(size) && std::memcmp(bytes[e.code].constData(), data, size) == 0) {
            ++hits;
            return e.code;
        }
    }
    if (bytes.size() < 255) {
        table[at] = {h, quint8(bytes.size())};
        bytes.emplace_back(data, qsizetype(size));
        texts.push_back(QString::fromUtf8(bytes.back()));
        return int(bytes.size()) - 1;
    }
    if (++misses >= 4096 && misses > hits)
        open = false;
    return -1;
}

RowStore::Row RowStore::pack(const db::Statement& s)
{
    const std::vector<db::Field>& cols = s.columns();
    const unsigned char* buf = s.rowBuffer();
    const int n = int(cols.size());
    auto isNull = [&](const db::Field& f) {
        short flag;
        std::memcpy(&flag, buf + f.nullOffset, sizeof flag);
        return flag != 0;
    };
    // First where each variable-length value comes from and how much of it the row keeps.
    parts_.assign(size_t(variables_), Part());
    quint64 variableBytes = 0;
    for (int i = 0; i < n; ++i) {
        const db::Field& f = cols[size_t(i)];
        const int v = slots_[size_t(i)].variable;
        if (v < 0 || isNull(f))
            continue;
        Part& p = parts_[size_t(v)];
        const auto [data, size] = variablePart(f, buf + f.offset);
        p.present = true;
        p.data = data;
        p.size = f.isBlob() ? kBlobSize : size;
        p.code = f.isBlob() ? -1 : dictionaries_[size_t(v)].code(data, size);
        variableBytes += p.code >= 0 ? 1 : p.size;
    }
    const int width = widthFor(variableBytes);
    const quint32 begin = endsBegin_ + quint32(width * variables_);
    char* row = allocateRow(begin + variableBytes);
    std::memset(row, 0, begin);
    row[0] = char(width);
    for (int i = 0; i < n; ++i) {
        const db::Field& f = cols[size_t(i)];
        if (isNull(f))
            setBit(row + 1, i);
        else if (slots_[size_t(i)].fixed >= 0)
            std::memcpy(row + fixedBegin_ + slots_[size_t(i)].fixed, buf + f.offset, f.length);
    }
    writeParts(row, width, begin);
    return row;
}

// The variable-length values of parts_ into a row laid out up to `begin`.
void RowStore::writeParts(char* row, int width, quint32 begin)
{
    quint32 pos = begin;
    char* coded = row + 1 + nullBytes_;
    for (int i = 0; i < int(columns_.size()); ++i) {
        const int v = slots_[size_t(i)].variable;
        if (v < 0)
            continue;
        const Part& p = parts_[size_t(v)];
        if (p.present) {
            if (p.code >= 0) {
                setBit(coded, v);
                row[pos++] = char(quint8(p.code));
            } else if (columns_[size_t(i)].isBlob()) {
                row[pos] = p.inlineBlob ? kBlobInline : kBlobId;
                if (p.inlineBlob)
                    std::memcpy(row + pos + 1, &p.blobIndex, sizeof p.blobIndex);
                else
                    std::memcpy(row + pos + 1, p.data, 8);
                pos += kBlobSize;
            } else {
                std::memcpy(row + pos, p.data, p.size);
                pos += p.size;
            }
        }
        writeEnd(row + endsBegin_ + width * v, width, pos - begin);
    }
}

RowStore::Row RowStore::pack(const std::vector<QVariant>& values)
{
    const int n = int(columns_.size());
    // Each value in the engine's format first, then packed as a fetched row would be.
    std::vector<std::vector<unsigned char>> encoded(columns_.size());
    parts_.assign(size_t(variables_), Part());
    quint64 variableBytes = 0;
    for (int i = 0; i < n; ++i) {
        const db::Field& f = columns_[size_t(i)];
        const QVariant& v = values[size_t(i)];
        if (v.isNull() || !v.isValid())
            continue;
        const int var = slots_[size_t(i)].variable;
        if (f.isBlob()) {
            Part& p = parts_[size_t(var)];
            p.present = true;
            p.inlineBlob = true;
            p.blobIndex = quint32(blobContents_.size());
            p.size = kBlobSize;
            blobContents_.push_back(blobBytes(v));
            variableBytes += kBlobSize;
            continue;
        }
        std::vector<unsigned char>& e = encoded[size_t(i)];
        e.assign(f.length + 2, 0);
        db::encodeValue(f, v, e.data(), nullptr);
        if (var >= 0) {
            Part& p = parts_[size_t(var)];
            const auto [data, size] = variablePart(f, e.data());
            p.present = true;
            p.data = data;
            p.size = size;
            p.code = dictionaries_[size_t(var)].code(data, size);
            variableBytes += p.code >= 0 ? 1 : p.size;
        }
    }
    const int width = widthFor(variableBytes);
    const quint32 begin = endsBegin_ + quint32(width * variables_);
    char* row = allocateRow(begin + variableBytes);
    std::memset(row, 0, begin);
    row[0] = char(width);
    for (int i = 0; i < n; ++i) {
        const QVariant& v = values[size_t(i)];
        if (v.isNull() || !v.isValid())
            setBit(row + 1, i);
        else if (slots_[size_t(i)].fixed >= 0)
            std::memcpy(row + fixedBegin_ + slots_[size_t(i)].fixed, encoded[size_t(i)].data(), columns_[size_t(i)].length);
    }
    writeParts(row, width, begin);
    return row;
}

// A blob's contents, once read, stay with the dataset; the row keeps where to find them.
void RowStore::inlineBlob(int row, int column, const QByteArray& contents)
{
    char* r = rows_[size_t(row)];
    const quint32 at = span(r, slots_[size_t(column)].variable).first;
    const quint32 index = quint32(blobContents_.size());
    blobContents_.push_back(contents);
    r[at] = kBlobInline;
    std::memcpy(r + at + 1, &index, sizeof index);
}

// The row may carry blob versions only this transaction can see: read them now.
void RowStore::readBlobsNow(int row, const db::BlobAccess& blobs)
{
    const char* r = rows_[size_t(row)];
    for (int i = 0; i < int(columns_.size()); ++i) {
        if (!columns_[size_t(i)].isBlob() || isNullAt(r, i))
            continue;
        const quint32 at = span(r, slots_[size_t(i)].variable).first;
        if (r[at] == kBlobId)
            inlineBlob(row, i, blobs.read(r + at + 1));
    }
}

QByteArray RowStore::unreadBlobId(int row, int column) const
{
    const char* r = rows_[size_t(row)];
    if (!r || !columns_[size_t(column)].isBlob() || isNullAt(r, column))
        return {};
    const quint32 at = span(r, slots_[size_t(column)].variable).first;
    return r[at] == kBlobId ? QByteArray(r + at + 1, 8) : QByteArray();
}

QVariant RowStore::value(int row, int column, const db::BlobAccess& blobs)
{
    const char* r = rows_[size_t(row)];
    if (!r || isNullAt(r, column))
        return {};
    const db::Field& f = columns_[size_t(column)];
    const Slot& slot = slots_[size_t(column)];
    if (slot.fixed >= 0)
        return db::decodeValue(f, reinterpret_cast<const unsigned char*>(r) + fixedBegin_ + slot.fixed, nullptr);
    const auto [begin, end] = span(r, slot.variable);
    if (bitAt(r + 1 + nullBytes_, slot.variable))
        return dictionaries_[size_t(slot.variable)].texts[quint8(r[begin])];
    if (!f.isBlob())
        return QString::fromUtf8(r + begin, qsizetype(end - begin));
    QByteArray bytes;
    if (r[begin] == kBlobInline) {
        quint32 index;
        std::memcpy(&index, r + begin + 1, sizeof index);
        bytes = blobContents_[index];
    } else {
        bytes = blobs.read(r + begin + 1);
        inlineBlob(row, column, bytes);
    }
    return f.subType == 1 ? QVariant(QString::fromUtf8(bytes)) : QVariant(bytes);
}

std::vector<QVariant> RowStore::values(int row, const db::BlobAccess& blobs)
{
    std::vector<QVariant> values(columns_.size());
    for (int i = 0; i < int(columns_.size()); ++i)
        values[size_t(i)] = value(row, i, blobs);
    return values;
}

// ---------------------------------------------------------------- keys

std::optional<std::vector<unsigned char>> RowStore::storedForm(int column, const QVariant& wanted) const
{
    const db::Field& f = columns_[size_t(column)];
    bool ok = false;
    const qlonglong whole = wanted.isNull() || !wanted.isValid() ? 0 : wanted.toLongLong(&ok);
    if (!isIntegerKey(f) || !ok || double(whole) != wanted.toDouble())
        return std::nullopt;
    const bool fits = (f.type == SQL_SHORT && whole == qint16(whole)) || (f.type == SQL_LONG && whole == qint32(whole))
        || f.type == SQL_INT64;
    if (!fits)
        return std::vector<unsigned char>();
    std::vector<unsigned char> key(f.length);
    if (f.type == SQL_SHORT) {
        const qint16 v = qint16(whole);
        std::memcpy(key.data(), &v, 2);
    } else if (f.type == SQL_LONG) {
        const qint32 v = qint32(whole);
        std::memcpy(key.data(), &v, 4);
    } else {
        std::memcpy(key.data(), &whole, 8);
    }
    return key;
}

bool RowStore::holds(int row, int column, const std::vector<unsigned char>& stored) const
{
    const char* r = rows_[size_t(row)];
    return !stored.empty() && r && !isNullAt(r, column)
        && std::memcmp(r + fixedBegin_ + slots_[size_t(column)].fixed, stored.data(), stored.size()) == 0;
}

int RowStore::find(int column, const std::vector<unsigned char>& stored, int skip) const
{
    if (stored.empty())
        return -1;
    const size_t at = fixedBegin_ + size_t(slots_[size_t(column)].fixed);
    if (stored.size() == sizeof(qint32)) {
        // The common case, a row by its ID, in a tight loop over the stored bytes.
        qint32 key;
        std::memcpy(&key, stored.data(), sizeof key);
        for (int r = 0; r < int(rows_.size()); ++r) {
            const char* row = rows_[size_t(r)];
            if (r != skip && row && !isNullAt(row, column) && std::memcmp(row + at, &key, sizeof key) == 0)
                return r;
        }
        return -1;
    }
    for (int r = 0; r < int(rows_.size()); ++r)
        if (r != skip && holds(r, column, stored))
            return r;
    return -1;
}

