#pragma once

#include "kit/widgets/modal_dialog_host.h"
#include "features/sacraments/presentation/sacrament_print_definition.h"

#include <QFuture>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class LiquidHoverExpandButton;
class ProviderContainer;
class Router;

// One card of the print chooser; a tap closes the chooser with its index.
class PrintChoiceCard : public QWidget {
    Q_OBJECT
public:
    PrintChoiceCard(const PrintChoice &choice, int index, QWidget *parent = nullptr);
    int index() const { return m_index; }
    QWidget *tile() const { return m_tile; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    int m_index;
    QWidget *m_tile;
    bool m_hovered = false;
};

// The printout chooser: one card per choice under the title; the chosen index, or none when
// it was closed without a choice.
QFuture<std::optional<int>> choosePrintout(QWidget *context, const QList<PrintChoice> &choices, const QString &title,
                                           const QString &description = {});

// The "Drukuj" button of a register toolbar; see SacramentPrintMenuButton<T>.
class SacramentPrintMenuButtonBase : public QWidget {
    Q_OBJECT
public:
    struct Texts {
        QString label = QStringLiteral("Drukuj");
        QString tooltip = {};
        QString dialogTitle = {};
        QString dialogDescription = {};
    };

    SacramentPrintMenuButtonBase(QList<PrintChoice> choices, std::function<QFuture<void>(int index)> onSelected,
                                 Texts texts, ProviderContainer *container, QWidget *parent = nullptr);
    ~SacramentPrintMenuButtonBase() override;

    LiquidHoverExpandButton *button() const { return m_button; }
    bool isOpen() const { return m_open; }
    ModalDialogHost *chooser() const { return m_host; }
    // Opens the chooser unless it is open or there is nothing to print.
    void openSheet();
    // A navigation happened: an open chooser closes without a choice.
    void handleRouteChange();

private:
    QList<PrintChoice> m_choices;
    std::function<QFuture<void>(int)> m_onSelected;
    Texts m_texts;
    LiquidHoverExpandButton *m_button;
    bool m_open = false;
    QPointer<ModalDialogHost> m_host;
    QPointer<Router> m_router;
};

// Offers the documents of a register in a chooser and hands the chosen one to the page.
template <typename T>
class SacramentPrintMenuButton : public SacramentPrintMenuButtonBase {
public:
    SacramentPrintMenuButton(QList<SacramentPrintDefinition<T>> definitions,
                             std::function<QFuture<void>(const SacramentPrintDefinition<T> &)> onSelected, Texts texts,
                             ProviderContainer *container = nullptr, QWidget *parent = nullptr)
        : SacramentPrintMenuButtonBase(choices(definitions),
                                       [definitions, onSelected](int i) {
                                           return onSelected ? onSelected(definitions.at(i)) : QtFuture::makeReadyFuture();
                                       },
                                       std::move(texts), container, parent)
    {
    }

    static QList<PrintChoice> choices(const QList<SacramentPrintDefinition<T>> &definitions)
    {
        QList<PrintChoice> out;
        for (const auto &d : definitions)
            out.append({d.title, d.icon, d.iconView, d.description});
        return out;
    }
};

// One of the definitions chosen in the printout chooser, or none.
template <typename T>
QFuture<std::optional<SacramentPrintDefinition<T>>> selectPrintDefinition(QWidget *context,
                                                                          const QList<SacramentPrintDefinition<T>> &definitions,
                                                                          const QString &title)
{
    return choosePrintout(context, SacramentPrintMenuButton<T>::choices(definitions), title)
        .then([definitions](std::optional<int> index) {
            return index ? std::optional<SacramentPrintDefinition<T>>(definitions.at(*index)) : std::nullopt;
        });
}
