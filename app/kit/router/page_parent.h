#pragma once

class QWidget;

// While the router builds a page that goes straight into its view (not into the shell), the
// view; else null. A page made under it gets its style once, instead of again on the move.
QWidget *routerPageParent();
