#include "features/funerals/presentation/widgets/funeral_bulk_edit_dialog.h"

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
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

using funerals::Funeral;

namespace {

// A ticked text that is not empty after trimming; an empty one changes nothing.
std::optional<QString> given(const std::optional<QString> &text)
{
    if (!text || text->trimmed().isEmpty())
        return std::nullopt;
    return text->trimmed();
}

} // namespace

QString FuneralBulkEditDialog::summary(qsizetype count)
{
    return QStringLiteral("Zaznaczono ") + QString::number(count) + QLatin1Char(' ') +
           (count == 1 ? QStringLiteral("rekord") : QStringLiteral("rekordów")) +
           QStringLiteral(". Wybierz pola do zmiany.");
}

QList<Funeral> FuneralBulkEditDialog::applied(const QList<Funeral> &selected, const Choices &c, const db::DateTime &now)
{
    QList<Funeral> out;
    out.reserve(selected.size());
    for (Funeral f : selected) {
        if (auto v = given(c.priest))
            f.priestPerforming = *v;
        if (c.dateTicked && c.date)
            f.funeralDate = db::DateTime(c.date->startOfDay());
        if (auto v = given(c.burialPlace))
            f.burialPlace = *v;
        if (auto v = given(c.cemeteryName))
            f.cemeteryName = *v;
        if (c.notes) {
            const QString t = c.notes->trimmed();
            if (c.appendNotes && f.notes && !f.notes->isEmpty())
                f.notes = (*f.notes + QLatin1Char('\n') + t).trimmed();
            else if (!t.isEmpty())
                f.notes = t;
        }
        f.isSynced = false;
        f.updatedAt = now;
        out.append(f);
    }
    return out;
}

FuneralBulkEditDialog::FuneralBulkEditDialog(QList<Funeral> selected, QWidget *parent)
    : QWidget(parent), m_selected(std::move(selected)), m_summary(new QLabel(summary(m_selected.size()))),
      m_priest(new QLineEdit), m_dateButton(new QPushButton), m_burial(new QLineEdit), m_cemetery(new QLineEdit),
      m_notes(new QPlainTextEdit), m_append(new QCheckBox(QStringLiteral("Dopisz do istniejących (zamiast nadpisywać)"))),
      m_cancel(new QPushButton(QStringLiteral("Anuluj"))),
      m_apply(new QPushButton(QStringLiteral("Zastosuj (") + QString::number(m_selected.size()) + QLatin1Char(')'))),
      m_close(new QToolButton)
{
    setObjectName(QStringLiteral("funeralBulkEditDialog"));
    setMaximumWidth(540);
    setMinimumWidth(420);
    const SorviaTheme theme = themeOf(this);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(12);

    auto *header = new QHBoxLayout;
    auto *icon = new QLabel;
    icon->setPixmap(sorviaIcon(QStringLiteral("edit_note"), theme.colors.primary, 28, devicePixelRatioF()));
    header->addWidget(icon, 0, Qt::AlignTop);
    auto *titles = new QVBoxLayout;
    auto *title = new QLabel(QStringLiteral("Edycja masowa pogrzebów"));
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

    m_priest->setPlaceholderText(QStringLiteral("np. ks. Jan Kowalski"));
    m_burial->setPlaceholderText(QStringLiteral("np. Cmentarz Parafialny, kwatera 4"));
    m_cemetery->setPlaceholderText(QStringLiteral("np. Cmentarz Komunalny"));
    m_notes->setPlaceholderText(QStringLiteral("Wpisz treść uwagi..."));
    m_notes->setFixedHeight(m_notes->fontMetrics().lineSpacing() * 2 + 20);
    m_append->setChecked(true);
    m_dateButton->setObjectName(QStringLiteral("bulkDateButton"));
    m_dateButton->setProperty("variant", QStringLiteral("outlined"));
    m_dateButton->setIcon(QIcon(sorviaIcon(QStringLiteral("calendar_today"), theme.colors.primary, 18, devicePixelRatioF())));

    const QStringList labels{QStringLiteral("Kapłan / Szafarz"), QStringLiteral("Data pogrzebu"),
                             QStringLiteral("Miejsce pochówku"), QStringLiteral("Nazwa cmentarza"),
                             QStringLiteral("Uwagi / Notatki")};
    QWidget *inputs[5] = {m_priest, m_dateButton, m_burial, m_cemetery, m_notes};
    auto *sections = new QWidget;
    auto *sectionColumn = new QVBoxLayout(sections);
    sectionColumn->setContentsMargins(0, 0, 0, 0);
    sectionColumn->setSpacing(10);
    for (int i = 0; i < 5; ++i) {
        m_checks[i] = new QCheckBox(labels[i]);
        m_inputs[i] = inputs[i];
        sectionColumn->addWidget(section(m_checks[i], inputs[i], i == 4 ? m_append : nullptr));
        connect(m_checks[i], &QCheckBox::toggled, this, &FuneralBulkEditDialog::refresh);
    }
    sectionColumn->addStretch(1);
    auto *scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidget(sections);
    column->addWidget(scroll, 1);

    auto *actions = new QHBoxLayout;
    actions->addStretch(1);
    m_cancel->setProperty("variant", QStringLiteral("text"));
    m_apply->setProperty("variant", QStringLiteral("filled"));
    m_apply->setIcon(QIcon(sorviaIcon(QStringLiteral("done"), theme.colors.onPrimary, 18, devicePixelRatioF())));
    actions->addWidget(m_cancel);
    actions->addWidget(m_apply);
    column->addLayout(actions);

    connect(m_dateButton, &QPushButton::clicked, this, &FuneralBulkEditDialog::pickDate);
    connect(m_cancel, &QPushButton::clicked, this, [this] { close(std::nullopt); });
    connect(m_close, &QToolButton::clicked, this, [this] { close(std::nullopt); });
    connect(m_apply, &QPushButton::clicked, this, &FuneralBulkEditDialog::applyChanges);
    refresh();
}

QWidget *FuneralBulkEditDialog::section(QCheckBox *check, QWidget *input, QWidget *extra)
{
    auto *box = new QFrame;
    box->setObjectName(QStringLiteral("bulkSection"));
    box->setFrameShape(QFrame::StyledPanel);
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(12, 8, 12, 8);
    column->setSpacing(6);
    column->addWidget(check);
    column->addWidget(input);
    if (extra)
        column->addWidget(extra);
    return box;
}

void FuneralBulkEditDialog::refresh()
{
    const SorviaTheme theme = themeOf(this);
    bool any = false;
    for (int i = 0; i < 5; ++i) {
        const bool on = m_checks[i]->isChecked();
        any = any || on;
        QFont f = m_checks[i]->font();
        f.setBold(on);
        m_checks[i]->setFont(f);
        m_checks[i]->setStyleSheet(on ? QStringLiteral("color: %1;").arg(theme.colors.primary.name()) : QString());
        m_inputs[i]->setVisible(on);
        if (auto *frame = m_checks[i]->parentWidget())
            frame->setStyleSheet(on ? QStringLiteral("#bulkSection { border: 2px solid %1; border-radius: 12px; }")
                                          .arg(theme.colors.primary.name())
                                    : QStringLiteral("#bulkSection { border: 1px solid %1; border-radius: 12px; }")
                                          .arg(theme.colors.divider.name()));
    }
    m_append->setVisible(m_checks[4]->isChecked());
    m_apply->setEnabled(any);
    m_dateButton->setText(m_date ? m_date->toString(QStringLiteral("dd.MM.yyyy")) : QStringLiteral("Wybierz nową datę..."));
}

void FuneralBulkEditDialog::setDate(const QDate &date)
{
    m_date = date;
    refresh();
}

void FuneralBulkEditDialog::pickDate()
{
    QPointer<FuneralBulkEditDialog> self(this);
    showDatePickerDialog(this, QStringLiteral("Data pogrzebu"), QDate(1900, 1, 1), QDate(2100, 1, 1),
                         m_date.value_or(QDate::currentDate()))
        .then(this, [self](std::optional<QDate> date) {
            if (self && date && date->isValid())
                self->setDate(*date);
        });
}

FuneralBulkEditDialog::Choices FuneralBulkEditDialog::choices() const
{
    Choices c;
    if (priestCheck()->isChecked())
        c.priest = m_priest->text();
    c.dateTicked = dateCheck()->isChecked();
    c.date = m_date;
    if (burialCheck()->isChecked())
        c.burialPlace = m_burial->text();
    if (cemeteryCheck()->isChecked())
        c.cemeteryName = m_cemetery->text();
    if (notesCheck()->isChecked())
        c.notes = m_notes->toPlainText();
    c.appendNotes = m_append->isChecked();
    return c;
}

void FuneralBulkEditDialog::applyChanges()
{
    const Choices c = choices();
    if (!c.anyTicked())
        return close(std::nullopt);
    close(applied(m_selected, c, db::DateTime::nowLocal()));
}

void FuneralBulkEditDialog::close(std::optional<QList<Funeral>> result)
{
    if (auto *host = ModalDialogHost::of(this)) {
        if (result)
            host->finish(*result);
        else
            host->dismiss();
    }
}

void FuneralBulkEditDialog::paintEvent(QPaintEvent *)
{
    const SorviaTheme theme = themeOf(this);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QColor fill = theme.colors.surface;
    fill.setAlphaF(0.5);
    p.setBrush(fill);
    p.setPen(QPen(theme.colors.divider, 1));
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 24, 24);
}

QFuture<std::optional<QList<Funeral>>> FuneralBulkEditDialog::open(QWidget *context, const QList<Funeral> &selected)
{
    return showPremiumDialog<QList<Funeral>>(context, new FuneralBulkEditDialog(selected));
}
