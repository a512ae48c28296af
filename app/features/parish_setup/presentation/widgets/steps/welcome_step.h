#pragma once

#include <QWidget>

// Step 0 of the setup wizard: greets a new parish office and names what the setup gives it.
class WelcomeStep : public QWidget {
    Q_OBJECT
public:
    explicit WelcomeStep(QWidget *parent = nullptr);

    // One feature card: the icon on a tile tinted with the accent, the title in bold above
    // the description.
    static QWidget *buildFeatureItem(const QString &description, const QString &icon, const QColor &accent,
                                     const QString &title);
};
