#pragma once

class ProviderContainer;
class QWidget;
class Router;

// The confirmation register's list page as the router shows it.
QWidget *makeConfirmationsListPage(ProviderContainer &container, Router *router);
