#pragma once

#include "features/baptisms/domain/entities/baptism.h"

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

// Changes the officiant, the baptism date, the birth place and the notes of several
// baptisms at once. It writes nothing: it returns the changed copies (in the order given),
// or nothing when closed or when no field is ticked.
class BaptismBulkEditDialog : public QWidget {
    Q_OBJECT
public:
    struct Choices {
        std::optional<QString> priest;   // ticked: the text as typed
        bool dateTicked = false;
        std::optional<QDate> date;       // the chosen date
        std::optional<QString> birthPlace;
        std::optional<QString> notes;
        bool appendNotes = true;
        bool anyTicked() const { return priest || dateTicked || birthPlace || notes; }
    };

    explicit BaptismBulkEditDialog(QList<baptisms::Baptism> selected, QWidget *parent = nullptr);

    static QFuture<std::optional<QList<baptisms::Baptism>>> open(QWidget *context,
                                                                 const QList<baptisms::Baptism> &selected);
    // The copies the choices make, each marked not synchronised.
    static QList<baptisms::Baptism> applied(const QList<baptisms::Baptism> &selected, const Choices &choices);
    // "Zaznaczono: N chrzest|chrztów. Zaznacz pola do aktualizacji."
    static QString summary(qsizetype count);

    Choices choices() const;
    void setDate(const QDate &date);
    void pickDate();
    // "Zastosuj dla N wpisów".
    void applyChanges();

    QCheckBox *priestCheck() const { return m_priestCheck; }
    QLineEdit *priestField() const { return m_priest; }
    QCheckBox *dateCheck() const { return m_dateCheck; }
    QPushButton *dateButton() const { return m_dateButton; }
    QCheckBox *placeCheck() const { return m_placeCheck; }
    QLineEdit *placeField() const { return m_place; }
    QCheckBox *notesCheck() const { return m_notesCheck; }
    QPlainTextEdit *notesField() const { return m_notes; }
    QCheckBox *appendCheck() const { return m_append; }
    QPushButton *applyButton() const { return m_apply; }
    QPushButton *cancelButton() const { return m_cancel; }
    QLabel *summaryLabel() const { return m_summary; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QWidget *row(QCheckBox *check, QWidget *control, QWidget *extra = nullptr);
    void refresh();
    void close(std::optional<QList<baptisms::Baptism>> result);

    QList<baptisms::Baptism> m_selected;
    std::optional<QDate> m_date;
    QLabel *m_summary;
    QCheckBox *m_priestCheck;
    QLineEdit *m_priest;
    QCheckBox *m_dateCheck;
    QPushButton *m_dateButton;
    QCheckBox *m_placeCheck;
    QLineEdit *m_place;
    QCheckBox *m_notesCheck;
    QPlainTextEdit *m_notes;
    QCheckBox *m_append;
    QPushButton *m_cancel;
    QPushButton *m_apply;
    QToolButton *m_close;
};
