#pragma once

#include <QObject>
#include <QString>

// A text that a page and a field share: the field shows and edits it, the page reads and
// sets it. Outlives the fields bound to it when the page owns it.
class TextController : public QObject {
    Q_OBJECT
public:
    explicit TextController(const QString &text = {}, QObject *parent = nullptr) : QObject(parent), m_text(text) {}

    const QString &text() const { return m_text; }
    void setText(const QString &text)
    {
        if (text == m_text)
            return;
        m_text = text;
        Q_EMIT textChanged(m_text);
    }
    void clear() { setText({}); }

Q_SIGNALS:
    void textChanged(const QString &text);

private:
    QString m_text;
};
