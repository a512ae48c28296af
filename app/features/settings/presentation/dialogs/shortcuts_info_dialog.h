#pragma once

#include <QColor>
#include <QFuture>
#include <QStringList>
#include <QWidget>

class ProviderContainer;
class QPushButton;

// The keyboard and gesture shortcuts of the program, in five sections, with a button that
// prints the cheat sheet. It only describes them; it installs none.
class ShortcutsInfoDialog : public QWidget {
    Q_OBJECT
public:
    struct Item {
        QStringList keys;
        QString description;
    };
    struct Section {
        QString title;
        QColor accent;
        QString icon;
        QList<Item> items;
    };
    static const QList<Section> &sections();
    // Inner insets and the distance kept from the screen's sides: narrow below 600 px.
    static int insetFor(int screenWidth);

    explicit ShortcutsInfoDialog(ProviderContainer &container, QWidget *parent = nullptr);

    QPushButton *printButton() const { return m_print; }
    // Prints the sheet for the current parish; the dialog stays open.
    QFuture<void> printSheet();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    ProviderContainer &m_container;
    QPushButton *m_print;
};

// Shows the dialog; a tap outside it closes it. Completes when it closes.
QFuture<void> showShortcutsInfoDialog(ProviderContainer &container, QWidget *context);
