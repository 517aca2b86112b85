// The shared form machinery as the user meets it in the reservation editor, the users window and
// the companies window: Escape, the window system's close, the mouse wheel and typed times.
#include "Catalogues.h"
#include "Command.h"
#include "DataGrid.h"
#include "Frm_Firma_Tanimlari.h"
#include "Frm_Kullanici.h"
#include "Frm_DataModule_Rapor.h"
#include "Frm_Rezervasyon.h"
#include "PropertyGrid.h"
#include "ScriptedMessages.h"
#include "Shutdown.h"
#include "TestDb.h"
#include "Typing.h"

#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTableView>
#include <QTabWidget>
#include <QtTest>
#include <csignal>
#include <QtTest/qtestspontaneevent.h>

namespace {

struct Company {
    testdb::Company c;
    ScriptedMessages messages;
    TFrm_DataModule_Rapor rapor;
    TFrm_DataModule& dm = c.dm;

    Company()
    {
        testdb::addBookingCatalogues(dm.Database, dm.Transaction,
                                     {QStringLiteral("Kristal"), QStringLiteral("Bahçe"), QStringLiteral("Teras")});
        dm.Transaction.commitRetaining();
    }

    // A new reservation, shown, with its hall and times filled in.
    std::unique_ptr<TFrm_Rezervasyon> newReservation()
    {
        auto w = std::make_unique<TFrm_Rezervasyon>(dm, rapor);
        if (!w->prepare(RezMod::Add))
            return nullptr;
        Dataset& r = dm.Tbl_Rezervasyon;
        r.edit();
        r.setField(QStringLiteral("SALON_ID"), 2);
        r.setField(QStringLiteral("ZAMAN_ID"), 1);
        r.setField(QStringLiteral("NIKAH_DURUM"), 2);
        r.setField(QStringLiteral("BASLAMA_SAATI"), QTime(18, 0));
        r.setField(QStringLiteral("BITIS_SAATI"), QTime(23, 0));
        w->show();
        return w;
    }

    QVariant committed(const QString& sql) { return testdb::value(dm.Database, dm.TR_SORGU, sql); }

    // The saved booking 1 opened from the board, shown and active, so its Alt keys reach it.
    std::unique_ptr<TFrm_Rezervasyon> savedReservation()
    {
        testdb::saveBooking(dm, 1, QDate(2027, 6, 12), 1, QTime(18, 0), QTime(23, 0));
        dm.Tbl_Rezervasyon_Liste.open();
        if (!dm.Tbl_Rezervasyon_Liste.locate(QStringLiteral("ID"), 1))
            return nullptr;
        auto w = std::make_unique<TFrm_Rezervasyon>(dm, rapor);
        if (!w->prepare(RezMod::BoardCurrent))
            return nullptr;
        w->show();
        w->activateWindow();
        if (!QTest::qWaitForWindowActive(w.get()))
            return nullptr;
        return w;
    }

    // The characters the table declares for a column, read from the database's own description.
    int declaredLength(const QString& table, const QString& column)
    {
        return committed(QStringLiteral("select f.RDB$CHARACTER_LENGTH from RDB$RELATION_FIELDS rf join RDB$FIELDS f"
                                        " on f.RDB$FIELD_NAME = rf.RDB$FIELD_SOURCE where rf.RDB$RELATION_NAME = '%1'"
                                        " and rf.RDB$FIELD_NAME = '%2'").arg(table, column)).toInt();
    }
};

// Types `text` into a header row's editor, the row's old text replaced.
void typeInto(QLineEdit* e, const QString& text, bool finish)
{
    e->setFocus();
    e->selectAll();
    typeText(e, text);
    if (finish)
        QTest::keyClick(e, Qt::Key_Return);
}

// A registry with one company and one user, as the administration windows find it.
struct Registry {
    testdb::Folder data;
    QTemporaryDir program;
    TFrm_DataModule_Firma m;
    ScriptedMessages messages;

    Registry()
    {
        qputenv("NIVORA_KLASOR", program.path().toUtf8());  // no settings of a real installation
        m.setLogin(testdb::login());
        m.IBDatabase.setDatabase(data.registry());
        m.IBDatabase.open();
        for (const char* sql : {"insert into FIRMA_TANIM (ID, FIRMA_KODU, DATA_YOL) values (gen_id(GEN_FIRMA_TANIM_ID, 1), 'DEMO', 'DEMO')",
                                "insert into KULLANICI (ID, KULLANICI_ADI, SIFRE, YONETICI) values (gen_id(GEN_FIRMA_TANIM_ID, 1), 'admin', 'x', 'True')"})
            m.IBDatabase.executeImmediate(QLatin1String(sql), m.IBTransaction);
        m.IBTransaction.commitRetaining();
    }

    // The window of `which` on its form page, a new row begun and its first row typed into.
    std::unique_ptr<ListFormWindow> editing(const QString& which, const QString& typed)
    {
        std::unique_ptr<ListFormWindow> w;
        if (which == QLatin1String("Kullanıcı Bilgisi")) {
            auto users = std::make_unique<TFrm_Kullanici>(m);
            users->show();
            users->KullaniciEkle();
            w = std::move(users);
        } else {
            auto companies = std::make_unique<TFrm_Firma_Tanimlari>(m);
            companies->show();
            companies->FirmaEkle();
            w = std::move(companies);
        }
        auto* e = firstEditor(which, *w);
        e->setFocus();
        typeText(e, typed);
        QTest::keyClick(e, Qt::Key_Return);
        return w;
    }

    static QLineEdit* firstEditor(const QString& which, ListFormWindow& w)
    {
        const bool users = which == QLatin1String("Kullanıcı Bilgisi");
        return qobject_cast<QLineEdit*>(w.form()->editor(users ? QStringLiteral("vg_kullanici_adi") : QStringLiteral("vg_firma_kodu")));
    }
    Dataset& dataset(const QString& which) { return which == QLatin1String("Kullanıcı Bilgisi") ? m.Tbl_Kullanici : m.Tbl_Firma_Tanim; }
    QString field(const QString& which) const
    {
        return which == QLatin1String("Kullanıcı Bilgisi") ? QStringLiteral("KULLANICI_ADI") : QStringLiteral("FIRMA_KODU");
    }
};

// A wheel notch as the window system delivers it, so that an ignored one travels to the parents.
void wheel(QWidget* target, int angle)
{
    const QPointF at(target->width() / 2.0, target->height() / 2.0);
    QWheelEvent event(at, target->mapToGlobal(at), QPoint(), QPoint(0, angle), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QSpontaneKeyEvent::setSpontaneous(&event);
    QApplication::instance()->notify(target, &event);
}

}  // namespace

class TstFormwork : public QObject {
    Q_OBJECT
private slots:
    void escapeUndoesOnlyTheCellInReservationEditor();
    void escapeKeepsListFormWork_data();
    void escapeKeepsListFormWork();
    void windowSystemCloseOfListForm_data();
    void windowSystemCloseOfListForm();
    void wheelOverComboScrollsTheForm_data();
    void wheelOverComboScrollsTheForm();
    void unparsableTimeKeepsTheStoredOne_data();
    void unparsableTimeKeepsTheStoredOne();
    void notesTypedUntilSaveAreSaved();
    void terminationCancelsOpenWindows();
    void refusedStoreKeepsTypedValues_data();
    void refusedStoreKeepsTypedValues();
    void pastedTextIsCutAtColumnLength_data();
    void pastedTextIsCutAtColumnLength();
};

void TstFormwork::escapeUndoesOnlyTheCellInReservationEditor()
{
    Company f;
    auto w = f.newReservation();
    QVERIFY(w);
    Dataset& r = f.dm.Tbl_Rezervasyon;
    auto* name = qobject_cast<QLineEdit*>(w->header()->editor(QStringLiteral("vg_ad_unvan")));
    name->setFocus();
    typeText(name, QStringLiteral("Yılmaz Ailesi"));
    QTest::keyClick(name, Qt::Key_Return);
    QCOMPARE(r.field(QStringLiteral("AD_UNVAN")).toString(), QStringLiteral("Yılmaz Ailesi"));

    name->setFocus();
    name->selectAll();
    typeText(name, QStringLiteral("Vazgeçilen"));
    QTest::keyClick(name, Qt::Key_Escape);
    QCOMPARE(name->text(), QStringLiteral("Yılmaz Ailesi"));  // the cell is undone...
    QVERIFY(w->isVisible());                                   // ...and nothing more
    QVERIFY(!w->isDecided());
    QTest::keyClick(name, Qt::Key_Escape);
    QTest::keyClick(w.get(), Qt::Key_Escape);
    QVERIFY(w->isVisible());
    QVERIFY(!w->isDecided());
    QCOMPARE(r.state(), Dataset::State::Edit);
    QCOMPARE(r.field(QStringLiteral("AD_UNVAN")).toString(), QStringLiteral("Yılmaz Ailesi"));
    QCOMPARE(r.field(QStringLiteral("SALON_ID")).toInt(), 2);
    QVERIFY(f.messages.shown.isEmpty());
    w->Vazgec();
    QVERIFY(!w->isVisible());
    QCOMPARE(f.committed(QStringLiteral("select count(*) from REZERVASYON")).toInt(), 0);
}

void TstFormwork::escapeKeepsListFormWork_data()
{
    QTest::addColumn<QString>("window");
    QTest::newRow("users") << "Kullanıcı Bilgisi";
    QTest::newRow("companies") << "Firma Bilgisi";
}

void TstFormwork::escapeKeepsListFormWork()
{
    QFETCH(QString, window);
    Registry reg;
    auto w = reg.editing(window, QStringLiteral("YENI"));
    Dataset& ds = reg.dataset(window);
    QCOMPARE(ds.field(reg.field(window)).toString(), QStringLiteral("YENI"));
    QLineEdit* e = Registry::firstEditor(window, *w);
    e->setFocus();
    typeText(e, QStringLiteral("X"));
    QTest::keyClick(e, Qt::Key_Escape);
    QCOMPARE(e->text(), QStringLiteral("YENI"));  // the cell is undone, nothing more
    QTest::keyClick(e, Qt::Key_Escape);
    QTest::keyClick(w.get(), Qt::Key_Escape);
    QVERIFY(w->isVisible());
    QVERIFY(w->isEditing());
    QCOMPARE(w->pages()->currentIndex(), 1);
    QCOMPARE(ds.recordCount(), 2);
    QCOMPARE(ds.field(reg.field(window)).toString(), QStringLiteral("YENI"));
    QVERIFY2(reg.messages.shown.isEmpty(), qPrintable(reg.messages.texts().join(QLatin1Char('|'))));
}

void TstFormwork::windowSystemCloseOfListForm_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<bool>("editing");
    QTest::newRow("users, editing: refused") << "Kullanıcı Bilgisi" << true;
    QTest::newRow("users, browsing: Kapat") << "Kullanıcı Bilgisi" << false;
    QTest::newRow("companies, editing: refused") << "Firma Bilgisi" << true;
    QTest::newRow("companies, browsing: Kapat") << "Firma Bilgisi" << false;
}

void TstFormwork::windowSystemCloseOfListForm()
{
    QFETCH(QString, window);
    QFETCH(bool, editing);
    Registry reg;
    auto w = reg.editing(window, QStringLiteral("YENI"));
    Dataset& ds = reg.dataset(window);
    if (!editing)
        w->cancelButton()->click();
    QCOMPARE(w->closeButton()->isEnabled(), !editing);
    w->close();
    QCOMPARE(w->isVisible(), editing);
    QCOMPARE(w->isEditing(), editing);
    QVERIFY2(reg.messages.shown.isEmpty(), qPrintable(reg.messages.texts().join(QLatin1Char('|'))));
    if (editing) {
        QCOMPARE(ds.field(reg.field(window)).toString(), QStringLiteral("YENI"));
        QCOMPARE(ds.recordCount(), 2);
    } else {
        QCOMPARE(w->result(), int(QDialog::Accepted));
    }
}

void TstFormwork::wheelOverComboScrollsTheForm_data()
{
    QTest::addColumn<QString>("row");
    QTest::addColumn<QString>("field");
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("angle");
    QTest::newRow("Salon, down") << "vg_salon" << "SALON_ID" << 2 << -120;
    QTest::newRow("Salon, up") << "vg_salon" << "SALON_ID" << 2 << 120;
    QTest::newRow("Nikah Var, down") << "vg_nikah" << "NIKAH_DURUM" << 2 << -120;
    QTest::newRow("Nikah Yok, up") << "vg_nikah" << "NIKAH_DURUM" << 1 << 120;
}

void TstFormwork::wheelOverComboScrollsTheForm()
{
    QFETCH(QString, row);
    QFETCH(QString, field);
    QFETCH(int, value);
    QFETCH(int, angle);
    Company f;
    auto w = f.newReservation();
    QVERIFY(w);
    f.dm.Tbl_Rezervasyon.setField(field, value);
    PropertyGrid* header = w->header();
    auto* combo = qobject_cast<QComboBox*>(header->editor(row));
    QVERIFY(combo);
    QScrollBar* bar = header->verticalScrollBar();
    QVERIFY(bar->maximum() > 0);
    bar->setValue(bar->maximum() / 2);  // room to scroll either way
    const int shownIndex = combo->currentIndex();
    const QString shown = combo->currentText();
    const QVariant stored = f.dm.Tbl_Rezervasyon.field(field);
    QVERIFY(angle < 0 ? shownIndex < combo->count() - 1 : shownIndex > 0);  // a notch could move it
    const int before = bar->value();
    wheel(combo, angle);
    QCOMPARE(combo->currentIndex(), shownIndex);
    QCOMPARE(combo->currentText(), shown);
    QCOMPARE(f.dm.Tbl_Rezervasyon.field(field), stored);
    QVERIFY(angle < 0 ? bar->value() > before : bar->value() < before);  // the form scrolled instead
    QVERIFY(f.messages.shown.isEmpty());
}

void TstFormwork::unparsableTimeKeepsTheStoredOne_data()
{
    QTest::addColumn<QString>("row");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QVariant>("kept");
    QTest::addColumn<QString>("message");
    QTest::newRow("Başlama Saati 24:00") << "vg_basalama_saat" << "2400" << "BASLAMA_SAATI" << QVariant(QTime(18, 0))
                                         << "Geçerli bir saat giriniz (SS:DD).";
    QTest::newRow("Bitiş Saati 23:75") << "vg_bitis_saat" << "2375" << "BITIS_SAATI" << QVariant(QTime(23, 0))
                                       << "Geçerli bir saat giriniz (SS:DD).";
    QTest::newRow("Rezervasyon Tarihi 31.02.2027") << "vg_rezervasyon_tarihi" << "31022027" << "REZERVASYON_TARIHI"
                                                   << QVariant(QDate::currentDate()) << "Geçerli bir tarih giriniz (GG.AA.YYYY).";
}

void TstFormwork::unparsableTimeKeepsTheStoredOne()
{
    QFETCH(QString, row);
    QFETCH(QString, typed);
    QFETCH(QString, field);
    QFETCH(QVariant, kept);
    QFETCH(QString, message);
    Company f;
    auto w = f.newReservation();
    QVERIFY(w);
    auto* e = qobject_cast<QLineEdit*>(w->header()->editor(row));
    const QString shown = e->text();
    e->setFocus();
    e->selectAll();
    typeText(e, typed);
    QTest::keyClick(e, Qt::Key_Return);
    QCOMPARE(f.messages.texts(), QStringList{message});
    QCOMPARE(f.messages.shown.first().caption, QStringLiteral("Uyarı"));
    QCOMPARE(f.messages.shown.first().icon, MessageService::Icon::Warning);
    QCOMPARE(f.dm.Tbl_Rezervasyon.field(field), kept);  // never empty: the clash check still has it
    QCOMPARE(e->text(), shown);
    QVERIFY(w->isVisible());
}

// "&Kaydet" reached by its Alt key leaves the focus in the notes: what was typed there is saved.
void TstFormwork::notesTypedUntilSaveAreSaved()
{
    Company f;
    auto w = f.newReservation();
    QVERIFY(w);
    f.dm.Tbl_Rezervasyon.setField(QStringLiteral("BANKET_ID"), 1);
    w->pages()->setCurrentIndex(0);
    w->notes()->setFocus();
    typeText(w->notes(), QStringLiteral("Canlı müzik"));
    QCOMPARE(w->focusWidget(), w->notes());
    w->Kaydet();
    QVERIFY2(f.messages.shown.isEmpty(), qPrintable(f.messages.texts().join(QLatin1Char('|'))));
    QCOMPARE(f.committed(QStringLiteral("select NOTLAR from REZERVASYON")).toString(), QStringLiteral("Canlı müzik"));
}

// SIGTERM with a new reservation and a catalogue editor over it: each window gives up its work as
// its own "&Vazgeç" would, the main window closes, and nothing reaches the database.
void TstFormwork::terminationCancelsOpenWindows()
{
    Company f;
    QWidget mainWindow;
    mainWindow.show();
    ui::closeOnTermination(&mainWindow);
    auto w = f.newReservation();
    QVERIFY(w);
    w->hide();
    w->setWindowModality(Qt::ApplicationModal);  // as exec() shows it
    w->show();
    f.dm.Tbl_Rezervasyon.setField(QStringLiteral("AD_UNVAN"), QStringLiteral("Yarım Kalan"));
    QCOMPARE(QApplication::activeModalWidget(), w.get());
    ::raise(SIGTERM);
    QTRY_VERIFY(!w->isVisible());
    QTRY_VERIFY(!mainWindow.isVisible());
    QVERIFY(w->isDecided());
    QCOMPARE(f.committed(QStringLiteral("select count(*) from REZERVASYON")).toInt(), 0);
    f.dm.Database.close();  // nothing of the reservation is stored on the way out either
    f.dm.Database.open();
    QCOMPARE(f.committed(QStringLiteral("select count(*) from REZERVASYON")).toInt(), 0);
}

// The engine refuses to store the booking: a phone longer than its column (it came in past the
// editors, which take no more), or another workstation changing the same booking. Everything
// typed stays on screen and in editing, nothing of it reaches the database, and the next
// "&Kaydet" (by its Alt key, the focus still in a row being typed) stores all of it.
void TstFormwork::refusedStoreKeepsTypedValues_data()
{
    QTest::addColumn<bool>("conflict");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("engine");  // in the details
    QTest::addColumn<QString>("phone");   // typed into the phone's pattern in the end
    QTest::addColumn<QString>("stored");  // the phone committed in the end
    QTest::newRow("phone longer than its column")
        << false
        << "Telefon en fazla 30 karakter olabilir. Değerleriniz duruyor; metni kısaltıp Kaydet ile yeniden deneyin ya da Vazgeç ile bırakın."
        << "string right truncation" << "2125550000" << "2125550000";  // a value not of the pattern keeps the row unmasked
    QTest::newRow("another workstation changed the booking")
        << true
        << "Bu kayıt başka bir iş istasyonunda değiştirildi. Değerleriniz duruyor; Kaydet ile yeniden deneyin ya da Vazgeç ile bırakın."
        << "update conflicts with concurrent update" << QString() << "222";
}

void TstFormwork::refusedStoreKeepsTypedValues()
{
    QFETCH(bool, conflict);
    QFETCH(QString, message);
    QFETCH(QString, engine);
    QFETCH(QString, phone);
    QFETCH(QString, stored);
    Company f;
    auto w = f.savedReservation();
    QVERIFY(w);
    Dataset& r = f.dm.Tbl_Rezervasyon;
    PropertyGrid* header = w->header();
    const QString oldName = f.committed(QStringLiteral("select AD_UNVAN from REZERVASYON where ID = 1")).toString();
    std::unique_ptr<testdb::Workstation> other;
    if (conflict) {
        other = std::make_unique<testdb::Workstation>(f.dm.Database.database());
        other->dm.Database.executeImmediate(QStringLiteral("update REZERVASYON set TELEFON = '222' where ID = 1"),
                                            other->dm.Transaction);
    } else {
        r.setField(QStringLiteral("TELEFON"), QString(31, QLatin1Char('5')));
    }
    const QStringList rows{"vg_ad_unvan", "vg_adres", "vg_eposta"};
    const QStringList fields{"AD_UNVAN", "ADRES", "E_POSTA"};
    const QStringList typed{"Yılmaz Ailesi", "Çiçek Sokak 5, Üsküdar", "yilmaz@ornek.com.tr"};
    // The name is left by Enter, the address by moving to the e-mail row (Enter would pass through
    // the phone's row, whose editor shows no more than the column holds).
    for (int i = 0; i < rows.size(); ++i)
        typeInto(qobject_cast<QLineEdit*>(header->editor(rows[i])), typed[i], i == 0);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_K, Qt::AltModifier);  // the e-mail row still being typed
    QTRY_COMPARE(f.messages.shown.size(), 1);

    QCOMPARE(f.messages.shown[0].text, message);
    QCOMPARE(f.messages.shown[0].icon, MessageService::Icon::Warning);
    QVERIFY2(f.messages.shown[0].details.contains(engine), qPrintable(f.messages.shown[0].details));
    QVERIFY(w->isVisible());
    QVERIFY(r.isEditing());
    for (int i = 0; i < rows.size(); ++i) {
        QCOMPARE(header->rowText(rows[i]), typed[i]);
        QCOMPARE(r.field(fields[i]).toString(), typed[i]);
    }
    QCOMPARE(header->rowText(QStringLiteral("vg_salon")), QStringLiteral("Kristal"));

    // The cause goes away; until the user stores again nothing of the row is in the database.
    if (conflict)
        other->dm.Transaction.commitRetaining();
    else
        typeInto(qobject_cast<QLineEdit*>(header->editor(QStringLiteral("vg_tel_faks"))), phone, true);
    QCOMPARE(f.committed(QStringLiteral("select AD_UNVAN from REZERVASYON where ID = 1")).toString(), oldName);
    typeInto(qobject_cast<QLineEdit*>(header->editor(QStringLiteral("vg_eposta"))), typed.last(), false);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_K, Qt::AltModifier);
    QTRY_VERIFY(!w->isVisible());
    QCOMPARE(f.messages.shown.size(), 1);
    QCOMPARE(w->result(), int(QDialog::Accepted));
    for (int i = 0; i < rows.size(); ++i)
        QCOMPARE(f.committed(QStringLiteral("select %1 from REZERVASYON where ID = 1").arg(fields[i])).toString(), typed[i]);
    QCOMPARE(f.committed(QStringLiteral("select TELEFON from REZERVASYON where ID = 1")).toString(), stored);
}

// A text pasted into an editor is cut at its column's length, which the editor reads from the
// table: the editor shows the cut text, and that is what is stored.
void TstFormwork::pastedTextIsCutAtColumnLength_data()
{
    QTest::addColumn<QString>("where");  // a header row of the reservation editor, or a catalogue cell
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("column");
    QTest::newRow("E-Posta") << "vg_eposta" << "REZERVASYON" << "E_POSTA";
    QTest::newRow("Faks No beside the phone") << "vg_tel_faks second" << "REZERVASYON" << "FAKS";
    QTest::newRow("Adres") << "vg_adres" << "REZERVASYON" << "ADRES";
    QTest::newRow("Ad/Ünvan with its button") << "vg_ad_unvan" << "REZERVASYON" << "AD_UNVAN";
    QTest::newRow("a hall's name in its catalogue") << "Salon" << "SALON_TANIM" << "SALON";
}

void TstFormwork::pastedTextIsCutAtColumnLength()
{
    QFETCH(QString, where);
    QFETCH(QString, table);
    QFETCH(QString, column);
    Company f;
    const int length = f.declaredLength(table, column);
    QVERIFY(length > 0);
    const QString pasted = QStringLiteral("Ğ") + QString(length + 20, QLatin1Char('9'));
    QApplication::clipboard()->setText(pasted);

    std::unique_ptr<TFrm_Rezervasyon> editor;
    std::unique_ptr<CatalogueEditor> list;
    Dataset* ds = nullptr;
    QLineEdit* e = nullptr;
    if (where == QLatin1String("Salon")) {
        f.dm.Database.executeImmediate(QStringLiteral("set generator GEN_SALON_TANIM_ID to 10"), f.dm.Transaction);
        f.dm.Transaction.commitRetaining();
        list = std::make_unique<CatalogueEditor>(catalogue::config(catalogue::Kind::Salon, f.dm),
                                                 1, f.dm, nullptr);
        list->show();
        list->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(list.get()));
        list->Ekle();  // opens the name cell's editor
        e = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        ds = &list->dataset();
    } else {
        editor = f.newReservation();
        QVERIFY(editor);
        const QString row = where.section(QLatin1Char(' '), 0, 0);
        e = qobject_cast<QLineEdit*>(where.endsWith(QLatin1String(" second")) ? editor->header()->secondEditor(row)
                                                                               : editor->header()->editor(row));
        e->setFocus();
        ds = &f.dm.Tbl_Rezervasyon;
    }
    QVERIFY(e);
    QCOMPARE(e->maxLength(), length);
    QTest::keyClick(e, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(e->text(), pasted.left(length));  // what the user sees is what is kept
    QTest::keyClick(e, Qt::Key_Return);
    QCOMPARE(ds->field(column).toString(), pasted.left(length));
    QVERIFY2(f.messages.shown.isEmpty(), qPrintable(f.messages.texts().join(QLatin1Char('|'))));
    ds->post();  // the engine takes it: it fits
    QCOMPARE(testdb::value(f.dm.Database, ds->updateTransaction(),
                           QStringLiteral("select max(char_length(%1)) from %2").arg(column, table)).toInt(), length);
}

QTEST_MAIN(TstFormwork)
#include "tst_formwork.moc"
