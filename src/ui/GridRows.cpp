#include "GridRows.h"

#include "Formats.h"

#include <QCollator>
#include <QDate>
#include <QDateTime>
#include <QTime>
#include <algorithm>
#include <array>
#include <string>
#include <string_view>
#include <limits>
#include <numeric>

namespace {

const QCollator& turkish()
{
    static const QCollator collator{QLocale(QLocale::Turkish, QLocale::Turkey)};
    return collator;
}

// The collator's order of texts typed on a Turkish keyboard (letters, digits, blanks and the
// signs of printable ASCII), worked out once from the collator itself: each character's place
// in the alphabet with case ignored, and whether it is the capital of its pair. A text orders
// by the places of its characters first, then by their case from left to right, as the
// collator orders them; a key holding both compares byte by byte. Learnt from the collator and
// checked against it on every pair of a set of samples; when the collator disagrees (another
// collation library), or a text holds any other character, the collator orders the texts.
class KeyboardOrder {
public:
    static const KeyboardOrder& instance()
    {
        static const KeyboardOrder order;
        return order;
    }

    bool usable() const { return usable_; }

    // Appends the key of `text` to `out`; false for a text with a character outside the set.
    bool appendKey(QStringView text, std::vector<char>& out) const
    {
        const size_t at = out.size();
        out.resize(at + 2 * size_t(text.size()) + 1);
        char* places = out.data() + at;
        char* cases = places + text.size() + 1;
        for (QChar c : text) {
            const char16_t u = c.unicode();
            if (u >= kSpan || place_[u] == 0) {
                out.resize(at);
                return false;
            }
            *places++ = char(place_[u]);
            *cases++ = char(1 + capital_[u]);
        }
        *places = '\0';  // below every place: a text sorts before its longer continuations
        return true;
    }

private:
    static constexpr char16_t kSpan = 0x180;

    KeyboardOrder()
    {
        QList<QChar> alphabet;
        for (char16_t u = 0x20; u < 0x7F; ++u)
            alphabet << QChar(u);
        for (char16_t u : {0xE7, 0xC7, 0x11F, 0x11E, 0x131, 0x130, 0xF6, 0xD6, 0x15F, 0x15E, 0xFC, 0xDC})
            alphabet << QChar(u);
        // In the collator's order the two cases of a letter stand together, the small one first.
        std::stable_sort(alphabet.begin(), alphabet.end(),
                         [](QChar a, QChar b) { return turkish().compare(QString(a), QString(b)) < 0; });
        QCollator caseless = turkish();
        caseless.setCaseSensitivity(Qt::CaseInsensitive);
        int place = 0;
        for (qsizetype i = 0; i < alphabet.size(); ++i) {
            const QChar c = alphabet[i];
            const bool sameLetter = i > 0 && caseless.compare(QString(alphabet[i - 1]), QString(c)) == 0;
            if (sameLetter && capital_[alphabet[i - 1].unicode()])
                return;  // three characters of one place: no case pair, not understood
            if (!sameLetter)
                ++place;
            place_[c.unicode()] = quint8(place);
            capital_[c.unicode()] = sameLetter ? 1 : 0;
        }
        usable_ = place < 255 && agreesWithCollator(alphabet);
    }

    bool agreesWithCollator(const QList<QChar>& alphabet) const
    {
        QStringList samples;
        for (QChar c : alphabet)
            samples << QString(c);
        for (const char* s : {"", " ", "Işık", "ışık", "isim", "İsim", "ılık", "Ilık", "iI", "Iİ", "çiçek", "Çiçek", "cam", "Cam",
                              "a b", "a-b", "a_b", "ab", "a.b", "aB", "Ab", "AB", "A1", "a1", "a10", "a2", "Müşteri 12 Ailesi",
                              "Müşteri 2 Ailesi", "müşteri 2 ailesi", "MÜŞTERİ 2", "Ağa", "aga", "ağa", "Aga", "öz", "Oz", "oz",
                              "Öz", "şu", "su", "Su", "Şu", "üç", "uc", "Uç", "ÜÇ", "(0212) 555-0001", "0212", "02 12", "x!y",
                              "x'y", "x\"y", "x$y", "x~y", "x\\y", "Salon 1", "Salon 10", "Salon 2", "salon 1"})
            samples << QString::fromUtf8(s);
        std::vector<std::string> keys;
        for (const QString& s : samples) {
            std::vector<char> k;
            if (!appendKey(s, k))
                return false;
            keys.emplace_back(k.begin(), k.end());
        }
        for (qsizetype i = 0; i < samples.size(); ++i) {
            for (qsizetype j = 0; j < samples.size(); ++j) {
                const int collator = turkish().compare(samples[i], samples[j]);
                const int ours = keys[size_t(i)].compare(keys[size_t(j)]);
                if ((collator < 0) != (ours < 0) || (collator > 0) != (ours > 0))
                    return false;
            }
        }
        return true;
    }

    std::array<quint8, kSpan> place_{};    // 0: not in the set
    std::array<quint8, kSpan> capital_{};
    bool usable_ = false;
};

// Whether `text`, its letters folded as fmt::searchKey folds them, contains `key` (folded
// already); `scratch` carries the folded text so no text is allocated for each row.
bool containsFolded(const QString& text, QStringView key, QString& scratch)
{
    scratch.resize(text.size());
    QChar* out = scratch.data();
    const QChar* in = text.constData();
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = in[i].unicode();
        if (c < 0x80)
            out[i] = QChar(c >= 'A' && c <= 'Z' ? (c == 'I' ? char16_t('i') : char16_t(c + 32)) : c);
        else if (c == 0x130 || c == 0x131)
            out[i] = QLatin1Char('i');
        else
            out[i] = in[i].toLower();
    }
    return QStringView(scratch).contains(key);
}

bool isEmpty(const QVariant& v) { return v.isNull() || !v.isValid(); }

// The order of two stored values: empty first, texts by the Turkish alphabet, the rest by value.
bool lessValue(const QVariant& a, const QVariant& b)
{
    const bool aNull = isEmpty(a), bNull = isEmpty(b);
    if (aNull || bNull)
        return aNull && !bNull;
    if (a.typeId() == QMetaType::QString || b.typeId() == QMetaType::QString)
        return turkish().compare(a.toString(), b.toString()) < 0;
    return QVariant::compare(a, b) == QPartialOrdering::Less;
}

constexpr double kEmptyKey = -std::numeric_limits<double>::infinity();

// A value that orders as a number; false for a kind that has no such key.
bool numericKey(const QVariant& v, double& key)
{
    if (isEmpty(v)) {
        key = kEmptyKey;
        return true;
    }
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Double:
    case QMetaType::Float:
        key = v.toDouble();
        return true;
    case QMetaType::Bool:
        key = v.toBool() ? 1 : 0;
        return true;
    case QMetaType::QDate:
        key = double(v.toDate().toJulianDay());
        return true;
    case QMetaType::QTime:
        key = v.toTime().msecsSinceStartOfDay();
        return true;
    case QMetaType::QDateTime:
        key = double(v.toDateTime().toMSecsSinceEpoch());
        return true;
    default:
        return false;
    }
}

}  // namespace

GridRows::GridRows(QObject* parent) : QAbstractProxyModel(parent) {}

void GridRows::setSourceModel(QAbstractItemModel* source)
{
    beginResetModel();
    if (QAbstractItemModel* old = sourceModel())
        disconnect(old, nullptr, this, nullptr);
    QAbstractProxyModel::setSourceModel(source);
    sumColumns_.clear();
    if (auto* m = rows()) {
        for (int c = 0; c < m->columns().size(); ++c)
            if (m->column(c).footer == GridColumn::Footer::Sum)
                sumColumns_.push_back(c);
        connect(m, &QAbstractItemModel::modelAboutToBeReset, this, &GridRows::sourceAboutToReset);
        connect(m, &QAbstractItemModel::modelReset, this, &GridRows::sourceReset);
        connect(m, &QAbstractItemModel::dataChanged, this, &GridRows::sourceDataChanged);
        connect(m, &QAbstractItemModel::rowsInserted, this,
                [this](const QModelIndex&, int first, int last) { sourceRowsInserted(first, last); });
        connect(m, &QAbstractItemModel::rowsRemoved, this,
                [this](const QModelIndex&, int first, int last) { sourceRowsRemoved(first, last); });
        connect(m, &QAbstractItemModel::headerDataChanged, this, &QAbstractItemModel::headerDataChanged);
        connect(m, &DatasetModel::rowAboutToChange, this, &GridRows::sourceRowAboutToChange);
        connect(m, &DatasetModel::rowReread, this, &GridRows::sourceRowReread);
        // The grid deletes its model before it gives the next one: nothing of the old rows stays.
        connect(m, &QObject::destroyed, this, [this] {
            beginResetModel();
            order_.clear();
            shown_.clear();
            place_.clear();
            sumColumns_.clear();
            sums_.clear();
            announced_ = -1;
            endResetModel();
        });
    }
    sums_.assign(sumColumns_.size(), 0.0);
    rebuild();
    endResetModel();
    emit totalsChanged();
}

// ---------------------------------------------------------------- model

QModelIndex GridRows::index(int row, int column, const QModelIndex& parent) const
{
    if (parent.isValid() || row < 0 || row >= int(shown_.size()) || column < 0 || column >= columnCount())
        return {};
    return createIndex(row, column);
}

int GridRows::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(shown_.size()); }

int GridRows::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() || !rows() ? 0 : rows()->columnCount();
}

QModelIndex GridRows::mapToSource(const QModelIndex& proxyIndex) const
{
    if (!proxyIndex.isValid() || !rows() || proxyIndex.row() >= int(shown_.size()))
        return {};
    const int source = shown_[size_t(proxyIndex.row())];
    return source < 0 ? QModelIndex() : rows()->index(source, proxyIndex.column());
}

QModelIndex GridRows::mapFromSource(const QModelIndex& sourceIndex) const
{
    if (!sourceIndex.isValid() || sourceIndex.row() >= int(place_.size()))
        return {};
    const int at = place_[size_t(sourceIndex.row())];
    return at < 0 ? QModelIndex() : index(at, sourceIndex.column());
}

QVariant GridRows::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Captions stay when no row is shown (a proxy would ask its first row for them).
    if (!rows() || orientation != Qt::Horizontal)
        return {};
    return rows()->headerData(section, orientation, role);
}

// ---------------------------------------------------------------- filter

bool GridRows::matches(int sourceRow) const
{
    for (auto it = keys_.cbegin(); it != keys_.cend(); ++it)
        if (!containsFolded(rows()->displayText(sourceRow, it.key()), it.value(), scratch_))
            return false;
    return true;
}

void GridRows::setFilter(int column, const QString& text)
{
    const QString before = keys_.value(column);
    const QString key = fmt::searchKey(text);
    if (text.isEmpty()) {
        texts_.remove(column);
        keys_.remove(column);
    } else {
        texts_.insert(column, text);
        keys_.insert(column, key);
    }
    if (!rows())
        return;
    // Typing on narrows what is shown already: a row without the shorter text has no longer one.
    const bool narrowing = !before.isEmpty() && !key.isEmpty() && key.contains(before);
    relayout(
        [&] {
            std::vector<int> next;
            for (int row : narrowing ? shown_ : order_)
                if (matches(row))
                    next.push_back(row);
            setShown(std::move(next));
            sumAll();
        },
        QAbstractItemModel::NoLayoutChangeHint);
    emit totalsChanged();
}

int GridRows::nearestShown(int sourceRow) const
{
    if (shown_.empty())
        return -1;
    if (accepts(sourceRow))
        return sourceRow;
    const auto at = std::find(order_.begin(), order_.end(), sourceRow);
    if (at == order_.end())
        return shown_.front();
    for (auto it = at; it != order_.end(); ++it)
        if (accepts(*it))
            return *it;
    for (auto it = at; it != order_.begin();)
        if (accepts(*--it))
            return *it;
    return shown_.front();
}

// ---------------------------------------------------------------- sort

void GridRows::sort(int column, Qt::SortOrder order)
{
    if (!rows() || column >= columnCount())
        return;
    relayout(
        [&] {
            sortColumn_ = column < 0 ? -1 : column;
            sortOrder_ = order;
            sortOrderByKeys();
            std::vector<int> next;
            next.reserve(shown_.size());
            for (int row : order_)
                if (accepts(row))
                    next.push_back(row);
            setShown(std::move(next));
        },
        QAbstractItemModel::VerticalSortHint);
}

// The sort column is read once into one key a row: texts become their rank in the Turkish order
// (each distinct text ranked once), everything else a number. The keys are then sorted stably.
// The sorted column's values are read once into keys, and the rows sorted by those: texts by the
// keyboard's order when every text is typed from it, otherwise by the collator's ranks; dates,
// times and numbers by their value; a kind without a key by comparing the values themselves.
void GridRows::sortOrderByKeys()
{
    if (sortColumn_ < 0) {
        std::iota(order_.begin(), order_.end(), 0);
        return;
    }
    if (sortsAsText()) {
        if (rows()->column(sortColumn_).databaseOrder)
            sortByCharacterCodes();
        else if (!sortByKeyboardKeys())
            sortByNumbers(collatorRanks());
        return;
    }
    std::vector<double> keys;
    if (numericKeys(keys))
        sortByNumbers(keys);
    else
        sortByValues();
}

// A column is sorted as texts when its first value that is not empty is a text.
bool GridRows::sortsAsText() const
{
    for (int r = 0; r < int(order_.size()); ++r) {
        const QVariant v = rows()->rawValue(r, sortColumn_);
        if (!isEmpty(v))
            return v.typeId() == QMetaType::QString;
    }
    return false;
}

// Each text's key once, into one buffer; the rows sorted by their keys. False, with nothing
// sorted, when a text holds a character outside the keyboard's order.
bool GridRows::sortByKeyboardKeys()
{
    if (!KeyboardOrder::instance().usable())
        return false;
    const int n = int(order_.size());
    std::vector<char> buffer;
    buffer.reserve(size_t(n) * 64);
    std::vector<qint64> starts(size_t(n) + 1, 0);
    std::vector<bool> empty(order_.size());
    for (int r = 0; r < n; ++r) {
        const QVariant v = rows()->rawValue(r, sortColumn_);
        empty[size_t(r)] = isEmpty(v);
        if (!empty[size_t(r)] && !KeyboardOrder::instance().appendKey(v.toString(), buffer))
            return false;
        starts[size_t(r) + 1] = qint64(buffer.size());
    }
    sortByTextKeys(buffer, starts, empty);
    return true;
}

// The engine's order of a UTF8 column: UTF-8 bytes compare as the characters' codes do. A
// trailing blank does not count there ("Ali " equals "Ali"), so it does not count here either.
void GridRows::sortByCharacterCodes()
{
    const int n = int(order_.size());
    std::vector<char> buffer;
    buffer.reserve(size_t(n) * 32);
    std::vector<qint64> starts(size_t(n) + 1, 0);
    std::vector<bool> empty(order_.size());
    for (int r = 0; r < n; ++r) {
        const QVariant v = rows()->rawValue(r, sortColumn_);
        empty[size_t(r)] = isEmpty(v);
        if (!empty[size_t(r)]) {
            const QByteArray bytes = v.toString().toUtf8();
            qsizetype size = bytes.size();
            while (size > 0 && bytes[size - 1] == ' ')
                --size;
            buffer.insert(buffer.end(), bytes.constData(), bytes.constData() + size);
        }
        starts[size_t(r) + 1] = qint64(buffer.size());
    }
    sortByTextKeys(buffer, starts, empty);
}

// Each row's place among the column's distinct texts in the collator's order (equal texts share
// it, empty ones go first): each distinct text is given to the collator once.
std::vector<double> GridRows::collatorRanks() const
{
    const int n = int(order_.size());
    QHash<QString, int> ids;
    std::vector<QString> distinct;
    std::vector<int> idOf(size_t(n), -1);
    for (int r = 0; r < n; ++r) {
        const QVariant v = rows()->rawValue(r, sortColumn_);
        if (isEmpty(v))
            continue;
        const QString s = v.toString();
        auto it = ids.constFind(s);
        if (it == ids.constEnd()) {
            it = ids.insert(s, int(distinct.size()));
            distinct.push_back(s);
        }
        idOf[size_t(r)] = *it;
    }
    ids.clear();
    std::vector<QCollatorSortKey> sortKeys;
    sortKeys.reserve(distinct.size());
    for (const QString& s : distinct)
        sortKeys.push_back(turkish().sortKey(s));
    distinct.clear();
    std::vector<int> byText(sortKeys.size());
    std::iota(byText.begin(), byText.end(), 0);
    std::sort(byText.begin(), byText.end(), [&](int a, int b) { return sortKeys[size_t(a)].compare(sortKeys[size_t(b)]) < 0; });
    std::vector<double> rank(sortKeys.size());
    double next = 0;
    for (size_t i = 0; i < byText.size(); ++i) {
        if (i > 0 && sortKeys[size_t(byText[i - 1])].compare(sortKeys[size_t(byText[i])]) != 0)
            ++next;
        rank[size_t(byText[i])] = next;
    }
    std::vector<double> keys(size_t(n), kEmptyKey);
    for (int r = 0; r < n; ++r)
        if (idOf[size_t(r)] >= 0)
            keys[size_t(r)] = rank[size_t(idOf[size_t(r)])];
    return keys;
}

// Every row's value as a number; false as soon as one is of a kind that has no such key.
bool GridRows::numericKeys(std::vector<double>& keys) const
{
    keys.assign(order_.size(), kEmptyKey);
    for (int r = 0; r < int(order_.size()); ++r)
        if (!numericKey(rows()->rawValue(r, sortColumn_), keys[size_t(r)]))
            return false;
    return true;
}

// Keys beside their rows, in the order shown now: the sort reads memory in a row.
void GridRows::sortByNumbers(const std::vector<double>& keys)
{
    const bool ascending = sortOrder_ == Qt::AscendingOrder;
    std::vector<std::pair<double, int>> keyed(order_.size());
    for (size_t i = 0; i < order_.size(); ++i)
        keyed[i] = {keys[size_t(order_[i])], order_[i]};
    std::stable_sort(keyed.begin(), keyed.end(), [&](const auto& a, const auto& b) {
        return ascending ? a.first < b.first : b.first < a.first;
    });
    for (size_t i = 0; i < order_.size(); ++i)
        order_[i] = keyed[i].second;
}

// A kind without a key (a picture): each value read once all the same, compared as values.
void GridRows::sortByValues()
{
    const bool ascending = sortOrder_ == Qt::AscendingOrder;
    std::vector<QVariant> values(order_.size());
    for (int r = 0; r < int(order_.size()); ++r)
        values[size_t(r)] = rows()->rawValue(r, sortColumn_);
    std::stable_sort(order_.begin(), order_.end(), [&](int a, int b) {
        return ascending ? lessValue(values[size_t(a)], values[size_t(b)]) : lessValue(values[size_t(b)], values[size_t(a)]);
    });
}

// Texts by their keys. Most keys of a column begin alike ("Müşteri ..."): the eight bytes after
// what all of them share are packed into a number kept beside the row, so the sort mostly
// compares numbers lying side by side; only equal numbers look at the rest of the keys.
void GridRows::sortByTextKeys(const std::vector<char>& buffer, const std::vector<qint64>& starts, const std::vector<bool>& empty)
{
    auto key = [&](int r) {
        return std::string_view(buffer.data() + starts[size_t(r)], size_t(starts[size_t(r) + 1] - starts[size_t(r)]));
    };
    size_t shared = std::string_view::npos;
    int first = -1;
    for (int r = 0; r < int(empty.size()); ++r) {
        if (empty[size_t(r)])
            continue;
        if (first < 0) {
            first = r;
            shared = key(r).size();
            continue;
        }
        const std::string_view a = key(first), b = key(r);
        size_t same = 0;
        const size_t most = std::min({shared, a.size(), b.size()});
        while (same < most && a[same] == b[same])
            ++same;
        shared = same;
    }
    if (first < 0)
        shared = 0;
    struct Entry {
        quint64 head;  // the eight bytes after the shared beginning, the first one highest
        int row;
        bool empty;
    };
    std::vector<Entry> entries(order_.size());
    for (size_t i = 0; i < order_.size(); ++i) {
        const int r = order_[i];
        quint64 head = 0;
        if (!empty[size_t(r)]) {
            const std::string_view k = key(r);
            for (size_t j = 0; j < 8; ++j)
                head = (head << 8) | (shared + j < k.size() ? quint8(k[shared + j]) : 0);
        }
        entries[i] = {head, r, empty[size_t(r)]};
    }
    auto less = [&](const Entry& a, const Entry& b) {
        if (a.empty || b.empty)
            return a.empty && !b.empty;
        if (a.head != b.head)
            return a.head < b.head;
        return key(a.row).substr(shared) < key(b.row).substr(shared);
    };
    const bool ascending = sortOrder_ == Qt::AscendingOrder;
    std::stable_sort(entries.begin(), entries.end(), [&](const Entry& a, const Entry& b) { return ascending ? less(a, b) : less(b, a); });
    for (size_t i = 0; i < order_.size(); ++i)
        order_[i] = entries[i].row;
}

// Where a row not yet in the order belongs: after the rows it does not sort before; in the
// dataset's order when nothing is sorted.
int GridRows::orderPlace(int sourceRow) const
{
    if (sortColumn_ < 0)
        return int(std::lower_bound(order_.begin(), order_.end(), sourceRow) - order_.begin());
    const bool ascending = sortOrder_ == Qt::AscendingOrder;
    const QVariant value = rows()->rawValue(sourceRow, sortColumn_);
    return int(std::upper_bound(order_.begin(), order_.end(), sourceRow,
                                [&](int, int existing) {
                                    const QVariant other = rows()->rawValue(existing, sortColumn_);
                                    return ascending ? lessValue(value, other) : lessValue(other, value);
                                })
               - order_.begin());
}

// ---------------------------------------------------------------- layout

void GridRows::rebuild()
{
    const int n = rows() ? rows()->rowCount() : 0;
    order_.resize(size_t(n));
    std::iota(order_.begin(), order_.end(), 0);
    if (sortColumn_ >= 0 && sortColumn_ < columnCount())
        sortOrderByKeys();
    std::vector<int> next;
    if (keys_.isEmpty()) {
        next = order_;
    } else {
        for (int row : order_)
            if (matches(row))
                next.push_back(row);
    }
    setShown(std::move(next));
    sumAll();
    announced_ = -1;
}

void GridRows::setShown(std::vector<int> shown)
{
    shown_ = std::move(shown);
    renumberPlaces();
}

void GridRows::renumberPlaces()
{
    place_.assign(rows() ? size_t(rows()->rowCount()) : 0, -1);
    for (size_t i = 0; i < shown_.size(); ++i)
        if (shown_[i] >= 0)
            place_[size_t(shown_[i])] = int(i);
}

// Rows keep their selection and the current cell through a filter or a sort: each persistent
// index follows its dataset row, or is dropped when that row is no longer shown.
template <class Change>
void GridRows::relayout(Change change, QAbstractItemModel::LayoutChangeHint hint)
{
    emit layoutAboutToBeChanged({}, hint);
    const QModelIndexList from = persistentIndexList();
    std::vector<std::pair<int, int>> cells;
    cells.reserve(size_t(from.size()));
    for (const QModelIndex& i : from)
        cells.push_back({i.isValid() && i.row() < int(shown_.size()) ? shown_[size_t(i.row())] : -1, i.column()});
    change();
    QModelIndexList to;
    to.reserve(from.size());
    for (auto [row, column] : cells) {
        const int at = row >= 0 && row < int(place_.size()) ? place_[size_t(row)] : -1;
        to << (at >= 0 ? index(at, column) : QModelIndex());
    }
    changePersistentIndexList(from, to);
    emit layoutChanged({}, hint);
}

// ---------------------------------------------------------------- totals

double GridRows::sum(int column) const
{
    for (size_t k = 0; k < sumColumns_.size(); ++k)
        if (sumColumns_[k] == column)
            return sums_[k];
    return 0;
}

void GridRows::sumAll()
{
    sums_.assign(sumColumns_.size(), 0.0);
    for (size_t k = 0; k < sumColumns_.size(); ++k) {
        double total = 0;
        for (int row : shown_)
            total += rows()->rawValue(row, sumColumns_[k]).toDouble();
        sums_[k] = total;
    }
}

void GridRows::addTotals(int sourceRow, double sign)
{
    for (size_t k = 0; k < sumColumns_.size(); ++k)
        sums_[k] += sign * rows()->rawValue(sourceRow, sumColumns_[k]).toDouble();
}

// ---------------------------------------------------------------- following the dataset

void GridRows::sourceAboutToReset() { beginResetModel(); }

void GridRows::sourceReset()
{
    rebuild();
    endResetModel();
    emit totalsChanged();
}

// A changed row's old values left the totals when the dataset announced the change; its new
// ones come in now. A change nobody announced is summed again from all shown rows. A changed row
// keeps its place: an edit never makes the row under the cursor jump away.
void GridRows::sourceDataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight)
{
    const int first = topLeft.row(), last = bottomRight.row();
    if (first == last && first == announced_) {
        if (announcedShown_ && accepts(first))
            addTotals(first, 1);
    } else {
        for (int r = first; r <= last; ++r) {
            if (accepts(r)) {
                sumAll();
                break;
            }
        }
    }
    announced_ = -1;
    int low = -1, high = -1;
    for (int r = first; r <= last; ++r) {
        if (!accepts(r))
            continue;
        const int at = place_[size_t(r)];
        low = low < 0 ? at : std::min(low, at);
        high = std::max(high, at);
    }
    if (low >= 0)
        emit dataChanged(index(low, topLeft.column()), index(high, bottomRight.column()));
    emit totalsChanged();
}

void GridRows::sourceRowAboutToChange(int row)
{
    if (announced_ >= 0)
        sumAll();  // the change announced before never came: start from what the rows hold
    announced_ = row;
    announcedShown_ = accepts(row);
    if (announcedShown_)
        addTotals(row, -1);
}

void GridRows::sourceRowsInserted(int first, int last)
{
    const int count = last - first + 1;
    for (int& r : order_)
        if (r >= first)
            r += count;
    for (int& r : shown_)
        if (r >= first)
            r += count;
    place_.insert(place_.begin() + first, size_t(count), -1);
    for (int row = first; row <= last; ++row) {
        // Among the rows by their place in the dataset, as a list that is not kept sorted takes
        // a new row: an appended one goes last. A row the dataset read again by its key is put
        // in its sorted place afterwards (sourceRowReread).
        int low = 0, high = int(order_.size()) - 1;
        while (low <= high) {
            const int middle = (low + high) / 2;
            if (row < order_[size_t(middle)])
                high = middle - 1;
            else
                low = middle + 1;
        }
        const int at = low;
        order_.insert(order_.begin() + at, row);
        if (!matches(row))
            continue;
        int shownAt = 0;
        for (int j = at - 1; j >= 0; --j) {
            const int p = place_[size_t(order_[size_t(j)])];
            if (p >= 0) {
                shownAt = p + 1;
                break;
            }
        }
        beginInsertRows({}, shownAt, shownAt);
        shown_.insert(shown_.begin() + shownAt, row);
        renumberPlaces();
        endInsertRows();
        addTotals(row, 1);
    }
    renumberPlaces();
    emit totalsChanged();
}

void GridRows::sourceRowsRemoved(int first, int last)
{
    const int count = last - first + 1;
    const bool announced = count == 1 && announced_ == first;
    bool unannounced = false;
    announced_ = -1;
    order_.erase(std::remove_if(order_.begin(), order_.end(), [&](int r) { return r >= first && r <= last; }), order_.end());
    for (int& r : order_)
        if (r > last)
            r -= count;
    std::vector<int> gone;  // places in shown_, last first
    for (size_t i = shown_.size(); i-- > 0;) {
        int& r = shown_[i];
        if (r >= first && r <= last) {
            r = -1;
            gone.push_back(int(i));
            unannounced = unannounced || !announced;
        } else if (r > last) {
            r -= count;
        }
    }
    renumberPlaces();
    for (int at : gone) {
        beginRemoveRows({}, at, at);
        shown_.erase(shown_.begin() + at);
        renumberPlaces();
        endRemoveRows();
    }
    if (unannounced)
        sumAll();
    emit totalsChanged();
}

// A row read again may now belong elsewhere in the order, or no longer pass the filter, or pass
// it now: it moves, leaves or comes in, and the totals follow that row alone.
void GridRows::sourceRowReread(int row)
{
    if (row < 0 || row >= int(place_.size()))
        return;
    const bool wasShown = accepts(row);
    const bool nowShown = matches(row);
    const int from = wasShown ? place_[size_t(row)] : -1;
    int at = int(std::find(order_.begin(), order_.end(), row) - order_.begin());
    if (sortColumn_ >= 0) {
        order_.erase(order_.begin() + at);
        at = orderPlace(row);
        order_.insert(order_.begin() + at, row);
    }
    // Its place among the shown rows: after the nearest shown row before it in the order.
    int to = 0;
    for (int j = at - 1; j >= 0; --j) {
        const int before = order_[size_t(j)];
        if (accepts(before)) {
            to = place_[size_t(before)] + (wasShown && place_[size_t(before)] > from ? 0 : 1);
            break;
        }
    }
    auto takeOut = [&] {
        shown_.erase(shown_.begin() + from);
        place_[size_t(row)] = -1;
    };
    auto putIn = [&] { shown_.insert(shown_.begin() + to, row); };
    // Only the places between the old and the new one change.
    auto renumber = [&](int low, int high) {
        for (int i = std::max(0, low); i <= std::min(high, int(shown_.size()) - 1); ++i)
            place_[size_t(shown_[size_t(i)])] = i;
    };
    if (wasShown && nowShown) {
        if (from != to) {
            beginMoveRows({}, from, from, {}, to > from ? to + 1 : to);
            takeOut();
            putIn();
            renumber(std::min(from, to), std::max(from, to));
            endMoveRows();
        }
    } else if (wasShown) {
        addTotals(row, -1);
        beginRemoveRows({}, from, from);
        takeOut();
        renumber(from, int(shown_.size()) - 1);
        endRemoveRows();
    } else if (nowShown) {
        beginInsertRows({}, to, to);
        putIn();
        renumber(to, int(shown_.size()) - 1);
        endInsertRows();
        addTotals(row, 1);
    }
    emit totalsChanged();
}
