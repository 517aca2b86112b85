/*
 * Builds the reservation editor's contract tab: a clause memo bound to the reservation's SOZLESME
 * field, two buttons that add clauses from a template or clear them, and four buttons that print
 * or design the two contract forms. The clause commands check editor->mayWrite() each time they
 * run, while the print and design buttons call the editor's yazdir or tasarla directly. The page
 * is added last to the tab widget it is given.
 */
#include "EditorPages.h"

#include "Command.h"
#include "DataModules.h"
#include "Definitions.h"
#include "FieldBinding.h"
#include "Frm_Rezervasyon.h"
#include "Frm_Sozlesme.h"
#include "MessageService.h"
#include "WindowChrome.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace editorpages {

namespace {

// "&Maddeleri Sil", after asking.
void maddeleriSil(TFrm_DataModule& dm, QPlainTextEdit* clauses)
{
    if (!ui::question(clauses->window(), QStringLiteral("Sözleşme maddelerini silmek istiyor musunuz?"), QStringLiteral("Dikkat"),
                      MessageService::Icon::Warning))
        return;
    // Runs only after the user has agreed; focus then goes back to the memo, so typing can
    // continue there.
    contract::clearClauses(dm);
    clauses->setFocus();
}

}  // namespace

void addContractPage(QTabWidget* pages, TFrm_DataModule& dm, TFrm_Rezervasyon* editor)
{
    auto* page = new QWidget(pages);
    page->setObjectName(QStringLiteral("Sözleşme Yazdır"));

    auto* heading = new QLabel(QStringLiteral("SÖZLEŞME MADDELERİ :"), page);
    heading->setStyleSheet(QStringLiteral("font-weight: bold;"));
    auto* clauses = new QPlainTextEdit(page);
    clauses->setObjectName(QStringLiteral("sozlesmeMaddeleri"));
    clauses->setAccessibleName(heading->text());
    heading->setBuddy(clauses);
    // Clauses are laid out line by line as typed: long lines scroll rather than wrap.
    clauses->setLineWrapMode(QPlainTextEdit::NoWrap);
    clauses->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    clauses->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // The memo edits the SOZLESME field of Tbl_Rezervasyon, and the last argument is the text
    // shown when the reservation row no longer exists.
    ui::bindMemo(clauses, dm.Tbl_Rezervasyon, QStringLiteral("SOZLESME"), editorpages::reservationGone());

    auto button = [page](const QString& text) { return ui::commandButton(text, page, 190); };
    QPushButton* fromTemplate = button(QStringLiteral("Şa&blondan Ekle"));
    QPushButton* clear = button(QStringLiteral("&Maddeleri Sil"));
    // mayWrite is asked on every click, so a read-only editor refuses with its own message and the
    // template picker never opens.
    ui::onCommand(fromTemplate, &QPushButton::clicked, editor, [&dm, editor] {
        if (editor->mayWrite())
            TFrm_Sozlesme::Ac(dm, editor);
    });
    ui::onCommand(clear, &QPushButton::clicked, editor, [&dm, editor, clauses] {
        if (editor->mayWrite())
            maddeleriSil(dm, clauses);
    });

    using Document = TFrm_Rezervasyon::Document;
    auto* commands = new QVBoxLayout;
    commands->addWidget(fromTemplate);
    commands->addWidget(clear);
    commands->addSpacing(16);
    // Each entry holds a caption, a form and whether the button opens the designer (true) or
    // prints (false). Each form is listed twice, once to print and once to design.
    const std::tuple<const char*, Document, bool> documents[] = {
        {"Sözleşme-&1 Yazdır", Document::Sozlesme1, false},
        {"Sözleşme-1 Çıktı Tasarl&a", Document::Sozlesme1, true},
        {"Sözleşme-&2 Yazdır", Document::Sozlesme2, false},
        {"Sözleşme-2 Çıktı Tasar&la", Document::Sozlesme2, true},
    };
    for (auto [caption, document, design] : documents) {
        QPushButton* b = button(QString::fromUtf8(caption));
        // The init-captures give each button its own form and mode. Unlike the two clause buttons,
        // these are connected without ui::onCommand and without mayWrite.
        QObject::connect(b, &QPushButton::clicked, editor, [editor, document = document, design = design] {
            design ? editor->tasarla(document) : editor->yazdir(document);
        });
        commands->addWidget(b);
    }
    commands->addStretch();

    auto* text = new QVBoxLayout;
    text->addWidget(heading);
    // The memo gets the stretch inside its column, and that column gets the stretch across the
    // row, so the command column stays as wide as its buttons.
    text->addWidget(clauses, 1);
    auto* layout = new QHBoxLayout(page);
    layout->addLayout(text, 1);
    layout->addLayout(commands);
    pages->addTab(page, QStringLiteral("Sözleşme Yazdır"));
}

}  // namespace editorpages
