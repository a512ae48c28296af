#pragma once

#include <QWidget>

#include <optional>

// The parish's logo, or its initials on a rounded tile when there is no logo to show.
class ParishLogoWidget : public QWidget {
    Q_OBJECT
public:
    ParishLogoWidget(int width, int height, const QString &parishName, const std::optional<QString> &logoPath,
                     bool initialsAsPlaceholder, QWidget *parent = nullptr);

    // Up to two letters: the first of the first and the last capitalised word, "Parafia" aside.
    static QString initialsOf(const QString &parishName);
};
