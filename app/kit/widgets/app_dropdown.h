#pragma once

#include <QStringList>
#include <QWidget>

#include <functional>
#include <optional>

class QComboBox;
class QLabel;

// A labelled drop-down field; the generic AppDropdown below maps its entries to values.
class AppDropdownBase : public QWidget {
    Q_OBJECT
public:
    AppDropdownBase(const QString &label, const QStringList &texts, int currentIndex, QWidget *parent = nullptr);

    QComboBox *comboBox() const { return m_combo; }
    QLabel *labelView() const { return m_label; }

Q_SIGNALS:
    void picked(int index);

private:
    QComboBox *m_combo;
    QLabel *m_label;
};

// An outlined drop-down with a floating label over a list of values, each shown by its text
// form; without a value only the label shows.
template <typename T>
class AppDropdown : public AppDropdownBase {
public:
    AppDropdown(std::optional<T> value, QList<T> items, const QString &label, std::function<void(const T &)> onChanged,
                std::function<QString(const T &)> textOf, QWidget *parent = nullptr)
        : AppDropdownBase(label, texts(items, textOf), indexOf(value, items), parent), m_items(std::move(items))
    {
        connect(this, &AppDropdownBase::picked, this, [this, onChanged = std::move(onChanged)](int index) {
            if (onChanged && index >= 0 && index < m_items.size())
                onChanged(m_items.at(index));
        });
    }

private:
    static QStringList texts(const QList<T> &items, const std::function<QString(const T &)> &textOf)
    {
        QStringList out;
        for (const T &item : items)
            out << textOf(item);
        return out;
    }
    static int indexOf(const std::optional<T> &value, const QList<T> &items)
    {
        return value ? int(items.indexOf(*value)) : -1;
    }

    QList<T> m_items;
};
