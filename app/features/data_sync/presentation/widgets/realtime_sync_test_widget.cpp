/*
 * Builds a test panel that checks the backend with one small read, then opens row streams on two
 * tables and logs each picture they deliver. The test methods write values marked with this
 * panel's device tag, and the cleanup later finds module and document rows by that same tag.
 * Outcomes, whether sent, received or failed, go through addEvent() into the events model, whose
 * signals rebuild the list's data buttons and refresh the header. Requests answer asynchronously,
 * so a write's own result and the change seen by a stream arrive as separate log entries.
 */
#include "features/data_sync/presentation/widgets/realtime_sync_test_widget.h"

#include "base/async/future_utils.h"
#include "base/async/async_task.h"
#include "kit/theme/app_theme.h"
#include "kit/theme/icon_view.h"
#include "kit/theme/readable_color.h"
#include "kit/widgets/app_dialog.h"
#include "data/local/date_time.h"
#include "data/remote/supabase_client.h"
#include "features/data_sync/data/realtime_row_stream.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QFrame>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QLabel>
#include <QListView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

QString nowText() { return db::DateTime::nowLocal().toIso8601(); }

// Fixed switches plus two marks. The time differs from run to run, so a repeated test still
// changes the values, and test_device is the column runCleanup() deletes by.
QJsonObject moduleValues(const QString &tag)
{
    QJsonObject modules;
    modules.insert(QStringLiteral("sacraments"), true);
    modules.insert(QStringLiteral("registry"), true);
    modules.insert(QStringLiteral("finance"), false);
    modules.insert(QStringLiteral("printouts"), true);
    modules.insert(QStringLiteral("test_sync"), true);
    QJsonObject values;
    values.insert(QStringLiteral("modules_enabled"), modules);
    values.insert(QStringLiteral("last_module_test"), nowText());
    values.insert(QStringLiteral("test_device"), tag);
    return values;
}

QJsonObject documentValues(const QString &tag)
{
    QJsonObject values;
    values.insert(QStringLiteral("logo_position"), QStringLiteral("top_left"));
    values.insert(QStringLiteral("signature_position"), QStringLiteral("bottom_right"));
    values.insert(QStringLiteral("ls_position"), QStringLiteral("centered"));
    values.insert(QStringLiteral("document_format"), QStringLiteral("standardized"));
    values.insert(QStringLiteral("last_document_test"), nowText());
    values.insert(QStringLiteral("test_device"), tag);
    return values;
}

} // namespace

// The tag is built from the current time in milliseconds, so panels opened at different moments
// have different tags, and rows tagged by an earlier panel do not match this one's delete filter.
RealtimeSyncTestWidget::RealtimeSyncTestWidget(SupabaseClient &client, QWidget *parent)
    : QWidget(parent), m_client(&client), m_events(new SyncEventsModel(this)),
      m_tag(QStringLiteral("device_%1").arg(QDateTime::currentMSecsSinceEpoch()))
{
    auto *card = new QFrame(this);
    card->setFrameShape(QFrame::StyledPanel);
    auto *outer = new QVBoxLayout(this);
    outer->addWidget(card);
    auto *layout = new QVBoxLayout(card);

    auto *header = new QHBoxLayout();
    m_icon = new QLabel(card);
    auto *title = new QLabel(QStringLiteral("Synchronizacja Realtime"), card);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    m_status = new QLabel(card);
    m_status->setObjectName(QStringLiteral("connectionStatus"));
    header->addWidget(m_icon);
    header->addWidget(title, 1);
    header->addWidget(m_status);
    layout->addLayout(header);

    layout->addWidget(new QLabel(QStringLiteral("Urządzenie: ") + m_tag, card));

    // The tests' buttons wrap in a narrow window.
    auto *buttons = new WrapRow(6, 6, Qt::AlignLeft, card);
    // Buttons added with test set are collected in m_testButtons, which refreshHeader() enables
    // only while connected; the clearing button is not tied to the connection.
    auto addButton = [&](const QString &text, void (RealtimeSyncTestWidget::*slot)(), bool test) {
        auto *b = new QPushButton(text, card);
        connect(b, &QPushButton::clicked, this, slot);
        buttons->addWidget(b);
        if (test)
            m_testButtons << b;
    };
    addButton(QStringLiteral("Test Konfiguracji"), &RealtimeSyncTestWidget::testConfigurationUpdate, true);
    addButton(QStringLiteral("Test Modułów"), &RealtimeSyncTestWidget::testModuleSync, true);
    addButton(QStringLiteral("Test Dokumentów"), &RealtimeSyncTestWidget::testDocumentSync, true);
    addButton(QStringLiteral("Wyczyść"), &RealtimeSyncTestWidget::clearTestData, false);
    layout->addWidget(buttons);

    auto *divider = new QFrame(card);
    divider->setFrameShape(QFrame::HLine);
    layout->addWidget(divider);
    layout->addWidget(new QLabel(QStringLiteral("Zdarzenia Synchronizacji:"), card));

    m_empty = new QLabel(QStringLiteral("Brak zdarzeń"), card);
    m_list = new QListView(card);
    m_list->setModel(m_events);
    m_list->setFrameShape(QFrame::Box);
    m_list->setSelectionMode(QAbstractItemView::NoSelection);
    layout->addWidget(m_empty);
    layout->addWidget(m_list, 1);
    // The view was given the model before these connections are made, so it has already taken in a
    // change when placeDataButtons() sets widgets on its rows.
    connect(m_events, &QAbstractItemModel::rowsInserted, this, &RealtimeSyncTestWidget::placeDataButtons);
    connect(m_events, &QAbstractItemModel::rowsRemoved, this, &RealtimeSyncTestWidget::placeDataButtons);
    connect(m_events, &QAbstractItemModel::modelReset, this, &RealtimeSyncTestWidget::placeDataButtons);

    refreshHeader();
    initializeRealtimeSync();
}

RealtimeSyncTestWidget::~RealtimeSyncTestWidget()
{
    // The streams exist only once the backend check has succeeded, so both pointers may be null.
    // They are child objects, deleted by the base class after this body; cancelling comes first,
    // while the panel's own members still exist.
    if (m_configStream)
        m_configStream->cancel();
    if (m_modulesStream)
        m_modulesStream->cancel();
}

// Stamps each entry with this panel's own tag, also for received rows, so the device shown is the
// one that logged the event. The header is redrawn from m_connected here, so that flag has to be
// set before the call.
void RealtimeSyncTestWidget::addEvent(const QString &message, const QString &type, const QString &status,
                                      std::optional<QJsonValue> data)
{
    m_events->add(SyncEvent{QDateTime::currentDateTime(), message, type, status, std::move(data), m_tag});
    refreshHeader();
}

// Brings the icon, badge, test buttons and the choice between list and placeholder in line with
// m_connected and the log. It only reads that state, so repeated calls do no harm.
void RealtimeSyncTestWidget::refreshHeader()
{
    // The kit's icons in place of emoji, whose own colours ignore the theme.
    const QColor mark = readableOn(m_connected ? QColor(0x10, 0xB9, 0x81) : QColor(0xEF, 0x44, 0x44),
                                   themeOf(this).colors.card, 3.0);
    m_icon->setPixmap(sorviaIcon(m_connected ? QStringLiteral("cloud_done") : QStringLiteral("cancel"), mark, 22,
                                 devicePixelRatioF()));
    m_icon->setToolTip(m_connected ? QStringLiteral("Połączono") : QStringLiteral("Brak połączenia"));
    m_status->setText(m_connected ? QStringLiteral("POŁĄCZONO") : QStringLiteral("BRAK POŁĄCZENIA"));
    m_status->setStyleSheet(m_connected ? QStringLiteral("background: #10B981; color: white; padding: 2px 6px;")
                                        : QStringLiteral("background: #EF4444; color: white; padding: 2px 6px;"));
    for (QPushButton *b : m_testButtons)
        b->setEnabled(m_connected);
    const bool none = m_events->rowCount() == 0;
    m_empty->setVisible(none);
    m_list->setVisible(!none);
}

// Rebuilds the buttons of all rows after each change of the model, since a new entry at row 0
// shifts the older ones. A button captures a plain QModelIndex, whose row does not move along with
// its event; the rebuild supplies the current one. After one insertion, the event of row 2 gets a
// new button that opens row 3.
void RealtimeSyncTestWidget::placeDataButtons()
{
    for (int row = 0; row < m_events->rowCount(); ++row) {
        const QModelIndex index = m_events->index(row);
        if (!m_events->data(index, SyncEventsModel::HasDataRole).toBool()) {
            m_list->setIndexWidget(index, nullptr);
            continue;
        }
        // No parent is given: setIndexWidget() hands the button to the view and deletes the one it
        // replaces.
        auto *button = new QToolButton();
        button->setText(QStringLiteral("{ }"));
        button->setToolTip(QStringLiteral("Dane Zdarzenia"));
        connect(button, &QToolButton::clicked, this, [this, index] { showEventData(index.row()); });
        m_list->setIndexWidget(index, button);
    }
    refreshHeader();
}

// A row out of range gives an invalid index and thus an empty value, so no dialog opens. The text
// is copied into the dialog, and later entries or a cleared log do not alter it.
void RealtimeSyncTestWidget::showEventData(int row)
{
    const QModelIndex index = m_events->index(row);
    if (!m_events->data(index, SyncEventsModel::HasDataRole).toBool())
        return;
    auto *dialog = new QDialog(this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setObjectName(QStringLiteral("eventDataDialog"));
    dialog->setWindowTitle(QStringLiteral("Dane Zdarzenia"));
    auto *layout = new QVBoxLayout(dialog);
    auto *text = new QPlainTextEdit(m_events->data(index, SyncEventsModel::DataJsonRole).toString(), dialog);
    text->setReadOnly(true);
    text->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    layout->addWidget(text);
    auto *close = new QDialogButtonBox(dialog);
    close->addButton(QStringLiteral("Zamknij"), QDialogButtonBox::RejectRole);
    connect(close, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    layout->addWidget(close);
    dialog->open();
}

// Connection is judged by one read of at most one row, and only by whether the request succeeded,
// not by its content. On failure no streams are opened and nothing tries again, so the test
// buttons stay disabled for the life of the panel.
void RealtimeSyncTestWidget::initializeRealtimeSync()
{
    if (!m_client)
        return;
    const QFuture<PostgrestResult> probe =
        m_client->from(QStringLiteral("parish_configurations")).select(QStringLiteral("*")).limit(1).execute();
    whenFinished(probe, this, [this](QFuture<PostgrestResult> done) {
        const PostgrestResult r = done.result();
        if (!r) {
            m_connected = false;
            addEvent(QStringLiteral("Błąd połączenia: ") + r.error().toString(), QStringLiteral("connection"),
                     QStringLiteral("error"));
            return;
        }
        m_connected = true;
        addEvent(QStringLiteral("Połączono z bazą danych"), QStringLiteral("connection"), QStringLiteral("success"));

        m_configStream = new RealtimeRowStream(*m_client, QStringLiteral("parish_configurations"), QStringLiteral("id"),
                                               this);
        // Signals are connected before start(), so nothing the stream reports from then on is
        // missed. A delivery carries the whole current row list, which the event keeps as its
        // data.
        connect(m_configStream, &RealtimeRowStream::delivered, this, [this](const QJsonArray &rows) {
            addEvent(QStringLiteral("Odebrano aktualizację konfiguracji"), QStringLiteral("sync"),
                     QStringLiteral("info"), QJsonValue(rows));
        });
        connect(m_configStream, &RealtimeRowStream::failed, this, [this](const QString &error) {
            addEvent(QStringLiteral("Błąd synchronizacji: ") + error, QStringLiteral("error"), QStringLiteral("error"));
        });
        m_configStream->start();

        m_modulesStream = new RealtimeRowStream(*m_client, QStringLiteral("module_settings"), QStringLiteral("id"), this);
        connect(m_modulesStream, &RealtimeRowStream::delivered, this, [this](const QJsonArray &rows) {
            addEvent(QStringLiteral("Odebrano aktualizację modułów"), QStringLiteral("modules"), QStringLiteral("info"),
                     QJsonValue(rows));
        });
        m_modulesStream->start();
    });
}

// Runs in two requests: the row is read for its id, then the marks are written to the row with
// that id. A failure of either ends the test with an error event.
void RealtimeSyncTestWidget::testConfigurationUpdate()
{
    if (!m_client)
        return;
    addEvent(QStringLiteral("Rozpoczynam test aktualizacji konfiguracji..."), QStringLiteral("test"),
             QStringLiteral("info"));
    // single() asks for exactly one row, so an empty table or one with several rows ends in the
    // error branch below.
    const QFuture<PostgrestResult> read =
        m_client->from(QStringLiteral("parish_configurations")).select(QStringLiteral("*")).single().execute();
    whenFinished(read, this, [this](QFuture<PostgrestResult> done) {
        const PostgrestResult row = done.result();
        if (!row) {
            addEvent(QStringLiteral("Błąd aktualizacji: ") + row.error().toString(), QStringLiteral("error"),
                     QStringLiteral("error"));
            return;
        }
        QJsonObject values;
        values.insert(QStringLiteral("last_sync_test"), nowText());
        values.insert(QStringLiteral("test_device"), m_tag);
        const QString id = row->data.toObject().value(QStringLiteral("id")).toString();
        const QFuture<PostgrestResult> write = m_client->from(QStringLiteral("parish_configurations"))
                                                   .update(values)
                                                   .eq(QStringLiteral("id"), id)
                                                   .execute();
        // The values are captured so that the success event shows the very ones sent, with the
        // same time mark.
        whenFinished(write, this, [this, values](QFuture<PostgrestResult> written) {
            const PostgrestResult r = written.result();
            if (!r)
                addEvent(QStringLiteral("Błąd aktualizacji: ") + r.error().toString(), QStringLiteral("error"),
                         QStringLiteral("error"));
            else
                addEvent(QStringLiteral("Wysłano aktualizację konfiguracji"), QStringLiteral("update"),
                         QStringLiteral("success"), QJsonValue(values));
        });
    });
}

// One upsert without a preceding read. The entry logged on success shows only that the backend
// accepted the write; a change arriving through m_modulesStream adds its own entry.
void RealtimeSyncTestWidget::testModuleSync()
{
    if (!m_client)
        return;
    addEvent(QStringLiteral("Rozpoczynam test synchronizacji modułów..."), QStringLiteral("test"), QStringLiteral("info"));
    const QJsonObject values = moduleValues(m_tag);
    const QFuture<PostgrestResult> write = m_client->from(QStringLiteral("module_settings")).upsert(values).execute();
    whenFinished(write, this, [this, values](QFuture<PostgrestResult> done) {
        const PostgrestResult r = done.result();
        if (!r)
            addEvent(QStringLiteral("Błąd synchronizacji modułów: ") + r.error().toString(), QStringLiteral("error"),
                     QStringLiteral("error"));
        else
            addEvent(QStringLiteral("Wysłano aktualizację modułów"), QStringLiteral("modules"),
                     QStringLiteral("success"), QJsonValue(values));
    });
}

// Works like testModuleSync(), but the panel has no stream on document_settings, so after the
// starting line the write's own result is the only trace of this test in the log.
void RealtimeSyncTestWidget::testDocumentSync()
{
    if (!m_client)
        return;
    addEvent(QStringLiteral("Rozpoczynam test synchronizacji dokumentów..."), QStringLiteral("test"),
             QStringLiteral("info"));
    const QJsonObject values = documentValues(m_tag);
    const QFuture<PostgrestResult> write = m_client->from(QStringLiteral("document_settings")).upsert(values).execute();
    whenFinished(write, this, [this, values](QFuture<PostgrestResult> done) {
        const PostgrestResult r = done.result();
        if (!r)
            addEvent(QStringLiteral("Błąd synchronizacji dokumentów: ") + r.error().toString(),
                     QStringLiteral("error"), QStringLiteral("error"));
        else
            addEvent(QStringLiteral("Wysłano ustawienia dokumentów"), QStringLiteral("documents"),
                     QStringLiteral("success"), QJsonValue(values));
    });
}

void RealtimeSyncTestWidget::clearTestData() { (void)runCleanup(); }

// The requests run in a row, each started only after the former succeeded: reset the marks on
// configuration rows, then delete the tagged rows of two tables. The first failure leaves its
// error in result and skips the rest.
async::Async<void> RealtimeSyncTestWidget::runCleanup()
{
    if (!m_client)
        co_return;
    // The coroutine can resume after the panel is gone, when no member may be touched. This guard
    // lives in the coroutine's own frame, so it is tested ahead of the members after a co_await.
    QPointer<RealtimeSyncTestWidget> self(this);
    QJsonObject reset;
    // A null JSON value sets the column to null. The row itself stays, and without a tag it no
    // longer matches the notIs filter of the next cleanup.
    reset.insert(QStringLiteral("last_sync_test"), QJsonValue());
    reset.insert(QStringLiteral("test_device"), QJsonValue());
    // Every configuration row that carries any tag; only this panel's module and document rows.
    QFuture<PostgrestResult> configs = m_client->from(QStringLiteral("parish_configurations"))
                                           .update(reset)
                                           .notIs(QStringLiteral("test_device"), PostgrestIs::Null)
                                           .execute();
    PostgrestResult result = co_await configs;
    static const QStringList ownRows{QStringLiteral("module_settings"), QStringLiteral("document_settings")};
    for (const QString &table : ownRows) {
        if (!result || !self || !m_client)
            break;
        QFuture<PostgrestResult> removal =
            m_client->from(table).deleteRows().eq(QStringLiteral("test_device"), m_tag).execute();
        result = co_await removal;
    }
    if (!self)
        co_return;
    if (!result) {
        addEvent(QStringLiteral("Błąd czyszczenia danych: ") + result.error().toString(), QStringLiteral("error"),
                 QStringLiteral("error"));
        co_return;
    }
    // Reached only without an error, so a failure keeps the log. The closing event is added after
    // the clearing and is the one entry left.
    m_events->clear();
    addEvent(QStringLiteral("Wyczyszczono dane testowe"), QStringLiteral("cleanup"), QStringLiteral("success"));
}
