#pragma once

#include "features/sacraments/common/presentation/register_print_ports.h"

#include <QFuture>
#include <QStringList>
#include <QWidget>

#include <memory>
#include <optional>

class QLabel;
class QLineEdit;
class QListWidget;
class QStackedWidget;
class QToolButton;

// What a chooser says about its register.
struct RecordChooserTexts {
    QString title;
    QString subtitle;
    QString hint;
    QString headerIcon;
    QString rowIcon;
    QString noMatch;    // bold line when a query finds nothing
    QString emptyTitle; // bold line when the register has no acts
    QString emptyHint;
};

// One act as a chooser lists it.
struct RecordChooserRow {
    QString title;
    QString actNumber; // the chip; none when empty
    QString detail;
    QStringList keys; // searched lower-cased, as substrings
};

// A modal list of one register's acts with a search box; closes with the index of the
// tapped act. The acts arrive as a future: a spinner until then, an error when it fails.
class RecordChooserDialog : public QWidget {
    Q_OBJECT
public:
    enum class View { Loading, Error, List, Empty };

    RecordChooserDialog(RecordChooserTexts texts, QFuture<QList<RecordChooserRow>> rows, QWidget *parent = nullptr);

    // The indexes of the rows whose keys hold the query (trimmed, lower-cased), in order.
    static QList<int> filter(const QList<RecordChooserRow> &rows, const QString &query);

    View view() const;
    QString query() const { return m_query; }
    QList<int> shownRows() const { return m_shown; }
    QLineEdit *searchField() const { return m_search; }
    QToolButton *clearButton() const { return m_clear; }
    QToolButton *closeButton() const { return m_close; }
    QListWidget *list() const { return m_list; }
    QLabel *messageTitle() const { return m_messageTitle; }
    QLabel *messageHint() const { return m_messageHint; }
    QLabel *errorText() const { return m_errorText; }
    // Closes with the row of that index (as the provider gave it).
    void choose(int index);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void setQuery(const QString &text);
    void showRows();

    RecordChooserTexts m_texts;
    QList<RecordChooserRow> m_rows;
    bool m_loaded = false;
    QList<int> m_shown;
    QString m_query;
    QLineEdit *m_search;
    QToolButton *m_clear;
    QToolButton *m_close;
    QStackedWidget *m_stack;
    QWidget *m_loading;
    QWidget *m_error;
    QLabel *m_errorText;
    QWidget *m_empty;
    QLabel *m_messageTitle;
    QLabel *m_messageHint;
    QListWidget *m_list;
};

// Shows the chooser over the context's page (a tap outside dismisses it); the index of the
// chosen row, nothing when closed.
QFuture<std::optional<int>> showRecordChooser(QWidget *context, RecordChooserTexts texts,
                                              QFuture<QList<RecordChooserRow>> rows);

// The chooser over records of one type: the record tapped, nothing when closed.
template <typename T>
QFuture<std::optional<T>> chooseRecord(QWidget *context, RecordChooserTexts texts, QFuture<QList<T>> records,
                                       std::function<RecordChooserRow(const T &)> row)
{
    auto kept = std::make_shared<QList<T>>();
    QFuture<QList<RecordChooserRow>> rows = records.then([kept, row](const QList<T> &list) {
        *kept = list;
        QList<RecordChooserRow> out;
        out.reserve(list.size());
        for (const T &r : list)
            out << row(r);
        return out;
    });
    return showRecordChooser(context, std::move(texts), rows).then([kept](const std::optional<int> &index) -> std::optional<T> {
        if (!index || *index < 0 || *index >= kept->size())
            return std::nullopt;
        return kept->at(*index);
    });
}
