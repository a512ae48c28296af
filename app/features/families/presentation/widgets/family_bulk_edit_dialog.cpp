/*
 * Lets the user give several families the same field values at once. Each field is a framed row
 * whose tick decides whether it takes part; refreshRows enables and colours the rows to match. On
 * applying, submit collects the ticked rows into a Choices, apply writes them into copies of the
 * families, and the copies go to the dialog's host as the result. Nothing is saved here: the
 * caller receives the changed families through the future.
 */
#include "features/families/presentation/widgets/family_bulk_edit_dialog.h"

#include "kit/widgets/modal_dialog_host.h"
#include "kit/widgets/premium_dialog.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace families {

namespace {

QString countWord(qsizetype n) { return n == 1 ? QStringLiteral("rodzinę") : QStringLiteral("rodzin"); }

} // namespace

FamilyBulkEditDialog::FamilyBulkEditDialog(const QList<Family> &families, QWidget *parent)
    : AppDialog(QStringLiteral("Masowa Edycja Rodzin"), new QWidget, {}, 620, std::nullopt, parent), m_families(families)
{
    setObjectName(QStringLiteral("familyBulkEditDialog"));
    setTitleIcon(QStringLiteral("edit"), QColor(0x10, 0x2C, 0x57));
    auto *outer = new QVBoxLayout(content());
    outer->setContentsMargins(0, 0, 0, 0);
    auto *lead = new QLabel(subtitle());
    lead->setObjectName(QStringLiteral("bulkSubtitle"));
    lead->setWordWrap(true);
    outer->addWidget(lead);

    auto *form = new QWidget;
    auto *column = new QVBoxLayout(form);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    // A framed row: the tick with its label, the control it enables, and what goes with it.
    const auto addRow = [this](QBoxLayout *into, const QString &key, const QString &label, QWidget *control,
                               QWidget *extra = nullptr, int stretch = 0) {
        // One key ties a row together: "city" gives the frame "bulkRow_city", the tick "tick_city"
        // and the entries in m_ticks and m_rows. refreshRows finds the frame by the tick's key, so
        // both inserts are needed.
        auto *frame = new QFrame;
        frame->setObjectName(QStringLiteral("bulkRow_") + key);
        auto *v = new QVBoxLayout(frame);
        auto *tick = new QCheckBox(label);
        tick->setObjectName(QStringLiteral("tick_") + key);
        v->addWidget(tick);
        v->addWidget(control);
        if (extra)
            v->addWidget(extra);
        m_ticks.insert(key, tick);
        m_rows.insert(key, frame);
        connect(tick, &QCheckBox::toggled, this, [this] { refreshRows(); });
        into->addWidget(frame, stretch);
    };
    const auto line = [this](const QString &key, const QString &hint) {
        auto *edit = new QLineEdit;
        // The key is the object name and also the entry in m_texts under which choices() looks the
        // field up, so it must equal the key of the row.
        edit->setObjectName(key);
        edit->setPlaceholderText(hint);
        m_texts.insert(key, edit);
        return edit;
    };

    // City and postal code sit side by side, each a row of its own.
    auto *place = new QHBoxLayout;
    addRow(place, QStringLiteral("city"), QStringLiteral("Miejscowość / Miasto"),
           line(QStringLiteral("city"), QStringLiteral("np. Gdańsk")), nullptr, 3);
    addRow(place, QStringLiteral("postalCode"), QStringLiteral("Kod pocztowy"),
           line(QStringLiteral("postalCode"), QStringLiteral("80-000")), nullptr, 2);
    column->addLayout(place);
    addRow(column, QStringLiteral("street"), QStringLiteral("Ulica i numer domu"),
           line(QStringLiteral("street"), QStringLiteral("np. Kościelna 5/12")));

    // The row's own tick says whether the mark is changed at all, this box what it becomes. With
    // the row ticked and this box left off, the mark is cleared on every selected family.
    m_attention = new QCheckBox(QStringLiteral("Nie (wyczyść oznaczenie)"));
    m_attention->setObjectName(QStringLiteral("attentionSwitch"));
    connect(m_attention, &QCheckBox::toggled, this, [this](bool on) {
        m_attention->setText(on ? QStringLiteral("Tak (oznacz jako wymagające uwagi)") : QStringLiteral("Nie (wyczyść oznaczenie)"));
    });
    addRow(column, QStringLiteral("attention"), QStringLiteral("Oznaczenie „Wymaga uwagi duszpasterskiej”"), m_attention);

    m_notes = new QPlainTextEdit;
    m_notes->setObjectName(QStringLiteral("notes"));
    m_notes->setPlaceholderText(QStringLiteral("Wpisz treść uwag duszpasterskich..."));
    // Room for two lines of text plus 16 pixels: a line spacing of 15 gives 46. Longer notes
    // scroll inside the field.
    m_notes->setFixedHeight(m_notes->fontMetrics().lineSpacing() * 2 + 16);
    m_append = new QCheckBox(QStringLiteral("Dopisz do istniejących uwag (nie nadpisuj)"));
    m_append->setObjectName(QStringLiteral("appendNotes"));
    // On from the start, so existing notes are overwritten only when the user unticks it.
    m_append->setChecked(true);
    addRow(column, QStringLiteral("notes"), QStringLiteral("Wspólne uwagi do kartoteki"), m_notes, m_append);
    // Takes up the spare height when the scroll area is taller than the form, keeping the rows
    // together at the top.
    column->addStretch(1);

    auto *scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidget(form);
    // Only the form scrolls; the lead text above and the buttons below stay in view.
    outer->addWidget(scroll, 1);

    auto *footer = new QHBoxLayout;
    auto *info = new QLabel(QStringLiteral("ⓘ Modyfikacje zostaną zsynchronizowane z bazą danych."));
    info->setStyleSheet(QStringLiteral("color: #64748B;"));
    info->setWordWrap(true);
    footer->addWidget(info, 1);
    auto *cancel = new QPushButton(QStringLiteral("Anuluj"));
    cancel->setObjectName(QStringLiteral("cancelButton"));
    cancel->setProperty("variant", QStringLiteral("text"));
    // Closes without calling finish, so no changed families are handed over.
    connect(cancel, &QPushButton::clicked, this, &AppDialog::closeDialog);
    footer->addWidget(cancel);
    m_apply = new QPushButton(QStringLiteral("✓ Zastosuj (") + QString::number(families.size()) + QLatin1Char(')'));
    m_apply->setObjectName(QStringLiteral("applyButton"));
    m_apply->setProperty("variant", QStringLiteral("filled"));
    connect(m_apply, &QPushButton::clicked, this, [this] { submit(); });
    footer->addWidget(m_apply);
    outer->addLayout(footer);
    // Has to come last, since it reads m_append and the "notes" row. It sets the opening state:
    // nothing ticked, every control disabled and the append box hidden.
    refreshRows();
}

QString FamilyBulkEditDialog::subtitle() const
{
    const qsizetype n = m_families.size();
    return QStringLiteral("Zaznaczono ") + QString::number(n) + QLatin1Char(' ') + countWord(n) +
           QStringLiteral(". Zaznacz pola, które chcesz zaktualizować.");
}

// Null for a key without a row.
QCheckBox *FamilyBulkEditDialog::tick(const QString &row) const { return m_ticks.value(row); }

// Null for rows that have no line edit, such as "notes" and "attention".
QLineEdit *FamilyBulkEditDialog::text(const QString &row) const { return m_texts.value(row); }

// Goes over all rows at every toggle and derives everything from the ticks, so it can be called at
// any time and as often as needed.
void FamilyBulkEditDialog::refreshRows()
{
    for (auto it = m_ticks.cbegin(); it != m_ticks.cend(); ++it) {
        const bool on = it.value()->isChecked();
        QFont f = it.value()->font();
        f.setBold(on);
        it.value()->setFont(f);
        QWidget *frame = m_rows.value(it.key());
        // The selector names this one frame, so the background and rounding do not spread to the
        // controls inside it.
        frame->setStyleSheet(on ? QStringLiteral("QFrame#%1 { background: #EEF2FF; border-radius: 10px; }").arg(frame->objectName())
                                : QString());
        // The tick itself is left enabled; disabled along with the rest, an unticked row could
        // never be ticked again.
        for (QWidget *child : frame->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly))
            if (child != it.value())
                child->setEnabled(on);
    }
    m_append->setVisible(m_ticks.value(QStringLiteral("notes"))->isChecked());
}

// An unticked row leaves its value unset, meaning "do not touch". A ticked row with an empty field
// gives an empty text, which is a choice too: it clears that field on every family.
FamilyBulkEditDialog::Choices FamilyBulkEditDialog::choices() const
{
    Choices c;
    const auto ticked = [this](const char *key) { return m_ticks.value(QString::fromLatin1(key))->isChecked(); };
    if (ticked("city"))
        c.city = m_texts.value(QStringLiteral("city"))->text();
    if (ticked("postalCode"))
        c.postalCode = m_texts.value(QStringLiteral("postalCode"))->text();
    if (ticked("street"))
        c.street = m_texts.value(QStringLiteral("street"))->text();
    if (ticked("attention"))
        c.attentionRequired = m_attention->isChecked();
    if (ticked("notes"))
        c.notes = m_notes->toPlainText();
    // Read whether or not the notes row is ticked; apply() looks at it only when there are notes.
    c.appendNotes = m_append->isChecked();
    return c;
}

// Depends on nothing but its arguments and the clock. The families passed in stay as they were,
// since the loop works on copies, and the result keeps their order.
QList<Family> FamilyBulkEditDialog::apply(const QList<Family> &families, const Choices &c)
{
    // Taken once, so all families of one edit carry the same time.
    const db::DateTime now = db::DateTime::nowUtc();
    QList<Family> out;
    out.reserve(families.size());
    for (Family f : families) {
        if (c.city)
            f.addressCity = c.city->trimmed();
        if (c.postalCode)
            f.addressPostalCode = c.postalCode->trimmed();
        if (c.street)
            f.addressStreet = c.street->trimmed();
        if (c.attentionRequired)
            f.attentionRequired = *c.attentionRequired;
        if (c.notes) {
            const QString text = c.notes->trimmed();
            const QString old = f.notes.value_or(QString());
            // Old notes "A" and new "B" give "A" and "B" on two lines; a blank new text leaves
            // "A", as trimming removes the added line break. Without old notes the text stands
            // alone, with no break before it. When overwriting, a blank text removes the notes.
            if (c.appendNotes && !old.isEmpty())
                f.notes = (old + QLatin1Char('\n') + text).trimmed();
            else
                f.notes = text.isEmpty() ? std::nullopt : std::optional<QString>(text);
        }
        // Every family is marked unsynced and given the new time, even where the chosen values
        // equal the old ones.
        f.isSynced = false;
        f.updatedAt = now;
        out.append(f);
    }
    return out;
}

void FamilyBulkEditDialog::submit()
{
    const Choices c = choices();
    // With nothing ticked the dialog just closes; running apply() would still change the time and
    // sync mark of every family.
    if (!c.any()) {
        closeDialog();
        return;
    }
    // Without a host there is nobody to take the result, and the dialog stays as it is.
    if (auto *host = ModalDialogHost::of(this))
        host->finish(apply(m_families, c));
}

// The template argument is the type that submit() passes to finish(), and the two must change
// together.
QFuture<std::optional<QList<Family>>> showFamilyBulkEditDialog(QWidget *context, const QList<Family> &families)
{
    return showPremiumDialog<QList<Family>>(context, new FamilyBulkEditDialog(families));
}

} // namespace families
