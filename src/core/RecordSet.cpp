#include "RecordSet.h"

#include "Dataset.h"

namespace records {

namespace {

// The record set reads one record by its key (none for a null key): a table of years of entries
// is never loaded whole to start or change one.
void readKeyed(const RecordSet& set, const QVariant& id)
{
    Dataset& r = *set.record;
    r.close();
    r.setSelectSql(set.keyedSelect);
    r.setParam(QStringLiteral("ID"), id);
    // What the editor shows after each post is what the database stored (derived amounts).
    r.setRefreshAfterPost(true);
    r.open();
}

}  // namespace

void begin(const RecordSet& set, const QDate& today)
{
    Dataset& r = *set.record;
    if (!r.isOpen())
        readKeyed(set, QVariant());
    else if (r.currentRow() >= 0)
        r.refresh();
    r.setRefreshAfterPost(true);
    db::Savepoint scope(*set.editing);
    r.append();
    if (!set.dateField.isEmpty())
        r.setField(set.dateField, today);
    r.post();
}

bool copy(const RecordSet& set, const QVariant& sourceId)
{
    readKeyed(set, sourceId);
    Dataset& r = *set.record;
    if (r.isEmpty())
        return false;
    std::vector<std::pair<int, QVariant>> values;
    for (int c = 0; c < r.fieldCount(); ++c)
        if (r.fieldName(c).compare(QLatin1String("ID"), Qt::CaseInsensitive) != 0)
            values.emplace_back(c, r.field(c));
    db::Savepoint scope(*set.editing);
    r.append();
    for (const auto& [column, value] : values)
        r.setField(column, value);
    r.post();
    r.edit();
    return true;
}

bool open(const RecordSet& set, const QVariant& id)
{
    readKeyed(set, id);
    return !set.record->isEmpty();
}

void remove(const RecordSet& set)
{
    Dataset& list = *set.list;
    // A list may read in one transaction and be bound to write in another: its delete is written
    // where this kind's deletes are committed, and nothing else pending there is committed with it
    // that the kind does not own.
    if (&list.updateTransaction() != set.deleting)
        list.setUpdateTransaction(*set.deleting);
    list.remove();
    set.deleting->commitRetaining();
}

void save(const RecordSet& set)
{
    set.record->storePending();
    set.editing->commitRetaining();
}

void giveUp(const RecordSet& set)
{
    set.record->discardPending();
    set.editing->rollbackRetaining();
}

}  // namespace records
