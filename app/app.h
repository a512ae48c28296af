#pragma once

#include <QWidget>

class ProviderContainer;

// The root view, built inside the state container once the start-up has finished.
class SorviaApp : public QWidget {
    Q_OBJECT
public:
    explicit SorviaApp(ProviderContainer &container, QWidget *parent = nullptr);

    ProviderContainer &container() const { return m_container; }

private:
    ProviderContainer &m_container;
};
