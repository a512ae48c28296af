/*
 * Collects the data for a new account of a chosen role, checks it and asks the service to create
 * it. The role decides which sections are visible and which fields are required, and a chosen
 * parish fills in the institution and diocese. Role, parish and diocese are held in members, with
 * the combo boxes only mirroring them, because a value may have no matching item. Submitting
 * validates first, then locks the buttons until the call settles; success closes the dialog with
 * true, failure shows the error and keeps the input.
 */
#include "features/superadmin/presentation/dialogs/manual_account_creation_dialog.h"

#include "base/utils/validators.h"
#include "kit/widgets/app_dialog.h"
#include "features/superadmin/presentation/providers/superadmin_providers.h"
#include "features/superadmin/presentation/widgets/console_parts.h"

#include <QComboBox>
#include <QDateTime>
#include <QLabel>
#include <QLineEdit>
#include <QPromise>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

using namespace console;

namespace {

// The first text is the role value kept as item data and sent to the service, the second is what
// the user sees. The code compares against pastor, curia and tech_admin, so changing one of those
// here means changing the comparisons too.
const QPair<const char *, const char *> accountTypes[] = {
    {"pastor", "🏛️ Parafia / Proboszcz (Administrator)"}, {"priest", "✝️ Wikariusz / Duszpasterz"},
    {"editor", "📝 Kancelista / Sekretarz"},               {"curia", "⛪ Kuria / Biskup (Diecezja)"},
    {"parishioner", "👤 Parafianin (Wierny)"},             {"tech_admin", "🛡️ Administrator techniczny"},
};

} // namespace

ManualAccountCreationDialog::ManualAccountCreationDialog(ProviderContainer &container,
                                                         std::optional<QString> initialDiocese,
                                                         std::optional<QString> initialRole, QWidget *parent)
    : QWidget(parent), m_container(container), m_role(initialRole.value_or(QStringLiteral("pastor"))),
      m_diocese(initialDiocese)
{
    auto *form = new QWidget;
    auto *column = new QVBoxLayout(form);
    column->setSpacing(6);
    m_error = console::errorBox();
    column->addWidget(m_error);
    // Puts a hidden error label under the field and files it under the key. validate looks errors
    // up by the same key, so an error stored under a key not registered here would block the
    // submit without being shown.
    auto addField = [&](QWidget *field, const QString &key, QVBoxLayout *into) {
        into->addWidget(field);
        auto *err = colouredLabel({}, red, 12);
        err->hide();
        m_fieldErrors.insert(key, err);
        into->addWidget(err);
    };

    column->addWidget(label(QStringLiteral("Typ konta:"), 13, true));
    m_roleBox = new QComboBox;
    m_roleBox->setAccessibleName(QStringLiteral("Rola"));
    for (const auto &[value, text] : accountTypes)
        m_roleBox->addItem(QString::fromUtf8(text), QString::fromLatin1(value));
    // A preset role missing from the table gives index -1 and an empty box, yet m_role keeps the
    // value and submit sends it.
    m_roleBox->setCurrentIndex(m_roleBox->findData(m_role));
    // The activated signal comes from the user's choice and not from setCurrentIndex, so
    // chooseRole can set the index itself without being called again.
    connect(m_roleBox, &QComboBox::activated, this, [this](int i) { chooseRole(m_roleBox->itemData(i).toString()); });
    column->addWidget(m_roleBox);

    m_parishSection = new QWidget;
    auto *ps = new QVBoxLayout(m_parishSection);
    ps->setContentsMargins(0, 6, 0, 0);
    ps->addWidget(label(QStringLiteral("Przypisana parafia:"), 13, true));
    m_parishBox = new QComboBox;
    m_parishBox->setAccessibleName(QStringLiteral("Wybór parafii"));
    m_parishBox->setPlaceholderText(QStringLiteral("Wybierz parafię..."));
    connect(m_parishBox, &QComboBox::activated, this, [this](int i) { chooseParish(m_parishBox->itemData(i).toString()); });
    ps->addWidget(m_parishBox);
    column->addWidget(m_parishSection);

    auto *fields = new QVBoxLayout;
    m_nameLabel = label({}, 12);
    fields->addWidget(m_nameLabel);
    m_name = new QLineEdit;
    addField(m_name, QStringLiteral("name"), fields);
    m_institutionSection = new QWidget;
    auto *is = new QVBoxLayout(m_institutionSection);
    is->setContentsMargins(0, 0, 0, 0);
    m_institutionLabel = label({}, 12);
    is->addWidget(m_institutionLabel);
    m_institution = new QLineEdit;
    addField(m_institution, QStringLiteral("institution"), is);
    fields->addWidget(m_institutionSection);
    fields->addWidget(label(QStringLiteral("Diecezja"), 12));
    m_dioceseBox = new QComboBox;
    m_dioceseBox->setAccessibleName(QStringLiteral("Diecezja"));
    m_dioceseBox->setPlaceholderText(QStringLiteral("Wybierz diecezję..."));
    for (const QString &d : polishDioceses())
        m_dioceseBox->addItem(d, d);
    // A preset that is not a built-in name is held and sent; the list then shows its hint.
    m_dioceseBox->setCurrentIndex(m_diocese ? m_dioceseBox->findData(*m_diocese) : -1);
    // Copies the choice into m_diocese, which is what validate and submit read; the box itself is
    // not asked again.
    connect(m_dioceseBox, &QComboBox::activated, this, [this](int i) { m_diocese = m_dioceseBox->itemData(i).toString(); });
    addField(m_dioceseBox, QStringLiteral("diocese"), fields);
    fields->addWidget(label(QStringLiteral("Adres e-mail"), 12));
    m_email = new QLineEdit;
    m_email->setInputMethodHints(Qt::ImhEmailCharactersOnly);
    addField(m_email, QStringLiteral("email"), fields);
    fields->addWidget(label(QStringLiteral("Hasło (min. 8 znaków)"), 12));
    m_password = new QLineEdit;
    m_password->setEchoMode(QLineEdit::Password);
    addField(m_password, QStringLiteral("password"), fields);
    fields->addWidget(label(QStringLiteral("Telefon (opcjonalnie)"), 12));
    m_phone = new QLineEdit;
    m_phone->setInputMethodHints(Qt::ImhDialableCharactersOnly);
    // Added without addField because the phone is optional and has no error to show.
    fields->addWidget(m_phone);
    column->addLayout(fields);

    auto *scroll = new QScrollArea;
    scroll->setWidget(form);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setMinimumHeight(460);

    auto *cancel = new QPushButton(QStringLiteral("Anuluj"));
    m_cancel = cancel;
    connect(cancel, &QPushButton::clicked, this, [this] { closeDialog(this, false); });
    m_submit = new BusyPushButton(QStringLiteral("Utwórz konto"), navy);
    connect(m_submit, &QPushButton::clicked, this, &ManualAccountCreationDialog::submit);
    auto *frame = new AppDialog(QStringLiteral("Nowe konto"), scroll, {cancel, m_submit}, 560);
    frame->setTitleIcon(QStringLiteral("person_add"), gold);
    // Leaves the cancel button as the visible way out of the frame, and submit can disable that
    // one while a call is running.
    frame->closeButton()->hide();
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(frame);

    // Fills the box with whatever the overview holds already; the follower below repeats this when
    // the overview changes.
    fillParishes();
    // The name and institution labels were created empty and get their text here, according to the
    // starting role.
    relabel();
    // The parish choices follow the overview: items appear once it has loaded.
    auto *follower = new ProviderFollower(
        m_container, [this]() -> QList<AsyncValueBase *> { return {&superadminParishesOverviewProvider(m_container)}; },
        this);
    connect(follower, &ProviderFollower::changed, this, &ManualAccountCreationDialog::fillParishes);
    follower->rebind();
}

QFuture<std::optional<bool>> ManualAccountCreationDialog::show(QWidget *context, ProviderContainer &container,
                                                               std::optional<QString> initialDiocese,
                                                               std::optional<QString> initialRole)
{
    return showDialog(context, new ManualAccountCreationDialog(container, initialDiocese, initialRole));
}

QAbstractButton *ManualAccountCreationDialog::cancelButton() const { return m_cancel; }

QString ManualAccountCreationDialog::fieldError(const QString &field) const
{
    QLabel *l = m_fieldErrors.value(field);
    // Tests isHidden rather than isVisible because a label inside a dialog not yet on screen is
    // not visible even when its error is set. An unknown key gives a null label and so an empty
    // text.
    return l && !l->isHidden() ? l->text() : QString();
}

void ManualAccountCreationDialog::fillParishes()
{
    // While the overview has no value this is an empty list, so the box offers only the entry for
    // no parish.
    const QList<SuperadminParishOverview> parishes =
        superadminParishesOverviewProvider(m_container).value().value_or(QList<SuperadminParishOverview>{});
    // Clearing also drops the current index, so the choice is restored from m_parishId at the end.
    // That is how a chosen parish survives a reload of the overview.
    m_parishBox->clear();
    m_parishBox->addItem(QStringLiteral("Brak przypisania (ogólne)"), QString());
    for (const auto &p : parishes)
        m_parishBox->addItem(p.parishName, p.parishId);
    // If the chosen parish is not in the new list, findData gives -1 and the box shows its hint,
    // while m_parishId keeps the id.
    m_parishBox->setCurrentIndex(m_parishId ? m_parishBox->findData(*m_parishId) : -1);
}

void ManualAccountCreationDialog::relabel()
{
    const bool curia = m_role == QLatin1String("curia");
    const bool pastor = m_role == QLatin1String("pastor");
    // Neither a curia nor a technical administrator is offered a parish; the other roles are.
    m_parishSection->setVisible(!curia && m_role != QLatin1String("tech_admin"));
    m_institutionSection->setVisible(curia || pastor);
    // These are the same two roles for which validate requires an institution, so a required field
    // is never one the user cannot see.
    m_nameLabel->setText(pastor  ? QStringLiteral("Imię i nazwisko proboszcza")
                         : curia ? QStringLiteral("Imię i nazwisko biskupa / kanclerza")
                                 : QStringLiteral("Imię i nazwisko"));
    m_institutionLabel->setText(curia ? QStringLiteral("Nazwa kurii (np. Kuria Metropolitalna)")
                                      : QStringLiteral("Nazwa parafii (np. Parafia pw. św. Jana Chrzciciela)"));
}

void ManualAccountCreationDialog::chooseRole(const QString &value)
{
    // An empty value or the current role changes nothing. A value outside the table is accepted:
    // the box goes blank and relabel treats it as an ordinary role.
    if (value.isEmpty() || value == m_role)
        return;
    m_role = value;
    m_roleBox->setCurrentIndex(m_roleBox->findData(value));
    relabel();
}

void ManualAccountCreationDialog::chooseParish(const QString &parishId)
{
    // The entry for no parish carries an empty id, which becomes no value here, so submit leaves
    // the parish out altogether.
    m_parishId = parishId.isEmpty() ? std::nullopt : std::optional(parishId);
    // With no parish the index goes to -1, so the box shows its hint instead of the entry just
    // picked.
    m_parishBox->setCurrentIndex(m_parishId ? m_parishBox->findData(parishId) : -1);
    if (!m_parishId)
        return;
    // Reads the overview again to find the full record, since the box holds just names and ids. If
    // the id is not there, the institution and diocese stay as they were.
    for (const auto &p : superadminParishesOverviewProvider(m_container).value().value_or(QList<SuperadminParishOverview>{})) {
        if (p.parishId != parishId)
            continue;
        // Replaces what was typed before. Picking no parish returns earlier, so it does not clear
        // a name filled in here.
        m_institution->setText(p.parishName);
        // A parish without a diocese leaves the earlier choice in place. A name missing from the
        // built-in list is still held in m_diocese, though the box can only show its hint.
        if (p.diocese && !p.diocese->isEmpty()) {
            m_diocese = p.diocese;
            m_dioceseBox->setCurrentIndex(m_dioceseBox->findData(*p.diocese));
        }
        break;
    }
}

bool ManualAccountCreationDialog::validate()
{
    const bool curia = m_role == QLatin1String("curia");
    const bool pastor = m_role == QLatin1String("pastor");
    // Errors are gathered first and shown together, so the user sees all of them after one attempt
    // instead of one at a time.
    QMap<QString, QString> errors;
    if (auto e = Validators::validateRequired(m_name->text(), QStringLiteral("Imię i nazwisko")))
        errors.insert(QStringLiteral("name"), *e);
    // For other roles the institution is hidden and the diocese is optional, so neither can block
    // the submit.
    if (curia || pastor) {
        if (auto e = Validators::validateRequired(m_institution->text(), QStringLiteral("Nazwa jednostki")))
            errors.insert(QStringLiteral("institution"), *e);
        if (!m_diocese || m_diocese->isEmpty())
            errors.insert(QStringLiteral("diocese"), QStringLiteral("Wybierz diecezję"));
    }
    if (!m_email->text().contains(QLatin1Char('@')))
        errors.insert(QStringLiteral("email"), QStringLiteral("Podaj poprawny email"));
    // A password of blanks only is as empty as no password; any other is sent as typed.
    if (m_password->text().size() < 8 || m_password->text().trimmed().isEmpty())
        errors.insert(QStringLiteral("password"), QStringLiteral("Hasło musi mieć co najmniej 8 znaków"));
    // Goes over every registered label and not just the failing ones, which hides messages from an
    // earlier attempt once their field is in order.
    for (auto it = m_fieldErrors.begin(); it != m_fieldErrors.end(); ++it) {
        it.value()->setText(errors.value(it.key()));
        it.value()->setVisible(errors.contains(it.key()));
    }
    return errors.isEmpty();
}

void ManualAccountCreationDialog::submit()
{
    // The running check comes first, so a repeated call during a submit does not touch the error
    // labels.
    if (m_submitting || !validate())
        return;
    m_submitting = true;
    setError(m_error, {});
    m_submit->setBusy(true);
    m_submit->setEnabled(false);
    m_cancel->setEnabled(false);
    db::JsonObject metadata{
        {QStringLiteral("institution_name"), m_institution->text().trimmed()},
        {QStringLiteral("diocese"), m_diocese.value_or(QString())},
        {QStringLiteral("phone"), m_phone->text().trimmed()},
        {QStringLiteral("created_by"), QStringLiteral("superadmin")},
        {QStringLiteral("created_at"), QDateTime::currentDateTime().toString(Qt::ISODateWithMs)},
    };
    // Unlike the diocese, the key is left out when there is no parish.
    if (m_parishId)
        metadata.insert(QStringLiteral("parish_id"), *m_parishId);
    QFuture<QJsonObject> created;
    // An exception thrown before the service returns its future is wrapped in a failed one, so
    // both kinds of failure reach the handler below. Without this the buttons disabled above would
    // stay disabled.
    try {
        created = superadminServiceProvider(m_container)
                      .createManualAccount(m_email->text().trimmed(), m_password->text(), m_role, m_name->text().trimmed(),
                                           metadata);
    } catch (...) {
        QPromise<QJsonObject> failed;
        failed.start();
        failed.setException(std::current_exception());
        failed.finish();
        created = failed.future();
    }
    onSettled<QJsonObject>(
        created, this, [this](const QJsonObject &) { closeDialog(this, true); },
        [this](const QString &error) {
            // Undoes the lock set before the call. The fields are left untouched, so the user can
            // correct one and submit again.
            m_submitting = false;
            setError(m_error, error);
            m_submit->setBusy(false);
            m_submit->setEnabled(true);
            m_cancel->setEnabled(true);
        });
}
