#pragma once

#include "features/funerals/domain/entities/funeral.h"

#include <QDate>
#include <QFuture>
#include <QList>
#include <QWidget>

#include <optional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QToolButton;

// Sets the priest, the funeral date, the burial place, the cemetery and the notes of several
// funerals at once. It writes nothing: it returns the changed copies (in the order given), or
// nothing when closed or when no field is ticked. An empty input leaves a field as it was.
class FuneralBulkEditDialog : public QWidget {
    Q_OBJECT
public:
    struct Choices {
        std::optional<QString> priest; // ticked: the text as typed
        bool dateTicked = false;
        std::optional<QDate> date;
        std::optional<QString> burialPlace;
        std::optional<QString> cemeteryName;
        std::optional<QString> notes;
        bool appendNotes = true;
        bool anyTicked() const { return priest || dateTicked || burialPlace || cemeteryName || notes; }
    };

    explicit FuneralBulkEditDialog(QList<funerals::Funeral> selected, QWidget *parent = nullptr);

    static QFuture<std::optional<QList<funerals::Funeral>>> open(QWidget *context, const QList<funerals::Funeral> &selected);
    // The copies the choices make, each unsynced and changed `now`.
    static QList<funerals::Funeral> applied(const QList<funerals::Funeral> &selected, const Choices &choices,
                                            const db::DateTime &now);
    // "Zaznaczono N rekord|rekordów. Wybierz pola do zmiany."
    static QString summary(qsizetype count);

    Choices choices() const;
    void setDate(const QDate &date);
    void pickDate();
    void applyChanges();

    QCheckBox *priestCheck() const { return m_checks[0]; }
    QCheckBox *dateCheck() const { return m_checks[1]; }
    QCheckBox *burialCheck() const { return m_checks[2]; }
    QCheckBox *cemeteryCheck() const { return m_checks[3]; }
    QCheckBox *notesCheck() const { return m_checks[4]; }
    QLineEdit *priestField() const { return m_priest; }
    QPushButton *dateButton() const { return m_dateButton; }
    QLineEdit *burialField() const { return m_burial; }
    QLineEdit *cemeteryField() const { return m_cemetery; }
    QPlainTextEdit *notesField() const { return m_notes; }
    QCheckBox *appendCheck() const { return m_append; }
    QPushButton *applyButton() const { return m_apply; }
    QPushButton *cancelButton() const { return m_cancel; }
    QToolButton *closeButton() const { return m_close; }
    QLabel *summaryLabel() const { return m_summary; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QWidget *section(QCheckBox *check, QWidget *input, QWidget *extra = nullptr);
    void refresh();
    void close(std::optional<QList<funerals::Funeral>> result);

    QList<funerals::Funeral> m_selected;
    std::optional<QDate> m_date;
    QLabel *m_summary;
    QCheckBox *m_checks[5];
    QWidget *m_inputs[5];
    QLineEdit *m_priest;
    QPushButton *m_dateButton;
    QLineEdit *m_burial;
    QLineEdit *m_cemetery;
    QPlainTextEdit *m_notes;
    QCheckBox *m_append;
    QPushButton *m_cancel;
    QPushButton *m_apply;
    QToolButton *m_close;
};
