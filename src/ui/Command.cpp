#include "Command.h"

#include "Dataset.h"
#include "Firebird.h"
#include "MessageService.h"
#include "Vendor.h"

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

void showError(QWidget* context, const db::Error& error)
{
    if (error.isConnectionLost()) {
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
    if (dynamic_cast<const StoreRefused*>(&error)) {
        // The row is still in editing with what the user typed: say so, and how to go on.
        const QString text = error.isConflict() ? refusedConflictText()
                             : error.isTooLong() ? refusedTooLongText()
                                                 : refusedStoreText();
        MessageService::current().showDetailed(context, text, error.message(), errorCaption(), MessageService::Icon::Warning);
        return;
    }
    if (!error.isConflict()) {
        showError(context, error.message());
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
    } catch (const err::Failure& e) {
        showError(context, e.message());
    } catch (const std::exception& e) {
        showError(context, QString::fromLocal8Bit(e.what()));
    }
    return false;
}

// The editor holding the focus in the context's window gives what it shows to its dataset.
void handOverTyped(QWidget* context)
{
    QWidget* focus = QApplication::focusWidget();
    if (!focus || (context && focus->window() != context->window()))
        return;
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
    if (!dataset.isOpen() || dataset.isEmpty()) {
        message(context, QStringLiteral("Silinecek kayıt bulunamadı !"), QStringLiteral("Uyarı"), MessageService::Icon::Warning);
        return;
    }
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
