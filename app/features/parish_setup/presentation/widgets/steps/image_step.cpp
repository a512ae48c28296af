/*
 * Shows the parish logo or signature as one of three stacked pages and keeps the setup state in
 * step with the image's notifier. Signals from the notifier and from the setup state both lead to
 * refresh(), which picks the page, the preview and the error text from their current values.
 * Passing paths on to the setup state begins with follow(), started by the first showing of the
 * step; before that refresh() only reads. pick() and remove() hand the work to the shared image
 * actions, and the kind given at construction selects the texts and the notifier throughout.
 */
#include "features/parish_setup/presentation/widgets/steps/image_step.h"

#include "kit/theme/app_theme.h"
#include "kit/theme/icon_view.h"
#include "base/utils/future_coroutine.h"
#include "kit/widgets/busy_indicator.h"
#include "kit/widgets/custom_confirm_dialog.h"
#include "data/remote/supabase_client.h"
#include "features/parish_setup/presentation/notifiers/parish_setup_notifier.h"
#include "features/parish_setup/presentation/widgets/image_preview.h"
#include "features/parish_setup/presentation/widgets/setup_widgets.h"
#include "features/settings/presentation/providers/logo_notifier.h"
#include "features/settings/presentation/providers/signature_notifier.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

// The values in textsFor() are matched to these fields by position. A field that is added or moved
// here must move in both lists there, or texts end up under the wrong label without a compile
// error.
struct ImageStep::Texts {
    QString icon, title, header, emptyTitle, emptyText, addLabel, addTooltip, previewTitle, removeLabel, removeTooltip,
        changeLabel, changeTooltip, changeIcon, confirmTitle, confirmText;
    int previewHeight;
    ImagePreview::Messages failures;
};

// Both sets are built on first use and live until the program ends, so a returned reference stays
// valid even in a coroutine that outlives the step.
const ImageStep::Texts &ImageStep::textsFor(Kind kind)
{
    static const Texts logo{
        QStringLiteral("image"),
        QStringLiteral("Logo Parafialne"),
        QStringLiteral("Zalecany format: PNG z przezroczystością, maks. 800×800 px. Plik zostanie zapisany lokalnie na urządzeniu i "
                       "zsynchronizowany po zapisaniu konfiguracji."),
        QStringLiteral("Brak przypisanego logo"),
        QStringLiteral("Dodaj oficjalny herb lub logo parafii, aby automatycznie personalizować wydruki metryk, kancelarię i dokumenty."),
        QStringLiteral("Wybierz logo"),
        QStringLiteral("Wgraj plik graficzny z dysku"),
        QStringLiteral("Podgląd aktywnego logo"),
        QStringLiteral("Usuń logo"),
        QStringLiteral("Usuń aktualne logo"),
        QStringLiteral("Zmień logo"),
        QStringLiteral("Wybierz nowy plik graficzny"),
        QStringLiteral("upload"),
        QStringLiteral("Usuń logo"),
        QStringLiteral("Czy na pewno chcesz usunąć aktualne logo parafii? Operacji nie można cofnąć."),
        150,
        {QStringLiteral("Nie udało się wczytać logo (format Base64)."),
         QStringLiteral("Nie udało się pobrać logo z podanego adresu sieciowego."),
         QStringLiteral("Nie udało się wczytać pliku logo z dysku.")}};
    static const Texts signature{
        QStringLiteral("draw"),
        QStringLiteral("Podpis Proboszcza"),
        QStringLiteral("Dodaj cyfrowy podpis lub faksymile proboszcza w formacie PNG z przezroczystością, aby automatycznie "
                       "umieszczać go na generowanych metrykach i zaświadczeniach sakramentalnych."),
        QStringLiteral("Brak przypisanego podpisu"),
        QStringLiteral("Wgraj podpis lub faksymile w formacie PNG (najlepiej z przezroczystością), aby automatycznie sygnować "
                       "wydawane dokumenty."),
        QStringLiteral("Dodaj podpis"),
        QStringLiteral("Wgraj plik z podpisem"),
        QStringLiteral("Podgląd aktywnego podpisu"),
        QStringLiteral("Usuń podpis"),
        QStringLiteral("Usuń aktualny podpis proboszcza"),
        QStringLiteral("Zmień podpis"),
        QStringLiteral("Wgraj nowy plik podpisu"),
        QStringLiteral("draw"),
        QStringLiteral("Usuń podpis"),
        QStringLiteral("Czy na pewno chcesz usunąć obecny podpis proboszcza? Operacji nie można cofnąć."),
        130,
        {QStringLiteral("Nie udało się wczytać podpisu (format Base64)."),
         QStringLiteral("Nie udało się pobrać podpisu z podanego adresu sieciowego."),
         QStringLiteral("Nie udało się wczytać pliku podpisu z dysku.")}};
    return kind == Kind::Logo ? logo : signature;
}

// The pages are added in the order loading, empty, present. refresh() and shownBody() rely on
// these being indexes 0, 1 and 2.
ImageStep::ImageStep(ProviderContainer &container, Kind kind, QWidget *parent)
    : QWidget(parent), m_container(container), m_kind(kind), m_bodies(new QStackedWidget)
{
    const Texts &t = textsFor(kind);
    setObjectName(kind == Kind::Logo ? QStringLiteral("logoStep") : QStringLiteral("signatureStep"));
    QScrollArea *scroll = setup_widgets::stepScrollArea(this);
    auto *content = new QWidget;
    // The scroll area takes ownership of the content widget, and the whole step is laid out inside
    // it, so a small window scrolls instead of squeezing the cards.
    scroll->setWidget(content);
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(2, 2, 2, 2);
    column->setSpacing(14);
    column->addWidget(setup_widgets::headerCard(t.icon, t.title, t.header));

    auto *loading = new QWidget;
    (new QVBoxLayout(loading))->addWidget(new BusyIndicator(32, 3, setup_widgets::primary(this), true), 0, Qt::AlignCenter);
    m_bodies->addWidget(loading);

    auto *empty = new setup_widgets::SectionCard(QString(), QString());
    auto *circle = new QFrame;
    circle->setFixedSize(72, 72);
    QColor tint = setup_widgets::primary(this);
    tint.setAlphaF(0.1);
    // The radius is half of the fixed 72 px side, which turns the square frame into a circle.
    circle->setStyleSheet(QStringLiteral("background: %1; border-radius: 36px;").arg(cssColor(tint)));
    auto *circleIcon = new IconView(t.icon, 36);
    circleIcon->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(setup_widgets::primary(this))));
    (new QVBoxLayout(circle))->addWidget(circleIcon, 0, Qt::AlignCenter);
    empty->body()->addWidget(circle, 0, Qt::AlignHCenter);
    auto *emptyTitle = setup_widgets::title(t.emptyTitle, QStringLiteral("emptyImageTitle"));
    emptyTitle->setAlignment(Qt::AlignCenter);
    empty->body()->addWidget(emptyTitle);
    auto *emptyText = setup_widgets::text(t.emptyText, QStringLiteral("emptyImageText"));
    emptyText->setAlignment(Qt::AlignCenter);
    empty->body()->addWidget(emptyText);
    m_add = setup_widgets::button({QStringLiteral("upload"), t.addLabel, t.addTooltip, [this] { pick(); }, true});
    m_add->setObjectName(QStringLiteral("addImageButton"));
    empty->body()->addWidget(m_add, 0, Qt::AlignHCenter);
    m_bodies->addWidget(empty);

    auto *present = new setup_widgets::SectionCard(QString(), t.previewTitle);
    m_preview = new ImagePreview(t.previewHeight, t.failures, false, &supabaseProvider(container));
    present->body()->addWidget(m_preview);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    m_remove = setup_widgets::button({QStringLiteral("delete"), t.removeLabel, t.removeTooltip, [this] { remove(); }, false, true});
    m_remove->setObjectName(QStringLiteral("removeImageButton"));
    m_change = setup_widgets::button({t.changeIcon, t.changeLabel, t.changeTooltip, [this] { pick(); }, true});
    m_change->setObjectName(QStringLiteral("changeImageButton"));
    buttons->addWidget(m_remove);
    buttons->addWidget(m_change);
    present->body()->addLayout(buttons);
    m_bodies->addWidget(present);
    column->addWidget(m_bodies);

    m_error = setup_widgets::errorBox(QString(), QStringLiteral("imageStepError"));
    // The box takes up no room while hidden; refresh() shows it when the notifier has an error.
    m_error->hide();
    column->addWidget(m_error);
    if (kind == Kind::Signature)
        column->addSpacing(16);
    column->addStretch(1);

    // The setup state is watched as well as the notifier, because shownPath() falls back to the
    // configuration's path and that can change on its own.
    connect(&parishSetupNotifierProvider(container), &ParishSetupNotifier::stateChanged, this, &ImageStep::refresh);
    if (kind == Kind::Logo)
        connect(&logoNotifierProvider(container), &LogoNotifier::stateChanged, this, &ImageStep::refresh);
    else
        connect(&signatureNotifierProvider(container), &SignatureNotifier::stateChanged, this, &ImageStep::refresh);
    // This comes last because refresh() uses the stacked pages, the preview and the error label.
    // m_following is still false, so building the step writes nothing to the setup state.
    refresh();
}

std::optional<QString> ImageStep::notifierPath() const
{
    return m_kind == Kind::Logo ? logoNotifierProvider(m_container).state().logoPath
                                : signatureNotifierProvider(m_container).state().signaturePath;
}

bool ImageStep::notifierLoading() const
{
    return m_kind == Kind::Logo ? logoNotifierProvider(m_container).state().isLoading
                                : signatureNotifierProvider(m_container).state().isLoading;
}

std::optional<QString> ImageStep::notifierError() const
{
    return m_kind == Kind::Logo ? logoNotifierProvider(m_container).state().error
                                : signatureNotifierProvider(m_container).state().error;
}

// An empty string counts as no path at both levels. With "" in the notifier and "a.png" in the
// configuration the result is "a.png"; with both empty or absent it is nullopt.
std::optional<QString> ImageStep::shownPath() const
{
    const auto own = notifierPath();
    if (own && !own->isEmpty())
        return own;
    const auto configuration = parishSetupNotifierProvider(m_container).parishConfiguration();
    if (configuration) {
        const auto path = m_kind == Kind::Logo ? configuration->logoPath : configuration->signaturePath;
        if (path && !path->isEmpty())
            return path;
    }
    return std::nullopt;
}

QString ImageStep::shownBody() const
{
    // The order repeats that of the pages in the constructor; an index outside the list gives an
    // empty string.
    static const QStringList names{QStringLiteral("loading"), QStringLiteral("empty"), QStringLiteral("present")};
    return names.value(m_bodies->currentIndex());
}

void ImageStep::refresh()
{
    const auto path = shownPath();
    // The progress page appears only when there is nothing to show, so a known image stays visible
    // while the notifier loads again.
    if (notifierLoading() && !path)
        m_bodies->setCurrentIndex(0);
    else if (!path)
        m_bodies->setCurrentIndex(1);
    else
        m_bodies->setCurrentIndex(2);
    // The preview gets the path on every page, also when it is absent, so it does not hold on to
    // the previous image behind another page.
    m_preview->setReference(path);
    const auto error = notifierError();
    m_error->setText(error.value_or(QString()));
    // Visibility follows whether an error is present, not its text, so an error with an empty
    // message still shows the box.
    m_error->setVisible(error.has_value());

    // A new path of the notifier goes into the setup state.
    if (m_following) {
        const auto own = notifierPath();
        // An absent path is not passed on, since the notifier may simply have none yet; remove()
        // clears the setup state itself. Comparing with the last path keeps unrelated notifier
        // changes, such as the loading flag, from writing the same path again.
        if (own && own != m_lastNotifierPath) {
            // The path is remembered before the update. If the update emits stateChanged,
            // refresh() runs again inside this call, finds the path unchanged and stops there
            // instead of looping.
            m_lastNotifierPath = own;
            if (m_kind == Kind::Logo)
                parishSetupNotifierProvider(m_container).updateLogoPath(own);
            else
                parishSetupNotifierProvider(m_container).updateSignaturePath(own);
        }
    }
}

// Begins passing the notifier's path to the setup state; later calls return at once. The path
// already present is noted and, when not empty, written straight away, because refresh() reacts
// only to a path that differs from the noted one.
void ImageStep::follow()
{
    if (m_following)
        return;
    // The flag and the noted path are both set before the update, so a refresh() that it triggers
    // does not write the path a second time.
    m_following = true;
    const auto own = notifierPath();
    m_lastNotifierPath = own;
    if (own && !own->isEmpty()) {
        if (m_kind == Kind::Logo)
            parishSetupNotifierProvider(m_container).updateLogoPath(own);
        else
            parishSetupNotifierProvider(m_container).updateSignaturePath(own);
    }
}

void ImageStep::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    QPointer<ImageStep> self(this);
    // The zero timer moves follow() out of the show event, so the state change and the refreshes
    // it causes run once the event has been handled. With the step as context, the timer is
    // dropped if the step is destroyed first. Later showings come here again and end at the check
    // in follow().
    QTimer::singleShot(0, this, [self] {
        if (self)
            self->follow();
    });
}

// The result carries no path: a new one reaches this step when the notifier changes and refresh()
// runs.
QFuture<void> ImageStep::pick()
{
    // The shared pointer lives in the coroutine, so the actions object survives until the picking
    // has finished. The step's members are not used after the wait.
    std::shared_ptr<ParishImageActions> actions = parishImageActionsProvider(m_container);
    QFuture<void> picking = actions->pickAndSave(m_kind);
    co_await picking;
}

QFuture<void> ImageStep::remove()
{
    // The container, the kind and the texts are taken before the first wait, because the step can
    // be destroyed while the dialog is open and its members must not be read after that.
    ProviderContainer &container = m_container;
    const Kind kind = m_kind;
    const Texts &t = textsFor(kind);
    QFuture<std::optional<bool>> asked = showCustomConfirmDialog(this, t.confirmTitle, t.confirmText);
    const std::optional<bool> answer = co_await asked;
    // An empty optional also differs from true, so a dialog that ends without an answer counts as
    // a no.
    if (answer != true)
        co_return;
    std::shared_ptr<ParishImageActions> actions = parishImageActionsProvider(container);
    QFuture<void> removing = actions->remove(kind);
    co_await removing;
    // The setup state is cleared after the removal has finished. shownPath() falls back to the
    // configuration, so a path left there would keep the removed image on display and in what the
    // wizard saves.
    if (kind == Kind::Logo)
        parishSetupNotifierProvider(container).updateLogoPath(std::nullopt);
    else
        parishSetupNotifierProvider(container).updateSignaturePath(std::nullopt);
}
