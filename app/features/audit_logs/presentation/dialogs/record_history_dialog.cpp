/*
 * Lists the stored versions of one record as tiles beside the field values of the selected
 * version, and restores a version on request. The constructor builds a message page and a list
 * page, subscribes to the history provider and asks for the record's revision; after that,
 * rebuild() refreshes the display whenever the history or the selection changes. A restore runs
 * from confirmRollback() to restore(), which may ask a second question and call itself again.
 * m_shownRevision is the revision the user is taken to have seen, and m_restoring marks a restore
 * in progress.
 */
#include "features/audit_logs/presentation/dialogs/record_history_dialog.h"

#include "base/async/future_utils.h"
#include "kit/theme/app_theme.h"
#include "kit/theme/icon_view.h"
#include "kit/ui/snack_bar.h"
#include "core/utils/audit_field_translator.h"
#include "kit/widgets/custom_confirm_dialog.h"
#include "kit/widgets/modal_dialog_host.h"
#include "features/audit_logs/presentation/providers/audit_log_providers.h"

#include <QCoreApplication>
#include <QFrame>
#include <QPromise>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace audit {

namespace {

const QString dateTimeFormat = QStringLiteral("dd.MM.yyyy HH:mm:ss");

// Icon name and colour for an action, matched without regard to case, so "BULK_DELETE" and
// "delete" look alike. An unknown action gets the info icon in the theme's primary colour.
std::pair<QString, QColor> actionLook(const QString &action, const QColor &primary)
{
    const QString a = action.toLower();
    if (a == QLatin1String("create") || a == QLatin1String("import"))
        return {QStringLiteral("add"), QColor("#43A047")};
    if (a == QLatin1String("update"))
        return {QStringLiteral("edit"), QColor("#1E88E5")};
    if (a == QLatin1String("delete") || a == QLatin1String("bulk_delete"))
        return {QStringLiteral("delete"), QColor("#E53935")};
    if (a == QLatin1String("rollback") || a == QLatin1String("restore"))
        return {QStringLiteral("undo"), QColor("#FB8C00")};
    return {QStringLiteral("info_outline"), primary};
}

// A version tile that selects itself when clicked.
class Tile : public QFrame {
public:
    std::function<void()> onClick;
    using QFrame::QFrame;

protected:
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        if (event->button() == Qt::LeftButton && onClick)
            onClick();
    }
};

// The cast is unchecked: it holds because m_history is set from recordHistoryProvider in the
// constructor. A null pointer stays null, which the callers test for.
AsyncValue<QList<AuditLogEntry>> *historyOf(QObject *value)
{
    return static_cast<AsyncValue<QList<AuditLogEntry>> *>(value);
}

} // namespace

RecordHistoryDialog::RecordHistoryDialog(ProviderContainer &container, const QString &recordId, const QString &title,
                                         const QString &table, QWidget *parent)
    : QWidget(parent), m_container(container), m_recordId(recordId), m_table(table)
{
    setObjectName(QStringLiteral("RecordHistoryDialog"));
    // A plain QWidget subclass does not paint a style sheet background without this attribute. The
    // object name above is what the selector below matches, so the background and rounded corners
    // do not spread to child widgets.
    setAttribute(Qt::WA_StyledBackground);
    setFixedSize(860, 640);
    const SorviaTheme theme = themeOf(parent);
    setStyleSheet(QStringLiteral("QWidget#RecordHistoryDialog { background: %1; border-radius: 16px; }")
                      .arg(cssColor(theme.colors.dialog)));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 16, 20, 16);

    auto *header = new QHBoxLayout;
    auto *mark = new IconView(QStringLiteral("access_time"), 24);
    mark->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(theme.colors.primary)));
    header->addWidget(mark);
    auto *titles = new QVBoxLayout;
    auto *heading = new QLabel(QStringLiteral("Historia edycji rekordu (do 10 wersji wstecz)"));
    heading->setFont(themeFont(17, QFont::Bold));
    titles->addWidget(heading);
    auto *line = new QLabel(title + QStringLiteral(" • ID: ") + recordId);
    line->setMaximumWidth(720);
    // The text is cut from the right to the label's maximum width, so with a long title the record
    // id at the end is what goes first.
    line->setText(line->fontMetrics().elidedText(line->text(), Qt::ElideRight, 720));
    titles->addWidget(line);
    header->addLayout(titles, 1);
    auto *close = new QToolButton;
    close->setIcon(QIcon(sorviaIcon(QStringLiteral("close"), theme.colors.muted, 20, devicePixelRatioF())));
    close->setToolTip(QStringLiteral("Zamknij"));
    close->setAutoRaise(true);
    connect(close, &QToolButton::clicked, this, &RecordHistoryDialog::closeDialog);
    header->addWidget(close);
    layout->addLayout(header);
    auto *divider = new QFrame;
    divider->setFrameShape(QFrame::HLine);
    layout->addWidget(divider);

    m_stack = new QStackedWidget;
    m_message = new QLabel;
    m_message->setAlignment(Qt::AlignCenter);
    m_message->setWordWrap(true);
    // The message page is added first and so has index 0, and the list page added further down has
    // index 1. rebuild() and bodyText() use these numbers directly, so the order of the two
    // addWidget calls must stay.
    m_stack->addWidget(m_message);
    auto *body = new QWidget;
    auto *row = new QHBoxLayout(body);
    row->setContentsMargins(0, 0, 0, 0);
    auto *tileScroll = new QScrollArea;
    tileScroll->setFixedWidth(320);
    tileScroll->setWidgetResizable(true);
    tileScroll->setFrameShape(QFrame::NoFrame);
    auto *tileBox = new QWidget;
    m_tiles = new QVBoxLayout(tileBox);
    m_tiles->setSpacing(8);
    m_tiles->setContentsMargins(0, 8, 8, 8);
    tileScroll->setWidget(tileBox);
    row->addWidget(tileScroll);
    auto *vline = new QFrame;
    vline->setFrameShape(QFrame::VLine);
    row->addWidget(vline);
    auto *panel = new QVBoxLayout;
    auto *panelHeading = new QLabel(QStringLiteral("Szczegóły wybranej wersji"));
    panelHeading->setFont(themeFont(15, QFont::Bold));
    panel->addWidget(panelHeading);
    m_author = new QLabel;
    panel->addWidget(m_author);
    m_restore = new QPushButton(QStringLiteral("Przywróć tę wersję"));
    m_restore->setIcon(QIcon(sorviaIcon(QStringLiteral("undo"), theme.colors.primary, 18, devicePixelRatioF())));
    // The future is dropped because the click has nothing to do after the restore; other callers
    // of confirmRollback() can wait on it.
    connect(m_restore, &QPushButton::clicked, this, [this] { (void)confirmRollback(); });
    panel->addWidget(m_restore, 0, Qt::AlignLeft);
    auto *panelLine = new QFrame;
    panelLine->setFrameShape(QFrame::HLine);
    panel->addWidget(panelLine);
    auto *detailScroll = new QScrollArea;
    detailScroll->setWidgetResizable(true);
    detailScroll->setFrameShape(QFrame::NoFrame);
    auto *detailBox = new QWidget;
    m_details = new QVBoxLayout(detailBox);
    m_details->setContentsMargins(0, 0, 0, 0);
    detailScroll->setWidget(detailBox);
    panel->addWidget(detailScroll, 1);
    row->addLayout(panel, 1);
    m_stack->addWidget(body);
    layout->addWidget(m_stack, 1);

    auto *history = &recordHistoryProvider(m_container, recordHistoryKey(recordId, table));
    m_history = history;
    connect(history, &AsyncValueBase::changed, this, &RecordHistoryDialog::rebuild);
    // The state the user sees now: a restore over a later edit asks first.
    QPointer<RecordHistoryDialog> self(this);
    // The answer arrives later, so the dialog is already usable without it. If no revision is
    // stored, m_shownRevision is left as it was.
    finishedHere(recordRollbackServiceProvider(m_container)->currentRevision(table, recordId))
        .then(this, [self](const std::optional<RecordRollbackService::RecordRevision> &stored) {
            if (self && stored)
                self->m_shownRevision = stored->revision;
        });
    // The first fill is done by hand because the provider may already hold its value and then has
    // no change to signal. It has to come last, since it writes to the widgets built above.
    rebuild();
}

QString RecordHistoryDialog::noValuesText() { return QStringLiteral("Brak zapisanych wartości – nie do przywrócenia"); }

// For an update from name A to name B, the current version shows B and an older one shows A. An
// entry without old values, such as a creation, falls back to its new values, and one with neither
// gives an empty object.
db::JsonObject RecordHistoryDialog::shownValues(const AuditLogEntry &entry, bool current)
{
    // The current version is the record as it is now: the newest entry's new values. An older
    // version shows its old values first, as the restore takes them, so the confirmation
    // matches what is written.
    const std::optional<db::JsonObject> newer = entry.newValues();
    if (current && newer)
        return *newer;
    if (const std::optional<db::JsonObject> older = entry.oldValues())
        return *older;
    return newer.value_or(db::JsonObject());
}

// The history is sorted newest first, so the current version is the first entry. Ids are compared
// because the entry passed in is a copy.
bool RecordHistoryDialog::isCurrent(const AuditLogEntry &entry) const
{
    auto *h = historyOf(m_history.data());
    return h && h->value() && !h->value()->isEmpty() && h->value()->first().id == entry.id;
}

// The checks are ordered: loading hides an error, and an error hides any value. A history object
// that is gone counts as loading, so the "error" and "empty" branches in rebuild() can rely on it
// being there.
QString RecordHistoryDialog::bodyState() const
{
    auto *h = historyOf(m_history.data());
    if (!h || h->isLoading())
        return QStringLiteral("loading");
    if (h->error())
        return QStringLiteral("error");
    return h->value().value_or(QList<AuditLogEntry>()).isEmpty() ? QStringLiteral("empty") : QStringLiteral("list");
}

// Gives the message only while the message page is in front; with the list showing it is empty,
// even though the label keeps its last text.
QString RecordHistoryDialog::bodyText() const { return m_stack->currentIndex() == 0 ? m_message->text() : QString(); }

// The selection is kept as an id and looked up in the current list, so it stays on the same
// version when a reload puts newer entries above it. With nothing selected, or when the id is no
// longer in the list, the newest entry is used.
std::optional<AuditLogEntry> RecordHistoryDialog::effectiveSelection() const
{
    auto *h = historyOf(m_history.data());
    if (!h || !h->value() || h->value()->isEmpty())
        return std::nullopt;
    if (m_selectedId)
        for (const AuditLogEntry &e : *h->value())
            if (e.id == *m_selectedId)
                return e;
    return h->value()->first();
}

QStringList RecordHistoryDialog::tileTitles() const
{
    QStringList titles;
    // The layout ends in a stretch that has no widget, which is why each item is tested. The
    // titles come from the property set in rebuild(), so they include the mark of the current
    // version that the number label leaves out.
    for (int i = 0; i < m_tiles->count(); ++i)
        if (auto *tile = m_tiles->itemAt(i)->widget())
            titles << tile->property("versionTitle").toString();
    return titles;
}

QList<std::pair<QString, QString>> RecordHistoryDialog::detailRows() const
{
    QList<std::pair<QString, QString>> rows;
    const auto selected = effectiveSelection();
    if (!selected)
        return rows;
    // The rows follow the order of the stored object. Whether old or new values are listed depends
    // on the entry being the current one, as shownValues() decides.
    for (const auto &[key, value] : shownValues(*selected, isCurrent(*selected)))
        rows << std::pair{AuditFieldTranslator::translate(key), AuditFieldTranslator::formatField(key, value)};
    return rows;
}

void RecordHistoryDialog::selectEntry(const QString &entryId)
{
    m_selectedId = entryId;
    rebuild();
}

void RecordHistoryDialog::rebuild()
{
    const QString state = bodyState();
    if (state != QLatin1String("list")) {
        auto *h = historyOf(m_history.data());
        if (state == QLatin1String("loading"))
            m_message->setText(QString());
        else if (state == QLatin1String("error"))
            m_message->setText(QStringLiteral("Błąd pobierania historii: ") + h->error().value_or(QString()));
        else
            m_message->setText(QStringLiteral("Brak zarejestrowanych wcześniejszych wersji dla tego rekordu."));
        // An early return leaves the list page as it was last built, hidden behind the message,
        // until the next rebuild with entries.
        m_stack->setCurrentIndex(0);
        return;
    }
    const SorviaTheme theme = themeOf(this);
    const QList<AuditLogEntry> entries = *historyOf(m_history.data())->value();
    const std::optional<AuditLogEntry> selected = effectiveSelection();
    // takeAt() hands the layout item to the caller but does not delete the widget it refers to, so
    // both are deleted here. For the closing stretch widget() is null, and deleting null does
    // nothing.
    while (QLayoutItem *item = m_tiles->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    const int n = int(entries.size());
    for (int i = 0; i < n; ++i) {
        const AuditLogEntry &e = entries.at(i);
        const auto [icon, color] = actionLook(e.action, theme.colors.primary);
        const bool isSelected = selected && selected->id == e.id;
        auto *tile = new Tile;
        // QLabel derives from QFrame, so a bare QFrame selector would draw the border around every
        // label in the tile as well. The object name limits the style to the tile itself.
        tile->setObjectName(QStringLiteral("VersionTile"));
        tile->setCursor(Qt::PointingHandCursor);
        QColor tint = theme.colors.primary;
        tint.setAlphaF(0.08);
        tile->setStyleSheet(isSelected ? QStringLiteral("QFrame#VersionTile { border: 1px solid %1; border-radius: 10px; background: %2; }")
                                             .arg(cssColor(theme.colors.primary), cssColor(tint))
                                       : QStringLiteral("QFrame#VersionTile { border: 1px solid rgba(128,128,128,0.25); border-radius: 10px; }"));
        // Entries run from newest to oldest but numbers count up with age reversed: of three
        // entries, index 0 is #3 and index 2 is #1. The numbers cover only the loaded entries, so
        // the same version can get another number after a later edit; use the id to identify it.
        const QString versionTitle = QStringLiteral("Wersja #%1").arg(n - i);
        tile->setProperty("versionTitle", i == 0 ? versionTitle + QStringLiteral(" Bieżąca") : versionTitle);
        auto *row = new QHBoxLayout(tile);
        auto *mark = new QLabel;
        mark->setPixmap(sorviaIcon(icon, color, 22, devicePixelRatioF()));
        row->addWidget(mark);
        auto *texts = new QVBoxLayout;
        auto *top = new QHBoxLayout;
        auto *number = new QLabel(versionTitle);
        number->setFont(themeFont(14, QFont::Bold));
        top->addWidget(number);
        if (i == 0) {
            auto *chip = new QLabel(QStringLiteral("Bieżąca"));
            chip->setStyleSheet(QStringLiteral("QLabel { border-radius: 8px; padding: 1px 6px; font-size: 10px;"
                                               " background: rgba(67,160,71,0.15); color: #2E7D32; }"));
            top->addWidget(chip);
        }
        top->addStretch();
        texts->addLayout(top);
        auto *action = new QLabel(e.actionLabel());
        action->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(color)));
        texts->addWidget(action);
        texts->addWidget(new QLabel(e.createdAt.toQDateTime().toString(dateTimeFormat)));
        // Said before the version is picked, not when its restore fails.
        if (!RecordRollbackService::holdsRestorableValues(e)) {
            auto *none = new QLabel(noValuesText());
            none->setObjectName(QStringLiteral("noValuesNote"));
            texts->addWidget(none);
        }
        row->addLayout(texts, 1);
        const QString id = e.id;
        tile->onClick = [this, id] { selectEntry(id); };
        m_tiles->addWidget(tile);
    }
    m_tiles->addStretch();

    while (QLayoutItem *item = m_details->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    // The list is not empty here, so effectiveSelection() has given an entry; the empty text only
    // satisfies the optional.
    m_author->setText(QStringLiteral("Zmodyfikowano przez: ") + (selected ? selected->userText() : QString()));
    const QList<std::pair<QString, QString>> rows = detailRows();
    if (rows.isEmpty()) {
        m_details->addWidget(new QLabel(QStringLiteral("Brak szczegółowych danych pól dla tego wpisu.")));
    } else {
        auto *heading = new QLabel(QStringLiteral("Zapisany stan pól w tej wersji:"));
        heading->setFont(themeFont(13, QFont::DemiBold));
        m_details->addWidget(heading);
        for (const auto &[label, value] : rows) {
            auto *line = new QWidget;
            auto *box = new QHBoxLayout(line);
            box->setContentsMargins(0, 2, 0, 2);
            auto *name = new QLabel(label);
            name->setFont(themeFont(13, QFont::Bold));
            name->setFixedWidth(220);
            name->setWordWrap(true);
            box->addWidget(name);
            auto *text = new QLabel(value);
            text->setWordWrap(true);
            text->setTextInteractionFlags(Qt::TextSelectableByMouse);
            box->addWidget(text, 1);
            m_details->addWidget(line);
        }
    }
    m_details->addStretch();
    // The running restore has to be part of this test: a tile can be clicked meanwhile, and the
    // rebuild would otherwise enable the button again. The values test is the same one that puts
    // the note on a tile.
    m_restore->setEnabled(!m_restoring && selected && RecordRollbackService::holdsRestorableValues(*selected));
    // The list page is brought forward only once its tiles and details are complete.
    m_stack->setCurrentIndex(1);
}

// Inside a modal host the host takes the dialog down; a dialog placed elsewhere closes itself as
// an ordinary widget.
void RecordHistoryDialog::closeDialog()
{
    if (auto *host = ModalDialogHost::of(this))
        host->dismiss();
    else
        close();
}

// Asks for confirmation and then starts the restore. The future is ready at once when nothing is
// selected or a restore is running; otherwise it finishes when the user declines or when the whole
// restore ends, a second question included. It finishes the same way in each case, so it does not
// tell whether anything was restored.
QFuture<void> RecordHistoryDialog::confirmRollback()
{
    // The entry is copied before the question opens, so the version named in the question is the
    // one restored, even if the history reloads or the selection changes in between.
    const std::optional<AuditLogEntry> entry = effectiveSelection();
    if (!entry || m_restoring)
        return QtFuture::makeReadyFuture();
    QPointer<RecordHistoryDialog> self(this);
    ProviderContainer *c = &m_container;
    QString message = QStringLiteral("Czy na pewno chcesz przywrócić stan rekordu z dnia ")
        + entry->createdAt.toQDateTime().toString(dateTimeFormat)
        + QStringLiteral("?\n\nObecny stan zostanie zarchiwizowany i nadpisany danymi z wybranej wersji.");
    // The current version shows the record as it is; its restore takes back its change.
    if (isCurrent(*entry))
        message += QStringLiteral("\n\nWybrana jest wersja bieżąca: przywrócenie cofnie jej zmianę i rekord wróci do stanu "
                                  "sprzed niej.");
    // QPromise can only be moved, while several nested callbacks need it, so it is shared. Each
    // path that ends the restore has to call finish(), or a caller would not see the normal end.
    auto promise = std::make_shared<QPromise<void>>();
    promise->start();
    showCustomConfirmDialog(this, QStringLiteral("Potwierdzenie przywrócenia wersji"), message,
                            QStringLiteral("Przywróć wersję"), false)
        .then(this, [self, c, entry, promise](const std::optional<bool> &answer) {
            // Dismissing the question gives no value and declining gives false; both count as a
            // refusal, and only an explicit true goes on.
            if (!self || answer != std::optional<bool>(true)) {
                promise->finish();
                return;
            }
            // The revision is read now and not when the question opened, so an answer to the
            // constructor's request that came in meanwhile is still used.
            self->restore(*entry, self->m_shownRevision, promise);
        });
    return promise->future();
}

// Tries to restore the entry, with shown as the revision the user knows about. If the service
// reports a newer version, or could not check for one, the user is asked and a yes calls this
// method again with adjusted arguments. The promise is passed along and finished once, at the end
// of the chain.
void RecordHistoryDialog::restore(const AuditLogEntry &entry, std::optional<qint64> shown,
                                  std::shared_ptr<QPromise<void>> promise, bool askBackend)
{
    // Set before the service is called, this turns away further confirmRollback() calls and keeps
    // rebuild() from enabling the button while the answer is pending.
    m_restoring = true;
    m_restore->setEnabled(false);
    QPointer<RecordHistoryDialog> self(this);
    ProviderContainer *c = &m_container;
    const std::shared_ptr<RecordRollbackService> service = recordRollbackServiceProvider(*c);
    SnackBarMessenger *messenger = &snackBarMessengerProvider(*c);
    // The application object is the context here, not the dialog, so the callback also runs after
    // the dialog has gone and can still finish the promise. That is why it tests self before
    // touching a member and works with its own copies of the container and messenger pointers.
    service->rollbackIfUnchanged(entry, shown, askBackend)
        .then(QCoreApplication::instance(), [self, c, messenger, promise, entry, shown](
                                                const RecordRollbackService::RollbackAnswer &answer) {
            // A restore that ends after the dialog closed says nothing.
            if (!self) {
                promise->finish();
                return;
            }
            // The flag is cleared before any follow-up question, so a refusal leaves the dialog
            // ready for another try; a yes sets it again in the repeated call.
            self->m_restoring = false;
            if (answer.newer || answer.unchecked) {
                // Edited again since the history was shown (on another computer, say), or the
                // backend could not tell: nothing was written, the user decides knowing which
                // version would be overwritten.
                self->m_restore->setEnabled(true);
                const std::optional<RecordRollbackService::RecordRevision> newer = answer.newer;
                QString title = QStringLiteral("Rekord ma nowszą wersję");
                QString question;
                if (!newer) {
                    title = QStringLiteral("Nie sprawdzono nowszej wersji");
                    question = QStringLiteral("Nie udało się sprawdzić na serwerze, czy rekord nie ma nowszej wersji "
                                              "zapisanej na innym komputerze (brak połączenia).\n\nPrzywrócenie "
                                              "wybranej wersji może nadpisać taką nowszą wersję. Czy mimo to "
                                              "przywrócić?");
                } else {
                    // Revisions count the edits of one computer: a pulled version has the
                    // backend's, which may be lower. Only a higher one is named.
                    const bool counted = !newer->onBackend && shown && newer->revision > *shown;
                    // With revision 5 shown and a local revision 7 found, the text names both: 7
                    // as stored now and 5 as shown. If the stored one is 3, or comes from the
                    // backend, %2 and %4 are empty and only the date remains. The blank after the
                    // number in %2 is needed because the template has none before "z dnia".
                    question = QStringLiteral("Od otwarcia historii rekord został zmieniony%1: obecnie zapisana jest "
                                              "jego nowsza wersja (%2z dnia %3)%4.\n\nPrzywrócenie wybranej wersji "
                                              "nadpisze tę nowszą wersję. Czy mimo to przywrócić?")
                                   .arg(newer->onBackend ? QStringLiteral(" na innym komputerze") : QString(),
                                        counted ? QStringLiteral("rewizja %1 ").arg(newer->revision) : QString(),
                                        newer->updatedAt.toQDateTime().toLocalTime().toString(dateTimeFormat),
                                        counted ? QStringLiteral(", a wyświetlana była rewizja %1").arg(*shown)
                                                : QString());
                }
                showCustomConfirmDialog(self.data(), title, question, QStringLiteral("Przywróć mimo to"), true)
                    .then(self.data(), [self, promise, entry, newer, shown](const std::optional<bool> &yes) {
                        if (!self || yes != std::optional<bool>(true)) {
                            promise->finish();
                            return;
                        }
                        // A newer local version is the one shown from now on (the backend is
                        // still asked); over the backend's, or unchecked, as the user chose.
                        const bool local = newer && !newer->onBackend;
                        // With revision 5 shown and a local 7 accepted, the next attempt compares
                        // against 7, so one more edit, making it 8, brings the question up again.
                        // For a backend version or a failed check, shown stays 5 and askBackend is
                        // false.
                        if (local)
                            self->m_shownRevision = newer->revision;
                        self->restore(entry, local ? std::optional(newer->revision) : shown, promise, local);
                    });
                return;
            }
            // A failed restore leaves the dialog open with the same version selected, so the user
            // can try again or choose another.
            if (!answer.result) {
                self->m_restore->setEnabled(true);
                messenger->showFailure(QStringLiteral("Błąd cofania wersji: ") + answer.result.error().message());
            } else {
                messenger->showSuccess(QStringLiteral("Pomyślnie przywrócono wybraną wersję rekordu!"),
                                       std::chrono::seconds(4));
                // Everything after this line uses the captured container pointer and no member of
                // the dialog, since closing may end the dialog's life.
                self->closeDialog();
                // The cached histories are invalidated as a family, not just this record's key, so
                // reopening a history reads the journal again with the new entry.
                c->invalidateFamily(recordHistoryProvider);
                filteredAuditLogsProvider(*c).reload();
                // The restore adds an entry: the count under the list follows it.
                auditLogsTotalCountProvider(*c).reload();
            }
            promise->finish();
        });
}

// The context serves both as the place to show the modal and as the dialog's parent, from which
// the constructor takes its theme. The modal's result is dropped, so the future only tells that
// the dialog has closed.
QFuture<void> RecordHistoryDialog::show(ProviderContainer &container, QWidget *context, const QString &recordId,
                                        const QString &title, const QString &table)
{
    return showModal(context, new RecordHistoryDialog(container, recordId, title, table, context))
        .then([](const std::any &) {});
}

} // namespace audit
