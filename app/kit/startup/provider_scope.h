#pragma once

#include <QWidget>
#include <memory>

class ProviderContainer;

// Hosts the root view inside the state container. The view goes first when the scope is
// destroyed, then the container disposes its providers.
class ProviderScope : public QWidget {
    Q_OBJECT
public:
    explicit ProviderScope(QWidget *parent = nullptr);
    ~ProviderScope() override;

    ProviderContainer &container() { return *m_container; }

    // Fills the scope with the view; the scope owns it.
    void setChild(QWidget *child);
    QWidget *child() const { return m_child; }

private:
    std::unique_ptr<ProviderContainer> m_container;
    QWidget *m_child = nullptr;
};
