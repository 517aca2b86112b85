/*
 * Turns failures into messages. guarded runs a callable and sends each caught exception type to
 * its showError overload, runCommand first hands over the focused editor's typed text for the
 * outermost command, and Application::notify puts every event under the same guard. The db::Error
 * overload picks a Turkish sentence by the error's kind, testing the kinds in a fixed order, and
 * keeps the engine's text as details. captionOf finds the name a field carries in the context's
 * window, so messages name fields the way the user sees them. All output goes through
 * MessageService::current().
 */
#include "Command.h"

#include "DataGrid.h"
#include "Dataset.h"
#include "DatasetModel.h"
#include "Firebird.h"
#include "MessageService.h"
#include "PropertyGrid.h"
#include "Vendor.h"

#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QWidget>
#include <exception>

namespace ui {

QString errorCaption() { return vendor::productTitle(); }

void showError(QWidget* context, const QString& text)
{
    MessageService::current().show(context, text, errorCaption(), MessageService::Icon::Error);
}

QString conflictText()
{
    return QStringLiteral("Bu kayıt başka bir iş istasyonunda değiştiriliyor; biraz sonra tekrar deneyin.");
}

QString lostConnectionText()
{
    return QStringLiteral("Veri tabanı bağlantısı koptu. Programı kapatıp yeniden açın.");
}

QString lostConnectionCaption() { return QStringLiteral("Hata"); }

QString refusedConflictText()
{
    return QStringLiteral("Bu kayıt başka bir iş istasyonunda değiştirildi. Değerleriniz duruyor; Kaydet ile yeniden deneyin ya da Vazgeç ile bırakın.");
}

QString refusedTooLongText()
{
    return QStringLiteral("Yazılan bir metin alanına sığmıyor. Değerleriniz duruyor; metni kısaltıp Kaydet ile yeniden deneyin ya da Vazgeç ile bırakın.");
}

QString refusedStoreText()
{
    return QStringLiteral("Kayıt saklanamadı. Değerleriniz duruyor; düzeltip Kaydet ile yeniden deneyin ya da Vazgeç ile bırakın.");
}

namespace {

// A field as the user knows it: the caption of its row or column in the window the command
// runs in; the column's own name where the window shows none.
QString captionOf(QWidget* context, const QString& field)
{
    // The search covers the context's whole top-level window, so a field shown in any child of
    // that window is found.
    QWidget* window = context ? context->window() : nullptr;
    if (window && !field.isEmpty()) {
        for (PropertyGrid* grid : window->findChildren<PropertyGrid*>()) {
            const QString row = grid->rowOfField(field);
            // rowOfField gives an empty row name when the grid has no row for the field; no label
            // is asked for then.
            if (QLabel* label = row.isEmpty() ? nullptr : grid->captionLabel(row)) {
                // Mnemonic markers and padding are removed: a label "&Name " yields "Name". An
                // empty result falls through to the next grid.
                const QString text = label->text().remove(u'&').trimmed();
                if (!text.isEmpty())
                    return text;
            }
        }
        // Property grids are searched before data grids; a column is named by its displayed header
        // text.
        for (DataGrid* grid : window->findChildren<DataGrid*>()) {
            const int column = grid->columnOf(field);
            if (column >= 0) {
                const QString text = grid->model()->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString().trimmed();
                if (!text.isEmpty())
                    return text;
            }
        }
    }
    // With no context, an empty field or no match anywhere, the raw field name serves as the
    // caption.
    return field;
}

QString nativeFolderOf(const QString& file)
{
    // Keeps the folder, not the file: "C:/data/main.fdb" gives "C:\data" on Windows. An empty file
    // stays empty, so sentence drops the colon.
    return file.isEmpty() ? QString() : QDir::toNativeSeparators(QFileInfo(file).path());
}

// "<lead>: <name>. <advice>", or "<lead>. <advice>" when the engine named nothing: a message
// never ends in an empty name after its colon.
QString sentence(const QString& lead, const QString& name, const QString& advice)
{
    // With lead "L", advice "A" and an empty name the result is "L. A"; with name "N" it is "L: N.
    // A".
    return (name.isEmpty() ? lead : lead + QStringLiteral(": ") + name) + QStringLiteral(". ") + advice;
}

// The Turkish sentence for an engine failure the user can do something about; empty for the
// others, which keep the engine's own text.
QString engineFailureText(QWidget* context, const db::Error& error)
{
    // The tests run in order and the first match wins. A too-long text without a positive
    // maxLength falls through to the other checks, and if none matches, an empty string is
    // returned.
    const QString file = QDir::toNativeSeparators(error.file());
    if (error.isTooLong() && error.maxLength() > 0)
        return tooLongText(captionOf(context, error.field()), error.maxLength());
    if (error.isDiskFull())
        return sentence(QStringLiteral("Diskte yer kalmadı"), file, QStringLiteral("Yer açıp yeniden deneyin."));
    if (error.isNotADatabase())
        return QStringLiteral("%1 bir veri tabanı dosyası değil.").arg(file.isEmpty() ? QStringLiteral("Açılan dosya") : file);
    // The backup and unwritable cases name the folder that holds the file; the others name the
    // file itself.
    if (error.isBackupFolderMissing())
        return sentence(QStringLiteral("Yedek klasörü bulunamadı"), nativeFolderOf(error.file()),
                        QStringLiteral("Klasörü sunucuda oluşturup Firebird'ün yazabildiğini denetleyin, sonra yeniden deneyin."));
    if (error.isFolderMissing())
        return sentence(QStringLiteral("Veri klasörü ya da veri tabanı dosyası bulunamadı"), file,
                        QStringLiteral("Veri klasörünün yolunu denetleyin."));
    if (error.isFolderUnwritable())
        return sentence(QStringLiteral("Veri klasörüne yazılamıyor"), nativeFolderOf(error.file()),
                        QStringLiteral("Klasörün yazma iznini denetleyin."));
    return {};
}

}  // namespace

QString tooLongText(const QString& caption, int maxLength)
{
    // The caption comes first, then the limit: ("Ad", 30) gives "Ad en fazla 30 karakter
    // olabilir.".
    return QStringLiteral("%1 en fazla %2 karakter olabilir.").arg(caption).arg(maxLength);
}

void showError(QWidget* context, const err::TooLongError& error)
{
    // The readable sentence leads and the error's own message goes into the details, shown as a
    // warning rather than an error.
    MessageService::current().showDetailed(context, tooLongText(captionOf(context, error.field()), error.maxLength()),
                                           error.message(), errorCaption(), MessageService::Icon::Warning);
}

void showError(QWidget* context, const db::Error& error)
{
    // Order matters: a lost connection and a held folder are tested before the StoreRefused case,
    // so a refused store over a lost connection still reports the connection.
    if (error.isConnectionLost()) {
        // told is one flag for the whole process. After the first lost-connection message, every
        // later one is dropped silently, whatever its context.
        static bool told = false;
        if (told)
            return;
        told = true;
        MessageService::current().showDetailed(context, lostConnectionText(), error.message(),
                                               lostConnectionCaption(), MessageService::Icon::Error);
        return;
    }
    if (error.isHeldElsewhere()) {
        MessageService::current().showDetailed(
            context, QStringLiteral("Veri klasörü başka bir program tarafından kullanılıyor. O programı kapatıp yeniden deneyin."),
            error.message(), QStringLiteral("Uyarı"), MessageService::Icon::Warning);
        return;
    }
    // StoreRefused is recognised by its dynamic type. The checks run in this order: conflict, then
    // too long with a known length (naming the field and its limit), then too long without one,
    // then the general refusal.
    if (dynamic_cast<const StoreRefused*>(&error)) {
        // The row is still in editing with what the user typed: say so, and how to go on.
        // A text too long names its field and its length, and says how to go on.
        const QString text = error.isConflict()                        ? refusedConflictText()
                             : error.isTooLong() && error.maxLength() > 0
                                 ? tooLongText(captionOf(context, error.field()), error.maxLength())
                                       + QStringLiteral(" Değerleriniz duruyor; metni kısaltıp Kaydet ile yeniden deneyin ya da Vazgeç ile bırakın.")
                             : error.isTooLong() ? refusedTooLongText()
                                                 : refusedStoreText();
        MessageService::current().showDetailed(context, text, error.message(), errorCaption(), MessageService::Icon::Warning);
        return;
    }
    // A non-conflict error gets a known sentence, or falls back to the plain display with the
    // engine's text as the message. Only a conflict reaches the last branch.
    if (!error.isConflict()) {
        const QString sentence = engineFailureText(context, error);
        if (sentence.isEmpty())
            showError(context, error.message());
        else
            MessageService::current().showDetailed(context, sentence, error.message(), errorCaption(),
                                                   MessageService::Icon::Warning);
        return;
    }
    MessageService::current().showDetailed(context, conflictText(), error.message(), errorCaption(),
                                           MessageService::Icon::Warning);
}

namespace {

int commandDepth = 0;  // commands running inside one another; only the outermost hands over

bool guarded(QWidget* context, const std::function<void()>& command)
{
    try {
        command();
        return true;
    } catch (const db::Error& e) {
        showError(context, e);
    } catch (const err::TooLongError& e) {
        showError(context, e);
    } catch (const err::Failure& e) {
        showError(context, e.message());
    } catch (const std::exception& e) {
        // what() is read as local 8-bit text.
        showError(context, QString::fromLocal8Bit(e.what()));
    }
    return false;
}

// The editor holding the focus in the context's window gives what it shows to its dataset.
void handOverTyped(QWidget* context)
{
    QWidget* focus = QApplication::focusWidget();
    // Only a focus inside the context's window is handed over; a null context accepts the focus
    // wherever it is.
    if (!focus || (context && focus->window() != context->window()))
        return;
    // Walks up from the focused widget to the first TypedText ancestor. It stops at the top-level
    // window, so a holder in another window is never reached.
    for (QWidget* w = focus; w; w = w->parentWidget()) {
        if (auto* holder = dynamic_cast<TypedText*>(w)) {
            holder->handOverTyped(focus);
            return;
        }
        if (w->isWindow())
            return;
    }
}

}  // namespace

bool runCommand(QWidget* context, const std::function<void()>& command)
{
    // The RAII counter keeps commandDepth correct even when something escapes. Incrementing before
    // the check means the outermost call sees 1 and nested calls see 2 or more.
    struct Depth {
        Depth() { ++commandDepth; }
        ~Depth() { --commandDepth; }
    } depth;
    if (commandDepth == 1)
        guarded(context, [context] { handOverTyped(context); });
    return guarded(context, command);
}

void removeAfterAsking(QWidget* context, Dataset& dataset, const QString& question)
{
    // A closed dataset and an empty one both get the same warning, before any question is asked.
    if (!dataset.isOpen() || dataset.isEmpty()) {
        message(context, QStringLiteral("Silinecek kayıt bulunamadı !"), QStringLiteral("Uyarı"), MessageService::Icon::Warning);
        return;
    }
    // remove runs only after a Yes. It is not wrapped here, so an error from it propagates to the
    // caller.
    if (ui::question(context, question, QStringLiteral("Dikkat"), MessageService::Icon::Warning))
        dataset.remove();
}

Application::Application(int& argc, char** argv) : QApplication(argc, argv) {}

bool Application::notify(QObject* receiver, QEvent* event)
{
    bool handled = false;
    // Every event, not a command: nothing is handed over here.
    guarded(qobject_cast<QWidget*>(receiver), [&] { handled = QApplication::notify(receiver, event); });
    return handled;
}

}  // namespace ui
