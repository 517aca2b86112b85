/*
 * Builds the settings of the directory entry editor (ten contact rows, each bound to a record
 * field, plus a notes field and the row focused first) and hands them, with the directory record
 * set, to the generic record editor. The constructor then puts the phone mask on the GSM and
 * telephone rows of the form the base class built.
 */
#include "Frm_Rehber.h"

#include "Formats.h"
#include "Directory.h"

namespace {

RecordEditorWindow::Config config()
{
    RecordEditorWindow::Config c;
    c.objectName = QStringLiteral("Frm_Rehber");
    c.caption = QStringLiteral("Telefon Rehberi");
    c.giveUpText = QStringLiteral("İptal");
    c.firstRow = QStringLiteral("vg_ad_unvani");
    const std::tuple<const char*, const char*, const char*> rows[] = {
        {"vg_ad_unvani", "Adı/Ünvanı :", "AD_UNVANI"},
        {"vg_adres", "Adres :", "ADRES"},
        {"vg_telefon", "Telefon No :", "TELEFON"},
        {"vg_faks", "Faks No :", "FAKS"},
        {"vg_gsm", "Gsm No :", "GSM"},
        {"vg_e_posta", "E-Posta :", "E_POSTA"},
        {"vg_gelin_isim", "Gelin Adı :", "GELIN_ISIM"},
        {"vg_damat_isim", "Damat Adı :", "DAMAT_ISIM"},
        {"vg_ek_ilgili", "Diğer İlgili :", "EK_ILGILI"},
        {"vg_ek_ilgili_tel", "Diğer İlgili Telefon :", "EK_ILGILI_TEL"},
    };
    // Each tuple is row name, caption and field. Only the GSM field gets a masked editor; every
    // other row is plain text. Captions go through fromUtf8 because they hold Turkish letters.
    for (auto [name, caption, field] : rows)
        c.rows.append({QLatin1String(name), QString::fromUtf8(caption), QLatin1String(field),
                       QLatin1String(field) == QLatin1String("GSM") ? PropertyGrid::Editor::Masked
                                                                    : PropertyGrid::Editor::Text});
    c.notesField = QStringLiteral("NOTLAR");
    c.deleteEmpties = {QStringLiteral("vg_gsm")};
    return c;
}

}  // namespace

TFrm_Rehber::TFrm_Rehber(TFrm_DataModule& dm, QWidget* parent)
    : RecordEditorWindow(config(), directory::recordSet(dm), parent)
{
    // This runs after the base constructor, so the form and both rows already exist; the telephone
    // row gets the mask too, although its editor kind is Text.
    for (const char* phone : {"vg_gsm", "vg_telefon"})
        form()->setMask(QLatin1String(phone), fmt::phoneMask());
}
