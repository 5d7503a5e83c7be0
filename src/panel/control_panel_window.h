#pragma once

// The control panel TForm7: a small tool window over the ControlPanel logic,
// and the tray icon the program hides into. Its texts come from the panel's
// component table (and "panel_lang.cfg"); every click is a call of the logic.

#include "panel_windows.h"
#include "settings/typed_key.h"

#include <QHash>
#include <QPointer>
#include <QWidget>

#include <functional>

class QAbstractButton;
class QAction;
class QCheckBox;
class QLabel;
class QLineEdit;
class QListView;
class QMenu;
class QPushButton;
class QSystemTrayIcon;

namespace kadrel {

class ControlPanel;
class MainWindow;

class ControlPanelWindow : public QWidget, public PanelWindows {
    Q_OBJECT
public:
    static constexpr int clientWidthPx = 591;
    static constexpr int clientHeightPx = 341;

    ControlPanelWindow(ControlPanel &panel, MainWindow &mainWindow, QWidget *parent = nullptr);
    ~ControlPanelWindow() override;

    // The string (TForm4) and clock (Tclockfor) windows; until they are set,
    // requests about them do nothing.
    void setStringWindows(QWidget *stringWindow, QWidget *clockWindow);
    // The output buttons are disabled, with a tooltip saying so, while
    // nobody has registered their output; checked again whenever the panel shows.
    void refreshOutputButtons();

    void showPanel();                             // restored, visible, in front
    void focusPanel();                            // the panel takes the input focus
    void showMainWindow();                        // key::panel::MainWindowButton, key::panel::TrayMainWindowItem
    void hideToTray();                            // key::panel::HideButton, and the main window's key::HideToTrayButton
    void restoreFromTray();                       // left click on the tray icon
    void setDispatcherLabelVisible(bool visible); // "Диспетчер запущен!"
    bool isInTray() const { return m_inTray; }

    // The named components: widgets by name, tray menu items as actions.
    QWidget *component(const QString &name) const { return m_widgets.value(name); }
    QAction *menuItem(const QString &name) const { return m_actions.value(name); }
    QListView *phraseView() const { return m_phraseView; }
    QSystemTrayIcon *trayIcon() const { return m_tray; }
    QMenu *trayMenu() const { return m_trayMenu; }

    // PanelWindows
    void showClockWindow() override;
    void hideClockWindow() override;
    void raiseClockWindow() override;
    void raiseStringWindow() override;
    void openDispatcherPage(int top, int left) override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void build();
    QPushButton *makeButton(ComponentKey key, std::function<void()> operation = {});
    QLineEdit *makeEdit(TextKey key);
    void bindTexts(const QString &name);
    void bindValue(const QString &name);
    void showPhraseSelection(int row);

    ControlPanel &m_panel;
    MainWindow &m_mainWindow;
    QPointer<QWidget> m_stringWindow;
    QPointer<QWidget> m_clockWindow;
    QHash<QString, QWidget *> m_widgets;
    QHash<QString, QAction *> m_actions;
    QHash<QString, bool> m_outputConnected; // output button name -> its output is there
    QListView *m_phraseView = nullptr;
    QCheckBox *m_clockBox = nullptr;
    QLabel *m_dispatcherLabel = nullptr;
    QMenu *m_trayMenu = nullptr;
    QSystemTrayIcon *m_tray = nullptr;
    bool m_inTray = false;
};

} // namespace kadrel
