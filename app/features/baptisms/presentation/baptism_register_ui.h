#pragma once

#include "features/baptisms/presentation/notifiers/baptism_form_notifier.h"

class ProviderContainer;
class QWidget;
class Router;

// Where the baptism screens meet the register's data side: the list page the router shows,
// the form state's use cases and the reload of the list after a save.
QWidget *makeBaptismsListPage(ProviderContainer &container, Router *router);
BaptismFormNotifier::Deps baptismFormDeps(ProviderContainer &container);
void reloadBaptismList(ProviderContainer &container, const QString &parishId);
