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
    if (!error.isConflict()) {
        showError(context, error.message());
        return;
    }
    MessageService::current().showDetailed(context, conflictText(), error.message(), errorCaption(),
                                           MessageService::Icon::Warning);
}

bool runCommand(QWidget* context, const std::function<void()>& command)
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
    runCommand(qobject_cast<QWidget*>(receiver), [&] { handled = QApplication::notify(receiver, event); });
    return handled;
}

}  // namespace ui
