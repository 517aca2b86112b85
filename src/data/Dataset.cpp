#include "Dataset.h"

#include <QDate>
#include <QDateTime>
#include <QRegularExpression>
#include <QTime>
#include <cstring>

namespace {

constexpr quint32 kNull = 0xFFFFFFFFu;
constexpr char kBlobId = 0;      // packed blob: 8-byte blob id follows, contents not read yet
constexpr char kBlobInline = 1;  // packed blob: 4-byte length and the contents follow

quint32 offsetOf(const QByteArray& row, int column)
{
    quint32 off;
    std::memcpy(&off, row.constData() + sizeof(quint32) * size_t(column), sizeof off);
    return off;
}

void setOffset(QByteArray& row, int column, quint32 off)
{
    std::memcpy(row.data() + sizeof(quint32) * size_t(column), &off, sizeof off);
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
    rows_.clear();
    try {
        while (s.fetch())
            rows_.push_back(pack(s));
        s.closeCursor();
    } catch (...) {
        rows_.clear();
        throw;
    }
    fields_ = s.columns();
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
    fields_.clear();
    current_ = -1;
    bof_ = eof_ = true;
    state_ = State::Inactive;
    emit rowsReset();
    emit currentChanged(current_);
    emit stateChanged(state_);
}

// ---------------------------------------------------------------- packing

Dataset::Row Dataset::pack(const db::Statement& s) const
{
    const std::vector<db::Field>& cols = s.columns();
    const unsigned char* buf = s.rowBuffer();
    const int n = int(cols.size());
    auto isNull = [&](const db::Field& f) {
        short flag;
        std::memcpy(&flag, buf + f.nullOffset, sizeof flag);
        return flag != 0;
    };
    quint32 total = quint32(sizeof(quint32)) * quint32(n);
    for (const db::Field& f : cols)
        if (!isNull(f))
            total += f.isBlob() ? 1 + 8 : db::valueSize(f, buf + f.offset);
    Row row(int(total), Qt::Uninitialized);
    char* out = row.data();
    quint32 pos = quint32(sizeof(quint32)) * quint32(n);
    for (int i = 0; i < n; ++i) {
        const db::Field& f = cols[size_t(i)];
        if (isNull(f)) {
            setOffset(row, i, kNull);
            continue;
        }
        setOffset(row, i, pos);
        if (f.isBlob()) {
            out[pos] = kBlobId;
            std::memcpy(out + pos + 1, buf + f.offset, 8);
            pos += 9;
        } else {
            const unsigned size = db::valueSize(f, buf + f.offset);
            std::memcpy(out + pos, buf + f.offset, size);
            pos += size;
        }
    }
    return row;
}

Dataset::Row Dataset::pack(const std::vector<QVariant>& values) const
{
    const int n = int(fields_.size());
    Row row(int(sizeof(quint32)) * n, '\0');
    std::vector<unsigned char> scratch;
    for (int i = 0; i < n; ++i) {
        const db::Field& f = fields_[size_t(i)];
        const QVariant& v = values[size_t(i)];
        if (v.isNull() || !v.isValid()) {
            setOffset(row, i, kNull);
            continue;
        }
        setOffset(row, i, quint32(row.size()));
        if (f.isBlob()) {
            const QByteArray bytes = blobBytes(v);
            const quint32 len = quint32(bytes.size());
            row.append(kBlobInline);
            row.append(reinterpret_cast<const char*>(&len), sizeof len);
            row.append(bytes);
        } else {
            scratch.assign(f.length + 2, 0);
            db::encodeValue(f, v, scratch.data(), nullptr);
            row.append(reinterpret_cast<const char*>(scratch.data()), int(db::valueSize(f, scratch.data())));
        }
    }
    return row;
}

void Dataset::inlineBlob(int row, int column, const QByteArray& contents)
{
    Row& r = rows_[size_t(row)];
    const quint32 at = offsetOf(r, column);
    const quint32 oldSize = 1 + 8;
    Row replacement;
    const quint32 len = quint32(contents.size());
    replacement.append(kBlobInline);
    replacement.append(reinterpret_cast<const char*>(&len), sizeof len);
    replacement.append(contents);
    r.replace(int(at), int(oldSize), replacement);
    const qint64 delta = qint64(replacement.size()) - qint64(oldSize);
    for (int i = 0; i < int(fields_.size()); ++i) {
        const quint32 off = offsetOf(r, i);
        if (off != kNull && off > at)
            setOffset(r, i, quint32(qint64(off) + delta));
    }
}

QVariant Dataset::decode(int row, int column)
{
    const Row& r = rows_[size_t(row)];
    if (r.isEmpty())
        return {};
    const quint32 off = offsetOf(r, column);
    if (off == kNull)
        return {};
    const db::Field& f = fields_[size_t(column)];
    if (!f.isBlob())
        return db::decodeValue(f, reinterpret_cast<const unsigned char*>(r.constData()) + off, nullptr);
    QByteArray bytes;
    if (r[int(off)] == kBlobInline) {
        quint32 len;
        std::memcpy(&len, r.constData() + off + 1, sizeof len);
        bytes = QByteArray(r.constData() + off + 5, int(len));
    } else {
        const db::BlobAccess blobs{&attachment_, readTr_};
        bytes = blobs.read(r.constData() + off + 1);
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
    for (int r = 0; r < int(rows_.size()); ++r) {
        if (accepts(r) && sameValue(decode(r, column), value)) {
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
    } catch (...) {
        // A refused write leaves nothing pending that a later navigation would store after all.
        cancel();
        throw;
    }
    rows_[size_t(current_)] = pack(buffer_);
    buffer_.clear();
    original_.clear();
    setState(State::Browse);
    emit rowChanged(current_);
    if (refreshAfterPost_)
        rereadCurrent();
    afterOwnWrite();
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
    rows_.erase(rows_.begin() + at);
    emit rowRemoved(at);
    current_ = -2;  // force the notification: the row under the cursor is a different one now
    setCurrent(rows_.empty() ? -1 : qMin(at, int(rows_.size()) - 1));
    eof_ = rows_.empty();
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
        // The row may carry blob versions only this transaction can see: read them now.
        const db::BlobAccess blobs = s.blobAccess();
        rows_[size_t(current_)] = std::move(row);
        for (int i = 0; i < int(fields_.size()); ++i) {
            const Row& r = rows_[size_t(current_)];
            const quint32 off = offsetOf(r, i);
            if (fields_[size_t(i)].isBlob() && off != kNull && r[int(off)] == kBlobId)
                inlineBlob(current_, i, blobs.read(r.constData() + off + 1));
        }
    }
    s.closeCursor();
    if (found)
        emit rowChanged(current_);
    else
        dropCurrentRow();
    return found;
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
    for (size_t i = 0; i < fields_.size(); ++i)
        if (fields_[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return int(i);
    return -1;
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
