#include "XlsWriter.h"

#include "Firebird.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QSaveFile>
#include <QTemporaryFile>
#include <QTime>
#include <algorithm>
#include <cstring>
#include <vector>

#ifdef Q_OS_LINUX
#include <unistd.h>
#endif

namespace xls {

namespace {

// ---------------------------------------------------------------- little-endian output

class Bytes {
public:
    void u8(quint8 v) { data.append(char(v)); }
    void u16(quint16 v)
    {
        const char b[2] = {char(v & 0xFF), char(v >> 8)};
        data.append(b, 2);
    }
    void u32(quint32 v)
    {
        const char b[4] = {char(v & 0xFF), char((v >> 8) & 0xFF), char((v >> 16) & 0xFF), char(v >> 24)};
        data.append(b, 4);
    }
    void f64(double v)
    {
        char b[8];
        std::memcpy(b, &v, 8);  // the format is little-endian, as is every machine we build for
        data.append(b, 8);
    }
    void utf16(const QString& s) { data.append(reinterpret_cast<const char*>(s.utf16()), s.size() * 2); }
    void bytes(const QByteArray& b) { data.append(b); }
    int size() const { return int(data.size()); }
    void put32(int at, quint32 v)
    {
        for (int i = 0; i < 4; ++i)
            data[at + i] = char((v >> (8 * i)) & 0xFF);
    }

    QByteArray data;
};

// A BIFF record: 2-byte type, 2-byte length, body.
void record(Bytes& out, quint16 type, const Bytes& body)
{
    out.u16(type);
    out.u16(quint16(body.size()));
    out.bytes(body.data);
}

// ---------------------------------------------------------------- workbook globals

enum Xf : quint16 { XfGeneral = 15, XfDate = 16, XfHeader = 17, XfTime = 18, XfDateTime = 19 };
constexpr quint16 kDateFormat = 164, kTimeFormat = 165, kDateTimeFormat = 166;

void bof(Bytes& out, quint16 kind)
{
    Bytes b;
    b.u16(0x0600);  // BIFF8
    b.u16(kind);    // 0x0005 workbook globals, 0x0010 worksheet
    b.u16(0x0DBB);
    b.u16(0x07CC);
    b.u32(0);
    b.u32(0x00000006);
    record(out, 0x0809, b);
}

void font(Bytes& out, bool bold)
{
    Bytes b;
    b.u16(200);  // 10 pt in twips
    b.u16(0);
    b.u16(0x7FFF);
    b.u16(bold ? 700 : 400);
    b.u16(0);
    b.u8(0);
    b.u8(0);
    b.u8(0);
    b.u8(0);
    const QString name = QStringLiteral("Arial");
    b.u8(quint8(name.size()));
    b.u8(1);  // UTF-16
    b.utf16(name);
    record(out, 0x0031, b);
}

void format(Bytes& out, quint16 index, const QString& text)
{
    Bytes b;
    b.u16(index);
    b.u16(quint16(text.size()));
    b.u8(1);
    b.utf16(text);
    record(out, 0x041E, b);
}

void xf(Bytes& out, quint16 fontIndex, quint16 formatIndex, bool style)
{
    Bytes b;
    b.u16(fontIndex);
    b.u16(formatIndex);
    b.u16(style ? 0xFFF5 : 0x0001);  // style XF (parent 0xFFF) or locked cell XF (parent 0)
    b.u8(0x20);                      // bottom-aligned
    b.u8(0);
    b.u8(0);
    b.u8(style ? 0x00 : 0xF8);       // a cell XF brings its own number format, font and the rest
    b.u32(0);
    b.u32(0);
    b.u16(0x20C0);
    record(out, 0x00E0, b);
}

void globals(Bytes& out, const std::vector<QString>& sheetNames, std::vector<int>& boundSheetOffsets)
{
    bof(out, 0x0005);
    {
        Bytes b;
        b.u16(1200);  // UTF-16
        record(out, 0x0042, b);
    }
    {
        Bytes b;
        for (quint16 v : {0, 0, 0x25BC, 0x1338, 0x0038, 0, 0, 1, 0x0258})
            b.u16(v);
        record(out, 0x003D, b);
    }
    for (int i = 0; i < 4; ++i)
        font(out, false);
    font(out, true);  // index 5: index 4 is never used
    format(out, kDateFormat, QStringLiteral("dd.mm.yyyy"));
    format(out, kTimeFormat, QStringLiteral("hh:mm"));
    format(out, kDateTimeFormat, QStringLiteral("dd.mm.yyyy hh:mm"));
    for (int i = 0; i < 15; ++i)
        xf(out, 0, 0, true);
    xf(out, 0, 0, false);                // 15 general
    xf(out, 0, kDateFormat, false);      // 16 date
    xf(out, 5, 0, false);                // 17 bold caption
    xf(out, 0, kTimeFormat, false);      // 18 time
    xf(out, 0, kDateTimeFormat, false);  // 19 date and time
    {
        Bytes b;
        b.u16(0x8000);  // built-in style "Normal" on XF 0
        b.u8(0);
        b.u8(0xFF);
        record(out, 0x0293, b);
    }
    for (const QString& name : sheetNames) {
        boundSheetOffsets.push_back(out.size() + 4);
        Bytes b;
        b.u32(0);  // patched once the sheet's position is known
        b.u16(0);
        b.u8(quint8(name.size()));
        b.u8(1);
        b.utf16(name);
        record(out, 0x0085, b);
    }
}

// ---------------------------------------------------------------- buffered output

// Output that knows how far it has come. The workbook goes to the file through one of these as
// it is made; only a buffer of it is ever in memory.
class Sink {
public:
    Sink(QIODevice& device, const QString& name) : device_(device), name_(name), buffer_(size_t(kBuffer)) {}

    void write(const char* data, qint64 size)
    {
        written_ += size;
        if (used_ + size > kBuffer)
            flush();
        if (size >= kBuffer) {
            put(data, size);
        } else {
            std::memcpy(buffer_.data() + used_, data, size_t(size));
            used_ += size;
        }
    }
    void write(const QByteArray& bytes) { write(bytes.constData(), bytes.size()); }
    void write(const Bytes& bytes) { write(bytes.data); }
    qint64 position() const { return written_; }
    // What was written to the device past this output (flushed first).
    void advance(qint64 size) { written_ += size; }

    void flush()
    {
        if (used_ > 0)
            put(buffer_.data(), used_);
        used_ = 0;
    }

private:
    static constexpr qint64 kBuffer = 1 << 16;

    void put(const char* data, qint64 size)
    {
        if (device_.write(data, size) != size)
            throw err::FileError(QStringLiteral("Dosya yazılamadı: %1 (%2)").arg(name_, device_.errorString()));
    }

    QIODevice& device_;
    QString name_;
    std::vector<char> buffer_;  // a plain copy of each record: the cells are many and small
    qint64 used_ = 0;
    qint64 written_ = 0;
};

// Bytes to be written over what already stands at a position of the workbook stream, once the
// value is known (the sheets' positions, the count of strings).
struct Patch {
    qint64 position;
    QByteArray bytes;
};

QByteArray le32(quint32 v)
{
    Bytes b;
    b.u32(v);
    return b.data;
}

// ---------------------------------------------------------------- shared strings

// The shared string table, split over CONTINUE records as BIFF8 demands, with its EXTSST index.
// It must stand before the sheets, so it is written straight into the stream while the sheets
// wait in their spool. Each distinct text is stored once (but for the columns of new texts, see
// Column); the table keeps no text itself: a text seen again is compared with the cell it first
// came from, read again from the caller when it is no longer kept.
class StringTable {
public:
    StringTable(Sink& out, int columns, std::function<QString(quint64 origin)> textAt)
        : out_(out), textAt_(std::move(textAt)), columns_(size_t(columns))
    {
        recordStart_ = out_.position();
        recordStarts_.push_back(quint32(recordStart_));
        body_.data.reserve(4 + kMaxBody);  // one record's room, kept from record to record
        body_.u32(0);  // every reference and the distinct count: known at the end
        body_.u32(0);
    }

    // The index of `s` in the table; `origin` says where to read it again, `column` where it
    // stands (-1 for a caption).
    quint32 add(const QString& s, quint64 origin, int column)
    {
        ++total_;
        Column* seen = column >= 0 ? &columns_[size_t(column)] : nullptr;
        if (seen && !seen->listed)
            return fresh(s, origin);
        // The same text object again (a name the rows share, a status word): no hash, no compare.
        // The entry holds the text, so its characters cannot be freed and another text come to lie there.
        Shared& shared = shared_[(quintptr(s.constData()) >> 4) % kShared];
        if (shared.text.constData() == s.constData() && shared.text.size() == s.size()) {
            if (seen)
                seen->note(true);
            return shared.index;
        }
        const quint32 known = quint32(hashes_.size());
        const quint32 found = lookUp(s, origin);
        if (seen)
            seen->note(found < known);
        shared = {s, found};
        return found;
    }

private:
    // Whether a column's texts come again. A column of which a few thousand texts in a row were
    // all new (a number, a name per row, or a copy of such a column) most likely goes on so: from
    // then on its texts are stored without a look-up and kept out of the look-up table, which stays
    // small enough for the texts that do come again (a phone number, an address) to be found fast.
    // Should such a text come again after all, it is stored again: the workbook reads the same.
    struct Column {
        quint32 texts = 0;
        quint32 repeats = 0;
        bool listed = true;
        void note(bool repeated)
        {
            repeats += repeated ? 1 : 0;
            if (++texts < kTrial)
                return;
            listed = repeats > 0;
            texts = repeats = 0;
        }
    };
    static constexpr quint32 kTrial = 4096;

    // A text of a column of new texts: its own entry, found by no look-up.
    quint32 fresh(const QString& s, quint64 origin)
    {
        const quint32 index = quint32(hashes_.size());
        hashes_.push_back(0);
        origins_.push_back(origin);
        kept_.push_back(kUnlisted);
        append(s);
        return index;
    }

    quint32 lookUp(const QString& s, quint64 origin)
    {
        if (listed_ * 2 >= slots_.size())
            grow();
        const size_t h = qHash(s);
        const quint32 tag = quint32(h ^ (h >> 32));
        const size_t mask = slots_.size() - 1;
        size_t at = tag & mask;
        for (; slots_[at].index != 0; at = (at + 1) & mask) {
            const quint32 index = slots_[at].index - 1;
            if (slots_[at].tag == tag && sameText(index, s))
                return index;
        }
        const quint32 index = quint32(hashes_.size());
        slots_[at] = {tag, index + 1};
        hashes_.push_back(tag);
        origins_.push_back(origin);
        kept_.push_back(quint32(listed_++ % kCache));
        remember(index, s);
        append(s);
        return index;
    }

public:
    // Room for every text the workbook can hold, set aside at once: the lists then never move,
    // and only the part that texts fill takes memory, so the peak is not an old and a new copy.
    void reserve(size_t texts)
    {
        positions_.reserve(texts);
        hashes_.reserve(texts);
        origins_.reserve(texts);
        kept_.reserve(texts);
    }

    // Closes the last record and writes the index. The counts go into the first record, now or,
    // when it is already out, through `patches`.
    void finish(std::vector<Patch>& patches)
    {
        const quint32 unique = quint32(hashes_.size());
        if (recordStarts_.size() == 1) {
            body_.put32(0, total_);
            body_.put32(4, unique);
        } else {
            patches.push_back({recordStarts_.front() + 4, le32(total_) + le32(unique)});
        }
        writeRecord();
        const size_t perBucket = std::max<size_t>(8, (unique + 127) / 128);
        Bytes ext;
        ext.u16(quint16(perBucket));
        for (size_t i = 0; i < unique; i += perBucket) {
            const quint32 position = positions_[i];
            const quint32 start = *(std::upper_bound(recordStarts_.begin(), recordStarts_.end(), position) - 1);
            ext.u32(position);
            ext.u16(quint16(position - start));
            ext.u16(0);
        }
        Bytes out;
        record(out, 0x00FF, ext);
        out_.write(out);
    }

private:
    static constexpr int kMaxBody = 8224;
    // Texts kept by their index, so a repeated text is seldom read again to be compared: a column
    // of a few ten thousand distinct phone numbers stays here, at a few megabytes.
    static constexpr size_t kCache = 65536;

    struct Cached {
        quint32 index = quint32(-1);
        QString text;
    };
    static constexpr size_t kShared = 1024;
    struct Shared {
        QString text;
        quint32 index = 0;
    };

    void append(const QString& s)
    {
        // The 3-byte string header never splits; start a new record when it would not fit.
        if (body_.size() + 3 + 2 > kMaxBody)
            nextRecord();
        positions_.push_back(quint32(recordStart_ + 4 + body_.size()));
        const char head[3] = {char(s.size() & 0xFF), char(s.size() >> 8), 1};  // length, UTF-16
        body_.data.append(head, 3);
        int at = 0;
        while (at < s.size()) {
            const int room = (kMaxBody - body_.size()) / 2;
            const int take = std::min(room, int(s.size()) - at);
            body_.data.append(reinterpret_cast<const char*>(s.utf16() + at), take * 2);
            at += take;
            if (at < s.size()) {
                nextRecord();
                body_.u8(1);  // a continued string repeats its option byte
            }
        }
    }

    void writeRecord()
    {
        Bytes head;
        head.u16(type_);
        head.u16(quint16(body_.size()));
        out_.write(head);
        out_.write(body_);
        body_.data.resize(0);
    }

    void nextRecord()
    {
        writeRecord();
        type_ = 0x003C;
        recordStart_ = out_.position();
        recordStarts_.push_back(quint32(recordStart_));
    }

    bool sameText(quint32 index, const QString& s)
    {
        Cached& c = cache_[kept_[index]];
        if (c.index != index)
            remember(index, textAt_(origins_[index]));
        return c.text == s;
    }

    void remember(quint32 index, const QString& s)
    {
        Cached& c = cache_[kept_[index]];
        c.index = index;
        c.text = s;
    }

    // An open-addressed table of the texts' indexes keeps the look-up in flat arrays; each slot
    // carries its text's hash beside the index, so passing over another text costs no second read.
    struct Slot {
        quint32 tag = 0;
        quint32 index = 0;  // index + 1, 0 when empty
    };
    void grow()
    {
        slots_.assign(std::max<size_t>(1024, slots_.size() * 2), Slot());
        const size_t mask = slots_.size() - 1;
        for (quint32 index = 0; index < hashes_.size(); ++index) {
            if (kept_[index] == kUnlisted)
                continue;
            size_t at = hashes_[index] & mask;
            while (slots_[at].index != 0)
                at = (at + 1) & mask;
            slots_[at] = {hashes_[index], index + 1};
        }
    }

    Sink& out_;
    std::function<QString(quint64)> textAt_;
    Bytes body_;  // the record being filled
    quint16 type_ = 0x00FC;
    qint64 recordStart_ = 0;
    std::vector<quint32> recordStarts_;  // stream position of each record
    std::vector<quint32> positions_;     // stream position of each distinct text
    std::vector<quint32> hashes_;
    std::vector<quint64> origins_;
    // Where in the cache each text is kept, in the order they were listed; kUnlisted for a text
    // stored without a look-up.
    static constexpr quint32 kUnlisted = quint32(-1);
    std::vector<quint32> kept_;
    size_t listed_ = 0;
    std::vector<Column> columns_;
    std::vector<Slot> slots_;
    std::vector<Cached> cache_ = std::vector<Cached>(kCache);
    std::vector<Shared> shared_ = std::vector<Shared>(kShared);
    quint32 total_ = 0;
};

// ---------------------------------------------------------------- compound document

constexpr quint32 kFree = 0xFFFFFFFF, kEnd = 0xFFFFFFFE, kFatSector = 0xFFFFFFFD, kDifatSector = 0xFFFFFFFC;
constexpr int kSector = 512;

// Where everything of the compound document lies: the stream's sectors first, then the
// directory, the allocation table and, for large streams, its extension (DIFAT).
struct Layout {
    quint32 streamSize = 0;
    int streamSectors = 0;
    int fatSectors = 1;
    int difatSectors = 0;
    quint32 dirSector() const { return quint32(streamSectors); }
    quint32 firstFat() const { return dirSector() + 1; }
    quint32 firstDifat() const { return firstFat() + quint32(fatSectors); }
};

Layout layoutFor(qint64 size)
{
    Layout l;
    // Streams below 4096 bytes would belong in the mini stream; padding keeps one layout.
    const qint64 padded = std::max<qint64>(size, 4096);
    l.streamSize = quint32(padded);
    l.streamSectors = int((padded + kSector - 1) / kSector);
    // The table's own sectors are in the table: grow it until it covers itself.
    for (;;) {
        const int total = l.streamSectors + 1 + l.fatSectors + l.difatSectors;
        const int needFat = (total + 127) / 128;
        const int needDifat = needFat > 109 ? (needFat - 109 + 126) / 127 : 0;
        if (needFat == l.fatSectors && needDifat == l.difatSectors)
            break;
        l.fatSectors = needFat;
        l.difatSectors = needDifat;
    }
    return l;
}

Bytes allocationTable(const Layout& l)
{
    Bytes fat;
    for (int i = 0; i < l.streamSectors; ++i)
        fat.u32(i + 1 < l.streamSectors ? quint32(i + 1) : kEnd);
    fat.u32(kEnd);  // directory
    for (int i = 0; i < l.fatSectors; ++i)
        fat.u32(kFatSector);
    for (int i = 0; i < l.difatSectors; ++i)
        fat.u32(kDifatSector);
    while (fat.size() < l.fatSectors * kSector)
        fat.u32(kFree);
    return fat;
}

Bytes documentHeader(const Layout& l)
{
    Bytes header;
    header.bytes(QByteArray::fromHex("D0CF11E0A1B11AE1"));
    header.bytes(QByteArray(16, '\0'));
    header.u16(0x003E);
    header.u16(0x0003);
    header.u16(0xFFFE);
    header.u16(9);
    header.u16(6);
    header.bytes(QByteArray(6, '\0'));
    header.u32(0);
    header.u32(quint32(l.fatSectors));
    header.u32(l.dirSector());
    header.u32(0);
    header.u32(4096);
    header.u32(kEnd);
    header.u32(0);
    header.u32(l.difatSectors ? l.firstDifat() : kEnd);
    header.u32(quint32(l.difatSectors));
    for (int i = 0; i < 109; ++i)
        header.u32(i < l.fatSectors ? l.firstFat() + quint32(i) : kFree);
    return header;
}

// The allocation table's sectors beyond the 109 the header lists, 127 to a sector, chained.
Bytes difatSectors(const Layout& l)
{
    Bytes difat;
    for (int d = 0; d < l.difatSectors; ++d) {
        for (int i = 0; i < 127; ++i) {
            const int fatIndex = 109 + d * 127 + i;
            difat.u32(fatIndex < l.fatSectors ? l.firstFat() + quint32(fatIndex) : kFree);
        }
        difat.u32(d + 1 < l.difatSectors ? l.firstDifat() + quint32(d + 1) : kEnd);
    }
    return difat;
}

void directoryEntry(Bytes& dir, const QString& name, quint8 type, quint32 child, quint32 start, quint32 size)
{
    const int at = dir.size();
    dir.utf16(name);
    dir.u16(0);
    dir.bytes(QByteArray(64 - (dir.size() - at), '\0'));
    dir.u16(quint16(name.isEmpty() ? 0 : (name.size() + 1) * 2));
    dir.u8(type);
    dir.u8(1);  // black
    dir.u32(kFree);
    dir.u32(kFree);
    dir.u32(child);
    dir.bytes(QByteArray(16 + 4 + 16, '\0'));
    dir.u32(start);
    dir.u32(size);
    dir.u32(0);
}

// One sector of four entries: the root, the "Workbook" stream and two unused.
Bytes directory(quint32 streamSize)
{
    Bytes dir;
    directoryEntry(dir, QStringLiteral("Root Entry"), 5, 1, kEnd, 0);
    directoryEntry(dir, QStringLiteral("Workbook"), 2, kFree, 0, streamSize);
    directoryEntry(dir, QString(), 0, kFree, kFree, 0);
    directoryEntry(dir, QString(), 0, kFree, kFree, 0);
    return dir;
}

// Writes the compound document holding one "Workbook" stream, given as consecutive parts so the
// large sheets are written where they lie instead of being copied into one buffer first.

// ---------------------------------------------------------------- cells

double excelDay(const QDate& d) { return double(d.toJulianDay() - QDate(1899, 12, 30).toJulianDay()); }
double dayFraction(const QTime& t) { return t.msecsSinceStartOfDay() / 86400000.0; }

// What a text cell stores of its value.
QString cellText(const QVariant& v)
{
    if (v.typeId() == QMetaType::QString) {  // the common case, without a converted copy
        const QString& text = *static_cast<const QString*>(v.constData());
        return text.size() <= 32767 ? text : text.left(32767);
    }
    return v.toString().left(32767);
}

// Writes one sheet's cell records straight into the sheets' spool: no buffer per cell.
class SheetWriter {
public:
    SheetWriter(Sink& out, StringTable& strings) : out_(out), strings_(strings) {}

    void text(int r, int c, const QString& value, quint16 style, quint64 origin)
    {
        const quint32 index = strings_.add(value, origin, style == XfHeader ? -1 : c);  // a caption: no column's text
        cellRecord(0x00FD, r, c, style, &index, 4);
    }
    void number(int r, int c, double value, quint16 style) { cellRecord(0x0203, r, c, style, &value, 8); }

    // Numbers as numbers, dates and times as day numbers with their display format, anything
    // else as text; NULL and empty text leave the cell out.
    void value(int r, int c, const QVariant& v, quint64 origin)
    {
        // The kinds a board mostly holds are taken as they are held, without a conversion.
        const int type = v.typeId();
        if (type == QMetaType::QString) {  // a NULL text is empty, and left out as such
            const QString& s = *static_cast<const QString*>(v.constData());
            if (s.size() <= 32767) {
                if (!s.isEmpty())
                    text(r, c, s, XfGeneral, origin);
                return;
            }
        }
        if (v.isNull() || !v.isValid())
            return;
        switch (type) {
        case QMetaType::Double:
            number(r, c, *static_cast<const double*>(v.constData()), XfGeneral);
            return;
        case QMetaType::Int:
            number(r, c, *static_cast<const int*>(v.constData()), XfGeneral);
            return;
        case QMetaType::QDate:
            number(r, c, excelDay(*static_cast<const QDate*>(v.constData())), XfDate);
            return;
        case QMetaType::QTime:
            number(r, c, dayFraction(*static_cast<const QTime*>(v.constData())), XfTime);
            return;
        case QMetaType::QDateTime: {
            const QDateTime& dt = *static_cast<const QDateTime*>(v.constData());
            number(r, c, excelDay(dt.date()) + dayFraction(dt.time()), XfDateTime);
            return;
        }
        default:
            break;
        }
        if (db::isNumeric(v)) {
            number(r, c, v.toDouble(), XfGeneral);
            return;
        }
        const QString s = cellText(v);
        if (!s.isEmpty())
            text(r, c, s, XfGeneral, origin);
    }

private:
    void cellRecord(quint16 type, int r, int c, quint16 style, const void* value, int size)
    {
        unsigned char b[18];
        const quint16 head[5] = {type, quint16(6 + size), quint16(r), quint16(c), style};
        std::memcpy(b, head, sizeof head);  // little-endian, as BIFF is
        std::memcpy(b + 10, value, size_t(size));
        out_.write(reinterpret_cast<const char*>(b), 10 + size);
    }

    Sink& out_;
    StringTable& strings_;
};

void dimensions(Bytes& out, int rows, int columns)
{
    Bytes b;
    b.u32(0);
    b.u32(quint32(rows));
    b.u16(0);
    b.u16(quint16(columns));
    b.u16(0);
    record(out, 0x0200, b);
}

void sheetWindow(Bytes& out, bool selected)
{
    Bytes w;
    w.u16(selected ? 0x06B6 : 0x00B6);  // grid, headers, zeros, outline; the first sheet selected
    w.u16(0);
    w.u16(0);
    w.u32(64);
    w.u16(0);
    w.u16(0);
    w.u32(0);
    record(out, 0x023E, w);
}

// Where a text came from: a caption (row 0) or a cell (row + 1), so it can be read again.
quint64 originOf(int row, int column, int columns) { return (quint64(row + 1)) * quint64(columns) + quint64(column); }

// One sheet: its BOF, the captions row, then rows first .. first + count - 1.
// Thrown out of the sheets when the caller stops the writing.
struct Stopped {};

void writeSheet(Sink& out, StringTable& strings, const QStringList& captions, int first, int count, bool selected,
                const RowFill& fill, std::vector<QVariant>& cells)
{
    const int columns = int(captions.size());
    Bytes head;
    bof(head, 0x0010);
    dimensions(head, count + 1, columns);
    out.write(head);
    SheetWriter sheet(out, strings);
    for (int c = 0; c < columns; ++c)
        sheet.text(0, c, captions[c], XfHeader, originOf(-1, c, columns));
    for (int i = 0; i < count; ++i) {
        if (!fill(first + i, cells))
            throw Stopped();
        for (int c = 0; c < columns; ++c)
            sheet.value(i + 1, c, cells[size_t(c)], originOf(first + i, c, columns));
    }
    Bytes tail;
    sheetWindow(tail, selected);
    record(tail, 0x000A, Bytes());
    out.write(tail);
}

QString fileProblem(const QString& path, const QFileDevice& file)
{
    return QStringLiteral("Dosya yazılamadı: %1 (%2)").arg(path, file.errorString());
}

// The workbook's globals, naming one sheet per part; where each sheet's position goes is returned.
std::vector<int> writeGlobals(Sink& out, int sheets)
{
    std::vector<QString> names;
    for (int s = 0; s < sheets; ++s)
        names.push_back(QStringLiteral("Sayfa%1").arg(s + 1));
    std::vector<int> sheetOffsets;
    Bytes globalsBytes;
    globals(globalsBytes, names, sheetOffsets);
    out.write(globalsBytes);
    return sheetOffsets;
}

// Every sheet into the spool; returns each sheet's size.
std::vector<qint64> spoolSheets(Sink& spool, StringTable& strings, const QStringList& captions, int rows, int sheets,
                                int perSheet, const RowFill& fill)
{
    std::vector<QVariant> cells(size_t(captions.size()));
    std::vector<qint64> sheetSizes;
    for (int s = 0; s < sheets; ++s) {
        const qint64 start = spool.position();
        const int first = s * perSheet;
        writeSheet(spool, strings, captions, first, std::min(perSheet, rows - first), s == 0, fill, cells);
        sheetSizes.push_back(spool.position() - start);
    }
    return sheetSizes;
}

void copySpool(Sink& out, QFileDevice& file, Sink& spool, QTemporaryFile& spoolFile)
{
    spool.flush();
#ifdef Q_OS_LINUX
    // The spool lies beside the workbook: the system copies it over without it passing through
    // here. Should it not manage, the copy below starts over.
    out.flush();
    if (spoolFile.flush() && file.flush()) {
        const qint64 size = spool.position();
        const qint64 start = file.pos();
        loff_t from = 0, to = start;
        while (from < size) {
            const ssize_t n = ::copy_file_range(spoolFile.handle(), &from, file.handle(), &to, size_t(size - from), 0);
            if (n <= 0)
                break;
        }
        if (!file.seek(from == size ? to : start))
            throw err::FileError(fileProblem(file.fileName(), file));
        if (from == size) {
            out.advance(size);
            spoolFile.close();
            return;
        }
    }
#endif
    if (!spoolFile.seek(0))
        throw err::FileError(fileProblem(spoolFile.fileName(), spoolFile));
    QByteArray chunk;
    while (!(chunk = spoolFile.read(1 << 20)).isEmpty())
        out.write(chunk);
    if (spoolFile.error() != QFileDevice::NoError)
        throw err::FileError(fileProblem(spoolFile.fileName(), spoolFile));
    spoolFile.close();
}

// The compound document's tail after the stream: padding, directory, allocation tables; its
// header joins the patches, as it is known only now.
void writeContainer(Sink& out, std::vector<Patch>& patches)
{
    const qint64 size = out.position();
    const Layout layout = layoutFor(size);
    out.write(QByteArray(int(qint64(layout.streamSectors) * kSector - size), '\0'));
    out.write(directory(layout.streamSize));
    out.write(allocationTable(layout));
    out.write(difatSectors(layout));
    out.flush();
    patches.push_back({-kSector, documentHeader(layout).data});
}

}  // namespace

// The stream's order is globals, shared strings, sheets; the strings are known only once every
// cell is seen. So the globals and the strings go to the file as they come, the sheets to a
// spool beside it, copied after the strings; the few values known only at the end (the sheets'
// positions, the counts, the compound document's header) are written over their places last.
void write(const QString& path, const QStringList& captions, int rows,
           const std::function<QVariant(int row, int column)>& cell)
{
    write(path, captions, rows, cell, {});
}

bool write(const QString& path, const QStringList& captions, int rows,
           const std::function<QVariant(int row, int column)>& cell, const std::function<bool(int row)>& beforeRow)
{
    return write(path, captions, rows, [&](int row, std::vector<QVariant>& cells) {
        if (beforeRow && !beforeRow(row))
            return false;
        for (size_t c = 0; c < cells.size(); ++c)
            cells[c] = cell(row, int(c));
        return true;
    }, cell);
}

bool write(const QString& path, const QStringList& captions, int rows, const RowFill& fill,
           const std::function<QVariant(int row, int column)>& cell)
{
    const int perSheet = kRowsPerSheet - 1;
    const int sheets = std::max(1, (rows + perSheet - 1) / perSheet);
    const int columns = int(captions.size());

    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw err::FileError(fileProblem(path, file));
    const QByteArray headerPlace(kSector, '\0');
    if (file.write(headerPlace) != headerPlace.size())
        throw err::FileError(fileProblem(path, file));
    Sink out(file, path);
    const std::vector<int> sheetOffsets = writeGlobals(out, sheets);

    QTemporaryFile spoolFile(QFileInfo(path).absoluteDir().filePath(QStringLiteral(".nivora-xls-XXXXXX")));
    if (!spoolFile.open())
        throw err::FileError(fileProblem(spoolFile.fileName(), spoolFile));
    Sink spool(spoolFile, spoolFile.fileName());

    StringTable strings(out, columns, [&](quint64 origin) {
        const int row = int(origin / quint64(columns)) - 1;
        const int column = int(origin % quint64(columns));
        return row < 0 ? captions[column] : cellText(cell(row, column));
    });
    strings.reserve(size_t(rows + 1) * size_t(columns));
    std::vector<qint64> sheetSizes;
    try {
        sheetSizes = spoolSheets(spool, strings, captions, rows, sheets, perSheet, fill);
    } catch (const Stopped&) {
        file.cancelWriting();
        return false;  // the half-written workbook and the spool go with their files
    }

    std::vector<Patch> patches;
    strings.finish(patches);
    {
        Bytes eof;
        record(eof, 0x000A, Bytes());
        out.write(eof);
    }
    qint64 position = out.position();
    for (int s = 0; s < sheets; ++s) {
        patches.push_back({sheetOffsets[size_t(s)], le32(quint32(position))});
        position += sheetSizes[size_t(s)];
    }
    copySpool(out, file, spool, spoolFile);
    writeContainer(out, patches);

    for (const Patch& p : patches)
        if (!file.seek(kSector + p.position) || file.write(p.bytes) != p.bytes.size())
            throw err::FileError(fileProblem(path, file));
    if (!file.commit())
        throw err::FileError(fileProblem(path, file));
    return true;
}

}  // namespace xls
