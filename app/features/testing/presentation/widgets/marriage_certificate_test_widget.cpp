/*
 * A press of the button carries one test record through the app's normal save path and then checks
 * what the repository gives back. testMarriageSave builds the record and hands it to the marriage
 * notifier; the continuation turns the outcome into m_result or m_error, and after a good save
 * verifySavedData adds its findings through a callback. The labels and the button show m_testing,
 * m_result and m_error only through refresh, so it has to follow each change of them. The panel
 * can be closed during the waits, so the asynchronous steps hold it by QPointer.
 */
#include "features/testing/presentation/widgets/marriage_certificate_test_widget.h"

#include "base/async/future_utils.h"
#include "base/async/async_task.h"
#include "kit/theme/app_theme.h"
#include "features/testing/presentation/diagnostics_console.h"
#include "features/parish_setup/presentation/notifiers/parish_setup_notifier.h"
#include "features/sacraments/marriages/presentation/providers/marriage_providers.h"
#include "features/testing/presentation/widgets/test_run_button.h"

#include <QFontDatabase>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QUuid>
#include <QVBoxLayout>

using namespace std::chrono_literals;

namespace {

// The prefix lets these lines be picked out from the output of other diagnostics.
void console(const QString &line) { diagnostics::console(QStringLiteral("[MarriageTest] ") + line); }

// The quotes make an empty number or stray spaces at its ends visible in the log and the result.
QString quoted(const QString &text) { return QLatin1Char('"') + text + QLatin1Char('"'); }


// A missing configuration and one with an empty id both give nullopt, so the caller has a single
// case to refuse.
std::optional<QString> setupParishId(ProviderContainer &c)
{
    const auto configuration = parishSetupNotifierProvider(c).parishConfiguration();
    if (!configuration || configuration->id.isEmpty())
        return std::nullopt;
    return configuration->id;
}

// The id is a new UUID on each call, so repeated runs add separate records even with the same
// number. One reading of the clock fills the marriage date and both timestamps, which keeps them
// equal.
marriages::Marriage testMarriage(const QString &parishId, const QString &number)
{
    const db::DateTime now = db::DateTime::nowLocal();
    marriages::Marriage m;
    m.id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    m.parishId = parishId;
    m.husbandFirstName = QStringLiteral("Test");
    m.husbandLastName = QStringLiteral("Husband");
    m.wifeFirstName = QStringLiteral("Test");
    m.wifeLastName = QStringLiteral("Wife");
    m.marriageDate = now;
    m.marriagePlace = QStringLiteral("Test Location");
    m.certificateNumber = number;
    m.createdAt = now;
    m.updatedAt = now;
    return m;
}

// The notifier reports a refused save only in its state.
std::optional<QString> saveError(const marriages::MarriageNotifier &notifier)
{
    // An error state without any text still yields an engaged, empty string. The caller tests for
    // presence, not for content, so such a save is still treated as refused.
    const auto &state = notifier.state();
    if (state.status != marriages::MarriageStatus::error)
        return std::nullopt;
    return state.error.value_or(state.errorMessage.value_or(QString()));
}

// The fail handler puts its own prefix in front, so the panel reads "Nieoczekiwany błąd:
// Exception: Brak ID parafii! …".
const QString missingParish = QStringLiteral("Exception: Brak ID parafii! Ukończ konfigurację parafii przed testem.");

// The parameters are taken by value because the coroutine goes on after its caller has returned,
// when references could dangle. Outcomes leave through report: the first argument is text to
// append to the result, the second an error, and each call here fills just one of them.
async::Async<void> verifySavedData(QPointer<MarriageCertificateTestWidget> panel,
                                   std::shared_ptr<marriages::MarriageRepository> repository, DiagnosticsClock clock,
                                   QString id, std::function<void(std::optional<QString>, std::optional<QString>)> report)
{
    console(QStringLiteral("🔍 VERIFYING SAVED DATA FOR ID: ") + id);
    try {
        co_await clock.sleep(2s);
        auto read = repository->getById(id);
        const Result<marriages::Marriage> found = co_await read;
        // The panel may have been destroyed during the sleep or the read, and the comparison below
        // needs its field.
        if (!panel)
            co_return;
        // A failed read arrives as a Result value, while a thrown one ends in the catch block; the
        // two get different messages.
        if (!found) {
            const QString message = found.error().message();
            console(QStringLiteral("❌ VERIFICATION FAILED: ") + message);
            report(std::nullopt, QStringLiteral("Błąd weryfikacji: ") + message);
            co_return;
        }
        const QString stored = found->certificateNumber;
        console(QStringLiteral("🔍 VERIFICATION COMPLETED"));
        console(QStringLiteral("📋 Saved Certificate Number: ") + quoted(stored));
        const bool same = stored == panel->numberField()->text();
        report(QStringLiteral("\n\n🔍 WERYFIKACJA ZAKOŃCZONA:") + (same ? QStringLiteral(" ✅ WSZYSTKO SIĘ ZGADZA")
                                                                       : QStringLiteral(" ❌ NIEZGODNOŚCI"))
                   + QStringLiteral("\nNumer świadectwa: ") + (same ? QStringLiteral("✅") : QStringLiteral("❌"))
                   + QLatin1Char(' ') + quoted(stored),
               std::nullopt);
    } catch (...) {
        // The exception stops here, so a failed verification shows as text and the returned future
        // still finishes normally.
        const QString text = diagnostics::errorText(std::current_exception());
        console(QStringLiteral("💥 VERIFICATION ERROR: ") + text);
        if (panel)
            report(std::nullopt, QStringLiteral("Błąd podczas weryfikacji: ") + text);
    }
}

} // namespace

MarriageCertificateTestWidget::MarriageCertificateTestWidget(ProviderContainer &container, QWidget *parent)
    : QFrame(parent), m_container(container), m_clock(diagnosticsClockProvider(container))
{
    setObjectName(QStringLiteral("marriageCertificateTestWidget"));
    setProperty("variant", QStringLiteral("card"));
    const SorviaTheme theme = themeOf(this);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(12);

    auto *title = new QLabel(QStringLiteral("Test numeru świadectwa małżeństwa"), this);
    title->setFont(theme.font(TextRole::titleLarge));
    title->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(theme.colors.primary)));
    title->setWordWrap(true); // a narrow window has no room for it on one line
    column->addWidget(title);
    auto *intro = new QLabel(
        QStringLiteral("Wprowadź testowe dane i sprawdź czy numer świadectwa jest poprawnie zapisywany w bazie danych."), this);
    intro->setWordWrap(true);
    column->addWidget(intro);

    auto *label = new QLabel(QStringLiteral("Numer świadectwa"), this);
    m_number = new QLineEdit(QStringLiteral("TEST-12345"), this);
    m_number->setObjectName(QStringLiteral("certificateNumber"));
    label->setBuddy(m_number);
    auto *helper = new QLabel(QStringLiteral("Wprowadź numer świadectwa do testu"), this);
    helper->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(theme.colors.muted)));
    column->addWidget(label);
    column->addWidget(m_number);
    column->addWidget(helper);

    m_run = new TestRunButton(QStringLiteral("science"), QStringLiteral("Uruchom test"), theme.colors.primary, this);
    // The future can be dropped because the outcome reaches the user through the panel's own
    // state.
    connect(m_run, &QPushButton::clicked, this, [this] { (void)testMarriageSave(); });
    column->addWidget(m_run);

    QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    mono.setPixelSize(12);
    m_resultLabel = new QLabel(this);
    m_resultLabel->setObjectName(QStringLiteral("result"));
    // Plain text keeps a typed number that contains tags from being rendered as rich text.
    m_resultLabel->setTextFormat(Qt::PlainText);
    m_resultLabel->setWordWrap(true);
    m_resultLabel->setFont(mono);
    m_resultLabel->setStyleSheet(QStringLiteral("QLabel { background: rgba(76, 175, 80, 25); color: #2E7D32; "
                                                "border: 1px solid rgba(76, 175, 80, 80); border-radius: 8px; padding: 12px; }"));
    column->addWidget(m_resultLabel);
    m_errorLabel = new QLabel(this);
    m_errorLabel->setObjectName(QStringLiteral("error"));
    m_errorLabel->setTextFormat(Qt::PlainText);
    m_errorLabel->setWordWrap(true);
    m_errorLabel->setStyleSheet(QStringLiteral("QLabel { background: rgba(244, 67, 54, 25); color: #D32F2F; font-weight: 700; "
                                               "border: 1px solid rgba(244, 67, 54, 80); border-radius: 8px; padding: 12px; }"));
    column->addWidget(m_errorLabel);
    // Both optionals are still empty here, so this first call hides the two boxes until there is
    // something to show.
    refresh();
}

QFuture<void> MarriageCertificateTestWidget::testMarriageSave()
{
    // A second call during a save starts nothing and gets a finished future, which doesn't wait
    // for the run in progress.
    if (m_testing)
        return async::ready();
    m_testing = true;
    // Clearing both removes the previous outcome, as a later step may set only one of them.
    m_result.reset();
    m_error.reset();
    refresh();

    const QString number = m_number->text();
    QPointer<MarriageCertificateTestWidget> self(this);
    // Shared by the early refusal and the failed save. It logs even when the panel is gone, and it
    // must clear m_testing, or the button would stay disabled.
    auto fail = [self](const QString &text) {
        console(QStringLiteral("💥 UNEXPECTED ERROR: ") + text);
        if (!self)
            return;
        self->m_error = QStringLiteral("Nieoczekiwany błąd: ") + text;
        self->m_testing = false;
        self->refresh();
    };
    console(QStringLiteral("🧪 STARTING MARRIAGE CERTIFICATE TEST"));
    console(QStringLiteral("📋 Certificate Number: ") + quoted(number));
    const std::optional<QString> parishId = setupParishId(m_container);
    if (!parishId) {
        fail(missingParish);
        return async::ready();
    }
    console(QStringLiteral("🏠 Parish ID: ") + quoted(*parishId));
    const marriages::Marriage marriage = testMarriage(*parishId, number);
    console(QStringLiteral("💍 Test marriage created with ID: ") + marriage.id);

    marriages::MarriageNotifier &notifier = marriages::marriageNotifierProvider(m_container);
    // The shared pointer is passed on to the verification, so the repository stays alive through
    // the delay.
    std::shared_ptr<marriages::MarriageRepository> repository = marriages::marriageRepositoryProvider(m_container);
    const DiagnosticsClock clock = m_clock;
    const QString id = marriage.id;
    QPointer<marriages::MarriageNotifier> watched(&notifier);
    // The continuation itself returns a future, so the result is unwrapped to make the caller wait
    // for the verification too. With this as the context, it does not run once the panel is
    // destroyed, which is why self is used below without a check.
    return unwrappedHere(finishedHere(notifier.addMarriage(marriage)).then(this, [self, watched, repository, clock, id, number, fail](QFuture<void> saved) {
        // Taking the future instead of its value lets the continuation run after an exception as
        // well. A save can fail in two ways: by throwing, handled here, or by leaving an error in
        // the notifier's state, handled next.
        if (std::exception_ptr error = async::errorOf(saved)) {
            fail(diagnostics::errorText(error));
            return async::ready();
        }
        if (const std::optional<QString> refused = watched ? saveError(*watched) : std::nullopt) {
            console(QStringLiteral("❌ SAVE FAILED: ") + *refused);
            self->m_error = QStringLiteral("Błąd zapisu: ") + *refused;
            self->m_testing = false;
            self->refresh();
            return async::ready();
        }
        console(QStringLiteral("✅ SAVE SUCCESSFUL"));
        self->m_result = QStringLiteral("✅ Małżeństwo zapisane pomyślnie!\nID: ") + id + QStringLiteral("\nNumer świadectwa: ")
                         + quoted(number) + QLatin1Char('\n');
        // The button is released once the save is reported; the verification continues behind it.
        self->m_testing = false;
        self->refresh();
        // The verdict is appended, so the save message stays above it. An error leaves m_result
        // alone, and both boxes can then be visible: saved, but not verified.
        auto report = [self](std::optional<QString> appended, std::optional<QString> error) {
            if (!self)
                return;
            if (appended)
                self->m_result = self->m_result.value_or(QString()) + *appended;
            if (error)
                self->m_error = *error;
            self->refresh();
        };
        return verifySavedData(self, repository, clock, id, report).future();
    }));
}

void MarriageCertificateTestWidget::refresh()
{
    m_run->setRunning(m_testing);
    m_resultLabel->setText(m_result.value_or(QString()));
    // Visibility follows the presence of a value, so an error with empty text still shows its box.
    m_resultLabel->setVisible(m_result.has_value());
    m_errorLabel->setText(m_error.value_or(QString()));
    m_errorLabel->setVisible(m_error.has_value());
}
