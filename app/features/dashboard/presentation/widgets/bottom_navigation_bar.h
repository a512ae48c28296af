#pragma once

#include <QList>
#include <QWidget>

class QAbstractButton;

// The five destinations of the narrow layout.
class BottomNavigationBar : public QWidget {
    Q_OBJECT
public:
    struct Destination {
        QString label;
        QString icon;
        QString selectedIcon;
        QString routeName;
    };

    // In the active language: Polish, Italian, else English.
    static QList<Destination> destinations(const QString &language);
    // The destination the location belongs to: settings 4, printouts 3, intentions 2,
    // families 1, anything else 0.
    static int selectedIndexFor(const QString &location);

    explicit BottomNavigationBar(const QString &language, QWidget *parent = nullptr);

    // Relabels the destinations (the language is known only once the frame is placed).
    void setLanguage(const QString &language);
    void setCurrentLocation(const QString &location);
    int selectedIndex() const { return m_selected; }
    QString labelAt(int index) const;

Q_SIGNALS:
    void destinationChosen(const QString &routeName);

private:
    QList<Destination> m_destinations;
    QList<QAbstractButton *> m_buttons;
    int m_selected = -1;
};
