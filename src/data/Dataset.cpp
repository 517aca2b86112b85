#include "Dataset.h"

#include <firebird/Interface.h>

#include <QDate>
#include <QDateTime>
#include <QRegularExpression>
#include <QTime>
#include <algorithm>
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

bool sameValue(const QVariant& a, const QVariant& b)
{
    const bool aNull = a.isNull() || !a.isValid();
    const bool bNull = b.isNull() || !b.isValid();
    if (aNull || bNull)
        return aNull && bNull;
    if (db::isNumeric(a) && db::isNumeric(b))
        return a.toDouble() == b.toDouble();
    if (a.typeId() == QMetaType::QString || b.typeId() == QMetaType::QString)
        return a.toString() == b.toString();
    return a == b;
}

QByteArray blobBytes(const QVariant& v)
{
    return v.typeId() == QMetaType::QByteArray ? v.toByteArray() : v.toString().toUtf8();
}

}  // namespace

Dataset::Dataset(db::Attachment& attachment, db::Transaction& transaction, const QString& name, QObject* parent)
    : QObject(parent), attachment_(attachment), name_(name), readTr_(&transaction), updateTr_(&transaction)
{
    setObjectName(name);
}

Dataset::~Dataset() = default;

// ---------------------------------------------------------------- configuration

void Dataset::setSelectSql(const QString& sql)
{
    selectSql_ = sql;
}

void Dataset::addSql(const QString& line)
{
    selectSql_ = selectSql_.isEmpty() ? line : selectSql_ + QLatin1Char('\n') + line;
}

void Dataset::setGenerator(const QString& generator, const QString& keyField)
{
    generator_ = generator;
    keyField_ = keyField;
}

void Dataset::setReadTransaction(db::Transaction& tr)
{
    readTr_ = &tr;
    select_.reset();
}

void Dataset::setUpdateTransaction(db::Transaction& tr)
{
    updateTr_ = &tr;
    insert_.reset();
    update_.reset();
    delete_.reset();
    refresh_.reset();
}

void Dataset::setMaster(Dataset* master, const QString& masterField, const QString& param)
{
    if (master_)
        disconnect(master_, nullptr, this, nullptr);
    master_ = master;
    masterField_ = masterField;
    masterParam_ = param.toUpper();
    if (!master_)
        return;
    connect(master_, &Dataset::currentChanged, this, [this] {
        if (isOpen() && !sameValue(masterKey_, keyOfCurrentMaster()))
            requery();
    });
    connect(master_, &Dataset::rowsReset, this, [this] {
        if (isOpen())
            requery();
    });
}

QVariant Dataset::keyOfCurrentMaster() const
{
    if (!master_ || !master_->isOpen() || master_->currentRow() < 0)
        return {};
    return master_->field(masterField_);
}

void Dataset::requery()
{
    storePending();
    close();
    open();
}

void Dataset::setParam(const QString& name, const QVariant& value) { params_.insert(name.toUpper(), value); }

QVariant Dataset::param(const QString& name) const { return params_.value(name.toUpper()); }

QVariant Dataset::paramValue(const QString& upperName) const
{
    if (master_ && upperName == masterParam_)
        return masterKey_;
    return params_.value(upperName);
}

// ---------------------------------------------------------------- open and close

db::Statement& Dataset::statement(std::unique_ptr<db::Statement>& slot, const QString& sql, db::Transaction& tr)
{
    if (sql.trimmed().isEmpty())
        throw err::MisuseError(QStringLiteral("%1: bu işlem için SQL cümlesi tanımlı değil").arg(name_));
    if (!slot || !slot->isPrepared() || slot->sql() != sql || &slot->transaction() != &tr) {
        slot = std::make_unique<db::Statement>(attachment_, tr);
        slot->prepare(sql);
    }
    return *slot;
}

void Dataset::open()
{
    if (isOpen())
        return;
    db::Statement& s = statement(select_, selectSql_, *readTr_);
    masterKey_ = keyOfCurrentMaster();
    s.clearParameters();
    for (const QString& p : s.parameterNames())
        s.setParameter(p, paramValue(p));
    s.open();
    fields_ = s.columns();
    planRows();
    try {
        while (s.fetch())
            rows_.push_back(pack(s));
        s.closeCursor();
    } catch (...) {
        rows_.clear();
        blocks_.clear();
        block_ = nullptr;
        blockUsed_ = 0;
        throw;
    }
    rows_.shrink_to_fit();
    current_ = rows_.empty() ? -1 : 0;
    bof_ = true;
    eof_ = rows_.empty();
    state_ = State::Browse;
    emit rowsReset();
    emit currentChanged(current_);
    emit stateChanged(state_);
}

void Dataset::close()
{
    if (!isOpen())
        return;
    buffer_.clear();
    original_.clear();
    rows_.clear();
    rows_.shrink_to_fit();
    blocks_.clear();
    block_ = nullptr;
    blockUsed_ = 0;
    blobContents_.clear();
    blobContents_.shrink_to_fit();
    dictionaries_.clear();
    fields_.clear();
    fieldIndex_.clear();
    current_ = -1;
    bof_ = eof_ = true;
    state_ = State::Inactive;
    emit rowsReset();
    emit currentChanged(current_);
    emit stateChanged(state_);
}

// ---------------------------------------------------------------- packing

// A packed row:
//   one byte telling the width of the ends below (1, 2 or 4 bytes: as few as the row needs),
//   a bit per column for NULL, a bit per variable-length column for "a repeated text",
//   the fixed-length values at fixed places,
//   the end of each variable-length value, counted from where those values begin,
//   the variable-length values: a text's bytes, a repeated text's number, a blob's id.
// Texts a column repeats (the names a join brings, a few addresses) are kept once in the
// column's dictionary; a row holds a one-byte number for them.
void Dataset::planRows()
{
    const int n = int(fields_.size());
    slots_.assign(size_t(n), Slot());
    fieldIndex_.clear();
    fieldIndex_.reserve(n);
    fixedSize_ = 0;
    variables_ = 0;
    for (int i = 0; i < n; ++i) {
        const db::Field& f = fields_[size_t(i)];
        const QString key = f.name.toUpper();
        if (!fieldIndex_.contains(key))
            fieldIndex_.insert(key, i);  // of two equal names the first is the one a name finds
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
        if (slots_[size_t(i)].variable >= 0 && !fields_[size_t(i)].isBlob())
            dictionaries_[size_t(slots_[size_t(i)].variable)].open = true;
}

// Rows are cut from large blocks: a row costs its bytes and a pointer, nothing more. A row
// replaced by an edit leaves its old bytes in the block until the dataset closes.
char* Dataset::allocateRow(size_t size)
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

bool Dataset::isNullAt(const char* row, int column) const { return bitAt(row + 1, column); }

std::pair<quint32, quint32> Dataset::span(const char* row, int variable) const
{
    const int width = row[0];
    const char* ends = row + endsBegin_;
    const quint32 base = endsBegin_ + quint32(width * variables_);
    return {base + (variable == 0 ? 0 : readEnd(ends + width * (variable - 1), width)), base + readEnd(ends + width * variable, width)};
}

// The number of a text in its column's dictionary, -1 when it is not kept there. A column keeps
// up to 255 short texts; once full, it stops looking when most of its texts are not among them.
int Dataset::Dictionary::code(const char* data, quint32 size)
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

Dataset::Row Dataset::pack(const db::Statement& s)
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
void Dataset::writeParts(char* row, int width, quint32 begin)
{
    quint32 pos = begin;
    char* coded = row + 1 + nullBytes_;
    for (int i = 0; i < int(fields_.size()); ++i) {
        const int v = slots_[size_t(i)].variable;
        if (v < 0)
            continue;
        const Part& p = parts_[size_t(v)];
        if (p.present) {
            if (p.code >= 0) {
                setBit(coded, v);
                row[pos++] = char(quint8(p.code));
            } else if (fields_[size_t(i)].isBlob()) {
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

Dataset::Row Dataset::pack(const std::vector<QVariant>& values)
{
    const int n = int(fields_.size());
    // Each value in the engine's format first, then packed as a fetched row would be.
    std::vector<std::vector<unsigned char>> encoded(fields_.size());
    parts_.assign(size_t(variables_), Part());
    quint64 variableBytes = 0;
    for (int i = 0; i < n; ++i) {
        const db::Field& f = fields_[size_t(i)];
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
            std::memcpy(row + fixedBegin_ + slots_[size_t(i)].fixed, encoded[size_t(i)].data(), fields_[size_t(i)].length);
    }
    writeParts(row, width, begin);
    return row;
}

// A blob's contents, once read, stay with the dataset; the row keeps where to find them.
void Dataset::inlineBlob(int row, int column, const QByteArray& contents)
{
    char* r = rows_[size_t(row)];
    const quint32 at = span(r, slots_[size_t(column)].variable).first;
    const quint32 index = quint32(blobContents_.size());
    blobContents_.push_back(contents);
    r[at] = kBlobInline;
    std::memcpy(r + at + 1, &index, sizeof index);
}

// The row may carry blob versions only this transaction can see: read them now.
void Dataset::readBlobsNow(int row, const db::BlobAccess& blobs)
{
    const char* r = rows_[size_t(row)];
    for (int i = 0; i < int(fields_.size()); ++i) {
        if (!fields_[size_t(i)].isBlob() || isNullAt(r, i))
            continue;
        const quint32 at = span(r, slots_[size_t(i)].variable).first;
        if (r[at] == kBlobId)
            inlineBlob(row, i, blobs.read(r + at + 1));
    }
}

QVariant Dataset::decode(int row, int column)
{
    const char* r = rows_[size_t(row)];
    if (!r || isNullAt(r, column))
        return {};
    const db::Field& f = fields_[size_t(column)];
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
        const db::BlobAccess blobs{&attachment_, readTr_};
        bytes = blobs.read(r + begin + 1);
        inlineBlob(row, column, bytes);
    }
    return f.subType == 1 ? QVariant(QString::fromUtf8(bytes)) : QVariant(bytes);
}

std::vector<QVariant> Dataset::decodeRow(int row)
{
    std::vector<QVariant> values(fields_.size());
    for (int i = 0; i < int(fields_.size()); ++i)
        values[size_t(i)] = decode(row, i);
    return values;
}

bool Dataset::rawEquals(const char* row, int column, const std::vector<unsigned char>& key) const
{
    return row && !isNullAt(row, column)
        && std::memcmp(row + fixedBegin_ + slots_[size_t(column)].fixed, key.data(), key.size()) == 0;
}

std::function<bool(int row)> Dataset::matcher(int column, const QVariant& wanted)
{
    const db::Field& f = fields_[size_t(column)];
    bool ok = false;
    const qlonglong whole = wanted.isNull() || !wanted.isValid() ? 0 : wanted.toLongLong(&ok);
    if (isIntegerKey(f) && ok && double(whole) == wanted.toDouble()) {
        // A key column is searched in its stored form: no value decoded on the way.
        std::vector<unsigned char> key(f.length);
        const bool fits = (f.type == SQL_SHORT && whole == qint16(whole)) || (f.type == SQL_LONG && whole == qint32(whole))
            || f.type == SQL_INT64;
        if (!fits)
            return [](int) { return false; };
        if (f.type == SQL_SHORT) {
            const qint16 v = qint16(whole);
            std::memcpy(key.data(), &v, 2);
        } else if (f.type == SQL_LONG) {
            const qint32 v = qint32(whole);
            std::memcpy(key.data(), &v, 4);
        } else {
            std::memcpy(key.data(), &whole, 8);
        }
        return [this, column, key = std::move(key), wanted](int r) {
            if (r == current_ && isEditing())
                return sameValue(buffer_[size_t(column)], wanted);
            return rawEquals(rows_[size_t(r)], column, key);
        };
    }
    return [this, column, wanted](int r) { return sameValue(value(r, column), wanted); };
}

int Dataset::findRow(int column, const QVariant& wanted)
{
    requireOpen();
    if (column < 0 || column >= int(fields_.size()))
        return -1;
    const db::Field& f = fields_[size_t(column)];
    bool whole = false;
    const qlonglong key = wanted.isNull() || !wanted.isValid() ? 0 : wanted.toLongLong(&whole);
    if (f.type == SQL_LONG && f.scale == 0 && whole && key == qint32(key) && double(key) == wanted.toDouble()) {
        // The common case, a row by its ID, in a tight loop over the stored bytes.
        const qint32 stored = qint32(key);
        const size_t at = fixedBegin_ + size_t(slots_[size_t(column)].fixed);
        for (int r = 0; r < int(rows_.size()); ++r) {
            if (r == current_ && isEditing()) {
                if (sameValue(buffer_[size_t(column)], wanted))
                    return r;
                continue;
            }
            const char* row = rows_[size_t(r)];
            if (row && !isNullAt(row, column) && std::memcmp(row + at, &stored, sizeof stored) == 0)
                return r;
        }
        return -1;
    }
    const auto matches = matcher(column, wanted);
    for (int r = 0; r < int(rows_.size()); ++r)
        if (matches(r))
            return r;
    return -1;
}

// ---------------------------------------------------------------- navigation

void Dataset::requireOpen() const
{
    if (!isOpen())
        throw err::MisuseError(QStringLiteral("%1: veri kümesi açık değil").arg(name_));
}

void Dataset::requireEditing(const char* operation) const
{
    if (!isEditing())
        throw err::MisuseError(QStringLiteral("%1: kayıt düzenleme kipinde değil (%2)").arg(name_, QLatin1String(operation)));
}

void Dataset::setState(State s)
{
    if (state_ == s)
        return;
    state_ = s;
    emit stateChanged(s);
}

void Dataset::setCurrent(int row)
{
    if (row == current_)
        return;
    current_ = row;
    emit currentChanged(row);
}

void Dataset::setRowFilter(std::function<bool(int)> accepts)
{
    rowFilter_ = std::move(accepts);
}

int Dataset::acceptedFrom(int row, int step) const
{
    for (; row >= 0 && row < int(rows_.size()); row += step)
        if (accepts(row))
            return row;
    return -1;
}

void Dataset::first()
{
    requireOpen();
    storePending();
    const int row = acceptedFrom(0, 1);
    if (row >= 0)
        setCurrent(row);
    bof_ = true;
    eof_ = row < 0;
}

void Dataset::next()
{
    requireOpen();
    storePending();
    bof_ = false;
    const int row = acceptedFrom(current_ + 1, 1);
    if (row >= 0) {
        setCurrent(row);
        eof_ = false;
    } else {
        eof_ = true;
    }
}

void Dataset::prior()
{
    requireOpen();
    storePending();
    eof_ = false;
    const int row = current_ > 0 ? acceptedFrom(current_ - 1, -1) : -1;
    if (row >= 0) {
        setCurrent(row);
        bof_ = false;
    } else {
        bof_ = true;
    }
}

void Dataset::last()
{
    requireOpen();
    storePending();
    const int row = acceptedFrom(int(rows_.size()) - 1, -1);
    if (row >= 0)
        setCurrent(row);
    eof_ = true;
    bof_ = row < 0;
}

void Dataset::moveTo(int row)
{
    requireOpen();
    if (row < 0 || row >= int(rows_.size()))
        return;
    storePending();
    setCurrent(row);
    bof_ = eof_ = false;
}

bool Dataset::locate(const QString& field, const QVariant& value)
{
    requireOpen();
    const int column = fieldIndex(field);
    if (column < 0)
        throw err::MisuseError(QStringLiteral("%1: alan bulunamadı: %2").arg(name_, field));
    storePending();
    const auto matches = matcher(column, value);
    for (int r = 0; r < int(rows_.size()); ++r) {
        if (accepts(r) && matches(r)) {
            moveTo(r);
            return true;
        }
    }
    return false;
}

// ---------------------------------------------------------------- editing

void Dataset::beginNewRow(int at)
{
    requireOpen();
    storePending();
    QVariant key;
    if (!generator_.isEmpty())
        key = attachment_.generatorValue(generator_, *updateTr_);
    buffer_.assign(fields_.size(), QVariant());
    const int keyColumn = fieldIndex(keyField_);
    if (keyColumn >= 0 && key.isValid())
        buffer_[size_t(keyColumn)] = key;
    original_ = buffer_;
    rows_.insert(rows_.begin() + at, Row());
    insertedFrom_ = current_;
    emit rowInserted(at);
    current_ = at;
    bof_ = eof_ = false;
    // In insert state before anyone hears of the move, so details follow the new row's key
    // from the moment it is appended.
    setState(State::Insert);
    emit currentChanged(at);
}

void Dataset::append()
{
    requireOpen();
    beginNewRow(int(rows_.size()));
}

void Dataset::insert()
{
    requireOpen();
    beginNewRow(current_ < 0 ? 0 : current_);
}

void Dataset::edit()
{
    requireOpen();
    if (isEditing())
        return;
    if (rows_.empty()) {
        append();
        return;
    }
    buffer_ = decodeRow(current_);
    original_ = buffer_;
    setState(State::Edit);
}

void Dataset::cancel()
{
    if (state_ == State::Insert) {
        const int at = current_;
        emit rowAboutToChange(at);
        buffer_.clear();
        original_.clear();
        rows_.erase(rows_.begin() + at);
        state_ = State::Browse;
        emit rowRemoved(at);
        current_ = rows_.empty() ? -1 : qBound(0, insertedFrom_, int(rows_.size()) - 1);
        eof_ = rows_.empty();
        emit currentChanged(current_);
        emit stateChanged(state_);
    } else if (state_ == State::Edit) {
        emit rowAboutToChange(current_);
        buffer_.clear();
        original_.clear();
        setState(State::Browse);
        emit rowChanged(current_);
    }
}

void Dataset::bindRow(db::Statement& s, bool selecting)
{
    s.clearParameters();
    for (const QString& p : s.parameterNames()) {
        // A detail's refresh carries the select's ":id", which names the master's key there,
        // not the row's own ID column.
        if (selecting && (params_.contains(p) || (master_ && p == masterParam_))) {
            s.setParameter(p, paramValue(p));
            continue;
        }
        int column = fieldIndex(p);
        if (column >= 0) {
            s.setParameter(p, isEditing() ? buffer_[size_t(column)] : decode(current_, column));
            continue;
        }
        if (p.startsWith(QLatin1String("OLD_")) && (column = fieldIndex(p.mid(4))) >= 0) {
            s.setParameter(p, isEditing() ? original_[size_t(column)] : decode(current_, column));
            continue;
        }
        s.setParameter(p, paramValue(p));
    }
}

void Dataset::post()
{
    emit aboutToStore();
    requireEditing("post");
    if (inMemory_) {
        emit rowAboutToChange(current_);
        rows_[size_t(current_)] = pack(buffer_);
        buffer_.clear();
        original_.clear();
        setState(State::Browse);
        emit rowChanged(current_);
        return;
    }
    const bool inserting = state_ == State::Insert;
    try {
        // An update writes only what this edit changed: a column another workstation changed
        // and committed since this row was read keeps that change. Nothing changed, nothing
        // written, and no lock taken on the row.
        // A dataset without the statement is refused by statement(), changed or not.
        const bool undefined = (inserting ? insertSql_ : updateSql_).trimmed().isEmpty();
        const QString sql = inserting || undefined ? (inserting ? insertSql_ : updateSql_) : changedColumnsUpdate();
        if (inserting || undefined || !sql.isEmpty()) {
            db::Statement& s = inserting ? statement(insert_, sql, *updateTr_) : statement(update_, sql, *updateTr_);
            bindRow(s, false);
            s.execute();
        }
    } catch (const db::Error& e) {
        // The row stays as the user made it, in editing: nothing of it was written, and it is
        // written only by the next store the user asks for, which meets the same refusal if its
        // cause is still there. Cancelling here would throw the user's values away.
        throw StoreRefused(e);
    }
    emit rowAboutToChange(current_);
    rows_[size_t(current_)] = pack(buffer_);
    buffer_.clear();
    original_.clear();
    setState(State::Browse);
    emit rowChanged(current_);
    if (refreshAfterPost_)
        rereadCurrent();
    afterOwnWrite();
}

bool Dataset::hasUnstoredChanges() const
{
    if (state_ == State::Insert)
        return true;
    if (state_ != State::Edit)
        return false;
    for (size_t i = 0; i < buffer_.size() && i < original_.size(); ++i)
        if (!sameValue(buffer_[i], original_[i]))
            return true;
    return false;
}

QString Dataset::changedColumnsUpdate() const
{
    const qsizetype set = updateSql_.indexOf(QLatin1String(" SET "), 0, Qt::CaseInsensitive);
    const qsizetype where = updateSql_.lastIndexOf(QLatin1String(" WHERE "), -1, Qt::CaseInsensitive);
    if (set < 0 || where < set)
        return updateSql_;  // not of the generated shape: written as it stands
    QStringList kept;
    const QStringList items = updateSql_.mid(set + 5, where - set - 5).split(QLatin1Char(','));
    for (const QString& item : items) {
        const QString text = item.trimmed();
        const qsizetype eq = text.indexOf(QLatin1Char('='));
        const QString value = eq < 0 ? QString() : text.mid(eq + 1).trimmed();
        const bool plainParam = value.startsWith(QLatin1Char(':'))
            && value.mid(1).contains(QRegularExpression(QStringLiteral("^[A-Za-z_][A-Za-z0-9_$]*$")));
        if (!plainParam) {
            if (!text.isEmpty())
                kept << text;  // an expression: always written
            continue;
        }
        const QString param = value.mid(1).toUpper();
        const int column = fieldIndex(param);
        if (column >= 0) {
            if (!sameValue(buffer_[size_t(column)], original_[size_t(column)]))
                kept << text;
        } else if (params_.contains(param)) {
            kept << text;  // a value the caller set on purpose
        }
        // A table column this dataset does not select is never overwritten with an empty value.
    }
    if (kept.isEmpty())
        return {};
    return updateSql_.left(set + 5) + kept.join(QStringLiteral(", ")) + updateSql_.mid(where);
}

void Dataset::remove()
{
    requireOpen();
    if (state_ == State::Insert) {
        cancel();
        return;
    }
    if (rows_.empty())
        throw err::MisuseError(QStringLiteral("%1: silinecek kayıt yok").arg(name_));
    if (state_ == State::Edit)
        cancel();
    db::Statement& s = statement(delete_, deleteSql_, *updateTr_);
    bindRow(s, false);
    s.execute();
    dropCurrentRow();
    afterOwnWrite();
}

void Dataset::dropCurrentRow()
{
    const int at = current_;
    emit rowAboutToChange(at);
    rows_.erase(rows_.begin() + at);
    emit rowRemoved(at);
    current_ = -2;  // force the notification: the row under the cursor is a different one now
    setCurrent(rows_.empty() ? -1 : qMin(at, int(rows_.size()) - 1));
    eof_ = rows_.empty();
}

// A row other than the current one leaves; the cursor stays on its row, whose place may move up.
void Dataset::removeRow(int at)
{
    if (at == current_) {
        dropCurrentRow();
        return;
    }
    emit rowAboutToChange(at);
    rows_.erase(rows_.begin() + at);
    emit rowRemoved(at);
    if (at < current_) {
        const int same = current_ - 1;
        current_ = -2;  // the same row, one place up: told as a move
        setCurrent(same);
    }
}

void Dataset::storePending()
{
    emit aboutToStore();
    if (isEditing())
        post();
}

void Dataset::discardPending()
{
    if (isEditing())
        cancel();
}

void Dataset::afterOwnWrite()
{
    if (master_ && master_->isOpen() && master_->currentRow() >= 0)
        master_->refresh();
}

bool Dataset::rereadCurrent()
{
    db::Statement& s = statement(refresh_, refreshSql_, *updateTr_);
    bindRow(s, true);
    s.open();
    const bool found = s.fetch();
    if (found) {
        Row row = pack(s);
        emit rowAboutToChange(current_);
        rows_[size_t(current_)] = row;
        readBlobsNow(current_, s.blobAccess());
    }
    s.closeCursor();
    if (found)
        emit rowChanged(current_);
    else
        dropCurrentRow();
    return found;
}

int Dataset::rereadRow(const QVariant& key)
{
    requireOpen();
    storePending();
    const int keyColumn = fieldIndex(keyField_);
    if (keyColumn < 0)
        throw err::MisuseError(QStringLiteral("%1: anahtar alanı yok: %2").arg(name_, keyField_));
    int at = findRow(keyColumn, key);
    db::Statement& s = statement(refresh_, refreshSql_, *updateTr_);
    s.clearParameters();
    const QString keyName = keyField_.toUpper();
    for (const QString& p : s.parameterNames()) {
        if (p == keyName || p == QLatin1String("OLD_") + keyName) {
            s.setParameter(p, key);
            continue;
        }
        if (!params_.contains(p) && !(master_ && p == masterParam_)) {
            const int column = fieldIndex(p.startsWith(QLatin1String("OLD_")) ? p.mid(4) : p);
            if (column >= 0) {
                s.setParameter(p, at >= 0 ? decode(at, column) : QVariant());
                continue;
            }
        }
        s.setParameter(p, paramValue(p));
    }
    s.open();
    const bool found = s.fetch();
    bool appended = false;
    if (found) {
        Row row = pack(s);
        if (at >= 0) {
            emit rowAboutToChange(at);
            rows_[size_t(at)] = row;
        } else {
            at = int(rows_.size());
            rows_.push_back(row);
            appended = true;
        }
        readBlobsNow(at, s.blobAccess());
    }
    s.closeCursor();
    if (!found) {
        if (at >= 0)
            removeRow(at);
        return -1;
    }
    if (appended) {
        emit rowInserted(at);
        if (current_ < 0) {  // the first row of an empty list becomes the current one, as on open
            bof_ = eof_ = false;
            setCurrent(at);
        }
    } else {
        emit rowChanged(at);
    }
    emit rowReread(at);
    return at;
}

void Dataset::refresh()
{
    requireOpen();
    storePending();
    if (current_ >= 0 && !inMemory_)
        rereadCurrent();
}

void Dataset::openParameterRecord(const QList<QPair<QString, QString>>& fields)
{
    QStringList columns;
    for (const auto& [name, type] : fields)
        columns << QStringLiteral("cast(null as %1) as %2").arg(type, name);
    close();
    setSelectSql(QStringLiteral("select ") + columns.join(QStringLiteral(", ")) + QStringLiteral(" from rdb$database"));
    inMemory_ = true;
    open();
}

void Dataset::fullRefresh()
{
    requireOpen();
    storePending();
    const QVariant key = current_ >= 0 && fieldIndex(keyField_) >= 0 ? field(keyField_) : QVariant();
    if (!keyParam_.isEmpty() && key.isValid())
        setParam(keyParam_, key);
    close();
    open();
    if (key.isValid())
        locate(keyField_, key);
}

// ---------------------------------------------------------------- fields

int Dataset::fieldIndex(const QString& name) const
{
    auto it = fieldIndex_.constFind(name);
    if (it == fieldIndex_.constEnd())
        it = fieldIndex_.constFind(name.toUpper());
    return it == fieldIndex_.constEnd() ? -1 : *it;
}

int Dataset::maxLength(const QString& name) const
{
    const int column = fieldIndex(name);
    return column < 0 ? 0 : fields_.at(size_t(column)).characters();
}

QString Dataset::fieldName(int column) const { return fields_.at(size_t(column)).name; }

QStringList Dataset::fieldNames() const
{
    QStringList names;
    for (const db::Field& f : fields_)
        names << f.name;
    return names;
}

int Dataset::requireField(const QString& name) const
{
    requireOpen();
    const int column = fieldIndex(name);
    if (column < 0)
        throw err::MisuseError(QStringLiteral("%1: alan bulunamadı: %2").arg(name_, name));
    return column;
}

QVariant Dataset::field(const QString& name) { return field(requireField(name)); }

QVariant Dataset::field(int column)
{
    requireOpen();
    return current_ < 0 ? QVariant() : value(current_, column);
}

void Dataset::setField(const QString& name, const QVariant& value) { setField(requireField(name), value); }

void Dataset::setField(int column, const QVariant& value)
{
    requireEditing("setField");
    emit rowAboutToChange(current_);
    buffer_.at(size_t(column)) = value;
    emit rowChanged(current_);
}

QVariant Dataset::value(int row, int column)
{
    if (row < 0 || row >= int(rows_.size()) || column < 0 || column >= int(fields_.size()))
        return {};
    if (row == current_ && isEditing())
        return buffer_[size_t(column)];
    return decode(row, column);
}

QString Dataset::displayText(int row, int column)
{
    const QVariant v = value(row, column);
    switch (v.typeId()) {
    case QMetaType::QTime:
        return v.toTime().toString(timeFormat_);
    case QMetaType::QDate:
        return v.toDate().toString(QStringLiteral("dd.MM.yyyy"));
    case QMetaType::QDateTime:
        return v.toDateTime().toString(QStringLiteral("dd.MM.yyyy hh:mm"));
    default:
        return v.toString();
    }
}
