#pragma once

class QString;
class QVBoxLayout;
class QWidget;

// Lays `page` out as a page of the signed-in shell: its title over a scrolling column at most
// `maximumWidth` wide in the middle; gives back that column.
QVBoxLayout *addTitledPage(QWidget *page, const QString &title, int maximumWidth);
