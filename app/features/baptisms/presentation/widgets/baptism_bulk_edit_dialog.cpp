#include "features/baptisms/presentation/widgets/baptism_bulk_edit_dialog.h"

#include "core/theme/app_theme.h"
#include "core/theme/icon_view.h"
#include "core/widgets/modal_dialog_host.h"
#include "core/widgets/premium_dialog.h"
#include "core/widgets/validated_form_fields.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

using baptisms::Baptism;

namespace {
QString countWord(qsizetype n) { return n == 1 ? QStringLiteral("chrzest") : QStringLiteral("chrztów"); }
} // namespace

QString BaptismBulkEditDialog::summary(qsizetype count)
{
    return QStringLiteral("Zaznaczono: ") + QString::number(count) + QLatin1Char(' ') + countWord(count) +
           QStringLiteral(". Zaznacz pola do aktualizacji.");
}

QList<Baptism> BaptismBulkEditDialog::applied(const QList<Baptism> &selected, const Choices &c)
{
    QList<Baptism> out;
    out.reserve(selected.size());
    for (Baptism b : selected) {
        if (c.priest) {
            // Split at single blanks; a title typed before the name becomes the first name.
            const QStringList parts = c.priest->trimmed().split(QLatin1Char(' '));
            b.priest.firstName = parts.value(0);
            b.priest.lastName = parts.size() >= 2 ? parts.mid(1).join(QLatin1Char(' ')) : QString();
        }
        if (c.dateTicked && c.date)
            b.baptismDate = db::DateTime(c.date->startOfDay());
        if (c.birthPlace)
            b.birthPlace = c.birthPlace->trimmed();
        if (c.notes) {
            const QString t = c.notes->trimmed();
            const QString stored = b.notes.value_or(QString());
            if (c.appendNotes && !stored.isEmpty())
                b.notes = (stored + QLatin1Char('\n') + t).trimmed();
            else if (!t.isEmpty())
                b.notes = t;
        }
        b.isSynced = false;
        out.append(b);
    }
    return out;
}

BaptismBulkEditDialog::BaptismBulkEditDialog(QList<Baptism> selected, QWidget *parent)
    : QWidget(parent), m_selected(std::move(selected)), m_summary(new QLabel(summary(m_selected.size()))),
      m_priestCheck(new QCheckBox(QStringLiteral("Szafarz (Kapłan)"))), m_priest(new QLineEdit),
      m_dateCheck(new QCheckBox(QStringLiteral("Data chrztu"))), m_dateButton(new QPushButton),
      m_placeCheck(new QCheckBox(QStringLiteral("Miejsce urodzenia"))), m_place(new QLineEdit),
      m_notesCheck(new QCheckBox(QStringLiteral("Uwagi"))), m_notes(new QPlainTextEdit),
      m_append(new QCheckBox(QStringLiteral("Dopisz do istniejących uwag"))),
      m_cancel(new QPushButton(QStringLiteral("Anuluj"))),
      m_apply(new QPushButton(QStringLiteral("Zastosuj dla ") + QString::number(m_selected.size()) +
                              QStringLiteral(" wpisów"))),
      m_close(new QToolButton)
{
    setObjectName(QStringLiteral("baptismBulkEditDialog"));
    setFixedWidth(520);
    const SorviaTheme theme = themeOf(this);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(24, 20, 24, 20);
    column->setSpacing(12);

    auto *header = new QHBoxLayout;
    auto *icon = new QLabel;
    icon->setPixmap(sorviaIcon(QStringLiteral("edit"), theme.colors.primary, 28, devicePixelRatioF()));
    header->addWidget(icon, 0, Qt::AlignTop);
    auto *titles = new QVBoxLayout;
    auto *title = new QLabel(QStringLiteral("Edycja masowa"));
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

    m_priest->setPlaceholderText(QStringLiteral("np. Jan Kowalski"));
    m_place->setPlaceholderText(QStringLiteral("np. Warszawa"));
    m_notes->setPlaceholderText(QStringLiteral("Wpisz treść uwag..."));
    m_notes->setFixedHeight(m_notes->fontMetrics().lineSpacing() * 2 + 20);
    m_append->setChecked(true);
    m_dateButton->setObjectName(QStringLiteral("bulkDateButton"));
    m_dateButton->setProperty("variant", QStringLiteral("outlined"));
    column->addWidget(row(m_priestCheck, m_priest));
    column->addWidget(row(m_dateCheck, m_dateButton));
    column->addWidget(row(m_placeCheck, m_place));
    column->addWidget(row(m_notesCheck, m_notes, m_append));

    auto *actions = new QHBoxLayout;
    actions->addStretch(1);
    m_cancel->setProperty("variant", QStringLiteral("text"));
    m_apply->setProperty("variant", QStringLiteral("filled"));
    m_apply->setIcon(QIcon(sorviaIcon(QStringLiteral("done"), theme.colors.onPrimary, 18, devicePixelRatioF())));
    actions->addWidget(m_cancel);
    actions->addWidget(m_apply);
    column->addLayout(actions);

    for (QCheckBox *check : {m_priestCheck, m_dateCheck, m_placeCheck, m_notesCheck})
        connect(check, &QCheckBox::toggled, this, &BaptismBulkEditDialog::refresh);
    connect(m_dateButton, &QPushButton::clicked, this, &BaptismBulkEditDialog::pickDate);
    connect(m_cancel, &QPushButton::clicked, this, [this] { close(std::nullopt); });
    connect(m_close, &QToolButton::clicked, this, [this] { close(std::nullopt); });
    connect(m_apply, &QPushButton::clicked, this, &BaptismBulkEditDialog::applyChanges);
    refresh();
}

QWidget *BaptismBulkEditDialog::row(QCheckBox *check, QWidget *control, QWidget *extra)
{
    auto *box = new QWidget;
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    column->addWidget(check);
    column->addWidget(control);
    if (extra)
        column->addWidget(extra);
    return box;
}

void BaptismBulkEditDialog::refresh()
{
    for (auto [check, control] : {std::pair<QCheckBox *, QWidget *>{m_priestCheck, m_priest},
                                  {m_dateCheck, m_dateButton},
                                  {m_placeCheck, m_place},
                                  {m_notesCheck, m_notes}}) {
        QFont f = check->font();
        f.setBold(check->isChecked());
        check->setFont(f);
        control->setEnabled(check->isChecked());
    }
    m_append->setVisible(m_notesCheck->isChecked());
    m_dateButton->setText(m_date ? m_date->toString(QStringLiteral("dd.MM.yyyy")) : QStringLiteral("Wybierz datę..."));
}

void BaptismBulkEditDialog::setDate(const QDate &date)
{
    m_date = date;
    refresh();
}

void BaptismBulkEditDialog::pickDate()
{
    if (!m_dateCheck->isChecked())
        return;
    QPointer<BaptismBulkEditDialog> self(this);
    showDatePickerDialog(this, QStringLiteral("Data chrztu"), QDate(1900, 1, 1), QDate(2100, 1, 1),
                         m_date.value_or(QDate::currentDate()))
        .then(this, [self](std::optional<QDate> date) {
            if (self && date && date->isValid())
                self->setDate(*date);
        });
}

BaptismBulkEditDialog::Choices BaptismBulkEditDialog::choices() const
{
    Choices c;
    if (m_priestCheck->isChecked())
        c.priest = m_priest->text();
    c.dateTicked = m_dateCheck->isChecked();
    c.date = m_date;
    if (m_placeCheck->isChecked())
        c.birthPlace = m_place->text();
    if (m_notesCheck->isChecked())
        c.notes = m_notes->toPlainText();
    c.appendNotes = m_append->isChecked();
    return c;
}

void BaptismBulkEditDialog::applyChanges()
{
    const Choices c = choices();
    if (!c.anyTicked())
        return close(std::nullopt);
    close(applied(m_selected, c));
}

void BaptismBulkEditDialog::close(std::optional<QList<Baptism>> result)
{
    if (auto *host = ModalDialogHost::of(this)) {
        if (result)
            host->finish(*result);
        else
            host->dismiss();
    }
}

void BaptismBulkEditDialog::paintEvent(QPaintEvent *)
{
    const SorviaTheme theme = themeOf(this);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(theme.colors.surface);
    p.setPen(QPen(theme.colors.divider, 1));
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 20, 20);
}

QFuture<std::optional<QList<Baptism>>> BaptismBulkEditDialog::open(QWidget *context, const QList<Baptism> &selected)
{
    return showPremiumDialog<QList<Baptism>>(context, new BaptismBulkEditDialog(selected));
}
