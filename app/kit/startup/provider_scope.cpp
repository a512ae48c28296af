#include "kit/startup/provider_scope.h"

#include "base/providers/provider_container.h"

#include <QVBoxLayout>

ProviderScope::ProviderScope(QWidget *parent) : QWidget(parent), m_container(std::make_unique<ProviderContainer>())
{
    setObjectName(QStringLiteral("providerScope"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
}

ProviderScope::~ProviderScope()
{
    // Views read providers while they are torn down: delete them while the container lives.
    delete m_child;
    m_child = nullptr;
    m_container->disposeAll();
}

void ProviderScope::setChild(QWidget *child)
{
    if (m_child == child)
        return;
    delete m_child;
    m_child = child;
    if (child)
        layout()->addWidget(child);
}
