#include "XlsWriter.h"

#include "Firebird.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QSaveFile>
#include <QTime>
#include <algorithm>
#include <cstring>
#include <vector>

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

// ---------------------------------------------------------------- shared strings

// The shared string table, split over CONTINUE records as BIFF8 demands, with its EXTSST index.
class StringTable {
public:
    void reserve(int n) { strings_.reserve(size_t(n)); }

    // Each distinct text is stored once. An open-addressed table of (hash, index) pairs keeps the
    // look-up in one flat array: a node-based hash made the export three times slower than CSV.
    quint32 add(const QString& s)
    {
        ++total_;
        if (strings_.size() * 2 >= slots_.size())
            grow();
        const quint32 h = quint32(qHash(s)) | 1u;  // 0 marks an empty slot
        for (size_t at = h & (slots_.size() - 1);; at = (at + 1) & (slots_.size() - 1)) {
            Slot& slot = slots_[at];
            if (slot.hash == 0) {
                slot = {h, quint32(strings_.size())};
                strings_.push_back(s);
                return slot.index;
            }
            if (slot.hash == h && strings_[slot.index] == s)
                return slot.index;
        }
    }

    void write(Bytes& out) const
    {
        constexpr int kMaxBody = 8224;
        const int perBucket = std::max(8, int((strings_.size() + 127) / 128));
        std::vector<std::pair<quint32, quint16>> buckets;  // stream position, offset in record
        int recordStart = out.size();
        Bytes body;
        body.u32(total_);
        body.u32(quint32(strings_.size()));
        quint16 type = 0x00FC;
        auto flush = [&](quint16 nextType) {
            record(out, type, body);
            body = Bytes();
            type = nextType;
            recordStart = out.size();
        };
        for (size_t i = 0; i < strings_.size(); ++i) {
            const QString& s = strings_[i];
            // The 3-byte string header never splits; start a new record when it would not fit.
            if (body.size() + 3 + 2 > kMaxBody)
                flush(0x003C);
            if (i % size_t(perBucket) == 0)
                buckets.push_back({quint32(recordStart + 4 + body.size()), quint16(4 + body.size())});
            body.u16(quint16(s.size()));
            body.u8(1);
            int at = 0;
            while (at < s.size()) {
                const int room = (kMaxBody - body.size()) / 2;
                const int take = std::min(room, int(s.size()) - at);
                body.data.append(reinterpret_cast<const char*>(s.utf16() + at), take * 2);
                at += take;
                if (at < s.size()) {
                    flush(0x003C);
                    body.u8(1);  // a continued string repeats its option byte
                }
            }
        }
        record(out, type, body);
        Bytes ext;
        ext.u16(quint16(perBucket));
        for (auto [position, offset] : buckets) {
            ext.u32(position);
            ext.u16(offset);
            ext.u16(0);
        }
        record(out, 0x00FF, ext);
    }

private:
    struct Slot {
        quint32 hash = 0;
        quint32 index = 0;
    };

    void grow()
    {
        std::vector<Slot> old = std::move(slots_);
        slots_.assign(std::max<size_t>(1024, old.size() * 2), Slot());
        for (const Slot& slot : old) {
            if (slot.hash == 0)
                continue;
            size_t at = slot.hash & (slots_.size() - 1);
            while (slots_[at].hash != 0)
                at = (at + 1) & (slots_.size() - 1);
            slots_[at] = slot;
        }
    }

    std::vector<Slot> slots_;
    std::vector<QString> strings_;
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
void writeCompoundDocument(QIODevice& file, const std::vector<const QByteArray*>& parts)
{
    qint64 size = 0;
    for (const QByteArray* p : parts)
        size += p->size();
    const Layout layout = layoutFor(size);
    const QByteArray padding(int(qint64(layout.streamSectors) * kSector - size), '\0');

    file.write(documentHeader(layout).data);
    for (const QByteArray* p : parts)
        file.write(*p);
    file.write(padding);
    file.write(directory(layout.streamSize).data);
    file.write(allocationTable(layout).data);
    file.write(difatSectors(layout).data);
}

// ---------------------------------------------------------------- cells

double excelDay(const QDate& d) { return double(d.toJulianDay() - QDate(1899, 12, 30).toJulianDay()); }
double dayFraction(const QTime& t) { return t.msecsSinceStartOfDay() / 86400000.0; }

// Writes one sheet's cell records straight into its body: no buffer per cell.
class SheetWriter {
public:
    SheetWriter(Bytes& out, StringTable& strings) : out_(out), strings_(strings) {}

    void text(int r, int c, const QString& value, quint16 style)
    {
        const quint32 index = strings_.add(value);
        cellRecord(0x00FD, r, c, style, &index, 4);
    }
    void number(int r, int c, double value, quint16 style) { cellRecord(0x0203, r, c, style, &value, 8); }

    // Numbers as numbers, dates and times as day numbers with their display format, anything
    // else as text; NULL and empty text leave the cell out.
    void value(int r, int c, const QVariant& v)
    {
        if (v.isNull() || !v.isValid())
            return;
        if (db::isNumeric(v)) {
            number(r, c, v.toDouble(), XfGeneral);
            return;
        }
        switch (v.typeId()) {
        case QMetaType::QDate:
            number(r, c, excelDay(v.toDate()), XfDate);
            break;
        case QMetaType::QTime:
            number(r, c, dayFraction(v.toTime()), XfTime);
            break;
        case QMetaType::QDateTime: {
            const QDateTime dt = v.toDateTime();
            number(r, c, excelDay(dt.date()) + dayFraction(dt.time()), XfDateTime);
            break;
        }
        default: {
            const QString s = v.toString();
            if (!s.isEmpty())
                text(r, c, s.left(32767), XfGeneral);
        }
        }
    }

private:
    void cellRecord(quint16 type, int r, int c, quint16 style, const void* value, int size)
    {
        unsigned char b[18];
        const quint16 head[5] = {type, quint16(6 + size), quint16(r), quint16(c), style};
        std::memcpy(b, head, sizeof head);  // little-endian, as BIFF is
        std::memcpy(b + 10, value, size_t(size));
        out_.data.append(reinterpret_cast<const char*>(b), 10 + size);
    }

    Bytes& out_;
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

// One sheet's body after its BOF: the captions row, then rows first .. first + count - 1.
Bytes sheetBody(StringTable& strings, const QStringList& captions, int first, int count, bool selected,
                const std::function<QVariant(int row, int column)>& cell)
{
    const int columns = int(captions.size());
    Bytes out;
    dimensions(out, count + 1, columns);
    out.data.reserve(qsizetype(count + 1) * columns * 16);
    SheetWriter sheet(out, strings);
    for (int c = 0; c < columns; ++c)
        sheet.text(0, c, captions[c], XfHeader);
    for (int i = 0; i < count; ++i)
        for (int c = 0; c < columns; ++c)
            sheet.value(i + 1, c, cell(first + i, c));
    sheetWindow(out, selected);
    record(out, 0x000A, Bytes());
    return out;
}

// The workbook stream as parts: globals and strings in `head`, then each sheet's BOF (in
// `sheetHeads`) and body where they lie. The globals point at each sheet's BOF.
std::vector<const QByteArray*> workbookStream(Bytes& head, std::vector<Bytes>& sheetHeads,
                                              const std::vector<Bytes>& sheetBodies, const StringTable& strings)
{
    const size_t sheets = sheetBodies.size();
    std::vector<QString> names;
    for (size_t s = 0; s < sheets; ++s)
        names.push_back(QStringLiteral("Sayfa%1").arg(s + 1));
    std::vector<int> offsets;
    globals(head, names, offsets);
    strings.write(head);
    record(head, 0x000A, Bytes());
    sheetHeads.resize(sheets);
    qint64 position = head.size();
    for (size_t s = 0; s < sheets; ++s) {
        head.put32(offsets[s], quint32(position));
        bof(sheetHeads[s], 0x0010);
        position += sheetHeads[s].size() + sheetBodies[s].size();
    }
    std::vector<const QByteArray*> parts{&head.data};
    for (size_t s = 0; s < sheets; ++s) {
        parts.push_back(&sheetHeads[s].data);
        parts.push_back(&sheetBodies[s].data);
    }
    return parts;
}

void save(const QString& path, const std::vector<const QByteArray*>& parts)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw err::FileError(QStringLiteral("Dosya yazılamadı: %1 (%2)").arg(path, file.errorString()));
    writeCompoundDocument(file, parts);
    if (!file.commit())
        throw err::FileError(QStringLiteral("Dosya yazılamadı: %1 (%2)").arg(path, file.errorString()));
}

}  // namespace

void write(const QString& path, const QStringList& captions, int rows,
           const std::function<QVariant(int row, int column)>& cell)
{
    const int perSheet = kRowsPerSheet - 1;
    const int sheets = std::max(1, (rows + perSheet - 1) / perSheet);

    // Cells first: the shared strings they use must precede the sheets in the stream.
    StringTable strings;
    strings.reserve(std::min(rows, 1 << 20));
    std::vector<Bytes> sheetBodies;
    sheetBodies.reserve(size_t(sheets));
    for (int s = 0; s < sheets; ++s) {
        const int first = s * perSheet;
        sheetBodies.push_back(sheetBody(strings, captions, first, std::min(perSheet, rows - first), s == 0, cell));
    }

    Bytes head;
    std::vector<Bytes> sheetHeads;
    save(path, workbookStream(head, sheetHeads, sheetBodies, strings));
}

}  // namespace xls
