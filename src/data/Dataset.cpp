/*
 * Keeps a select's whole result in a RowStore and lets callers browse, edit, insert, delete and
 * re-read its rows, each write running through a prepared statement cached in its own slot. open()
 * binds the select's parameters from dataset parameters and the master's current key, fetches
 * every row and puts the cursor on the first one; close() throws away the rows and any pending
 * edit. Editing copies the current row into buffer_ and original_, and post() writes them through
 * the insert statement, or through an update cut down to the changed columns, before replacing the
 * stored row. A detail requeries when its master's key or rows change, and after its own post or
 * delete it makes the master re-read its current row. Lookup fields sit after the selected columns
 * and are resolved from catalogue hashes whenever a value is asked for.
 */
#include "Dataset.h"

#include <firebird/Interface.h>

#include <QRegularExpression>

#include <cstring>

namespace {

// NULL and invalid count as the same thing: two of them are equal, and one of them never equals a
// value. When db::isNumeric accepts both values they are compared as doubles, so 5 and 5.0 match.
// Otherwise, if either is a string, both are compared as text, so "5" matches the integer 5.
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

}  // namespace

// Reading and writing start on the same transaction; setReadTransaction() and
// setUpdateTransaction() can separate them later.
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
    // The first line comes in without a leading newline, so "a" then "b" gives "a\nb".
    selectSql_ = selectSql_.isEmpty() ? line : selectSql_ + QLatin1Char('\n') + line;
}

void Dataset::setGenerator(const QString& generator, const QString& keyField)
{
    generator_ = generator;
    keyField_ = keyField;
}

void Dataset::setReadTransaction(db::Transaction& tr)
{
    // Dropping the select means the old prepared statement is not kept against the previous
    // transaction. statement() would also re-prepare on its own, because it compares transactions.
    readTr_ = &tr;
    select_.reset();
}

void Dataset::setUpdateTransaction(db::Transaction& tr)
{
    // All four write statements are dropped, since each was prepared in the old update
    // transaction.
    updateTr_ = &tr;
    insert_.reset();
    update_.reset();
    delete_.reset();
    refresh_.reset();
}

void Dataset::setMaster(Dataset* master, const QString& masterField, const QString& param)
{
    // Only this dataset's connections to the previous master are cut. The parameter name is
    // upper-cased because paramValue() compares upper-case names.
    if (master_)
        disconnect(master_, nullptr, this, nullptr);
    master_ = master;
    masterField_ = masterField;
    masterParam_ = param.toUpper();
    if (!master_)
        return;
    connect(master_, &Dataset::currentChanged, this, [this] {
        // The detail requeries only when the master's key differs from the one used at its own
        // open. Moving between master rows that carry the same key keeps the detail's rows and
        // cursor.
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
    // With no master, a closed master or an empty master this returns an invalid QVariant, and the
    // detail's select then binds that as its master parameter.
    if (!master_ || !master_->isOpen() || master_->currentRow() < 0)
        return {};
    return master_->field(masterField_);
}

void Dataset::requery()
{
    // The pending edit is posted before close(), because close() clears buffer_. If the post
    // throws StoreRefused, the dataset stays open on its old rows.
    storePending();
    close();
    open();
}

void Dataset::setParam(const QString& name, const QVariant& value) { params_.insert(name.toUpper(), value); }

// ---------------------------------------------------------------- lookup fields

void Dataset::addLookupField(const QString& name, const QString& keyField, std::function<Names()> read)
{
    // Only the field's description is set here. Its names are filled by readLookups() at each
    // open, and its key column by indexFields().
    Lookup l;
    l.info.name = name.toUpper();
    l.info.type = SQL_VARYING;
    l.info.charSet = 4;  // UTF8, as the catalogues' names are held
    l.keyField = keyField;
    l.read = std::move(read);
    lookups_.push_back(std::move(l));
}

void Dataset::readLookups()
{
    for (Lookup& l : lookups_)
        l.names = l.read ? l.read() : Names();
}

void Dataset::reloadLookups()
{
    // With no lookups nothing is read or announced. A closed dataset reads the names without
    // telling anyone.
    if (lookups_.empty())
        return;
    readLookups();
    if (isOpen())
        emit rowsReset();
}

QVariant Dataset::lookupValue(int row, int column)
{
    // Lookup columns follow the stored ones. With 5 stored columns, column 6 is lookups_[1].
    const Lookup& l = lookups_[size_t(column - store_.columnCount())];
    if (l.keyColumn < 0)
        return {};
    const QVariant key = value(row, l.keyColumn);
    if (key.isNull() || !key.isValid())
        return {};
    // The key is looked up as a 64-bit integer, so a key of 7 or 7.0 both find the name held under
    // 7.
    const auto it = l.names.constFind(key.toLongLong());
    return it == l.names.constEnd() ? QVariant() : QVariant(*it);
}

QVariant Dataset::param(const QString& name) const { return params_.value(name.toUpper()); }

QVariant Dataset::paramValue(const QString& upperName) const
{
    // The master link's parameter wins over a dataset parameter of the same name.
    if (master_ && upperName == masterParam_)
        return masterKey_;
    return params_.value(upperName);
}

// ---------------------------------------------------------------- open and close

db::Statement& Dataset::statement(std::unique_ptr<db::Statement>& slot, const QString& sql, db::Transaction& tr)
{
    // A blank statement is refused with MisuseError before anything is prepared.
    if (sql.trimmed().isEmpty())
        throw err::MisuseError(QStringLiteral("%1: bu işlem için SQL cümlesi tanımlı değil").arg(name_));
    // A prepared statement is reused only when both its SQL text and its transaction are the same.
    // Otherwise the slot gets a freshly prepared one, and the old one is destroyed.
    if (!slot || !slot->isPrepared() || slot->sql() != sql || &slot->transaction() != &tr) {
        slot = std::make_unique<db::Statement>(attachment_, tr);
        slot->prepare(sql);
    }
    return *slot;
}

void Dataset::open() { open(std::function<bool(qint64)>()); }

bool Dataset::open(const std::function<bool(qint64 rows)>& going)
{
    // An open dataset is not read again: open() answers true without rerunning the select.
    if (isOpen())
        return true;
    db::Statement& s = statement(select_, selectSql_, *readTr_);
    // The master key is taken before binding, so the master's currentChanged handler compares
    // against exactly the key this select used.
    masterKey_ = keyOfCurrentMaster();
    s.clearParameters();
    for (const QString& p : s.parameterNames())
        s.setParameter(p, paramValue(p));
    // Lookup names and field indexes are built before any row is shown, so value() can resolve
    // lookups from the first reset on.
    readLookups();
    s.open();
    store_.reset(s.columns());
    indexFields();
    // Asked every so many rows, not at each: a question costs a call, a row only a copy.
    constexpr int kAskEvery = 1024;
    bool complete = true;
    // While this is set, showFetched() called from `going` may publish the rows read so far.
    fetching_ = true;
    try {
        while (s.fetch()) {
            store_.append(s);
            // A 1000-row result never asks `going`; a 3000-row one asks at 1024 and at 2048.
            if (going && store_.size() % kAskEvery == 0 && !going(store_.size())) {
                complete = false;
                break;
            }
        }
        s.closeCursor();
    } catch (...) {
        fetching_ = false;
        store_.clearRows();
        close();  // rows already shown go with the rest
        throw;
    }
    fetching_ = false;
    store_.shrink();
    // The cursor is put on row 0 even when showFetched() had shown rows earlier. bof is always
    // set, and eof only when nothing was read.
    current_ = store_.empty() ? -1 : 0;
    bof_ = true;
    eof_ = store_.empty();
    state_ = State::Browse;
    emit rowsReset();
    emit currentChanged(current_);
    emit stateChanged(state_);
    return complete;
}

void Dataset::showFetched()
{
    if (!fetching_)
        return;
    // The first call comes while the state is still Inactive. It opens the dataset, places the
    // cursor and announces the state; later calls only reset the rows.
    const bool first = state_ == State::Inactive;
    state_ = State::Browse;
    if (first) {
        current_ = store_.empty() ? -1 : 0;
        bof_ = true;
        eof_ = store_.empty();
    }
    emit rowsReset();
    if (first) {
        emit currentChanged(current_);
        emit stateChanged(state_);
    }
}

void Dataset::close()
{
    // A pending edit is dropped without being posted. Prepared statements survive, so the next
    // open reuses them.
    if (!isOpen())
        return;
    buffer_.clear();
    original_.clear();
    store_.clear();
    fieldIndex_.clear();
    current_ = -1;
    bof_ = eof_ = true;
    state_ = State::Inactive;
    emit rowsReset();
    emit currentChanged(current_);
    emit stateChanged(state_);
}

// ---------------------------------------------------------------- rows

// Of two equal names the first is the one a name finds.
void Dataset::indexFields()
{
    // Lookup fields take the indexes after the stored columns (columnCount() + k), and a lookup
    // named like a selected column is hidden by that column. Key columns are resolved last, once
    // every name is in the index.
    fieldIndex_.clear();
    fieldIndex_.reserve(store_.columnCount());
    for (int i = 0; i < store_.columnCount(); ++i) {
        const QString key = store_.columns()[size_t(i)].name.toUpper();
        if (!fieldIndex_.contains(key))
            fieldIndex_.insert(key, i);
    }
    for (size_t k = 0; k < lookups_.size(); ++k) {
        if (!fieldIndex_.contains(lookups_[k].info.name))
            fieldIndex_.insert(lookups_[k].info.name, store_.columnCount() + int(k));
    }
    for (Lookup& l : lookups_)
        l.keyColumn = fieldIndex(l.keyField);
}

std::function<bool(int row)> Dataset::matcher(int column, const QVariant& wanted)
{
    // When the store can give the wanted value in its stored form, rows are compared raw; the row
    // being edited is compared from the edit buffer instead. Lookups, and values with no stored
    // form, are decoded row by row and compared with sameValue().
    if (auto stored = isLookup(column) ? std::nullopt : store_.storedForm(column, wanted)) {
        return [this, column, key = std::move(*stored), wanted](int r) {
            if (r == current_ && isEditing())
                return sameValue(buffer_[size_t(column)], wanted);
            return store_.holds(r, column, key);
        };
    }
    return [this, column, wanted](int r) { return sameValue(value(r, column), wanted); };
}

int Dataset::findRow(int column, const QVariant& wanted)
{
    requireOpen();
    // A column out of range finds nothing and does not throw.
    if (column < 0 || column >= fieldCount())
        return -1;
    if (const auto stored = isLookup(column) ? std::nullopt : store_.storedForm(column, wanted)) {
        // The row being edited holds its values in the edit buffer, not in the store.
        const int editing = isEditing() ? current_ : -1;
        // The store's search receives the editing row. The editing row wins when its buffer
        // matches and it comes before the store's hit: with rows 2 and 6 matching and row 4 being
        // edited into a match, the result is 2.
        const int at = store_.find(column, *stored, editing);
        if (editing >= 0 && (at < 0 || editing < at) && sameValue(buffer_[size_t(column)], wanted))
            return editing;
        return at;
    }
    const auto matches = matcher(column, wanted);
    for (int r = 0; r < store_.size(); ++r)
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
    // Signals go out only on a real change. Callers that must announce an unchanged index set
    // current_ to -2 first.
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
    // From 3 with step -1 this checks rows 3, 2, 1 and 0, skipping those the row filter refuses.
    for (; row >= 0 && row < store_.size(); row += step)
        if (accepts(row))
            return row;
    return -1;
}

void Dataset::first()
{
    requireOpen();
    // A refused post throws here, before the cursor moves. The same holds for next, prior and
    // last.
    storePending();
    const int row = acceptedFrom(0, 1);
    // When no row is accepted the cursor stays where it was, and eof reports that.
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
    // On the last accepted row the cursor stays put, and only eof is set.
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
    // From row 0, or with no current row, there is nothing before, so only bof is set.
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
    // bof is left set only when no row is accepted at all.
    const int row = acceptedFrom(store_.size() - 1, -1);
    if (row >= 0)
        setCurrent(row);
    eof_ = true;
    bof_ = row < 0;
}

void Dataset::moveTo(int row)
{
    requireOpen();
    // This ignores the row filter. An out-of-range row does nothing, and no pending edit is posted
    // in that case.
    if (row < 0 || row >= store_.size())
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
    // The pending edit is posted before matching, so the edited values are compared as stored. The
    // first accepted match in store order wins.
    const auto matches = matcher(column, value);
    for (int r = 0; r < store_.size(); ++r) {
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
    // The generator value is drawn in the update transaction before the row exists, so it is used
    // up even if the insert is cancelled.
    if (!generator_.isEmpty())
        key = attachment_.generatorValue(generator_, *updateTr_);
    // The buffer covers only the stored columns, not the lookups. original_ copies it, so ":OLD_"
    // parameters see the new row's values.
    buffer_.assign(size_t(store_.columnCount()), QVariant());
    const int keyColumn = fieldIndex(keyField_);
    if (keyColumn >= 0 && key.isValid())
        buffer_[size_t(keyColumn)] = key;
    original_ = buffer_;
    store_.insertBlank(at);
    insertedFrom_ = current_;
    // The blank row is announced before current_ moves onto it.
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
    beginNewRow(store_.size());
}

void Dataset::insert()
{
    requireOpen();
    // The new row takes the current row's place and pushes it down; an empty dataset inserts at 0.
    beginNewRow(current_ < 0 ? 0 : current_);
}

void Dataset::edit()
{
    requireOpen();
    if (isEditing())
        return;
    // Editing an empty dataset turns into an append.
    if (store_.empty()) {
        append();
        return;
    }
    // The buffer holds decoded values, blobs included, read through the read transaction.
    buffer_ = store_.values(current_, blobs());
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
        store_.remove(at);
        state_ = State::Browse;
        emit rowRemoved(at);
        // The cursor goes back to the row that was current before the insert. insert() at row 3
        // returns to row 3, which is the same row moved back up. If the dataset was empty before,
        // insertedFrom_ is -1 and is clamped to 0; bof is left unchanged.
        current_ = store_.empty() ? -1 : qBound(0, insertedFrom_, store_.size() - 1);
        eof_ = store_.empty();
        emit currentChanged(current_);
        emit stateChanged(state_);
    } else if (state_ == State::Edit) {
        emit rowAboutToChange(current_);
        buffer_.clear();
        original_.clear();
        setState(State::Browse);
        // rowChanged makes views re-read the stored values now that the buffer is gone.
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
            // A name that is a field takes the current value: the buffer while editing, otherwise
            // the stored row.
            s.setParameter(p, isEditing() ? buffer_[size_t(column)] : decode(current_, column));
            continue;
        }
        // ":OLD_ID" binds the ID column as read (original_) while editing, and as stored
        // otherwise.
        if (p.startsWith(QLatin1String("OLD_")) && (column = fieldIndex(p.mid(4))) >= 0) {
            s.setParameter(p, isEditing() ? original_[size_t(column)] : decode(current_, column));
            continue;
        }
        s.setParameter(p, paramValue(p));
    }
}

void Dataset::post()
{
    // aboutToStore goes out before the state check, so an editor can hand over typed text first.
    // It is also sent when no edit is pending, and requireEditing then throws.
    emit aboutToStore();
    requireEditing("post");
    // A parameter record keeps its values in the store and writes nothing to the database.
    if (inMemory_) {
        emit rowAboutToChange(current_);
        store_.replace(current_, buffer_);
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
        // When an update changed no column, changedColumnsUpdate() answers empty and no statement
        // runs. The row still returns to Browse, and the master is still refreshed.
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
    // After a successful write the buffer becomes the stored row. The refresh statement may then
    // replace that row again, or drop it when it no longer returns the row.
    store_.replace(current_, buffer_);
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
    // An insert counts as a change even when nothing was typed. An edit counts only when some
    // buffer value differs under sameValue(), so 5 against 5.0 is no change.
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
    // For "update T set A = :A, B = :B, C = C + 1 where ID = :OLD_ID" with only B changed, the
    // result is "update T set B = :B, C = C + 1 where ID = :OLD_ID".
    if (set < 0 || where < set)
        return updateSql_;  // not of the generated shape: written as it stands
    QStringList kept;
    // The SET list is split at each comma, and every item keeps its own text.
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
        // The parameter name is compared upper-cased against the selected fields, so ":a" is
        // matched to column A.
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
    // A row still being inserted has nothing in the database, so removing it is a cancel.
    if (state_ == State::Insert) {
        cancel();
        return;
    }
    if (store_.empty())
        throw err::MisuseError(QStringLiteral("%1: silinecek kayıt yok").arg(name_));
    // A pending edit is dropped first, so the delete binds the row's stored values and not its
    // edited ones.
    if (state_ == State::Edit)
        cancel();
    db::Statement& s = statement(delete_, deleteSql_, *updateTr_);
    bindRow(s, false);
    // If the delete fails, the error propagates and the row stays in the store.
    s.execute();
    dropCurrentRow();
    afterOwnWrite();
}

void Dataset::dropCurrentRow()
{
    const int at = current_;
    emit rowAboutToChange(at);
    store_.remove(at);
    emit rowRemoved(at);
    // The cursor keeps its index, so the next row slides under it. Removing the last row moves the
    // cursor to the new last row, and an empty store gives -1.
    current_ = -2;  // force the notification: the row under the cursor is a different one now
    setCurrent(store_.empty() ? -1 : qMin(at, store_.size() - 1));
    eof_ = store_.empty();
}

// A row other than the current one leaves; the cursor stays on its row, whose place may move up.
void Dataset::removeRow(int at)
{
    if (at == current_) {
        dropCurrentRow();
        return;
    }
    emit rowAboutToChange(at);
    store_.remove(at);
    emit rowRemoved(at);
    // With the cursor on 5, removing row 2 moves it to 4, told through currentChanged. A removed
    // row after the cursor changes nothing.
    if (at < current_) {
        const int same = current_ - 1;
        current_ = -2;  // the same row, one place up: told as a move
        setCurrent(same);
    }
}

void Dataset::storePending()
{
    emit aboutToStore();
    // post() may throw StoreRefused here. Callers such as navigation then stop before doing
    // anything else.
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
    // The master's refresh posts its own pending edit first, then re-reads its current row.
    if (master_ && master_->isOpen() && master_->currentRow() >= 0)
        master_->refresh();
}

bool Dataset::rereadCurrent()
{
    db::Statement& s = statement(refresh_, refreshSql_, *updateTr_);
    // Bound as a select, so the master and dataset parameters take priority. Right after post()
    // the state is Browse, so field parameters come from the stored row.
    bindRow(s, true);
    s.open();
    // Only the first row the statement returns is used. Its blobs are read at once through the
    // statement.
    const bool found = s.fetch();
    if (found) {
        emit rowAboutToChange(current_);
        store_.replace(current_, s);
        store_.readBlobsNow(current_, s.blobAccess());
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
    // The row is looked up before the statement binds, so field parameters come from where the row
    // stands now. A row the dataset does not hold binds them as NULL.
    int at = findRow(keyColumn, key);
    db::Statement& s = statement(refresh_, refreshSql_, *updateTr_);
    s.clearParameters();
    const QString keyName = keyField_.toUpper();
    for (const QString& p : s.parameterNames()) {
        // The key parameter, and its ":OLD_" form, take the given key. With the key field ID, both
        // ":ID" and ":OLD_ID" bind it.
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
        if (at >= 0) {
            emit rowAboutToChange(at);
            store_.replace(at, s);
        } else {
            // A row new to the dataset is appended at the end, whatever order the select gives.
            at = store_.size();
            store_.append(s);
            appended = true;
        }
        store_.readBlobsNow(at, s.blobAccess());
    }
    s.closeCursor();
    if (!found) {
        // removeRow() keeps the cursor on its row even when the dropped row was above it.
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
    // With no current row, or a parameter record, there is nothing to re-read.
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
    // The key is taken only when there is a current row and a key field.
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
    // The exact name is tried first, so an already upper-case name needs no conversion.
    auto it = fieldIndex_.constFind(name);
    if (it == fieldIndex_.constEnd())
        it = fieldIndex_.constFind(name.toUpper());
    return it == fieldIndex_.constEnd() ? -1 : *it;
}

int Dataset::maxLength(const QString& name) const
{
    const int column = fieldIndex(name);
    return column < 0 ? 0 : fieldInfo(column).characters();
}

QString Dataset::fieldName(int column) const { return fieldInfo(column).name; }

const db::Field& Dataset::fieldInfo(int column) const
{
    // Columns past the stored ones describe lookups.
    if (column >= store_.columnCount() && column < fieldCount())
        return lookups_.at(size_t(column - store_.columnCount())).info;
    return store_.columns().at(size_t(column));
}

QStringList Dataset::fieldNames() const
{
    QStringList names;
    for (const db::Field& f : store_.columns())
        names << f.name;
    // Lookups are listed only while the select has columns, as lookupsShown() decides.
    for (int k = 0; k < lookupsShown(); ++k)
        names << lookups_[size_t(k)].info.name;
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

// With no current row this reads NULL; while editing, value() answers from the buffer.
QVariant Dataset::field(int column)
{
    requireOpen();
    return current_ < 0 ? QVariant() : value(current_, column);
}

void Dataset::setField(const QString& name, const QVariant& value) { setField(requireField(name), value); }

void Dataset::setField(int column, const QVariant& value)
{
    requireEditing("setField");
    // Lookup values come from a catalogue and cannot be set.
    if (isLookup(column))
        throw err::MisuseError(QStringLiteral("%1: %2 bir katalogdan okunur, yazılamaz").arg(name_, fieldName(column)));
    emit rowAboutToChange(current_);
    // The change is bracketed by rowAboutToChange and rowChanged, so a running total can take out
    // the old value and add the new one. buffer_.at throws std::out_of_range for a column past the
    // buffer.
    buffer_.at(size_t(column)) = value;
    emit rowChanged(current_);
}

QVariant Dataset::value(int row, int column)
{
    // An out-of-range row or column gives an invalid QVariant, not an exception.
    if (row < 0 || row >= store_.size() || column < 0 || column >= fieldCount())
        return {};
    if (isLookup(column))
        return lookupValue(row, column);
    if (row == current_ && isEditing())
        return buffer_[size_t(column)];
    return decode(row, column);
}

// A blob's contents come back in the row as text (at most 8191 characters, the most a VARCHAR of
// UTF8 holds); the blob's id beside them tells whether the row still refers to the blob this
// dataset read, so a note changed since is read as it was, like every other value of the row.
void Dataset::readBlobs(int column, const std::vector<int>& rows)
{
    constexpr int kKeys = 256;  // keys a statement asks for
    if (!isOpen() || inMemory_ || column < 0 || column >= fieldCount())
        return;
    const db::Field& blob = fieldInfo(column);
    const int keyColumn = fieldIndex(keyField_);
    // Only a text blob (subtype 1) qualifies, and only when the select names its table and column
    // and has the key field.
    if (!blob.isBlob() || blob.subType != 1 || keyColumn < 0 || blob.relation.isEmpty() || blob.column.isEmpty())
        return;
    const db::Field& key = fieldInfo(keyColumn);
    // The key must come from the same table and be a 32- or 64-bit integer with scale 0, so it can
    // be bound as a qint64.
    if (key.relation != blob.relation || key.column.isEmpty() || !(key.type == SQL_LONG || key.type == SQL_INT64) || key.scale != 0)
        return;
    std::vector<std::pair<qint64, int>> wanted;  // key, row
    for (int row : rows) {
        // The row being edited is skipped, and so is any row for which the store gives no unread
        // blob id.
        if (row < 0 || row >= store_.size() || (row == current_ && isEditing()) || store_.unreadBlobId(row, column).isEmpty())
            continue;
        const QVariant k = store_.value(row, keyColumn, blobs());
        if (!k.isNull())
            wanted.emplace_back(k.toLongLong(), row);
    }
    if (wanted.empty())
        return;
    // Embedded double quotes are doubled, so a"b becomes "a""b".
    auto quoted = [](const QString& name) { return QLatin1Char('"') + QString(name).replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"'); };
    const QString b = quoted(blob.column), k = quoted(key.column);
    QStringList params;
    // The 256 placeholders never change, so the statement text is the same for the same table and
    // columns, and statement() reuses the prepared statement.
    for (int i = 0; i < kKeys; ++i)
        params << QStringLiteral(":K%1").arg(i);
    db::Statement& s = statement(
        blobRead_,
        QStringLiteral("select %1, %2, case when char_length(%2) <= 8191 then cast(%2 as varchar(8191)) end from %3 where %1 in (%4)")
            .arg(k, b, quoted(blob.relation), params.join(QStringLiteral(", "))),
        *readTr_);
    QHash<qint64, int> rowOf;
    // 600 keys run as three parts: 0 to 255, 256 to 511 and 512 to 599. In the last part, places
    // 88 to 255 all repeat key 599.
    for (size_t from = 0; from < wanted.size(); from += kKeys) {
        const size_t to = std::min(wanted.size(), from + kKeys);
        rowOf.clear();
        for (size_t i = 0; i < size_t(kKeys); ++i) {
            // The last key again fills the statement's places a short last part leaves open.
            const auto& [keyValue, row] = wanted[std::min(from + i, to - 1)];
            s.setParameter(params[int(i)].mid(1), keyValue);
            rowOf.insert(keyValue, row);
        }
        s.open();
        while (s.fetch()) {
            // A NULL text column means the blob is longer than the CASE allows; it is left to be
            // read when asked for.
            if (s.isNull(2))
                continue;
            const int row = rowOf.value(s.value(0).toLongLong(), -1);
            const db::Field& id = s.columns()[1];
            if (row < 0 || s.isNull(1))
                continue;
            const QByteArray stored = store_.unreadBlobId(row, column);
            // The 8-byte blob id the row holds now must equal the one stored at read time. When
            // they differ, the blob was replaced since, and the read is skipped.
            if (stored.isEmpty() || std::memcmp(stored.constData(), s.rowBuffer() + id.offset, 8) != 0)
                continue;
            const db::Field& text = s.columns()[2];
            const unsigned char* data = s.rowBuffer() + text.offset;
            quint16 size;
            // A VARCHAR in the row buffer is a 2-byte length followed by the characters, and only
            // that many bytes are kept.
            std::memcpy(&size, data, sizeof size);
            store_.keepBlob(row, column, QByteArray(reinterpret_cast<const char*>(data) + 2, size));
        }
        s.closeCursor();
    }
}
