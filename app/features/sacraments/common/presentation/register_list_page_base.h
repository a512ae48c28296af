#pragma once

#include <QByteArray>

#include <QColor>
#include <QFuture>
#include <QPointer>
#include <QSet>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <optional>

class ProviderContainer;
struct ImportRun;
class QLabel;
class QStackedLayout;
class SacramentListPageTemplate;

// The parish id of the parish-setup state, "" without one.
QString parishSetupId(ProviderContainer &container);

namespace register_list_detail {
// The chosen CSV file's path; throws "Nie wybrano pliku CSV" when none is chosen.
QString pickCsvPath();
// The file's text in the encoding it was saved in, without a byte-order mark. Throws when the
// file is unreadable or no text. Safe off the UI thread.
QByteArray readCsvBytes(const QString &path);
// The book menu's undo of the journal's latest import (`last`), also one stored before a break
// or a restart. Asked first: the records it added or changed and when, since `undo` takes back
// every one of them at once. `tell` shows each outcome, `done` true for the undo's success.
QFuture<void> undoLastImport(QWidget *page, QFuture<std::optional<ImportRun>> last,
                             std::function<QFuture<int>(const QString &runId)> undo,
                             std::function<void(const QString &message, bool done)> tell);
} // namespace register_list_detail

struct SacramentTableCell;

// The title of the dialog that names a clash of act numbers between computers.
QString actNumberClashTitle();
// Marks the cell that shows the act number (or names it in its second line) as clashing.
void markActNumberClash(QList<SacramentTableCell> &cells, const QString &actNumber);

// A small ring over a table's top right corner while its list reloads; lets touches through.
class RefreshRing : public QWidget {
    Q_OBJECT
public:
    explicit RefreshRing(QWidget *table);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    QTimer m_spin;
    int m_angle = 0;
};

// The register list page without its record type: the parish it works on, the body it
// shows, the selection, the preset, the typing debounce and the page's feedback.
class RegisterListPageBase : public QWidget {
    Q_OBJECT
public:
    static constexpr int searchDebounceMs = 250;

    RegisterListPageBase(ProviderContainer &container, QWidget *parent = nullptr);

    // "test_parish" in test mode, else the current parish's id; empty without one.
    QString parishId() const;
    QString parishName() const;
    bool isTestMode() const { return m_testMode; }

    const QSet<QString> &selection() const { return m_selected; }
    const QString &presetId() const { return m_preset; }
    // Under test mode: the last message of the page (shown at its bottom).
    QString feedbackText() const;
    // The key of the body on show: "loading", "hydrating", "error", "empty_<true|false>_<preset>",
    // "loaded_<rows>_<preset>", or "no_parish".
    const QString &bodyKey() const { return m_bodyKey; }
    QWidget *bodyView() const { return m_body; }
    SacramentListPageTemplate *pageTemplate() const { return m_template; }

    // One routine for the page's messages: gone pages say nothing; test mode writes the
    // feedback text; otherwise the colour picks the toast (reds error, greens success, else info).
    void feedback(const QString &message, std::optional<QColor> color);
    static bool isErrorColour(const QColor &c);
    static bool isSuccessColour(const QColor &c);
    static inline const QColor orange{0xFF, 0x98, 0x00};
    static inline const QColor blueGrey{0x60, 0x7D, 0x8B};

protected:
    // The body of the page becomes `view` unless the key is the same as before.
    void showBody(const QString &key, const std::function<QWidget *()> &make);
    // The body on show stays and is known by another key (a table given new rows).
    void retagBody(const QString &key) { m_bodyKey = key; }
    // The template in use (a new one forgets the body of the old).
    void setTemplate(SacramentListPageTemplate *t);
    void placeFeedbackLabel();
    // The preset bar's width reaches the template's row only once the bar asks again after
    // the row was laid out (the template rebuilds its rows on resizes).
    void refreshBarGeometry();
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    QPointer<QWidget> m_presetBar;

    ProviderContainer &m_container;
    bool m_testMode = false;
    QSet<QString> m_selected;
    QString m_preset = QStringLiteral("all");
    QTimer m_searchTimer;
    QString m_pendingSearch;

private:
    SacramentListPageTemplate *m_template = nullptr;
    QPointer<QWidget> m_body;
    QString m_bodyKey;
    QLabel *m_feedback = nullptr;
};
