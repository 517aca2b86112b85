// "Excel'e Aktar": the .xls written by our own writer, read back by an independent reader (xlrd).
#include "DataGrid.h"
#include "ExcelExport.h"
#include "ProgressLine.h"
#include "ScriptedMessages.h"
#include "TestDb.h"
#include "XlsWriter.h"

#include <QCryptographicHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QtTest>

namespace {

// Every sheet as {name, rows: [[[type, value], ...], ...]}; dates come back as "yyyy-mm-dd hh:mm".
QJsonArray readXls(const QString& path)
{
    // Runs under python3 with the workbook path as argv[1]. Every sheet, row and column is read
    // with xlrd, and date-typed cells become "yyyy-mm-dd hh:mm" through the book's own date mode.
    // The whole workbook is printed to stdout as one JSON array whose cells are [ctype, value]
    // pairs, so tests can check both the stored kind and the value.
    static const char* script = R"(
import json, sys, xlrd
book = xlrd.open_workbook(sys.argv[1])
out = []
for sheet in book.sheets():
    rows = []
    for r in range(sheet.nrows):
        cells = []
        for c in range(sheet.ncols):
            cell = sheet.cell(r, c)
            value = cell.value
            if cell.ctype == xlrd.XL_CELL_DATE:
                t = xlrd.xldate_as_tuple(value, book.datemode)
                value = "%04d-%02d-%02d %02d:%02d" % t[:5]
            cells.append([cell.ctype, value])
        rows.append(cells)
    out.append({"name": sheet.name, "rows": rows})
print(json.dumps(out))
)";
    QProcess p;
    // The script is passed with -c, so no script file is needed beside the test; the .xls path
    // follows as the script's first argument.
    p.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), QLatin1String(script), path});
    // On a two-minute timeout or a failing exit the error output is logged and parsing still goes
    // ahead; output that is not JSON gives an empty array, so the caller's size checks fail.
    if (!p.waitForFinished(120000) || p.exitCode() != 0)
        qWarning() << p.readAllStandardError();
    return QJsonDocument::fromJson(p.readAllStandardOutput()).array();
}

// The xlrd cell type codes, as they appear in the first element of each cell pair returned by
// readXls.
constexpr int kText = 1, kNumber = 2, kDate = 3, kEmpty = 0;

// Returns the lowercase hex digest of the file's bytes; a file that cannot be opened gives an
// empty array, which no stored digest equals.
QByteArray sha256(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QCryptographicHash h(QCryptographicHash::Sha256);
    h.addData(&f);
    return h.result().toHex();
}

// Text of a given length made of letters the workbook stores as UTF-16, Turkish ones included.
QString filler(int length, int seed)
{
    static const QString letters = QStringLiteral("abcçdefgğhıijklmnoöprsştuüvyzABCÇDEFGĞHIİJ 0123456789.,-");
    QString s(length, Qt::Uninitialized);
    // All arithmetic is quint32 and wraps modulo 2^32, so the same (length, seed) gives the same
    // text on every run and the byte digests further down stay fixed.
    quint32 x = quint32(seed) * 2654435761u + 12345u;
    for (int i = 0; i < length; ++i) {
        x = x * 1103515245u + 12345u;
        // The bits above the lowest sixteen pick a letter by remainder over the alphabet's size.
        s[i] = letters[int((x >> 16) % quint32(letters.size()))];
    }
    return s;
}

// Every kind of cell the writer knows: numbers, dates, times, both together, repeated and
// distinct texts of every length (some split over CONTINUE records), empty text and NULL.
QVariant mixedCell(int row, int column)
{
    // Column 1 repeats every 37 rows, so its texts recur. Column 2 is NULL on every fifth row,
    // starting at row 0. Column 6 is an empty string every seventh row and otherwise a text of 1
    // to 300 letters; row 3, for example, gives 3 * 131 % 300 + 1 = 94 letters.
    switch (column) {
    case 0: return row + 1;
    case 1: return QStringLiteral("Müşteri %1").arg(row % 37);
    case 2: return row % 5 == 0 ? QVariant() : QVariant(row * 1234.567 / 7);
    // Dates wrap after 4000 days: row 1400 gives 4200 % 4000 = 200 days after the base date.
    case 3: return QDate(2020, 1, 1).addDays(row * 3 % 4000);
    case 4: return QTime(row % 24, row * 7 % 60);
    case 5: return QDateTime(QDate(2021, 2, 3).addDays(row % 900), QTime(row % 24, 30));
    case 6: return row % 7 == 0 ? QString() : filler(1 + row * 131 % 300, row);
    // Every column from 7 on lands here. Row 3 gets a 9000-letter text, other multiples of 11 (row
    // 0 among them) get "x", and the rest a 64-bit integer, e.g. row 2 gives 2000006.
    default: return row == 3 ? QVariant(filler(9000, 7)) : row % 11 == 0 ? QVariant(QStringLiteral("x")) : QVariant(qint64(row) * 1000003);
    }
}

// Members are built in declaration order, so the company database exists before the constructor
// sets the grid up on its dataset. Each test builds its own Fixture and starts from the same three
// reservations and an empty temporary folder.
struct Fixture {
    testdb::Company c;
    ScriptedMessages messages;
    DataGrid grid;
    QTemporaryDir out;

    Fixture()
    {
        // The one hall that every inserted reservation points to through SALON_ID = 1; it reads
        // back as "Kristal" in the hall column.
        c.dm.Database.executeImmediate(QStringLiteral("insert into SALON_TANIM (ID, SALON) values (1, 'Kristal')"), c.dm.Transaction);
        // Three reservations given as text, where an empty string means NULL: the second has no
        // head count and the third no hall amount. The first name carries markup to show it is
        // written as plain text.
        const char* rows[][5] = {{"1", "2027-06-12", "Şükrü Öztürk <b>", "45000.5", "250"},
                                 {"2", "2027-06-13", "İnci Ilgaz", "1234567.89", ""},
                                 {"3", "2027-07-01", "Çağla Ünal", "", "80"}};
        for (auto& r : rows) {
            db::Statement s(c.dm.Database, c.dm.Transaction);
            s.prepare(QStringLiteral("insert into REZERVASYON (ID, REZERVASYON_TARIHI, AD_UNVAN, SALON_TUTAR, TOPLAM_KISI, SALON_ID,"
                                     " BASLAMA_SAATI) values (:id, :d, :a, :t, :k, 1, '19:30')"));
            s.setParameter(QStringLiteral("id"), QString::fromLatin1(r[0]).toInt());
            s.setParameter(QStringLiteral("d"), QDate::fromString(QString::fromLatin1(r[1]), Qt::ISODate));
            s.setParameter(QStringLiteral("a"), QString::fromUtf8(r[2]));
            // *r[3] is the first character, so an empty field becomes a NULL parameter rather than
            // 0.
            s.setParameter(QStringLiteral("t"), *r[3] ? QVariant(QString::fromLatin1(r[3]).toDouble()) : QVariant());
            s.setParameter(QStringLiteral("k"), *r[4] ? QVariant(QString::fromLatin1(r[4]).toInt()) : QVariant());
            s.execute();
        }
        // Ordering by ID fixes the row order to 1, 2, 3, which the tests index by.
        c.dm.Tbl_Rezervasyon_Liste.setSelectSql(TFrm_DataModule::listeSelectLines().join(QLatin1Char('\n')) +
                                                 QStringLiteral(" order by rezervasyon.id"));
        c.dm.Tbl_Rezervasyon_Liste.open();
        // The icon column has neither field nor caption, and the SIL column is hidden; neither is
        // among the seven captions the export test reads back.
        GridColumn icon{QString(), QString(), GridColumn::Kind::Icon, GridColumn::Band::Left, 20};
        GridColumn date{QStringLiteral("REZERVASYON_TARIHI"), QStringLiteral("Rezervasyon Tarihi"), GridColumn::Kind::Date, GridColumn::Band::Left};
        GridColumn hall{QStringLiteral("SALON"), QStringLiteral("Salon Adı")};
        GridColumn start{QStringLiteral("BASLAMA_SAATI"), QStringLiteral("Başlama Saati"), GridColumn::Kind::Time};
        GridColumn name{QStringLiteral("AD_UNVAN"), QStringLiteral("Kiralayan Ad/Ünvan")};
        GridColumn people{QStringLiteral("TOPLAM_KISI"), QStringLiteral("Toplam Kişi Sayısı"), GridColumn::Kind::Count};
        GridColumn total{QStringLiteral("TOPLAM_TUTAR"), QStringLiteral("Toplam Tutar"), GridColumn::Kind::Amount};
        GridColumn status{QStringLiteral("REZERVASYON_ONAY"), QStringLiteral("Rezervasyon Durum")};
        // Any value other than 1 prints as "Onay Bekliyor", NULL included since it converts to 0;
        // the inserts above leave REZERVASYON_ONAY unset.
        status.text = [](const QVariant& v) { return v.toInt() == 1 ? QStringLiteral("Onaylandı") : QStringLiteral("Onay Bekliyor"); };
        GridColumn sil{QStringLiteral("SIL"), QStringLiteral("Sil")};
        sil.hidden = true;
        grid.setDataset(c.dm.Tbl_Rezervasyon_Liste, {icon, date, hall, start, name, people, total, status, sil});
        grid.setFilterRowVisible(true);
    }
};

}  // namespace

// Each slot named with _data fills a table whose rows QFETCH hands, one at a time, to the slot of
// the same name.
class TstExport : public QObject {
    Q_OBJECT
private slots:
    void writesShownRowsUnderCaptions();
    void filterAndOrderAreThoseOfTheGrid();
    void extensionRule_data();
    void extensionRule();
    void overwritesWithoutQuestion();
    void cancelWritesNothing();
    void cancelledExportLeavesNoFile_data();
    void cancelledExportLeavesNoFile();
    void writerStoppedOnSecondSheet();
    void notesWithAndWithout();
    void writeErrorGoesToErrorDisplay();
    void longListContinuesOnNextSheet();
    void textsNewForLongThenRepeatedReadBack();
    void sameBytesAsEver_data();
    void sameBytesAsEver();
    void gridExportSameBytesAsEver();
};

void TstExport::writesShownRowsUnderCaptions()
{
    Fixture f;
    const QString file = f.out.filePath(QStringLiteral("liste.xls"));
    // The export takes its target name from this queued file name.
    f.messages.fileNames << file;
    Excel_Aktar(nullptr, f.grid);
    // The user is told where the file went, and nothing else.
    QCOMPARE(f.messages.texts(), QStringList{QStringLiteral("Excel dosyası kaydedildi: ") + QDir::toNativeSeparators(file)});
    QCOMPARE(f.messages.shown[0].caption, QStringLiteral("Bilgi"));
    QCOMPARE(f.messages.shown[0].icon, MessageService::Icon::Information);
    const QJsonArray sheets = readXls(file);
    QCOMPARE(sheets.size(), 1);
    const QJsonArray rows = sheets[0].toObject()[QStringLiteral("rows")].toArray();
    // One caption row plus the three reservations.
    QCOMPARE(rows.size(), 4);
    QStringList captions;
    for (const QJsonValue& c : rows[0].toArray())
        captions << c.toArray()[1].toString();
    QCOMPARE(captions, (QStringList{"Rezervasyon Tarihi", "Salon Adı", "Başlama Saati", "Kiralayan Ad/Ünvan", "Toplam Kişi Sayısı",
                                     "Toplam Tutar", "Rezervasyon Durum"}));
    const QJsonArray first = rows[1].toArray();
    QCOMPARE(first[0].toArray()[0].toInt(), kDate);
    // A date without a time reads back with 00:00 after xlrd's conversion.
    QCOMPARE(first[0].toArray()[1].toString(), QStringLiteral("2027-06-12 00:00"));
    QCOMPARE(first[1].toArray()[1].toString(), QStringLiteral("Kristal"));
    QCOMPARE(first[2].toArray()[0].toInt(), kDate);  // a time of day, with its format
    // Only the tail is compared, since a time of day on its own has no calendar date part.
    QVERIFY(first[2].toArray()[1].toString().endsWith(QLatin1String("19:30")));
    QCOMPARE(first[3].toArray()[0].toInt(), kText);
    QCOMPARE(first[3].toArray()[1].toString(), QStringLiteral("Şükrü Öztürk <b>"));
    // Column 4 is the head count and column 5 the total; for the first reservation TOPLAM_TUTAR
    // reads back as the 45000.5 inserted as SALON_TUTAR.
    QCOMPARE(first[4].toArray()[0].toInt(), kNumber);
    QCOMPARE(first[4].toArray()[1].toDouble(), 250.0);
    QCOMPARE(first[5].toArray()[0].toInt(), kNumber);
    QCOMPARE(first[5].toArray()[1].toDouble(), 45000.5);
    QCOMPARE(first[6].toArray()[1].toString(), QStringLiteral("Onay Bekliyor"));
    // Second reservation: the large amount keeps both decimals.
    QCOMPARE(rows[2].toArray()[5].toArray()[1].toDouble(), 1234567.89);
    QCOMPARE(rows[2].toArray()[4].toArray()[0].toInt(), kEmpty);  // NULL stays an empty cell
}

void TstExport::filterAndOrderAreThoseOfTheGrid()
{
    Fixture f;
    // Of the three names, only "Çağla Ünal" contains "ün", and only when case is ignored, so one
    // data row remains.
    f.grid.setFilterText(f.grid.columnOf(QStringLiteral("AD_UNVAN")), QStringLiteral("ün"));
    f.grid.setColumnVisible(f.grid.columnOf(QStringLiteral("SALON")), false);
    f.c.dm.Tbl_Rezervasyon_Liste.moveTo(0);  // the selection plays no part
    const QString file = f.out.filePath(QStringLiteral("süzülmüş.xls"));
    // exportGrid takes the file name directly.
    exportGrid(f.grid, file);
    QJsonArray rows = readXls(file)[0].toObject()[QStringLiteral("rows")].toArray();
    QCOMPARE(rows.size(), 2);
    // With the hall column hidden, the name moves from index 3 to index 2.
    QCOMPARE(rows[1].toArray()[2].toArray()[1].toString(), QStringLiteral("Çağla Ünal"));
    QCOMPARE(rows[0].toArray().size(), 6);  // the hidden hall column left out
    f.grid.setFilterText(f.grid.columnOf(QStringLiteral("AD_UNVAN")), QString());
    // The totals are 45000.5, 1234567.89 and NULL; sorting them in descending order puts the
    // second reservation first.
    f.grid.sortByColumn(f.grid.columnOf(QStringLiteral("TOPLAM_TUTAR")), Qt::DescendingOrder);
    exportGrid(f.grid, file);
    rows = readXls(file)[0].toObject()[QStringLiteral("rows")].toArray();
    QCOMPARE(rows.size(), 4);
    QCOMPARE(rows[1].toArray()[2].toArray()[1].toString(), QStringLiteral("İnci Ilgaz"));
}

void TstExport::extensionRule_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("written");
    // Only the last suffix is replaced, and always by lower-case .xls; dots earlier in the name
    // stay.
    QTest::newRow("no extension") << "liste" << "liste.xls";
    QTest::newRow("other extension") << "liste.csv" << "liste.xls";
    QTest::newRow("capital XLS") << "liste.XLS" << "liste.xls";
    QTest::newRow("dots in name") << "ocak.2027.txt" << "ocak.2027.xls";
}

void TstExport::extensionRule()
{
    QFETCH(QString, typed);
    QFETCH(QString, written);
    Fixture f;
    f.messages.fileNames << f.out.filePath(typed);
    Excel_Aktar(nullptr, f.grid);
    QVERIFY(QFile::exists(f.out.filePath(written)));
    // The message names the file as written, not as typed.
    QCOMPARE(f.messages.texts(), QStringList{QStringLiteral("Excel dosyası kaydedildi: ") + QDir::toNativeSeparators(f.out.filePath(written))});
    // A single sheet read back shows that a valid workbook sits under the written name.
    QCOMPARE(readXls(f.out.filePath(written)).size(), 1);
}

void TstExport::overwritesWithoutQuestion()
{
    Fixture f;
    const QString file = f.out.filePath(QStringLiteral("eski.xls"));
    // An older, larger file already stands under the chosen name.
    QFile old(file);
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.write(QByteArray(100000, 'x'));
    old.close();
    f.messages.fileNames << file;
    Excel_Aktar(nullptr, f.grid);
    QCOMPARE(f.messages.shown.size(), 1);  // where it wrote; no question before
    QVERIFY(!f.messages.shown[0].question);
    // The file reads back as the new four-row workbook.
    QCOMPARE(readXls(file)[0].toObject()[QStringLiteral("rows")].toArray().size(), 4);
}

void TstExport::cancelWritesNothing()
{
    Fixture f;
    Excel_Aktar(nullptr, f.grid);  // no file name: the dialog was cancelled
    QVERIFY(f.messages.shown.isEmpty());
    // The temporary folder stays empty.
    QVERIFY(QDir(f.out.path()).isEmpty());
}

void TstExport::cancelledExportLeavesNoFile_data()
{
    QTest::addColumn<bool>("fileBefore");
    QTest::newRow("new file") << false;
    QTest::newRow("file of that name before") << true;
}

// "İptal" on the progress line: the user is told, and the folder holds what it held before.
void TstExport::cancelledExportLeavesNoFile()
{
    QFETCH(bool, fileBefore);
    Fixture f;
    const QString file = f.out.filePath(QStringLiteral("liste.xls"));
    // 5000 bytes whose content is compared after the cancelled run whenever a file was there
    // before.
    const QByteArray old(5000, 'x');
    if (fileBefore) {
        QFile o(file);
        QVERIFY(o.open(QIODevice::WriteOnly));
        o.write(old);
    }
    f.messages.fileNames << file;
    ProgressLine progress(nullptr, QStringLiteral("Aktarılıyor: %1 kayıt…"));
    // Cancelled before the export is called, so the export runs with the progress line already
    // cancelled.
    progress.cancel();
    Excel_Aktar(nullptr, f.grid, progress);
    QCOMPARE(f.messages.texts(), QStringList{QStringLiteral("Aktarma iptal edildi.")});
    QCOMPARE(f.messages.shown[0].caption, QStringLiteral("Bilgi"));
    QCOMPARE(f.messages.shown[0].icon, MessageService::Icon::Information);
    // Hidden files are listed too, so a leftover temporary file would show up here.
    QCOMPARE(QDir(f.out.path()).entryList(QDir::Files | QDir::Hidden), fileBefore ? QStringList{QStringLiteral("liste.xls")} : QStringList());
    if (fileBefore) {
        QFile o(file);
        QVERIFY(o.open(QIODevice::ReadOnly));
        QCOMPARE(o.readAll(), old);
    }
}

// Stopped when the first sheet is written and the second begun: nothing of it stays.
void TstExport::writerStoppedOnSecondSheet()
{
    QTemporaryDir out;
    const QString file = out.filePath(QStringLiteral("uzun.xls"));
    // A three-row file is written first; its digest is the state that the stopped write must leave
    // behind.
    xls::write(file, {QStringLiteral("Sıra")}, 3, [](int row, int) -> QVariant { return row; });
    const QByteArray before = sha256(file);
    int asked = 0;
    // 70000 rows overflow the first sheet. The callback answers whether to go on and refuses at
    // row 66000, after the second sheet has begun.
    const bool done = xls::write(
        file, {QStringLiteral("Sıra"), QStringLiteral("Ad")}, 70000,
        [](int row, int column) -> QVariant { return column == 0 ? QVariant(row) : QVariant(QStringLiteral("Müşteri %1").arg(row)); },
        [&](int row) {
            asked = row;
            return row < 66000;
        });
    // The write reports failure, the last row asked about is the one refused, and the earlier file
    // is unchanged byte for byte.
    QVERIFY(!done);
    QCOMPARE(asked, 66000);
    QCOMPARE(sha256(file), before);
    QCOMPARE(QDir(out.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("uzun.xls")});
}

// A note goes into its row's cell whole, Turkish letters and line breaks kept, a long one too; a
// row without a note leaves the cell empty.
void TstExport::notesWithAndWithout()
{
    Fixture f;
    // A note of over 9000 letters, longer than one record, goes to reservation 3; reservation 1
    // gets a two-line note and reservation 2 none.
    const QString longNote = QStringLiteral("Masa düzeni: ") + filler(9000, 3);
    const QString shortNote = QStringLiteral("Gelin arabası süslenecek.\nİkram: şerbet");
    for (auto [id, note] : {std::pair{1, QVariant(shortNote)}, {3, QVariant(longNote)}})
        testdb::run(f.c.dm.Database, f.c.dm.Transaction, QStringLiteral("update REZERVASYON set NOTLAR = :n where ID = :id"),
                    {{QStringLiteral("n"), note}, {QStringLiteral("id"), id}});
    // Commit and reopen so the list reads the updated notes.
    f.c.dm.Transaction.commitRetaining();
    f.c.dm.Tbl_Rezervasyon_Liste.close();
    f.c.dm.Tbl_Rezervasyon_Liste.open();
    GridColumn name{QStringLiteral("AD_UNVAN"), QStringLiteral("Kiralayan Ad/Ünvan")};
    GridColumn notes{QStringLiteral("NOTLAR"), QStringLiteral("Notlar"), GridColumn::Kind::Memo};
    // The grid now shows only the name and the notes, so the note sits in column 1.
    f.grid.setDataset(f.c.dm.Tbl_Rezervasyon_Liste, {name, notes});
    const QString file = f.out.filePath(QStringLiteral("notlar.xls"));
    QVERIFY(exportGrid(f.grid, file));
    const QJsonArray rows = readXls(file)[0].toObject()[QStringLiteral("rows")].toArray();
    QCOMPARE(rows.size(), 4);
    QCOMPARE(rows[1].toArray()[1].toArray()[1].toString(), shortNote);
    QCOMPARE(rows[2].toArray()[1].toArray()[0].toInt(), kEmpty);
    QCOMPARE(rows[3].toArray()[1].toArray()[1].toString(), longNote);
    QCOMPARE(rows[3].toArray()[0].toArray()[1].toString(), QStringLiteral("Çağla Ünal"));
}

void TstExport::writeErrorGoesToErrorDisplay()
{
    Fixture f;
    // This folder does not exist inside the temporary directory, so the file cannot be created.
    f.messages.fileNames << f.out.filePath(QStringLiteral("yok/klasör/liste.xls"));
    Excel_Aktar(nullptr, f.grid);
    QCOMPARE(f.messages.shown.size(), 1);
    // The one message shown is an error, not the success note.
    QCOMPARE(f.messages.shown[0].icon, MessageService::Icon::Error);
}

void TstExport::longListContinuesOnNextSheet()
{
    QTemporaryDir out;
    const QString file = out.filePath(QStringLiteral("uzun.xls"));
    const QString longText = QString(9000, QChar(0x015F));  // longer than one record: split over CONTINUE
    // Column 0 holds the 1-based row number so the sheet split can be read from the values; the
    // names repeat every 3000 rows.
    xls::write(file, {QStringLiteral("Sıra"), QStringLiteral("Ad")}, 70000, [&](int row, int column) -> QVariant {
        if (column == 0)
            return row + 1;
        return row == 5 ? longText : QStringLiteral("Müşteri %1").arg(row % 3000);
    });
    const QJsonArray sheets = readXls(file);
    QCOMPARE(sheets.size(), 2);
    const QJsonArray first = sheets[0].toObject()[QStringLiteral("rows")].toArray();
    const QJsonArray second = sheets[1].toObject()[QStringLiteral("rows")].toArray();
    // A sheet holds 65536 rows: the caption and 65535 data rows. The remaining 70000 − 65535 =
    // 4465 rows, plus their caption, go to the second sheet.
    QCOMPARE(first.size(), 65536);
    QCOMPARE(second.size(), 70000 - 65535 + 1);
    QCOMPARE(second[0].toArray()[1].toArray()[1].toString(), QStringLiteral("Ad"));  // captions repeated
    // The second sheet's first data row is overall data row 65535, numbered 65536.
    QCOMPARE(second[1].toArray()[0].toArray()[1].toDouble(), 65536.0);
    QCOMPARE(second.last().toArray()[0].toArray()[1].toDouble(), 70000.0);
    // Data row 5 sits under the caption at index 6; data row 3000 gives 3000 % 3000 = 0, so its
    // name is "Müşteri 0".
    QCOMPARE(first[6].toArray()[1].toArray()[1].toString(), longText);
    QCOMPARE(first[3001].toArray()[1].toArray()[1].toString(), QStringLiteral("Müşteri 0"));
    QCOMPARE(sheets[1].toObject()[QStringLiteral("name")].toString(), QStringLiteral("Sayfa2"));
}

// Columns whose texts are all new over their first several thousand rows and repeat only later,
// one of them repeating another column's texts: every cell still reads back as given.
void TstExport::textsNewForLongThenRepeatedReadBack()
{
    QTemporaryDir out;
    const QString file = out.filePath(QStringLiteral("yeni.xls"));
    const int rows = 12000;
    // Column 0 gives No 0 to No 6999 and then, from row 7000, repeats No 0 to No 4999. Column 1
    // counts down from No 11999: its first 5000 texts are new, and from row 5000 it meets column
    // 0's texts, starting at No 6999. Column 2 repeats every 5000 rows, and column 3 uses four
    // texts only.
    auto text = [](int row, int column) -> QString {
        switch (column) {
        case 0: return QStringLiteral("No %1").arg(row < 7000 ? row : row - 7000);
        case 1: return QStringLiteral("No %1").arg(rows - 1 - row);  // the first column's texts, from the end
        case 2: return QStringLiteral("Adres %1").arg(row % 5000);
        default: return QStringLiteral("Şube %1").arg(row % 4);
        }
    };
    xls::write(file, {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("D")}, rows,
               [&](int row, int column) -> QVariant { return text(row, column); });
    const QJsonArray read = readXls(file)[0].toObject()[QStringLiteral("rows")].toArray();
    QCOMPARE(read.size(), rows + 1);
    // Every cell is compared, and the first mismatch reports its row, its column and what was
    // read.
    for (int row = 0; row < rows; ++row)
        for (int column = 0; column < 4; ++column)
            if (read[row + 1].toArray()[column].toArray()[1].toString() != text(row, column))
                QFAIL(qPrintable(QStringLiteral("row %1 column %2: %3").arg(row).arg(column).arg(read[row + 1].toArray()[column].toArray()[1].toString())));
}

void TstExport::sameBytesAsEver_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("columns");
    QTest::addColumn<QByteArray>("digest");
    // SHA-256 of the files this writer produces for these cells. The last changed once, when a
    // column whose texts had long been all new began to store its later repeats again rather than
    // look them up; every cell reads back the same.
    QTest::newRow("no rows") << 0 << 8 << QByteArray("0702b772b7e64676279f792507b5bc49a203ed6fea8b614a8c91e9be9752623b");
    // Three rows in column 0 only, holding the row numbers 1 to 3.
    QTest::newRow("one column") << 3 << 1 << QByteArray("72aa2f71d283d5bc610e450163b8dfb36b22a489ca271fb579e55d8a4554b0b1");
    // Forty rows over eight columns reach every branch of mixedCell, including the 9000-letter
    // text on row 3.
    QTest::newRow("every kind of cell") << 40 << 8 << QByteArray("575a23cf173e6330ac986303dc1559ec7c7e456484759398685f9b55e24a6cbc");
    QTest::newRow("two sheets, allocation table beyond the header") << 70000 << 8
                                                                      << QByteArray("a455de4fb772c99eb463c241d157819326322a1427718ccb61373058a2cd0e93");
}

// The workbook is written as it goes; the bytes stay those of the file built whole in memory.
void TstExport::sameBytesAsEver()
{
    QFETCH(int, rows);
    QFETCH(int, columns);
    QFETCH(QByteArray, digest);
    QTemporaryDir out;
    const QString file = out.filePath(QStringLiteral("ayni.xls"));
    QStringList captions;
    // One caption per column, "Sütun 1" upward.
    for (int c = 0; c < columns; ++c)
        captions << QStringLiteral("Sütun %1").arg(c + 1);
    xls::write(file, captions, rows, mixedCell);
    // Any change to the bytes the writer lays down changes this digest, even a change that reads
    // back the same.
    QCOMPARE(sha256(file), digest);
}

void TstExport::gridExportSameBytesAsEver()
{
    Fixture f;
    const QString file = f.out.filePath(QStringLiteral("liste.xls"));
    // The fixture's grid of three reservations must keep the same bytes. Beyond the writer, this
    // covers the column kinds, the status text and the columns left out.
    exportGrid(f.grid, file);
    QCOMPARE(sha256(file), QByteArray("b0437e562323d46d083d963a98a98918aaf1cd37ae6300b1d0bfccc9e6d8190c"));
}

QTEST_MAIN(TstExport)
#include "tst_export.moc"
