/*
 * Builds a form from a list of fields and reports what the user ticked, without touching any
 * record. The constructor makes one row per field and files its widgets in hashes under the
 * field's key, so keys have to be unique within a dialog. refresh() derives visibility, captions
 * and the apply button from the tick boxes and chosen dates, and runs again when either changes.
 * Applying goes through submit(), which emits the result of choices(); cancelling, or applying
 * with nothing ticked, goes to dismiss() instead.
 */
#include "features/sacraments/common/presentation/register_bulk_edit_dialog.h"

#include "kit/theme/app_theme.h"
#include "kit/theme/icon_view.h"
#include "kit/widgets/modal_dialog_host.h"
#include "kit/widgets/validated_form_fields.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

QString RegisterBulkEditDialog::Options::applyToEntries(qsizetype count)
{
    return QStringLiteral("Zastosuj dla ") + QString::number(count) + QStringLiteral(" wpisów");
}

QString RegisterBulkEditDialog::Options::recordsSummary(qsizetype count)
{
    // Only a count of exactly 1 takes the singular: 1 gives "Zaznaczono 1 rekord", 5 gives
    // "Zaznaczono 5 rekordów".
    return QStringLiteral("Zaznaczono ") + QString::number(count) +
           (count == 1 ? QStringLiteral(" rekord") : QStringLiteral(" rekordów")) + QStringLiteral(". Wybierz pola do zmiany.");
}

RegisterBulkEditDialog::Options RegisterBulkEditDialog::Options::ofSections(const QString &title, qsizetype count)
{
    return {.title = title,
            .summary = recordsSummary(count),
            .apply = QStringLiteral("Zastosuj (") + QString::number(count) + QLatin1Char(')'),
            .datePrompt = QStringLiteral("Wybierz nową datę..."),
            .appendLabel = QStringLiteral("Dopisz do istniejących (zamiast nadpisywać)"),
            .applyNeedsTick = true,
            .hideUnticked = true};
}

// The labels read m_options, not the parameter, which has been moved from by then. This relies on
// m_options being declared before the widgets in the class, because members are initialised in
// declaration order.
RegisterBulkEditDialog::RegisterBulkEditDialog(Options options, QList<Field> fields, QString dateTitle, QWidget *parent)
    : QWidget(parent), m_options(std::move(options)), m_fields(std::move(fields)), m_dateTitle(std::move(dateTitle)),
      m_summary(new QLabel(m_options.summary)), m_cancel(new QPushButton(QStringLiteral("Anuluj"))),
      m_apply(new QPushButton(m_options.apply)), m_close(new QToolButton)
{
    setObjectName(QStringLiteral("registerBulkEditDialog"));
    setMaximumWidth(560);
    setMinimumWidth(480);
    const SorviaTheme theme = themeOf(this);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(12);

    auto *header = new QHBoxLayout;
    auto *icon = new QLabel;
    icon->setPixmap(sorviaIcon(QStringLiteral("edit_note"), theme.colors.primary, 28, devicePixelRatioF()));
    header->addWidget(icon, 0, Qt::AlignTop);
    auto *titles = new QVBoxLayout;
    auto *title = new QLabel(m_options.title);
    title->setFont(theme.font(TextRole::headlineSmall));
    titles->addWidget(title);
    m_summary->setWordWrap(true);
    titles->addWidget(m_summary);
    header->addLayout(titles, 1);
    m_close->setText(QStringLiteral("×"));
    m_close->setToolTip(QStringLiteral("Zamknij"));
    m_close->setAutoRaise(true);
    header->addWidget(m_close, 0, Qt::AlignTop);
    column->addLayout(header);

    auto *divider = new QFrame;
    divider->setFrameShape(QFrame::HLine);
    column->addWidget(divider);
    auto *rows = new QWidget;
    auto *rowColumn = new QVBoxLayout(rows);
    rowColumn->setContentsMargins(0, 0, 0, 0);
    rowColumn->setSpacing(12);
    for (qsizetype i = 0; i < m_fields.size(); ++i) {
        const Field &f = m_fields.at(i);
        // A pair uses up two fields: with the flag on field 0, the inner ++i builds field 1 and
        // the loop goes on at field 2. The second field's own flag is not looked at, and a flag on
        // the last field has no partner, so that field gets a full line.
        if (f.pairedWithNext && i + 1 < m_fields.size()) {
            auto *pair = new QWidget;
            auto *line = new QHBoxLayout(pair);
            line->setContentsMargins(0, 0, 0, 0);
            line->setSpacing(12);
            line->addWidget(row(f), 1);
            line->addWidget(row(m_fields.at(++i)), 1);
            rowColumn->addWidget(pair);
        } else {
            rowColumn->addWidget(row(f));
        }
    }
    auto *scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidget(rows);
    // The area asks for the height of its rows up to a cap: a hint of 200 gives 204, a hint of 600
    // gives 460 and scrolling. It is measured before refresh() hides unticked inputs, so ticking
    // fields later finds the room already there.
    scroll->setMinimumHeight(qMin(rows->sizeHint().height() + 4, 460));
    column->addWidget(scroll, 1);

    auto *actions = new QHBoxLayout;
    actions->addStretch(1);
    m_cancel->setProperty("variant", QStringLiteral("text"));
    m_apply->setProperty("variant", QStringLiteral("filled"));
    m_apply->setIcon(QIcon(sorviaIcon(QStringLiteral("check"), theme.colors.onPrimary, 18, devicePixelRatioF())));
    actions->addWidget(m_cancel);
    actions->addWidget(m_apply);
    column->addLayout(actions);

    connect(m_cancel, &QPushButton::clicked, this, [this] { dismiss(); });
    connect(m_close, &QToolButton::clicked, this, [this] { dismiss(); });
    connect(m_apply, &QPushButton::clicked, this, &RegisterBulkEditDialog::submit);
    // Has to wait until every row exists, because refresh() looks up the widgets of all fields
    // without checking for null.
    refresh();
}

QWidget *RegisterBulkEditDialog::row(const Field &f)
{
    auto *box = new QWidget;
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    auto *check = new QCheckBox(f.label);
    check->setObjectName(QStringLiteral("bulkCheck_") + f.key);
    connect(check, &QCheckBox::toggled, this, &RegisterBulkEditDialog::refresh);
    m_checks.insert(f.key, check);
    column->addWidget(check);
    // Each kind has to set this in the switch; it is used right after without a null check, so a
    // new kind needs its own case.
    QWidget *input = nullptr;
    switch (f.kind) {
    case Kind::text: {
        auto *line = new QLineEdit;
        line->setPlaceholderText(f.hint);
        m_lines.insert(f.key, line);
        input = line;
        break;
    }
    case Kind::notes: {
        auto *notes = new QPlainTextEdit;
        notes->setPlaceholderText(f.hint);
        // Room for two lines of text plus 20 pixels: a line spacing of 16 gives 52.
        notes->setFixedHeight(notes->fontMetrics().lineSpacing() * 2 + 20);
        m_notes.insert(f.key, notes);
        input = notes;
        break;
    }
    case Kind::date: {
        auto *button = new QPushButton;
        button->setObjectName(QStringLiteral("bulkDate_") + f.key);
        button->setProperty("variant", QStringLiteral("outlined"));
        button->setIcon(QIcon(sorviaIcon(QStringLiteral("calendar_today"), themeOf(this).colors.primary, 18,
                                         devicePixelRatioF())));
        const QString key = f.key;
        connect(button, &QPushButton::clicked, this, [this, key] { pickDate(key); });
        m_dateButtons.insert(f.key, button);
        input = button;
        break;
    }
    }
    input->setContentsMargins(28, 0, 0, 0);
    m_inputs.insert(f.key, input);
    column->addWidget(input);
    if (f.kind == Kind::notes) {
        // There is one append box per dialog, which assumes at most one notes field. It starts
        // ticked, so existing notes are overwritten only after the user unticks it.
        m_append = new QCheckBox(m_options.appendLabel);
        m_append->setChecked(true);
        column->addWidget(m_append);
    }
    return box;
}

void RegisterBulkEditDialog::refresh()
{
    bool anyTicked = false;
    for (const Field &f : std::as_const(m_fields)) {
        QCheckBox *check = m_checks.value(f.key);
        anyTicked = anyTicked || check->isChecked();
        QFont font = check->font();
        font.setBold(check->isChecked());
        check->setFont(font);
        if (m_options.hideUnticked)
            m_inputs.value(f.key)->setVisible(check->isChecked());
        else
            m_inputs.value(f.key)->setEnabled(check->isChecked());
        // The append box is hidden when unticked in both modes, also where the input itself is
        // only greyed.
        if (f.kind == Kind::notes && m_append)
            m_append->setVisible(check->isChecked());
        if (QPushButton *b = m_dateButtons.value(f.key))
            b->setText(m_dates.contains(f.key) ? m_dates.value(f.key).toString(QStringLiteral("dd.MM.yyyy"))
                                               : m_options.datePrompt);
    }
    // Without this option the button stays enabled, and submit() handles the case of nothing
    // ticked.
    if (m_options.applyNeedsTick)
        m_apply->setEnabled(anyTicked);
}

void RegisterBulkEditDialog::setDate(const QString &key, const QDate &date)
{
    // Storing a date does not tick the field. It also outlasts unticking, so ticking the field
    // again brings the same date back.
    m_dates.insert(key, date);
    refresh();
}

void RegisterBulkEditDialog::pickDate(const QString &key)
{
    // Ignores unknown keys as well as unticked fields.
    if (!m_checks.value(key) || !m_checks.value(key)->isChecked())
        return;
    QPointer<RegisterBulkEditDialog> self(this);
    // The picker opens on the date chosen earlier, or on today when there is none. Closing it
    // without a date leaves the earlier one in place.
    showDatePickerDialog(this, m_dateTitle, QDate(1900, 1, 1), QDate(2100, 1, 1),
                         m_dates.value(key, QDate::currentDate()))
        .then(this, [self, key](std::optional<QDate> date) {
            if (self && date && date->isValid())
                self->setDate(key, *date);
        });
}

RegisterBulkEditDialog::Choices RegisterBulkEditDialog::choices() const
{
    Choices c;
    for (const Field &f : m_fields) {
        // An unticked field leaves no entry at all, so a missing key means "leave unchanged",
        // while a ticked but blank text is present as an empty string.
        if (!m_checks.value(f.key)->isChecked())
            continue;
        switch (f.kind) {
        case Kind::text:
            c.texts.insert(f.key, m_lines.value(f.key)->text());
            break;
        case Kind::notes:
            c.texts.insert(f.key, m_notes.value(f.key)->toPlainText());
            break;
        case Kind::date:
            // A ticked date field without a date still gets an entry, holding none, so any()
            // counts it as a choice.
            c.dates.insert(f.key, m_dates.contains(f.key) ? std::optional<QDate>(m_dates.value(f.key)) : std::nullopt);
            break;
        }
    }
    // Without a notes field there is no append box and the flag keeps its default of true.
    c.appendNotes = !m_append || m_append->isChecked();
    return c;
}

void RegisterBulkEditDialog::submit()
{
    const Choices c = choices();
    if (!c.any())
        return dismiss();
    // Emitting does not close the dialog; the listener does that, as showRegisterBulkEdit() does
    // by finishing the host with the changed copies.
    Q_EMIT submitted(c);
}

void RegisterBulkEditDialog::dismiss()
{
    // Does nothing when the widget is not shown inside a host.
    if (auto *host = ModalDialogHost::of(this))
        host->dismiss();
}

void RegisterBulkEditDialog::paintEvent(QPaintEvent *)
{
    const SorviaTheme theme = themeOf(this);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QColor surface = theme.colors.surface;
    surface.setAlphaF(0.5);
    p.setBrush(surface);
    QColor border = theme.colors.onSurface;
    border.setAlphaF(0.1);
    p.setPen(QPen(border, 1));
    // The half-pixel inset keeps the 1-pixel border inside the widget: at a width of 480 its
    // centre line runs from 0.5 to 479.5, so the outer half of the stroke is not clipped.
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 24, 24);
}
