#pragma once

#include "base/utils/csv_dynamic_mapper.h"

#include <QHash>
#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <optional>

class QComboBox;
class QLabel;
class QScrollArea;

// Asks which column of a CSV file holds each column the import expects. The result maps
// the expected name to the file's header ("" when the file has none); confirming is refused
// while a required column is unmapped, and cancelling ends the import.
class CsvMappingDialog : public QWidget {
    Q_OBJECT
public:
    static inline const QString skipText = QStringLiteral("-- Pomiń / Brak --");
    static inline const QString hintText = QStringLiteral("Wybierz z pliku...");

    CsvMappingDialog(const QStringList &requiredFields, const QStringList &optionalFields, const QStringList &fileHeaders,
                     QWidget *parent = nullptr);

    // Each expected column matched to the first file header equal to it ignoring letter case.
    static QHash<QString, QString> initialMapping(const QStringList &requiredFields, const QStringList &optionalFields,
                                                  const QStringList &fileHeaders);

    const QHash<QString, QString> &mapping() const { return m_mapping; }
    bool isValid() const;
    bool showsErrors() const { return m_showErrors; }
    // A choice in a row: a file header, or "" for the skip entry.
    void choose(const QString &column, const QString &header);
    // "Zastosuj mapowanie i Importuj": closes with the mapping when valid, else marks rows.
    void confirm();
    void cancel();

    QComboBox *comboFor(const QString &column) const;
    // Whether the row shows "Wymagane" now.
    bool rowShowsError(const QString &column) const;
    bool hasOptionalSection() const { return !m_optional.isEmpty(); }

protected:
    void showEvent(QShowEvent *event) override;

private:
    QWidget *buildRow(const QString &column, bool required);
    void refreshRow(const QString &column);
    void fitList();
    void finish(std::optional<QHash<QString, QString>> result);

    QStringList m_required;
    QStringList m_optional;
    QStringList m_headers;
    QHash<QString, QString> m_mapping;
    bool m_showErrors = false;
    QHash<QString, QComboBox *> m_combos;
    QHash<QString, QLabel *> m_errors;
    QScrollArea *m_list = nullptr;
};

// The dialog as the column mapper asks for it: shown over a screen, waiting for the answer.
class CsvMappingPromptImpl : public CsvMappingPrompt {
public:
    explicit CsvMappingPromptImpl(QWidget *context) : m_context(context) {}
    // A worker passes the weak pointer it was given, never a raw one that may be gone.
    explicit CsvMappingPromptImpl(QPointer<QWidget> context) : m_context(std::move(context)) {}
    // Both may be called from a worker reading the file: they then run on the UI thread.
    bool isShown() const override;
    std::optional<QHash<QString, QString>> askMapping(const QStringList &requiredFields,
                                                      const QStringList &optionalFields,
                                                      const QStringList &fileHeaders) override;

private:
    QPointer<QWidget> m_context;
};

// Asks its prompt once and gives every later question the same answer: a file read part by
// part maps each part as its first.
class RememberedMappingPrompt : public CsvMappingPrompt {
public:
    explicit RememberedMappingPrompt(CsvMappingPrompt &prompt) : m_prompt(prompt) {}
    bool isShown() const override { return m_prompt.isShown(); }
    std::optional<QHash<QString, QString>> askMapping(const QStringList &requiredFields, const QStringList &optionalFields,
                                                      const QStringList &fileHeaders) override
    {
        if (!m_asked) {
            m_answer = m_prompt.askMapping(requiredFields, optionalFields, fileHeaders);
            m_asked = true;
        }
        return m_answer;
    }

private:
    CsvMappingPrompt &m_prompt;
    bool m_asked = false;
    std::optional<QHash<QString, QString>> m_answer;
};
