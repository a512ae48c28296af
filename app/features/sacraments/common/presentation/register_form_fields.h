#pragma once

#include "core/validation/form_error_notifier.h"
#include "kit/widgets/ai_field_highlight.h"
#include "kit/widgets/modal_dialog_host.h"
#include "kit/widgets/text_controller.h"
#include "features/sacraments/common/presentation/dictation_snapshot.h"
#include "features/sacraments/common/presentation/record_edit_session.h"

#include <QHash>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

// The fields of a register's form by key: the widget, its dictation highlight, how its text is
// read and written, and its check (a message when the value is refused).
class RegisterFormFields {
public:
    struct Field {
        QWidget *widget = nullptr;
        AiFieldHighlight *highlight = nullptr;
        std::function<QString()> get;
        std::function<void(const QString &)> set;
        std::function<std::optional<QString>()> validate = {};
    };

    // Keeps the field under the key and wraps its widget in the dictation highlight, which is
    // what the form lays out.
    QWidget *add(const QString &key, QWidget *widget, Field field)
    {
        field.widget = widget;
        field.highlight = new AiFieldHighlight(widget, false, QStringLiteral("Uzupełniono z dyktowania"), 12);
        m_fields.insert(key, field);
        return field.highlight;
    }

    // A field that holds its own text and check (text(), setText(), validate()).
    template <typename Checked>
    QWidget *addChecked(const QString &key, Checked *f)
    {
        return add(key, f,
                   {.get = [f] { return f->text(); },
                    .set = [f](const QString &t) { f->setText(t); },
                    .validate = [f] { return f->validate(); }});
    }

    // A field whose text its controller holds (the date fields).
    template <typename Checked>
    QWidget *addControlled(const QString &key, Checked *f, TextController *controller)
    {
        return add(key, f,
                   {.get = [controller] { return controller->text(); },
                    .set = [controller](const QString &t) { controller->setText(t); },
                    .validate = [f] { return f->validate(); }});
    }

    // Writes a scanned value into its field when the scan gave one; counts what it wrote.
    void fillScanned(const QString &key, const std::optional<QString> &value, int &filled) const
    {
        if (value && !value->isEmpty()) {
            setText(key, *value);
            ++filled;
        }
    }

    // A field with no widget of its own (a value the form holds elsewhere).
    void keep(const QString &key, Field field) { m_fields.insert(key, std::move(field)); }

    QString text(const QString &key) const
    {
        auto it = m_fields.constFind(key);
        return it == m_fields.cend() || !it->get ? QString() : it->get();
    }
    void setText(const QString &key, const QString &value) const
    {
        auto it = m_fields.constFind(key);
        if (it != m_fields.cend() && it->set)
            it->set(value);
    }
    QWidget *widget(const QString &key) const { return m_fields.value(key).widget; }
    AiFieldHighlight *highlight(const QString &key) const { return m_fields.value(key).highlight; }
    const Field field(const QString &key) const { return m_fields.value(key); }

    // Runs every check (each field shows its own message); false when one refused.
    bool validateAll() const
    {
        bool ok = true;
        for (auto it = m_fields.cbegin(); it != m_fields.cend(); ++it)
            if (it->validate && it->validate())
                ok = false;
        return ok;
    }

    // Each highlight shows whether dictation filled its field.
    void showDictated(const DictationSnapshot &dictation) const
    {
        for (auto it = m_fields.cbegin(); it != m_fields.cend(); ++it)
            if (it->highlight)
                it->highlight->setHighlighted(dictation.isMarked(it.key()));
    }

private:
    QHash<QString, Field> m_fields;
};

// Closes a register's form over its host, once: presence and the lock of its edit session go
// back first. `closed` is the form's own mark.
inline void closeRegisterForm(QWidget *form, bool &closed, const std::shared_ptr<RecordEditSession> &session, bool saved)
{
    if (closed)
        return;
    if (auto *host = ModalDialogHost::of(form)) {
        closed = true;
        if (session)
            session->close();
        if (saved)
            host->finish(true);
        else
            host->dismiss();
    }
}

// What a register's form gives back as it goes, whatever the way of closing, also while its
// set-up still waits for the backend: presence, listeners and the lock (not awaited), and the
// form's errors and success.
inline void releaseRegisterForm(ProviderContainer &container, const std::shared_ptr<RecordEditSession> &session)
{
    if (session)
        session->close();
    try {
        FormErrorNotifier &errors = formErrorProvider(container);
        errors.clearAllErrors();
        errors.clearSuccess();
    } catch (...) {
    }
}
