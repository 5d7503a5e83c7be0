#pragma once

// The main settings window TForm1. Its pages, groups, fields, buttons and
// labels are built from the component table and bound to the field store;
// subsystems install their own widgets into the places the table reserves
// for them (memos, lists, previews) and bind buttons by component name.

#include "settings/fields.h"

#include <QHash>
#include <QSet>
#include <QMainWindow>

#include <functional>

class QTabWidget;
class QLabel;
class QSpacerItem;

namespace kadrel {

inline const char *const mainWindowTitle = "   Kadrel  v. 7.9.10";

class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit MainWindow(Fields &fields, QWidget *parent = nullptr);

    Fields &fields() { return m_fields; }

    // A built component's widget by its name (fields, buttons, labels, page
    // sets, pages, places reserved for subsystem widgets), or nullptr.
    QWidget *component(const QString &name) const { return m_components.value(name); }
    // Puts widget into the place the table reserves for name.
    void install(const QString &name, QWidget *widget);
    // Runs operation when the button is clicked.
    void bindButton(const QString &name, std::function<void()> operation);
    // Runs operation when a field or label is clicked (clicks that open a dialog).
    void bindClick(const QString &name, std::function<void()> operation);
    // Runs operation just before the combo box drops its list down (a list filled on demand).
    void bindDropDown(const QString &name, std::function<void()> operation);
    // Moves the group that holds name beside the other rows of its page, where
    // it stays in sight as they scroll, the page's whole height, and takes the
    // width they leave (a preview beside the fields it shows).
    void placeBeside(const QString &name);
    // Shows the text field's value as its hint from now on, as the value
    // changes and when a language file sets the hints anew; an empty text
    // shows no hint.
    void showTextAsHint(TextKey key);
    // Makes the tab page with that component name current, with its parents.
    void showPage(const QString &pageName);
    // Its place from key::WindowTop and key::WindowLeft; a value not above 0
    // keeps that coordinate. Throws the conversion error of a value that is not a number.
    void placeFromSettings();
    // Its place into key::WindowTop and key::WindowLeft, for the settings file.
    void storePlacement();

signals:
    void closing(); // the operator closed the window

protected:
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void build();
    QWidget *createField(const Component &c, QWidget *parent);
    void bindTexts(const QString &name);
    // The page's spare height goes to the row or group that holds place.
    void giveHeightTo(QWidget *place);

    Fields &m_fields;
    QHash<QString, QWidget *> m_components;
    QHash<QString, QWidget *> m_pageByPath; // page path -> page content widget
    QHash<QWidget *, std::function<void()>> m_clicks;
    QHash<QWidget *, QSpacerItem *> m_pageSpacers; // page content -> its spacer; null once a row takes the height
    QSet<QWidget *> m_besideGroups;                // groups placed beside their page's rows
};

} // namespace kadrel
