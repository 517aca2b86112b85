// Every message box and file dialog of the program goes through here; tests install a double.
#pragma once

#include <QString>

class QWidget;

class MessageService {
public:
    enum class Icon { None, Information, Warning, Error, Question };

    virtual ~MessageService() = default;
    virtual void show(QWidget* parent, const QString& text, const QString& caption, Icon icon) = 0;
    // A box whose text says what happened in the user's words, with the cause's own text behind
    // a details button. A service without its own way shows the text alone.
    virtual void showDetailed(QWidget* parent, const QString& text, const QString& /*details*/, const QString& caption,
                              Icon icon)
    {
        show(parent, text, caption, icon);
    }
    // A Yes/No question; true for Yes.
    virtual bool ask(QWidget* parent, const QString& text, const QString& caption, Icon icon) = 0;
    // Empty when the user cancels.
    virtual QString saveFileName(QWidget* parent, const QString& caption, const QString& folder,
                                 const QString& filter) = 0;
    virtual QString openFileName(QWidget* parent, const QString& caption, const QString& folder,
                                 const QString& filter) = 0;

    // The service in use: real boxes unless a test installed its own (nullptr puts them back).
    static MessageService& current();
    static void install(MessageService* service);
};

// Real, modal Turkish message boxes and file dialogs.
class BoxMessageService : public MessageService {
public:
    void show(QWidget* parent, const QString& text, const QString& caption, Icon icon) override;
    void showDetailed(QWidget* parent, const QString& text, const QString& details, const QString& caption,
                      Icon icon) override;
    bool ask(QWidget* parent, const QString& text, const QString& caption, Icon icon) override;
    QString saveFileName(QWidget* parent, const QString& caption, const QString& folder, const QString& filter) override;
    QString openFileName(QWidget* parent, const QString& caption, const QString& folder, const QString& filter) override;
};

namespace ui {
inline void message(QWidget* parent, const QString& text, const QString& caption, MessageService::Icon icon)
{
    MessageService::current().show(parent, text, caption, icon);
}
inline bool question(QWidget* parent, const QString& text, const QString& caption, MessageService::Icon icon)
{
    return MessageService::current().ask(parent, text, caption, icon);
}
}  // namespace ui
