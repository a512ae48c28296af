#pragma once

#include <QVariantMap>
#include <QWidget>

// Stands in for a page whose feature comes later: its title and what it was opened with.
class PlaceholderPage : public QWidget {
    Q_OBJECT
public:
    PlaceholderPage(const QString &title, const QString &detail = {}, const QVariantMap &arguments = {},
                    QWidget *parent = nullptr);

    QString title() const { return m_title; }
    // The arguments the route gave the page (for example the initial tab or an id).
    const QVariantMap &arguments() const { return m_arguments; }

private:
    QString m_title;
    QVariantMap m_arguments;
};
