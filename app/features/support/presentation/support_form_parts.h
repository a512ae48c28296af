#pragma once

#include <QString>

#include <functional>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QUrl;
class QVBoxLayout;
class QWidget;

namespace support {

inline const QString requiredFieldMessage = QStringLiteral("To pole jest wymagane");

// A labelled field with its message line under it; the message shows only after a check.
struct FormField {
    QWidget *box = nullptr;
    QLineEdit *line = nullptr;      // one of the two
    QPlainTextEdit *multi = nullptr;
    QLabel *message = nullptr;

    QString text() const;
    void clear();
    // Shows the message (empty: hides it); true when there is none.
    bool show(const QString &message) const;
};

FormField lineField(const QString &label, const QString &icon, const QString &hint = {});
FormField multiLineField(const QString &label, const QString &icon, const QString &hint, int lines);

// Opens a "mailto:" or "tel:" link with the platform's launcher; false when it could not.
bool launchLink(const QUrl &link);

} // namespace support
