#pragma once

class ProviderContainer;
class QWidget;
class Router;

// The list page of the funeral register that the router shows.
QWidget *makeFuneralsListPage(ProviderContainer &container, Router *router);
