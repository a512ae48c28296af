#include "app.h"

#include <QLabel>
#include <QVBoxLayout>

SorviaApp::SorviaApp(ProviderContainer &container, QWidget *parent) : QWidget(parent), m_container(container)
{
    setObjectName(QStringLiteral("sorviaApp"));
    auto *layout = new QVBoxLayout(this);
    auto *name = new QLabel(QStringLiteral("Sorvia"));
    name->setObjectName(QStringLiteral("productName"));
    name->setAlignment(Qt::AlignCenter);
    layout->addWidget(name);
}
